// A block pasted into the entry table: headings are found as the table reader finds them,
// and the layout every spreadsheet has (no spacer columns) is spread around the spacers.

#include "entry/PastedBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/AnalysisTable.h"
#include "platform/grid/BlockText.h"

namespace kalvoren {
namespace {

// The fields of one line, joined by TAB.
std::string line(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i > 0 ? "\t" : "") + fields[i];
    return text;
}

// Sample, 18 oxides numbered 1..18, then P and T.
std::vector<std::string> cpxFields(const std::string& sample) {
    std::vector<std::string> f{sample};
    for (int i = 1; i <= 18; ++i) f.push_back(std::to_string(i));
    f.push_back("10");    // P, kbar
    f.push_back("1150");  // T, degrees C
    return f;
}

// The entry column each field of the spread block landed in.
std::vector<std::string> columnsOf(const std::string& spread, int lineWanted) {
    std::vector<std::string> cells(kTableColumns);
    walkBlockText(spread, [&](int l, int field, std::string_view cell) {
        if (l == lineWanted && field + 1 < kTableColumns) cells[std::size_t(field) + 1] = cell;
        return true;
    });
    return cells;
}

TEST(PastedBlock, TwentyOneColumnsPutPAndTInTheirColumns) {
    const std::string block = line(cpxFields("Di-1")) + "\r\n" + line(cpxFields("Di-2")) + "\r\n";
    const std::string spread = spreadAroundSpacers(block);
    ASSERT_FALSE(spread.empty());
    for (int l = 0; l < 2; ++l) {
        const auto cells = columnsOf(spread, l);
        EXPECT_EQ(cells[EntryColumn::CpxSample], l == 0 ? "Di-1" : "Di-2");
        EXPECT_EQ(cells[2], "1");    // SiO2
        EXPECT_EQ(cells[19], "18");  // Li2O
        EXPECT_EQ(cells[kSpacerColumn1], "");
        EXPECT_EQ(cells[EntryColumn::Pressure], "10");
        EXPECT_EQ(cells[EntryColumn::Temperature], "1150");
    }
}

TEST(PastedBlock, FortyAndFortyOneColumnsCarryTheOrthopyroxene) {
    std::vector<std::string> both = cpxFields("pair");
    both.push_back("Opx-1");
    for (int i = 101; i <= 118; ++i) both.push_back(std::to_string(i));
    ASSERT_EQ(both.size(), 40u);
    std::vector<std::string> firstSpacerKept = both;
    firstSpacerKept.insert(firstSpacerKept.begin() + 19, "");
    std::vector<std::string> secondSpacerKept = both;
    secondSpacerKept.insert(secondSpacerKept.begin() + 21, "");
    for (const auto& fields : {both, firstSpacerKept, secondSpacerKept}) {
        const auto cells = columnsOf(spreadAroundSpacers(line(fields)), 0);
        EXPECT_EQ(cells[EntryColumn::Pressure], "10") << fields.size();
        EXPECT_EQ(cells[EntryColumn::Temperature], "1150");
        EXPECT_EQ(cells[EntryColumn::OpxSample], "Opx-1");
        EXPECT_EQ(cells[25], "101");
        EXPECT_EQ(cells[42], "118");
    }
}

TEST(PastedBlock, OtherShapesAreLeftAsTheyAre) {
    EXPECT_EQ(spreadAroundSpacers("51.2\t0.7"), "");
    // The table's own 42 fields, spacers included.
    EXPECT_EQ(spreadAroundSpacers(line(std::vector<std::string>(42, "1"))), "");
    // Lines of unequal length are no layout.
    EXPECT_EQ(spreadAroundSpacers(line(cpxFields("a")) + "\n1\t2"), "");
}

TEST(PastedBlock, HeadingsAreReadAsImportTableReadsThem) {
    EXPECT_FALSE(startsWithHeadings(line(cpxFields("Di-1"))));
    const std::string block =
        "Sample\tP (kbar)\tSiO2\tAl2O3\tMgO\tCaO\tT (C)\r\n"
        "Di-1\t12\t51.5\t4.2\t15.1\t21.9\t1180\r\n"
        "\t\t\t\t\t\t\r\n"
        "Di-2\t8\t50.9\t5.0\t14.8\t22.3\t1150\r\n";
    ASSERT_TRUE(startsWithHeadings(block));
    const PastedTable read = readPastedTable(block);
    ASSERT_TRUE(read.error.empty()) << read.error;
    ASSERT_EQ(read.rows.size(), 2u);  // the empty line is left out
    EXPECT_EQ(read.rows[0][EntryColumn::CpxSample], "Di-1");
    EXPECT_EQ(read.rows[0][2], "51.5");  // SiO2
    EXPECT_EQ(read.rows[0][4], "4.2");   // Al2O3
    EXPECT_EQ(read.rows[1][EntryColumn::Pressure], "8");
    EXPECT_EQ(read.rows[1][EntryColumn::Temperature], "1150");
    // The columns a pasted row replaces: the ones named, never the others.
    EXPECT_EQ(read.columns, (std::vector<int>{1, 2, 4, 13, 14, 21, 22}));

    const PastedTable refused = readPastedTable("MgO\tFeO\tCaO\r\n15\t5\t20\r\n");
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(refused.error.find("kalvoren-paste"), std::string::npos) << refused.error;
}

}  // namespace
}  // namespace kalvoren
