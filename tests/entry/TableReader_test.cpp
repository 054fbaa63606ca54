// Tables as users have them, each made here in a few lines: the values the reader hands
// to the run are checked, not only that it reads.

#include "entry/TableReader.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "TempFolder.h"
#include "TestWorkbook.h"

namespace kalvoren {
namespace {

using test::Cell;
using test::Sheet;
using test::TempFolder;
using test::writeBytes;
using test::writeWorkbook;

struct Read {
    bool ok = false;
    std::string error;
    TableDescription description;
    std::vector<InputRow> rows;
};

Read readTable(const std::string& path, TableReaderOptions options = {}) {
    Read out;
    TableReader reader(path, options);
    out.ok = reader.ok();
    InputRow row;
    while (reader.next(row)) out.rows.push_back(row);
    // After the rows: the rows of other phases passed over are counted as they are read.
    out.description = reader.description();
    out.error = reader.error();
    return out;
}

double cpx(const InputRow& row, OxideKind oxide) {
    return row.values.cpx[oxide].value();
}

// A diopside and an augite: SiO2, TiO2, Al2O3, FeO, MgO, CaO, Na2O.
const std::string kHeadings = "SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O";
const std::string kDiopside = "55.49,0,0,0,18.61,25.9,0";
const std::string kAugite = "51.7,0.28,8.38,6.69,21.4,11.7,0.64";

// ---------------------------------------------------------------- text tables

TEST(TableReader, ReadsTextTablesOfEveryShape) {
    TempFolder folder;
    const auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (const char c : ascii) out += std::string{c, '\0'};
        return out;
    };
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        int headingRow;
        std::vector<int> rowNumbers;
        double silica, feo, pressure;
    } cases[] = {
        {"comma CSV",
         "plain.csv",
         "Sample," + kHeadings + ",P_kbar\nDi," + kDiopside + ",10\nAug," + kAugite + ",15\n",
         1,
         {2, 3},
         55.49,
         0,
         10},
        {"semicolon CSV with decimal commas",
         "german.csv",
         "Probe;SiO2;TiO2;Al2O3;FeO;MgO;CaO;Na2O\nAug;51,7;0,28;8,38;6,69;21,4;11,7;0,64\n",
         1,
         {2},
         51.7,
         6.69,
         5},
        {"title block and units row above the data",
         "title.csv",
         "Table S2. Clinopyroxene analyses\n\nSample,SiO2 (wt%),TiO2 (wt%),Al2O3 (wt%),FeOt "
         "(wt%),MgO (wt%),CaO (wt%),Na2O (wt%)\n,wt%,wt%,wt%,wt%,wt%,wt%,wt%\nAug," +
             kAugite + "\n",
         3,
         {5},
         51.7,
         6.69,
         5},
        {"TAB text with a .txt name",
         "probe.txt",
         "Point\tComment\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tTotal\n1\tcpx 3 rim\t51.7\t0.28"
         "\t8.38\t6.69\t21.4\t11.7\t0.64\t100.8\n",
         1,
         {2},
         51.7,
         6.69,
         5},
        {"UTF-16 Unicode text",
         "unicode.txt",
         utf16("Sample\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\r\nAug\t51.7\t0.28\t8.38\t6.69\t21.4"
               "\t11.7\t0.64\r\n"),
         1,
         {2},
         51.7,
         6.69,
         5},
        {"Windows-1252 with \xC2\xB0"
         "C",
         "latin.tsv",
         "Sample\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tT (\xB0"
         "C)\nAug\t51.7\t0.28\t8.38\t6.69"
         "\t21.4\t11.7\t0.64\t1200\n",
         1,
         {2},
         51.7,
         6.69,
         5},
        {"R's SiO2.cpx and a data file's name",
         "r.dat",
         "Ref,SiO2.cpx,TiO2.cpx,Al2O3.cpx,FeO.cpx,MgO.cpx,CaO.cpx,Na2O.cpx,SiO2.liq\nX," + kAugite +
             ",50\n",
         1,
         {2},
         51.7,
         6.69,
         5},
    };
    for (const Case& c : cases) {
        writeBytes(folder.file(c.name), c.bytes);
        const Read r = readTable(folder.file(c.name));
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(r.description.headingRow, c.headingRow) << c.what;
        ASSERT_EQ(r.rows.size(), c.rowNumbers.size()) << c.what;
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            EXPECT_EQ(r.rows[i].number, c.rowNumbers[i]) << c.what;
        EXPECT_EQ(cpx(r.rows[0], OxideKind::SiO2), c.silica) << c.what;
        EXPECT_EQ(cpx(r.rows[0], OxideKind::FeO), c.feo) << c.what;
        EXPECT_EQ(r.rows[0].values.pressure.value(), c.pressure) << c.what;
        EXPECT_TRUE(r.rows[0].notes.empty()) << c.what;
    }
}

