// The results screen's Excel menu and toolbar buttons after a calculation: the grid to
// Output.xlsx in the current folder, that workbook opened, and the screen unloaded.

#include "DesktopFixture.h"

#include <unistd.h>

#include <xlsxwriter.h>
#include <zip.h>

#include <QLabel>
#include <QProgressBar>
#include <cmath>
#include <cstdlib>

#include "entry/AnalysisFile.h"
#include "entry/AnalysisTable.h"
#include "platform/Workbook.h"

namespace kalvoren::testing {
namespace {

// The results grid without the spread columns: the 211, the checks, the solved P and T
// (however many) and the run's four; and a column of the user's beside it.
constexpr int kGridColumns = kFirstJointGridColumn + kJointColumns + 4;
constexpr int kBesideResults = kGridColumns + 2;

constexpr const char* kSubtitleAfterExport =
    "A Desktop Program for Pyroxene Calculation Classification (IMA-1988) and Thermobarometry";
constexpr const char* kSubtitleAtLoad =
    "A Desktop Program for Pyroxene Calculation Classification  (IMA-1988) and Thermobarometry";

// The folder cannot be written while this lives: as root, by acting as "nobody" (root
// writes anywhere), otherwise by taking away the write permission.
class WriteProtectedFolder {
  public:
    explicit WriteProtectedFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        if (::geteuid() == 0) {
            asNobody_ = ::seteuid(65534) == 0;
        } else {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        }
    }
    ~WriteProtectedFolder() {
        if (asNobody_) {
            if (::seteuid(0) != 0) std::abort();  // the rest of the tests need root back
        } else if (::geteuid() != 0) {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
    }
    WriteProtectedFolder(const WriteProtectedFolder&) = delete;
    WriteProtectedFolder& operator=(const WriteProtectedFolder&) = delete;

  private:
    std::filesystem::path folder_;
    bool asNobody_ = false;
};

class ResultsExportTest : public DesktopFixture {
  protected:
    // The example file opened and calculated: the results screen holds its rows.
    ResultsScreen& calculateExample() {
        dialog.answers = {QString::fromStdString(exampleFile().string())};
        choose("mnuOpenFile");
        choose("mnuOpen");
        messages.shown.clear();  // the run's closing message
        ResultsScreen* screen = program->resultsScreen();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    ResultsScreen& results() { return *program->resultsScreen(); }
    void chooseOnResults(const char* name) {
        QAction* a = results().menuItem(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    void pressOnResults(const char* name) {
        QAction* button = results().toolButton(name);
        ASSERT_NE(button, nullptr) << name;
        button->trigger();
    }
    QString label(const char* name) {
        return results().findChild<QLabel*>(QString::fromUtf8(name))->text();
    }
    QProgressBar& progressBar() {
        return *results().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    }
    std::filesystem::path output() const { return folder / "Output.xlsx"; }
    // After each successful export a message gives the full path of the workbook written.
    void expectSentMessages(std::size_t count, const std::filesystem::path& written) {
        ASSERT_EQ(messages.shown.size(), count)
            << messages.texts().join(QStringLiteral(" | ")).toStdString();
        for (const auto& shown : messages.shown)
            EXPECT_EQ(shown.text, QStringLiteral("The results were sent to %1.")
                                      .arg(QString::fromStdString(written.string())));
        messages.shown.clear();
    }
    std::vector<std::filesystem::path> leftovers() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(".Output.xlsx"))
                found.push_back(entry.path());
        return found;
    }
};

// A text read back from the workbook is the grid's text, or, where the grid's text is a
// number as a spreadsheet reads it ("1,234.5000"), that number.
bool readsBackAs(const std::string& grid, const std::string& readBack) {
    if (grid == readBack) return true;
    std::string plain;
    for (const char ch : grid)
        if (ch != ',') plain += ch;
    char* end = nullptr;
    const double expected = std::strtod(plain.c_str(), &end);
    if (plain.empty() || *end != '\0') return false;
    const double got = std::strtod(readBack.c_str(), &end);
    if (readBack.empty() || *end != '\0') return false;
    return std::abs(got - expected) <= 1e-14 * std::max(1.0, std::abs(expected));
}

TEST_F(ResultsExportTest, ToolbarExportWritesEveryGridCellWithEditsAndNumbersAsNumbers) {
    ResultsScreen& screen = calculateExample();
    CellGrid& grid = screen.grid();
    const int rows = grid.rows();
    ASSERT_GT(rows, 2);
    // The result columns, the checks, the solved P and T and the run's four.
    ASSERT_EQ(grid.cols(), kGridColumns);
    // Edits typed before the export: text appended to a sample name, a number retyped.
    grid.setCurrent(2, 0);
    QTest::keyClicks(&screen.gridControl(), QStringLiteral(" rim"));
    const std::string editedName = grid.text(2, 0);
    ASSERT_TRUE(editedName.ends_with(" rim"));
    grid.setText(2, 1, "1,234.5000");

    std::vector<int> values;
    QStringList titles, subtitles;
    QObject::connect(&progressBar(), &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        titles << label("Label3");
        subtitles << label("Label2");
    });
    pressOnResults("tbSendToWorkbook");

