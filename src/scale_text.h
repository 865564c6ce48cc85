// Conversion of a scale's text to a float.
#pragma once

#include <cstddef>
#include <string>

// Converts like std::stof in the "C" locale: leading white space is skipped, the longest leading
// part that forms a number (decimal, hexadecimal with "0x", inf or nan) is rounded to the nearest
// float and the rest is ignored. The decimal separator is always the period, whatever locale the
// process or the thread is in. Throws std::invalid_argument when no number begins the text, and
// std::out_of_range when its magnitude is too large for a float or a non-zero number rounds to
// zero. Unlike some std::stof implementations it accepts a number that rounds to a subnormal.
// When `end` is given, it receives the number of characters the number took, white space before
// it included.
float scaleFromText(const std::string& text, std::size_t* end = nullptr);
