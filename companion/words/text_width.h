// Text laid out in a console's columns: UTF-8 read as characters, the wide characters of
// Chinese, Japanese and Korean taking two columns, and lines broken where each language allows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace companion {

// The columns a console gives the UTF-8 text: two for each wide character, one for the others.
// A byte that does not begin a character takes one column, so that no text is miscounted short.
std::size_t displayWidth(std::string_view text);

// The text followed by spaces up to `width` columns, and by one at least: a column as wide as
// its text still ends before the next.
std::string padded(std::string text, std::size_t width);

// The text with every line wider than `width` columns broken at spaces, and between two
// characters of Chinese or Japanese, which are written without spaces; never inside a
// character, never before closing punctuation such as 。or ）, nor at a no-break space (French
// puts one before : ; ? !). A quoted text ("D:\Games\Red Dead Redemption 2") and a command
// (dwindler-check --install "...") are never broken. A word longer than a line stands alone. A
// bullet's ("  - ") next lines line up under its text; other lines continue two columns in, or at
// `continueAt` when given.
std::string wrapText(const std::string& text, std::size_t width,
                     std::size_t continueAt = std::string::npos);

}  // namespace companion