    expectSentMessages(1, output());
    EXPECT_EQ(results().statusPanelText(9),
              QStringLiteral("Sent to ") + QString::fromStdString(output().string()));
    EXPECT_EQ(results().lastErrorNumber(), 0);
    // The banner said what was going on, and the bar showed the share of rows written.
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), rows);
    EXPECT_EQ(progressBar().maximum(), rows);
    for (const QString& t : titles) EXPECT_EQ(t, QStringLiteral("Wait Please"));
    for (const QString& t : subtitles)
        EXPECT_EQ(t, QStringLiteral("The program sends all calculated results to the Excel file "
                                    "named as Output.xlsx."));
    EXPECT_EQ(label("Label3"), QStringLiteral("Calculation Screen"));
    EXPECT_EQ(label("Label2"), QString::fromUtf8(kSubtitleAfterExport));
    EXPECT_FALSE(progressBar().isVisible());
    EXPECT_TRUE(leftovers().empty());

    // Read back: one row and one column more than the grid holds, which stay empty.
    const WorkbookReadResult read = readWorkbookBlock(output(), rows + 1, kGridColumns + 1);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.block.at(0, 0).kind, WorkbookCell::Empty);
    EXPECT_EQ(read.block.at(0, 1).text, "1");
    EXPECT_EQ(read.block.at(0, 210).text, "210");
    EXPECT_EQ(read.block.at(1, 0).text, "Sample       ");
    EXPECT_EQ(read.block.at(1, 210).text, "Chk for Opx");
    EXPECT_EQ(read.block.at(1, 211).text, "Checks");
    EXPECT_EQ(read.block.at(2, 0).text, editedName);
    EXPECT_EQ(read.block.at(2, 1).text, "1234.5");  // stored as the number, not the text
    int numbers = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kGridColumns; ++c) {
            const std::string& text = grid.text(r, c);
            const WorkbookCell& back = read.block.at(r, c);
            EXPECT_TRUE(readsBackAs(text, back.text)) << "cell " << r << "," << c << ": \"" << text
                                                      << "\" came back as \"" << back.text << "\"";
            numbers += back.text != text;
        }
        EXPECT_EQ(read.block.at(r, kGridColumns).kind, WorkbookCell::Empty);
    }
    for (int c = 0; c <= kGridColumns; ++c)
        EXPECT_EQ(read.block.at(rows, c).kind, WorkbookCell::Empty);
    // The result rows' "#,##0.0000" numbers come back without their trailing zeros.
    EXPECT_GT(numbers, 10);
}