TEST(TableReader, TellsWhatItTookFromEachColumn) {
    TempFolder folder;
    writeBytes(folder.file("t.csv"),
               "Table 1\nComment,SiO2 (wt%),TiO2,Al2O3,FeOt,MgO,CaO,P2O5,Total,T_K\n,wt%,,,,,,,,K\n"
               "a," +
                   kAugite.substr(0, kAugite.rfind(',')) + ",0.1,99,1473.15\n");
    const Read r = readTable(folder.file("t.csv"));
    ASSERT_TRUE(r.ok) << r.error;
    const TableDescription& d = r.description;
    EXPECT_EQ(d.where(),
              "comma-separated text (UTF-8), headings in line 2; line 3 (units or nothing) is "
              "skipped");
    EXPECT_EQ(d.usedColumns()[0], "\"Comment\" (1): sample, clinopyroxene");
    EXPECT_EQ(d.usedColumns()[1], "\"SiO2 (wt%)\" (2): SiO2, clinopyroxene");
    EXPECT_EQ(d.unusedColumns(),
              (std::vector<std::string>{
                  "\"P2O5\" (8): not among the 18 oxides the program calculates",
                  "\"Total\" (9): a total (the program adds up the oxides itself)"}));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.rows[0].values.temperature.value(), 1200.0);
    EXPECT_EQ(r.rows[0].values.cpx.sample, "a");
}

