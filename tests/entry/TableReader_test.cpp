// Tables as users have them, each made here in a few lines: the values the reader hands
// to the run are checked, not only that it reads.

#include "entry/TableReader.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "TempFolder.h"

namespace kalvoren {
namespace {

using test::TempFolder;
using test::writeBytes;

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
    out.description = reader.description();
    InputRow row;
    while (reader.next(row)) out.rows.push_back(row);
    out.error = reader.error();
    return out;
}

double cpx(const InputRow& row, OxideKind oxide) {
    return row.values.cpx[oxide].value();
}

// A workbook written by libxlsxwriter: sheets of cells (texts, or numbers stored as
// numbers), one of them saved active.
using Cell = std::variant<std::monostate, std::string, double>;
using Sheet = std::vector<std::vector<Cell>>;
void writeWorkbook(const std::string& path,
                   const std::vector<std::pair<std::string, Sheet>>& sheets, int active) {
    lxw_workbook* book = workbook_new(path.c_str());
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, sheets[s].first.c_str());
        const Sheet& cells = sheets[s].second;
        for (std::size_t r = 0; r < cells.size(); ++r)
            for (std::size_t c = 0; c < cells[r].size(); ++c) {
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                if (const auto* text = std::get_if<std::string>(&cells[r][c]))
                    worksheet_write_string(sheet, row, col, text->c_str(), nullptr);
                else if (const auto* number = std::get_if<double>(&cells[r][c]))
                    worksheet_write_number(sheet, row, col, *number, nullptr);
            }
        if (static_cast<int>(s) == active) worksheet_activate(sheet);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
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
                  "\"P2O5\" (8): not one of the 18 oxides the program calculates",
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
        {"opx.csv", "SiO2_Opx,MgO_Opx,CaO_Opx\n52,29,2\n", "no column holds a clinopyroxene oxide",
         false},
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
    EXPECT_EQ(r.description.where(), "sheet \"Cpx\" (3 of 4), headings in row 1");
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
    TableReaderOptions opx;
    opx.sheet = "Opx";
    const Read refused = readTable(book, opx);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("sheet read: \"Opx\"; sheets with clinopyroxene oxide headings: "
                                 "\"Cpx\", \"Cpx 2\""),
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
