#pragma once
// The entry screen (window `kkj`): the program's start-up window and the only place where analyses
// are entered. It shows the start-up layout (title panels) or the data-entry layout (the
// analysis table in the grid), carries the File, Edit, option, Calculate, About and Help
// menus, the 22-button toolbar and the status bar, and starts the calculation run.
//
// Every menu item, pop-up item, shortcut and toolbar button runs its handler through one
// door (runCommand / Toolbar1_ButtonClick): a failing step raises CommandError with the
// platform's error number, and ReportCommandError shows the screen's message for it.
// Nothing but Exit ends the program.

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "classification/RunCalculation.h"
#include "entry/screen/OptionMenuMarks.h"
#include "entry/screen/ResultsScreenLink.h"
#include "platform/grid/CellGrid.h"
#include "platform/grid/GridHistory.h"
#include "platform/grid/GridTyping.h"
#include "platform/qt/CommandError.h"
#include "platform/qt/ScreenChrome.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace kalvoren {

class Clipboard;
class DesktopOpener;
class FileDialog;
class AnalysisGrid;
class ImportTableDialog;
class MonteCarloDialog;
class MessageBox;

inline constexpr const char* kAnalysisFileFilter = "Pyroxene files(*.pyx) |*.pyx";
inline constexpr const char* kSaveChangesQuestion = "Save changes to the analysis table?";
// The Load commands' dialog filters; the newer-format command reads OpenDocument too.
inline constexpr const char* kXlsWorkbookFilter = "Excel files (*.xls)|*.xls";
inline constexpr const char* kXlsxWorkbookFilter = "Excel files (*.xlsx *.ods)|*.xlsx *.ods";
// Import Table's dialog filter: every table the reader takes.
inline constexpr const char* kTableFileFilter =
    "Tables (*.csv *.tsv *.txt *.xlsx *.xls *.ods)|*.csv *.tsv *.txt *.xlsx *.xls *.ods|"
    "All files (*)|*";

// What the entry screen needs from around it.
struct EntryScreenSurroundings {
    FileDialog& dialog;
    MessageBox& messages;
    Clipboard& clipboard;
    ResultsScreenLink& results;
    std::function<void()> showAboutBox;  // the About box, non-modal
    std::function<void()> openHelp;      // the help window with the guide
    std::function<void()> endProgram;
    DesktopOpener* opener = nullptr;  // opens template workbooks; none: nothing opens them
};

class EntryScreen final : public QMainWindow {
    Q_OBJECT
  public:
    explicit EntryScreen(EntryScreenSurroundings surroundings, QWidget* parent = nullptr);
    ~EntryScreen() override;

    // ---- state, for the wiring and the tests ----
    CellGrid& table() { return table_; }
    GridHistory& history() { return history_; }
    AnalysisGrid& grid() { return *MSFlexGrid1; }
    QString screenTitle() const;
    QString statusPanelText(int panel) const;  // panels 1..4
    bool statusPanelEnabled(int panel) const;
    bool isDataEntryLayout() const;
    // A toolbar button by its name ("tbNew" ... "tbNextScreen"); nullptr for another name.
    QAction* toolButton(const char* name) const;
    QAction* menuItem(const char* name) const;
    QMenu* menu(const char* name) const;
    OptionStore& optionMarks() { return options_; }
    // Undoing back to the table as it was saved leaves nothing unsaved.
    bool hasUnsavedChanges() const {
        return table_.revision() != savedRevision_ && !history_.isAt(savedState_);
    }
    // The text of the last cell pressed in the grid (the mirror field Text1).
    const std::string& lastPressedCellText() const { return text1_; }
    const std::string& currentFileName() const { return currentFileName_; }
    int lastErrorNumber() const { return outcome_.number; }

    // Opens an analysis file as Open File does with `path` chosen (the command line),
    // reporting a file that cannot be read.
    void openAnalysisFile(const QString& path);

    // Asks "Save changes to the analysis table?" when the table holds changes not saved to
    // an analysis file. True when the command may go on (saved or discarded).
    bool confirmDiscardChanges();

    // Import Table's preview: shows the dialog and answers whether to import. By default
    // the dialog runs modally; tests look at it and answer instead.
    void setImportPreview(std::function<bool(ImportTableDialog&)> preview) {
        importPreview_ = std::move(preview);
    }
    // The Monte Carlo dialog: by default it runs modally; tests set it and answer instead.
    void setMonteCarloPrompt(std::function<bool(MonteCarloDialog&)> prompt) {
        monteCarloPrompt_ = std::move(prompt);
    }
    // The Monte Carlo of the analysis for the next Calculate (off by default).
    const UncertaintyOptions& uncertainty() const { return uncertainty_; }

    // Runs a menu, pop-up or shortcut command: errors are caught and reported with the
    // screen's message table.
    void runCommand(void (EntryScreen::*handler)());

    // The caption of the screen-title label.
    void setScreenTitle(std::string_view title);

    // ---- handlers, by the names of their controls and events ----
    void Form_Load();
    void mnuNewFile_Click();
    void mnuOpenFile_Click();
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void mnuClose_Click();
    void mnuExit_Click();
    void mnu9703_Click();
    void mnu07Later_Click();
    void mnu9703e_Click();
    void mnu07Latere_Click();
    void mnuImportTable_Click();
    void Command2_Click();
    void Command3_Click();
    void mnuClear_Click();
    void mnuDelete_Click();
    void mnuEditInsertRow_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditDelete_Click();
    void mnuEditSelectAll_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void mnuOpen_Click();
    void mnuMonteCarlo_Click();  // Monte Carlo of the Analysis...
    void mnuAbout_Click();
    void mnuHelp_Click();
    void mnuHelpContents_Click();
    void DisplayNextScreen();
    void ReportCommandError();

