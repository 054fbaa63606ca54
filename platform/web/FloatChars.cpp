#include "platform/web/FloatChars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace kalvoren::floatchars {

namespace {

std::to_chars_result copyOut(char* first, char* last, const char* text, std::size_t n) {
    if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc{}};
}

// The shortest significant digits that read back as `value` (finite, not zero, positive),
// and the decimal exponent of the first digit.
void shortestDigits(double value, std::string& digits, int& exponent) {
    // A precision that reads back gives one more that does too (it is nearer): the
    // shortest is found by halving 1..17, four or five rounds of printf and strtod.
    char buf[40];
    auto roundTrips = [&](int precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
        return std::strtod(buf, nullptr) == value;
    };
    int low = 1, high = 17;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (roundTrips(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    roundTrips(low);
    const char* e = std::strchr(buf, 'e');
    digits.clear();
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') digits.push_back(*p);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    exponent = std::atoi(e + 1);
}

std::string scientificText(const std::string& digits, int exponent) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) text += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + e;
}

std::string fixedText(const std::string& digits, int exponent) {
    const int n = static_cast<int>(digits.size());
    if (exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    if (exponent + 1 >= n)
        return digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
    return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
}

// inf, nan and zero, written as the standard library writes them; false for other values.
bool special(double value, std::chars_format format, std::string& text) {
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
        return true;
    }
    if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
        return true;
    }
    if (value == 0) {
        text = std::signbit(value) ? "-0" : "0";
        if (format == std::chars_format::scientific) text += "e+00";
        return true;
    }
    return false;
}

enum class Form { Shorter, Fixed, Scientific, General };

std::to_chars_result shortest(char* first, char* last, double value, Form form) {
    const bool pickFixed = form != Form::Scientific;
    const bool pickScientific = form != Form::Fixed;
    std::string text;
    if (!special(
            value,
            pickScientific && !pickFixed ? std::chars_format::scientific : std::chars_format::fixed,
            text)) {
        std::string digits;
        int exponent = 0;
        shortestDigits(std::fabs(value), digits, exponent);
        const std::string fixed = pickFixed ? fixedText(digits, exponent) : std::string();
        const std::string scientific =
            pickScientific ? scientificText(digits, exponent) : std::string();
        // The shorter of the two (fixed on a tie); general chooses as printf's %g does
        // with its default precision of 6.
        const bool useFixed = form == Form::General   ? exponent >= -4 && exponent < 6
                              : form == Form::Shorter ? fixed.size() <= scientific.size()
                                                      : form == Form::Fixed;
        text = useFixed ? fixed : scientific;
        if (value < 0) text.insert(text.begin(), '-');
    }
    return copyOut(first, last, text.data(), text.size());
}

}  // namespace

std::to_chars_result toChars(char* first, char* last, double value) {
    return shortest(first, last, value, Form::Shorter);
}

std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format) {
    switch (format) {
        case std::chars_format::fixed:
            return shortest(first, last, value, Form::Fixed);
        case std::chars_format::scientific:
            return shortest(first, last, value, Form::Scientific);
        case std::chars_format::hex:
            break;
        default:
            return shortest(first, last, value, Form::General);
    }
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%a", value);
    return copyOut(first, last, buf, static_cast<std::size_t>(n));
}

std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
    if (precision < 0) precision = 6;
    const char* conversion = format == std::chars_format::fixed        ? "%.*f"
                             : format == std::chars_format::scientific ? "%.*e"
                             : format == std::chars_format::hex        ? "%.*a"
                                                                       : "%.*g";
    const int n = std::snprintf(nullptr, 0, conversion, precision, value);
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(buf.data(), buf.size(), conversion, precision, value);
    return copyOut(first, last, buf.data(), static_cast<std::size_t>(n));
}

std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    // The longest prefix that the standard's grammar accepts: digits with one point and,
    // unless the format is fixed, an exponent; or inf, infinity and nan(...).
    const char* q = p;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    auto startsWith = [&](const char* s, const char* word) {
        for (; *word; ++word, ++s)
            if (s >= last || lower(*s) != *word) return false;
        return true;
    };
    if (startsWith(q, "inf") || startsWith(q, "nan")) {
        if (startsWith(q, "infinity"))
            q += 8;
        else if (startsWith(q, "inf"))
            q += 3;
        else {
            q += 3;
            if (q < last && *q == '(') {
                const char* r = q + 1;
                while (r < last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
                if (r < last && *r == ')') q = r + 1;
            }
        }
    } else {
        bool anyDigit = false;
        while (q < last && *q >= '0' && *q <= '9') ++q, anyDigit = true;
        if (q < last && *q == '.') {
            ++q;
            while (q < last && *q >= '0' && *q <= '9') ++q, anyDigit = true;
        }
        if (!anyDigit) return {first, std::errc::invalid_argument};
        if (format != std::chars_format::fixed && q < last && (*q == 'e' || *q == 'E')) {
            const char* r = q + 1;
            if (r < last && (*r == '+' || *r == '-')) ++r;
            if (r < last && *r >= '0' && *r <= '9') {
                while (r < last && *r >= '0' && *r <= '9') ++r;
                q = r;
            } else if (format == std::chars_format::scientific) {
                return {first, std::errc::invalid_argument};
            }
        } else if (format == std::chars_format::scientific) {
            return {first, std::errc::invalid_argument};
        }
    }
    const std::string text(first, q);
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
        return {q, std::errc::result_out_of_range};
    value = parsed;
    return {q, std::errc{}};
}

}  // namespace kalvoren::floatchars
