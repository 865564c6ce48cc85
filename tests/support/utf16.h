// Settings files in UTF-16LE, as Notepad saves "Unicode" text.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// The byte-order mark, then each character of `text` (single bytes, as code page 1252 or
// ASCII) as one UTF-16LE code unit.
inline std::string utf16le(std::string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

}  // namespace test_support