TEST_F(ResultsExportTest, MenuExportLeavesTheBannerAndExportingAgainRewritesTheSameCells) {
    ResultsScreen& screen = calculateExample();
    const int rows = screen.grid().rows();
    QStringList titles;
    QObject::connect(&progressBar(), &QProgressBar::valueChanged,
                     [&](int) { titles << label("Label3") + label("Label2"); });
    chooseOnResults("mnuSEF");
    chooseOnResults("mnuSEF");
    expectSentMessages(2, output());
    ASSERT_FALSE(titles.isEmpty());
    for (const QString& t : titles)
        EXPECT_EQ(t, QStringLiteral("Calculation Screen") + QString::fromUtf8(kSubtitleAtLoad));
    EXPECT_EQ(label("Label2"), QString::fromUtf8(kSubtitleAtLoad));

    const WorkbookReadResult read = readWorkbookBlock(output(), rows + 3, 211);
    ASSERT_TRUE(read.ok()) << read.error;
    for (int r = rows; r < rows + 3; ++r)
        for (int c = 0; c < 211; ++c) EXPECT_EQ(read.block.at(r, c).kind, WorkbookCell::Empty);
    EXPECT_EQ(read.block.at(rows - 1, 0).text, screen.grid().text(rows - 1, 0));
}

TEST_F(ResultsExportTest, ExportRightAfterLoadingWritesTheTwoHeadingRows) {
    pressToolButton("tbNextScreen");  // Display Next Screen loads the results screen
    ASSERT_NE(program->resultsScreen(), nullptr);
    chooseOnResults("mnuSEF");
    expectSentMessages(1, output());
    const WorkbookReadResult read = readWorkbookBlock(output(), 3, 211);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.block.at(0, 0).kind, WorkbookCell::Empty);
    EXPECT_EQ(read.block.at(0, 1).text, "1");
    EXPECT_EQ(read.block.at(0, 210).text, "210");
    EXPECT_EQ(read.block.at(1, 0).text, "Sample       ");
    for (int c = 0; c < 211; ++c) EXPECT_EQ(read.block.at(2, c).kind, WorkbookCell::Empty);
}

TEST_F(ResultsExportTest, FailedExportKeepsThePreviousWorkbookAndIsReported) {
    ResultsScreen& screen = calculateExample();
    pressOnResults("tbSendToWorkbook");
    expectSentMessages(1, output());
    const std::string previous = readBytes(output());
    ASSERT_FALSE(previous.empty());

    screen.grid().setText(2, 0, "changed after the first export");
    {
        WriteProtectedFolder protect(folder);
        pressOnResults("tbSendToWorkbook");
        chooseOnResults("mnuSEF");  // the menu's export reports a failure too
    }
    // Each failure says why and offers Save As (declined here).
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto& shown : messages.shown) {
        EXPECT_EQ(shown.text, QStringLiteral("The results were not sent to %1.")
                                  .arg(QString::fromStdString(output().string())));
        EXPECT_EQ(shown.accept, QStringLiteral("Save As..."));
        EXPECT_TRUE(shown.detail.contains(QString::fromStdString(output().string())))
            << shown.detail.toStdString();
    }
    EXPECT_EQ(readBytes(output()), previous);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(label("Label3"), QStringLiteral("Calculation Screen"));
    EXPECT_EQ(label("Label2"), QString::fromUtf8(kSubtitleAfterExport));
    EXPECT_FALSE(progressBar().isVisible());
}

TEST_F(ResultsExportTest, ExportIntoAFolderThatIsGoneSaysThePathIsNotFound) {
    calculateExample();
    std::filesystem::remove_all(folder);  // the current folder is deleted under the program
    pressOnResults("tbSendToWorkbook");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Path not found"));
    EXPECT_EQ(label("Label3"), QStringLiteral("Calculation Screen"));
    EXPECT_FALSE(progressBar().isVisible());
}

