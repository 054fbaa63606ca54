#pragma once
// Floating-point std::to_chars and std::from_chars for a C++ library that lacks them (the
// web build's libc++ 13). They give the digits the standard asks for: the shortest text
// that reads back as the same number, or the fixed and scientific forms of printf with a
// precision, and read numbers as std::from_chars does (no leading blanks or '+', no hex
// prefix, the value left alone when out of range). The native build tests them against the
// standard library's own.

#include <charconv>

namespace kalvoren::floatchars {

std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format,
                             int precision);
std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);

}  // namespace kalvoren::floatchars