// A semicolon table's decimal commas are numbers; a cell that is still not wholly a
// number is read by its leading number and noted, as always.
TEST(TableReader, DecimalCommasAreNumbersWhereTheCommaCannotSeparate) {
    TempFolder folder;
    writeBytes(folder.file("de.csv"),
               "Probe;SiO2;TiO2;Al2O3;FeO;MgO;CaO;Na2O\nA;51,98;<0,01;-0,5;6;21;12;0,6\n");
    const Read r = readTable(folder.file("de.csv"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(cpx(r.rows[0], OxideKind::SiO2), 51.98);
    EXPECT_EQ(cpx(r.rows[0], OxideKind::Al2O3), -0.5);
    EXPECT_EQ(cpx(r.rows[0], OxideKind::Na2O), 0.6);
    ASSERT_EQ(r.rows[0].notes.size(), 1u);
    EXPECT_EQ(r.rows[0].notes[0].text, "<0,01");

    // In a comma table "51,98" cannot be one cell: quoted, it is read by its leading number.
    writeBytes(folder.file("en.csv"), "Sample,SiO2,MgO,CaO\nA,\"51,98\",18,25\n");
    const Read en = readTable(folder.file("en.csv"));
    ASSERT_EQ(en.rows.size(), 1u);
    EXPECT_EQ(cpx(en.rows[0], OxideKind::SiO2), 51);
    EXPECT_EQ(en.rows[0].notes.size(), 1u);
}

// P and T of a cation table are phosphorus and a site total: the defaults are used, not
// 0.02 kbar and 2.0 degrees.
TEST(TableReader, ACationTablesPAndTAreNotPressureAndTemperature) {
    TempFolder folder;
    writeBytes(folder.file("cations.csv"), "Sample," + kHeadings +
                                               ",Si,Ti,Al,Fe,Mg,Ca,Na,P,T\nAug," + kAugite +
                                               ",1.87,0.01,0.36,0.2,1.15,0.45,0.04,0.02,2.0\n");
    const Read r = readTable(folder.file("cations.csv"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_TRUE(r.rows[0].values.pressureDefaulted);
    EXPECT_TRUE(r.rows[0].values.temperatureDefaulted);
    EXPECT_EQ(r.description.unusedColumns().size(), 9u);
}

TEST(TableReader, ReadsOrthopyroxeneColumnsOnlyWhenMarked) {
    TempFolder folder;
    writeBytes(folder.file("marked.csv"),
               "Sample,SiO2,MgO,CaO,FeO,Sample_Opx,SiO2_Opx,MgO_Opx,CaO_Opx,FeO_Opx\n"
               "p1,51.7,21.4,11.7,6.69,o1,52.7,29.4,2.14,8.48\n");
    const Read marked = readTable(folder.file("marked.csv"));
    ASSERT_TRUE(marked.ok) << marked.error;
    ASSERT_EQ(marked.rows.size(), 1u);
    EXPECT_TRUE(marked.rows[0].values.hasOpx);
    EXPECT_EQ(marked.rows[0].values.opx[OxideKind::MgO].value(), 29.4);
    EXPECT_EQ(marked.rows[0].values.opx.sample, "o1");

    writeBytes(
        folder.file("unmarked.csv"),
        "Sample,SiO2,MgO,CaO,FeO,SiO2,MgO,CaO,FeO\np1,51.7,21.4,11.7,6.69,52.7,29.4,2.14,8.48\n");
    const Read unmarked = readTable(folder.file("unmarked.csv"));
    EXPECT_FALSE(unmarked.ok);
    EXPECT_TRUE(unmarked.rows.empty());
    EXPECT_NE(unmarked.error.find("unmarked.csv"), std::string::npos) << unmarked.error;
    EXPECT_NE(unmarked.error.find("SiO2_Opx, MgO_Opx, CaO_Opx"), std::string::npos)
        << unmarked.error;
}

// All iron as Fe2O3 is FeO times 2 x 71.8464 / 159.6922 = 0.89981; a row that gives FeO
// keeps it.
TEST(TableReader, ConvertsAllIronGivenAsFe2O3ToFeO) {
    TempFolder folder;
    writeBytes(folder.file("fe.csv"),
               "Sample,SiO2,MgO,CaO,FeO,Fe2O3T\na,51.7,21.4,11.7,,10\nb,51.7,21.4,11.7,6.69,10\n");
    const Read r = readTable(folder.file("fe.csv"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_NEAR(cpx(r.rows[0], OxideKind::FeO), 8.9981, 1e-4);
    EXPECT_EQ(cpx(r.rows[0], OxideKind::Fe2O3), 0.0);
    EXPECT_EQ(cpx(r.rows[1], OxideKind::FeO), 6.69);
    ASSERT_FALSE(r.description.notes.empty());
    EXPECT_NE(r.description.notes.back().find("0.89981"), std::string::npos);
}

// Rows are traced to the input: named by a Comment column, or by their row number.
TEST(TableReader, NamesRowsByTheirNumberWithoutASampleColumn) {
    TempFolder folder;
    writeBytes(folder.file("n.csv"), kHeadings + "\n" + kDiopside + "\n\n" + kAugite + "\n");
    const Read r = readTable(folder.file("n.csv"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].values.cpx.sample, "row 2");
    EXPECT_FALSE(r.rows[1].isAnalysis());
    EXPECT_TRUE(r.rows[1].blank);
    EXPECT_EQ(r.rows[2].values.cpx.sample, "row 4");
}

TEST(TableReader, RefusesWhatItCannotReadSayingWhereItLooked) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        std::string says;
        bool firstRowAllNumbers;
    } cases[] = {
        {"words.csv", "Name,Rock,Age\nA,basalt,3\n", "none of lines 1 to 2 holds three", false},
        {"numbers.csv", "51.2,0.5,3.1\n50.9,0.6,3.3\n", "none of lines 1 to 2 holds three", true},
        {"opx.csv", "MgO_Opx,CaO_Opx,FeO_Opx\n29,2,10\n",
         "no column holds a clinopyroxene oxide or an orthopyroxene SiO2", false},
        {"nosilica.csv", "MgO,CaO,FeO\n21,12,6\n", "no column gives the clinopyroxene SiO2", false},
        {"empty.csv", "", "the file is empty", false},
        {"binary.csv", std::string("SiO2\0\0\0,MgO,CaO\n", 16), "NUL bytes", false},
    };
    for (const Case& c : cases) {
        writeBytes(folder.file(c.name), c.bytes);
        const Read r = readTable(folder.file(c.name));
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.error.find(c.name), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.name << ": " << r.error;
        EXPECT_EQ(r.description.firstRowAllNumbers, c.firstRowAllNumbers) << c.name;
    }
    EXPECT_NE(readTable(folder.file("missing.csv")).error.find("does not exist"),
              std::string::npos);
}

TEST(TableReader, TakesTheFirstHeadingRowWithNumbersBelowOrTheOneAsked) {
    TempFolder folder;
    // A workbook's little table of molar masses and names stands above the analyses: its
    // row of names has no number below it before the next heading row.
    writeBytes(folder.file("masses.csv"), ",60.08,79.88,101.96\n,SiO2,TiO2,Al2O3\nSample," +
                                              kHeadings + "\nAug," + kAugite + "\n");
    const Read found = readTable(folder.file("masses.csv"));
    ASSERT_TRUE(found.ok) << found.error;
    EXPECT_EQ(found.description.headingRow, 3);
    ASSERT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(cpx(found.rows[0], OxideKind::SiO2), 51.7);

    // A legend with numbers below it is taken for the headings; the row can be named.
    writeBytes(folder.file("legend.csv"),
               "SiO2,TiO2,Al2O3\n1,2,3\nSample," + kHeadings + "\nAug," + kAugite + "\n");
    EXPECT_EQ(readTable(folder.file("legend.csv")).description.headingRow, 1);
    TableReaderOptions options;
    options.headingRow = 3;
    const Read asked = readTable(folder.file("legend.csv"), options);
    ASSERT_TRUE(asked.ok) << asked.error;
    ASSERT_EQ(asked.rows.size(), 1u);
    EXPECT_EQ(asked.rows[0].values.cpx.sample, "Aug");
    EXPECT_EQ(cpx(asked.rows[0], OxideKind::Na2O), 0.64);
    options.headingRow = 9;
    EXPECT_NE(readTable(folder.file("legend.csv"), options).error.find("it has no line 9"),
              std::string::npos);
}

TEST(TableReader, ReadsThePositionalLayoutWhenAsked) {
    TempFolder folder;
    // The analysis file's 42 fields, without headings.
    std::string line =
        "Aug\t51.7\t0.28\t8.38\t\t\t\t6.69\t\t\t\t\t21.4\t11.7\t0.64\t\t\t\t\t\t15\t1200";
    line += std::string(20, '\t');
    writeBytes(folder.file("p.tsv"), line + "\n");
    TableReaderOptions positional;
    positional.positional = true;
    const Read p = readTable(folder.file("p.tsv"), positional);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0].number, 1);
    EXPECT_EQ(cpx(p.rows[0], OxideKind::MgO), 21.4);
    EXPECT_EQ(p.rows[0].values.pressure.value(), 15);
    EXPECT_EQ(p.rows[0].values.temperatureText, "1200");
}

// ---------------------------------------------------------------- workbooks

Sheet cpxSheet(double silica) {
    return {{"Run", "SiO2_Cpx", "MgO_Cpx", "CaO_Cpx", "FeOt_Cpx"},
            {"r1", silica, 21.4, 11.7, 6.69},
            {"r2", std::string("51,5"), 21.0, 12.0, 7.0}};
}

// The analyses on a sheet that was not active when the workbook was saved, behind a title
// sheet; a sheet asked for by name or number is read instead.
TEST(TableReader, FindsTheSheetThatHoldsTheClinopyroxeneOxides) {
    TempFolder folder;
    const std::string book = folder.file("book.xlsx");
    writeWorkbook(book,
                  {{"Notes", {{"Supplementary tables"}, {"S1: clinopyroxene"}}},
                   {"Opx", {{"SiO2_Opx", "MgO_Opx", "CaO_Opx"}, {52.0, 29.0, 2.0}}},
                   {"Cpx", cpxSheet(51.7)},
                   {"Cpx 2", cpxSheet(49.9)}},
                  0);
    const Read r = readTable(book);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.description.sheet, 2);
    EXPECT_EQ(r.description.sheetsWithOxides, (std::vector<int>{2, 3}));
    EXPECT_EQ(r.description.where(),
              "sheet \"Cpx\" (3 of 4, named for clinopyroxene), headings in row 1");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].number, 2);
    EXPECT_EQ(r.rows[0].values.cpx.sample, "r1");
    EXPECT_EQ(cpx(r.rows[0], OxideKind::SiO2), 51.7);
    EXPECT_EQ(cpx(r.rows[0], OxideKind::FeO), 6.69);
    // A number a workbook stores as text with a decimal comma.
    EXPECT_EQ(cpx(r.rows[1], OxideKind::SiO2), 51.5);

    for (const std::string& asked :
         {std::string("Cpx 2"), std::string("cpx 2"), std::string("4")}) {
        TableReaderOptions options;
        options.sheet = asked;
        const Read second = readTable(book, options);
        ASSERT_TRUE(second.ok) << asked << ": " << second.error;
        EXPECT_EQ(cpx(second.rows.at(0), OxideKind::SiO2), 49.9) << asked;
    }
    // A sheet of orthopyroxene oxides alone is read as orthopyroxenes.
    TableReaderOptions opx;
    opx.sheet = "Opx";
    const Read opxRows = readTable(book, opx);
    ASSERT_TRUE(opxRows.ok) << opxRows.error;
    ASSERT_EQ(opxRows.rows.size(), 1u);
    EXPECT_EQ(opxRows.rows[0].phase, RowPhase::Orthopyroxene);
    EXPECT_EQ(opxRows.rows[0].values.opx[OxideKind::SiO2].value(), 52.0);
    TableReaderOptions notes;
    notes.sheet = "Notes";
    const Read refused = readTable(book, notes);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("sheet read: \"Notes\"; sheets with clinopyroxene oxide "
                                 "headings: \"Cpx\", \"Cpx 2\""),
              std::string::npos)
        << refused.error;
    TableReaderOptions missing;
    missing.sheet = "Glass";
    EXPECT_NE(readTable(book, missing).error.find("its sheets are \"Notes\", \"Opx\", \"Cpx\""),
              std::string::npos);
}

