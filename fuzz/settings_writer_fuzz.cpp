// The settings writer on arbitrary file bytes, any key and any finite value. Properties, checked
// with the plug-in's own reader on the file written:
// - the key holds the value (a scale bit for bit, Enabled as its text says);
// - every other key reads the same text as before, except a scale the writer repaired because
//   the plug-in could not read it (which made the whole file fall back), and every key when a
//   byte-order mark that hid the section was removed;
// - when nothing was repaired, the bytes that changed lie within one line of the old file.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "companion/settings/settings_writer.h"
#include "fuzz/fuzz_support.h"
#include "settings.h"
#include "windows_api.h"

namespace {

using fuzz_support::require;

constexpr const char* kEnabledTexts[] = {"TRUE", "true", "FALSE", "false"};
constexpr char kMissing[] = "\x01missing";

void writeFile(std::string_view bytes) {
    fuzz_support::writeSettingsFile(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size());
}

// What the plug-in's lookup gives for the key, in the file as it is now.
std::string lookedUp(const char* key) {
    const DWORD size = std::strcmp(key, kEnabledKey) == 0 ? kEnabledBufferSize : kScaleBufferSize;
    std::string text(size, '\0');
    text.resize(GetPrivateProfileStringA(kSettingsSection, key, kMissing, text.data(), size,
                                         kSettingsPath));
    return text;
}

bool scaleReads(const char* key) {
    const std::string text = lookedUp(key);
    return text != kMissing && convertScale(text).error == ScaleError::None;
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Whether the bytes that differ between the two lie within one line of `before`.
bool changedWithinOneLine(std::string_view before, std::string_view after) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::string_view changed = before.substr(prefix, before.size() - prefix - suffix);
    for (char c : changed) {
        if (isLineEnd(c)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    fuzz_support::enterWorkFolder();
    // The key and the value come from the last five bytes, so that the seeds' first bytes (a
    // byte-order mark, say) stay the file's first bytes.
    const std::uint8_t* tail = data + size - 5;
    const unsigned choice = tail[0];
    std::uint32_t bits = 0;
    std::memcpy(&bits, tail + 1, sizeof bits);
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) return 0;
    const std::string_view before(reinterpret_cast<const char*>(data), size - 5);

    const unsigned keyIndex = choice % (1 + std::size(kScaleKeys));
    const companion::Setting setting =
        keyIndex == 0 ? companion::enabledSetting(kEnabledTexts[(choice / 5) % 4])
                      : companion::scaleSetting(kScaleKeys[keyIndex - 1].key, value);
    const companion::Edit edit = companion::set(before, setting);

    // Before: what every key reads, in the file as the player wrote it (less a mark the writer
    // removed, which changes what every key reads).
    const bool markRemoved =
        before.substr(0, 3) == "\xEF\xBB\xBF" && edit.bytes.substr(0, 3) != "\xEF\xBB\xBF";
    writeFile(markRemoved ? before.substr(3) : before);
    std::string enabledBefore = lookedUp(kEnabledKey);
    std::string scalesBefore[std::size(kScaleKeys)];
    bool readBefore[std::size(kScaleKeys)];
    for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
        scalesBefore[i] = lookedUp(kScaleKeys[i].key);
        readBefore[i] = scaleReads(kScaleKeys[i].key);
    }

    writeFile(edit.bytes);
    const Settings read = readSettings(kSettingsPath);
    if (setting.isEnabled()) {
        require(read.enabled == isEnabledText(setting.enabledText.c_str()),
                "Enabled holds the value");
        require(lookedUp(kEnabledKey) == setting.enabledText, "Enabled reads the text set");
    } else {
        const ScaleKey& scale = kScaleKeys[keyIndex - 1];
        require(std::bit_cast<std::uint32_t>(read.*scale.field) == bits,
                "the scale holds the value");
    }
    for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
        require(scaleReads(kScaleKeys[i].key), "every scale reads: the file does not fall back");
        if (i + 1 == keyIndex || !readBefore[i]) continue;
        require(lookedUp(kScaleKeys[i].key) == scalesBefore[i], "another scale kept its text");
    }
    if (keyIndex != 0) require(lookedUp(kEnabledKey) == enabledBefore, "Enabled kept its text");

    if (edit.repairs.empty()) {
        require(changedWithinOneLine(before, edit.bytes), "only the key's line changed");
    }
    return 0;
}
