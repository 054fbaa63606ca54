// The checks on every row: hand-made rows at and beyond each threshold, the sentences, the
// real analyses that must be flagged, and every published row of the repository checked.

#include "classification/CheckRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "classification/ResultColumnDocs.h"
#include "classification/RunCalculation.h"
#include "entry/AnalysisFile.h"
#include "entry/AnalysisTable.h"
#include "entry/TableEntrySource.h"
#include "platform/grid/CellGrid.h"

namespace kalvoren {
namespace {

// wt% of a formula given as moles of each oxide per formula unit.
void setOxides(Analysis& a, std::initializer_list<std::pair<OxideKind, double>> moles) {
    a.oxides = {};
    for (const auto& [oxide, n] : moles) a.oxides[index(oxide)] = n * oxideData(oxide).molarMass;
}

void blankResults(RowResult& r) {
    CpxPressures& p = r.cpxResults.pressures;
    CpxTemperatures& t = r.cpxResults.temperatures;
    for (Quantity* q : {&p.PN95BS, &p.PNU98BA, &p.PNU98BH, &p.PN99TH, &p.PN99MA, &p.PNT00,
                        &p.PP08Eq32a, &t.TBM8586, &t.TNT00, &t.TP08Eq32d, &t.TDN82, &t.TMZ91})
        *q = Quantity::blank();
    TwoPyroxeneResults& x = r.pairResults.pair;
    for (Quantity* q : {&x.PM84_1,
                        &x.PM84_2,
                        &x.PP08_1,
                        &x.PP08_2,
                        &x.TWB73,
                        &x.TW77,
                        &x.TNB_A1_84,
                        &x.TNB_A2_84,
                        &x.TNB_B1_84,
                        &x.TNB_B2_84,
                        &x.TN85,
                        &x.TBM8586,
                        &x.TCL_A_88,
                        &x.TCL_B_88,
                        &x.TSJ_1_89,
                        &x.TSJ_2_89,
                        &x.TBK90CaInOpxCpx,
                        &x.TBK90NaInOpxCpx,
                        &x.TT98,
                        &x.TP1_08,
                        &x.TP2_08,
                        &r.pairResults.opx.TBK90CaInOpx,
                        &r.pairResults.opx.TNG10CaInOpx})
        *q = Quantity::blank();
}

// A row that passes every check: a diopside CaMgSi2O6 (4 cations per 6 oxygens, no iron,
// so no estimate), total 100 wt%, filled sites, Mg/(Mg + Fe) of its formula 0.9, at
// 10 kbar and 1100 degrees C, and no result of any method.
RowResult cleanRow() {
    RowResult r;
    setOxides(r.input.cpx, {{OxideKind::SiO2, 2.0}, {OxideKind::MgO, 1.0}, {OxideKind::CaO, 1.0}});
    r.input.setPressure(10.0);
    r.input.setTemperatureText("1100");
    CationFormula& f = r.cpx.formula;
    f.oxideTotal = 100.0;
    f[OxideKind::SiO2] = 2.0;
    f[OxideKind::MgO] = 0.9;
    f[OxideKind::FeO] = 0.1;
    f[OxideKind::CaO] = 1.0;
    r.cpx.sites.T_Total = 2.0;
    r.cpx.sites.M1_Total = 1.0;
    r.cpx.sites.M2_Total = 1.0;
    blankResults(r);
    return r;
}

// The same row with an enstatite Mg2Si2O6 whose Fe/Mg in the formula (0.2 / 1.8) makes
// KD(Fe-Mg) = 1 with the Cpx (0.1 / 0.9).
RowResult cleanPair() {
    RowResult r = cleanRow();
    r.input.hasOpx = true;
    setOxides(r.input.opx, {{OxideKind::SiO2, 2.0}, {OxideKind::MgO, 2.0}});
    CationFormula& f = r.opx.formula;
    f.oxideTotal = 100.0;
    f[OxideKind::SiO2] = 2.0;
    f[OxideKind::MgO] = 1.8;
    f[OxideKind::FeO] = 0.2;
    r.opx.sites.T_Total = 2.0;
    r.opx.sites.M1_Total = 1.0;
    r.opx.sites.M2_Total = 1.0;
    // A pair whose results stand: a Ca-Mg-Fe Cpx with an Opx of Wo < Fs.
    r.cls.group = PyroxeneGroup::CaMgFe;
    r.checks.opxCheck = "Opx";
    r.cpx.basic.Wo = 50.0;  // Ca 1 of Ca + Mg + Fe2+ 2
    return r;
}

struct Case {
    std::string label;
    std::function<RowResult()> row;
    CheckCode code;
    bool fails;
    // A whole analysis of another phase fails that check too.
    bool notPyroxeneToo = false;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

// The row with one change.
std::function<RowResult()> cpx(std::function<void(RowResult&)> change) {
    return [change] {
        RowResult r = cleanRow();
        change(r);
        return r;
    };
}
std::function<RowResult()> pair(std::function<void(RowResult&)> change) {
    return [change] {
        RowResult r = cleanPair();
        change(r);
        return r;
    };
}

// SiO2 and MgO in the mole ratio 1 : x give 6 (1 + x) / (2 + x) cations per 6 oxygens:
// x = (2S - 6) / (6 - S) for a sum S.
void siliconAndMagnesium(Analysis& a, double cationSum) {
    setOxides(
        a, {{OxideKind::SiO2, 1.0}, {OxideKind::MgO, (2.0 * cationSum - 6.0) / (6.0 - cationSum)}});
}

using enum CheckCode;

const std::vector<Case> kCases = {
    // Totals: the entered total when no estimate was made...
    {"total 98 wt%", cpx([](RowResult& r) { r.cpx.formula.oxideTotal = 98.0; }), TotalLow, false},
    {"total 97.99 wt%", cpx([](RowResult& r) { r.cpx.formula.oxideTotal = 97.99; }), TotalLow,
     true},
    {"total 0.93 wt%", cpx([](RowResult& r) { r.cpx.formula.oxideTotal = 0.93; }), TotalLow, true},
    {"total 102 wt%", cpx([](RowResult& r) { r.cpx.formula.oxideTotal = 102.0; }), TotalHigh,
     false},
    {"total 102.01 wt%", cpx([](RowResult& r) { r.cpx.formula.oxideTotal = 102.01; }), TotalHigh,
     true},
    // ... and with the Fe2O3 the estimate made: half of 10 wt% FeO as Fe2O3 adds
    // 5 (159.6922 / 143.6928 - 1) = 0.5567 wt%, so 97.5 becomes 98.057.
    {"total 97.5 wt% with half of 10 wt% FeO made Fe2O3", cpx([](RowResult& r) {
         r.input.cpx.oxides[index(OxideKind::FeO)] = 10.0;
         r.cpx.formula.oxideTotal = 97.5;
         r.cpx.formula[OxideKind::Fe2O3] = 0.05;
         r.cpx.formula[OxideKind::FeO] = 0.05;
     }),
     TotalLow, false},
    {"total 97.4 wt% with half of 10 wt% FeO made Fe2O3 (97.957)", cpx([](RowResult& r) {
         r.input.cpx.oxides[index(OxideKind::FeO)] = 10.0;
         r.cpx.formula.oxideTotal = 97.4;
         r.cpx.formula[OxideKind::Fe2O3] = 0.05;
         r.cpx.formula[OxideKind::FeO] = 0.05;
     }),
     TotalLow, true},

    // Cation sums on 6 oxygens.
    {"3.995 cations", cpx([](RowResult& r) { siliconAndMagnesium(r.input.cpx, 3.995); }),
     CationsLow, false},
    {"3.985 cations", cpx([](RowResult& r) { siliconAndMagnesium(r.input.cpx, 3.985); }),
     CationsLow, true},
    {"4.015 cations", cpx([](RowResult& r) { siliconAndMagnesium(r.input.cpx, 4.015); }),
     CationsHigh, false},
    {"4.025 cations", cpx([](RowResult& r) { siliconAndMagnesium(r.input.cpx, 4.025); }),
     CationsHigh, true},
    // Si2 Mg2 Fe0.3: 25.8 / 6.3 = 4.095 cations with all iron as Fe2+, exactly 4 with all
    // of it as Fe3+, which the estimate may make: it passes.
    {"4.095 cations that Fe3+ brings to 4", cpx([](RowResult& r) {
         setOxides(r.input.cpx,
                   {{OxideKind::SiO2, 2.0}, {OxideKind::MgO, 2.0}, {OxideKind::FeO, 0.3}});
     }),
     CationsHigh, false},
    // Si2 Mg2.1 Fe0.3: 26.4 / 6.55 = 4.031 cations even with all iron as Fe3+.
    {"4.031 cations with all iron as Fe3+", cpx([](RowResult& r) {
         setOxides(r.input.cpx,
                   {{OxideKind::SiO2, 2.0}, {OxideKind::MgO, 2.1}, {OxideKind::FeO, 0.3}});
     }),
     CationsHigh, true},
    // Si2 Mg2 with its iron entered as 0.3 FeO and 0.05 Fe2O3: the split stands, so
    // 26.4 / 6.45 = 4.093 cations.
    {"4.093 cations with an entered Fe2O3", cpx([](RowResult& r) {
         setOxides(r.input.cpx, {{OxideKind::SiO2, 2.0},
                                 {OxideKind::MgO, 2.0},
                                 {OxideKind::FeO, 0.3},
                                 {OxideKind::Fe2O3, 0.05}});
     }),
     CationsHigh, true},
    // Mg2SiO4 (olivine): 18 / 4 = 4.5 cations.
    {"olivine", cpx([](RowResult& r) {
         setOxides(r.input.cpx, {{OxideKind::SiO2, 1.0}, {OxideKind::MgO, 2.0}});
     }),
     CationsHigh, true, true},

    // Site sums.
    {"T site 1.990", cpx([](RowResult& r) { r.cpx.sites.T_Total = 1.990; }), TSite, false},
    {"T site 1.989", cpx([](RowResult& r) { r.cpx.sites.T_Total = 1.989; }), TSite, true},
    {"M1 + M2 1.990", cpx([](RowResult& r) { r.cpx.sites.M2_Total = 0.990; }), MSites, false},
    {"M1 + M2 1.989", cpx([](RowResult& r) { r.cpx.sites.M2_Total = 0.989; }), MSites, true},

    // The Opx of a pair, by the same rules.
    {"Opx total 97.99 wt%", pair([](RowResult& r) { r.opx.formula.oxideTotal = 97.99; }),
     OpxTotalLow, true},
    {"Opx total 102.01 wt%", pair([](RowResult& r) { r.opx.formula.oxideTotal = 102.01; }),
     OpxTotalHigh, true},
    {"Opx 3.985 cations", pair([](RowResult& r) { siliconAndMagnesium(r.input.opx, 3.985); }),
     OpxCationsLow, true},
    {"Opx 4.025 cations", pair([](RowResult& r) { siliconAndMagnesium(r.input.opx, 4.025); }),
     OpxCationsHigh, true},
    {"Opx T site 1.989", pair([](RowResult& r) { r.opx.sites.T_Total = 1.989; }), OpxTSite, true},
    {"Opx M1 + M2 1.989", pair([](RowResult& r) { r.opx.sites.M1_Total = 0.989; }), OpxMSites,
     true},
    {"no Opx: its zero total is not tested",
     cpx([](RowResult& r) { r.opx.formula.oxideTotal = 0.0; }), OpxTotalLow, false},

    // Blank results that have a reason to give.
    {"no value from TDN82",
     cpx([](RowResult& r) { r.methodsWithoutValue = methodBit(Thermobarometer::TDN82); }), NoValue,
     true},
    {"a P solved together outside its barometer's range",
     cpx([](RowResult& r) { r.joint[JointMethod::Cpx32a32d].outsideRange = true; }), NoValue, true},
    {"pair results kept", pair([](RowResult&) {}), PairBlanked, false},
    {"pair of a Ca-Na Cpx", pair([](RowResult& r) { r.cls.group = PyroxeneGroup::CaNa; }),
     PairBlanked, true},
    {"pair whose Opx has Wo >= Fs", pair([](RowResult& r) { r.checks.opxCheck = " "; }),
     PairBlanked, true},

    // Temperatures no pyroxene reaches, from any thermometer.
    {"TDN82 2180 C", cpx([](RowResult& r) { r.cpxResults.temperatures.TDN82 = 2180.0; }),
     NoPyroxeneTemperature, false},
    {"TDN82 2181 C", cpx([](RowResult& r) { r.cpxResults.temperatures.TDN82 = 2181.0; }),
     NoPyroxeneTemperature, true},
    {"TMZ91 2181 C", cpx([](RowResult& r) { r.cpxResults.temperatures.TMZ91 = 2181.0; }),
     NoPyroxeneTemperature, true},
    {"TNG10 2181 C", pair([](RowResult& r) { r.pairResults.opx.TNG10CaInOpx = 2181.0; }),
     NoPyroxeneTemperature, true},

    // The calibration ranges.
    {"PN95-BS 24 kbar", cpx([](RowResult& r) { r.cpxResults.pressures.PN95BS = 24.0; }), PN95Range,
     false},
    {"PN95-BS 24.01 kbar", cpx([](RowResult& r) { r.cpxResults.pressures.PN95BS = 24.01; }),
     PN95Range, true},
    {"PNU98-BA at Mg# 0.7", cpx([](RowResult& r) {
         r.cpxResults.pressures.PNU98BA = 5.0;
         r.cpx.formula[OxideKind::MgO] = 0.7;
         r.cpx.formula[OxideKind::FeO] = 0.3;
     }),
     PNU98Range, false},
    {"PNU98-BH at Mg# 0.69", cpx([](RowResult& r) {
         r.cpxResults.pressures.PNU98BH = 5.0;
         r.cpx.formula[OxideKind::MgO] = 0.69;
         r.cpx.formula[OxideKind::FeO] = 0.31;
     }),
     PNU98Range, true},
    {"Mg# 0.69 without a PNU98 result", cpx([](RowResult& r) {
         r.cpx.formula[OxideKind::MgO] = 0.69;
         r.cpx.formula[OxideKind::FeO] = 0.31;
     }),
     PNU98Range, false},
    {"PNU98-BA at Ca + Na 0.45", cpx([](RowResult& r) {
         r.cpxResults.pressures.PNU98BA = 5.0;
         r.cpx.formula[OxideKind::CaO] = 0.45;
     }),
     PNU98Range, false},
    {"PNU98-BA at Ca + Na 0.44", cpx([](RowResult& r) {
         r.cpxResults.pressures.PNU98BA = 5.0;
         r.cpx.formula[OxideKind::CaO] = 0.40;
         r.cpx.formula[OxideKind::Na2O] = 0.04;
     }),
     PNU98Range, true},
    {"PN99-MA at Ca + Na 0.44", cpx([](RowResult& r) {
         r.cpxResults.pressures.PN99MA = 5.0;
         r.cpx.formula[OxideKind::CaO] = 0.44;
     }),
     PN99Range, true},
    {"PN99-TH 10 kbar", cpx([](RowResult& r) { r.cpxResults.pressures.PN99TH = 10.0; }), PN99Range,
     false},
    {"PN99-TH 10.01 kbar", cpx([](RowResult& r) { r.cpxResults.pressures.PN99TH = 10.01; }),
     PN99Range, true},
    // PNT00 needs Cr: 0.003 Cr without Na or K is aCaCrTs = 0.003.
    {"PNT00 60 kbar at 850 C", cpx([](RowResult& r) {
         r.cpxResults.pressures.PNT00 = 60.0;
         r.input.setTemperatureText("850");
         r.cpx.formula[OxideKind::Cr2O3] = 0.003;
     }),
     PNT00Range, false},
    {"PNT00 60.01 kbar", cpx([](RowResult& r) {
         r.cpxResults.pressures.PNT00 = 60.01;
         r.cpx.formula[OxideKind::Cr2O3] = 0.01;
     }),
     PNT00Range, true},
    {"PNT00 at 849 C", cpx([](RowResult& r) {
         r.cpxResults.pressures.PNT00 = 30.0;
         r.input.setTemperatureText("849");
         r.cpx.formula[OxideKind::Cr2O3] = 0.01;
     }),
     PNT00Range, true},
    {"PNT00 at aCaCrTs 0.0029", cpx([](RowResult& r) {
         r.cpxResults.pressures.PNT00 = 30.0;
         r.cpx.formula[OxideKind::Cr2O3] = 0.0029;
     }),
     PNT00Range, true},
    {"TNT00 1500 C at 60 kbar", cpx([](RowResult& r) {
         r.cpxResults.temperatures.TNT00 = 1500.0;
         r.input.setPressure(60.0);
     }),
     TNT00Range, false},
    {"TNT00 849 C", cpx([](RowResult& r) { r.cpxResults.temperatures.TNT00 = 849.0; }), TNT00Range,
     true},
    {"TNT00 at 61 kbar", cpx([](RowResult& r) {
         r.cpxResults.temperatures.TNT00 = 1200.0;
         r.input.setPressure(61.0);
     }),
     TNT00Range, true},
    {"TP08Eq32d at 40 kbar", cpx([](RowResult& r) {
         r.cpxResults.temperatures.TP08Eq32d = 1200.0;
         r.input.setPressure(40.0);
     }),
     TP08Eq32dRange, false},
    {"TP08Eq32d at 41 kbar", cpx([](RowResult& r) {
         r.cpxResults.temperatures.TP08Eq32d = 1200.0;
         r.input.setPressure(41.0);
     }),
     TP08Eq32dRange, true},
    // Mg / (Mg + Fe2+ + Fe3+) of the Cpx: 0.7 and 0.69.
    {"PP08-1 at Mg# 0.7", pair([](RowResult& r) {
         r.pairResults.pair.PP08_1 = 10.0;
         r.cpx.formula[OxideKind::MgO] = 0.7;
         r.cpx.formula[OxideKind::FeO] = 0.2;
         r.cpx.formula[OxideKind::Fe2O3] = 0.1;
         r.opx.formula[OxideKind::FeO] = 0.77;  // KD (0.3/0.7)/(0.77/1.8) = 1.002
     }),
     PP08_1Range, false},
    {"PP08-1 at Mg# 0.69", pair([](RowResult& r) {
         r.pairResults.pair.PP08_1 = 10.0;
         r.cpx.formula[OxideKind::MgO] = 0.69;
         r.cpx.formula[OxideKind::FeO] = 0.21;
         r.cpx.formula[OxideKind::Fe2O3] = 0.1;
         r.opx.formula[OxideKind::FeO] = 0.77;  // KD 1.05
     }),
     PP08_1Range, true},
    {"TP(1)08 at Mg# 0.75", pair([](RowResult& r) {
         r.pairResults.pair.TP1_08 = 1200.0;
         r.cpx.formula[OxideKind::MgO] = 0.75;
         r.cpx.formula[OxideKind::FeO] = 0.25;
         r.opx.formula[OxideKind::FeO] = 0.6;  // KD (0.25/0.75)/(0.6/1.8) = 1
     }),
     TP1_08Range, false},
    {"TP(1)08 at Mg# 0.74", pair([](RowResult& r) {
         r.pairResults.pair.TP1_08 = 1200.0;
         r.cpx.formula[OxideKind::MgO] = 0.74;
         r.cpx.formula[OxideKind::FeO] = 0.26;
         r.opx.formula[OxideKind::FeO] = 0.63;  // KD 1.004
     }),
     TP1_08Range, true},
    {"TW77 875 C", pair([](RowResult& r) { r.pairResults.pair.TW77 = 875.0; }), TW77Range, false},
    {"TW77 874 C", pair([](RowResult& r) { r.pairResults.pair.TW77 = 874.0; }), TW77Range, true},
    // Opx Fe / (Fe + Mg) 0.85 and 0.86 (Fe 0.85, Mg 0.15 per 1).
    {"TW77 at Opx XFe 0.85", pair([](RowResult& r) {
         r.pairResults.pair.TW77 = 1000.0;
         r.opx.formula[OxideKind::FeO] = 0.85;
         r.opx.formula[OxideKind::MgO] = 0.15;
         r.cpx.formula[OxideKind::FeO] = 0.85;  // KD 1
         r.cpx.formula[OxideKind::MgO] = 0.15;
     }),
     TW77Range, false},
    {"TW77 at Opx XFe 0.86", pair([](RowResult& r) {
         r.pairResults.pair.TW77 = 1000.0;
         r.opx.formula[OxideKind::FeO] = 0.86;
         r.opx.formula[OxideKind::MgO] = 0.14;
         r.cpx.formula[OxideKind::FeO] = 0.86;  // KD 1
         r.cpx.formula[OxideKind::MgO] = 0.14;
     }),
     TW77Range, true},
    {"TBK90 Ca-in-Opx 1400 C at 10 kbar",
     pair([](RowResult& r) { r.pairResults.opx.TBK90CaInOpx = 1400.0; }), TBK90Range, false},
    {"TBK90 Ca-in-Opx 1401 C", pair([](RowResult& r) { r.pairResults.opx.TBK90CaInOpx = 1401.0; }),
     TBK90Range, true},
    {"TBK90 Ca exchange 899 C",
     pair([](RowResult& r) { r.pairResults.pair.TBK90CaInOpxCpx = 899.0; }), TBK90Range, true},
    {"TBK90 at 9.9 kbar", pair([](RowResult& r) {
         r.pairResults.pair.TBK90CaInOpxCpx = 1100.0;
         r.input.setPressure(9.9);
     }),
     TBK90Range, true},

    // The pair: KD(Fe-Mg) = (Fe/Mg)cpx / (Fe/Mg)opx, the Opx at Fe/Mg 1.
    {"KD 0.95", pair([](RowResult& r) {
         r.cpx.formula[OxideKind::MgO] = 1.0;
         r.cpx.formula[OxideKind::FeO] = 0.95;
         r.opx.formula[OxideKind::MgO] = 0.5;
         r.opx.formula[OxideKind::FeO] = 0.5;
     }),
     KdFeMg, false},
    {"KD 0.94", pair([](RowResult& r) {
         r.cpx.formula[OxideKind::MgO] = 1.0;
         r.cpx.formula[OxideKind::FeO] = 0.94;
         r.opx.formula[OxideKind::MgO] = 0.5;
         r.opx.formula[OxideKind::FeO] = 0.5;
     }),
     KdFeMg, true},
    // All iron counts: 0.6 Fe2+ and 0.63 Fe3+ over 1 Mg is 1.23.
    {"KD 1.23 with Fe3+", pair([](RowResult& r) {
         r.cpx.formula[OxideKind::MgO] = 1.0;
         r.cpx.formula[OxideKind::FeO] = 0.6;
         r.cpx.formula[OxideKind::Fe2O3] = 0.63;
         r.opx.formula[OxideKind::MgO] = 0.5;
         r.opx.formula[OxideKind::FeO] = 0.5;
     }),
     KdFeMg, false},
    {"KD 1.24", pair([](RowResult& r) {
         r.cpx.formula[OxideKind::MgO] = 1.0;
         r.cpx.formula[OxideKind::FeO] = 1.24;
         r.opx.formula[OxideKind::MgO] = 0.5;
         r.opx.formula[OxideKind::FeO] = 0.5;
     }),
     KdFeMg, true},
    // Ca temperatures 48.375 and 48.5 degrees apart (2 sqrt(15^2 + 19^2) = 48.41).
    {"Ca temperatures 48.375 C apart", pair([](RowResult& r) {
         r.pairResults.pair.TBK90CaInOpxCpx = 1100.0;
         r.pairResults.opx.TBK90CaInOpx = 1148.375;
     }),
     CaTemperaturesDisagree, false},
    {"Ca temperatures 48.5 C apart", pair([](RowResult& r) {
         r.pairResults.pair.TBK90CaInOpxCpx = 1148.5;
         r.pairResults.opx.TBK90CaInOpx = 1100.0;
     }),
     CaTemperaturesDisagree, true},
};

class CheckThresholds : public testing::TestWithParam<Case> {};

TEST_P(CheckThresholds, FailOnlyBeyondTheThreshold) {
    const Case& c = GetParam();
    const RowChecks checks = checkRow(c.row());
    EXPECT_EQ(checks.failed(c.code), c.fails) << checks.codesText();
    // A row at a threshold passes everything; beyond it, it fails that check alone.
    std::string expected = c.fails ? std::string(checkName(c.code)) : "";
    if (c.notPyroxeneToo) expected += ";NOT_PYROXENE";
    EXPECT_EQ(checks.codesText(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckThresholds, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (char ch : info.param.label)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name + "_" + std::to_string(info.index);
                         });

TEST(CheckRules, TheClearRowsPassEveryCheck) {
    EXPECT_FALSE(checkRow(cleanRow()).anyFailed()) << checkRow(cleanRow()).codesText();
    EXPECT_FALSE(checkRow(cleanPair()).anyFailed()) << checkRow(cleanPair()).codesText();
}

TEST(CheckRules, CodesAreJoinedInCodeOrder) {
    RowChecks checks;
    checks.fail(CheckCode::KdFeMg);
    checks.fail(CheckCode::TotalLow);
    EXPECT_EQ(checks.codesText(), "TOTAL_LOW;KD_FEMG");
    EXPECT_EQ(RowChecks().codesText(), "");
}

TEST(CheckRules, EveryCodeHasRulesAndItsOwnName) {
    for (int c = 0; c < kCheckCodeCount; ++c) {
        const CheckCode code = static_cast<CheckCode>(c);
        EXPECT_EQ(checkInfo(code).code, code);
        int rules = 0;
        for (const CheckRule& rule : kCheckRules) rules += rule.code == code;
        EXPECT_GT(rules, 0) << checkName(code);
        for (int d = 0; d < c; ++d)
            EXPECT_NE(checkName(static_cast<CheckCode>(d)), checkName(code));
    }
}

TEST(CheckRules, TheCaTemperatureLimitIsTwiceTheCombinedErrors) {
    int rules = 0;
    for (const CheckRule& rule : kCheckRules) {
        if (rule.code != CheckCode::CaTemperaturesDisagree) continue;
        ++rules;
        // 2 sqrt(15^2 + 19^2) = 2 sqrt(586) = 48.41.
        EXPECT_NEAR(rule.high, 48.41, 0.05);
    }
    EXPECT_EQ(rules, 1);
}

TEST(CheckSentences, NameTheRangeTheSourceAndTheMeaning) {
    EXPECT_EQ(checkSentence(CheckCode::TotalLow),
              "Cpx oxide total (with the estimated Fe2O3) below 98 wt% (the analysis filter of "
              "Nimis's CpxBar): not a complete pyroxene analysis (a partial analysis, a hydrous "
              "mineral or glass, a line of standard deviations).");
    EXPECT_EQ(checkSentence(CheckCode::PN95Range),
              "PN95-BS-Cpx outside 0–24 kbar (Nimis 1995, abstract): outside the calibration of "
              "the barometer.");
    // Several rules of one code are joined.
    const std::string tnt = checkSentence(CheckCode::TNT00Range);
    EXPECT_EQ(tnt,
              "TNT00-Cpx outside 850–1500 °C (Nimis and Taylor 2000, abstract); or the P it took "
              "outside 0–60 kbar (Nimis and Taylor 2000, abstract): outside the calibration of "
              "the enstatite-in-Cpx thermometer.");
}

TEST(CheckSentences, ForACodesTextOneLineEach) {
    const std::string text = checkSentencesFor("TOTAL_LOW;NOT_A_CODE;KD_FEMG");
    EXPECT_EQ(text, "TOTAL_LOW: " + checkSentence(CheckCode::TotalLow) +
                        "\nNOT_A_CODE\nKD_FEMG: " + checkSentence(CheckCode::KdFeMg));
    EXPECT_EQ(checkSentencesFor(""), "");
}

// ---- real rows, and every published row of the repository ----

struct Calculated final : ResultSink {
    void appendResultRow(std::string_view, const RowResult& row) override { rows.push_back(row); }
    std::vector<RowResult> rows;
};

RunReport calculateFile(const std::filesystem::path& path, Calculated& sink) {
    CellGrid table;
    capCell(table);
    const AnalysisLoad load = loadAnalysisFile(table, path.string(), "");
    EXPECT_TRUE(load.read) << load.reason;
    TableEntrySource rows(table);
    OptionMarks marks;
    return RunCalculation({rows, sink, nullptr}, marks);
}

const RowResult& bySample(const std::vector<RowResult>& rows, std::string_view sample) {
    for (const RowResult& r : rows)
        if (r.input.cpx.sample == sample) return r;
    ADD_FAILURE() << "no row " << sample;
    return rows.front();
}

TEST(RealRows, EachIsFlaggedWithTheRightSentence) {
    Calculated sink;
    calculateFile(KALVOREN_TEST_DATA_DIR "/checks/real_rows.pyx", sink);
    ASSERT_EQ(sink.rows.size(), 6u);
    const struct {
        std::string_view sample;
        std::vector<CheckCode> codes;
    } expected[] = {
        {"Thorn 2026 D6 1 s.d.", {CheckCode::TotalLow}},
        {"Grove 1982 79-20e 7", {CheckCode::TotalLow}},
        {"Sisson 1993 79-35g#6 olivine",
         {CheckCode::CationsHigh, CheckCode::TSite, CheckCode::NotPyroxene}},
        {"Sisson 1993 79-35g#6 glass", {CheckCode::CationsLow}},
        {"Alonso-Perez 2009 RP62A opx",
         {CheckCode::NoPyroxeneTemperature, CheckCode::CpxIsMgFePyroxene}},
        {"Baker 1987 1008", {CheckCode::NoPyroxeneTemperature}},
    };
    for (const auto& e : expected) {
        const RowResult& row = bySample(sink.rows, e.sample);
        const std::string codes = row.failedChecks.codesText();
        const std::string sentences = checkSentencesFor(codes);
        for (CheckCode code : e.codes) {
            EXPECT_TRUE(row.failedChecks.failed(code)) << e.sample << ": " << codes;
            EXPECT_NE(sentences.find(checkSentence(code)), std::string::npos) << e.sample;
        }
    }
    // The 1 s.d. line: its total is the sum of the deviations entered.
    EXPECT_NEAR(bySample(sink.rows, "Thorn 2026 D6 1 s.d.").cpx.formula.oxideTotal.value(),
                0.0667 + 0.1002 + 0.2839 + 0.0051 + 0.3234 + 0.0108 + 0.0148 + 0.1526 + 0.1797 +
                    0.0304 + 0.0475,
                1e-9);
    // The olivine's sentence names the phase it fits better.
    EXPECT_NE(rowCheckSentences(bySample(sink.rows, "Sisson 1993 79-35g#6 olivine"))
                  .find("fits olivine better"),
              std::string::npos);
    // The runaway TDN82 is flagged and blank in the row; the sentence gives the value.
    const RowResult& baker = bySample(sink.rows, "Baker 1987 1008");
    EXPECT_TRUE(baker.cpxResults.temperatures.TDN82.isBlank());
    EXPECT_GT(baker.impossibleTemperatureGiven[static_cast<std::size_t>(Thermobarometer::TDN82)],
              900000.0);
    EXPECT_NE(rowCheckSentences(baker).find("TDN82-Cpx gave "), std::string::npos);
}

TEST(EveryPublishedRow, IsCheckedAndCounted) {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"/published", "/experiments", "/checks"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(KALVOREN_TEST_DATA_DIR) + folder))
            if (entry.path().extension() == ".pyx") files.push_back(entry.path());
    ASSERT_GE(files.size(), 9u);
    long long rows = 0;
    for (const std::filesystem::path& file : files) {
        Calculated sink;
        const RunReport report = calculateFile(file, sink);
        ASSERT_EQ(sink.rows.size(), static_cast<std::size_t>(report.rowsCalculated)) << file;
        std::array<long long, kCheckCodeCount> counted{};
        long long anyFailed = 0;
        for (const RowResult& row : sink.rows) {
            anyFailed += row.failedChecks.anyFailed();
            for (int c = 0; c < kCheckCodeCount; ++c)
                counted[static_cast<std::size_t>(c)] +=
                    row.failedChecks.failed(static_cast<CheckCode>(c));
        }
        EXPECT_EQ(report.rowsFailingCheck, counted) << file;
        EXPECT_EQ(report.rowsFailingAnyCheck, anyFailed) << file;
        rows += report.rowsCalculated;
    }
    EXPECT_GT(rows, 3500);
}

TEST(EveryPublishedRow, AGoodExperimentalPairPassesEveryCheck) {
    Calculated sink;
    calculateFile(KALVOREN_TEST_DATA_DIR "/published/pairs_putirka2px_01.pyx", sink);
    // Bulatov et al. (2002) A-13, 15 kbar, 1350 degrees C.
    EXPECT_EQ(bySample(sink.rows, "Bulatov 2002 A-13").failedChecks.codesText(), "");
}

// ---- the check table in the documentation (`make docs` writes it) ----

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CheckRulesDocs, MethodsNoteAndHelpGuideShowTheTable) {
    const char* update = std::getenv("KALVOREN_UPDATE_DOCS");
    const bool updating = update != nullptr && std::string(update) == "1";
    const std::pair<std::string, std::string> docs[] = {
        {KALVOREN_SOURCE_DIR "/docs/methods.md", checkRulesMarkdown()},
        {KALVOREN_SOURCE_DIR "/docs/help/index.html", checkRulesHelpHtml()}};
    for (const auto& [path, body] : docs) {
        const std::string text = readFile(path);
        ASSERT_NE(text.find(kChecksDocBegin), std::string::npos) << path;
        ASSERT_NE(text.find(kChecksDocEnd), std::string::npos) << path;
        const std::string wanted = withGeneratedSection(text, kChecksDocBegin, kChecksDocEnd, body);
        if (updating) {
            std::ofstream(path, std::ios::binary) << wanted;
            continue;
        }
        EXPECT_EQ(text, wanted) << path << " does not show the check table; run `make docs`";
    }
    // Every threshold appears with its source.
    const std::string markdown = checkRulesMarkdown();
    for (const CheckRule& rule : kCheckRules)
        EXPECT_NE(markdown.find(std::string(rule.source)), std::string::npos) << rule.what;
    EXPECT_NE(markdown.find("| `KD_FEMG` | KD(Fe-Mg) = (Fe/Mg)cpx / (Fe/Mg)opx, all iron | "
                            "0.95–1.23 |  | Putirka 2008, the two-pyroxene equilibrium test: "
                            "\"KD(Fe-Mg)cpx-opx = 1.09 ± 0.14\" |"),
              std::string::npos)
        << markdown;
}

}  // namespace
}  // namespace kalvoren
