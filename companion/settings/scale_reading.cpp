/*
 * Turns the text of a settings key into a reading, a value or a list of findings for a person. The
 * byte-level functions look a key up in the [SETTINGS] section and convert it with the plug-in's
 * own conversion, so a single scale that is absent or does not convert gives the whole fallback
 * set. The diagnosing functions start from a reading already made and choose catalogue sentences
 * by its status and value. Text quoted in those sentences first passes through an escaping step
 * that keeps well-formed UTF-8 and makes control characters and stray bytes visible. Nothing here
 * keeps state between calls.
 */
#include "companion/settings/scale_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <utility>

#include "companion/ascii.h"
#include "platform/profile/profile_syntax.h"
#include "scale_text.h"

namespace companion {

namespace {

// "Enabled=TRUE, PedScaleMale=0.5, ...": the fallback set, as the sentences name it.
std::string fallbackValues() {
    std::string text =
        std::string(kEnabledKey) + "=" + (kFallbackSettings.enabled ? "TRUE" : "false");
    for (const ScaleKey& scale : kScaleKeys) {
        text += std::string(", ") + scale.key + "=" + shortestDecimal(scale.fallback());
    }
    return text;
}

// Whether a number out of the float range is too small rather than too large: its magnitude as
// a double, or, beyond even a double's range, the sign of its exponent.
bool isTooSmall(const std::string& text) {
    // from_chars accepts neither leading blanks nor a plus sign, and the sign does not matter for
    // a magnitude, so all of them are skipped first.
    const std::size_t start = text.find_first_not_of(" \t\v\f\r\n+-");
    if (start == std::string::npos) return false;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // from_chars in hex format takes no 0x prefix, so it is detected here and stepped over below.
    const bool hex = last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    double magnitude = 0.0;
    const auto result = std::from_chars(hex ? first + 2 : first, last, magnitude,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    // A number outside the float range is either tiny or huge, so 1.0 separates the two: 1e-60 is
    // a valid double below it, 1e60 one above it.
    if (result.ec == std::errc{}) return std::fabs(magnitude) < 1.0;
    // Even a double could not hold the number, and from_chars leaves no magnitude to compare. The
    // exponent's sign decides: 1e-400 is too small, 1e400 is not. In hex, e is a digit, so the
    // exponent letter is p.
    const std::string_view number(first, static_cast<std::size_t>(last - first));
    const std::size_t exponent = number.find_first_of(hex ? "pP" : "eE");
    return exponent != std::string_view::npos && exponent + 1 < number.size() &&
           number[exponent + 1] == '-';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A key name as a player may have meant it: letters and digits alone, in lower case.
std::string foldedName(std::string_view name) {
    std::string out;
    for (char c : name) {
        // Only these separators are dropped; any other character stays and counts as an edit
        // later. "Ped_Scale Male" becomes "pedscalemale".
        if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '\t' || c == '\v') continue;
        out += lowerAscii(c);
    }
    return out;
}

// How many single-character edits turn one name into the other.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the Levenshtein table is kept: after step i, row[j] is the distance between the
    // first i characters of a and the first j of b. Two neighbouring letters swapped cost two
    // edits.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value at j - 1, which the loop has already overwritten in the
        // row itself; it is the cost before a letter is matched or replaced.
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

}  // namespace

// The order matters to meantKey, which keeps the earlier key when two are equally close.
std::vector<const char*> ourKeys() {
    std::vector<const char*> keys{kEnabledKey};
    for (const ScaleKey& scale : kScaleKeys) keys.push_back(scale.key);
    return keys;
}

// The key of ours that a key name not ours was probably meant to be, if any is close enough.
const char* meantKey(std::string_view name) {
    // Both names are folded before they are compared, so "PedScaleMales" is one edit from
    // PedScaleMale. One of our own keys matches itself at distance 0, so a caller that wants only
    // misspelt names must rule those out first.
    const std::string written = foldedName(name);
    if (written.size() < 4) return nullptr;
    const char* best = nullptr;
    std::size_t bestDistance = 3;  // at most two edits
    for (const char* key : ourKeys()) {
        const std::size_t distance = editDistance(written, foldedName(key));
        if (distance < bestDistance) {
            best = key;
            bestDistance = distance;
        }
    }
    return best;
}

// The section's own name also passes, at distance 0, so the caller has to exclude it. "Setings" is
// one edit away.
bool nearSectionName(std::string_view name) {
    const std::string written = foldedName(name);
    const std::string wanted = foldedName(kSettingsSection);
    return written.size() >= 5 && editDistance(written, wanted) <= 2;
}

// The comparison is exact, and every name other than Enabled's gets the scale size.
std::size_t bufferSizeOf(std::string_view key) {
    return sameKey(key, kEnabledKey) ? kEnabledBufferSize : kScaleBufferSize;
}

ScaleReading readScaleText(KeyReading reading) {
    ScaleReading scale{std::move(reading)};
    const std::string& text = scale.reading.text;
    if (!scale.reading.found) return scale;  // Missing
    // Checked before the conversion so that a key with nothing after it is reported as empty
    // rather than as text that is no number.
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
            // Where the number ended; diagnoseScale looks at the text from here on.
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

// A missing key counts as unreadable, just like text that does not convert.
bool scaleReads(std::string_view bytes, const char* key) {
    const std::optional<std::string> text = lookupInBytes(bytes, key);
    return text && convertScale(*text).error == ScaleError::None;
}

// One unreadable scale is enough, and Enabled plays no part in it.
bool fallsBack(std::string_view bytes) {
    for (const ScaleKey& scale : kScaleKeys) {
        if (!scaleReads(bytes, scale.key)) return true;
    }
    return false;
}

Settings readingOfBytes(std::string_view bytes) {
    // This must come first: past it, each scale is known to be present and to convert, so the
    // empty default in the loop below is never used. It also means that Enabled's text is ignored
    // while the file falls back.
    if (fallsBack(bytes)) return kFallbackSettings;
    Settings read = kFallbackSettings;
    read.enabled = isEnabledText(lookupInBytes(bytes, kEnabledKey).value_or("TRUE").c_str());
    for (const ScaleKey& scale : kScaleKeys) {
        read.*scale.field = convertScale(lookupInBytes(bytes, scale.key).value_or("")).value;
    }
    return read;
}

// A status other than Ok gives exactly one finding. An Ok scale can give none, or up to two: one
// on the text after the number and one on the value itself. For "0,8" the number ends at the
// comma, so it yields both the decimal comma and the zero finding.
std::vector<Finding> diagnoseScale(const ScaleReading& scale) {
    const std::string key = scale.reading.key;
    const std::string text = quotedText(scale.reading.text);
    switch (scale.status) {
        case ScaleStatus::Missing:
            return {finding(msg::scale_missing, {{"key", key}, {"fallback", fallbackValues()}})};
        case ScaleStatus::Empty:
            return {finding(msg::scale_empty, {{"key", key}, {"fallback", fallbackValues()}})};
        case ScaleStatus::NotANumber:
            return {finding(msg::scale_not_a_number,
                            {{"key", key}, {"text", text}, {"fallback", fallbackValues()}})};
        case ScaleStatus::OutOfRange:
            // The raw text is passed, not the quoted copy, whose opening quote would stop the
            // number from being parsed.
            return {finding(
                isTooSmall(scale.reading.text) ? msg::scale_too_small : msg::scale_too_large,
                {{"key", key}, {"text", text}, {"fallback", fallbackValues()}})};
        case ScaleStatus::Ok:
            break;
    }
    std::vector<Finding> out;
    const std::string value = shortestDecimal(scale.value);
    const std::string rest = scale.reading.text.substr(scale.numberLength);
    // A comma followed by a digit is a decimal comma; "0.8,x" is a number and other text.
    const bool decimalComma = rest.size() > 1 && rest[0] == ',' && isDigit(rest[1]);
    if (decimalComma) {
        out.push_back(
            finding(msg::scale_decimal_comma, {{"key", key}, {"text", text}, {"value", value}}));
    } else if (rest.find_first_not_of(" \t\v\f\r\n") != std::string::npos) {
        out.push_back(
            finding(msg::scale_text_after, {{"key", key}, {"text", text}, {"value", value}}));
    }
    // Tested before the sign: negative infinity would otherwise be reported as merely negative,
    // and NaN, which fails both comparisons below, would go unmentioned.
    if (!std::isfinite(scale.value)) {
        out.push_back(finding(msg::scale_not_finite, {{"key", key}, {"value", value}}));
    } else if (scale.value == 0.0f) {
        out.push_back(finding(msg::scale_zero, {{"key", key}}));
    } else if (scale.value < 0.0f) {
        out.push_back(finding(msg::scale_negative, {{"key", key}, {"value", value}}));
    }
    return out;
}

// The key is passed as found, so blank text is diagnosed as empty, never as missing.
std::vector<Finding> diagnoseScaleText(const char* key, const std::string& text) {
    return diagnoseScale(readScaleText(KeyReading{key, true, text}));
}

std::vector<Finding> diagnoseEnabled(const KeyReading& enabled, bool fallback) {
    if (!enabled.found) return {};  // a missing Enabled means on, which is what most want
    if (isEnabledText(enabled.text.c_str())) return {};
    Finding note = finding(fallback ? msg::enabled_off_but_fallback : msg::enabled_off,
                           {{"text", quotedText(enabled.text)}});
    // The likely cause is added to the same finding, so there is never more than one. The
    // semicolon is tried first; the spelling hint is for forms such as "True", since the accepted
    // spellings have already returned above.
    if (enabled.text.find(';') != std::string::npos) {
        note.text = sentences(note.text, say(msg::enabled_comment));
    } else if (equalsIgnoringAsciiCase(enabled.text, "true")) {
        note.text = sentences(note.text, say(msg::enabled_spelling));
    }
    return {note};
}

std::vector<Finding> diagnoseEnabledText(const std::string& text, bool fallback) {
    return diagnoseEnabled(KeyReading{kEnabledKey, true, text}, fallback);
}

// Taken from the diagnosis itself so that the wording cannot differ from the report's. front()
// relies on the Missing status always giving one finding.
std::string missingScaleSentence(const char* key) {
    return diagnoseScale(ScaleReading{KeyReading{key, false, ""}, ScaleStatus::Missing})
        .front()
        .text;
}

namespace {

// The length of the well-formed UTF-8 character at `at`, or 0 where the bytes form none
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate).
std::size_t utf8Length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
    }
    // Every length that gets this far is at least 2, so the second byte exists. For these four
    // leads it has a narrower range than 80 to BF.
    const unsigned char second = byte(at + 1);
    if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
    if (lead == 0xED && second >= 0xA0) return 0;  // a surrogate
    if (lead == 0xF0 && second < 0x90) return 0;   // overlong
    if (lead == 0xF4 && second >= 0x90) return 0;  // beyond U+10FFFF
    return length;
}

// U+0080 to U+009F, the C1 controls: well-formed UTF-8 that a person cannot see.
bool isC1Control(const std::string& text, std::size_t at) {
    // C2 followed by a byte below 80 is true here as well; that pair is malformed, so it ends up
    // escaped either way.
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++at;
        } else if (const std::size_t length =
                       c >= 0x80 && !isC1Control(text, at) ? utf8Length(text, at) : 0) {
            out.append(text, at, length);
            at += length;
        } else {
            // Only one byte is escaped and skipped, so a good character right after a stray byte
            // survives: C3 41 becomes \xC3A. A C1 control such as C2 85 comes out as \xC2\x85, its
            // second byte failing as a lead on the next pass.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            ++at;
        }
    }
    return out;
}

std::string printableName(const std::string& text) { return printable(text); }

std::string quotedText(const std::string& text) {
    // Appended piece by piece: GCC 12 warns falsely about "\"" + std::string(...) at -O3.
    std::string quoted = "\"";
    quoted += printable(text);
    quoted += '"';
    return quoted;
}

std::string shortestDecimal(float value) {
    // NaN and infinity are spelt by hand, which drops any sign of a NaN.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char text[32];
    // The float overload gives the fewest digits that restore this float, so 0.8f is "0.8" and not
    // the longer digits of its double value. to_chars writes no terminating NUL, so the end comes
    // from result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace companion
