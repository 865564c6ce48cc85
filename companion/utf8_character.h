// One character of UTF-8 text, for the code that compares or shows text a character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace companion {

// A character's code point, and how many bytes it takes. A byte that starts no valid character
// (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF, cut short) stands for
// itself: its code point is 0x110000 plus the byte, above every real one, and its length 1.
struct Utf8Character {
    char32_t code;
    std::size_t length;
    bool valid() const { return code < 0x110000; }
};

inline Utf8Character utf8CharacterAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    const Utf8Character lone{static_cast<char32_t>(0x110000 + lead), 1};
    if (lead < 0xC2 || lead > 0xF4) return lone;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (at + length > text.size()) return lone;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return lone;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return lone;
    return {code, length};
}

}  // namespace companion
