// Conversion of a scale's text to a float.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class ScaleError { None, NotANumber, OutOfRange };

// What the conversion made of a text: the value, or why there is none, and how many characters
// the number took (white space before it included).
struct ScaleConversion {
    float value;
    ScaleError error;
    std::size_t end;
};

// scaleFromText without exceptions: the error comes back in the result instead.
ScaleConversion convertScale(std::string_view text) noexcept;

// The converted value; throws std::invalid_argument or std::out_of_range for the conversion's
// error, as scaleFromText does.
float scaleValueOrThrow(const ScaleConversion& conversion);

// Converts like std::stof in the "C" locale: leading white space is skipped, the longest leading
// part that forms a number (decimal, hexadecimal with "0x", inf or nan) is rounded to the nearest
// float and the rest is ignored. The decimal separator is always the period, whatever locale the
// process or the thread is in. Throws std::invalid_argument when no number begins the text, and
// std::out_of_range when its magnitude is too large for a float or a non-zero number rounds to
// zero. Unlike some std::stof implementations it accepts a number that rounds to a subnormal.
// When `end` is given, it receives the number of characters the number took, white space before
// it included.
float scaleFromText(const std::string& text, std::size_t* end = nullptr);
