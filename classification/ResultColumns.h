#pragma once
// The result columns, in one table: for each column the heading exactly as the results
// screen shows it, a unique machine-friendly name (<quantity>_<phase>[_unit]), the format
// and how to get the value from a row's results. The heading row, the row writer, the
// fields the diagram data files share with the row, the documentation's column list
// (docs/columns.md and the help guide, checked against this table by a test) and the
// column numbers the tests use all come from here.
//
// Names are stable: tables written with them are read back by other programs. Where one
// quantity appears in several end-member sets, the name carries the set (Wo_WoHypJd_Cpx).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "classification/EquilibriumTests.h"
#include "classification/JointPressureTemperature.h"
#include "classification/RowResult.h"

namespace kalvoren {

enum class ColumnFormat : std::uint8_t {
    Text,       // the text as it stands (a TAB, CR or LF shows as a blank)
    Modifiers,  // the 19 modifier texts joined without separator, as one field
    General,    // general number
    Fixed4,     // "#,##0.0000"
    Fixed2,     // "#,##0.00"
    Whole,      // "####"
};

struct ResultColumn {
    std::string_view heading;
    std::string_view name;
    ColumnFormat format = ColumnFormat::Text;
    // How to get the value: `number` for the numeric formats, `text` for Text.
    Quantity (*number)(const RowResult&) = nullptr;
    std::string_view (*text)(const RowResult&) = nullptr;