TEST_F(ResultsExportTest, OpenHandsTheWrittenWorkbookToTheDesktop) {
    calculateExample();
    // Not written yet: said clearly, from the menu and from the toolbar.
    chooseOnResults("mnuOEF");
    pressOnResults("tbOpenWorkbook");
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto& shown : messages.shown) {
        EXPECT_EQ(shown.text, QStringLiteral("File not found"));
        EXPECT_TRUE(shown.detail.contains(QStringLiteral("has not been written yet")));
        EXPECT_TRUE(shown.detail.contains(QString::fromStdString(output().string())));
    }
    EXPECT_TRUE(opener.opened.empty());

    messages.shown.clear();
    pressOnResults("tbSendToWorkbook");
    pressOnResults("tbOpenWorkbook");
    chooseOnResults("mnuOEF");
    expectSentMessages(1, output());
    ASSERT_EQ(opener.opened.size(), 2u);
    for (const QUrl& url : opener.opened)
        EXPECT_EQ(url, QUrl::fromLocalFile(QString::fromStdString(output().string())));

    // A desktop without a spreadsheet program.
    opener.succeeds = false;
    pressOnResults("tbOpenWorkbook");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Component not found"));
    EXPECT_TRUE(messages.shown[0].detail.contains(QString::fromStdString(output().string())));
}

TEST_F(ResultsExportTest, ExitExcelFileUnloadsTheResultsScreen) {
    calculateExample();
    const int rowsOfOneRun = results().grid().rows();
    chooseOnResults("mnuSEF");
    chooseOnResults("mnuEOX");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program->resultsScreen(), nullptr);
    expectSentMessages(1, output());
    EXPECT_TRUE(std::filesystem::exists(output()));  // the written workbook stays

    // The next calculation starts a fresh results screen with the rows of that run only.
    choose("mnuOpen");
    ASSERT_NE(program->resultsScreen(), nullptr);
    EXPECT_EQ(results().grid().rows(), rowsOfOneRun);
}

// The inflated text of one part of a package ("" when missing).
std::string packagePart(const std::filesystem::path& file, const char* part) {
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!zip) return {};
    std::string content;
    if (zip_file_t* f = zip_fopen(zip, part, 0)) {
        char buffer[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            content.append(buffer, static_cast<std::size_t>(n));
        zip_fclose(f);
    }
    zip_discard(zip);
    return content;
}

// A sample named like a number, T entered with a comma: texts, in the workbook too.
TEST_F(ResultsExportTest, TextColumnsStayTextAndOnlyResultsBecomeNumbers) {
    ResultsScreen& screen = calculateExample();
    CellGrid& grid = screen.grid();
    grid.setText(2, 0, "1E3");
    grid.setText(2, 21, "1,100");
    grid.setText(2, 125, "0.5");  // a group column, whatever it holds
    grid.setText(2, 1, "51.70");
    chooseOnResults("mnuSEF");
    expectSentMessages(1, output());
    const std::string sheet = packagePart(output(), "xl/worksheets/sheet1.xml");
    const WorkbookReadResult read = readWorkbookBlock(output(), 3, 211);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.block.at(2, 0).text, "1E3");
    EXPECT_EQ(read.block.at(2, 21).text, "1,100");
    EXPECT_EQ(read.block.at(2, 125).text, "0.5");
    EXPECT_NE(sheet.find("<c r=\"B3\"><v>51.7</v></c>"), std::string::npos);
    EXPECT_EQ(sheet.find("<c r=\"DV3\"><v>"), std::string::npos);  // column 125 as text
}

// Output.xlsx is the user's: a note beside the results and a sheet of their own.
std::string usersOutputWorkbook(const std::filesystem::path& file) {
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* results = workbook_add_worksheet(book, "Results");
    lxw_worksheet* notes = workbook_add_worksheet(book, "My notes");
    worksheet_write_string(results, 1, kBesideResults, "checked by hand", nullptr);
    worksheet_write_string(results, 500, 0, "far below", nullptr);
    worksheet_write_string(notes, 0, 0, "thin section 7: rims only", nullptr);
    workbook_close(book);
    return packagePart(file, "xl/worksheets/sheet2.xml");
}

