#pragma once
// The checks made on every calculated row, and their thresholds in one table. Each
// analysis (the Cpx, and the Opx when the row has one) must be a complete pyroxene
// analysis; each barometer and thermometer must stand inside the range its publication
// calibrated; no temperature may exceed what a pyroxene can have; the Cpx and the Opx of
// a row must look like an equilibrium pair. docs/methods.md cites every source in full.

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "classification/EquilibriumTests.h"
#include "classification/RowChecks.h"
#include "classification/RowResult.h"
#include "classification/Thermobarometers.h"

namespace kalvoren {

// What a check is about.
enum class CheckKind : std::uint8_t { CpxAnalysis, OpxAnalysis, Temperature, Method, Pair };

struct CheckCodeInfo {
    CheckCode code;
    std::string_view name;  // the short code shown to the user
    CheckKind kind;
    std::string_view meaning;  // what a failure suggests; it ends the check's sentence
};

// What a rule compares with its accepted range.
enum class CheckSubject : std::uint8_t {
    Value,            // a quantity of the row (`value`)
    Result,           // the result of each of the rule's methods
    RowPressure,      // the P of the row, which the rule's methods took
    RowTemperature,   // the T of the row, which the rule's methods took
    EveryTemperature  // the result of every thermometer of the row
};

// One threshold: the check fails when its subject lies outside [low, high]. A value equal
// to a bound passes; a blank value is not tested.
struct CheckRule {
    CheckCode code;
    CheckSubject subject;
    std::string_view what;  // the subject in words, for the sentence
    std::string_view unit;  // " wt%", " apfu", " kbar", " °C" or ""
    double low;
    double high;
    std::string_view source;  // short citation
    // The methods the rule belongs to (bits by Thermobarometer). A rule with methods is
    // tested only on rows where one of them gave a result.
    std::uint64_t methods = 0;
    Quantity (*value)(const RowResult&) = nullptr;  // for CheckSubject::Value
};

inline constexpr double kNoBound = std::numeric_limits<double>::infinity();

constexpr std::uint64_t methodBit(Thermobarometer t) {
    return std::uint64_t{1} << static_cast<unsigned>(t);
}

// The quantities the rules compare.
namespace check_values {
// The oxide total with the iron split as the Fe3+ estimate split it: the FeO that became
// Fe3+ counted as Fe2O3. The entered total when no estimate was made.
Quantity totalWithEstimatedFe2O3(const Analysis& analysis, const PyroxeneCalculation& px);
// Cations per 6 oxygens with all iron as Fe2+ (the most any split of the iron gives) and
// with all iron as Fe3+ (the fewest). When the analysis gives its own Fe2O3, or no FeO, no
// estimate is made, and both are the sum of the iron as entered.
Quantity mostCationsPerSixOxygens(const Analysis& analysis);
Quantity fewestCationsPerSixOxygens(const Analysis& analysis);
// The misfit of the analysis from a pyroxene's stoichiometry (PhaseFit.h) when another
// phase fits better, else 0; blank without oxygens.
Quantity notPyroxeneMisfit(const Analysis& analysis);
// K per 6 oxygens of an analysis with the signature of an amphibole or a glass (PhaseFit.h),
// else 0; blank without oxygens.
Quantity amphiboleOrGlassPotassium(const Analysis& analysis);
}  // namespace check_values

namespace check_table {

using R = const RowResult&;
using TB = Thermobarometer;
using enum CheckCode;
using enum CheckKind;
using enum CheckSubject;

// clang-format off
inline constexpr std::array<CheckCodeInfo, kCheckCodeCount> kCodes{{
    {TotalLow,       "TOTAL_LOW",        CpxAnalysis, "not a complete pyroxene analysis (a partial analysis, a hydrous mineral or glass, a line of standard deviations)"},
    {TotalHigh,      "TOTAL_HIGH",       CpxAnalysis, "a faulty analysis or a typing error"},
    {CationsLow,     "CATIONS_LOW",      CpxAnalysis, "too few cations for a pyroxene even with all iron as Fe2+ (glass, amphibole, feldspar, or a faulty analysis)"},
    {CationsHigh,    "CATIONS_HIGH",     CpxAnalysis, "too many cations for a pyroxene even with all iron as Fe3+ (olivine, spinel, or a faulty analysis)"},
    {TSite,          "T_SITE",           CpxAnalysis, "Si, Al and Fe3+ cannot fill the T site, which every pyroxene fills (olivine, or a mixed analysis)"},
    {MSites,         "M_SITES",          CpxAnalysis, "excess Si, or cations no site takes (glass, a mixed analysis)"},
    {OpxTotalLow,    "OPX_TOTAL_LOW",    OpxAnalysis, "not a complete pyroxene analysis"},
    {OpxTotalHigh,   "OPX_TOTAL_HIGH",   OpxAnalysis, "a faulty analysis or a typing error"},
    {OpxCationsLow,  "OPX_CATIONS_LOW",  OpxAnalysis, "too few cations for a pyroxene even with all iron as Fe2+"},
    {OpxCationsHigh, "OPX_CATIONS_HIGH", OpxAnalysis, "too many cations for a pyroxene even with all iron as Fe3+"},
    {OpxTSite,       "OPX_T_SITE",       OpxAnalysis, "Si, Al and Fe3+ cannot fill the T site"},
    {OpxMSites,      "OPX_M_SITES",      OpxAnalysis, "excess Si, or cations no site takes"},
    {NoPyroxeneTemperature, "NO_PYROXENE_T", Temperature, "no pyroxene is known that hot; the thermometer has left the range where its formula means anything for this analysis"},
    {PN95Range,      "PN95_RANGE",       Method, "outside the calibration of the barometer"},
    {PNU98Range,     "PNU98_RANGE",      Method, "outside the compositions the barometers were calibrated on"},
    {PN99Range,      "PN99_RANGE",       Method, "outside the compositions or pressures where the barometers are reliable"},
    {PNT00Range,     "PNT00_RANGE",      Method, "outside the calibration of the Cr-in-Cpx barometer (which also needs Cr-diopside from a garnet peridotite, which no analysis shows)"},
    {TNT00Range,     "TNT00_RANGE",      Method, "outside the calibration of the enstatite-in-Cpx thermometer"},
    {TP08Eq32dRange, "TP08EQ32D_RANGE",  Method, "outside the calibration of the thermometer"},
    {PP08_1Range,    "PP08_1_RANGE",     Method, "outside the compositions the barometer serves"},
    {TP1_08Range,    "TP08_1_RANGE",     Method, "outside the compositions the thermometer was calibrated on"},
    {TW77Range,      "TW77_RANGE",       Method, "outside the calibration of the thermometer"},
    {TBK90Range,     "TBK90_RANGE",      Method, "outside the experiments the thermometers were calibrated on"},
    {KdFeMg,         "KD_FEMG",          Pair, "the Cpx and the Opx may not be in equilibrium (subsolidus pairs give lower values, about 0.7)"},
    {CaTemperaturesDisagree, "CA_T_DISAGREE", Pair, "the Cpx and the Opx may not be in equilibrium, or the Cpx is rich in Na, which biases the two-pyroxene value upwards (Nimis and Grütter 2010)"},
    {NotPyroxene,    "NOT_PYROXENE",     CpxAnalysis, "not a pyroxene analysis: another phase fits its stoichiometry better"},
    {CpxIsMgFePyroxene, "CPX_IS_MGFE_PX", CpxAnalysis, "an enstatite or ferrosilite (a Mg-Fe pyroxene, as an orthopyroxene is): the clinopyroxene methods do not apply to it; enter it as the orthopyroxene"},
    {NoValue,        "NO_VALUE",         Method, "the formula has no value for this analysis (a logarithm or root of a number out of range, a division by zero, an iteration that did not settle), or one outside what the method itself keeps (a temperature below 0 °C, PM84 outside 0-80 kbar, a P solved together with T outside its barometer's range); the result is blank"},
    {PairBlanked,    "PAIR_BLANKED",     Pair, "the two-pyroxene and Ca-in-Opx methods serve a Ca-Mg-Fe clinopyroxene with an orthopyroxene (Wo < Fs), and the results of this pair are left blank"},
    // P and T solved together.
    {JointNotSettled, "PT_NOT_SETTLED", Method, "no P-T point was found at which both equations of a pairing hold; its solved P and T are blank and its flag says \"no\""},
}};

// The thresholds, one row each. Sources in short; docs/methods.md gives them in full.
inline constexpr std::array kRules{
    // The analyses.
    CheckRule{TotalLow, Value, "Cpx oxide total (with the estimated Fe2O3)", " wt%", 98.0, kNoBound,
        "the analysis filter of Nimis's CpxBar", 0,
        [](R r) { return check_values::totalWithEstimatedFe2O3(r.input.cpx, r.cpx); }},
    CheckRule{TotalHigh, Value, "Cpx oxide total (with the estimated Fe2O3)", " wt%", -kNoBound, 102.0,
        "the analysis filter of Nimis's CpxBar", 0,
        [](R r) { return check_values::totalWithEstimatedFe2O3(r.input.cpx, r.cpx); }},
    CheckRule{CationsLow, Value, "Cpx cations per 6 oxygens with all iron as Fe2+", "", 3.99, kNoBound,
        "Neave et al. 2019", 0,
        [](R r) { return check_values::mostCationsPerSixOxygens(r.input.cpx); }},
    CheckRule{CationsHigh, Value, "Cpx cations per 6 oxygens with all iron as Fe3+", "", -kNoBound, 4.02,
        "Neave et al. 2019", 0,
        [](R r) { return check_values::fewestCationsPerSixOxygens(r.input.cpx); }},
    CheckRule{TSite, Value, "Cpx T-site sum", " apfu", 1.990, kNoBound,
        "Nimis and Taylor 2000, p. 548", 0,
        [](R r) { return r.cpx.sites.T_Total; }},
    CheckRule{MSites, Value, "Cpx M1 + M2 sum", " apfu", 1.990, kNoBound,
        "Nimis and Taylor 2000, p. 548", 0,
        [](R r) { return r.cpx.sites.M1_Total + r.cpx.sites.M2_Total; }},
    // 0.11 apfu: the least that leaves at most 1 % of the labelled pyroxenes of the part of
    // the compilation set aside for it (docs/accuracy.md) flagged.
    CheckRule{NotPyroxene, Value, "misfit of the Cpx (of the Opx in a row without Cpx) from pyroxene stoichiometry, where another phase fits better", " apfu", -kNoBound, 0.11,
        "the phases' formulas on 6 oxygens (Deer, Howie and Zussman 2013); tolerance set on the LEPR phases (docs/accuracy.md)", 0,
        [](R r) { return check_values::notPyroxeneMisfit(r.opxOnly ? r.input.opx : r.input.cpx); }},
    // 0.005 apfu, about 0.1 wt% K2O; the Ti and Ca + Na bounds are PhaseFit.h's. With the
    // rule above it flags 95 % of the amphiboles and 97 % of the glasses of the part set
    // aside, and 0.9 % of its pyroxenes (docs/accuracy.md).
    CheckRule{NotPyroxene, Value, "K of an analysis with Ti above 0.01 apfu and Ca + Na of 0.26–0.72 apfu (between a pigeonite's and an augite's, as in a calcic amphibole or a basaltic glass)", " apfu", -kNoBound, 0.005,
        "a pyroxene takes K only at pressures of several GPa (Harlow 1997); the amphibole's sites (Leake et al. 1997); bounds set on the LEPR phases (docs/accuracy.md)", 0,
        [](R r) { return check_values::amphiboleOrGlassPotassium(r.opxOnly ? r.input.opx : r.input.cpx); }},
    CheckRule{CpxIsMgFePyroxene, Value, "Wo of a Ca-Mg-Fe Cpx", " %", 5.0, kNoBound,
        "Morimoto et al. 1988: below Wo 5 the Mg-Fe pyroxenes enstatite and ferrosilite", 0,
        [](R r) { return r.cls.isCaMgFe() ? kResultColumnTable[resultColumn("Wo_Cpx")].number(r) : Quantity::blank(); }},
    CheckRule{NoValue, Value, "methods without a value though the row holds what they need, and P-T points solved together outside their methods' range", "", -kNoBound, 0.0,
        "the methods' formulas (docs/methods.md)", 0,
        [](R r) { return Quantity(static_cast<double>(std::popcount(r.methodsWithoutValue) + r.joint.outsideRanges())); }},
    CheckRule{PairBlanked, Value, "a pair whose Cpx is not a Ca-Mg-Fe pyroxene or whose Opx has Wo ≥ Fs", "", -kNoBound, 0.0,
        "the pair results' own condition (Chk for Opx)", 0,
        [](R r) { return Quantity(r.input.hasOpx && !r.opxOnly && !pairResultsKept(r.cls, r.checks) ? 1.0 : 0.0); }},
    CheckRule{OpxTotalLow, Value, "Opx oxide total (with the estimated Fe2O3)", " wt%", 98.0, kNoBound,
        "the analysis filter of Nimis's CpxBar, applied to the Opx", 0,
        [](R r) { return r.input.hasOpx ? check_values::totalWithEstimatedFe2O3(r.input.opx, r.opx) : Quantity::blank(); }},
    CheckRule{OpxTotalHigh, Value, "Opx oxide total (with the estimated Fe2O3)", " wt%", -kNoBound, 102.0,
        "the analysis filter of Nimis's CpxBar, applied to the Opx", 0,
        [](R r) { return r.input.hasOpx ? check_values::totalWithEstimatedFe2O3(r.input.opx, r.opx) : Quantity::blank(); }},
    CheckRule{OpxCationsLow, Value, "Opx cations per 6 oxygens with all iron as Fe2+", "", 3.99, kNoBound,
        "Neave et al. 2019, applied to the Opx", 0,
        [](R r) { return r.input.hasOpx ? check_values::mostCationsPerSixOxygens(r.input.opx) : Quantity::blank(); }},
    CheckRule{OpxCationsHigh, Value, "Opx cations per 6 oxygens with all iron as Fe3+", "", -kNoBound, 4.02,
        "Neave et al. 2019, applied to the Opx", 0,
        [](R r) { return r.input.hasOpx ? check_values::fewestCationsPerSixOxygens(r.input.opx) : Quantity::blank(); }},
    CheckRule{OpxTSite, Value, "Opx T-site sum", " apfu", 1.990, kNoBound,
        "Nimis and Taylor 2000, p. 548, applied to the Opx", 0,
        [](R r) { return r.input.hasOpx ? r.opx.sites.T_Total : Quantity::blank(); }},
    CheckRule{OpxMSites, Value, "Opx M1 + M2 sum", " apfu", 1.990, kNoBound,
        "Nimis and Taylor 2000, p. 548, applied to the Opx", 0,
        [](R r) { return r.input.hasOpx ? r.opx.sites.M1_Total + r.opx.sites.M2_Total : Quantity::blank(); }},

    // Temperatures no pyroxene reaches.
    CheckRule{NoPyroxeneTemperature, EveryTemperature, "a temperature of the row", " °C", -kNoBound, 2180.0,
        "the hottest experiment that grew a pyroxene in the calibration sets of Putirka 2008 and Jorgenson et al. 2022: Putirka 1998, run TT 92, 75 kbar"},

    // The calibration ranges of the methods.
    CheckRule{PN95Range, Result, "PN95-BS-Cpx", " kbar", 0.0, 24.0,
        "Nimis 1995, abstract", methodBit(TB::PN95BS)},
    CheckRule{PNU98Range, Value, "Cpx Mg/(Mg + Fe2+)", "", 0.7, kNoBound,
        "Nimis's CpxBar, Mg# check for BA and BH", methodBit(TB::PNU98BA) | methodBit(TB::PNU98BH),
        [](R r) { return r.cpx.formula.Mg() / (r.cpx.formula.Mg() + r.cpx.formula.Fe2()); }},
    CheckRule{PNU98Range, Value, "Cpx Ca + Na", " apfu", 0.45, kNoBound,
        "Nimis's CpxBar, Ca + Na check", methodBit(TB::PNU98BA) | methodBit(TB::PNU98BH),
        [](R r) { return r.cpx.formula.Ca() + r.cpx.formula.Na(); }},
    CheckRule{PN99Range, Value, "Cpx Ca + Na", " apfu", 0.45, kNoBound,
        "Nimis's CpxBar, Ca + Na check", methodBit(TB::PN99TH) | methodBit(TB::PN99MA),
        [](R r) { return r.cpx.formula.Ca() + r.cpx.formula.Na(); }},
    CheckRule{PN99Range, Result, "PN99-TH-Cpx", " kbar", -kNoBound, 10.0,
        "Nimis 1999 (CpxBar notes: TH is less reliable above 10 kbar)", methodBit(TB::PN99TH)},
    CheckRule{PNT00Range, Result, "PNT00-Cpx", " kbar", 0.0, 60.0,
        "Nimis and Taylor 2000, abstract", methodBit(TB::PNT00)},
    CheckRule{PNT00Range, RowTemperature, "the T it took", " °C", 850.0, 1500.0,
        "Nimis and Taylor 2000, abstract", methodBit(TB::PNT00)},
    CheckRule{PNT00Range, Value, "Cpx aCaCrTs = Cr - 0.81 Cr/(Cr + Al) (Na + K)", " apfu", 0.003, kNoBound,
        "Nimis and Taylor 2000, p. 548", methodBit(TB::PNT00),
        [](R r) {
            const CationFormula& f = r.cpx.formula;
            return f.Cr() - 0.81 * f.Cr() / (f.Cr() + f.Al()) * (f.Na() + f.K());
        }},
    CheckRule{TNT00Range, Result, "TNT00-Cpx", " °C", 850.0, 1500.0,
        "Nimis and Taylor 2000, abstract", methodBit(TB::TNT00)},
    CheckRule{TNT00Range, RowPressure, "the P it took", " kbar", 0.0, 60.0,
        "Nimis and Taylor 2000, abstract", methodBit(TB::TNT00)},
    CheckRule{TP08Eq32dRange, RowPressure, "the P it took", " kbar", -kNoBound, 40.0,
        "Putirka 2008, Eq. 32d", methodBit(TB::TP08Eq32d)},
    CheckRule{PP08_1Range, Value, "Cpx Mg/(Mg + Fe), all iron", "", 0.7, kNoBound,
        "Putirka's two-pyroxene spreadsheet gives Eq. 38 only above 0.7", methodBit(TB::PP08_1),
        [](R r) { const CationFormula& f = r.cpx.formula; return f.Mg() / (f.Mg() + f.Fe2() + f.Fe3()); }},
    CheckRule{TP1_08Range, Value, "Cpx Mg/(Mg + Fe), all iron", "", 0.75, kNoBound,
        "Putirka's two-pyroxene spreadsheet: Eq. 36 is for Mg#(cpx) > 0.75", methodBit(TB::TP1_08),
        [](R r) { const CationFormula& f = r.cpx.formula; return f.Mg() / (f.Mg() + f.Fe2() + f.Fe3()); }},
    CheckRule{TW77Range, Result, "TW77-Opx-Cpx", " °C", 875.0, 1500.0,
        "Wells 1977, p. 135", methodBit(TB::TW77)},
    CheckRule{TW77Range, Value, "Opx Fe2+/(Fe2+ + Mg)", "", -kNoBound, 0.85,
        "Wells 1977, p. 135", methodBit(TB::TW77),
        [](R r) { return r.opx.formula.Fe2() / (r.opx.formula.Fe2() + r.opx.formula.Mg()); }},
    CheckRule{TBK90Range, Result, "the TBK90 Ca temperature", " °C", 900.0, 1400.0,
        "Brey and Köhler 1990, Figs 6 and 7", methodBit(TB::TBK90CaInOpxCpx) | methodBit(TB::TBK90CaInOpx)},
    CheckRule{TBK90Range, RowPressure, "the P it took", " kbar", 10.0, 60.0,
        "Brey and Köhler 1990, p. 1362", methodBit(TB::TBK90CaInOpxCpx) | methodBit(TB::TBK90CaInOpx)},

    // The pair.
    // The values are the columns KD_FeMg_CpxOpx and dT_TBK90_Ca_CpxOpx_C (EquilibriumTests.h).
    // Putirka's ± 0.14 is the spread of his experimental pairs, not a bound that every
    // pair in equilibrium meets; docs/accuracy.md gives the share it flags.
    CheckRule{KdFeMg, Value, "KD(Fe-Mg) = (Fe/Mg)cpx / (Fe/Mg)opx, all iron", "", 0.95, 1.23,
        "Putirka 2008, the two-pyroxene equilibrium test: \"KD(Fe-Mg)cpx-opx = 1.09 ± 0.14\"", 0,
        [](R r) { return equilibrium::kdFeMg(r); }},
    // 48.4 = 2 sqrt(15^2 + 19^2): twice the standard error of the difference of two values
    // with the stated 1-sigma errors of 15 and 19 degrees. The paper states no bound for
    // the difference itself.
    CheckRule{CaTemperaturesDisagree, Value, "|TBK90-Ca-in-Opx-Cpx - TBK90-Ca-in-Opx|", " °C", -kNoBound, 48.4,
        "Brey and Köhler 1990 state 1σ errors of ±15 °C (two-pyroxene) and ±19 °C (Ca-in-Opx) and no bound for their difference; 48.4 °C, twice the combined error, is ours", 0,
        [](R r) {
            const Quantity d = equilibrium::caTemperatureDifference(r);
            return d < 0.0 ? -d : d;
        }},

    // P and T solved together.
    CheckRule{JointNotSettled, Value, "pairings whose P and T did not settle", "", -kNoBound, 0.0,
        "the secant search from 10 kbar, 60 steps, 1e-6 kbar", 0,
        [](R r) { return Quantity(r.joint.unsettled()); }},
};
// clang-format on

}  // namespace check_table

inline constexpr const auto& kCheckCodes = check_table::kCodes;
inline constexpr const auto& kCheckRules = check_table::kRules;

constexpr const CheckCodeInfo& checkInfo(CheckCode code) {
    return kCheckCodes[static_cast<std::size_t>(code)];
}
// The table is in code order, which checkInfo and the codes' text rely on.
static_assert([] {
    for (std::size_t i = 0; i < kCheckCodes.size(); ++i)
        if (static_cast<std::size_t>(kCheckCodes[i].code) != i) return false;
    return true;
}());

// Every check on one calculated row.
RowChecks checkRow(const RowResult& row);

// Notes the methods whose formula gave no value although the row holds what they need:
// the Cpx methods blank in `unchecked` (their results before their own tests; none for a
// row without a Cpx) and the pair methods blank in a pair whose results stand. Before
// checkRow.
void noteMethodsWithoutValue(RowResult& row, const CpxThermobarometry* unchecked);

// Blanks every temperature of the row above the NO_PYROXENE_T limit, keeping the value
// the formula gave in `impossibleTemperatures` for the sentence; after checkRow, which
// flags them. No output then shows a temperature no pyroxene has.
void setAsideImpossibleTemperatures(RowResult& row);

// The sentences of the checks the row failed, one per line, each followed by what the
// row itself gave where the check knows it ("TDN82-Cpx gave 206,752 °C").
std::string rowCheckSentences(const RowResult& row);

// The share of the bundled experiments, which grew together at known conditions, that a
// check flags (MeasuredAccuracy.h, measured by `make accuracy`). A check that flags more
// than a third of them says so in its sentence, so that the user can weigh it.
constexpr bool flagsMoreThanAThird(const MeasuredCheckShare& share) {
    return share.of > 0 && 3 * share.flagged > share.of;
}
// The share in whole percent: "51".
std::string sharePercent(const MeasuredCheckShare& share);

// The sentence of a check: its rules with their ranges and sources, what a failure
// suggests, and the share of the experiments it flags when that is more than a third.
std::string checkSentence(CheckCode code);
// The sentences of the codes in a checks text ("TOTAL_LOW;KD_FEMG"), one per line; a code
// it does not know stands as it is.
std::string checkSentencesFor(std::string_view codesText);

// The check table for the documentation: docs/methods.md (Markdown) and the help guide
// (HTML), each between its marker lines; `make docs` writes them and a test compares.
inline constexpr std::string_view kChecksDocBegin =
    "<!-- The check table below is written from the checks' rules: make docs -->";
inline constexpr std::string_view kChecksDocEnd = "<!-- End of the check table -->";
std::string checkRulesMarkdown();
std::string checkRulesHelpHtml();

// For the measured accuracy. Whether the method's own rules pass with its result taken as
// `result` (the experimental P or T, to ask whether the experiment lies inside the
// calibration range; its own result, to ask whether it passes); the other subjects come
// from the row. A method without rules passes.
bool methodRulesPass(Thermobarometer method, const RowResult& row, Quantity result);
bool methodHasRules(Thermobarometer method);
// Whether the row passes every check that bears on the method: the analyses it uses, its
// own rules, the temperatures no pyroxene reaches, and for a pair method the pair checks.
bool rowPassesChecksFor(Thermobarometer method, const RowResult& row);

}  // namespace kalvoren
