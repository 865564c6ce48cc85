#include "companion/settings/settings_writer.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "companion/ascii.h"
#include "companion/settings/scale_reading.h"
#include "platform/profile/profile_syntax.h"
#include "scale_text.h"
#include "settings.h"

namespace companion {

namespace {

// Where the lookup finds one key of [SETTINGS], and where a missing one would go.
struct KeyLayout {
    bool sectionFound = false;
    std::size_t anchor = 0;  // where the section's last key line (or its header) ends
    bool keyFound = false;
    std::string valueChars;                 // the value's characters, after the '='
    std::vector<std::size_t> valueOffsets;  // where each of them begins
    std::size_t valueEnd = 0;               // where the value's line ends (its line end excluded)
    std::size_t lineStart = 0;              // where the key's line begins
    std::size_t textFirst = 0;              // the read text's first character, among the value's
    std::string text;                       // the text the lookup gives
    bool utf16 = false;                     // the file is UTF-16LE text

    // The offset of the value's character `index`; one past the last is the line's end.
    std::size_t offsetOf(std::size_t index) const {
        return index < valueOffsets.size() ? valueOffsets[index] : valueEnd;
    }

    // Listener of the scan.
    void valueCharacter(int c, std::size_t begin, std::size_t /*end*/) {
        if (valueOffsets.empty()) lineStart = lastLineEnd_;
        valueChars += static_cast<char>(c);
        valueOffsets.push_back(begin);
    }
    void sectionHeader(std::size_t contentEnd) {
        sectionFound = true;
        anchor = contentEnd;
    }
    void keyLine(std::size_t contentEnd) {
        anchor = contentEnd;
        valueEnd = contentEnd;
    }
    void lineEnd(int /*c*/, std::size_t /*begin*/, std::size_t end) { lastLineEnd_ = end; }

