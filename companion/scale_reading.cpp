/*
 * Turns the text of a settings key into a reading, and the reading into sentences for the player.
 * readScaleText sorts a text into missing, empty, not a number, out of range or readable, using
 * the same convertScale that fallsBack relies on, and diagnoseScale words the result. A scale that
 * cannot be read gives one sentence about the fallback set; a readable one may give several notes
 * or none. Enabled goes its own way through diagnoseEnabled, which has to be told whether the
 * fallback set applies. No state is kept between calls.
 */
#include "companion/scale_reading.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>
#include <utility>

#include "companion/ascii.h"
#include "platform/profile/profile_syntax.h"
#include "scale_text.h"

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

// Whether a number out of the float range is too small rather than too large: its magnitude as
// a double, or, beyond even a double's range, the sign of its exponent.
bool isTooSmall(const std::string& text) {
    // std::from_chars takes no leading white space, plus sign or 0x prefix, so the first two are
    // skipped here and the prefix below. The minus sign goes as well, since the magnitude alone
    // decides.
    const std::size_t start = text.find_first_not_of(" \t\v\f\r\n+-");
    if (start == std::string::npos) return false;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const bool hex = last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    double magnitude = 0.0;
    const auto result = std::from_chars(hex ? first + 2 : first, last, magnitude,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    // "1e-50" fits a double and is below 1, so it is too small, while "1e50" is too large.
    // "1e-400" and "1e400" leave even a double's range, and then the character after the e
    // decides.
    if (result.ec == std::errc{}) return std::fabs(magnitude) < 1.0;
    const std::string_view number(first, static_cast<std::size_t>(last - first));
    const std::size_t exponent = number.find_first_of(hex ? "pP" : "eE");
    return exponent != std::string_view::npos && exponent + 1 < number.size() &&
           number[exponent + 1] == '-';
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The lookup is given a size that depends on the key, so callers pass the key here rather than
// choose a size themselves.
std::size_t bufferSizeOf(std::string_view key) {
    return sameKey(key, kEnabledKey) ? kEnabledBufferSize : kScaleBufferSize;
}

ScaleReading readScaleText(KeyReading reading) {
    ScaleReading scale{std::move(reading)};
    // Refers to the member of scale, because the parameter's contents were moved out on the line
    // before.
    const std::string& text = scale.reading.text;
    if (!scale.reading.found) return scale;  // Missing
    // Settled before the conversion, so that blank text is reported as empty and not as text that
    // is no number.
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

std::optional<std::string> lookupInBytes(std::string_view bytes, const char* key) {
    return profile::lookup(bytes, kSettingsSection, key, bufferSizeOf(key));
}

// A key that is not found counts as unreadable, just like one whose text does not convert.
bool scaleReads(std::string_view bytes, const char* key) {
    const std::optional<std::string> text = lookupInBytes(bytes, key);
    return text && convertScale(*text).error == ScaleError::None;
}

// One unreadable scale is enough. Enabled is not looked at, in keeping with the last words of
// fallbackText.
bool fallsBack(std::string_view bytes) {
    for (const ScaleKey& scale : kScaleKeys) {
        if (!scaleReads(bytes, scale.key)) return true;
    }
    return false;
}

std::vector<std::string> diagnoseScale(const ScaleReading& scale) {
    const std::string key = scale.reading.key;
    const std::string& text = scale.reading.text;
    switch (scale.status) {
        case ScaleStatus::Missing:
            return {key + " is missing: " + fallbackText()};
        case ScaleStatus::Empty:
            return {key + " is empty: " + fallbackText()};
        case ScaleStatus::NotANumber:
            return {key + " is " + quoted(text) +
                    ", which does not begin with a number: " + fallbackText()};
        case ScaleStatus::OutOfRange:
            return {key + " is " + quoted(text) + ", which is " +
                    (isTooSmall(text) ? "so small that it reads as 0" : "too large") +
                    " for a 32-bit float: " + fallbackText()};
        case ScaleStatus::Ok:
            break;
    }
    // The checks of the text after the number and of the value are independent, so two notes can
    // come. "0,8" reads as 0 with numberLength 1, which leaves ",8": the decimal comma is noted
    // first, then the size of 0.
    std::vector<std::string> out;
    const std::string value = shortestDecimal(scale.value);
    const std::string rest = text.substr(scale.numberLength);
    // A comma followed by a digit is a decimal comma; "0.8,x" is a number and other text.
    const bool decimalComma = rest.size() > 1 && rest[0] == ',' && isDigit(rest[1]);
    if (decimalComma) {
        out.push_back(key + " is " + quoted(text) + ": the decimal comma ends the number, so it " +
                      "reads as " + value + ". Use a period, as in 0.8.");
    } else if (rest.find_first_not_of(" \t\v\f\r\n") != std::string::npos) {
        out.push_back(key + " is " + quoted(text) + ": the text after the number is ignored, " +
                      "so it reads as " + value + ".");
    }
    // Tested first because a NaN fails both comparisons below, and minus infinity would pass as
    // merely negative. Negative zero equals 0.0f and is reported as 0.
    if (!std::isfinite(scale.value)) {
        out.push_back(key + " is " + value + ", which is not a finite number.");
    } else if (scale.value == 0.0f) {
        out.push_back(key + " is 0: characters of this kind are given no size at all.");
    } else if (scale.value < 0.0f) {
        out.push_back(key + " is negative (" + value + "): it is passed to the game as it is.");
    }
    return out;
}

std::vector<std::string> diagnoseScaleText(const char* key, const std::string& text) {
    return diagnoseScale(readScaleText(KeyReading{key, true, text}));
}

std::vector<std::string> diagnoseEnabled(const KeyReading& enabled, bool fallback) {
    if (!enabled.found) return {};  // a missing Enabled means on, which is what most want
    if (isEnabledText(enabled.text.c_str())) return {};
    std::string note =
        "Enabled is " + quoted(enabled.text) + ", and only TRUE or true switch the plug-in on: " +
        (fallback ? "it would be off, but the fallback set switches it on." : "it is off.");
    // "TRUE ; on" gets the advice about comments and "True" the advice about spelling; "no" gets
    // neither, since it may well be meant.
    if (enabled.text.find(';') != std::string::npos) {
        note +=
            " A comment on the same line is part of the value: put comments on a line of "
            "their own.";
    } else if (equalsIgnoringAsciiCase(enabled.text, "true")) {
        note += " Write it as TRUE or true.";
    }
    return {note};
}

std::vector<std::string> diagnoseEnabledText(const std::string& text, bool fallback) {
    return diagnoseEnabled(KeyReading{kEnabledKey, true, text}, fallback);
}

std::string missingScaleSentence(const char* key) {
    // front() needs a list that is not empty; the Missing status gives exactly one sentence.
    return diagnoseScale(ScaleReading{KeyReading{key, false, ""}, ScaleStatus::Missing}).front();
}

const char* keyCountWord() {
    static constexpr const char* kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                             "six", "seven", "eight", "nine",  "ten"};
    // The 1 stands for Enabled. The words end at "ten", so a tenth scale key would make count 11
    // and stop the build at the assertion.
    constexpr std::size_t count = 1 + std::size(kScaleKeys);
    static_assert(count < std::size(kWords), "a word for the number of keys");
    return kWords[count];
}

std::string shortestDecimal(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Without a precision, std::to_chars writes the fewest digits that read back as the same
    // float: 0.8f gives "0.8" and 1.0f gives "1". It adds no terminating null, so the string is
    // built from the two pointers. The shortest form of a float fits easily in 32 characters,
    // hence no check of the error code.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace companion
