// Conversion of a scale's text to a float.
#pragma once

#include <cstddef>
#include <string_view>

enum class ScaleError { None, NotANumber, OutOfRange };

// What the conversion made of a text: the value, or why there is none, and how many characters
// the number took (white space before it included).
struct ScaleConversion {
    float value;
    ScaleError error;
    std::size_t end;
};

// Converts like std::stof in the "C" locale, without exceptions: leading white space is
// skipped, the longest leading part that forms a number (decimal, hexadecimal with "0x", inf or
// nan) is rounded to the nearest float and the rest is ignored. The decimal separator is always
// the period, whatever locale the process or the thread is in. The error is NotANumber when no
// number begins the text, and OutOfRange when its magnitude is too large for a float or a
// non-zero number rounds to zero; unlike some std::stof implementations it accepts a number that
// rounds to a subnormal. A NUL character ends the number, as it ends a C string for strtof.
ScaleConversion convertScale(std::string_view text) noexcept;