TEST_F(ResultsExportTest, SendingIntoTheUsersWorkbookKeepsItsOtherSheetsAndCells) {
    ResultsScreen& screen = calculateExample();
    const std::string notes = usersOutputWorkbook(output());
    ASSERT_FALSE(notes.empty());
    pressOnResults("tbSendToWorkbook");
    expectSentMessages(1, output());
    EXPECT_EQ(packagePart(output(), "xl/worksheets/sheet2.xml"), notes);
    const WorkbookReadResult read = readWorkbookBlock(output(), 501, kBesideResults + 1);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.block.at(1, kBesideResults).text, "checked by hand");
    EXPECT_EQ(read.block.at(500, 0).text, "far below");
    EXPECT_EQ(read.block.at(2, 0).text, screen.grid().text(2, 0));
    EXPECT_EQ(read.block.at(1, 210).text, "Chk for Opx");
}

TEST_F(ResultsExportTest, AWorkbookThatCannotTakeTheResultsStaysAndSaveAsIsOffered) {
    calculateExample();
    writeBytes(output(), "not a workbook");
    const auto other = folder / "Results 2.xlsx";

    // Declined: nothing is written anywhere.
    const std::size_t dialogsBefore = dialog.filtersShown.size();
    messages.choiceAnswers = {false};
    pressOnResults("tbSendToWorkbook");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].accept, QStringLiteral("Save As..."));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("The results were not sent to %1.")
                                          .arg(QString::fromStdString(output().string())));
    EXPECT_TRUE(messages.shown[0].detail.contains(QStringLiteral("not an .xlsx workbook")))
        << messages.shown[0].detail.toStdString();
    EXPECT_EQ(dialog.filtersShown.size(), dialogsBefore);
    EXPECT_EQ(readBytes(output()), "not a workbook");
    messages.shown.clear();

    // The same name again is refused; another name gets a new workbook.
    messages.choiceAnswers = {true};
    dialog.answers = {QString::fromStdString(output().string())};
    chooseOnResults("mnuSEF");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("Path/File access error"));
    messages.shown.clear();
    messages.choiceAnswers = {true};
    dialog.answers = {QString::fromStdString((folder / "Results 2").string())};
    chooseOnResults("mnuSEF");
    EXPECT_TRUE(dialog.shownForSaving.back());
    EXPECT_EQ(dialog.filtersShown.back(), QStringLiteral("Excel files (*.xlsx)|*.xlsx"));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(
        messages.shown[1].text,
        QStringLiteral("The results were sent to %1.").arg(QString::fromStdString(other.string())));
    EXPECT_EQ(readBytes(output()), "not a workbook");
    const WorkbookReadResult read = readWorkbookBlock(other, 2, 2);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.block.at(1, 0).text, "Sample       ");
}

}  // namespace
}  // namespace kalvoren::testing

