#include "entry/ColumnTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kalvoren {
namespace {

TableColumn numbers(std::string heading, std::vector<double> values) {
    return {std::move(heading), true, std::move(values), {}};
}
TableColumn texts(std::string heading, std::vector<std::string> values) {
    return {std::move(heading), false, {}, std::move(values)};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A frame in another tool's naming: the headings are recognised as a file's are, units
// converted from the numbers as given, and the rows numbered as asked.
TEST(ColumnTable, ReadsAFrameInAnotherToolsNaming) {
    ColumnTable table({texts("Sample_ID_Cpx", {"a", "1E3"}), numbers("SiO2_Cpx", {51.5, 50.0}),
                       numbers("FeOt_Cpx", {8.0, 7.0}), numbers("P_GPa", {1.2, kNaN}),
                       numbers("T_K", {1373.15, kNaN}), numbers("SiO2_Liq", {49.0, 48.0})},
                      {7, 9}, "the DataFrame");
    ASSERT_EQ(table.error(), "");
    InputRow row;
    ASSERT_TRUE(table.next(row));
    EXPECT_EQ(row.number, 7);
    EXPECT_EQ(row.values.cpx.sample, "a");
    EXPECT_EQ(row.values.cpx[OxideKind::SiO2].value(), 51.5);
    EXPECT_EQ(row.values.cpx[OxideKind::FeO].value(), 8.0);     // all iron as FeO
    EXPECT_DOUBLE_EQ(row.values.pressure.value(), 12.0);        // 1.2 GPa
    EXPECT_NEAR(row.values.temperature.value(), 1100.0, 1e-9);  // 1373.15 K
    ASSERT_TRUE(table.next(row));
    EXPECT_EQ(row.number, 9);
    EXPECT_EQ(row.values.cpx.sample, "1E3");  // a text stays the text it is
    EXPECT_TRUE(row.values.pressureDefaulted);
    EXPECT_TRUE(row.values.temperatureDefaulted);
    EXPECT_FALSE(table.next(row));
}

// A blank is an empty cell; an infinity is no number a table holds, read as its text and
// noted; a text cell is read by the table's rules (decimal comma, leading number).
TEST(ColumnTable, BlanksInfinitiesAndTextsAreReadAsATablesCells) {
    ColumnTable table({numbers("SiO2", {51.0}), numbers("MgO", {kInf}), numbers("CaO", {kNaN}),
                       texts("FeO", {"8,5"}), texts("MnO", {"<0.01"})},
                      {}, "the DataFrame");
    ASSERT_EQ(table.error(), "");
    InputRow row;
    ASSERT_TRUE(table.next(row));
    EXPECT_EQ(row.number, 1);
    EXPECT_EQ(row.values.cpx.sample, "row 1");
    EXPECT_EQ(row.values.cpx[OxideKind::MgO].value(), 0.0);
    EXPECT_EQ(row.values.cpx[OxideKind::CaO].value(), 0.0);
    EXPECT_EQ(row.values.cpx[OxideKind::FeO].value(), 8.5);
    EXPECT_EQ(row.values.cpx[OxideKind::MnO].value(), 0.0);
    // Noted in the order of the entry columns: MnO before MgO.
    ASSERT_EQ(row.notes.size(), 2u);
    EXPECT_EQ(row.notes[0].text, "<0.01");
    EXPECT_EQ(row.notes[1].text, "inf");
}

TEST(ColumnTable, RefusesWhatCannotBeRead) {
    struct Case {
        std::vector<TableColumn> columns;
        std::vector<int> rowNumbers;
        const char* says;
    };
    const Case cases[] = {
        {{}, {}, "it has no columns"},
        {{numbers("SiO2", {51.0, 52.0}), numbers("MgO", {15.0})}, {}, "differ in length"},
        {{numbers("SiO2", {51.0})}, {1, 2}, "2 row numbers for 1 rows"},
        {{texts("Sample", {"a"}), numbers("SiO2_Liq", {50.0})}, {}, "clinopyroxene SiO2"},
    };
    for (const Case& c : cases) {
        ColumnTable table(c.columns, c.rowNumbers, "the DataFrame");
        EXPECT_NE(table.error().find("The table the DataFrame cannot be read"), std::string::npos);
        EXPECT_NE(table.error().find(c.says), std::string::npos) << table.error();
        InputRow row;
        EXPECT_FALSE(table.next(row));
    }
}

}  // namespace
}  // namespace kalvoren
