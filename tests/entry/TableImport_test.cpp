// Import Table's reading: what the entry grid receives from a user's table, and that the
// grid then calculates what the batch tool calculates from the same table.

#include "entry/TableImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "classification/ResultRow.h"
#include "classification/RunCalculation.h"
#include "entry/AnalysisTable.h"
#include "entry/TableEntrySource.h"

namespace kalvoren {
namespace {

using test::TempFolder;
using test::writeBytes;

// The result rows of a run over `rows`.
std::vector<std::string> resultsOf(EntrySource& rows) {
    struct Sink final : ResultSink {
        std::vector<std::string> texts;
        void appendResultRow(std::string_view text, const RowResult&) override {
            texts.emplace_back(text);
        }
    } sink;
    OptionMarks marks;
    RunCalculation({rows, sink, nullptr}, marks);
    return sink.texts;
}

TEST(TableImport, GivesTheGridTheCellsInItsOwnUnits) {
    TempFolder folder;
    writeBytes(folder.file("t.csv"),
               "Title\n"
               "SiO2;TiO2;MgO;CaO;Fe2O3T;P_GPa;T_K;Al2O3\n"
               ";wt%;;;;GPa;K;\n"
               "51,7;0,28;21,4;11,7;10;1,5;1573,15;<0.01\n"
               ";;;;;;;\n"
               "50,9;0,3;20;12;;;;\n");
    const TableImport imported(folder.file("t.csv"));
    ASSERT_TRUE(imported.ok()) << imported.error();
    ASSERT_EQ(imported.rows().size(), 2u);  // the empty line 5 is left out
    EXPECT_EQ(imported.inputRows(), (std::vector<int>{4, 6}));
    EXPECT_EQ(imported.analyses(), 2);
    const auto& first = imported.rows()[0];
    EXPECT_EQ(first[EntryColumn::CpxSample], "row 4");
    EXPECT_EQ(first[EntryColumn::CpxFirstOxide], "51.7");
    // 10 Fe2O3 as FeO: 10 x 2 x 71.8464 / 159.6922 = 8.998110.
    EXPECT_NEAR(std::stod(first[EntryColumn::CpxFirstOxide + 6]), 8.998110, 5e-7);
    EXPECT_EQ(first[EntryColumn::Pressure], "15");              // 1.5 GPa
    EXPECT_EQ(first[EntryColumn::Temperature], "1300");         // 1573.15 K
    EXPECT_EQ(first[EntryColumn::CpxFirstOxide + 2], "<0.01");  // left for the run to report
    ASSERT_EQ(imported.noteCount(), 1u);
    EXPECT_EQ(imported.notes()[0].row, 4);
    EXPECT_EQ(imported.decimalCommaCells(), 8);
    EXPECT_EQ(imported.rows()[1][EntryColumn::Pressure], "");

    CellGrid table;
    capCell(table);
    imported.fill(table);
    EXPECT_EQ(table.text(1, EntryColumn::CpxFirstOxide), "51.7");
    EXPECT_EQ(table.text(2, EntryColumn::CpxSample), "row 6");
    EXPECT_EQ(table.text(3, EntryColumn::CpxFirstOxide), "");
}

// The grid filled by Import Table calculates what the batch tool's reader calculates.
TEST(TableImport, TheGridCalculatesWhatTheReaderCalculates) {
    const std::string published = KALVOREN_TEST_DATA_DIR "/published/pairs_lepr_wet_01.csv";
    const TableImport imported(published);
    ASSERT_TRUE(imported.ok()) << imported.error();
    EXPECT_EQ(imported.rows().size(), 317u);
    CellGrid table;
    capCell(table);
    imported.fill(table);
    TableEntrySource grid(table);
    TableReader reader(published);
    const std::vector<std::string> fromGrid = resultsOf(grid);
    const std::vector<std::string> fromReader = resultsOf(reader);
    ASSERT_EQ(fromGrid.size(), 317u);
    EXPECT_EQ(fromGrid, fromReader);
}

TEST(TableImport, ATableLongerThanTheEntryTablePointsToTheBatchTool) {
    TempFolder folder;
    std::string text = "SiO2,MgO,CaO\n";
    for (int i = 0; i < 1001; ++i) text += "55.49,18.61,25.9\n";
    writeBytes(folder.file("long.csv"), text);
    const TableImport imported(folder.file("long.csv"));
    EXPECT_FALSE(imported.ok());
    EXPECT_TRUE(imported.tooManyRows());
    EXPECT_NE(imported.error().find("more than 1000 rows"), std::string::npos) << imported.error();
    EXPECT_NE(imported.error().find("kalvoren-calc"), std::string::npos);

    // Exactly 1000 rows fit.
    writeBytes(folder.file("fits.csv"), text.substr(0, text.rfind("55.49")));
    EXPECT_TRUE(TableImport(folder.file("fits.csv")).ok());
}

TEST(TableImport, ATableTheReaderRefusesIsNotImported) {
    TempFolder folder;
    writeBytes(folder.file("n.csv"), "Name,Rock\nA,basalt\n");
    const TableImport imported(folder.file("n.csv"));
    EXPECT_FALSE(imported.ok());
    EXPECT_FALSE(imported.tooManyRows());
    EXPECT_NE(imported.error().find("no heading row"), std::string::npos);
    EXPECT_TRUE(imported.rows().empty());
}

}  // namespace
}  // namespace kalvoren

