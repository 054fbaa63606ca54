// Clinopyroxene and orthopyroxene rows of a long table paired by a column they share, and
// the rows of two sheets of one workbook.

#include "entry/RowPairing.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "TestWorkbook.h"
#include "entry/TableReader.h"

namespace kalvoren {
namespace {

using test::Sheet;
using test::TempFolder;
using test::writeBytes;
using test::writeWorkbook;

constexpr PairingSide C = PairingSide::Clinopyroxene;
constexpr PairingSide O = PairingSide::Orthopyroxene;
constexpr PairingSide N = PairingSide::None;

// Every combination of the two pyroxenes of a key, in the clinopyroxenes' order; nothing
// for an empty key, a key of one pyroxene only, or a row without either.
TEST(RowPairing, PairsEachClinopyroxeneWithEachOrthopyroxeneOfItsKey) {
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(pairRows({"a", "a", "a", "b", "b", "c", "", "", "d"}, {C, O, C, C, O, O, C, O, N}),
              (Pairs{{0, 1}, {2, 1}, {3, 4}}));
    EXPECT_EQ(pairRows({"a", "a", "a", "a"}, {O, O, C, C}),
              (Pairs{{2, 0}, {2, 1}, {3, 0}, {3, 1}}));
    EXPECT_TRUE(pairRows({"a", "b"}, {C, O}).empty());
}

std::vector<InputRow> readPairs(std::vector<TableReader*> readers, const std::string& column,
                                long long& unpairedCpx, long long& unpairedOpx) {
    PairedRows paired(std::move(readers), column);
    EXPECT_TRUE(paired.ok()) << paired.error();
    std::vector<InputRow> rows;
    InputRow row;
    while (paired.next(row)) rows.push_back(row);
    unpairedCpx = paired.unpairedCpx();
    unpairedOpx = paired.unpairedOpx();
    return rows;
}

// A long table: the Mineral column says which pyroxene, the Sample column which rock.
TEST(RowPairing, PairsTheRowsOfALongTableByAColumn) {
    TempFolder folder;
    const std::string path = folder.file("long.csv");
    writeBytes(path,
               "Sample,Mineral,SiO2,Al2O3,FeO,MgO,CaO,Na2O,P_kbar\n"
               "W1,cpx 1,51.7,8.38,6.69,21.4,11.7,0.64,15\n"
               "W1,opx 1,55.1,2.5,10.9,30.2,1.0,0.02,\n"
               "W1,cpx 2,52.0,6.1,4.0,16.2,20.1,1.2,\n"
               "W2,grt,41.2,22.6,9.9,19.8,5.1,0.02,\n"
               "W2,cpx,51.0,5.0,5.0,16.0,20.0,1.0,\n"
               "W2,Opx,54.0,3.0,12.0,29.0,1.5,0.05,20\n"
               "W3,opx,54.5,3.1,11.0,29.5,1.2,0.03,\n");
    TableReader reader(path);
    ASSERT_TRUE(reader.ok()) << reader.error();
    long long unpairedCpx = 0, unpairedOpx = 0;
    const std::vector<InputRow> rows = readPairs({&reader}, "sample", unpairedCpx, unpairedOpx);
    ASSERT_EQ(rows.size(), 3u);
    const struct {
        int number;
        double cpxSilica, opxSilica, pressure;
        const char* cpxName;
        const char* opxName;
    } expected[] = {{2, 51.7, 55.1, 15, "W1 (row 2)", "W1 (row 3)"},
                    {4, 52.0, 55.1, 5, "W1 (row 4)", "W1 (row 3)"},
                    {6, 51.0, 54.0, 20, "W2 (row 6)", "W2 (row 7)"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const InputRow& r = rows[i];
        EXPECT_EQ(r.number, expected[i].number) << i;
        EXPECT_EQ(r.values.cpx[OxideKind::SiO2].value(), expected[i].cpxSilica) << i;
        EXPECT_EQ(r.values.opx[OxideKind::SiO2].value(), expected[i].opxSilica) << i;
        EXPECT_TRUE(r.values.hasOpx) << i;
        EXPECT_EQ(r.values.pressure.value(), expected[i].pressure) << i;
        EXPECT_EQ(r.values.cpx.sample, expected[i].cpxName) << i;
        EXPECT_EQ(r.values.opx.sample, expected[i].opxName) << i;
    }
    EXPECT_EQ(unpairedCpx, 0);
    EXPECT_EQ(unpairedOpx, 1);
    EXPECT_EQ(reader.description().passedOverText(), "garnet 1");

    TableReader again(path);
    PairedRows missing({&again}, "Rock");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("\"Rock\""), std::string::npos) << missing.error();
}

// One sheet per pyroxene, paired by the sample column they share.
TEST(RowPairing, PairsTheRowsOfTwoSheets) {
    TempFolder folder;
    const std::string book = folder.file("pairs.xlsx");
    writeWorkbook(book,
                  {{"Cpx", Sheet{{"Sample", "SiO2", "Al2O3", "FeO", "MgO", "CaO"},
                                 {"K7", 51.7, 8.38, 6.69, 21.4, 11.7},
                                 {"K8", 52.0, 6.1, 4.0, 16.2, 20.1}}},
                   {"Opx", Sheet{{"Sample", "SiO2", "Al2O3", "FeO", "MgO", "CaO"},
                                 {"K8", 55.1, 2.5, 10.9, 30.2, 1.0}}}},
                  0);
    TableReader cpx(book);
    ASSERT_TRUE(cpx.ok()) << cpx.error();
    ASSERT_EQ(cpx.description().orthopyroxeneSheet, 1);
    TableReaderOptions options;
    options.sheet = "2";
    options.sheetChoice = "paired";
    TableReader opx(book, options);
    ASSERT_TRUE(opx.ok()) << opx.error();
    EXPECT_EQ(opx.description().where(), "sheet \"Opx\" (2 of 2, paired), headings in row 1");
    long long unpairedCpx = 0, unpairedOpx = 0;
    const std::vector<InputRow> rows = readPairs({&cpx, &opx}, "Sample", unpairedCpx, unpairedOpx);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, 3);
    EXPECT_EQ(rows[0].values.cpx[OxideKind::SiO2].value(), 52.0);
    EXPECT_EQ(rows[0].values.opx[OxideKind::MgO].value(), 30.2);
    EXPECT_EQ(rows[0].values.cpx.sample, "K8 (row 3)");
    EXPECT_EQ(rows[0].values.opx.sample, "K8 (sheet Opx, row 2)");
    EXPECT_EQ(unpairedCpx, 1);
    EXPECT_EQ(unpairedOpx, 0);
}

}  // namespace
}  // namespace kalvoren
