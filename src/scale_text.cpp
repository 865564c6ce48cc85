#include "scale_text.h"

#include <charconv>
#include <system_error>

// std::from_chars never consults a locale, unlike strtof, whose decimal point follows the C
// runtime's locale: one setting shared by every module of the game's process, which any of them
// may change. This file adds what strtof accepts and from_chars does not: leading white space,
// a '+' sign, and the "0x" prefix of a hexadecimal number.
namespace {

// White space as the "C" locale's isspace has it.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool startsHexPrefix(const char* p, const char* last) {
    return last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

// Converts the unsigned number at `p`; on success `result.ptr` is past its last character.
std::from_chars_result unsignedNumber(const char* p, const char* last, float& value) {
    if (p == last || *p == '-' || *p == '+') return {p, std::errc::invalid_argument};
    if (startsHexPrefix(p, last)) {
        const auto hex = std::from_chars(p + 2, last, value, std::chars_format::hex);
        // A sign after the prefix is no hexadecimal digit: "0x-1" is the number 0, then text.
        if (hex.ptr != p + 2 && p[2] != '-') return hex;
        // "0x" with no hexadecimal digits after it is the number 0 followed by text.
        value = 0.0f;
        return {p + 1, std::errc{}};
    }
    return std::from_chars(p, last, value, std::chars_format::general);
}

}  // namespace

ScaleConversion convertScale(std::string_view text) noexcept {
    const char* const begin = text.data();
    const char* const last = begin + text.size();
    const char* p = begin;
    while (p != last && isSpace(*p)) ++p;
    const bool negative = p != last && *p == '-';
    if (p != last && (*p == '-' || *p == '+')) ++p;

    float value = 0.0f;
    const auto result = unsignedNumber(p, last, value);
    if (result.ec == std::errc::invalid_argument || result.ptr == p) {
        return {0.0f, ScaleError::NotANumber, 0};
    }
    // from_chars reports exactly overflow and a non-zero number lost to zero as out of range;
    // a number that rounds to a subnormal float is converted to it.
    if (result.ec == std::errc::result_out_of_range) return {0.0f, ScaleError::OutOfRange, 0};
    return {negative ? -value : value, ScaleError::None,
            static_cast<std::size_t>(result.ptr - begin)};
}
