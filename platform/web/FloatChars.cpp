#include "platform/web/FloatChars.h"

#include <double-conversion/double-conversion.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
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
// and the decimal exponent of the first digit; of those, the nearest to the value.
// double-conversion finds them with integer arithmetic: printf and strtod would work in
// software long double, the slowest part of the web build's run.
void shortestDigits(double value, std::string& digits, int& exponent) {
    char buf[double_conversion::DoubleToStringConverter::kBase10MaximalLength + 1];
    bool negative = false;
    int length = 0;
    int point = 0;
    double_conversion::DoubleToStringConverter::DoubleToAscii(
        value, double_conversion::DoubleToStringConverter::SHORTEST, 0, buf, sizeof buf, &negative,
        &length, &point);
    digits.assign(buf, static_cast<std::size_t>(length));
    exponent = point - 1;
}

// The first `significant` digits of a value (positive, normal) rounded to nearest, as printf
// rounds the exact binary value, found from the shortest digits (`digits` and `exponent` as
// shortestDigits gives them, of a normal value); false where those cannot tell. A normal
// double lies within a ninth of a unit in the 15th digit of its shortest digits, so up to 15
// digits both round alike; and a midpoint between two roundings never lies strictly
// between the value and its shortest digits (it would read back as the value, and be
// shorter or nearer). Only a shortest that is itself the midpoint is a tie, which printf
// settles on the exact value.
bool roundedDigits(int significant, std::string& digits, int& exponent) {
    if (significant < 1 || significant > 15) return false;
    const auto keep = static_cast<std::size_t>(significant);
    if (digits.size() <= keep) {
        digits.append(keep - digits.size(), '0');
        return true;
    }
    if (digits.size() == keep + 1 && digits[keep] == '5') return false;
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        std::size_t i = keep;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    return true;
}

// `digits` (the first at 10^exponent) written with `decimals` places, padded with zeros.
std::string fixedPlaces(const std::string& digits, int exponent, int decimals) {
    const auto at = [&](int place) {  // the digit at 10^place
        const int i = exponent - place;
        return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)]
                                                             : '0';
    };
    std::string text;
    for (int place = exponent > 0 ? exponent : 0; place >= 0; --place) text += at(place);
    if (decimals > 0) text += '.';
    for (int place = -1; place >= -decimals; --place) text += at(place);
    return text;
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
    if (std::isfinite(value) &&
        (format == std::chars_format::fixed || format == std::chars_format::scientific)) {
        const double magnitude = std::fabs(value);
        std::string digits;
        int exponent = 0;
        if (magnitude >= std::numeric_limits<double>::min())
            shortestDigits(magnitude, digits, exponent);
        const int significant =
            format == std::chars_format::fixed ? exponent + 1 + precision : precision + 1;
        if (!digits.empty() && roundedDigits(significant, digits, exponent)) {
            std::string text = value < 0 ? "-" : "";
            if (format == std::chars_format::fixed) {
                text += fixedPlaces(digits, exponent, precision);
            } else {
                text += digits[0];
                if (precision > 0) text += '.';
                text.append(digits, 1);
                char e[16];
                std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
                text += e;
            }
            return copyOut(first, last, text.data(), text.size());
        }
    }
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
    // Digits, as double-conversion reads them (correctly rounded, as strtod); what it does
    // not take (inf, nan, "5.") goes to strtod.
    static const double_conversion::StringToDoubleConverter reader(
        0, 0.0, std::numeric_limits<double>::quiet_NaN(), nullptr, nullptr);
    int processed = 0;
    double parsed = reader.StringToDouble(text.data(), static_cast<int>(text.size()), &processed);
    bool outOfRange = false;
    if (processed == static_cast<int>(text.size()) && !std::isnan(parsed)) {
        bool nonZero = false;
        for (const char c : text) {
            if (c == 'e' || c == 'E') break;
            nonZero = nonZero || (c >= '1' && c <= '9');
        }
        outOfRange = std::isinf(parsed) || (parsed == 0 && nonZero);
    } else {
        errno = 0;
        parsed = std::strtod(text.c_str(), nullptr);
        outOfRange = errno == ERANGE && (std::isinf(parsed) || parsed == 0);
    }
    if (outOfRange) return {q, std::errc::result_out_of_range};
    value = parsed;
    return {q, std::errc{}};
}

}  // namespace kalvoren::floatchars