namespace kalvoren::testing {
namespace {

std::vector<std::string> splitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = line.find(separator, begin);
        fields.push_back(line.substr(begin, end - begin));
        if (end == std::string::npos) return fields;
        begin = end + 1;
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines = splitFields(text, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

class ResultRunsTest : public ResultsExportTest {
  protected:
    // The example calculated twice: with the default Fe3+ estimation, then with Papike's.
    int calculateExampleTwice() {
        calculateExample();
        const int analyses = results().resultRows();
        choose("mnuFe3Papike");
        choose("mnuOpen");
        messages.shown.clear();
        return analyses;
    }
    void setResultsItem(const char* name, bool checked) {
        QAction* a = results().menuItem(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isCheckable()) << name;
        a->setChecked(checked);
    }
    // The example's first `analyses` rows as an analysis file of their own.
    std::filesystem::path shorterExample(int analyses) {
        CellGrid table;
        capCell(table);
        loadAnalysisFile(table, exampleFile().string(), {});
        for (int r = analyses + 1; r < table.rows(); ++r)
            for (int c = 1; c < table.cols(); ++c) table.setText(r, c, "");
        const auto path = folder / "shorter.pyx";
        EXPECT_TRUE(saveAnalysisFile(table, path.string()).saved);
        return path;
    }
};

TEST_F(ResultRunsTest, EachRowCarriesItsRunOnTheScreen) {
    const int n = calculateExampleTwice();
    ASSERT_GT(n, 1);
    const CellGrid& grid = results().grid();
    ASSERT_EQ(grid.rows(), 2 + 2 * n);
    EXPECT_EQ(grid.text(1, results().runGridColumn()), "Run");
    EXPECT_EQ(grid.text(1, results().inputRowGridColumn()), "Input row");
    EXPECT_EQ(grid.text(1, results().runFileGridColumn()), "File");
    EXPECT_EQ(grid.text(1, results().runOptionsGridColumn()), "Options");
    // The solved P and T follow the checks, the run's columns follow them.
    EXPECT_EQ(grid.text(1, kFirstJointGridColumn), kJointColumnTable[0].heading);
    EXPECT_EQ(results().runGridColumn(), kFirstJointGridColumn + kJointColumns);
    EXPECT_EQ(grid.text(0, results().runOptionsGridColumn()), std::to_string(215 + kJointColumns));
    for (int i = 0; i < n; ++i) {
        for (const int run : {1, 2}) {
            const int r = 2 + (run - 1) * n + i;
            EXPECT_EQ(grid.text(r, results().runGridColumn()), std::to_string(run)) << r;
            EXPECT_EQ(grid.text(r, results().runFileGridColumn()), exampleFile().string()) << r;
            EXPECT_EQ(grid.text(r, results().inputRowGridColumn()),
                      grid.text(2 + i, results().inputRowGridColumn()));
        }
        // The first run's Fe3+ by Droop, the second by Papike: both named, with the rest.
        EXPECT_EQ(grid.text(2 + i, results().runOptionsGridColumn()),
                  "6 oxygen; 4 cations; Droop (1987); Augite");
        EXPECT_EQ(grid.text(2 + n + i, results().runOptionsGridColumn()),
                  "6 oxygen; 4 cations; Papike et al. (1974); Augite");
    }
    // The example's analyses stand in its first rows, one a row.
    EXPECT_EQ(grid.text(2, results().inputRowGridColumn()), "1");
    EXPECT_EQ(grid.text(3, results().inputRowGridColumn()), "2");

    if (const char* dir = std::getenv("KALVOREN_SCREENSHOT_DIR")) {
        // The run's columns in view, beside the frozen sample names.
        ResultsScreen& screen = results();
        screen.resize(1260, 720);
        screen.gridControl().showCell(2 + n + 2, results().runOptionsGridColumn());
        QCoreApplication::processEvents();
        screen.grab().save(QString::fromUtf8(dir) + QStringLiteral("/results-two-runs.png"));
    }
}

TEST_F(ResultRunsTest, ExportResultsAsWritesBothRunsWithNamesOrGridHeadings) {
    const int n = calculateExampleTwice();
    const CellGrid& grid = results().grid();

    // TSV with the machine names: input_row first, the run's columns last.
    const auto tsv = folder / "both runs.tsv";
    dialog.answers = {QString::fromStdString(tsv.string())};
    chooseOnResults("mnuExportAs");
    ASSERT_EQ(messages.shown.size(), 1u) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("The results were exported to %1.")
                                          .arg(QString::fromStdString(tsv.string())));
    EXPECT_TRUE(dialog.shownForSaving.back());
    EXPECT_TRUE(dialog.filtersShown.back().contains(QStringLiteral("*.csv")));
    messages.shown.clear();
    const std::vector<std::string> lines = linesOf(readBytes(tsv));
    ASSERT_EQ(static_cast<int>(lines.size()), 1 + 2 * n);
    const std::vector<std::string> names = splitFields(lines[0], '\t');
    // input_row, the 211, checks, the solved P and T, then run, run_file and run_options.
    const std::size_t J = kJointColumnTable.size();
    ASSERT_EQ(names.size(), 216u + J);
    EXPECT_EQ(names[0], "input_row");
    EXPECT_EQ(names[1], "Sample_Cpx");
    EXPECT_EQ(names[212], "checks");
    EXPECT_EQ(names[213], kJointColumnTable[0].name);
    EXPECT_EQ(names[212 + J], kJointColumnTable[J - 1].name);
    EXPECT_EQ(names[213 + J], "run");
    EXPECT_EQ(names[214 + J], "run_file");
    EXPECT_EQ(names[215 + J], "run_options");
    for (int i = 0; i < 2 * n; ++i) {
        const std::vector<std::string> fields = splitFields(lines[1 + i], '\t');
        ASSERT_EQ(fields.size(), 216u + J);
        EXPECT_EQ(fields[0], grid.text(2 + i, results().inputRowGridColumn()));
        EXPECT_EQ(fields[1], grid.text(2 + i, 0));
        EXPECT_EQ(fields[2], grid.text(2 + i, 1));
        EXPECT_EQ(fields[212], grid.text(2 + i, kChecksGridColumn));
        for (std::size_t k = 0; k < J; ++k)
            EXPECT_EQ(fields[213 + k], grid.text(2 + i, kFirstJointGridColumn + int(k)));
        EXPECT_EQ(fields[213 + J], i < n ? "1" : "2");
        EXPECT_EQ(fields[215 + J], grid.text(2 + i, results().runOptionsGridColumn()));
    }

    // CSV: the same names, comma-separated.
    const auto csv = folder / "both runs.csv";
    dialog.answers = {QString::fromStdString(csv.string())};
    chooseOnResults("mnuExportAs");
    messages.shown.clear();
    const std::vector<std::string> csvLines = linesOf(readBytes(csv));
    ASSERT_EQ(static_cast<int>(csvLines.size()), 1 + 2 * n);
    EXPECT_TRUE(csvLines[0].starts_with("input_row,Sample_Cpx,SiO2_Cpx,"));
    EXPECT_TRUE(csvLines[0].ends_with(std::string(",") +
                                      std::string(kJointColumnTable[J - 1].name) +
                                      ",run,run_file,run_options"));

    // A workbook with the grid's headings, under a name without extension.
    setResultsItem("mnuExportGridHeadings", true);
    dialog.answers = {QString::fromStdString((folder / "both runs").string())};
    chooseOnResults("mnuExportAs");
    const auto xlsx = folder / "both runs.xlsx";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("The results were exported to %1.")
                                          .arg(QString::fromStdString(xlsx.string())));
    const int R = 212 + kJointColumns;  // the run's number
    const WorkbookReadResult read = readWorkbookBlock(xlsx, 2 + 2 * n + 1, R + 5);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.block.at(0, R + 3).text, std::to_string(R + 3));
    EXPECT_EQ(read.block.at(1, 0).text, "Sample       ");
    EXPECT_EQ(read.block.at(1, 211).text, "Checks");
    EXPECT_EQ(read.block.at(1, 212).text, kJointColumnTable[0].heading);
    EXPECT_EQ(read.block.at(1, R).text, "Run");
    EXPECT_EQ(read.block.at(1, R + 3).text, "Options");
    EXPECT_EQ(read.block.at(2, R).number, 1.0);  // the run's number stored as a number
    EXPECT_EQ(read.block.at(2, R).text, "1");
    EXPECT_EQ(read.block.at(2 + n, R).text, "2");
    EXPECT_EQ(read.block.at(2 + n, R + 3).text, grid.text(2 + n, results().runOptionsGridColumn()));
    EXPECT_EQ(read.block.at(2 + n, 0).text, grid.text(2 + n, 0));
    EXPECT_EQ(read.block.at(2 + 2 * n, 0).kind, WorkbookCell::Empty);
}