// A supplement's block of liquid oxides stands before the clinopyroxene's, both unmarked
// under group headings; the row of units under the headings is skipped.
TEST(TableReader, ReadsTheBlockUnderItsGroupHeading) {
    TempFolder folder;
    const std::string book = folder.file("groups.xlsx");
    writeWorkbook(book,
                  {{"Data",
                    {{"Table S3", "Glass", {}, {}, "Clinopyroxene", {}, {}, {}},
                     {"Sample", "SiO2", "MgO", "CaO", "SiO2", "MgO", "CaO", "FeO"},
                     {{}, "wt%", "wt%", "wt%", "wt%", "wt%", "wt%", "wt%"},
                     {"x", 49.0, 7.0, 11.0, 51.7, 21.4, 11.7, 6.69}}}},
                  0);
    const Read r = readTable(book);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.description.headingRow, 2);
    EXPECT_EQ(r.description.groupRow, 1);
    EXPECT_EQ(r.description.skippedRows, (std::vector<int>{3}));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].number, 4);
    EXPECT_EQ(cpx(r.rows[0], OxideKind::SiO2), 51.7);
    EXPECT_EQ(cpx(r.rows[0], OxideKind::MgO), 21.4);
}

TEST(TableReader, ReadsAWorkbookSavedUnderATextName) {
    TempFolder folder;
    const std::string book = folder.file("analyses.csv");
    writeWorkbook(book, {{"Cpx", cpxSheet(51.7)}}, 0);
    const Read r = readTable(book);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.description.workbook);
    EXPECT_EQ(cpx(r.rows.at(0), OxideKind::SiO2), 51.7);
}

}  // namespace
}  // namespace kalvoren

