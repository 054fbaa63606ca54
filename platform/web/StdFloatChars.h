#pragma once
// Included before every source of the web build (-include): gives the C++ library's
// std::to_chars and std::from_chars their floating-point overloads, which libc++ 13 lacks,
// so that the shared code builds unchanged.

#include <charconv>
#include <version>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include "platform/web/FloatChars.h"

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
    return kalvoren::floatchars::toChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return kalvoren::floatchars::toChars(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    return kalvoren::floatchars::toChars(first, last, value, format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return kalvoren::floatchars::fromChars(first, last, value, format);
}

}  // namespace std
#endif