TEST_F(ResultRunsTest, ClearResultsAndOneRunAtATime) {
    calculateExample();
    const int n = results().resultRows();
    ASSERT_GT(n, 0);
    chooseOnResults("mnuClearResults");
    EXPECT_EQ(results().grid().rows(), 2);
    EXPECT_EQ(results().grid().text(1, 0), "Sample       ");
    EXPECT_FALSE(results().hasUnexportedEdits());
    chooseOnResults("mnuEditUndo");  // cleared by mistake: the rows come back
    EXPECT_EQ(results().resultRows(), n);

    // Earlier runs not kept: the next run's rows replace them.
    setResultsItem("mnuKeepRuns", false);
    choose("mnuOpen");
    EXPECT_EQ(results().resultRows(), n);
    EXPECT_EQ(results().grid().text(2, results().runGridColumn()), "2");
    EXPECT_FALSE(results().history().canUndo());
}

TEST_F(ResultRunsTest, SendResultsAfterASmallerRunLeavesNoRowOfTheEarlierRun) {
    calculateExample();
    const int n = results().resultRows();
    ASSERT_GT(n, 2);
    const std::string notes = usersOutputWorkbook(output());
    pressOnResults("tbSendToWorkbook");
    expectSentMessages(1, output());

    setResultsItem("mnuKeepRuns", false);
    dialog.answers = {QString::fromStdString(shorterExample(2).string())};
    choose("mnuOpenFile");
    choose("mnuOpen");
    messages.shown.clear();
    ASSERT_EQ(results().resultRows(), 2);
    chooseOnResults("mnuSEF");
    expectSentMessages(1, output());

    const WorkbookReadResult read = readWorkbookBlock(output(), 501, kBesideResults + 1);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.block.at(2, 0).text, results().grid().text(2, 0));
    EXPECT_EQ(read.block.at(3, results().runGridColumn()).text, "2");  // the second run
    for (int r = 4; r < 2 + n + 1; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            EXPECT_EQ(read.block.at(r, c).kind, WorkbookCell::Empty) << r << "," << c;
    // What lies outside the results stays: beside them, far below, and another sheet.
    EXPECT_EQ(read.block.at(1, kBesideResults).text, "checked by hand");
    EXPECT_EQ(read.block.at(500, 0).text, "far below");
    EXPECT_EQ(packagePart(output(), "xl/worksheets/sheet2.xml"), notes);
}