namespace kalvoren {
namespace {

// Thermobar's example input as published: the Opx sheet was saved active; the pairs are on
// the first sheet, with P in GPa and T in K.
TEST(TableReader, FindsThePairsOfAPublishedWorkbookBehindItsActiveSheet) {
    const Read r =
        readTable(KALVOREN_TEST_DATA_DIR "/published/pairs_thermobar_two_pyroxene_input.xlsx");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.description.activeSheet, 2);
    EXPECT_EQ(r.description.sheet, 0);
    EXPECT_EQ(r.description.sheets[0], "Paired_Cpx_Opx");
    ASSERT_EQ(r.rows.size(), 23u);
    const RowInput& second = r.rows[1].values;  // Bartels' HI 97 (row 3)
    EXPECT_EQ(r.rows[1].number, 3);
    EXPECT_EQ(second.cpx.sample, "Sample 2");
    EXPECT_EQ(second.cpx[OxideKind::SiO2].value(), 51.7);
    EXPECT_EQ(second.cpx[OxideKind::FeO].value(), 6.69);
    EXPECT_TRUE(second.hasOpx);
    EXPECT_EQ(second.opx[OxideKind::MgO].value(), 29.4);
    EXPECT_DOUBLE_EQ(second.pressure.value(), 5.0);         // 0.5 GPa
    EXPECT_NEAR(second.temperature.value(), 1000.0, 1e-9);  // 1273.15 K
}

}  // namespace
}  // namespace kalvoren

namespace kalvoren {
namespace {

using test::Sheet;
using test::TempFolder;
using test::writeBytes;
using test::writeWorkbook;

double opx(const InputRow& row, OxideKind oxide) {
    return row.values.opx[oxide].value();
}

// A microprobe export of mixed phases: the `Mineral` column names each row's phase as the
// operator typed it, with spot numbers. Only the pyroxenes are handed on; the others are
// counted per phase.
TEST(TableReaderPhases, PassesOverTheRowsOfOtherPhasesAndCountsThem) {
    TempFolder folder;
    const std::string path = folder.file("export.csv");
    writeBytes(path,
               "Point,Mineral,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O\n"
               "1,Cpx 1," +
                   kAugite +
                   "\n"
                   "2,grt 1,41.2,0.3,22.6,9.9,19.8,5.1,0.02\n"
                   "3,OPX-2,55.1,0.1,2.5,10.9,30.2,1.0,0.02\n"
                   "4,px 3," +
                   kDiopside +
                   "\n"
                   "5,Hbl,43.5,2.1,11.8,11.1,14.2,11.4,2.4\n"
                   "6,GRT2,40.9,0.2,22.8,10.3,19.4,5.3,0.03\n"
                   "7,ilm,0.1,50.2,0.3,42.1,4.6,0.1,0\n"
                   "8,Amp 7,43.1,2.3,12.0,11.5,13.9,11.2,2.5\n"
                   "9,augite," +
                   kAugite + "\n");
    const Read r = readTable(path);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.description.phaseColumn, 1);
    ASSERT_EQ(r.rows.size(), 4u);
    const struct {
        int number;
        RowPhase phase;
        const char* label;
    } expected[] = {{2, RowPhase::Clinopyroxene, "Cpx 1"},
                    {4, RowPhase::Orthopyroxene, "OPX-2"},
                    {5, RowPhase::Pyroxene, "px 3"},
                    {10, RowPhase::Clinopyroxene, "augite"}};
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        EXPECT_EQ(r.rows[i].number, expected[i].number) << i;
        EXPECT_EQ(r.rows[i].phase, expected[i].phase) << i;
        EXPECT_EQ(r.rows[i].phaseLabel, expected[i].label) << i;
    }
    // The orthopyroxene's oxides stand in its own slots; the clinopyroxene's are empty, and
    // the row is still handed on.
    const InputRow& o = r.rows[1];
    EXPECT_EQ(opx(o, OxideKind::SiO2), 55.1);
    EXPECT_EQ(opx(o, OxideKind::MgO), 30.2);
    EXPECT_EQ(opx(o, OxideKind::CaO), 1.0);
    EXPECT_TRUE(o.values.hasOpx);
    EXPECT_TRUE(o.isAnalysis());  // an orthopyroxene alone is calculated as one
    EXPECT_FALSE(o.values.cpx[OxideKind::SiO2] > 0.0);
    EXPECT_EQ(o.values.opx.sample, "3");
    EXPECT_TRUE(o.values.cpx.sample.empty());
    EXPECT_EQ(cpx(r.rows[0], OxideKind::SiO2), 51.7);
    EXPECT_EQ(cpx(r.rows[2], OxideKind::SiO2), 55.49);  // a bare "px" keeps the Cpx slots

    EXPECT_EQ(r.description.passedOverRows(), 5);
    EXPECT_EQ(r.description.passedOverText(), "garnet 2, amphibole 2, ilmenite 1");
    EXPECT_EQ(r.description.usedColumns().at(1), "\"Mineral\" (2): the phase of each row");
}

