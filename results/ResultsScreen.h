#pragma once
// The results screen (window `Form10`, "Calculation Screen"): one row per calculated analysis under
// a numbering row and a heading row (the 211 result columns and those after them, below),
// typing and the Edit commands, the
// Excel, Graph, About and Help menus, a 16-button toolbar and a seven-panel status bar.
//
// It is created when first used and keeps its rows until it is closed; every run appends
// below the rows of earlier runs, and each row carries its run (number, input row, file and
// options) in the last four columns, so that runs made with other options are told
// apart on the screen and in every export. Clear Results, or "Keep Results of Earlier Runs"
// unmarked, starts afresh. Every command runs through one door (runCommand /
// Toolbar1_ButtonClick) that reports a failure with this screen's message table.

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "classification/ResultColumnKinds.h"
#include "classification/RunCalculation.h"
#include "diagrams/DiagramColouring.h"
#include "platform/grid/CellGrid.h"
#include "platform/grid/GridHistory.h"
#include "platform/grid/GridTyping.h"
#include "platform/qt/CommandError.h"
#include "platform/qt/ScreenChrome.h"

class QAction;
class QCloseEvent;
class QMenu;
class QProgressBar;
class QProgressDialog;

namespace kalvoren {

class Clipboard;
class DesktopOpener;
class FileDialog;
class AnalysisGrid;
class MessageBox;
struct TableReaderOptions;

// The results grid, laid out as the batch tool's table with the grid's headings: the 211
// result columns, the codes of the checks each row failed, the P and T solved together
// (kJointColumnTable, however many columns it holds), the Monte Carlo's spread columns
// once a run on the screen drew its analyses (SpreadColumns.h), and then the run each row
// belongs to: its number, the row of its input, its file and its options.
inline constexpr int kChecksGridColumn = 211;
inline constexpr int kFirstJointGridColumn = kFirstJointResultColumn;
inline constexpr int kFirstSpreadGridColumn = kFirstJointGridColumn + kJointColumns;
struct RunColumn {
    const char* name;     // in an export with machine names
    const char* heading;  // on the screen and in an export with the grid's headings
    bool number;          // stored as a number in a workbook
};
inline constexpr std::array<RunColumn, 4> kRunColumns{{
    {"run", "Run", true},
    {"input_row", "Input row", true},
    {"run_file", "File", false},
    {"run_options", "Options", false},
}};
// The first run column: after the solved P and T, and after the spread columns when the
// screen shows them.
int firstRunGridColumn(bool spreadShown);
// Status panels beside the run's seven: the folder of the data files (where Output.xlsx
// goes too), and the workbook the results were last sent to.
inline constexpr int kDataFolderPanel = 8;
inline constexpr int kSentToPanel = 9;
inline constexpr const char* kLeaveEditedResultsQuestion =
    "The results were edited since they were last sent to Output.xlsx. Send them now?";

struct ResultsScreenSurroundings {
    MessageBox& messages;
    Clipboard& clipboard;
    DesktopOpener& opener;
    FileDialog& dialog;
    std::function<void()> showEntryScreen;  // Display Previous Screen
    std::function<void()> exitProgram;      // Exit: the program's exit, asking about unsaved work
};

class ResultsScreen final : public QMainWindow {
    Q_OBJECT
  public:
    explicit ResultsScreen(ResultsScreenSurroundings surroundings, QWidget* parent = nullptr);
    ~ResultsScreen() override;