TEST_F(ResultRunsTest, ExportResultsAsToAWriteProtectedTargetOffersSaveAs) {
    calculateExample();
    const auto locked = folder / "locked";
    const auto open = folder / "open";
    std::filesystem::create_directories(locked);
    std::filesystem::create_directories(open);
    std::filesystem::permissions(open, std::filesystem::perms::all);
    const auto refused = locked / "results.csv";
    const auto written = open / "results.csv";
    {
        WriteProtectedFolder protect(locked);
        dialog.answers = {QString::fromStdString(refused.string()),
                          QString::fromStdString(written.string())};
        messages.choiceAnswers = {true};
        chooseOnResults("mnuExportAs");
    }
    ASSERT_EQ(messages.shown.size(), 2u) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("The results were not exported to %1.")
                                          .arg(QString::fromStdString(refused.string())));
    EXPECT_EQ(messages.shown[0].accept, QStringLiteral("Save As..."));
    EXPECT_TRUE(messages.shown[0].detail.contains(QString::fromStdString(refused.string())))
        << messages.shown[0].detail.toStdString();
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("The results were exported to %1.")
                                          .arg(QString::fromStdString(written.string())));
    EXPECT_EQ(results().lastErrorNumber(), 0);
    EXPECT_FALSE(std::filesystem::exists(refused));
    EXPECT_EQ(static_cast<int>(linesOf(readBytes(written)).size()), 1 + results().resultRows());
}

}  // namespace
}  // namespace kalvoren::testing