// The phase words as users write them in a `Phase`, `Min.` or `Mineral name` column.
TEST(TableReaderPhases, RecognisesThePhaseColumnByItsHeading) {
    TempFolder folder;
    for (const std::string heading : {"Phase", "Min.", "Mineral name", "MINERAL"}) {
        const std::string path = folder.file("phase.csv");
        writeBytes(path, heading + "," + kHeadings + "\nOl 3,40.1,0,0,9.8,49.5,0.1,0\n" + "Di," +
                             kDiopside + "\n");
        const Read r = readTable(path);
        ASSERT_TRUE(r.ok) << heading << ": " << r.error;
        ASSERT_EQ(r.rows.size(), 1u) << heading;
        EXPECT_EQ(r.rows[0].phase, RowPhase::Clinopyroxene) << heading;
        EXPECT_EQ(r.description.passedOverText(), "olivine 1") << heading;
    }
}

// A `Mineral` text that names no phase the reader knows: the row is read by its columns,
// and the text is listed.
TEST(TableReaderPhases, ReadsARowOfAnUnknownPhaseLabelByItsColumns) {
    TempFolder folder;
    const std::string path = folder.file("unknown.csv");
    writeBytes(path, "Mineral," + kHeadings + "\nunknown grain," + kAugite + "\n?," + kDiopside +
                         "\nCpx," + kAugite + "\n");
    const Read r = readTable(path);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].phase, RowPhase::Unlabelled);
    EXPECT_EQ(r.rows[0].phaseLabel, "unknown grain");
    EXPECT_EQ(r.description.unknownLabels, 2);
    EXPECT_EQ(r.description.unknownLabelsShown, (std::vector<std::string>{"unknown grain", "?"}));
    EXPECT_EQ(r.description.passedOverRows(), 0);
}

// A point comment that begins with phase words is the phase column (and still names the
// samples); a comment column of free texts is not.
TEST(TableReaderPhases, TakesACommentColumnOfPhaseWordsForThePhases) {
    TempFolder folder;
    const std::string path = folder.file("comments.csv");
    writeBytes(path, "No.,Comment," + kHeadings + "\n1,cpx 1," + kAugite +
                         "\n2,bt 3,36.5,4.1,14.2,16.0,13.1,0.02,0.3\n3,px 2," + kDiopside +
                         "\n4,grt 1,41.2,0.3,22.6,9.9,19.8,5.1,0.02\n");
    const Read r = readTable(path);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.description.phaseColumn, 1);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].values.cpx.sample, "cpx 1");
    EXPECT_EQ(r.rows[1].values.cpx.sample, "px 2");
    EXPECT_EQ(r.rows[1].phase, RowPhase::Pyroxene);
    EXPECT_EQ(r.description.passedOverText(), "biotite 1, garnet 1");

    // Samples named like phases are samples.
    const std::string samples = folder.file("samples.csv");
    writeBytes(samples, "Sample," + kHeadings + "\nEn-3," + kAugite + "\nDi50," + kDiopside + "\n");
    const Read named = readTable(samples);
    ASSERT_TRUE(named.ok) << named.error;
    EXPECT_EQ(named.description.phaseColumn, -1);
    ASSERT_EQ(named.rows.size(), 2u);
    EXPECT_EQ(named.rows[0].phase, RowPhase::Unlabelled);
    EXPECT_EQ(cpx(named.rows[0], OxideKind::SiO2), 51.7);

    const std::string free = folder.file("free.csv");
    writeBytes(free, "Comment," + kHeadings + "\nrim of grain 3," + kAugite +
                         "\ncore near ol inclusion," + kDiopside + "\n");
    const Read f = readTable(free);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.description.phaseColumn, -1);
    EXPECT_EQ(f.rows.size(), 2u);
}

// A table of orthopyroxene oxides only is read, each row as an orthopyroxene.
TEST(TableReaderPhases, ReadsATableOfOrthopyroxenesAlone) {
    TempFolder folder;
    const std::string path = folder.file("opx.csv");
    writeBytes(
        path,
        "Sample,SiO2_Opx,Al2O3_Opx,FeOt_Opx,MgO_Opx,CaO_Opx\n  W1  ,55.1,2.5,10.9,30.2,1.0\n");
    const Read r = readTable(path);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].phase, RowPhase::Orthopyroxene);
    EXPECT_EQ(opx(r.rows[0], OxideKind::SiO2), 55.1);
    EXPECT_EQ(opx(r.rows[0], OxideKind::FeO), 10.9);
    EXPECT_EQ(r.rows[0].values.opx.sample, "W1");
    EXPECT_TRUE(r.rows[0].isAnalysis());
    EXPECT_FALSE(r.rows[0].values.cpx[OxideKind::SiO2] > 0.0);
}