    // ---- what the calculation run and the entry screen use ----
    void setStatusPanel(int panel, const QString& text);  // panels 1..5
    // Before a run's first row: unless earlier runs are kept, their rows go; the run gets
    // the next number. A run that draws its analyses (`drawn`) brings the spread columns
    // in before the run columns; they stay until the screen is emptied.
    void beginRun(bool drawn = false);
    // One result row (the 211 TAB-joined fields), the codes of the checks it failed, the
    // row of the input it was calculated from, and the checks' sentences with what the row
    // itself gave (rowCheckSentences), for the tooltip.
    void appendResultRow(std::string_view rowText, std::string_view checkCodes = {},
                         int inputRow = 0, std::string_view checkSentences = {});
    // One calculated row as the run hands it on: its 211 fields, its checks, its solved
    // P and T and, in a run that draws, its spread, with the checks' sentences.
    void appendResult(std::string_view rowText, const RowResult& row);
    // Many rows at once (a long table calculated in blocks): the same as appending each.
    // Each text is the row from its first column up to the run columns (gridRowText).
    void appendResultRows(const std::vector<std::string>& gridTexts,
                          const std::vector<int>& inputRows);
    // A calculated row's fields from the first column up to the run columns.
    std::string gridRowText(std::string_view rowText, const RowResult& row) const;
    int runNumber() const { return runNumber_; }
    // A table longer than the entry table, read and calculated straight into this screen as
    // the next run (the batch tool's run, on its workers), with a progress dialog whose
    // Cancel stops the run and keeps the rows calculated. False when cancelled; a table
    // that cannot be read raises CommandError.
    bool calculateTable(const std::filesystem::path& file, const TableReaderOptions& options,
                        OptionStore& marks, const UncertaintyOptions& uncertainty = {});
    // The entry table (`rows`, `rowCount` of them) calculated with the Monte Carlo of the
    // analysis, with a progress dialog whose Cancel stops the run: then no row of it
    // reaches the screen and the earlier results stay as they were. The rows come in as
    // one run once every row is done. False when cancelled.
    bool calculateDrawn(EntrySource& rows, long long rowCount, OptionStore& marks,
                        const UncertaintyOptions& uncertainty, RunReport& report);
    // Called with the progress dialog once it is shown (tests press its Cancel).
    void setProgressShown(std::function<void(QProgressDialog&)> shown) {
        progressShown_ = std::move(shown);
    }
    // Rows of the results (below the heading rows).
    int resultRows() const;
    // After a run: the settings it was made with in panels 2 to 5, and the analysis file
    // in panel 1 when some row was calculated.
    void showRunSettings(const RunReport& report, const QString& analysisFile);
    // Shows the screen without making it modal and brings it to the front.
    void showScreen();

    // ---- state, for the wiring and the tests ----
    CellGrid& grid() { return grid_; }
    // Where the run columns stand now (they move right when the spread columns come in).
    bool showsSpread() const { return spreadShown_; }
    int runGridColumn() const { return firstRunGridColumn(spreadShown_); }
    int inputRowGridColumn() const { return runGridColumn() + 1; }
    int runFileGridColumn() const { return runGridColumn() + 2; }
    int runOptionsGridColumn() const { return runGridColumn() + 3; }
    int gridColumns() const { return runGridColumn() + static_cast<int>(kRunColumns.size()); }
    // A cell whose text a workbook may store as a number: the numeric result, solved and
    // spread columns and the run's number and input row, below the heading rows.
    bool isNumberCell(int row, int col) const;
    GridHistory& history() { return history_; }
    // Results typed, pasted, cut, deleted or undone since the last export.
    bool hasUnexportedEdits() const { return editedSinceExport_; }
    // Asks about results edited and not exported since; true when the screen may go.
    bool confirmLeaving();
    // After a calculation: open diagram windows are drawn again from the data files of
    // `dataFolder`, and the status bar names that folder.
    void calculationFinished(const QString& dataFolder);
    AnalysisGrid& gridControl() { return *MSFlexGrid1; }
    QString screenTitle() const;
    QString statusPanelText(int panel) const;  // panels 1..9
    QString statusPanelToolTip(int panel) const;
    // A toolbar button by its name ("tbCut" ... "tbPreviousScreen"); nullptr for another name.
    QAction* toolButton(const char* name) const;
    QAction* menuItem(const char* name) const;
    QMenu* menu(const char* name) const;
    int lastErrorNumber() const { return outcome_.number; }

    // Runs a menu, pop-up or shortcut command, reporting any failure.
    void runCommand(void (ResultsScreen::*handler)());

    // ---- handlers, by the names of their controls and events ----
    void Form_Load();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditDelete_Click();
    void mnuEditSelectAll_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void closeResultsScreen();
    void mnuExit_Click();
    void mnuSEF_Click();           // Send Results to Excel (Output.xlsx)
    void mnuOEF_Click();           // Open Excel File (Output.xlsx)
    void mnuEOX_Click();           // Exit Excel File
    void mnuExportAs_Click();      // Export Results As...
    void mnuClearResults_Click();  // Clear Results: every run's rows go (one undo step)
    void mnuAbaout_Click();
    void mnuHelp_Click();
    void mnuHelpContents_Click();
    void DisplayPreviousScreen();
    void ReportCommandError();

