// Pyroxene or another phase: the stoichiometry on 6 oxygens of ideal formulas, worked by
// hand, and the NOT_PYROXENE check and its sentence through the run.

#include "classification/PhaseFit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "classification/CheckRules.h"
#include "classification/RunCalculation.h"
#include "engine/NumberFormat.h"

namespace kalvoren {
namespace {

// One formula unit in grams: each oxide's moles times its molar mass.
Analysis formula(std::initializer_list<std::pair<OxideKind, double>> moles) {
    Analysis a;
    for (const auto& [k, n] : moles) a.oxides[index(k)] = n * oxideData(k).molarMass;
    return a;
}

using K = OxideKind;

struct FitCase {
    const char* name;
    Analysis analysis;
    double Si, sumMost, sumFewest;  // per 6 oxygens
    double pyroxeneMisfit;
    std::string_view nearest;
    double nearestMisfit;
};

// Worked by hand from the formulas; the misfit terms are those of PhaseFit.h.
const FitCase kCases[] = {
    // CaMgSi2O6: Si 2, Ca 1, Mg 1; every pyroxene term 0.
    {"diopside", formula({{K::CaO, 1}, {K::MgO, 1}, {K::SiO2, 2}}), 2.0, 4.0, 4.0, 0.0, "", 0.0},
    // Mg3Al2Si3O12 on 6 O: Mg 1.5, Al 1, Si 1.5, 4 cations. Al on T 0.5 with no Ca: 0.5 -
    // 0.25 = 0.25 from a pyroxene; inside every garnet range.
    {"pyrope", formula({{K::MgO, 3}, {K::Al2O3, 1}, {K::SiO2, 3}}), 1.5, 4.0, 4.0, 0.25, "garnet",
     0.0},
    // Mg2SiO4 on 6 O: Mg 3, Si 1.5, 4.5 cations: 0.5 too many, and 0.5 - 0.25 on T: 0.75.
    {"forsterite", formula({{K::MgO, 2}, {K::SiO2, 1}}), 1.5, 4.5, 4.5, 0.75, "olivine", 0.0},
    // NaAlSi3O8 on 6 O (x 3/4): Na 0.75, Al 0.75, Si 2.25, 3.75 cations: 0.25 too few and
    // Si 0.25 above 2: 0.5.
    {"albite", formula({{K::Na2O, 0.5}, {K::Al2O3, 0.5}, {K::SiO2, 3}}), 2.25, 3.75, 3.75, 0.5,
     "feldspar", 0.0},
    // Ca2Mg5Si8O22(OH)2, anhydrous 23 O, x 6/23: Ca 0.52174, Si 2.08696, 3.91304 cations.
    // From a pyroxene 4 - 3.91304 + 2.08696 - 2 = 0.17391; from an amphibole only Ca above
    // 0.52: 0.00174 (glass lacks 0.05 of alkalis).
    {"tremolite", formula({{K::CaO, 2}, {K::MgO, 5}, {K::SiO2, 8}}), 2.08696, 3.91304, 3.91304,
     0.17391, "amphibole", 0.00174},
    // NaFe3+Si2O6 with its iron given as FeO (5.5 O per 4 cations): 4.36364 cations, Si
    // 2.18182, Na 1.09091; with the iron as Fe2O3 (6 O) exactly 4, Si 2 and Na 1, so a
    // pyroxene fits.
    {"aegirine, iron as FeO", formula({{K::Na2O, 0.5}, {K::FeO, 1}, {K::SiO2, 2}}), 2.18182,
     4.36364, 4.0, 0.0, "", 0.0},
    // CaMnSi2O6.
    {"johannsenite", formula({{K::CaO, 1}, {K::MnO, 1}, {K::SiO2, 2}}), 2.0, 4.0, 4.0, 0.0, "",
     0.0},
    // FeTiO3 on 6 O: Fe 2, Ti 2, no Si: 4 cations; (2 - 0) - 0.25 on T and Ti 1.75 above
    // 0.25: 3.5. With the iron as Fe2O3: 7 O, 4 x 6/7 = 3.42857, inside ilmenite's 4.
    {"ilmenite", formula({{K::FeO, 1}, {K::TiO2, 1}}), 0.0, 4.0, 3.42857, 3.5, "ilmenite", 0.0},
};

TEST(PhaseFit, IdealFormulasByHand) {
    for (const FitCase& c : kCases) {
        SixOxygenCations s;
        ASSERT_TRUE(sixOxygenCations(c.analysis, s)) << c.name;
        EXPECT_NEAR(s.Si, c.Si, 1e-5) << c.name;
        EXPECT_NEAR(s.most, c.sumMost, 1e-5) << c.name;
        EXPECT_NEAR(s.fewest, c.sumFewest, 1e-5) << c.name;
        const PhaseFit fit = fitPhases(c.analysis);
        ASSERT_TRUE(fit.valid);
        EXPECT_NEAR(fit.pyroxeneMisfit, c.pyroxeneMisfit, 1e-5) << c.name;
        if (!c.nearest.empty()) {
            EXPECT_EQ(fit.nearestPhase, c.nearest) << c.name;
            EXPECT_NEAR(fit.nearestMisfit, c.nearestMisfit, 1e-5) << c.name;
        }
        // The check fails beyond 0.11 apfu, and only where another phase fits better.
        const Quantity v = check_values::notPyroxeneMisfit(c.analysis);
        EXPECT_EQ(v.value() > 0.11, c.pyroxeneMisfit > 0.11) << c.name;
    }
    EXPECT_FALSE(fitPhases(Analysis{}).valid);
    EXPECT_TRUE(check_values::notPyroxeneMisfit(Analysis{}).isBlank());
}

RowResult calculated(RowInput in) {
    OptionMarks marks;
    reconcileOptions(marks);
    CalcOptions options(marks);
    return calculateRow(std::move(in), options);
}

TEST(NotPyroxeneCheck, NamesThePhaseAndTheLabel) {
    RowInput in;
    in.cpx = formula({{K::MgO, 3}, {K::Al2O3, 1}, {K::SiO2, 3}});
    in.setPressure(10.0);
    RowResult row = calculated(in);
    row.phaseLabel = "px 2";
    ASSERT_TRUE(row.failedChecks.failed(CheckCode::NotPyroxene));
    const std::string s = rowCheckSentences(row);
    EXPECT_NE(s.find("NOT_PYROXENE: "), std::string::npos) << s;
    EXPECT_NE(s.find("Labelled \"px 2\", but it fits garnet better: 0.25 apfu from a pyroxene's "
                     "stoichiometry, 0.00 from garnet's."),
              std::string::npos)
        << s;

    RowInput di;
    di.cpx = formula({{K::CaO, 1}, {K::MgO, 1}, {K::SiO2, 2}});
    EXPECT_FALSE(calculated(di).failedChecks.failed(CheckCode::NotPyroxene));

    // A row with an "orthopyroxene" alone is tested on its Opx: Mg2SiO4 is an olivine.
    RowInput ol;
    ol.opx = formula({{K::MgO, 2}, {K::SiO2, 1}});
    ol.hasOpx = true;
    RowResult olRow = calculated(ol);
    olRow.phaseLabel = "opx 3";
    ASSERT_TRUE(olRow.opxOnly);
    EXPECT_TRUE(olRow.failedChecks.failed(CheckCode::NotPyroxene));
    EXPECT_NE(rowCheckSentences(olRow).find("Labelled \"opx 3\", but it fits olivine better: "
                                            "0.75 apfu"),
              std::string::npos)
        << rowCheckSentences(olRow);
}

// Published analyses, wt%, in the order SiO2 TiO2 Al2O3 Cr2O3 FeO MnO MgO CaO Na2O K2O.
Analysis weighed(std::initializer_list<double> wt) {
    static constexpr OxideKind kOrder[] = {K::SiO2, K::TiO2, K::Al2O3, K::Cr2O3, K::FeO,
                                           K::MnO,  K::MgO,  K::CaO,   K::Na2O,  K::K2O};
    Analysis a;
    std::size_t i = 0;
    for (double v : wt) a.oxides[index(kOrder[i++])] = v;
    return a;
}

struct SignatureCase {
    const char* name;
    Analysis analysis;
    double K, Ti, CaNa;  // per 6 oxygens, by hand
    bool flagged;
    const char* phaseNamed;  // in the sentence, when flagged
};

// Oxygens of each oxide (wt / molar mass x O per oxide), summed; every cation is then
// scaled by 6 / that sum. For the hornblende: O 2.62282, factor 2.28762; K2O 0.40 /
// 94.196 x 2 x 2.28762 = 0.01943, TiO2 1.67 / 79.8988 x 2.28762 = 0.04781, CaO 10.44 /
// 56.0794 x 2.28762 = 0.42588, Na2O 2.09 / 61.97894 x 2 x 2.28762 = 0.15428. Its sums
// with the iron as FeO (4.04) and as Fe2O3 (3.92) bracket 4, so no sum tells it from a
// pyroxene: only the signature does.
const SignatureCase kSignatureCases[] = {
    // Hornblende, LEPR 31278 (tests/data/phases, LEPR via mineralML).
    {"hornblende", weighed({46.68, 1.67, 9.95, 0, 11.13, 0.27, 14.17, 10.44, 2.09, 0.40}), 0.01943,
     0.04781, 0.58016, true, "amphibole"},
    // Basaltic glass 20B-04 (the same file, mineralML's glasses): O 2.70547, factor 2.21773;
    // K 0.01177, Ti 0.04413, Ca 0.46981 + Na 0.16245. 3.90 cations with the iron as FeO: a
    // vacancy of 0.10, within the tolerance a pyroxene's Ca-Eskola component is given.
    {"basaltic glass", weighed({49.96, 1.59, 13.73, 0, 11.80, 0.21, 7.27, 11.88, 2.27, 0.25}),
     0.01177, 0.04413, 0.63226, true, "glass"},
    // Augite, Kilauea 2018 LL5 (tests/data/published): O 2.69890, factor 2.22312; Ti
    // 0.02649, Ca 0.68596 + Na 0.02115, 4.00 cations; no K.
    {"augite",
     weighed({51.9571, 0.9522, 2.6716, 0.341, 8.2428, 0.2207, 17.2949, 17.3036, 0.2948, 0}), 0.0,
     0.02649, 0.70711, false, ""},
    // Omphacite with 0.29 wt% K2O (Wang 1999, in tests/data/phases): its K and Ti are a
    // hornblende's, but its Ca + Na fill more of M2 than an amphibole's: O 2.80368, factor
    // 2.14005; K 0.01318, Ti 0.02062, Ca 0.43656 + Na 0.32940.
    {"potassic omphacite", weighed({54.98, 0.77, 13.29, 0.06, 5.19, 0.08, 8.25, 11.44, 4.77, 0.29}),
     0.01318, 0.02062, 0.76596, false, ""},
};

TEST(NotPyroxeneCheck, AmphiboleAndGlassByTheirSignature) {
    for (const SignatureCase& c : kSignatureCases) {
        SixOxygenCations s;
        ASSERT_TRUE(sixOxygenCations(c.analysis, s)) << c.name;
        EXPECT_NEAR(s.K, c.K, 2e-4) << c.name;
        EXPECT_NEAR(s.Ti, c.Ti, 2e-4) << c.name;
        EXPECT_NEAR(s.Ca + s.Na, c.CaNa, 5e-4) << c.name;

        RowInput in;
        in.cpx = c.analysis;
        in.setPressure(5.0);
        const RowResult row = calculated(in);
        EXPECT_EQ(row.failedChecks.failed(CheckCode::NotPyroxene), c.flagged) << c.name;
        if (!c.flagged) continue;
        const std::string sentences = rowCheckSentences(row);
        std::string named = "as ";
        named.append(c.phaseNamed).append(" does");
        EXPECT_NE(sentences.find(named), std::string::npos) << sentences;
    }
}

TEST(NotPyroxeneCheck, TheSentenceGivesTheSignaturesBounds) {
    // The rule's text spells out the bounds PhaseFit.h holds; they must not drift apart.
    std::string expected = "Ti above ";
    expected.append(formatFixed(kSignatureTi, 2))
        .append(" apfu and Ca + Na of ")
        .append(formatFixed(kSignatureCaNaLow, 2))
        .append("–")
        .append(formatFixed(kSignatureCaNaHigh, 2))
        .append(" apfu");
    EXPECT_NE(checkSentence(CheckCode::NotPyroxene).find(expected), std::string::npos)
        << checkSentence(CheckCode::NotPyroxene);
}

TEST(MgFePyroxeneCheck, AnEnstatiteInTheCpxSlot) {
    RowInput en;
    en.cpx = formula({{K::MgO, 2}, {K::SiO2, 2}});  // Wo 0
    EXPECT_TRUE(calculated(en).failedChecks.failed(CheckCode::CpxIsMgFePyroxene));
    // Wo = 0.1 / 2 = 5 %: a pigeonite's lower bound, which passes.
    RowInput pig;
    pig.cpx = formula({{K::CaO, 0.1}, {K::MgO, 1.9}, {K::SiO2, 2}});
    EXPECT_FALSE(calculated(pig).failedChecks.failed(CheckCode::CpxIsMgFePyroxene));
}

}  // namespace
}  // namespace kalvoren
