// The web build's floating-point to_chars and from_chars give the C++ library's own digits.
#include "platform/web/FloatChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kalvoren {
namespace {

std::string text(std::to_chars_result r, const char* buf) {
    return std::string(buf, static_cast<const char*>(r.ptr));
}

// Values the program writes (oxide percentages, cations, pressures, tiny and huge numbers)
// and the edges of the shortest form's choice between fixed and scientific.
std::vector<double> values() {
    std::vector<double> v{
        0.1,
        0.5,
        1.0,
        2.0,
        10.0,
        100.0,
        1e15,
        1e16,
        1e21,
        1e22,
        1e-4,
        1e-5,
        5e-5,
        123.456,
        48.123456789,
        1.0 / 3,
        2.0 / 3,
        0.30000000000000004,
        1e300,
        1e-300,
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(),
        9007199254740992.0,
        1234.5,
        0.0,
        -0.0,
        -51.98,
        2269.0,
        99.995,
        0.00049999,
        // Exact binary ties and carries of the rounded forms: printf
        // rounds half to even on the exact value.
        0.125,
        0.375,
        2.5,
        9.995,
        9.9996,
        0.0049999,
        99999.5,
        1.0000000000000002,
        123456789012345.5,
        1e-310,
    };
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 3000; ++i) {
        const double x = mantissa(random) * std::pow(10.0, exponent(random));
        v.push_back(i % 2 ? -x : x);
    }
    return v;
}

TEST(FloatChars, WritesTheLibrarysDigits) {
    char mine[512], theirs[512];
    for (const double x : values()) {
        SCOPED_TRACE(x);
        EXPECT_EQ(text(floatchars::toChars(mine, mine + 512, x), mine),
                  text(std::to_chars(theirs, theirs + 512, x), theirs));
        for (const auto format : {std::chars_format::fixed, std::chars_format::scientific,
                                  std::chars_format::general}) {
            if (format == std::chars_format::fixed && std::fabs(x) > 1e30) continue;
            EXPECT_EQ(text(floatchars::toChars(mine, mine + 512, x, format), mine),
                      text(std::to_chars(theirs, theirs + 512, x, format), theirs));
        }
        for (const int precision : {0, 1, 2, 4, 14, 15}) {
            EXPECT_EQ(
                text(floatchars::toChars(mine, mine + 512, x, std::chars_format::fixed, precision),
                     mine),
                text(std::to_chars(theirs, theirs + 512, x, std::chars_format::fixed, precision),
                     theirs));
            EXPECT_EQ(text(floatchars::toChars(mine, mine + 512, x, std::chars_format::scientific,
                                               precision),
                           mine),
                      text(std::to_chars(theirs, theirs + 512, x, std::chars_format::scientific,
                                         precision),
                           theirs));
        }
    }
}

TEST(FloatChars, RefusesTooSmallABuffer) {
    char buf[3];
    const auto r = floatchars::toChars(buf, buf + 3, 123.25);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

TEST(FloatChars, ReadsAsTheLibraryReads) {
    const char* texts[] = {"48.12",
                           "-0.5",
                           "5E-05",
                           "1e",
                           "1e+",
                           ".5",
                           "5.",
                           "+1",
                           " 1",
                           "0x1p3",
                           "inf",
                           "-Infinity",
                           "nan",
                           "nan(1)",
                           "1e400",
                           "1e-400",
                           "abc",
                           "",
                           "-",
                           "12,5",
                           "3.0e2x",
                           "007",
                           "1.7976931348623157e308",
                           "4.9e-324"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const char* end = t + std::strlen(t);
        for (const auto format : {std::chars_format::general, std::chars_format::fixed,
                                  std::chars_format::scientific}) {
            double mine = -7.0, theirs = -7.0;
            const auto a = floatchars::fromChars(t, end, mine, format);
            const auto b = std::from_chars(t, end, theirs, format);
            EXPECT_EQ(a.ptr - t, b.ptr - t);
            EXPECT_EQ(a.ec, b.ec);
            if (std::isnan(theirs)) {
                EXPECT_TRUE(std::isnan(mine));
            } else {
                EXPECT_EQ(mine, theirs);
            }
        }
    }
    for (const double x : values()) {
        char buf[64];
        const auto w = std::to_chars(buf, buf + 64, x);
        double back = 0;
        floatchars::fromChars(buf, w.ptr, back);
        EXPECT_EQ(back, x);
    }
}

}  // namespace
}  // namespace kalvoren
