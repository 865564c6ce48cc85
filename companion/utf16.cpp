/*
 * Two sets of the same four conversions, one compiled per platform. The Windows set asks the
 * system for the length, then converts into a string of that size, and both narrow-to-wide
 * functions share one helper that takes the code page. The other set decodes and encodes by hand,
 * one character or surrogate pair at a time. No state is kept between calls.
 */
#include "companion/utf16.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "companion/utf8_character.h"
#endif

namespace companion {

#ifdef _WIN32

namespace {

std::wstring wideFrom(UINT codePage, std::string_view narrow) {
    // MultiByteToWideChar fails on a source length of zero, so empty text is answered here.
    if (narrow.empty()) return {};
    const int size = static_cast<int>(narrow.size());
    // With no output buffer the call only returns the number of UTF-16 units needed. The source
    // length is given explicitly, so no terminating null is counted and the string gets its exact
    // size.
    const int length = MultiByteToWideChar(codePage, 0, narrow.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, narrow.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring wideFromUtf8(std::string_view utf8) { return wideFrom(CP_UTF8, utf8); }

std::string utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // The last two arguments have to be null for CP_UTF8; the call fails if a default character is
    // passed.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring wideFromCodePage(std::string_view narrow) { return wideFrom(CP_ACP, narrow); }

std::string utf8FromCodePage(std::string_view narrow) {
    return utf8FromWide(wideFromCodePage(narrow));
}

#else

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Expects a code point up to 0x10FFFF that is no surrogate; utf8FromWide replaces lone surrogates
// before calling. U+00E9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void appendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::wstring wideFromUtf8(std::string_view utf8) {
    std::wstring wide;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character c = utf8CharacterAt(utf8, at);
        // An invalid byte has a code above 0x10FFFF, so it must be replaced before the test below,
        // which would otherwise split it into a surrogate pair.
        const char32_t code = c.valid() ? c.code : kReplacement;
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
            wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(code);
        }
        at += c.length;
    }
    return wide;
}

std::string utf8FromWide(std::wstring_view wide) {
    std::string utf8;
    for (std::size_t at = 0; at < wide.size(); ++at) {
        const auto unit = static_cast<char32_t>(wide[at]);
        if (isHighSurrogate(unit) && at + 1 < wide.size() &&
            isLowSurrogate(static_cast<char32_t>(wide[at + 1]))) {
            // The increment consumes the low surrogate, so the loop does not meet it again as a
            // lone one.
            const auto low = static_cast<char32_t>(wide[++at]);
            appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), utf8);
        } else {
            appendUtf8(isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacement : unit, utf8);
        }
    }
    return utf8;
}

std::string utf8FromCodePage(std::string_view narrow) { return std::string(narrow); }

std::wstring wideFromCodePage(std::string_view narrow) { return wideFromUtf8(narrow); }

#endif

}  // namespace companion
