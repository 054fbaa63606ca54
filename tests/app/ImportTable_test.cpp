// Import Table driven as the user drives it: the File menu item or the toolbar button, the
// file dialog, the preview (looked at, and answered), the grid filled; and Load of a sheet
// with named columns offering Import Table instead of shifted columns.

#include <xlsxwriter.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <cstdlib>

#include "DesktopFixture.h"
#include "entry/screen/ImportTableDialog.h"

namespace kalvoren::testing {
namespace {

class ImportTableTest : public DesktopFixture {
  protected:
    // What the preview showed, and the answer given to it.
    struct Seen {
        int times = 0;
        QStringList sheets;
        int sheet = -1;
        int headingRow = 0;
        QStringList takenAs;  // column 2 of the column table
        QString rows;
        int cellsListed = 0;
        QString message;
        bool importEnabled = false;
    } seen;
    bool answer = true;
    std::function<void(ImportTableDialog&)> before;  // acts on the preview before answering

    void SetUp() override {
        DesktopFixture::SetUp();
        entry().setImportPreview([this](ImportTableDialog& dialog) {
            if (before) before(dialog);
            ++seen.times;
            seen.sheets.clear();
            for (int i = 0; i < dialog.sheetList()->count(); ++i)
                seen.sheets << dialog.sheetList()->itemText(i);
            seen.sheet = dialog.sheetList()->currentIndex();
            seen.headingRow = dialog.headingRowBox()->value();
            seen.takenAs.clear();
            for (int r = 0; r < dialog.columnTable()->rowCount(); ++r)
                seen.takenAs << dialog.columnTable()->item(r, 1)->text() + ": " +
                                    dialog.columnTable()->item(r, 2)->text();
            seen.rows = dialog.rowsLabel()->text();
            seen.cellsListed = dialog.cellTable()->rowCount();
            seen.message = dialog.messageLabel()->text();
            seen.importEnabled = dialog.importButton()->isEnabled();
            if (const char* dir = std::getenv("KALVOREN_SCREENSHOT_DIR"))
                dialog.grab().save(QString::fromUtf8(dir) + QStringLiteral("/import-table.png"));
            return answer;
        });
    }