  private:
    std::size_t lastLineEnd_ = 0;
};

KeyLayout layoutOf(std::string_view bytes, const char* key, std::size_t bufferSize) {
    profile::MemoryBytes source(bytes);
    profile::Characters<profile::MemoryBytes> characters(source);
    KeyLayout layout;
    layout.utf16 = characters.isUtf16();
    std::string buffer(bufferSize, '\0');
    profile::ValueText value(buffer.data(), bufferSize);
    layout.keyFound = profile::scanForKey(characters, kSettingsSection, key, value, layout);
    if (layout.keyFound) {
        buffer.resize(value.finish());
        layout.text = std::move(buffer);
        layout.textFirst = value.firstCharacter();
    }
    return layout;
}

// The file's own line end: the first one in it, CRLF when it has none.
std::string lineEndOf(std::string_view bytes) {
    profile::MemoryBytes source(bytes);
    profile::Characters<profile::MemoryBytes> characters(source);
    for (int c = characters.next(); c >= 0; c = characters.next()) {
        if (c == '\n') return "\n";
        if (c == '\r') return characters.next() == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

// ASCII text in the file's encoding.
std::string encoded(std::string_view text, bool utf16) {
    if (!utf16) return std::string(text);
    std::string out;
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string replaced(std::string_view bytes, std::size_t begin, std::size_t end,
                     std::string_view with) {
    std::string out(bytes.substr(0, begin));
    out += with;
    out += bytes.substr(end);
    return out;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// A scale's value: only the characters the conversion took (with a decimal comma's digits and a
// percent sign), so that quotes, blanks and a comment after the number stay; all of the text
// before any comment when no number could be read.
std::string setScaleValue(std::string_view bytes, const KeyLayout& layout, const std::string& text,
                          bool utf16) {
    const std::string& read = layout.text;
    const ScaleConversion conversion = convertScale(read);
    std::size_t first = 0;
    std::size_t last = 0;
    std::string with = text;
    if (conversion.error == ScaleError::None) {
        first = 0;
        while (first < conversion.end && isSpace(read[first])) ++first;
        last = conversion.end;
        // A decimal comma ends the number, but the player meant the digits after it too.
        if (last + 1 < read.size() && read[last] == ',' &&
            std::isdigit(static_cast<unsigned char>(read[last + 1]))) {
            ++last;
            while (last < read.size() && std::isdigit(static_cast<unsigned char>(read[last])))
                ++last;
        }
        // So does a percent sign, which the player wrote as part of the size: 0.8 set over 80%
        // is 0.8, not 0.8%.
        if (last < read.size() && read[last] == '%') ++last;
    } else {
        last = std::min(read.find(';'), read.size());
        const bool commentFirst = last == 0 && !read.empty();
        while (last > 0 && profile::isBlank(read[last - 1])) --last;
        if (commentFirst) with += ' ';
    }
    return replaced(bytes, layout.offsetOf(layout.textFirst + first),
                    layout.offsetOf(layout.textFirst + last), encoded(with, utf16));
}

// Where a comment should go when the whole value is replaced.
enum class Comment { Above, After };

// Replaces the whole value. A comment that shared the line is kept, as the bytes the player
// wrote: on a line of its own just above the key, or after the new value.
std::string setWholeValue(std::string_view bytes, const KeyLayout& layout, const std::string& text,
                          bool utf16, Comment place) {
    const std::string& chars = layout.valueChars;
    const std::size_t first = std::min(chars.find_first_not_of(" \t\v"), chars.size());
    const std::size_t comment = chars.find(';', first);
    std::string commentBytes;
    if (comment != std::string::npos) {
        const std::size_t commentEnd = chars.find_last_not_of(" \t\v") + 1;
        commentBytes = std::string(bytes.substr(
            layout.offsetOf(comment), layout.offsetOf(commentEnd) - layout.offsetOf(comment)));
    }
    if (place == Comment::After && !commentBytes.empty()) {
        return replaced(bytes, layout.offsetOf(first), layout.valueEnd,
                        encoded(text + " ", utf16) + commentBytes);
    }
    std::string out =
        replaced(bytes, layout.offsetOf(first), layout.valueEnd, encoded(text, utf16));
    if (!commentBytes.empty()) {
        out.insert(layout.lineStart, commentBytes + encoded(lineEndOf(bytes), utf16));
    }
    return out;
}

// A key line, or a whole section, for a key the section lacks.
std::string insertKey(std::string_view bytes, const KeyLayout& layout, const char* key,
                      const std::string& text, bool utf16) {
    const std::string lineEnd = lineEndOf(bytes);
    const std::string keyLine = std::string(key) + "=" + text;
    if (layout.sectionFound) {
        return replaced(bytes, layout.anchor, layout.anchor, encoded(lineEnd + keyLine, utf16));
    }
    // Where the file's text ends (in UTF-16, a last odd byte is part of no character and stays
    // last), and whether its last character already ends a line.
    const profile::TextEnd textEnd = profile::textEndOf(bytes);
    std::string added;
    if (textEnd.lastCharacter >= 0 && !profile::isLineEnd(textEnd.lastCharacter)) added += lineEnd;
    // Appended piece by piece: GCC 12 warns falsely about "[" + std::string(...) at -O3.
    added += '[';
    added += kSettingsSection;
    added += ']';
    added += lineEnd;
    added += keyLine;
    added += lineEnd;
    return replaced(bytes, textEnd.end, textEnd.end, encoded(added, utf16));
}

// Whether the key reads as the setting's value: a scale bit for bit, Enabled as its text.
bool holds(std::string_view bytes, const Setting& setting) {
    const std::optional<std::string> text = lookupInBytes(bytes, setting.key);
    if (!text) return false;
    if (setting.isEnabled()) return *text == setting.enabledText;
    const ScaleConversion conversion = convertScale(*text);
    return conversion.error == ScaleError::None && std::bit_cast<std::uint32_t>(conversion.value) ==
                                                       std::bit_cast<std::uint32_t>(setting.scale);
}

// Sets one key's value, nothing else.
std::string setKey(std::string_view bytes, const char* key, const std::string& text) {
    const KeyLayout layout = layoutOf(bytes, key, bufferSizeOf(key));
    const bool utf16 = layout.utf16;
    if (!layout.keyFound) return insertKey(bytes, layout, key, text, utf16);
    // Any text after TRUE turns the plug-in off: Enabled's whole value is replaced.
    if (sameKey(key, kEnabledKey)) {
        return setWholeValue(bytes, layout, text, utf16, Comment::Above);
    }
    std::string out = setScaleValue(bytes, layout, text, utf16);
    // A value longer than the lookup reads can bring more of itself into view after the edit;
    // then the whole value goes.
    if (!holds(out, scaleSetting(key, convertScale(text).value)))
        out = setWholeValue(bytes, layout, text, utf16, Comment::After);
    return out;
}

// What the plug-in reads for every key, to compare before and after an edit.
std::vector<std::optional<std::string>> everyKeyText(std::string_view bytes) {
    std::vector<std::optional<std::string>> texts{lookupInBytes(bytes, kEnabledKey)};
    for (const ScaleKey& scale : kScaleKeys) texts.push_back(lookupInBytes(bytes, scale.key));
    return texts;
}

}  // namespace

bool Setting::isEnabled() const { return isFor(kEnabledKey); }

bool Setting::isFor(std::string_view other) const { return sameKey(key, other); }

std::string Setting::text() const {
    if (isEnabled()) return enabledText;
    return written.empty() ? shortestDecimal(scale) : written;
}

Setting enabledSetting(std::string text) { return Setting{kEnabledKey, std::move(text), 0.0f, ""}; }

Setting scaleSetting(const char* key, float value) { return Setting{key, "", value, ""}; }

std::variant<Setting, std::string> parseSetting(std::string_view assignment) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        return say(msg::set_no_equals, {{"text", quotedText(std::string(assignment))}});
    }
    const std::string key = trimmed(assignment.substr(0, equals));
    const std::string value = trimmed(assignment.substr(equals + 1));
    if (equalsIgnoringAsciiCase(key, kEnabledKey)) {
        if (value == "TRUE" || value == "true" || value == "FALSE" || value == "false") {
            return enabledSetting(value);
        }
        return say(msg::set_enabled_refused, {{"text", quotedText(value)}});
    }
    for (const ScaleKey& scale : kScaleKeys) {
        if (!equalsIgnoringAsciiCase(key, scale.key)) continue;
        const ScaleConversion conversion = convertScale(value);
        if (conversion.error == ScaleError::None && conversion.end == value.size() &&
            std::isfinite(conversion.value)) {
            return scaleSetting(scale.key, conversion.value);
        }
        // The report's own first sentence on such a value says what the plug-in would make of it.
        return diagnoseScaleText(scale.key, value).front().text;
    }
    return say(msg::set_unknown_key, {{"text", quotedText(key)}});
}

Edit set(std::string_view bytes, const Setting& setting) {
    return set(bytes, std::vector<Setting>{setting});
}

Edit set(std::string_view bytes, const std::vector<Setting>& settings) {
    auto isSet = [&](const char* key) {
        return std::any_of(settings.begin(), settings.end(),
                           [&](const Setting& s) { return s.isFor(key); });
    };
    Edit edit;
    edit.bytes = std::string(bytes);
    if (profile::utf8MarkHidesSection(edit.bytes, kSettingsSection)) {
        edit.bytes.erase(0, 3);
        edit.repairs.push_back(say(msg::repair_byte_order_mark));
    }
    const bool fellBack = fallsBack(bytes);
    const std::string unrepaired = edit.bytes;
    const std::vector<std::optional<std::string>> before = everyKeyText(unrepaired);

    for (const Setting& setting : settings) {
        edit.bytes = setKey(edit.bytes, setting.key, setting.text());
    }

    // A scale the plug-in cannot read makes it ignore the whole file, the new values too: it
    // gets the value the plug-in uses now, its fallback.
    for (const ScaleKey& scale : kScaleKeys) {
        if (isSet(scale.key) || scaleReads(edit.bytes, scale.key)) continue;
        const std::optional<std::string> was = lookupInBytes(edit.bytes, scale.key);
        const std::string value = shortestDecimal(scale.fallback());
        edit.bytes = setKey(edit.bytes, scale.key, value);
        const std::string setting = std::string(scale.key) + "=" + value;
        edit.repairs.push_back(was ? say(msg::repair_scale_replaced,
                                         {{"setting", setting}, {"text", quotedText(*was)}})
                                   : say(msg::repair_scale_added, {{"setting", setting}}));
    }
    const std::optional<std::string> enabledText = lookupInBytes(edit.bytes, kEnabledKey);
    if (fellBack && !isSet(kEnabledKey) && enabledText && !isEnabledText(enabledText->c_str())) {
        edit.repairs.push_back(say(msg::repair_enabled_off, {{"text", quotedText(*enabledText)}}));
    }

    // The promise: each key holds its value (the last given for it), and no other key changed
    // but the scales repaired.
    const std::vector<std::optional<std::string>> after = everyKeyText(edit.bytes);
    for (std::size_t i = 0; i < after.size(); ++i) {
        const char* key = i == 0 ? kEnabledKey : kScaleKeys[i - 1].key;
        const bool repaired = i > 0 && !scaleReads(unrepaired, key);
        if (!isSet(key) && !repaired && before[i] != after[i]) {
            throw std::logic_error(std::string("the edit changed what ") + key + " reads");
        }
    }
    for (auto setting = settings.rbegin(); setting != settings.rend(); ++setting) {
        const bool lastForItsKey = std::none_of(
            settings.rbegin(), setting, [&](const Setting& s) { return s.isFor(setting->key); });
        if (lastForItsKey && !holds(edit.bytes, *setting)) {
            throw std::logic_error(std::string("the edit of ") + setting->key +
                                   " would not read back as meant");
        }
    }
    return edit;
}

}  // namespace companion
