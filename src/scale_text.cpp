#include "scale_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

float scaleFromText(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const float value = std::strtof(begin, &end);
    const bool rangeError = errno == ERANGE;
    errno = savedErrno;

    if (end == begin) throw std::invalid_argument("scaleFromText: no number");
    // strtof also flags results that are merely subnormal; only overflow and a non-zero number
    // lost to zero are range errors.
    if (rangeError && (std::isinf(value) || value == 0.0f)) {
        throw std::out_of_range("scaleFromText: out of float range");
    }
    return value;
}
