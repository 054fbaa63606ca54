#include "engine/CationFormula.h"

namespace kalvoren {

namespace {

constexpr double kOxygenBasis = 6.0;

// Summed as plain doubles, in the same order: once a partial sum is not finite none of the
// later ones is, so testing the total alone gives the same blank as testing each step,
// without a test in every step's wait.
Quantity sumOf(const std::array<Quantity, kOxideCount>& values) {
    double sum = 0.0;
    for (const Quantity v : values) sum += v.value();
    return sum;
}

// Dividing by 2, 1 or 0.5 oxygens per cation is multiplying by a power of two, which is
// exact: the same number as the division. Only 1.5 needs the division.
struct PerCation {
    bool divide;
    double factor;  // the divisor, or its exact reciprocal
};
constexpr std::array<PerCation, kOxideCount> kPerCation = [] {
    std::array<PerCation, kOxideCount> per{};
    for (std::size_t i = 0; i < kOxideCount; ++i) {
        const double o = kOxides[i].oxygensPerCation;
        const bool exact = o == 0.5 || o == 1.0 || o == 2.0;
        per[i] = {!exact, exact ? 1.0 / o : o};
    }
    return per;
}();

}  // namespace

CationFormula ComputeCations(const Analysis& analysis) {
    CationFormula f;
    // The oxygen proportion, oxide / molar mass * O per oxide, is also where each cation
    // amount starts: it is worked out once. Each amount is two operations on constants
    // that are never 0, in plain doubles: neither operation turns a non-finite value
    // finite, so the one test of the result blanks what a test after each would.
    for (std::size_t i = 0; i < kOxideCount; ++i)
        f.oxygenProportion[i] =
            analysis.oxides[i].value() / kOxides[i].molarMass * kOxides[i].oxygensPerOxide;
    f.oxygenSum = sumOf(f.oxygenProportion);
    f.oxideTotal = sumOf(analysis.oxides);
    f.oxygenFactor = kOxygenBasis / f.oxygenSum;
    const double factor = f.oxygenFactor.value();
    for (std::size_t i = 0; i < kOxideCount; ++i) {
        const double perSixOxygens = f.oxygenProportion[i].value() * factor;
        f.cations[i] = kPerCation[i].divide ? perSixOxygens / kPerCation[i].factor
                                            : perSixOxygens * kPerCation[i].factor;
    }
    f.cationTotal = sumOf(f.cations);
    return f;
}

void EstimateFerricIron(CationFormula& f, const Analysis& analysis, const CalcOptions& options) {
    const bool estimable = ironIsEstimable(analysis);

    if (estimable) {
        // Every charge-balance rule only splits the analysed iron: whatever the
        // estimate, Fe3+ + Fe2+ stays the Fe2+ computed from FeO.
        const Quantity ironTotal = f.Fe2();
        bool estimated = false;
        Quantity estimate;
        if (options.fe3Droop()) {
            estimate = 12.0 * (1.0 - (4.0 / f.cationTotal));
            estimated = true;
        }
        if (options.fe3Papike()) {
            const Quantity alIV = 2.0 - f.Si();
            const Quantity alVI = f.Al() - alIV;
            estimate = alIV + f.Na() - alVI - f.Cr() - 2.0 * f.Ti();
            estimated = true;
        }
        if (options.fe3Average()) {
            const Quantity droop = 12.0 * (1.0 - (4.0 / f.cationTotal));
            f.droopValue = droop;
            estimate = (droop * (2.0 / 3.0) + droop) / 2.0;
            estimated = true;
        }
        if (estimated) {
            if (estimate.isBlank() || ironTotal.isBlank()) {
                f[OxideKind::Fe2O3] = Quantity::blank();
                f[OxideKind::FeO] = Quantity::blank();
            } else {
                Quantity fe3 = estimate > ironTotal ? ironTotal : estimate;
                if (fe3 < 0.0) fe3 = 0.0;
                f[OxideKind::Fe2O3] = fe3;
                f[OxideKind::FeO] = ironTotal - fe3;
            }
        }
    } else {
        // An entered split of the iron stands; only negative amounts are cleared.
        if ((options.fe3Droop() || options.fe3Papike()) && f.Fe3() < 0.0) f[OxideKind::Fe2O3] = 0.0;
        if (f.Fe2() < 0.0) f[OxideKind::FeO] = 0.0;
    }
    f.cationTotal = sumOf(f.cations);
}

void NormaliseToFourCations(CationFormula& f, CalcOptions& options) {
    // With neither mark the 6-oxygen cations are kept as they are.
    f.cationFactor = 1.0;
    if (options.fourCations()) f.cationFactor = 4.0 / f.cationTotal;
    if (options.withoutFourCations()) {
        f.cationFactor = 1.0;
        options.setMarked(Option::fourCations, false);
    }
    for (Quantity& c : f.cations) c *= f.cationFactor;
    f.cationTotal = sumOf(f.cations);
}

}  // namespace kalvoren
