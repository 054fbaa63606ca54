#include "classification/JointPressureTemperature.h"

#include "classification/CpxThermobarometry.h"
#include "classification/MethodAccuracy.h"
#include "classification/PairThermobarometry.h"

namespace kalvoren {

namespace {

// The range tests of the methods' own columns, applied to the solved point: a pressure
// outside its barometer's range, or a temperature below 0, is blank (the flag still says
// whether the search settled).
JointSolution withinRanges(JointSolution s, double pLow, double pHigh) {
    if (s.settlement != Settlement::Settled)
        return {Quantity::blank(), Quantity::blank(), s.settlement};
    s.P = keptWithin(s.P, pLow, pHigh);
    s.T = blankBelowZero(s.T);
    s.outsideRange = !s.P.hasValue() || !s.T.hasValue();
    return s;
}

constexpr double kNoUpperBound = std::numeric_limits<double>::infinity();

}  // namespace

int JointSolutions::unsettled() const {
    int n = 0;
    for (const JointSolution& s : of) n += s.settlement == Settlement::NotSettled ? 1 : 0;
    return n;
}

int JointSolutions::outsideRanges() const {
    int n = 0;
    for (const JointSolution& s : of) n += s.outsideRange ? 1 : 0;
    return n;
}

std::string_view jointMethodName(JointMethod method) {
    switch (method) {
        case JointMethod::Cpx32a32d:
            return "Eq. 32a with 32d (Putirka 2008)";
        case JointMethod::CpxNT00:
            return "PNT00 with TNT00 (Nimis and Taylor 2000)";
        case JointMethod::Pair38_36:
            return "Eq. 38 with 36 (Putirka 2008)";
        case JointMethod::Pair39_37:
            return "Eq. 39 with 37 (Putirka 2008)";
    }
    return "";
}

Quantity jointMethodSigma(const JointSolutions& solutions, JointMethod method, bool pressure) {
    struct Methods {
        Thermobarometer barometer, thermometer;
    };
    static constexpr std::array<Methods, kJointMethods> kMethods{{
        {Thermobarometer::PP08Eq32a, Thermobarometer::TP08Eq32d},
        {Thermobarometer::PNT00, Thermobarometer::TNT00},
        {Thermobarometer::PP08_1, Thermobarometer::TP1_08},
        {Thermobarometer::PP08_2, Thermobarometer::TP2_08},
    }};
    const JointSolution& s = solutions[method];
    const Methods& m = kMethods[static_cast<std::size_t>(method)];
    if (!(pressure ? s.P : s.T).hasValue()) return Quantity::blank();
    return publishedAccuracy(pressure ? m.barometer : m.thermometer).sigma;
}

std::string_view settlementText(Settlement s) {
    switch (s) {
        case Settlement::Settled:
            return "yes";
        case Settlement::NotSettled:
            return "no";
        case Settlement::NotApplicable:
            break;
    }
    return "";
}

JointSolutions solveJointConditions(const PyroxeneCalculation& cpx, const PyroxeneCalculation* opx,
                                    const PyroxeneClass& cls, bool pairKept) {
    JointSolutions out;
    // The single-clinopyroxene calibrations hold for Ca-Mg-Fe pyroxenes only.
    if (cls.isCaMgFe()) {
        out[JointMethod::Cpx32a32d] =
            withinRanges(solveJointly([&](Quantity T) { return cpxPressureEq32a(cpx, T); },
                                      [&](Quantity P) { return cpxTemperatureEq32d(cpx, P); }),
                         0.0, 30.0);
        out[JointMethod::CpxNT00] =
            withinRanges(solveJointly([&](Quantity T) { return cpxPressurePNT00(cpx, T); },
                                      [&](Quantity P) { return cpxTemperatureTNT00(cpx, P); }),
                         0.0, 65.0);
    }
    if (opx != nullptr && pairKept) {
        const PutirkaPairEquations eq(cpx, *opx);
        // Eq. 38 takes no T: the "search" settles on its first step.
        out[JointMethod::Pair38_36] =
            withinRanges(solveJointly([&](Quantity) { return eq.pressureEq38(); },
                                      [&](Quantity P) { return eq.temperatureEq36(P); }),
                         0.0, 60.0);
        out[JointMethod::Pair39_37] =
            withinRanges(solveJointly([&](Quantity T) { return eq.pressureEq39(T); },
                                      [&](Quantity P) { return eq.temperatureEq37(P); }),
                         0.0, kNoUpperBound);
    }
    return out;
}

}  // namespace kalvoren
