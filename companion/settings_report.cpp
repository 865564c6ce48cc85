#include "companion/settings_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

#include "companion/ascii.h"
#include "scale_text.h"
#include "windows_api.h"

namespace companion {

namespace {

// "this alone makes the plug-in use the fallback set (Enabled=TRUE, PedScaleMale=0.5, ...)".
std::string fallbackText() {
    std::string text = "this alone makes the plug-in use the fallback set (";
    text += std::string(kEnabledKey) + "=" + (kFallbackSettings.enabled ? "TRUE" : "false");
    for (const ScaleKey& scale : kScaleKeys) {
        text += std::string(", ") + scale.key + "=" + shortestDecimal(scale.fallback());
    }
    return text + "), whatever Enabled says.";
}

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

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

// Whether the file begins with a UTF-8 byte-order mark directly followed by a [SETTINGS]
// header: Windows reads the mark as part of that line, which then is no header.
bool bomHidesHeader(std::FILE* file) {
    char line[64] = {};
    const std::size_t got = std::fread(line, 1, sizeof line - 1, file);
    const std::string start(line, got);
    if (start.rfind("\xEF\xBB\xBF", 0) != 0) return false;
    std::size_t i = 3;
    while (i < start.size() && isBlank(start[i])) ++i;
    if (i >= start.size() || start[i] != '[') return false;
    const std::size_t close = start.find(']', i);
    std::string name =
        start.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    name.erase(0, name.find_first_not_of(" \t\v"));
    name.erase(name.find_last_not_of(" \t\v") + 1);
    return equalsIgnoringAsciiCase(name, kSettingsSection);
}

// What the plug-in makes of the text its own lookup gave for a scale.
ScaleReading scaleReadingOf(KeyReading reading) {
    ScaleReading scale{std::move(reading)};
    const std::string& text = scale.reading.text;
    if (!scale.reading.found) return scale;  // Missing
    if (text.find_first_not_of(" \t\v\f\r\n") == std::string::npos) {
        scale.status = ScaleStatus::Empty;
        return scale;
    }
    // The plug-in's own conversion of the text its own lookup gave.
    const ScaleConversion conversion = convertScale(text);
    switch (conversion.error) {
        case ScaleError::None:
            scale.status = ScaleStatus::Ok;
            scale.value = conversion.value;
            scale.numberLength = conversion.end;
            break;
        case ScaleError::NotANumber:
            scale.status = ScaleStatus::NotANumber;
            break;
        case ScaleError::OutOfRange:
            scale.status = ScaleStatus::OutOfRange;
            break;
    }
    return scale;
}

ScaleReading readScale(const char* path, const char* key) {
    return scaleReadingOf(readKey(path, key, "", kScaleBufferSize));
}

// Whether a number out of the float range is too small rather than too large: its magnitude as
// a double, or, beyond even a double's range, the sign of its exponent.
bool isTooSmall(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t\v\f\r\n+-");
    if (start == std::string::npos) return false;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const bool hex = last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    double magnitude = 0.0;
    const auto result = std::from_chars(hex ? first + 2 : first, last, magnitude,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc{}) return std::fabs(magnitude) < 1.0;
    const std::string_view number(first, static_cast<std::size_t>(last - first));
    const std::size_t exponent = number.find_first_of(hex ? "pP" : "eE");
    return exponent != std::string_view::npos && exponent + 1 < number.size() &&
           number[exponent + 1] == '-';
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

void diagnoseEnabled(const KeyReading& enabled, bool fallback, std::vector<std::string>& out) {
    if (!enabled.found) return;  // a missing Enabled means on, which is what most want
    if (isEnabledText(enabled.text.c_str())) return;
    std::string note =
        "Enabled is " + quoted(enabled.text) + ", and only TRUE or true switch the plug-in on: " +
        (fallback ? "it would be off, but the fallback set switches it on." : "it is off.");
    if (enabled.text.find(';') != std::string::npos) {
        note +=
            " A comment on the same line is part of the value: put comments on a line of "
            "their own.";
    } else if (equalsIgnoringAsciiCase(enabled.text, "true")) {
        note += " Write it as TRUE or true.";
    }
    out.push_back(note);
}

void diagnoseScale(const ScaleReading& scale, std::vector<std::string>& out) {
    const std::string key = scale.reading.key;
    const std::string& text = scale.reading.text;
    switch (scale.status) {
        case ScaleStatus::Missing:
            out.push_back(key + " is missing: " + fallbackText());
            return;
        case ScaleStatus::Empty:
            out.push_back(key + " is empty: " + fallbackText());
            return;
        case ScaleStatus::NotANumber:
            out.push_back(key + " is " + quoted(text) +
                          ", which does not begin with a number: " + fallbackText());
            return;
        case ScaleStatus::OutOfRange:
            out.push_back(key + " is " + quoted(text) + ", which is " +
                          (isTooSmall(text) ? "so small that it reads as 0" : "too large") +
                          " for a 32-bit float: " + fallbackText());
            return;
        case ScaleStatus::Ok:
            break;
    }
    const std::string value = shortestDecimal(scale.value);
    const std::string rest = text.substr(scale.numberLength);
    const bool decimalComma = rest.size() > 1 && rest[0] == ',' && rest[1] >= '0' && rest[1] <= '9';
    if (decimalComma) {
        out.push_back(key + " is " + quoted(text) + ": the decimal comma ends the number, so it " +
                      "reads as " + value + ". Use a period, as in 0.8.");
    } else if (rest.find_first_not_of(" \t\v\f\r\n") != std::string::npos) {
        out.push_back(key + " is " + quoted(text) + ": the text after the number is ignored, " +
                      "so it reads as " + value + ".");
    }
    if (!std::isfinite(scale.value)) {
        out.push_back(key + " is " + value + ", which is not a finite number.");
    } else if (scale.value == 0.0f) {
        out.push_back(key + " is 0: characters of this kind are given no size at all.");
    } else if (scale.value < 0.0f) {
        out.push_back(key + " is negative (" + value + "): it is passed to the game as it is.");
    }
}

}  // namespace

std::vector<std::string> diagnoseScaleText(const char* key, const std::string& text) {
    std::vector<std::string> out;
    diagnoseScale(scaleReadingOf(KeyReading{key, true, text}), out);
    return out;
}

std::vector<std::string> diagnoseEnabledText(const std::string& text, bool fallback) {
    std::vector<std::string> out;
    diagnoseEnabled(KeyReading{kEnabledKey, true, text}, fallback, out);
    return out;
}

std::string missingScaleSentence(const char* key) {
    std::vector<std::string> out;
    diagnoseScale(ScaleReading{KeyReading{key, false, ""}, ScaleStatus::Missing}, out);
    return out.front();
}

const char* keyCountWord() {
    static constexpr const char* kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                             "six", "seven", "eight", "nine",  "ten"};
    constexpr std::size_t count = 1 + std::size(kScaleKeys);
    static_assert(count < std::size(kWords), "a word for the number of keys");
    return kWords[count];
}

std::string shortestDecimal(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

SettingsReport checkSettings(const char* path, const std::string& shownPath) {
    SettingsReport report;
    report.shownPath = shownPath;
    if (std::FILE* file = openFile(path)) {
        report.fileFound = true;
        report.utf8BomBeforeHeader = bomHidesHeader(file);
        std::fclose(file);
    }

    report.enabled = readKey(path, kEnabledKey, "TRUE", kEnabledBufferSize);
    for (std::size_t i = 0; i < report.scales.size(); ++i) {
        report.scales[i] = readScale(path, kScaleKeys[i].key);
        if (report.scales[i].status != ScaleStatus::Ok) report.fallback = true;
    }

    // The values themselves come from the plug-in's own reading of the file.
    report.result = readSettings(path);

    if (!report.fileFound) {
        report.diagnosis.push_back("There is no settings file at " + shownPath +
                                   ": the plug-in uses the fallback set. Copy Dwindler.ini from "
                                   "the release ZIP into this folder.");
    } else if (report.utf8BomBeforeHeader) {
        report.diagnosis.push_back(
            "The file starts with a UTF-8 byte-order mark right before its [SETTINGS] header: "
            "Windows then does not see the section, and the plug-in uses the fallback set. Save "
            "the file without a byte-order mark (as ANSI, or UTF-8 without BOM).");
    }
    bool anyKeyFound = report.enabled.found;
    for (const ScaleReading& scale : report.scales)
        anyKeyFound = anyKeyFound || scale.reading.found;
    if (report.fileFound && !anyKeyFound && !report.utf8BomBeforeHeader) {
        report.diagnosis.push_back(std::string("The file has none of the ") + keyCountWord() +
                                   " keys in a [SETTINGS] section: the plug-in uses the "
                                   "fallback set.");
    }
    if (anyKeyFound) {
        diagnoseEnabled(report.enabled, report.fallback, report.diagnosis);
        for (const ScaleReading& scale : report.scales) diagnoseScale(scale, report.diagnosis);
    }
    return report;
}

}  // namespace companion
