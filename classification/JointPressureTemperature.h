#pragma once
// Pressure and temperature solved together. A barometer needs a temperature and a
// thermometer a pressure; the columns of each method take the row's P and T (5 kbar and
// 900 degrees C when the table gives none). For the pairings their publications recommend,
// the point at which both equations hold is found instead:
//   - Putirka (2008) Eq. 32a with Eq. 32d (one clinopyroxene);
//   - Nimis and Taylor (2000) PNT00 with TNT00 (one clinopyroxene);
//   - Putirka (2008) Eq. 38 with Eq. 36, and Eq. 39 with Eq. 37 (a Cpx-Opx pair).
// Eq. 38 takes no temperature, so its pairing needs no search: Eq. 36 at the Eq. 38
// pressure (the program's own PP08-1 and TP(1)08 columns, unless a range test blanked
// them).

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "classification/PyroxeneClass.h"
#include "engine/PyroxeneCalculation.h"
#include "engine/Quantity.h"

namespace kalvoren {

enum class JointMethod : std::uint8_t { Cpx32a32d, CpxNT00, Pair38_36, Pair39_37 };
inline constexpr int kJointMethods = 4;

enum class Settlement : std::uint8_t {
    NotApplicable,  // the pairing does not apply to the row (no pair, not Ca-Mg-Fe, or an
                    // equation that cannot be formed for its analysis)
    Settled,        // P and T found: both equations hold within the tolerance
    NotSettled,     // the equations hold at the start, but no point was found from it (a
                    // blank equation on the way, or no convergence within the rounds allowed)
};

struct JointSolution {
    Quantity P = Quantity::blank();  // kbar; blank unless settled and inside its range
    Quantity T = Quantity::blank();  // degrees C; blank unless settled and not below 0
    Settlement settlement = Settlement::NotApplicable;
    // Settled, but at a P outside the barometer's range or a T below 0: that value is
    // blank, and the row's checks say so.
    bool outsideRange = false;
};

struct JointSolutions {
    std::array<JointSolution, kJointMethods> of{};
    const JointSolution& operator[](JointMethod m) const { return of[static_cast<std::size_t>(m)]; }
    JointSolution& operator[](JointMethod m) { return of[static_cast<std::size_t>(m)]; }
    // How many applicable pairings did not settle.
    int unsettled() const;
    // How many settled at a point outside their methods' range.
    int outsideRanges() const;
};

// The search: P is found where barometer(thermometer(P)) = P, by the secant method from
// 10 kbar (a first fixed-point step gives the second point). Settled when a step changes
// P by less than kJointTolerance kbar within kJointRounds steps.
inline constexpr double kJointStart = 10.0;      // kbar
inline constexpr double kJointTolerance = 1e-6;  // kbar
inline constexpr int kJointRounds = 60;

// `pressureAt(T)` and `temperatureAt(P)` give a Quantity; blank when they cannot be formed.
template <class PressureAt, class TemperatureAt>
JointSolution solveJointly(PressureAt pressureAt, TemperatureAt temperatureAt);

// The four pairings of one row. `opx` is null without an orthopyroxene; `pairKept` says
// whether the pair's results stand (pairResultsKept).
JointSolutions solveJointConditions(const PyroxeneCalculation& cpx, const PyroxeneCalculation* opx,
                                    const PyroxeneClass& cls, bool pairKept);

// The published 1-sigma error (standard error of estimate) of the pairing's barometer
// (`pressure`) or thermometer, as MethodAccuracy.cpp quotes it; blank where the solved
// value is blank.
Quantity jointMethodSigma(const JointSolutions& solutions, JointMethod method, bool pressure);

// The pairing's name in sentences: "Eq. 32a with 32d (Putirka 2008)".
std::string_view jointMethodName(JointMethod method);

// The flag's text: "yes", "no", or empty where the pairing does not apply.
std::string_view settlementText(Settlement s);

// ---- implementation of the template

template <class PressureAt, class TemperatureAt>
JointSolution solveJointly(PressureAt pressureAt, TemperatureAt temperatureAt) {
    JointSolution out;
    out.settlement = Settlement::NotSettled;
    // g(P) = barometer(thermometer(P)) - P; its root is the point sought.
    const auto g = [&](double P) {
        const Quantity back = pressureAt(temperatureAt(Quantity(P)));
        return back.hasValue() ? back.value() - P : std::numeric_limits<double>::quiet_NaN();
    };
    double p0 = kJointStart;
    double g0 = g(p0);
    // Equations that cannot be formed at the start cannot be formed for this analysis at
    // all (PNT00 without Cr): the pairing does not apply, as the method's own column is
    // empty.
    if (!std::isfinite(g0)) return {};
    double p1 = p0 + g0;
    for (int round = 0; round < kJointRounds; ++round) {
        if (std::fabs(p1 - p0) < kJointTolerance) {
            const Quantity T = temperatureAt(Quantity(p1));
            if (!T.hasValue()) return out;
            out.P = p1;
            out.T = T;
            out.settlement = Settlement::Settled;
            return out;
        }
        const double g1 = g(p1);
        if (!std::isfinite(g1) || g1 == g0) {
            // g1 == g0 at distinct points: a flat secant; with g1 == 0 it is the root.
            if (g1 == 0.0) {
                p0 = p1;
                continue;
            }
            return out;
        }
        const double p2 = p1 - g1 * (p1 - p0) / (g1 - g0);
        p0 = p1;
        g0 = g1;
        p1 = p2;
        if (!std::isfinite(p1)) return out;
    }
    return out;
}

}  // namespace kalvoren