  public Q_SLOTS:
    void Toolbar1_ButtonClick(int button);
    void MSFlexGrid1_KeyPress(char32_t code);
    void MSFlexGrid1_MouseDown(int button, Qt::KeyboardModifiers shift, QPoint globalPos);
    void MSFlexGrid1_Click();
    // The cell editor closed with `text` for cell (row, col).
    void MSFlexGrid1_EditCommitted(int row, int col, const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;  // Form_MouseDown

  private:
    void buildWidgets();
    void buildMenus();
    // A command that runs `handler` through runCommand.
    std::function<void()> command(void (EntryScreen::*handler)());
    QAction* addItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& key,
                     void (EntryScreen::*handler)());
    QAction* addOption(QMenu* menu, const char* name, const char* caption, Option option);
    QMenu* addSeparatedMenu(QMenu* parent, const char* name, const char* title);

    void setStatusPanel(int panel, const QString& text);
    // The table as it stands is the saved one (after the history was cleared, if it is).
    void markSaved();
    // Writes the table to the analysis file `name`; a failure raises CommandError.
    void saveTableTo(const QString& name);
    // The name Save As offers.
    QString suggestedFileName() const;
    // A keystroke or an edit a cell cannot take: a beep and a line in the status bar.
    void refuseKey(int row, int col);
    // Paste of a block whose first line holds headings.
    void pasteTableWithHeadings(const std::string& text);
    // Undo and Redo are enabled with the data-entry layout when there is a step to take.
    void updateUndoItems();
    void enableItems(std::initializer_list<QAction*> items, bool enabled);
    void showPictures();
    void showGrid(bool shown);
    void refreshGrid();
    // Open File's steps once a name has been chosen; a failure to read is recorded.
    void openChosenFile(const QString& path);
    // Reads an analysis file into the table; the table is left as it was when the file
    // cannot be read. Returns whether it was read; failures raise CommandError.
    bool loadIntoTable(const std::string& path);
    // New File without the question about unsaved work.
    void newFile();
    // Load and Edit of a workbook: `filter` for the dialog, `templateName` the shipped file.
    void loadWorkbook(const char* filter);
    void editTemplateWorkbook(const char* templateName);
    // Import Table with the file chosen: the preview, then (on OK, and once unsaved work
    // may go) the grid filled. `confirmed`: the user already said the table may go.
    void importTable(const QString& path, bool confirmed = false);
    // The file stage of the run: with no analysis file opened, asks for one and loads it.
    // Returns the analysis file path ("" when none).
    std::string ensureTableLoaded();
    void showNonNumericCells(const RunReport& report);
    void showDataFileErrors(const std::vector<std::string>& errors);
    // Calculate with the Monte Carlo switched on: through the results screen's progress.
    void calculateDrawn();
    void endWithExit();

    EntryScreenSurroundings s_;
    ScreenChrome chrome_;  // banner, toolbar, status bar, menu items
    CellGrid table_;
    GridHistory history_{table_};  // undo and redo of the table's edits
    OptionMenuMarks options_;
    std::uint64_t savedRevision_ = 0;
    std::uint64_t savedState_ = 0;  // the history's mark of the saved table
    std::string tableFile_;         // the analysis file the table was opened from or saved to
    TypingRun typing_;              // the keys typed into the current cell
    std::string currentFileName_;
    std::string dialogFileName_;  // the name the file dialog returned last
    std::string text1_;
    CommandOutcome outcome_;  // of the last command
    bool exiting_ = false;
    bool fileLoadedMark_ = false;
    std::function<bool(ImportTableDialog&)> importPreview_;
    std::function<bool(MonteCarloDialog&)> monteCarloPrompt_;
    UncertaintyOptions uncertainty_;  // off until the Monte Carlo dialog switches it on

    // Controls, by their names.
    AnalysisGrid* MSFlexGrid1 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblLabel1Form1 = nullptr;
    QLabel* startupHint = nullptr;  // what to do first, on the start-up layout
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

    QMenu* mnuFile = nullptr;
    QMenu* mnuOEF = nullptr;
    QMenu* mnuEEF = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuNormalization = nullptr;
    QMenu* mnuStructural = nullptr;
    QMenu* mnuFe3est = nullptr;
    QMenu* mnuGPT = nullptr;
    QMenu* mnuorddisord = nullptr;
    QMenu* mnuCalculate = nullptr;
    QAction* mnuNewFile = nullptr;
    QAction* mnuOpenFile = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnu9703 = nullptr;
    QAction* mnu07Later = nullptr;
    QAction* mnu9703e = nullptr;
    QAction* mnu07Latere = nullptr;
    QAction* mnuImportTable = nullptr;
    QAction* mnuClear = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuEditInsertRow = nullptr;
    QAction* mnuEditCut = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    QAction* mnuEditDelete = nullptr;
    QAction* mnuEditSelectAll = nullptr;
    QAction* mnuEditUndo = nullptr;
    QAction* mnuEditRedo = nullptr;
    QAction* mnuOpen = nullptr;
};

}  // namespace kalvoren
