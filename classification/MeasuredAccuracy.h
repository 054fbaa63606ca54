#pragma once
// The measured accuracy of every barometer and thermometer: calculated minus
// experimental, overall and on the rows that pass the checks. Written by `make
// accuracy` from the experiments in tests/data/experiments (docs/accuracy.md has the
// full tables); a test checks it against a new measurement. Do not edit by hand.

#include <array>
#include <limits>

#include "classification/RowChecks.h"
#include "classification/Thermobarometers.h"

namespace kalvoren {

// In the order of the Thermobarometer list.
struct MeasuredFigures {
    long long n;  // experiments it gave a value for
    double mean, sd;
    long long nPassing;  // of those, the rows that pass the checks bearing on it
    double meanPassing, sdPassing;
};

namespace measured_accuracy {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// clang-format off
inline constexpr std::array<MeasuredFigures, 35> kTable{{
    {2211, -1.487, 7.311, 1852, -1.645, 6.090},  // PN95-BS-Cpx
    {2154, -0.964, 7.374, 1576, -1.024, 4.973},  // PNU98-BA-Cpx
    {2361, 4.419, 8.207, 1706, 3.788, 6.386},  // PNU98-BH-Cpx
    {2572, 1.950, 8.212, 1479, 0.964, 5.722},  // PN99-TH-Cpx
    {2432, 4.038, 8.539, 2049, 3.838, 6.355},  // PN99-MA-Cpx
    {1288, 14.282, 14.362, 872, 16.127, 12.724},  // PNT00-Cpx
    {2455, 2.003, 4.972, 2110, 1.752, 4.801},  // PP08Eq32a-Cpx
    {2826, 151.960, 170.883, 2421, 138.785, 164.304},  // TBM85/86-Cpx
    {2791, -67.636, 166.203, 2034, -28.585, 101.079},  // TNT00-Cpx
    {2790, 90.994, 115.851, 2368, 94.213, 110.367},  // TP08Eq32d-Cpx
    {2661, -218.723, 319.500, 2308, -215.817, 302.896},  // TDN82-Cpx
    {2741, -222.962, 171.236, 2343, -216.066, 160.518},  // TMZ91-Cpx
    {319, 16.049, 10.587, 54, 22.417, 8.166},  // PM84-1-Cpx-Opx
    {319, 11.759, 7.191, 54, 15.490, 5.468},  // PM84-2-Cpx-Opx
    {333, 2.390, 6.697, 54, -1.063, 2.826},  // PP08-1-Cpx-Opx
    {327, -0.602, 4.503, 55, -1.637, 2.946},  // PP08-2-Cpx-Opx
    {334, 48.019, 76.330, 55, 47.540, 74.976},  // TWB73-Opx-Cpx
    {334, 58.119, 91.000, 54, 40.608, 72.947},  // TW77-Opx-Cpx
    {333, 178.311, 191.554, 55, 80.374, 149.973},  // TNB(A1)84-Opx-Cpx
    {333, -139.901, 140.169, 55, -139.315, 108.688},  // TNB(A2)84-Opx-Cpx
    {333, 318.431, 158.857, 55, 226.505, 102.192},  // TNB(B1)84-Opx-Cpx
    {334, -3.404, 107.671, 55, -1.137, 94.006},  // TNB(B2)84-Opx-Cpx
    {334, 220.852, 107.050, 55, 170.857, 73.815},  // TN85-Opx-Cpx
    {332, 43.096, 106.876, 55, 61.769, 75.226},  // TBM85/86-Opx-Cpx
    {327, -51.043, 250.759, 55, -168.415, 180.394},  // TCL(A)88-Opx-Cpx
    {333, 44.771, 127.961, 55, 66.932, 107.423},  // TCL(B)88-Opx-Cpx
    {333, 198.384, 205.531, 55, 175.412, 140.892},  // TSJ(1)89-Opx-Cpx
    {334, 232.141, 168.127, 55, 132.140, 75.889},  // TSJ(2)89-Opx-Cpx
    {334, 28.523, 66.254, 39, 1.339, 35.606},  // TBK90-Ca-in-Opx-Cpx
    {334, 173.547, 186.194, 55, 60.155, 116.129},  // TBK90-Na-in-Opx-Cpx
    {334, 59.225, 76.527, 55, 35.039, 55.133},  // TT98-Opx-Cpx
    {333, 45.455, 87.489, 52, -1.531, 47.590},  // TP(1)08-Opx-Cpx
    {333, 41.957, 89.232, 55, 6.694, 52.269},  // TP(2)08-Opx-Cpx
    {334, 137.985, 147.614, 39, 4.489, 42.404},  // TBK90-Ca-in-Opx
    {334, 133.943, 137.137, 55, 26.986, 60.108},  // TNG10-Ca-in-Opx
}};

// In the order of the check codes: the experiments each check flagged, of the
// experiments (the pairs, for the Opx and pair checks).
inline constexpr std::array<MeasuredCheckShare, 30> kChecks{{
    {76, 2953},  // TOTAL_LOW
    {14, 2953},  // TOTAL_HIGH
    {359, 2953},  // CATIONS_LOW
    {1, 2953},  // CATIONS_HIGH
    {5, 2953},  // T_SITE
    {22, 2953},  // M_SITES
    {3, 334},  // OPX_TOTAL_LOW
    {5, 334},  // OPX_TOTAL_HIGH
    {35, 334},  // OPX_CATIONS_LOW
    {0, 334},  // OPX_CATIONS_HIGH
    {0, 334},  // OPX_T_SITE
    {5, 334},  // OPX_M_SITES
    {217, 2953},  // NO_PYROXENE_T
    {8, 2953},  // PN95_RANGE
    {545, 2953},  // PNU98_RANGE
    {1004, 2953},  // PN99_RANGE
    {293, 2953},  // PNT00_RANGE
    {381, 2953},  // TNT00_RANGE
    {26, 2953},  // TP08EQ32D_RANGE
    {68, 2953},  // PP08_1_RANGE
    {123, 2953},  // TP08_1_RANGE
    {3, 2953},  // TW77_RANGE
    {196, 2953},  // TBK90_RANGE
    {171, 334},  // KD_FEMG
    {223, 334},  // CA_T_DISAGREE
    {29, 2953},  // NOT_PYROXENE
    {44, 2953},  // CPX_IS_MGFE_PX
    {558, 2953},  // NO_VALUE
    {0, 334},  // PAIR_BLANKED
    {0, 2953},  // PT_NOT_SETTLED
}};
// clang-format on
}  // namespace measured_accuracy

inline constexpr const auto& kMeasuredAccuracy = measured_accuracy::kTable;
static_assert(kMeasuredAccuracy.size() == kThermobarometers.size());
inline constexpr const auto& kMeasuredCheckShares = measured_accuracy::kChecks;
static_assert(kMeasuredCheckShares.size() == kCheckCodeCount);

}  // namespace kalvoren