// One sheet per phase, saved with the olivine sheet active: the sheet named for the
// clinopyroxene is read, and the one named for the orthopyroxene is read as orthopyroxene.
TEST(TableReaderPhases, ReadsTheSheetNamedForThePhase) {
    TempFolder folder;
    const auto sheet = [](double silica, double mgo) {
        return Sheet{{"Sample", "SiO2", "TiO2", "Al2O3", "FeO", "MgO", "CaO"},
                     {"s1", silica, 0.3, 3.0, 8.0, mgo, 12.0}};
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Sheet>> sheets;
        int active;
        std::string asked;
        int read;
        RowPhase phase;
        std::string choice;
    } cases[] = {
        {"English",
         {{"Olivine", sheet(40.0, 48.0)}, {"Cpx", sheet(51.0, 15.0)}, {"Opx", sheet(54.0, 30.0)}},
         0,
         "",
         1,
         RowPhase::Clinopyroxene,
         "named for clinopyroxene"},
        {"German",
         {{"Olivin", sheet(40.0, 48.0)},
          {"Orthopyroxen", sheet(54.0, 30.0)},
          {"Klinopyroxen", sheet(51.0, 15.0)}},
         0,
         "",
         2,
         RowPhase::Clinopyroxene,
         "named for clinopyroxene"},
        {"pyroxene sheet before an active garnet sheet",
         {{"Grt", sheet(41.0, 19.0)}, {"Px", sheet(51.0, 15.0)}},
         0,
         "",
         1,
         RowPhase::Pyroxene,
         "named for pyroxene"},
        {"orthopyroxene sheet asked for",
         {{"Olivine", sheet(40.0, 48.0)}, {"Cpx", sheet(51.0, 15.0)}, {"Opx", sheet(54.0, 30.0)}},
         0,
         "Opx",
         2,
         RowPhase::Orthopyroxene,
         "asked for"},
        {"only an orthopyroxene sheet beside a glass sheet",
         {{"Glass", sheet(70.0, 0.5)}, {"Orthopyroxene", sheet(54.0, 30.0)}},
         0,
         "",
         1,
         RowPhase::Orthopyroxene,
         "named for orthopyroxene"},
    };
    for (const Case& c : cases) {
        const std::string book = folder.file("phases.xlsx");
        writeWorkbook(book, c.sheets, c.active);
        TableReaderOptions options;
        options.sheet = c.asked;
        const Read r = readTable(book, options);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(r.description.sheet, c.read) << c.what;
        EXPECT_EQ(r.description.sheetChoice, c.choice) << c.what;
        EXPECT_NE(r.description.where().find(c.sheets[static_cast<std::size_t>(c.read)].first),
                  std::string::npos)
            << c.what;
        ASSERT_EQ(r.rows.size(), 1u) << c.what;
        EXPECT_EQ(r.rows[0].phase, c.phase) << c.what;
        const bool ortho = c.phase == RowPhase::Orthopyroxene;
        const double silica =
            ortho ? opx(r.rows[0], OxideKind::SiO2) : cpx(r.rows[0], OxideKind::SiO2);
        EXPECT_EQ(silica, ortho ? 54.0 : 51.0) << c.what;
        EXPECT_EQ(ortho ? r.rows[0].values.opx.sample : r.rows[0].values.cpx.sample, "s1")
            << c.what;
    }
}

// Run, analysis and point IDs name the rows; a column that is the same in every row gives
// way to one that varies; the blanks around names are trimmed.
TEST(TableReaderPhases, NamesTheRowsByTheirIDs) {
    TempFolder folder;
    struct Case {
        const char* what;
        std::string headings;
        std::vector<std::string> names;  // the first two rows' leading fields
        std::string expected[2];
    } cases[] = {
        {"Run_no", "Run_no", {"R12", "R13"}, {"R12", "R13"}},
        {"Analysis_ID", "Analysis_ID", {"A-1", "A-2"}, {"A-1", "A-2"}},
        {"Point Label", "Point Label", {"cpx3 / 1 .", "cpx3 / 2 ."}, {"cpx3 / 1 .", "cpx3 / 2 ."}},
        {"constant Sample type before Run_no",
         "Sample type,Run_no",
         {"Cpx,R12", "Cpx,R13"},
         {"R12", "R13"}},
        {"constant Sample type after Run",
         "Run,Sample type",
         {"R12,Cpx", "R13,Cpx"},
         {"R12", "R13"}},
        {"blanks around names", "Sample", {"  BZ 7 ", " BZ 8   "}, {"BZ 7", "BZ 8"}},
        {"a true sample column, the same in the first rows",
         "Sample,Spot",
         {"KB-1,1", "KB-1,2"},
         {"KB-1", "KB-1"}},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file("ids.tsv");
        std::string text = c.headings + "," + kHeadings + "\n";
        for (const std::string& name : c.names) text += name + "," + kAugite + "\n";
        for (char& ch : text)
            if (ch == ',') ch = '\t';
        writeBytes(path, text);
        const Read r = readTable(path);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        ASSERT_EQ(r.rows.size(), 2u) << c.what;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(r.rows[static_cast<std::size_t>(i)].values.cpx.sample, c.expected[i])
                << c.what;
    }
}

// What the unused columns are said to be.
TEST(TableReaderPhases, SaysWhyAColumnIsNotUsed) {
    TempFolder folder;
    const std::string path = folder.file("why.csv");
    writeBytes(path, "Sample," + kHeadings +
                         ",fO2,H2O,LOI,F,Cl,P2O5,olv_SiO2,plag_SiO2,amp_SiO2,liq_SiO2,gt_SiO2\n"
                         "Aug," +
                         kAugite + ",-8,0.1,0.2,0.01,0.02,0.03,40,55,45,60,41\n");
    const Read r = readTable(path);
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<std::string> unused = r.description.unusedColumns();
    const std::vector<std::string> expected = {
        "\"fO2\" (9): an oxygen fugacity, which no method of the program takes",
        "\"H2O\" (10): not among the 18 oxides the program calculates",
        "\"LOI\" (11): not among the 18 oxides the program calculates",
        "\"F\" (12): not among the 18 oxides the program calculates",
        "\"Cl\" (13): not among the 18 oxides the program calculates",
        "\"P2O5\" (14): not among the 18 oxides the program calculates",
        "\"olv_SiO2\" (15): another phase (olv)",
        "\"plag_SiO2\" (16): another phase (plag)",
        "\"amp_SiO2\" (17): another phase (amp)",
        "\"liq_SiO2\" (18): another phase (liq)",
        "\"gt_SiO2\" (19): another phase (gt)"};
    EXPECT_EQ(unused, expected);
}

