#include "companion/settings/settings_report.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "companion/ascii.h"
#include "companion/settings/repairs.h"
#include "platform/profile/profile_syntax.h"
#include "windows_api.h"

namespace companion {

namespace {

std::string lookup(const char* path, const char* key, const char* defaultText, DWORD size) {
    std::string text(size, '\0');
    const DWORD count =
        GetPrivateProfileStringA(kSettingsSection, key, defaultText, text.data(), size, path);
    text.resize(count);
    return text;
}

// The text the plug-in's own lookup gives. The key is present when a second lookup with another
// default gives the same text.
KeyReading readKey(const char* path, const char* key, const char* defaultText, DWORD size) {
    KeyReading reading{key, false, lookup(path, key, defaultText, size)};
    reading.found = lookup(path, key, "\x01", size) == reading.text;
    return reading;
}

std::FILE* openFile(const char* path) {
#ifdef _WIN32
    return std::fopen(path, "rb");
#else
    std::string nativePath(path);
    std::replace(nativePath.begin(), nativePath.end(), '\\', '/');
    return std::fopen(nativePath.c_str(), "rb");
#endif
}

// The bytes of a file, streamed for the profile syntax's questions; a file that cannot be
// opened has none.
class FileBytes {
  public:
    explicit FileBytes(const char* path) : file_(openFile(path)) {}
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes() {
        if (file_) std::fclose(file_);
    }

    bool isOpen() const { return file_ != nullptr; }

    int next() {
        if (position_ == length_) {
            length_ = file_ ? std::fread(buffer_, 1, sizeof buffer_, file_) : 0;
            position_ = 0;
            if (length_ == 0) return -1;
        }
        return buffer_[position_++];
    }

  private:
    std::FILE* file_;
    unsigned char buffer_[4096];
    std::size_t position_ = 0;
    std::size_t length_ = 0;
};

// A file's bytes as this system's lookup reads them: under Wine without a leading UTF-8 mark.
class BytesAsReadHere {
  public:
    explicit BytesAsReadHere(const char* path) : file_(path) {
        for (int& byte : start_) byte = file_.next();
        const bool mark = start_[0] == 0xEF && start_[1] == 0xBB && start_[2] == 0xBF;
        if (mark && markReadingHere() == MarkReading::Skipped) next_ = 3;
    }

    int next() { return next_ < 3 ? start_[next_++] : file_.next(); }

  private:
    FileBytes file_;
    int start_[3] = {-1, -1, -1};
    std::size_t next_ = 0;
};

// "3, 5, 7".
std::string lineList(const std::vector<std::size_t>& lines) {
    std::string out;
    const std::string separator = say(msg::list_separator);
    for (std::size_t line : lines) out += (out.empty() ? "" : separator) + std::to_string(line);
    return out;
}

// What the key lines of the section say beyond the values: a key given more than once, and a
// line whose key is close to one of ours but is none of them.
void diagnoseKeyLines(const char* path, std::vector<Finding>& out) {
    const std::vector<const char*> keys = ourKeys();
    std::vector<std::vector<std::size_t>> linesOf(keys.size());
    std::vector<Finding> misspelt;
    BytesAsReadHere bytes(path);
    profile::forEachKeyLine(bytes, kSettingsSection, [&](const profile::KeyLine& line) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (equalsIgnoringAsciiCase(line.name, keys[k])) {
                linesOf[k].push_back(line.line);
                return;
            }
        }
        if (const char* meant = meantKey(line.name)) {
            misspelt.push_back(finding(msg::key_misspelt, {{"line", std::to_string(line.line)},
                                                           {"name", quotedText(line.name)},
                                                           {"key", meant}}));
        }
    });
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::vector<std::size_t>& lines = linesOf[k];
        if (lines.size() < 2) continue;
        out.push_back(finding(lines.size() == 2 ? msg::key_twice : msg::key_repeated,
                              {{"key", keys[k]},
                               {"count", std::to_string(lines.size())},
                               {"lines", lineList(lines)},
                               {"first", std::to_string(lines.front())}}));
    }
    out.insert(out.end(), misspelt.begin(), misspelt.end());
}

// The file's bytes when it is small enough to repair (a settings file is a few hundred bytes);
// nothing for a larger one, which is only ever streamed.
std::optional<std::string> repairableBytesOf(const char* path) {
    FileBytes file(path);
    std::string bytes;
    for (int c = file.next(); c >= 0; c = file.next()) {
        if (bytes.size() == kRepairableBytes) return std::nullopt;
        bytes += static_cast<char>(c);
    }
    return bytes;
}

bool markHidesSection(const char* path) {
    return profile::utf8MarkHidesSectionOf([path] { return FileBytes(path); }, kSettingsSection);
}

}  // namespace

SettingsReport checkSettings(const char* path, const std::string& shownPath) {
    SettingsReport report;
    report.shownPath = shownPath;
    report.fileFound = FileBytes(path).isOpen();
    // Whether the mark hides the header depends on the system's lookup: Windows' reads it as
    // part of the first line, Wine's skips it. The report says what this system does, once.
    const bool markBeforeHeader = report.fileFound && markHidesSection(path);
    report.utf8BomBeforeHeader = markBeforeHeader && markReadingHere() == MarkReading::HidesHeader;

    report.enabled = readKey(path, kEnabledKey, "TRUE", kEnabledBufferSize);
    for (std::size_t i = 0; i < report.scales.size(); ++i) {
        report.scales[i] = readScaleText(readKey(path, kScaleKeys[i].key, "", kScaleBufferSize));
        if (report.scales[i].status != ScaleStatus::Ok) report.fallback = true;
    }

    // The values themselves come from the plug-in's own reading of the file.
    report.result = readSettings(path);

    if (!report.fileFound) {
        report.diagnosis.push_back(
            finding(msg::settings_file_missing, {{"file", printableName(shownPath)}}));
    } else if (report.utf8BomBeforeHeader) {
        report.diagnosis.push_back(finding(msg::settings_byte_order_mark));
    } else if (markBeforeHeader) {
        report.diagnosis.push_back(finding(msg::settings_mark_skipped));
    }
    bool anyKeyFound = report.enabled.found;
    for (const ScaleReading& scale : report.scales)
        anyKeyFound = anyKeyFound || scale.reading.found;
    if (report.fileFound && !anyKeyFound && !report.utf8BomBeforeHeader) {
        report.diagnosis.push_back(finding(msg::settings_no_keys));
    }
    if (anyKeyFound) {
        for (Finding& note : diagnoseEnabled(report.enabled, report.fallback))
            report.diagnosis.push_back(std::move(note));
        for (const ScaleReading& scale : report.scales) {
            for (Finding& note : diagnoseScale(scale)) report.diagnosis.push_back(std::move(note));
        }
    }
    if (report.fileFound) {
        diagnoseKeyLines(path, report.diagnosis);
        if (const std::optional<std::string> bytes = repairableBytesOf(path)) {
            report.repairs = findRepairs(*bytes, report.result);
        }
    }
    return report;
}

bool noProblems(const SettingsReport& report) {
    return report.diagnosis.empty() && report.around.install.problems.empty() &&
           !gameNeedsAction(report.around.game);
}

}  // namespace companion
