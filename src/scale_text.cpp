#include "scale_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

float scaleFromText(const std::string& text, std::size_t* end) {
    const char* begin = text.c_str();
    char* numberEnd = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const float value = std::strtof(begin, &numberEnd);
    const bool rangeError = errno == ERANGE;
    errno = savedErrno;

    if (numberEnd == begin) throw std::invalid_argument("scaleFromText: no number");
    // strtof also flags results that are merely subnormal; only overflow and a non-zero number
    // lost to zero are range errors.
    if (rangeError && (std::isinf(value) || value == 0.0f)) {
        throw std::out_of_range("scaleFromText: out of float range");
    }
    if (end) *end = static_cast<std::size_t>(numberEnd - begin);
    return value;
}
