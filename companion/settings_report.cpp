#include "companion/settings_report.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "companion/ascii.h"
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

// "3, 5, 7".
std::string lineList(const std::vector<std::size_t>& lines) {
    std::string out;
    for (std::size_t line : lines) out += (out.empty() ? "" : ", ") + std::to_string(line);
    return out;
}

// A key name as a player may have meant it: letters and digits alone, in lower case.
std::string folded(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '\t' || c == '\v') continue;
        out += lowerAscii(c);
    }
    return out;
}

// How many single-character edits turn one name into the other.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Our keys, Enabled first.
std::vector<const char*> ourKeys() {
    std::vector<const char*> keys{kEnabledKey};
    for (const ScaleKey& scale : kScaleKeys) keys.push_back(scale.key);
    return keys;
}

// The key of ours that a key name not ours was probably meant to be, if any is close enough.
const char* meantKey(const std::string& name) {
    const std::string written = folded(name);
    if (written.size() < 4) return nullptr;
    const char* best = nullptr;
    std::size_t bestDistance = 3;  // at most two edits
    for (const char* key : ourKeys()) {
        const std::size_t distance = editDistance(written, folded(key));
        if (distance < bestDistance) {
            best = key;
            bestDistance = distance;
        }
    }
    return best;
}

// What the key lines of the section say beyond the values: a key given more than once, and a
// line whose key is close to one of ours but is none of them.
void diagnoseKeyLines(const char* path, std::vector<Finding>& out) {
    const std::vector<const char*> keys = ourKeys();
    std::vector<std::vector<std::size_t>> linesOf(keys.size());
    std::vector<Finding> misspelt;
    FileBytes bytes(path);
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

bool markHidesSection(const char* path) {
    return profile::utf8MarkHidesSectionOf([path] { return FileBytes(path); }, kSettingsSection);
}

}  // namespace

SettingsReport checkSettings(const char* path, const std::string& shownPath) {
    SettingsReport report;
    report.shownPath = shownPath;
    report.fileFound = FileBytes(path).isOpen();
    report.utf8BomBeforeHeader = report.fileFound && markHidesSection(path);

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
    if (report.fileFound) diagnoseKeyLines(path, report.diagnosis);
    return report;
}

bool noProblems(const SettingsReport& report) {
    return report.diagnosis.empty() && report.around.install.problems.empty() &&
           !gameNeedsAction(report.around.game);
}

}  // namespace companion