namespace kalvoren {
namespace {

WorkbookBlock blockOf(const std::vector<std::vector<std::string>>& rows) {
    WorkbookBlock block;
    block.rows = static_cast<int>(rows.size());
    block.cols = kTableColumns;
    block.cells.resize(static_cast<std::size_t>(block.rows * block.cols));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty())
                block.cells[r * kTableColumns + c] = WorkbookCell{WorkbookCell::Text, rows[r][c]};
    return block;
}

// Load copies a sheet as it stands; a sheet of named columns would land shifted.
TEST(TableImport, TellsANamedTableFromTheEntryLayout) {
    std::vector<std::string> entryLayout(kEntryHeadings.begin(), kEntryHeadings.end());
    EXPECT_FALSE(holdsNamedColumnsOutsideTheEntryLayout(blockOf({entryLayout, {"1", "a", "51"}})));
    // Numbers only: the entry layout without headings.
    EXPECT_FALSE(holdsNamedColumnsOutsideTheEntryLayout(blockOf({{"1", "a", "51", "0.3"}})));
    // Named columns from column A: every quantity one column to the left.
    EXPECT_TRUE(holdsNamedColumnsOutsideTheEntryLayout(
        blockOf({{"Sample_ID", "SiO2_Cpx", "TiO2_Cpx", "Al2O3_Cpx"}, {"a", "51", "0.3", "3"}})));
    // The entry layout's headings below a title row.
    EXPECT_TRUE(holdsNamedColumnsOutsideTheEntryLayout(blockOf({{"Table 1"}, entryLayout})));
}

}  // namespace
}  // namespace kalvoren

namespace kalvoren {
namespace {

// A mixed export in the grid: the garnet is left out, the orthopyroxene stands in the
// orthopyroxene's columns; paired by the sample column, each pair is one grid row that
// names both input rows.
TEST(TableImport, LeavesOutOtherPhasesAndPairsThePyroxenesWhenAsked) {
    test::TempFolder folder;
    const std::string path = folder.file("mixed.csv");
    test::writeBytes(path,
                     "Sample,Mineral,SiO2,Al2O3,FeO,MgO,CaO\n"
                     "W1,cpx 1,51.7,8.38,6.69,21.4,11.7\n"
                     "W1,grt 2,41.2,22.6,9.9,19.8,5.1\n"
                     "W1,opx 3,55.1,2.5,10.9,30.2,1.0\n");
    const TableImport single(path);
    ASSERT_TRUE(single.ok()) << single.error();
    ASSERT_EQ(single.rows().size(), 2u);
    EXPECT_EQ(single.inputRows(), (std::vector<int>{2, 4}));
    EXPECT_EQ(single.analyses(), 1);
    EXPECT_EQ(single.orthopyroxenes(), 1);
    EXPECT_EQ(single.description().passedOverText(), "garnet 1");
    const auto& opx = single.rows()[1];
    EXPECT_EQ(opx[EntryColumn::CpxFirstOxide], "");
    EXPECT_EQ(opx[EntryColumn::OpxFirstOxide], "55.1");
    EXPECT_EQ(opx[EntryColumn::OpxSample], "W1");

    TableReaderOptions options;
    options.pairBy = "Sample";
    const TableImport pairs(path, options);
    ASSERT_TRUE(pairs.ok()) << pairs.error();
    ASSERT_EQ(pairs.rows().size(), 1u);
    EXPECT_EQ(pairs.inputRows(), (std::vector<int>{2}));
    const auto& pair = pairs.rows()[0];
    EXPECT_EQ(pair[EntryColumn::CpxSample], "W1 (row 2)");
    EXPECT_EQ(pair[EntryColumn::CpxFirstOxide], "51.7");
    EXPECT_EQ(pair[EntryColumn::OpxSample], "W1 (row 4)");
    EXPECT_EQ(pair[EntryColumn::OpxFirstOxide], "55.1");

    options.pairBy = "Rock";
    const TableImport missing(path, options);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("no column headed \"Rock\""), std::string::npos);
}

}  // namespace
}  // namespace kalvoren