    std::string file(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder / name;
        writeBytes(path, bytes);
        return path.string();
    }
};

const std::string kGermanTable =
    "Analysen der Klinopyroxene\n"
    "Probe;SiO2 (wt%);TiO2;Al2O3;FeOt;MgO;CaO;Na2O;P2O5;Total\n"
    "Aug 1;51,7;0,28;8,38;6,69;21,4;11,7;0,64;<0,01;100,8\n"
    "Aug 2;52,01;0,3;7,9;6,5;21,9;11,2;0,6;0,02;100,4\n";

TEST_F(ImportTableTest, PreviewsThenFillsTheGridFromAnyTable) {
    const std::string path = file("analysen.csv", kGermanTable);
    dialog.answers = {QString::fromStdString(path)};
    choose("mnuImportTable");
    EXPECT_EQ(dialog.filtersShown.back(), QString::fromUtf8(kTableFileFilter));
    ASSERT_EQ(seen.times, 1);
    EXPECT_TRUE(seen.importEnabled);
    EXPECT_EQ(seen.headingRow, 2);
    EXPECT_TRUE(seen.takenAs.contains(QStringLiteral("SiO2 (wt%): SiO2, clinopyroxene")))
        << seen.takenAs.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(seen.takenAs.contains(
        QStringLiteral("Total: not used: a total (the program adds up the oxides itself)")));
    EXPECT_TRUE(seen.rows.startsWith(QStringLiteral("2 rows to import, 2 with an analysis")))
        << seen.rows.toStdString();
    EXPECT_EQ(seen.cellsListed, 0);

    EXPECT_EQ(cell(1, EntryColumn::CpxSample), "Aug 1");
    EXPECT_EQ(cell(1, EntryColumn::CpxFirstOxide), "51.7");
    EXPECT_EQ(cell(2, EntryColumn::CpxFirstOxide + 6), "6.5");  // FeOt
    EXPECT_EQ(cell(3, EntryColumn::CpxFirstOxide), "");
    EXPECT_TRUE(entry().isDataEntryLayout());
    EXPECT_EQ(entry().statusPanelText(1), QString::fromStdString(path));
    EXPECT_EQ(entry().screenTitle(), QStringLiteral("Data Entry Screen"));
    EXPECT_FALSE(entry().hasUnsavedChanges());  // the analyses are in the file

    // Calculate takes the imported analyses as they stand: no analysis file is asked for.
    const std::size_t dialogsBefore = dialog.filtersShown.size();
    choose("mnuOpen");
    EXPECT_EQ(dialog.filtersShown.size(), dialogsBefore);
    ASSERT_NE(program->resultsScreen(), nullptr);
    EXPECT_EQ(program->resultsScreen()->grid().rows(), 2 + 2);
    EXPECT_EQ(program->resultsScreen()->grid().text(2, 0), "Aug 1");
    EXPECT_EQ(cell(1, EntryColumn::CpxSample), "Aug 1");

    // The toolbar button runs the same command.
    dialog.answers = {QString::fromStdString(path)};
    pressToolButton("tbImportTable");
    EXPECT_EQ(seen.times, 2);
}

// A supplement's table as it comes (the picture in docs/screenshots/import-table.png is
// this preview: KALVOREN_SCREENSHOT_DIR=docs/screenshots).
TEST_F(ImportTableTest, ThePreviewShowsWhatIsTakenLeftAndNotANumber) {
    const std::string path = file(
        "supplement.tsv",
        "Table S3. Clinopyroxene rims and cores, electron microprobe\n"
        "\n"
        "Comment\tSiO2\tTiO2\tAl2O3\tCr2O3\tFe2O3T\tMnO\tMgO\tCaO\tNa2O\tK2O\tTotal\tP_GPa\t"
        "T (\xC2\xB0"
        "C)\tSiO2_Err\tSi\n"
        "\twt%\twt%\twt%\twt%\twt%\twt%\twt%\twt%\twt%\twt%\twt%\tGPa\t\xC2\xB0"
        "C\t1\xCF\x83\t"
        "apfu\n"
        "ol-hosted cpx core\t51,7\t0,28\t8,38\tb.d.\t7,43\t0,15\t21,4\t11,7\t0,64\t<0,01\t101,6\t"
        "1,5\t1325\t0,3\t1,83\n"
        "ol-hosted cpx rim\t52,3\t0,7\t3\t0,58\t5,67\t0,11\t16,6\t21,5\t0,33\t0\t100,8\t\t\t0,3\t"
        "1,93\n");
    dialog.answers = {QString::fromStdString(path)};
    choose("mnuImportTable");
    ASSERT_EQ(seen.times, 1);
    EXPECT_TRUE(seen.importEnabled);
    EXPECT_EQ(seen.headingRow, 3);
    EXPECT_TRUE(seen.takenAs.contains(
        QStringLiteral("Fe2O3T: FeO, clinopyroxene, from all iron as Fe2O3 (× 0.89981)")))
        << seen.takenAs.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(seen.takenAs.contains(
        QStringLiteral("SiO2_Err: not used: an uncertainty, not an analysis")));
    EXPECT_EQ(seen.cellsListed, 2);  // "b.d." and "<0,01"
    EXPECT_EQ(cell(1, EntryColumn::Pressure), "15");
    EXPECT_EQ(cell(1, EntryColumn::CpxFirstOxide + 4), "b.d.");
}

TEST_F(ImportTableTest, ChangesNothingUntilTheImportIsConfirmed) {
    choose("mnuNewFile");
    table().setText(1, EntryColumn::CpxSample, "mine");
    const std::string path = file("analysen.csv", kGermanTable);

    answer = false;  // Cancel in the preview
    dialog.answers = {QString::fromStdString(path)};
    choose("mnuImportTable");
    EXPECT_EQ(cell(1, EntryColumn::CpxSample), "mine");

    answer = true;  // Import, then Cancel when asked about the unsaved table
    messages.saveAnswers = {SaveChoice::Cancel};
    dialog.answers = {QString::fromStdString(path)};
    choose("mnuImportTable");
    EXPECT_EQ(cell(1, EntryColumn::CpxSample), "mine");
    EXPECT_TRUE(messages.texts().contains(QString::fromUtf8(kSaveChangesQuestion)));

    // A cancelled file dialog shows no preview.
    const int previews = seen.times;
    choose("mnuImportTable");
    EXPECT_EQ(seen.times, previews);
}

// (A table longer than the entry table is calculated into the results screen:
// LongTable_test.cpp.)
TEST_F(ImportTableTest, ATableItCannotImportIsExplainedAndNotImported) {
    dialog.answers = {QString::fromStdString(file("words.csv", "Name,Rock\nA,basalt\n"))};
    choose("mnuImportTable");
    EXPECT_FALSE(seen.importEnabled);
    EXPECT_TRUE(seen.message.contains(QStringLiteral("no heading row")))
        << seen.message.toStdString();
}

// A workbook: the Cpx sheet found behind a notes sheet saved active; the sheet list of the
// preview reads another sheet.
std::string twoCpxSheets(const std::filesystem::path& path, bool notesActive = true) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* notes = workbook_add_worksheet(book, "Notes");
    worksheet_write_string(notes, 0, 0, "Supplementary tables", nullptr);
    for (const auto& [name, silica] : {std::pair{"Cpx A", 51.7}, std::pair{"Cpx B", 49.9}}) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, name);
        if (!notesActive && silica == 51.7) worksheet_activate(sheet);
        const char* headings[] = {"Sample", "SiO2", "MgO", "CaO", "FeO"};
        for (int c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, headings[c], nullptr);
        worksheet_write_string(sheet, 1, 0, name, nullptr);
        worksheet_write_number(sheet, 1, 1, silica, nullptr);
        worksheet_write_number(sheet, 1, 2, 21.4, nullptr);
        worksheet_write_number(sheet, 1, 3, 11.7, nullptr);
        worksheet_write_number(sheet, 1, 4, 6.69, nullptr);
    }
    if (notesActive) worksheet_activate(notes);
    workbook_close(book);
    return path.string();
}

