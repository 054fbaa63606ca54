#include "entry/ColumnMapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "entry/HeadingRecognition.h"

namespace kalvoren {
namespace {

ColumnMapping mapOf(const std::vector<std::string>& headings,
                    const std::vector<std::string>& groups = {}) {
    const std::vector<std::string_view> h(headings.begin(), headings.end());
    const std::vector<std::string_view> g(groups.begin(), groups.end());
    return ColumnMapping::fromHeadings(h, g);
}

// The entry column a lone heading feeds (0: not used).
int targetOf(const std::string& heading) {
    return mapOf({heading}).columns()[0].entryColumn;
}

// Headings as users write them: the entry grid's own, Python and R conventions, units,
// subscripts, Unicode blanks, pandas' merge marks.
TEST(ColumnMapping, RecognisesHeadingsAsUsersWriteThem) {
    struct Case {
        std::string heading;
        int column;
    } cases[] = {
        {"SiO2    [c]", 2},
        {"SiO2   [o]", 25},
        {"SiO2_Cpx", 2},
        {"SiO2_Opx", 25},
        {"Cpx_SiO2", 2},
        {"Opx_SiO2", 25},
        {"SiO2(c)", 2},
        {"sio2 (o)", 25},
        {"SiO2.cpx", 2},
        {"SiO2.opx", 25},
        {"SiO2 (wt%)", 2},
        {"SiO2 wt.%", 2},
        {"SiO2 [wt%]", 2},
        {"SiO2%", 2},
        {"SIO2(WT%)", 2},
        {"SiO\xE2\x82\x82", 2},  // subscript two
        {"Al\xE2\x82\x82O\xE2\x82\x83 (wt%)", 4},
        {"SiO2\xC2\xA0(wt%)", 2},  // a non-breaking space
        {"SiO2Cpx", 2},
        {"Li2O_Opx", 42},
        {"CoO", 11},
        {"FeOt_Cpx", 8},
        {"FeO*", 8},
        {"FeOt_Opx", 31},
        {"FeO(T)", 8},
        {"FEOT(WT%)", 8},
        {"\xCE\xA3"
         "FeO",
         8},
        {"Fe2O3T", 8},
        {"Fe2O3(T)", 8},
        {"Fe2O3*", 8},
        {"Fe2O3tot", 8},
        {"Fe2O3", 7},
        {"Sample_ID_Cpx", 1},
        {"Sample_ID_Opx", 24},
        {"Sample    ", 1},
        {"SAMPLE NAME", 1},
        {"Probe", 1},
        {"P(kbar)  ", 21},
        {"P_kbar", 21},
        {"P_GPa", 21},
        {"Pressure (MPa)", 21},
        {"P", 21},
        {"T(oC)   ", 22},
        {"T_C", 22},
        {"T_K", 22},
        {"T (\xC2\xB0"
         "C)",
         22},
        {"Temperature", 22},
        {"T_K_x", 22},
        {"P_kbar_x", 21},
        {"MgO     [c]", 13},
        {"Al2O3 [o]", 27},
        {"Na2O_cpx", 15},
        // Not used: other quantities, other phases, other units, uncertainties.
        {"Rock", 0},
        {"SiO2_Liq", 0},
        {"K\xE2\x82\x82O_Liq", 0},
        {"Cpx", 0},
        {"P2O5", 0},
        {"Total", 0},
        {"NiO (ppm)", 0},
        {"SiO2 (mol%)", 0},
        {"TiO2_Cpx_Err", 0},
        {"Mg#", 0},
        {"Si", 0},
        {"P_values_noliq", 0},
        {"T(C)P2008,Eqn.33", 0},
        {"Row No", 0},
        {"Unnamed: 0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(targetOf(c.heading), c.column) << c.heading;
}

TEST(ColumnMapping, SaysWhyAColumnIsNotUsed) {
    const ColumnMapping m = mapOf({"SiO2", "SiO2_Liq", "P2O5", "Total", "NiO (ppm)", "TiO2_Err",
                                   "Mg#", "Row No", "", "Wo", "BaO", "Mineral", "Phase"});
    const auto reason = [&](int i) { return m.columns()[static_cast<std::size_t>(i)].reason; };
    EXPECT_EQ(reason(0), "");
    EXPECT_EQ(reason(1), "another phase (liq)");
    EXPECT_EQ(reason(2), "not among the 18 oxides the program calculates");
    EXPECT_EQ(reason(3), "a total (the program adds up the oxides itself)");
    EXPECT_EQ(reason(4), "in ppm, not wt%");
    EXPECT_EQ(reason(5), "an uncertainty, not an analysis");
    EXPECT_EQ(reason(6), "not recognised");
    EXPECT_TRUE(m.columns()[7].silent);
    EXPECT_TRUE(m.columns()[8].silent);
    EXPECT_EQ(reason(9), "not recognised");  // an end-member, not an oxide
    EXPECT_EQ(reason(10), "not among the 18 oxides the program calculates");
    // The first phase column is used (for the rows' phases), the second is not.
    EXPECT_TRUE(m.columns()[11].phase);
    EXPECT_EQ(reason(11), "");
    EXPECT_FALSE(m.columns()[12].phase);
    EXPECT_EQ(reason(12), "another column names the phases");
}

// A cation table: P is phosphorus and T the site total, not pressure and temperature.
TEST(ColumnMapping, BarePAndTAreNotPressureAndTemperatureBesideElementColumns) {
    const ColumnMapping cations = mapOf({"Sample", "SiO2", "MgO", "Si", "Mg", "P", "T"});
    EXPECT_TRUE(cations.sources(EntryColumn::Pressure).empty());
    EXPECT_TRUE(cations.sources(EntryColumn::Temperature).empty());
    EXPECT_NE(cations.columns()[5].reason.find("phosphorus"), std::string::npos);
    EXPECT_NE(cations.columns()[6].reason.find("site total"), std::string::npos);

    // With a unit they are what they say; without element columns the bare letters are P and T.
    const ColumnMapping units = mapOf({"SiO2", "Si", "P (kbar)", "T (C)"});
    EXPECT_EQ(units.columns()[2].entryColumn, EntryColumn::Pressure);
    EXPECT_EQ(units.columns()[3].entryColumn, EntryColumn::Temperature);
    const ColumnMapping oxides = mapOf({"SiO2", "MgO", "P", "T"});
    EXPECT_EQ(oxides.columns()[2].entryColumn, EntryColumn::Pressure);
    EXPECT_EQ(oxides.columns()[3].entryColumn, EntryColumn::Temperature);
}

// The clinopyroxene oxides, then the same names again: the second block cannot be told
// from the first and is refused with a way out, unless it follows an "S.D." column.
TEST(ColumnMapping, ARepeatedBlockOfOxidesIsRefusedUnlessItHoldsUncertainties) {
    const ColumnMapping unmarked = mapOf({"Sample", "SiO2", "TiO2", "Al2O3", "FeO", "MgO", "CaO",
                                          "SiO2", "TiO2", "Al2O3", "FeO", "MgO", "CaO"});
    EXPECT_NE(unmarked.refusal().find("columns 8 to 13"), std::string::npos) << unmarked.refusal();
    EXPECT_NE(unmarked.refusal().find("SiO2_Opx, TiO2_Opx, Al2O3_Opx"), std::string::npos)
        << unmarked.refusal();

    // Marked, the same block is the orthopyroxene.
    const ColumnMapping marked = mapOf({"SiO2", "MgO", "CaO", "SiO2_Opx", "MgO_Opx", "CaO_Opx"});
    EXPECT_EQ(marked.refusal(), "");
    EXPECT_EQ(marked.columns()[3].entryColumn, 25);

    // After "S.D." or "Detection limits": uncertainties or limits, not used.
    const ColumnMapping deviations =
        mapOf({"SiO2", "MgO", "CaO", "FeO", "S.D.", "SiO\xE2\x82\x82", "MgO", "CaO", "FeO"});
    EXPECT_EQ(deviations.refusal(), "");
    EXPECT_EQ(deviations.sources(2).size(), 1u);
    EXPECT_EQ(deviations.sources(8).size(), 1u);
    EXPECT_NE(deviations.columns()[5].reason.find("uncertainties"), std::string::npos);
    const ColumnMapping limits =
        mapOf({"SiO2", "MgO", "CaO", "Detection limits (\xC2\xB5g/g)", "SiO2", "MgO", "CaO"});
    EXPECT_EQ(limits.refusal(), "");
    EXPECT_EQ(limits.columns()[4].reason,
              "detection limits (in the block after \"Detection limits (\xC2\xB5g/g)\")");
}

// A group heading above a block names its phase: a supplement's liquid block first, its
// clinopyroxene second, both without marks.
TEST(ColumnMapping, GroupHeadingsAboveTheBlocksNameTheirPhases) {
    const ColumnMapping m =
        mapOf({"Sample_ID", "SiO2", "TiO2", "MgO", "", "SiO2", "TiO2", "MgO", "P_GPa"},
              {"Train/Validation Data", "Liquid (Glass) Composition", "", "", "",
               "Clinopyroxene Composition", "", "", ""});
    EXPECT_EQ(m.refusal(), "");
    EXPECT_EQ(m.columns()[1].entryColumn, 0);
    EXPECT_EQ(m.columns()[1].reason, "another phase (liquid)");
    EXPECT_EQ(m.columns()[5].entryColumn, 2);
    EXPECT_EQ(m.columns()[7].entryColumn, 13);
    EXPECT_EQ(m.columns()[8].entryColumn, EntryColumn::Pressure);
    EXPECT_EQ(m.groupPhases(), 6);
}

// A calculating workbook: the clinopyroxene and orthopyroxene entered under their group
// headings, then its own calculations under the same oxide names, and its own P and T.
TEST(ColumnMapping, BlocksOfAWorkbooksOwnCalculationsAreNotAnalyses) {
    const ColumnMapping m =
        mapOf({"Experiment/Sample", "P (GPa)", "T (C)", "SiO2", "MgO", "CaO", "SiO2", "MgO", "CaO",
               "T(C )", "SiO2", "MgO", "CaO"},
              {"", "", "", "Clinopyroxene Composition", "", "", "Orthopyroxene Composition", "", "",
               "For calculation", "Mole Proportions", "", ""});
    EXPECT_EQ(m.refusal(), "");
    EXPECT_EQ(m.columns()[0].entryColumn, EntryColumn::CpxSample);
    EXPECT_EQ(m.columns()[3].entryColumn, 2);
    EXPECT_EQ(m.columns()[6].entryColumn, 25);
    EXPECT_EQ(m.columns()[9].reason, "another column gives the temperature");
    EXPECT_EQ(m.columns()[10].reason,
              "a second block of the same oxides, under \"Mole Proportions\"");
    EXPECT_EQ(m.sources(2).size(), 1u);
}

TEST(ColumnMapping, TheSampleComesFromTheFirstOfTheOtherNamesWhenNoneIsHeadedSample) {
    const ColumnMapping m = mapOf({"Point", "Comment", "SiO2", "Run"});
    ASSERT_EQ(m.sources(EntryColumn::CpxSample).size(), 1u);
    EXPECT_EQ(m.sources(EntryColumn::CpxSample)[0].tableColumn, 3);  // Run before Comment
    EXPECT_FALSE(m.samplesByRowNumber());
    EXPECT_EQ(mapOf({"Sample #", "SiO2"}).sources(EntryColumn::CpxSample)[0].tableColumn, 0);
    EXPECT_TRUE(mapOf({"SiO2", "MgO"}).samplesByRowNumber());
    // A sample heading wins over the other names.
    EXPECT_EQ(mapOf({"Comment", "Sample_ID_Cpx", "SiO2"}).sources(1)[0].tableColumn, 1);
}

TEST(ColumnMapping, TheSecondUnmarkedSampleIsTheOrthopyroxenesInTheGridsLayout) {
    const ColumnMapping grid = mapOf({"Sample    ", "SiO2    [c]", "Sample    ", "SiO2   [o]"});
    EXPECT_EQ(grid.columns()[2].entryColumn, EntryColumn::OpxSample);
    // Without orthopyroxene columns a second sample heading is the clinopyroxene's, used
    // where the first is empty.
    const ColumnMapping compilation = mapOf({"Sample_ID_Cpx", "SiO2", "Sample_ID"});
    EXPECT_EQ(compilation.columns()[2].entryColumn, EntryColumn::CpxSample);
    EXPECT_EQ(compilation.columns()[2].rank, 1);
}

// Where two columns name the same oxide or sample, the second is used in the rows where
// the first is empty; all iron only where the row gives neither FeO nor Fe2O3, and
// converted from Fe2O3 to FeO. P and T come from their first column only: a workbook's
// later P and T columns are often its own results.
TEST(ColumnMapping, PlacesEachRowFromTheFirstColumnThatHoldsAValue) {
    const ColumnMapping m =
        mapOf({"SiO2", "FeO", "Fe2O3", "FeOt", "Fe2O3T", "NiO", "NiO_Cpx", "T_C", "T_K", "P_GPa"});
    EntryRow row;
    EntryUnits units;
    std::array<std::string, kTableColumns> scratch;
    struct Case {
        std::vector<std::string_view> fields;
        std::string_view feo, fe2o3, nio, t;
        double ironFactor;
        bool kelvin;
    } cases[] = {
        {{"50", "8", "1", "9", "", "0.1", "", "1200", "", "1"},
         "8",
         "1",
         "0.1",
         "1200",
         1.0,
         false},
        {{"50", "", "2", "9", "10", "", "0.2", "", "1473.15", "1"}, "", "2", "0.2", "", 1.0, false},
        {{"50", "", "", "9", "10", "", "", "", "", ""}, "9", "", "", "", 1.0, false},
        {{"50", " ", "", "", "10", "", "", "", "", ""}, "10", "", "", "", 0.0, false},
    };
    for (const Case& c : cases) {
        m.place(c.fields, nullptr, false, row, units, scratch);
        EXPECT_EQ(row[8], c.feo) << c.feo;
        EXPECT_EQ(row[7], c.fe2o3);
        EXPECT_EQ(row[10], c.nio);
        EXPECT_EQ(row[22], c.t);
        EXPECT_EQ(units.temperatureInKelvin, c.kelvin) << c.t;
        if (c.ironFactor == 0.0)
            EXPECT_NEAR(units.cpxIronFactor, 0.89981, 5e-6);  // 2 x 71.8464 / 159.6922
        else
            EXPECT_EQ(units.cpxIronFactor, 1.0);
        EXPECT_EQ(units.pressureFactor, c.fields[9].empty() ? 1.0 : 10.0);
    }
    EXPECT_EQ(m.columns()[8].reason, "another column gives the temperature");
    const RowInput fe2o3 = readEntryRow(row, 1, units).values;
    EXPECT_NEAR(fe2o3.cpx[OxideKind::FeO].value(), 10 * 2 * 71.8464 / 159.6922, 1e-12);
}

TEST(ColumnMapping, ReadsDecimalCommasOnlyWhenAsked) {
    const ColumnMapping m = mapOf({"Sample", "SiO2", "MgO", "T"});
    EntryRow row;
    EntryUnits units;
    std::array<std::string, kTableColumns> scratch;
    EXPECT_EQ(m.place({"Di,1", "51,98", "-0,5", "1250,5"}, nullptr, true, row, units, scratch), 3);
    EXPECT_EQ(row[1], "Di,1");  // a sample name keeps its comma
    EXPECT_EQ(row[2], "51.98");
    EXPECT_EQ(row[13], "-0.5");
    EXPECT_EQ(row[22], "1250.5");
    // Not wholly a number with one comma: left for the reader to judge and report.
    EXPECT_EQ(m.place({"x", "1,234.5", "5,1,2", ","}, nullptr, true, row, units, scratch), 0);
    EXPECT_EQ(row[2], "1,234.5");
    EXPECT_EQ(m.place({"x", "51,98", "", ""}, nullptr, false, row, units, scratch), 0);
    EXPECT_EQ(row[2], "51,98");
}

// A workbook's number cells travel as numbers to their entry columns.
TEST(ColumnMapping, NumbersGoWithTheirFields) {
    const ColumnMapping m = mapOf({"Sample", "SiO2_Cpx", "Comment"});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> numbers{nan, 50.123456789012345, 7.0};
    EntryRow row;
    EntryUnits units;
    std::array<std::string, kTableColumns> scratch;
    m.place({"cpx", "50.1234567890123", "7"}, &numbers, true, row, units, scratch);
    EXPECT_FALSE(row.holdsNumber(1));
    ASSERT_TRUE(row.holdsNumber(2));
    EXPECT_EQ(row.numbers[2], 50.123456789012345);
    for (int c = 3; c < kTableColumns; ++c) EXPECT_FALSE(row.holdsNumber(c)) << c;
}

TEST(ColumnMapping, PositionalFollowsTheAnalysisFileOrder) {
    const ColumnMapping m = ColumnMapping::positional();
    ASSERT_EQ(m.columns().size(), 42u);
    EXPECT_EQ(m.sources(1)[0].tableColumn, 0);
    EXPECT_EQ(m.sources(42)[0].tableColumn, 41);
    EXPECT_TRUE(m.sources(20).empty());
}

TEST(ColumnMapping, NamesColumnsByLetterInWorkbooks) {
    EXPECT_EQ(columnName(0, ColumnNaming::Letters), "A");
    EXPECT_EQ(columnName(25, ColumnNaming::Letters), "Z");
    EXPECT_EQ(columnName(26, ColumnNaming::Letters), "AA");
    EXPECT_EQ(columnName(701, ColumnNaming::Letters), "ZZ");
    EXPECT_EQ(columnName(702, ColumnNaming::Letters), "AAA");
    EXPECT_EQ(columnName(10, ColumnNaming::Numbers), "11");
}

}  // namespace
}  // namespace kalvoren