    constexpr bool isNumber() const { return number != nullptr; }
};

namespace result_columns {

using R = const RowResult&;
using Text = std::string_view;

constexpr ResultColumn number(std::string_view heading, std::string_view name, ColumnFormat format,
                              Quantity (*get)(R)) {
    return {heading, name, format, get, nullptr};
}
constexpr ResultColumn text(std::string_view heading, std::string_view name, Text (*get)(R)) {
    return {heading, name, ColumnFormat::Text, nullptr, get};
}
constexpr ResultColumn modifiers(std::string_view heading, std::string_view name) {
    return {heading, name, ColumnFormat::Modifiers, nullptr, nullptr};
}

constexpr ColumnFormat General = ColumnFormat::General;
constexpr ColumnFormat Fixed4 = ColumnFormat::Fixed4;
constexpr ColumnFormat Fixed2 = ColumnFormat::Fixed2;
constexpr ColumnFormat Whole = ColumnFormat::Whole;

inline constexpr std::array<ResultColumn, 211> kTable{{
    text("Sample       ", "Sample_Cpx", [](R r) -> Text { return r.input.cpx.sample; }),
    number("[SiO2(c)", "SiO2_Cpx", General, [](R r) { return r.input.cpx[OxideKind::SiO2]; }),
    number("TiO2(c)", "TiO2_Cpx", General, [](R r) { return r.input.cpx[OxideKind::TiO2]; }),
    number("Al2O3(c)", "Al2O3_Cpx", General, [](R r) { return r.input.cpx[OxideKind::Al2O3]; }),
    number("V2O3(c)", "V2O3_Cpx", General, [](R r) { return r.input.cpx[OxideKind::V2O3]; }),
    number("Cr2O3(c)", "Cr2O3_Cpx", General, [](R r) { return r.input.cpx[OxideKind::Cr2O3]; }),
    number("Fe2O3(c)", "Fe2O3_Cpx", General, [](R r) { return r.input.cpx[OxideKind::Fe2O3]; }),
    number("FeO(c)", "FeO_Cpx", General, [](R r) { return r.input.cpx[OxideKind::FeO]; }),
    number("MnO(c)", "MnO_Cpx", General, [](R r) { return r.input.cpx[OxideKind::MnO]; }),
    number("NiO(c)", "NiO_Cpx", General, [](R r) { return r.input.cpx[OxideKind::NiO]; }),
    number("CoO(c)", "CoO_Cpx", General, [](R r) { return r.input.cpx[OxideKind::CoO]; }),
    number("ZnO(c)", "ZnO_Cpx", General, [](R r) { return r.input.cpx[OxideKind::ZnO]; }),
    number("MgO(c)", "MgO_Cpx", General, [](R r) { return r.input.cpx[OxideKind::MgO]; }),
    number("CaO(c)", "CaO_Cpx", General, [](R r) { return r.input.cpx[OxideKind::CaO]; }),
    number("Na2O(c)", "Na2O_Cpx", General, [](R r) { return r.input.cpx[OxideKind::Na2O]; }),
    number("K2O(c)", "K2O_Cpx", General, [](R r) { return r.input.cpx[OxideKind::K2O]; }),
    number("ZrO2(c)", "ZrO2_Cpx", General, [](R r) { return r.input.cpx[OxideKind::ZrO2]; }),
    number("Sc2O3(c)", "Sc2O3_Cpx", General, [](R r) { return r.input.cpx[OxideKind::Sc2O3]; }),
    number("Li2O(c)", "Li2O_Cpx", General, [](R r) { return r.input.cpx[OxideKind::Li2O]; }),
    number("Total(c)]", "Total_Cpx", Fixed2, [](R r) { return r.cpx.formula.oxideTotal; }),
    number("[P (kbar)", "P_kbar", General, [](R r) { return r.input.pressure; }),
    text("T (oC)]", "T_C", [](R r) -> Text { return r.input.temperatureText; }),
    number("[Si (T)", "Si_T_Cpx", Fixed4, [](R r) { return r.cpx.sites.T_Si; }),
    number("Al (T)", "Al_T_Cpx", Fixed4, [](R r) { return r.cpx.sites.T_Al; }),
    number("Fe3+ (T)", "Fe3_T_Cpx", Fixed4, [](R r) { return r.cpx.sites.T_Fe3; }),
    number("Total (T)]", "Total_T_Cpx", Fixed4, [](R r) { return r.cpx.sites.T_Total; }),
    number("[Al (M1)", "Al_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Al; }),
    number("Fe3+ (M1)", "Fe3_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Fe3; }),
    number("Ti (M1)", "Ti_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Ti; }),
    number("Cr (M1)", "Cr_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Cr; }),
    number("V (M1)", "V_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_V; }),
    number("Zr (M1)", "Zr_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Zr; }),
    number("Sc (M1)", "Sc_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Sc; }),
    number("Zn (M1)", "Zn_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Zn; }),
    number("Ni (M1)", "Ni_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Ni; }),
    number("Co (M1)", "Co_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Co; }),
    number("Mg (M1)", "Mg_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Mg; }),
    number("Fe2+ (M1)", "Fe2_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Fe2; }),
    number("Mn (M1)", "Mn_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Mn; }),
    number("Total (M1)]", "Total_M1_Cpx", Fixed4, [](R r) { return r.cpx.sites.M1_Total; }),
    number("[Mg (M2)", "Mg_M2_Cpx", Fixed4, [](R r) { return r.cpx.sites.M2_Mg; }),
    number("Fe2+ (M2)", "Fe2_M2_Cpx", Fixed4, [](R r) { return r.cpx.sites.M2_Fe2; }),
    number("Mn (M2)", "Mn_M2_Cpx", Fixed4, [](R r) { return r.cpx.sites.M2_Mn; }),
    number("Li (M2)", "Li_M2_Cpx", Fixed4, [](R r) { return r.cpx.sites.M2_Li; }),
    number("Ca (M2)", "Ca_M2_Cpx", Fixed4, [](R r) { return r.cpx.sites.M2_Ca; }),
    number("Na (M2)", "Na_M2_Cpx", Fixed4, [](R r) { return r.cpx.sites.M2_Na; }),
    number("K (M2)", "K_M2_Cpx", Fixed4, [](R r) { return r.cpx.sites.M2_K; }),
    number("Total (M2)]", "Total_M2_Cpx", Fixed4, [](R r) { return r.cpx.sites.M2_Total; }),
    number("[Wo", "Wo_Cpx", Fixed2, [](R r) { return r.cpx.basic.Wo; }),
    number("En", "En_Cpx", Fixed2, [](R r) { return r.cpx.basic.En; }),
    number("Fs]", "Fs_Cpx", Fixed2, [](R r) { return r.cpx.basic.Fs; }),
    number("[Q", "Q_QJdAeg_Cpx", Fixed2, [](R r) { return r.cpx.sets.qJdAeg.Q; }),
    number("Jd", "Jd_QJdAeg_Cpx", Fixed2, [](R r) { return r.cpx.sets.qJdAeg.Jd; }),
    number("Aeg]", "Aeg_QJdAeg_Cpx", Fixed2, [](R r) { return r.cpx.sets.qJdAeg.Aeg; }),
    number("[Wo", "Wo_WoHypJd_Cpx", Fixed2, [](R r) { return r.cpx.sets.woHypJd.Wo; }),
    number("Hyp", "Hyp_WoHypJd_Cpx", Fixed2, [](R r) { return r.cpx.sets.woHypJd.Hyp; }),
    number("Jd]", "Jd_WoHypJd_Cpx", Fixed2, [](R r) { return r.cpx.sets.woHypJd.Jd; }),
    number("[Aug", "Aug_AugJdAeg_Cpx", Fixed2, [](R r) { return r.cpx.sets.augJdAeg.Aug; }),
    number("Jd", "Jd_AugJdAeg_Cpx", Fixed2, [](R r) { return r.cpx.sets.augJdAeg.Jd; }),
    number("Aeg]", "Aeg_AugJdAeg_Cpx", Fixed2, [](R r) { return r.cpx.sets.augJdAeg.Aeg; }),
    number("[Acm+Jd", "AcmJd_AcmJdTsHdDi_Cpx", Fixed2,
           [](R r) { return r.cpx.sets.acmJdTsHdDi.AcmJd; }),
    number("Ts", "Ts_AcmJdTsHdDi_Cpx", Fixed2, [](R r) { return r.cpx.sets.acmJdTsHdDi.Ts; }),
    number("Hd", "Hd_AcmJdTsHdDi_Cpx", Fixed2, [](R r) { return r.cpx.sets.acmJdTsHdDi.Hd; }),
    number("Di]", "Di_AcmJdTsHdDi_Cpx", Fixed2, [](R r) { return r.cpx.sets.acmJdTsHdDi.Di; }),
    number("[CaTs (Kushiroite)", "CaTs_CaTsJdKJd_Cpx", Fixed2,
           [](R r) { return r.cpx.sets.caTsJdKJd.CaTs; }),
    number("Jd", "Jd_CaTsJdKJd_Cpx", Fixed2, [](R r) { return r.cpx.sets.caTsJdKJd.Jd; }),
    number("KJd", "KJd_CaTsJdKJd_Cpx", Fixed2, [](R r) { return r.cpx.sets.caTsJdKJd.KJd; }),
    number("CaEs", "CaEs_CaTsJdKJd_Cpx", Fixed2, [](R r) { return r.cpx.sets.caTsJdKJd.CaEs; }),
    number("Di", "Di_CaTsJdKJd_Cpx", Fixed2, [](R r) { return r.cpx.sets.caTsJdKJd.Di; }),
    number("En", "En_CaTsJdKJd_Cpx", Fixed2, [](R r) { return r.cpx.sets.caTsJdKJd.En; }),
    number("Fs]", "Fs_CaTsJdKJd_Cpx", Fixed2, [](R r) { return r.cpx.sets.caTsJdKJd.Fs; }),
    number("[Jd", "Jd_JdAcmTs_Cpx", Fixed2, [](R r) { return r.cpx.sets.jdAcmTs.Jd; }),
    number("Acm", "Acm_JdAcmTs_Cpx", Fixed2, [](R r) { return r.cpx.sets.jdAcmTs.Acm; }),
    number("Ca-ferriTs(Ca-Fe3+ Ts)", "CaFeTs_JdAcmTs_Cpx", Fixed2,
           [](R r) { return r.cpx.sets.jdAcmTs.CaFeTs; }),
    number("Ca-Ti-Ts", "CaTiTs_JdAcmTs_Cpx", Fixed2, [](R r) { return r.cpx.sets.jdAcmTs.CaTiTs; }),
    number("Ca-Ts (Kushiroite)", "CaTs_JdAcmTs_Cpx", Fixed2,
           [](R r) { return r.cpx.sets.jdAcmTs.CaTs; }),
    number("Wo", "Wo_JdAcmTs_Cpx", Fixed2, [](R r) { return r.cpx.sets.jdAcmTs.Wo; }),
    number("En", "En_JdAcmTs_Cpx", Fixed2, [](R r) { return r.cpx.sets.jdAcmTs.En; }),
    number("Fs]", "Fs_JdAcmTs_Cpx", Fixed2, [](R r) { return r.cpx.sets.jdAcmTs.Fs; }),
    number("[FeM1", "Fe_M1_OD_Cpx", Fixed4, [](R r) { return r.cpx.order.FeM1; }),
    number("MgM1", "Mg_M1_OD_Cpx", Fixed4, [](R r) { return r.cpx.order.MgM1; }),
    number("FeM2", "Fe_M2_OD_Cpx", Fixed4, [](R r) { return r.cpx.order.FeM2; }),
    number("MgM2", "Mg_M2_OD_Cpx", Fixed4, [](R r) { return r.cpx.order.MgM2; }),
    number("CaM2", "Ca_M2_OD_Cpx", Fixed4, [](R r) { return r.cpx.order.CaM2; }),
    number("NaM2]", "Na_M2_OD_Cpx", Fixed4, [](R r) { return r.cpx.order.NaM2; }),
    number("[X3+(M1)", "X3_M1_Cpx", Fixed4, [](R r) { return r.cpx.fractions.X3M1; }),
    number("XFe2+(M1)", "XFe2_M1_Cpx", Fixed4, [](R r) { return r.cpx.fractions.XFe2M1; }),
    number("XMg(M1)", "XMg_M1_Cpx", Fixed4, [](R r) { return r.cpx.fractions.XMgM1; }),
    number("XFe2+(M2)", "XFe2_M2_Cpx", Fixed4, [](R r) { return r.cpx.fractions.XFe2M2; }),
    number("XMg(M2)", "XMg_M2_Cpx", Fixed4, [](R r) { return r.cpx.fractions.XMgM2; }),
    number("XCa(M2)", "XCa_M2_Cpx", Fixed4, [](R r) { return r.cpx.fractions.XCaM2; }),
    number("XNa(M2)]", "XNa_M2_Cpx", Fixed4, [](R r) { return r.cpx.fractions.XNaM2; }),
    number("[R3+", "R3_Cpx", Fixed4, [](R r) { return r.cpx.partitioning.R3plus; }),
    number("Ca''", "Ca2prime_Cpx", Fixed4, [](R r) { return r.cpx.partitioning.CaDoublePrime; }),
    number("KD", "KD_Cpx", Fixed4, [](R r) { return r.cpx.partitioning.KD; }),
    number("LnKD]", "LnKD_Cpx", Fixed4, [](R r) { return r.cpx.partitioning.LnKD; }),
    number("[aEn", "aEn_Cpx", Fixed4, [](R r) { return r.cpx.activities.aEn; }),
    number("aDi", "aDi_Cpx", Fixed4, [](R r) { return r.cpx.activities.aDi; }),
    number("aFs", "aFs_Cpx", Fixed4, [](R r) { return r.cpx.activities.aFs; }),
    number("aCa-Ts (aKushiroite)", "aCaTs_Cpx", Fixed4, [](R r) { return r.cpx.activities.aCaTs; }),
    number("aMg-Ts", "aMgTs_Cpx", Fixed4, [](R r) { return r.cpx.activities.aMgTs; }),
    number("aHd", "aHd_Cpx", Fixed4, [](R r) { return r.cpx.activities.aHd; }),
    number("aJd]", "aJd_Cpx", Fixed4, [](R r) { return r.cpx.activities.aJd; }),
    number("[Jd", "Jd_Comp_Cpx", Fixed4, [](R r) { return r.cpx.tschermak.Jd; }),
    number("CaTs (Kushiroite)", "CaTs_Comp_Cpx", Fixed4, [](R r) { return r.cpx.tschermak.CaTs; }),
    number("CaTi", "CaTi_Comp_Cpx", Fixed4, [](R r) { return r.cpx.tschermak.CaTi; }),
    number("CrCaTs", "CrCaTs_Comp_Cpx", Fixed4, [](R r) { return r.cpx.tschermak.CrCaTs; }),
    number("DiHd", "DiHd_Comp_Cpx", Fixed4, [](R r) { return r.cpx.tschermak.DiHd; }),
    number("EnFs]", "EnFs_Comp_Cpx", Fixed4, [](R r) { return r.cpx.tschermak.EnFs; }),
    number("[En", "En_Comp_Cpx", Fixed4, [](R r) { return r.cpx.tschermak.En; }),
    number("Di]", "Di_Comp_Cpx", Fixed4, [](R r) { return r.cpx.tschermak.Di; }),
    number("[aEn", "aEn_Thermo_Cpx", Fixed4, [](R r) { return r.cpx.thermometer.aEn; }),
    number("aDi]", "aDi_Thermo_Cpx", Fixed4, [](R r) { return r.cpx.thermometer.aDi; }),
    number("[PN95-BS-Cpx", "PN95_BS_Cpx_kbar", Fixed2,
           [](R r) { return r.cpxResults.pressures.PN95BS; }),
    number("PNU98-BA-Cpx", "PNU98_BA_Cpx_kbar", Fixed2,
           [](R r) { return r.cpxResults.pressures.PNU98BA; }),
    number("PNU98-BH-Cpx", "PNU98_BH_Cpx_kbar", Fixed2,
           [](R r) { return r.cpxResults.pressures.PNU98BH; }),
    number("PN99-TH-Cpx", "PN99_TH_Cpx_kbar", Fixed2,
           [](R r) { return r.cpxResults.pressures.PN99TH; }),
    number("PN99-MA-Cpx", "PN99_MA_Cpx_kbar", Fixed2,
           [](R r) { return r.cpxResults.pressures.PN99MA; }),
    number("PNT00-Cpx", "PNT00_Cpx_kbar", Fixed2, [](R r) { return r.cpxResults.pressures.PNT00; }),
    number("PP08Eq32a-Cpx] (kb)", "PP08Eq32a_Cpx_kbar", Fixed2,
           [](R r) { return r.cpxResults.pressures.PP08Eq32a; }),
    number("[TBM85/86-Cpx", "TBM8586_Cpx_C", Whole,
           [](R r) { return r.cpxResults.temperatures.TBM8586; }),
    number("TNT00-Cpx", "TNT00_Cpx_C", Whole, [](R r) { return r.cpxResults.temperatures.TNT00; }),
    number("TP08Eq32d-Cpx", "TP08Eq32d_Cpx_C", Whole,
           [](R r) { return r.cpxResults.temperatures.TP08Eq32d; }),
    number("TDN82-Cpx", "TDN82_Cpx_C", Whole, [](R r) { return r.cpxResults.temperatures.TDN82; }),
    number("TMZ91-Cpx] (oC)", "TMZ91_Cpx_C", Whole,
           [](R r) { return r.cpxResults.temperatures.TMZ91; }),
    text("[Pyroxene Group", "Group_Cpx", [](R r) -> Text { return groupText(r.cls.group); }),
    text("Pyroxene Name]", "Name_Cpx", [](R r) -> Text { return r.cls.name; }),
    modifiers("[Modifiers]", "Modifiers_Cpx"),
    number("[Q", "Q_Cpx", Fixed4, [](R r) { return r.cpx.basic.Q; }),
    number("J]", "J_Cpx", Fixed4, [](R r) { return r.cpx.basic.J; }),
    text("Chk for Cpx", "Check_Cpx", [](R r) -> Text { return r.checks.cpxCheck; }),
    text("Sample       ", "Sample_Opx", [](R r) -> Text { return r.input.opx.sample; }),
    number("[SiO2(o)", "SiO2_Opx", General, [](R r) { return r.input.opx[OxideKind::SiO2]; }),
    number("TiO2(o)", "TiO2_Opx", General, [](R r) { return r.input.opx[OxideKind::TiO2]; }),
    number("Al2O3(o)", "Al2O3_Opx", General, [](R r) { return r.input.opx[OxideKind::Al2O3]; }),
    number("V2O3(o)", "V2O3_Opx", General, [](R r) { return r.input.opx[OxideKind::V2O3]; }),
    number("Cr2O3(o)", "Cr2O3_Opx", General, [](R r) { return r.input.opx[OxideKind::Cr2O3]; }),
    number("Fe2O3(o)", "Fe2O3_Opx", General, [](R r) { return r.input.opx[OxideKind::Fe2O3]; }),
    number("FeO(o)", "FeO_Opx", General, [](R r) { return r.input.opx[OxideKind::FeO]; }),
    number("MnO(o)", "MnO_Opx", General, [](R r) { return r.input.opx[OxideKind::MnO]; }),
    number("NiO(o)", "NiO_Opx", General, [](R r) { return r.input.opx[OxideKind::NiO]; }),
    number("CoO(o)", "CoO_Opx", General, [](R r) { return r.input.opx[OxideKind::CoO]; }),
    number("ZnO(o)", "ZnO_Opx", General, [](R r) { return r.input.opx[OxideKind::ZnO]; }),
    number("MgO(o)", "MgO_Opx", General, [](R r) { return r.input.opx[OxideKind::MgO]; }),
    number("CaO(o)", "CaO_Opx", General, [](R r) { return r.input.opx[OxideKind::CaO]; }),
    number("Na2O(o)", "Na2O_Opx", General, [](R r) { return r.input.opx[OxideKind::Na2O]; }),
    number("K2O(o)", "K2O_Opx", General, [](R r) { return r.input.opx[OxideKind::K2O]; }),
    number("ZrO2(o)", "ZrO2_Opx", Fixed4, [](R r) { return r.input.opx[OxideKind::ZrO2]; }),
    number("Sc2O3(o)", "Sc2O3_Opx", General, [](R r) { return r.input.opx[OxideKind::Sc2O3]; }),
    number("Li2O(o)", "Li2O_Opx", General, [](R r) { return r.input.opx[OxideKind::Li2O]; }),
    number("Total(o)]", "Total_Opx", Fixed2, [](R r) { return r.opx.formula.oxideTotal; }),
    number("[Si (T)", "Si_T_Opx", Fixed4, [](R r) { return r.opx.sites.T_Si; }),
    number("Al (T)", "Al_T_Opx", Fixed4, [](R r) { return r.opx.sites.T_Al; }),
    number("Fe3+ (T)", "Fe3_T_Opx", Fixed4, [](R r) { return r.opx.sites.T_Fe3; }),
    number("Total (T)]", "Total_T_Opx", Fixed4, [](R r) { return r.opx.sites.T_Total; }),
    number("[Al (M1)", "Al_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Al; }),
    number("Fe3+ (M1)", "Fe3_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Fe3; }),
    number("Ti (M1)", "Ti_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Ti; }),
    number("Cr (M1)", "Cr_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Cr; }),
    number("V (M1)", "V_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_V; }),
    number("Zr (M1)", "Zr_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Zr; }),
    number("Sc (M1)", "Sc_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Sc; }),
    number("Zn (M1)", "Zn_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Zn; }),
    number("Ni(M1)", "Ni_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Ni; }),
    number("Co (M1)", "Co_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Co; }),
    number("Mg (M1)", "Mg_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Mg; }),
    number("Fe2+ (M1)", "Fe2_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Fe2; }),
    number("Mn (M1)", "Mn_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Mn; }),
    number("Total (M1)]", "Total_M1_Opx", Fixed4, [](R r) { return r.opx.sites.M1_Total; }),
    number("[Mg (M2)", "Mg_M2_Opx", Fixed4, [](R r) { return r.opx.sites.M2_Mg; }),
    number("Fe2+ (M2)", "Fe2_M2_Opx", Fixed4, [](R r) { return r.opx.sites.M2_Fe2; }),
    number("Mn (M2)", "Mn_M2_Opx", Fixed4, [](R r) { return r.opx.sites.M2_Mn; }),
    number("Li (M2)", "Li_M2_Opx", Fixed4, [](R r) { return r.opx.sites.M2_Li; }),
    number("Ca (M2)", "Ca_M2_Opx", Fixed4, [](R r) { return r.opx.sites.M2_Ca; }),
    number("Na (M2)", "Na_M2_Opx", Fixed4, [](R r) { return r.opx.sites.M2_Na; }),
    number("K (M2)", "K_M2_Opx", Fixed4, [](R r) { return r.opx.sites.M2_K; }),
    number("Total (M2)]", "Total_M2_Opx", Fixed4, [](R r) { return r.opx.sites.M2_Total; }),
    number("[NaAlSi2O6", "NaAlSi2O6_Opx", Fixed4,
           [](R r) { return r.opx.opxComponents.NaAlSi2O6; }),
    number("FmTiAlSiO6", "FmTiAlSiO6_Opx", Fixed4,
           [](R r) { return r.opx.opxComponents.FmTiAlSiO6; }),
    number("CrAl2SiO6", "CrAl2SiO6_Opx", Fixed4, [](R r) { return r.opx.opxComponents.CrAl2SiO6; }),
    number("FmAl2SiO6", "FmAl2SiO6_Opx", Fixed4, [](R r) { return r.opx.opxComponents.FmAl2SiO6; }),
    number("CaFmSi2O6", "CaFmSi2O6_Opx", Fixed4, [](R r) { return r.opx.opxComponents.CaFmSi2O6; }),
    number("Fm2Si2O6]", "Fm2Si2O6_Opx", Fixed4, [](R r) { return r.opx.opxComponents.Fm2Si2O6; }),
    number("[En", "En_Comp_Opx", Fixed4, [](R r) { return r.opx.opxComponents.En; }),
    number("Di]", "Di_Comp_Opx", Fixed4, [](R r) { return r.opx.opxComponents.Di; }),
    number("[aEn", "aEn_Thermo_Opx", Fixed4, [](R r) { return r.opx.thermometer.aEn; }),
    number("aDi]", "aDi_Thermo_Opx", Fixed4, [](R r) { return r.opx.thermometer.aDi; }),
    number("[PM84-1-Cpx-Opx", "PM84_1_CpxOpx_kbar", Fixed2,
           [](R r) { return r.pairResults.pair.PM84_1; }),
    number("PM84-2-Cpx-Opx", "PM84_2_CpxOpx_kbar", Fixed2,
           [](R r) { return r.pairResults.pair.PM84_2; }),
    number("PP08-1-Cpx-Opx", "PP08_1_CpxOpx_kbar", Fixed2,
           [](R r) { return r.pairResults.pair.PP08_1; }),
    number("PP08-2-Cpx-Opx] (kbar)", "PP08_2_CpxOpx_kbar", Fixed2,
           [](R r) { return r.pairResults.pair.PP08_2; }),
    number("[TWB73-Opx-Cpx", "TWB73_CpxOpx_C", Whole, [](R r) { return r.pairResults.pair.TWB73; }),
    number("TW77-Opx-Cpx", "TW77_CpxOpx_C", Whole, [](R r) { return r.pairResults.pair.TW77; }),
    number("TNB(A1)84-Opx-Cpx", "TNB84_A1_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TNB_A1_84; }),
    number("TNB(A2)84-Opx-Cpx", "TNB84_A2_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TNB_A2_84; }),
    number("TNB(B1)84-Opx-Cpx", "TNB84_B1_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TNB_B1_84; }),
    number("TNB(B2)84-Opx-Cpx", "TNB84_B2_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TNB_B2_84; }),
    number("TN85-Opx-Cpx", "TN85_CpxOpx_C", Whole, [](R r) { return r.pairResults.pair.TN85; }),
    number("TBM85/86-Opx-Cpx", "TBM8586_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TBM8586; }),
    number("TCL(A)88-Opx-Cpx", "TCL88_A_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TCL_A_88; }),
    number("TCL(B)88-Opx-Cpx", "TCL88_B_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TCL_B_88; }),
    number("TSJ(1)89-Opx-Cpx", "TSJ89_1_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TSJ_1_89; }),
    number("TSJ(2)89-Opx-Cpx", "TSJ89_2_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TSJ_2_89; }),
    number("TBK90-Ca-in-Opx-Cpx", "TBK90_Ca_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TBK90CaInOpxCpx; }),
    number("TBK90-Na-in-Opx-Cpx", "TBK90_Na_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TBK90NaInOpxCpx; }),
    number("TT98-Opx-Cpx", "TT98_CpxOpx_C", Whole, [](R r) { return r.pairResults.pair.TT98; }),
    number("TP(1)08-Opx-Cpx", "TP08_1_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TP1_08; }),
    number("TP(2)08-Opx-Cpx] (oC)", "TP08_2_CpxOpx_C", Whole,
           [](R r) { return r.pairResults.pair.TP2_08; }),
    number("[TBK90-Ca-in-Opx", "TBK90_Ca_Opx_C", Whole,
           [](R r) { return r.pairResults.opx.TBK90CaInOpx; }),
    number("TNG10-Ca-in-Opx] (oC)", "TNG10_Ca_Opx_C", Whole,
           [](R r) { return r.pairResults.opx.TNG10CaInOpx; }),
    text("Chk for Opx", "Check_Opx", [](R r) -> Text { return r.checks.opxCheck; }),
}};

}  // namespace result_columns

inline constexpr const std::array<ResultColumn, 211>& kResultColumnTable = result_columns::kTable;
inline constexpr int kResultColumns = static_cast<int>(kResultColumnTable.size());

// The number of the column with that machine-friendly name, or -1.
constexpr int resultColumnIndex(std::string_view name) {
    for (std::size_t i = 0; i < kResultColumnTable.size(); ++i)
        if (kResultColumnTable[i].name == name) return static_cast<int>(i);
    return -1;
}

// The same, for names known when the program is built: a name that is not in the table
// does not compile.
consteval int resultColumn(std::string_view name) {
    const int column = resultColumnIndex(name);
    if (column < 0) throw "not a result column name";
    return column;
}

// The headings, exactly as the results screen and the exports show them.
inline constexpr std::array<std::string_view, kResultColumnTable.size()> kResultHeadings = [] {
    std::array<std::string_view, kResultColumnTable.size()> headings{};
    for (std::size_t i = 0; i < headings.size(); ++i) headings[i] = kResultColumnTable[i].heading;
    return headings;
}();

// The blocks the row blanks: without an orthopyroxene everything after its sample name,
// and the pair results unless the pair is kept.
inline constexpr int kFirstOpxColumn = resultColumn("SiO2_Opx");
inline constexpr int kFirstPairColumn = resultColumn("PM84_1_CpxOpx_kbar");
inline constexpr int kLastPairColumn = resultColumn("TNG10_Ca_Opx_C");

// Groups of neighbouring columns for the documentation: each runs from the column named
// here to the one before the next group's first.
struct ColumnGroup {
    std::string_view firstColumn;
    std::string_view description;  // may hold HTML character markup (<sup>, &deg;)
};

// clang-format off
inline constexpr std::array kResultColumnGroups{
    ColumnGroup{"Sample_Cpx",          "Clinopyroxene sample name, as entered"},
    ColumnGroup{"SiO2_Cpx",            "Clinopyroxene oxides, wt%, as entered (an empty cell shows 0)"},
    ColumnGroup{"Total_Cpx",           "Sum of the 18 clinopyroxene oxides"},
    ColumnGroup{"P_kbar",              "P in kbar (5 when the P cell reads 0) and T in &deg;C as entered (900 when the T cell is empty)"},
    ColumnGroup{"Si_T_Cpx",            "T site of the clinopyroxene (Si, Al<sup>IV</sup>, Fe<sup>3+</sup>, total), apfu"},
    ColumnGroup{"Al_M1_Cpx",           "M1 site of the clinopyroxene, apfu"},
    ColumnGroup{"Mg_M2_Cpx",           "M2 site of the clinopyroxene, apfu"},
    ColumnGroup{"Wo_Cpx",              "Wo-En-Fs on the Ca + Mg + Fe<sup>2+</sup> basis, %"},
    ColumnGroup{"Q_QJdAeg_Cpx",        "Q-Jd-Ae (Q = Ca + Mg + Fe<sup>2+</sup>, J = 2Na), %"},
    ColumnGroup{"Wo_WoHypJd_Cpx",      "Wo-Hyp-Jd, %"},
    ColumnGroup{"Aug_AugJdAeg_Cpx",    "Aug-Jd-Aeg, %"},
    ColumnGroup{"AcmJd_AcmJdTsHdDi_Cpx", "Acm+Jd, Ts, Hd, Di, %"},
    ColumnGroup{"CaTs_CaTsJdKJd_Cpx",  "CaTs (kushiroite), Jd, KJd, CaEs, Di, En, Fs, %"},
    ColumnGroup{"Jd_JdAcmTs_Cpx",      "Jd, Acm, Ca-ferri-Tschermak, Ca-Ti-Tschermak, Ca-Tschermak, Wo, En, Fs, %"},
    ColumnGroup{"Fe_M1_OD_Cpx",        "Mg-Fe order-disorder occupancies of M1 and M2, apfu"},
    ColumnGroup{"X3_M1_Cpx",           "Molar fractions of the M1 and M2 sites"},
    ColumnGroup{"R3_Cpx",              "Partitioning quantities R<sup>3+</sup>, Ca&#8243;, K<sub>D</sub>, ln K<sub>D</sub>"},
    ColumnGroup{"aEn_Cpx",             "End-member activities (ideal mixing on sites)"},
    ColumnGroup{"Jd_Comp_Cpx",         "Tschermak-style components Jd, CaTs, CaTi, CrCaTs, DiHd, EnFs, apfu"},
    ColumnGroup{"En_Comp_Cpx",         "En and Di from those components, apfu"},
    ColumnGroup{"aEn_Thermo_Cpx",      "Activities aEn and aDi used by the thermometers"},
    ColumnGroup{"PN95_BS_Cpx_kbar",    "Single-clinopyroxene pressures, kbar"},
    ColumnGroup{"TBM8586_Cpx_C",       "Single-clinopyroxene temperatures, &deg;C"},
    ColumnGroup{"Group_Cpx",           "IMA pyroxene group and species name"},
    ColumnGroup{"Modifiers_Cpx",       "Adjectival modifiers, joined"},
    ColumnGroup{"Q_Cpx",               "Q = Ca + Mg + Fe<sup>2+</sup> and J = 2Na, apfu"},
    ColumnGroup{"Check_Cpx",           "Clinopyroxene check: <code>Cpx</code> or a blank"},
    ColumnGroup{"Sample_Opx",          "Orthopyroxene sample name, as entered"},
    ColumnGroup{"SiO2_Opx",            "Orthopyroxene oxides, wt%, as entered"},
    ColumnGroup{"Total_Opx",           "Sum of the 18 orthopyroxene oxides"},
    ColumnGroup{"Si_T_Opx",            "T site of the orthopyroxene, apfu"},
    ColumnGroup{"Al_M1_Opx",           "M1 site of the orthopyroxene, apfu"},
    ColumnGroup{"Mg_M2_Opx",           "M2 site of the orthopyroxene, apfu"},
    ColumnGroup{"NaAlSi2O6_Opx",       "Orthopyroxene components (Fm = Fe + Mg + Mn), apfu"},
    ColumnGroup{"En_Comp_Opx",         "En and Di from those components, apfu"},
    ColumnGroup{"aEn_Thermo_Opx",      "Orthopyroxene activities aEn and aDi used by the thermometers"},
    ColumnGroup{"PM84_1_CpxOpx_kbar",  "Two-pyroxene pressures, kbar"},
    ColumnGroup{"TWB73_CpxOpx_C",      "Two-pyroxene temperatures, &deg;C"},
    ColumnGroup{"TBK90_Ca_Opx_C",      "Ca-in-orthopyroxene temperatures, &deg;C"},
    ColumnGroup{"Check_Opx",           "Orthopyroxene check: <code>Opx</code>, a blank, or empty without an orthopyroxene"},
};
// clang-format on

// ---- P and T solved together (JointPressureTemperature.h), and the equilibrium tests
// Columns after the 211 and after the checks, wherever results are shown: for each
// recommended pairing the solved P, the published 1-sigma error of its barometer, the
// solved T, that of its thermometer, and whether the search settled; then the value of
// each test of equilibrium of the pair (EquilibriumTests.h), which the checks flag. The
// 211 keep their meaning (P and T of the row).
namespace joint_columns {

using R = const RowResult&;
using Text = std::string_view;
using result_columns::number;
using result_columns::text;
constexpr ColumnFormat Fixed2 = ColumnFormat::Fixed2;
constexpr ColumnFormat Fixed4 = ColumnFormat::Fixed4;
constexpr ColumnFormat Whole = ColumnFormat::Whole;
using enum JointMethod;

// clang-format off
inline constexpr std::size_t kEquilibriumColumns = 2;
inline constexpr std::array<ResultColumn, 5 * kJointMethods + kEquilibriumColumns> kTable{{
    number("[P 32a+32d-Cpx", "P_Solved_32a32d_Cpx_kbar", Fixed2, [](R r) { return r.joint[Cpx32a32d].P; }),
    number("±1σ Eq32a", "P_Solved_32a32d_Cpx_SE_kbar", Fixed2, [](R r) { return jointMethodSigma(r.joint, Cpx32a32d, true); }),
    number("T 32a+32d-Cpx", "T_Solved_32a32d_Cpx_C", Whole, [](R r) { return r.joint[Cpx32a32d].T; }),
    number("±1σ Eq32d", "T_Solved_32a32d_Cpx_SE_C", Whole, [](R r) { return jointMethodSigma(r.joint, Cpx32a32d, false); }),
    text("Settled]", "Settled_32a32d_Cpx", [](R r) -> Text { return settlementText(r.joint[Cpx32a32d].settlement); }),
    number("[P NT00-Cpx", "P_Solved_NT00_Cpx_kbar", Fixed2, [](R r) { return r.joint[CpxNT00].P; }),
    number("±1σ PNT00", "P_Solved_NT00_Cpx_SE_kbar", Fixed2, [](R r) { return jointMethodSigma(r.joint, CpxNT00, true); }),
    number("T NT00-Cpx", "T_Solved_NT00_Cpx_C", Whole, [](R r) { return r.joint[CpxNT00].T; }),
    number("±1σ TNT00", "T_Solved_NT00_Cpx_SE_C", Whole, [](R r) { return jointMethodSigma(r.joint, CpxNT00, false); }),
    text("Settled]", "Settled_NT00_Cpx", [](R r) -> Text { return settlementText(r.joint[CpxNT00].settlement); }),
    number("[P 38+36-Cpx-Opx", "P_Solved_38_36_CpxOpx_kbar", Fixed2, [](R r) { return r.joint[Pair38_36].P; }),
    number("±1σ Eq38", "P_Solved_38_36_CpxOpx_SE_kbar", Fixed2, [](R r) { return jointMethodSigma(r.joint, Pair38_36, true); }),
    number("T 38+36-Opx-Cpx", "T_Solved_38_36_CpxOpx_C", Whole, [](R r) { return r.joint[Pair38_36].T; }),
    number("±1σ Eq36", "T_Solved_38_36_CpxOpx_SE_C", Whole, [](R r) { return jointMethodSigma(r.joint, Pair38_36, false); }),
    text("Settled]", "Settled_38_36_CpxOpx", [](R r) -> Text { return settlementText(r.joint[Pair38_36].settlement); }),
    number("[P 39+37-Cpx-Opx", "P_Solved_39_37_CpxOpx_kbar", Fixed2, [](R r) { return r.joint[Pair39_37].P; }),
    number("±1σ Eq39", "P_Solved_39_37_CpxOpx_SE_kbar", Fixed2, [](R r) { return jointMethodSigma(r.joint, Pair39_37, true); }),
    number("T 39+37-Opx-Cpx", "T_Solved_39_37_CpxOpx_C", Whole, [](R r) { return r.joint[Pair39_37].T; }),
    number("±1σ Eq37", "T_Solved_39_37_CpxOpx_SE_C", Whole, [](R r) { return jointMethodSigma(r.joint, Pair39_37, false); }),
    text("Settled]", "Settled_39_37_CpxOpx", [](R r) -> Text { return settlementText(r.joint[Pair39_37].settlement); }),
    number("[KD(Fe-Mg) Cpx-Opx", "KD_FeMg_CpxOpx", Fixed4, [](R r) { return equilibrium::kdFeMg(r); }),
    number("ΔT TBK90 Ca (oC)]", "dT_TBK90_Ca_CpxOpx_C", Fixed2, [](R r) { return equilibrium::caTemperatureDifference(r); }),
}};
// clang-format on

}  // namespace joint_columns

inline constexpr const auto& kJointColumnTable = joint_columns::kTable;
inline constexpr int kJointColumns = static_cast<int>(kJointColumnTable.size());

// The number of the joint column with that machine-friendly name, or -1.
constexpr int jointColumnIndex(std::string_view name) {
    for (std::size_t i = 0; i < kJointColumnTable.size(); ++i)
        if (kJointColumnTable[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace kalvoren