TEST_F(ImportTableTest, TheSheetCanBeChosenInThePreview) {
    dialog.answers = {QString::fromStdString(twoCpxSheets(folder / "sheets.xlsx"))};
    before = [](ImportTableDialog& preview) {
        EXPECT_EQ(preview.sheetList()->currentIndex(), 1);  // "Cpx A", found
        preview.sheetList()->setCurrentIndex(2);            // the user picks "Cpx B"
    };
    choose("mnuImportTable");
    EXPECT_EQ(seen.sheets, (QStringList{QStringLiteral("Notes"), QStringLiteral("Cpx A"),
                                        QStringLiteral("Cpx B")}));
    EXPECT_EQ(seen.sheet, 2);
    EXPECT_EQ(cell(1, EntryColumn::CpxSample), "Cpx B");
    EXPECT_EQ(cell(1, EntryColumn::CpxFirstOxide), "49.9");
}

// Load keeps the template's layout; a sheet with named columns is offered to Import Table.
TEST_F(ImportTableTest, LoadOffersImportTableForASheetWithNamedColumns) {
    const QString book = QString::fromStdString(twoCpxSheets(folder / "named.xlsx", false));
    messages.choiceAnswers = {false};
    dialog.answers = {book};
    choose("mnu07Later");
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_TRUE(
        messages.shown.back().text.contains(QStringLiteral("holds a table with named "
                                                           "columns")))
        << messages.shown.back().text.toStdString();
    EXPECT_EQ(messages.shown.back().accept, QStringLiteral("Import Table..."));
    EXPECT_EQ(seen.times, 0);
    EXPECT_FALSE(entry().isDataEntryLayout());  // nothing loaded shifted

    messages.choiceAnswers = {true};
    dialog.answers = {book};
    choose("mnu07Later");
    EXPECT_EQ(seen.times, 1);
    EXPECT_EQ(cell(1, EntryColumn::CpxFirstOxide), "51.7");

    // The template's own layout loads as it always has.
    dialog.answers = {
        QString::fromUtf8(KALVOREN_TEST_DATA_DIR "/published/pairs_lepr_wet_import100.xlsx")};
    messages.saveAnswers = {SaveChoice::Discard};
    const std::size_t shownBefore = messages.shown.size();
    choose("mnu07Later");
    EXPECT_EQ(seen.times, 1);
    for (std::size_t i = shownBefore; i < messages.shown.size(); ++i)
        EXPECT_FALSE(messages.shown[i].text.contains(QStringLiteral("named columns")));
    EXPECT_EQ(cell(1, EntryColumn::CpxFirstOxide), "48.8");
}

// A microprobe export of mixed phases: the preview counts the rows of other phases it
// leaves out; paired by the sample column, the grid receives one row per pair.
TEST_F(ImportTableTest, ThePreviewCountsOtherPhasesAndPairsThePyroxenes) {
    const std::string path = file("export.csv",
                                  "Sample,Mineral,SiO2,Al2O3,FeO,MgO,CaO\n"
                                  "W1,cpx 1,51.7,8.38,6.69,21.4,11.7\n"
                                  "W1,grt 2,41.2,22.6,9.9,19.8,5.1\n"
                                  "W1,Opx 3,55.1,2.5,10.9,30.2,1.0\n");
    dialog.answers = {QString::fromStdString(path)};
    QStringList pairChoices;
    before = [&](ImportTableDialog& preview) {
        for (int i = 0; i < preview.pairByList()->count(); ++i)
            pairChoices << preview.pairByList()->itemText(i);
        preview.pairByList()->setCurrentIndex(preview.pairByList()->findText("Sample"));
    };
    choose("mnuImportTable");
    ASSERT_EQ(seen.times, 1);
    EXPECT_TRUE(seen.takenAs.contains(QStringLiteral("Mineral: the phase of each row")))
        << seen.takenAs.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(pairChoices, (QStringList{"(no pairs)", "Sample", "Mineral"}));
    EXPECT_TRUE(
        seen.rows.contains(QStringLiteral("1 row of another phase is passed over "
                                          "(garnet 1)")))
        << seen.rows.toStdString();
    EXPECT_TRUE(seen.rows.contains(QStringLiteral("pairs by \"Sample\"")))
        << seen.rows.toStdString();
    EXPECT_EQ(cell(1, EntryColumn::CpxSample), "W1 (row 2)");
    EXPECT_EQ(cell(1, EntryColumn::CpxFirstOxide), "51.7");
    EXPECT_EQ(cell(1, EntryColumn::OpxSample), "W1 (row 4)");
    EXPECT_EQ(cell(1, EntryColumn::OpxFirstOxide), "55.1");
    EXPECT_EQ(cell(2, EntryColumn::CpxFirstOxide), "");
}

}  // namespace
}  // namespace kalvoren::testing