// Element headings over oxide wt% (an SEM-EDS export): a hint on how to head them; the
// numbers of a cation table (about 4 per row) get none.
TEST(TableReaderPhases, HintsAtOxideHeadingsForElementColumnsThatSumTo100) {
    TempFolder folder;
    const std::string eds = folder.file("eds.csv");
    // 51.7 + 8.38 + 21.4 + 11.7 + 6.69 + 0.64 = 100.51
    writeBytes(eds, "Spectrum,Si,Al,Mg,Ca,Fe,Na\n1,51.7,8.38,21.4,11.7,6.69,0.64\n");
    const Read r = readTable(eds);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("the columns headed Si, Al, Mg ... sum to about 100 in each row"),
              std::string::npos)
        << r.error;
    const std::string cations = folder.file("cations.csv");
    writeBytes(cations, "Point,Si,Al,Mg,Ca,Fe,Na\n1,1.87,0.36,1.15,0.45,0.20,0.04\n");
    const Read c = readTable(cations);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.error.find("sum to about 100"), std::string::npos) << c.error;
}

double cpxError(const InputRow& row, OxideKind oxide) {
    return row.values.cpxError[index(oxide)];
}
double opxError(const InputRow& row, OxideKind oxide) {
    return row.values.opxError[index(oxide)];
}

// Error columns feed the 1-sigma errors of their own oxides (for the Monte Carlo of the
// analysis), whatever shape the table gives them; an oxide without one has none (NaN).
TEST(TableReader, ErrorColumnsOfEveryShapeFeedTheirOwnOxides) {
    TempFolder folder;
    // Suffixed names, of both pyroxenes: "_Err", "_std", " SD".
    writeBytes(folder.file("suffixes.csv"),
               "Sample,SiO2_Cpx,SiO2_Cpx_Err,Na2O_Cpx,Na2O_Cpx_std,MgO_Cpx,CaO_Cpx,"
               "SiO2_Opx,SiO2_Opx_Err,MgO_Opx,Al2O3 SD\n"
               "A,51.5,0.31,0.5,0.07,16,21,54,0.4,30,0.12\n");
    const Read s = readTable(folder.file("suffixes.csv"));
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(cpx(s.rows[0], OxideKind::SiO2), 51.5);  // the analysis is as it was
    EXPECT_EQ(cpxError(s.rows[0], OxideKind::SiO2), 0.31);
    EXPECT_EQ(cpxError(s.rows[0], OxideKind::Na2O), 0.07);
    EXPECT_EQ(cpxError(s.rows[0], OxideKind::Al2O3), 0.12);  // unmarked: the Cpx's
    EXPECT_TRUE(std::isnan(cpxError(s.rows[0], OxideKind::MgO)));
    EXPECT_EQ(opxError(s.rows[0], OxideKind::SiO2), 0.4);
    EXPECT_TRUE(std::isnan(opxError(s.rows[0], OxideKind::MgO)));

    // A block of the same oxides after a column headed "S.D.", and one after "±".
    for (const char* marker : {"S.D.", "\xC2\xB1"}) {
        writeBytes(folder.file("block.csv"),
                   std::string("Sample,SiO2,TiO2,Al2O3,MgO,CaO,") + marker +
                       ",SiO2,TiO2,Al2O3,MgO,CaO\nB,50.1,0.8,4.2,15,21,,0.35,0.02,0.09,,x\n");
        const Read b = readTable(folder.file("block.csv"));
        ASSERT_TRUE(b.ok) << b.error;
        ASSERT_EQ(b.rows.size(), 1u);
        EXPECT_EQ(cpx(b.rows[0], OxideKind::TiO2), 0.8);
        EXPECT_EQ(cpxError(b.rows[0], OxideKind::SiO2), 0.35);
        EXPECT_EQ(cpxError(b.rows[0], OxideKind::TiO2), 0.02);
        EXPECT_EQ(cpxError(b.rows[0], OxideKind::Al2O3), 0.09);
        // An empty error cell and one that is not a number give none.
        EXPECT_TRUE(std::isnan(cpxError(b.rows[0], OxideKind::MgO)));
        EXPECT_TRUE(std::isnan(cpxError(b.rows[0], OxideKind::CaO)));
    }

    // Without error columns, no oxide has one.
    writeBytes(folder.file("plain.csv"), "Sample,SiO2,MgO,CaO\nC,51,18,25\n");
    const Read p = readTable(folder.file("plain.csv"));
    ASSERT_EQ(p.rows.size(), 1u);
    for (double e : p.rows[0].values.cpxError) EXPECT_TRUE(std::isnan(e));
}

}  // namespace
}  // namespace kalvoren
