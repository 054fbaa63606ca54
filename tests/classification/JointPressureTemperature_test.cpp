// P and T solved together. The expected points were worked out by hand from the published
// equations and the hand-built pyroxenes of PyroxeneFixtures.h (the same terms that give
// the barometers' and thermometers' own expected values), by bisection to 1e-9.

#include "classification/JointPressureTemperature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "PyroxeneFixtures.h"
#include "classification/CpxThermobarometry.h"
#include "classification/PairThermobarometry.h"

namespace kalvoren {
namespace {

using fixtures::augite;
using fixtures::enstatite;

const PyroxeneClass kCaMgFeAugite{PyroxeneGroup::CaMgFe, "AUGITE"};
const PyroxeneClass kCaNaOmphacite{PyroxeneGroup::CaNa, "OMPHACITE"};

struct JointCase {
    std::string_view name;
    JointMethod method;
    double P, T;
};

// Putirka 2008 Eq. 32a at the Eq. 32d temperature and back; Nimis and Taylor 2000; Eq. 38
// (no T) with Eq. 36 at its pressure; Eq. 39 with Eq. 37.
constexpr JointCase kCases[] = {
    {"32a+32d", JointMethod::Cpx32a32d, 9.785459701, 1255.908881678},
    {"PNT00+TNT00", JointMethod::CpxNT00, 21.321952894, 1151.608093779},
    {"38+36", JointMethod::Pair38_36, 32.838500000, 1275.269392150},
    {"39+37", JointMethod::Pair39_37, 0.285450513, 1059.876678067},
};

TEST(JointPressureTemperature, EachPairingMeetsAtTheHandWorkedPoint) {
    const PyroxeneCalculation cpx = augite();
    const PyroxeneCalculation opx = enstatite();
    const JointSolutions s = solveJointConditions(cpx, &opx, kCaMgFeAugite, true);
    for (const JointCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const JointSolution& j = s[c.method];
        EXPECT_EQ(j.settlement, Settlement::Settled);
        EXPECT_NEAR(j.P.value(), c.P, 1e-6);
        EXPECT_NEAR(j.T.value(), c.T, 1e-6);
        EXPECT_EQ(settlementText(j.settlement), "yes");
    }
    EXPECT_EQ(s.unsettled(), 0);
}

TEST(JointPressureTemperature, TheSolvedPointSatisfiesBothEquations) {
    const PyroxeneCalculation cpx = augite();
    const PyroxeneCalculation opx = enstatite();
    const JointSolutions s = solveJointConditions(cpx, &opx, kCaMgFeAugite, true);
    const JointSolution& a = s[JointMethod::Cpx32a32d];
    EXPECT_NEAR(cpxPressureEq32a(cpx, a.T).value(), a.P.value(), 1e-6);
    EXPECT_NEAR(cpxTemperatureEq32d(cpx, a.P).value(), a.T.value(), 1e-9);
    const JointSolution& n = s[JointMethod::CpxNT00];
    EXPECT_NEAR(cpxPressurePNT00(cpx, n.T).value(), n.P.value(), 1e-6);
    const PutirkaPairEquations eq(cpx, opx);
    const JointSolution& b = s[JointMethod::Pair39_37];
    EXPECT_NEAR(eq.pressureEq39(b.T).value(), b.P.value(), 1e-6);
    // The one-pass pairing is the program's own PP08-1 and TP(1)08.
    EXPECT_DOUBLE_EQ(s[JointMethod::Pair38_36].P.value(), eq.pressureEq38().value());
}

TEST(JointPressureTemperature, PairingsApplyOnlyWhereTheirMethodsDo) {
    const PyroxeneCalculation cpx = augite();
    const PyroxeneCalculation opx = enstatite();
    // Without an orthopyroxene, or with a pair whose results do not stand: no pair solution.
    for (const JointSolutions& s : {solveJointConditions(cpx, nullptr, kCaMgFeAugite, false),
                                    solveJointConditions(cpx, &opx, kCaMgFeAugite, false)}) {
        EXPECT_EQ(s[JointMethod::Cpx32a32d].settlement, Settlement::Settled);
        EXPECT_EQ(s[JointMethod::Pair39_37].settlement, Settlement::NotApplicable);
        EXPECT_TRUE(s[JointMethod::Pair39_37].P.isBlank());
        EXPECT_EQ(settlementText(s[JointMethod::Pair39_37].settlement), "");
    }
    // A Ca-Na pyroxene: the single-clinopyroxene calibrations do not hold.
    const JointSolutions na = solveJointConditions(cpx, nullptr, kCaNaOmphacite, false);
    for (const JointSolution& j : na.of) {
        EXPECT_EQ(j.settlement, Settlement::NotApplicable);
        EXPECT_TRUE(j.P.isBlank());
        EXPECT_TRUE(j.T.isBlank());
    }
    EXPECT_EQ(na.unsettled(), 0);
}

TEST(JointPressureTemperature, NoChromiumLeavesTheNimisTaylorPairingOut) {
    // PNT00 cannot be formed without Cr, as its own column is empty: the pairing does not
    // apply, and the row is not flagged for it.
    PyroxeneCalculation cpx = augite();
    cpx.formula[OxideKind::Cr2O3] = 0.0;
    const JointSolutions s = solveJointConditions(cpx, nullptr, kCaMgFeAugite, false);
    EXPECT_EQ(s[JointMethod::CpxNT00].settlement, Settlement::NotApplicable);
    EXPECT_TRUE(s[JointMethod::CpxNT00].P.isBlank());
    EXPECT_TRUE(s[JointMethod::CpxNT00].T.isBlank());
    EXPECT_EQ(s[JointMethod::Cpx32a32d].settlement, Settlement::Settled);
    EXPECT_EQ(s.unsettled(), 0);
}

TEST(JointPressureTemperature, TheSearchOnEquationsMadeByHand) {
    // P = 2 + 0.01 T and T = 1000 + 10 P meet at P = 12 / 0.9, T = 1000 + 120 / 0.9.
    const JointSolution linear = solveJointly([](Quantity T) { return 2.0 + 0.01 * T; },
                                              [](Quantity P) { return 1000.0 + 10.0 * P; });
    EXPECT_EQ(linear.settlement, Settlement::Settled);
    EXPECT_NEAR(linear.P.value(), 12.0 / 0.9, 1e-9);
    EXPECT_NEAR(linear.T.value(), 1000.0 + 120.0 / 0.9, 1e-7);
    // Parallel lines never meet: P = T - 1000 and T = P + 1000 + 5.
    const JointSolution parallel =
        solveJointly([](Quantity T) { return T - 1000.0; }, [](Quantity P) { return P + 1005.0; });
    EXPECT_EQ(parallel.settlement, Settlement::NotSettled);
    EXPECT_EQ(settlementText(parallel.settlement), "no");
    EXPECT_TRUE(parallel.P.isBlank());
    // A barometer that cannot be formed anywhere: the pairing does not apply.
    const JointSolution blank =
        solveJointly([](Quantity) { return Quantity::blank(); }, [](Quantity P) { return P; });
    EXPECT_EQ(blank.settlement, Settlement::NotApplicable);
    // A square root that leaves its domain on the way: P = sqrt(T - 1009), T = 1000 + P
    // holds at 10 kbar (P = 1), and the next step asks for sqrt(-8).
    const JointSolution outside = solveJointly([](Quantity T) { return sqrt(T - 1009.0); },
                                               [](Quantity P) { return 1000.0 + P; });
    EXPECT_EQ(outside.settlement, Settlement::NotSettled);
}

TEST(JointPressureTemperature, ASolvedPressureOutsideItsRangeIsBlankButSettled) {
    // EnFs of 0.6 instead of 0.2 adds 34.8 (0.36 - 0.04) kbar to Eq. 32a, and moves its
    // point with Eq. 32d above the 30 kbar its range allows (to 35.63 kbar, 1474.3 C, by hand).
    PyroxeneCalculation cpx = augite();
    cpx.tschermak.EnFs = 0.6;
    const JointSolutions s = solveJointConditions(cpx, nullptr, kCaMgFeAugite, false);
    const JointSolution& a = s[JointMethod::Cpx32a32d];
    EXPECT_EQ(a.settlement, Settlement::Settled);
    EXPECT_TRUE(a.P.isBlank());
    EXPECT_NEAR(a.T.value(), 1474.349, 1e-3);
    // The row's checks say why the pressure is blank.
    EXPECT_TRUE(a.outsideRange);
    EXPECT_EQ(s.outsideRanges(), 1);
    EXPECT_FALSE(
        solveJointConditions(augite(), nullptr, kCaMgFeAugite, false)[JointMethod::Cpx32a32d]
            .outsideRange);
}

}  // namespace
}  // namespace kalvoren