    // One function per command that comes with the spreadsheet and diagram work.
    void sendResultsToWorkbook(bool showProgressInBanner);
    void openOutputWorkbook();
    void exitOutputWorkbook();
    // The grid to `target` as a new table (.xlsx, .csv, anything else TSV), with the
    // machine names or the grid's headings; a failure raises CommandError.
    void exportResultsTo(const std::filesystem::path& target, bool gridHeadings);
    bool keepsEarlierRuns() const;
    bool exportsGridHeadings() const;
    void openDiagram(int catalogueIndex);
    // The rows of the last calculation (those that wrote the data files), for colouring a
    // diagram's points by result column `column`.
    ColourSource lastRunColours(std::size_t column) const;
    void plotGraphFromTemplate();

  public Q_SLOTS:
    void Toolbar1_ButtonClick(int button);
    void MSFlexGrid1_KeyPress(char32_t code);
    void MSFlexGrid1_MouseDown(int button, Qt::KeyboardModifiers shift, QPoint globalPos);
    // The cell editor closed with `text` for cell (row, col).
    void MSFlexGrid1_EditCommitted(int row, int col, const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildWidgets();
    void buildMenus();
    // Export Results As, the heading choice, Clear Results and the keeping of earlier runs.
    void addRunAndExportItems();
    // The run's file and options into the File and Options cells of its rows.
    void labelRun(const QString& analysisFile, const RunReport& report);
    // A command that runs `handler` through runCommand.
    std::function<void()> command(void (ResultsScreen::*handler)());
    QAction* addItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& key,
                     void (ResultsScreen::*handler)());
    void runDiagramCommand(int catalogueIndex);
    // Runs `edit` as one undo step; a change marks the results as edited since export.
    template <class Edit>
    decltype(auto) recordEdit(Edit&& edit,
                              GridHistory::Joining joining = GridHistory::Joining::Never);
    void updateUndoItems();
    // The heading rows from the first column on; with `spread` the spread columns come in
    // before the run columns (whose cells move with them).
    void layOutColumns(bool spread);
    // Widens the text columns for the texts of rows first..last.
    void fitTextColumns(int first, int last);
    // The grid to `target`: into it when it exists and `intoExisting`, else as a new
    // workbook in its place. False when the workbook refused it and nothing was written
    // (`refusal` says why); other failures raise CommandError.
    bool writeGridTo(const std::filesystem::path& target, std::string& refusal, bool intoExisting);
    // The grid as a new workbook under a name the user chooses; false when cancelled.
    bool saveResultsElsewhere(const std::filesystem::path& refusedTarget,
                              const std::string& refusal);
    void reportSent(const std::filesystem::path& written);

    ResultsScreenSurroundings s_;
    ScreenChrome chrome_;  // banner, toolbar, status bar, menu items
    CellGrid grid_;
    GridHistory history_{grid_};  // undo and redo of the results' edits
    bool editedSinceExport_ = false;
    // The grid rows of the last calculation: [lastRunBegin_, lastRunEnd_).
    int lastRunBegin_ = 0;
    int lastRunEnd_ = 0;
    // The sentences of each calculated row, by grid row, with the codes and sample they
    // were given for: a row moved or edited since shows the sentences of its codes alone.
    struct RowSentences {
        std::string codes, sample, sentences;
    };
    std::map<int, RowSentences> rowSentences_;
    // The run being appended: its number and its first grid row.
    int runNumber_ = 0;
    int runBegin_ = kResultHeadingRows;
    bool spreadShown_ = false;  // the spread columns stand before the run columns
    TypingRun typing_;          // the keys typed into the current cell
    CommandOutcome outcome_;    // of the last command
    std::function<void(QProgressDialog&)> progressShown_;

    AnalysisGrid* MSFlexGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditUndo = nullptr;
    QAction* mnuEditRedo = nullptr;
};

}  // namespace kalvoren
