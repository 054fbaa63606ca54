#pragma once
// What the P-T diagram shows: which pairing of barometer and thermometer gives each row's
// point, and the crustal density its depth axis is drawn for.

#include <optional>
#include <string_view>

namespace kalvoren {

enum class PtPairing {
    // Per row: the Cpx-Opx pairing Eq. 39 with Eq. 37 of Putirka (2008) where it gave P and
    // T (his more precise pair of two-pyroxene equations), else Eq. 32a with Eq. 32d for the
    // clinopyroxene alone. The marker's shape says which.
    Recommended,
    Cpx32a32d,
    CpxNT00,
    Pair38_36,
    Pair39_37,
};

// The names a user chooses a pairing by (the batch tool's --pt-pairing): "recommended",
// "32a32d", "NT00", "38_36", "39_37" (any case); nullopt for anything else.
std::optional<PtPairing> ptPairingFromName(std::string_view name);
std::string_view ptPairingName(PtPairing pairing);

// 2.7 g/cm3: the density commonly taken for the upper continental crust, the round figure
// of the standard Bouguer reduction density of 2.67 g/cm3 (Hinze 2003, Geophysics 68,
// 1559-1560).
inline constexpr double kDefaultCrustDensity = 2.7;  // g/cm3
inline constexpr double kLowestCrustDensity = 1.0;
inline constexpr double kHighestCrustDensity = 5.0;
inline constexpr double kGravity = 9.81;  // m/s2

struct PressureTemperatureView {
    PtPairing pairing = PtPairing::Recommended;
    double crustDensity = kDefaultCrustDensity;  // g/cm3
};

// The depth (km) of a pressure (kbar) under rock of `density` g/cm3: h = P / (rho g), with
// 1 kbar = 1e8 Pa; and the pressure of a depth.
constexpr double depthOfPressure(double kbar, double density) {
    return kbar * 1e8 / (density * 1000.0 * kGravity) / 1000.0;
}
constexpr double pressureOfDepth(double km, double density) {
    return km * 1000.0 * density * 1000.0 * kGravity / 1e8;
}

}  // namespace kalvoren
