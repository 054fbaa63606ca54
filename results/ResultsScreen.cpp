#include "results/ResultsScreen.h"

#include <QAction>
#include <QBrush>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <array>
#include <new>

#include "classification/CheckRules.h"
#include "classification/MethodAccuracy.h"
#include "classification/ResultColumnKinds.h"
#include "classification/SpreadColumns.h"
#include "cli/ResultTable.h"
#include "diagrams/DiagramCatalogue.h"
#include "platform/grid/GridClipboard.h"
#include "platform/grid/ResultsGridEditing.h"
#include "platform/qt/AnalysisGrid.h"
#include "platform/qt/CommandError.h"
#include "platform/qt/ErrorMessageTable.h"
#include "platform/qt/MessageBox.h"
#include "results/AboutBox.h"
#include "results/DiagramWindow.h"
#include "results/HelpGuide.h"
#include "results/ResultHeadingRow.h"
#include "results/RunSettingsPanels.h"

namespace kalvoren {

namespace {

// 255 twips at 96 dots per inch.
constexpr int kMinimumRowHeight = 17;

// Sixteen places numbered from 1; 6, 8, 11 and 15 are separators.
constexpr int kToolbarPlaces = 16;
constexpr std::array<ToolButton, 12> kToolButtons{{
    {1, "tbCut", "Cut", QStyle::SP_DialogDiscardButton, kCutIcon},
    {2, "tbCopy", "Copy", QStyle::SP_FileDialogContentsView},
    {3, "tbPaste", "Paste", QStyle::SP_FileDialogDetailedView},
    {4, "tbDelete", "Delete", QStyle::SP_TrashIcon, kDeleteIcon},
    {5, "tbSelectAll", "Select All", QStyle::SP_FileDialogListView},
    {7, "tbExit", "Exit program", QStyle::SP_TitleBarCloseButton},
    {9, "tbSendToWorkbook", "Send results to Excel File (Output.xlsx)",
     QStyle::SP_DialogSaveButton},
    {10, "tbOpenWorkbook", "Open and Edit Excel file (Output.xlsx)", QStyle::SP_DialogOpenButton},
    {12, "tbAbout", "About", QStyle::SP_MessageBoxInformation},
    {13, "tbPlotGraph", "Plot graph by using Grapher", QStyle::SP_ComputerIcon},
    {14, "tbHelp", "Help", QStyle::SP_DialogHelpButton},
    {16, "tbPreviousScreen", "Display Previous Screen", QStyle::SP_ArrowBack},
}};

// Panels 1 to 5 carry what the run writes; 6 and 7 keep the time and date; 8 and 9 say
// where the files go.
constexpr std::array<StatusPanel, 9> kStatusPanels{{
    {"File"},
    {"Numbers of ions on the basis of 6 oxygen"},
    {"Normalization"},
    {"Ferric iron estimation approach"},
    {"Cpx for graphical two-pyroxene thermometer"},
    {"Clock", StatusPanel::Clock},
    {"Date", StatusPanel::Date},
    {"Folder of the diagram data files and Output.xlsx", StatusPanel::Path},
    {"Workbook the results were last sent to", StatusPanel::Path},
}};

// The widest a column grows to show its texts; a longer text shows whole in its tooltip.
constexpr int kWidestColumn = 640;

QString qText(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

static_assert(kChecksGridColumn == kResultColumns, "the checks follow the result columns");

// Rows that failed a check are tinted; the Checks cell's tooltip gives the sentences, and a
// method's heading its measured accuracy.
const QColor kFailedCheckTint(255, 236, 204);

QVariant checkDecoration(const CellGrid& grid, int row, int col, int role) {
    if (role != Qt::ToolTipRole && role != Qt::BackgroundRole) return {};
    if (row < 0) {
        if (role != Qt::ToolTipRole) return {};
        if (col == kChecksGridColumn)
            return QStringLiteral(
                "The codes of the checks the row failed; the cell's tooltip gives their "
                "sentences (Help: Checks on every row)");
        if (const ThermobarometerInfo* t = thermobarometerInColumn(col))
            return QString::fromStdString("Measured: " + accuracyLine(t->id));
        return {};
    }
    if (row < kResultHeadingRows || row >= grid.rows() || grid.cols() <= kChecksGridColumn)
        return {};
    const std::string& codes = grid.text(row, kChecksGridColumn);
    if (codes.empty()) return {};
    if (role == Qt::BackgroundRole) return QBrush(kFailedCheckTint);
    if (col == kChecksGridColumn) return QString::fromStdString(checkSentencesFor(codes));
    return {};
}

}  // namespace

ResultsScreen::ResultsScreen(ResultsScreenSurroundings surroundings, QWidget* parent)
    : QMainWindow(parent), s_(std::move(surroundings)), chrome_(*this) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QString::fromUtf8(kProgramCaption));
    buildWidgets();
    buildMenus();
    addRunAndExportItems();
    chrome_.addToolbar(kToolButtons, kToolbarPlaces, ToolbarLook::LabelsUnderIcons,
                       [this](int number) { Toolbar1_ButtonClick(number); });
    chrome_.addStatusBar(kStatusPanels);
    resize(1260, 720);
    Form_Load();
}

ResultsScreen::~ResultsScreen() {
    // The grid's view reads the table, which is a member: it goes before the table does.
    delete MSFlexGrid1;
}

// ---------------------------------------------------------------- building the screen

void ResultsScreen::buildWidgets() {
    QVBoxLayout* layout = chrome_.addBannerAndContent(QStringLiteral("Calculation Screen"));
    QWidget* central = centralWidget();

    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(ProgressBar1);

    MSFlexGrid1 = new AnalysisGrid(grid_, central);
    MSFlexGrid1->verticalHeader()->setMinimumSectionSize(kMinimumRowHeight);
    // The numbering row and the heading row stay in view above the results (the heading
    // row is still row 1 of the grid, for the Edit commands and the export).
    MSFlexGrid1->setFixedRows(kResultHeadingRows);
    // Scrolled sideways, the first column beside the frozen sample names starts whole: by
    // the pixel, its first digits would hide under them ("1284" read as "284").
    MSFlexGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // At the end of the range the view would align the last column with the right edge,
    // cutting into the first one again: the first column stays whole there too, and the
    // room left over stays blank.
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != MSFlexGrid1->horizontalScrollBar()->maximum()) return;
        MSFlexGrid1->horizontalHeader()->setOffsetToSectionPosition(value);
        MSFlexGrid1->viewport()->update();
    });
    layout->addWidget(MSFlexGrid1, 1);
    connect(MSFlexGrid1, &AnalysisGrid::keyPressed, this, &ResultsScreen::MSFlexGrid1_KeyPress);
    connect(MSFlexGrid1, &AnalysisGrid::mouseDown, this, &ResultsScreen::MSFlexGrid1_MouseDown);
    connect(MSFlexGrid1, &AnalysisGrid::editCommitted, this,
            &ResultsScreen::MSFlexGrid1_EditCommitted);
    // The Delete key is the Edit menu's Delete.
    connect(MSFlexGrid1, &AnalysisGrid::deletePressed, this,
            [this] { chrome_.menuItem("mnuEditDelete")->trigger(); });
    MSFlexGrid1->gridModel().setDecoration([this](int row, int col, int role) {
        if (role == Qt::ToolTipRole && col == kChecksGridColumn) {
            const auto own = rowSentences_.find(row);
            if (own != rowSentences_.end() && row < grid_.rows() &&
                grid_.text(row, kChecksGridColumn) == own->second.codes &&
                grid_.text(row, 0) == own->second.sample)
                return QVariant(QString::fromStdString(own->second.sentences));
        }
        return checkDecoration(grid_, row, col, role);
    });
}

std::function<void()> ResultsScreen::command(void (ResultsScreen::*handler)()) {
    return [this, handler] { runCommand(handler); };
}

QAction* ResultsScreen::addItem(QMenu* menu, const char* name, const char* caption,
                                const QKeySequence& key, void (ResultsScreen::*handler)()) {
    return chrome_.addMenuItem(menu, name, caption, key, command(handler));
}

void ResultsScreen::buildMenus() {
    QMenuBar* bar = menuBar();
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };

    // Menu titles carry a mnemonic (Alt+letter opens the menu); the captions read as ever.
    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->setSeparatorsCollapsible(false);
    // The keys of every desktop program, as on the entry screen; the screen's older keys
    // stay beside them where they clash with nothing (Ctrl+Y, Ctrl+P, Ctrl+D).
    mnuEditUndo =
        addItem(mnuEdit, "mnuEditUndo", "Undo", ctrl(Qt::Key_Z), &ResultsScreen::mnuEditUndo_Click);
    mnuEditUndo->setIcon(QIcon(QString::fromUtf8(kUndoIcon)));
    mnuEditRedo =
        addItem(mnuEdit, "mnuEditRedo", "Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                &ResultsScreen::mnuEditRedo_Click);
    mnuEditRedo->setIcon(QIcon(QString::fromUtf8(kRedoIcon)));
    mnuEdit->addSeparator()->setObjectName(QStringLiteral("mnusep23"));
    addItem(mnuEdit, "mnuEditCut", "Cut", ctrl(Qt::Key_X), &ResultsScreen::mnuEditCut_Click)
        ->setIcon(QIcon(QString::fromUtf8(kCutIcon)));
    chrome_.addMenuItem(mnuEdit, "mnuEditCopy", "Copy", {ctrl(Qt::Key_C), ctrl(Qt::Key_Y)},
                        command(&ResultsScreen::mnuEditCopy_Click));
    chrome_.addMenuItem(mnuEdit, "mnuEditPaste", "Paste", {ctrl(Qt::Key_V), ctrl(Qt::Key_P)},
                        command(&ResultsScreen::mnuEditPaste_Click));
    chrome_
        .addMenuItem(mnuEdit, "mnuEditDelete", "Delete",
                     {QKeySequence(Qt::Key_Delete), ctrl(Qt::Key_D)},
                     command(&ResultsScreen::mnuEditDelete_Click))
        ->setIcon(QIcon(QString::fromUtf8(kDeleteIcon)));
    addItem(mnuEdit, "mnuEditSelectAll", "Select All", ctrl(Qt::Key_A),
            &ResultsScreen::mnuEditSelectAll_Click);
    mnuEdit->addSeparator()->setObjectName(QStringLiteral("mnusep"));
    // Ctrl+W closes the screen as its window's close button does (asking first about
    // results edited and not exported).
    addItem(mnuEdit, "mnuCloseResults", "Close Results Screen", ctrl(Qt::Key_W),
            &ResultsScreen::closeResultsScreen);
    addItem(mnuEdit, "mnuExit", "Exit", ctrl(Qt::Key_Q), &ResultsScreen::mnuExit_Click);

    QMenu* excel = bar->addMenu(QStringLiteral("E&xcel"));
    excel->setObjectName(QStringLiteral("mnuOEF1"));
    excel->setSeparatorsCollapsible(false);
    excel->addSeparator()->setObjectName(QStringLiteral("mnusep3"));
    // Ctrl+S saves the results where they go, beside the screen's own Ctrl+G.
    chrome_.addMenuItem(excel, "mnuSEF", "Send Results to Excel (Output.xlsx)",
                        {ctrl(Qt::Key_S), ctrl(Qt::Key_G)}, command(&ResultsScreen::mnuSEF_Click));
    addItem(excel, "mnuOEF", "Open Excel File (Output.xlsx)", ctrl(Qt::Key_H),
            &ResultsScreen::mnuOEF_Click);
    excel->addSeparator()->setObjectName(QStringLiteral("mnusep20"));
    addItem(excel, "mnuEOX", "Exit Excel File (i.e., Output.xlsx)", QKeySequence(),
            &ResultsScreen::mnuEOX_Click);
    excel->addSeparator()->setObjectName(QStringLiteral("mnusep15"));

    QMenu* graph = bar->addMenu(QStringLiteral("&Graph"));
    graph->setObjectName(QStringLiteral("mnuGraph"));
    std::array<QMenu*, kDiagramSubmenus.size()> submenus{};
    for (std::size_t i = 0; i < kDiagramSubmenus.size(); ++i) {
        QMenu* sub = graph->addMenu(qText(kDiagramSubmenus[i].caption));
        sub->setObjectName(qText(kDiagramSubmenus[i].menuItem));
        sub->setSeparatorsCollapsible(false);
        sub->addSeparator();
        submenus[i] = sub;
    }
    for (int index = 0; index < kDiagramCount; ++index) {
        const DiagramEntry& entry = kDiagramCatalogue[static_cast<std::size_t>(index)];
        QMenu* sub = submenus[static_cast<std::size_t>(entry.submenu)];
        auto* item = new QAction(qText(entry.caption), this);
        item->setObjectName(qText(entry.menuItem));
        connect(item, &QAction::triggered, this, [this, index] { runDiagramCommand(index); });
        sub->addAction(item);
        if (entry.separatorAfter) sub->addSeparator();
    }

    chrome_.addMenuBarItem("mnuAbaout", "&About", command(&ResultsScreen::mnuAbaout_Click));
    chrome_.addHelpMenu(QStringLiteral("&Help"), command(&ResultsScreen::mnuHelp_Click),
                        command(&ResultsScreen::mnuHelpContents_Click));
}

// ---------------------------------------------------------------- load sequence

void ResultsScreen::Form_Load() {
    ProgressBar1->hide();
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(
        std::max(MSFlexGrid1->verticalHeader()->defaultSectionSize(), kMinimumRowHeight));
    grid_.setRows(kResultHeadingRows);
    layOutColumns(false);
    grid_.setCentred(0, 0, true);
    grid_.setCurrent(0, 0);
    history_.clear();
    MSFlexGrid1->refresh();
    // Every heading shows whole.
    setStatusPanel(kDataFolderPanel,
                   QStringLiteral("Data files: ") + QDir::toNativeSeparators(QDir::currentPath()));
    updateUndoItems();
}

// ---------------------------------------------------------------- run's operations

void ResultsScreen::setStatusPanel(int panel, const QString& text) {
    chrome_.setStatusPanelText(panel, text);
}

int firstRunGridColumn(bool spreadShown) {
    return kFirstSpreadGridColumn + (spreadShown ? static_cast<int>(spreadColumns().size()) : 0);
}

void ResultsScreen::layOutColumns(bool spread) {
    const int oldRun = runGridColumn();
    const bool hadRunColumns = grid_.cols() > oldRun;
    spreadShown_ = spread;
    const int run = runGridColumn();
    const int cols = gridColumns();
    if (cols > grid_.cols()) grid_.setCols(cols);
    if (hadRunColumns && run != oldRun) {
        // The run's cells move with their columns; the spread block starts empty.
        for (int r = kResultHeadingRows; r < grid_.rows(); ++r)
            for (int i = static_cast<int>(kRunColumns.size()) - 1; i >= 0; --i) {
                std::string text = grid_.text(r, oldRun + i);
                grid_.setText(r, oldRun + i, "");
                grid_.setText(r, run + i, std::move(text));
            }
        // Undo steps name cells by their columns, which have moved.
        history_.clear();
    }
    if (cols < grid_.cols()) grid_.setCols(cols);

    std::vector<std::string_view> headings = resultTableHeadings(HeadingStyle::Grid, spread);
    for (const RunColumn& column : kRunColumns) headings.emplace_back(column.heading);
    for (int c = 0; c < cols; ++c) {
        grid_.setCentred(0, c, true);
        grid_.setText(0, c, c == 0 ? std::string() : std::to_string(c));
        grid_.setCentred(1, c, true);
        grid_.setText(1, c, std::string(headings[static_cast<std::size_t>(c)]));
    }
    MSFlexGrid1->refresh();
    // Every heading shows whole.
    for (int c = 0; c < cols; ++c)
        MSFlexGrid1->widenColumnToTexts(c, 0, kResultHeadingRows - 1, kWidestColumn);
}

bool ResultsScreen::isNumberCell(int row, int col) const {
    if (row < kResultHeadingRows) return false;
    const int run = runGridColumn();
    if (col >= run) return col == run || col == run + 1;
    return resultTableCellIsNumber(HeadingStyle::Grid, row, col, spreadShown_);
}

void ResultsScreen::beginRun(bool drawn) {
    if (!keepsEarlierRuns() && grid_.rows() > kResultHeadingRows) {
        // The user chose one run at a time: the earlier runs' rows go, for good.
        grid_.setRows(kResultHeadingRows);
        history_.clear();
        editedSinceExport_ = false;
        lastRunBegin_ = lastRunEnd_ = kResultHeadingRows;
        rowSentences_.clear();
        MSFlexGrid1->refresh();
    }
    // An empty screen takes the columns of this run alone; rows already shown keep theirs.
    if (grid_.rows() <= kResultHeadingRows) {
        if (drawn != spreadShown_) layOutColumns(drawn);
    } else if (drawn && !spreadShown_) {
        layOutColumns(true);
    }
    ++runNumber_;
    runBegin_ = grid_.rows();
}

int ResultsScreen::resultRows() const {
    return std::max(grid_.rows() - kResultHeadingRows, 0);
}

std::string ResultsScreen::gridRowText(std::string_view rowText, const RowResult& row) const {
    std::string text;
    appendResultTableRow(text, HeadingStyle::Grid, rowText, row, spreadShown_);
    return text;
}

void ResultsScreen::appendResultRow(std::string_view rowText, std::string_view checkCodes,
                                    int inputRow, std::string_view checkSentences) {
    if (runNumber_ == 0) beginRun();
    std::string row(rowText);
    row += '\t';
    row += checkCodes;
    MSFlexGrid1->appendRow(row);
    const int r = grid_.rows() - 1;
    grid_.setText(r, runGridColumn(), std::to_string(runNumber_));
    if (inputRow > 0) grid_.setText(r, inputRowGridColumn(), std::to_string(inputRow));
    if (!checkSentences.empty())
        rowSentences_[r] = {std::string(checkCodes), grid_.text(r, 0), std::string(checkSentences)};
    fitTextColumns(r, r);
    updateUndoItems();
}

void ResultsScreen::appendResult(std::string_view rowText, const RowResult& row) {
    if (runNumber_ == 0) beginRun();
    MSFlexGrid1->appendRow(gridRowText(rowText, row));
    const int r = grid_.rows() - 1;
    grid_.setText(r, runGridColumn(), std::to_string(runNumber_));
    if (row.inputRow > 0) grid_.setText(r, inputRowGridColumn(), std::to_string(row.inputRow));
    if (row.failedChecks.anyFailed())
        rowSentences_[r] = {row.failedChecks.codesText(), grid_.text(r, 0), rowCheckSentences(row)};
    fitTextColumns(r, r);
    updateUndoItems();
}

void ResultsScreen::appendResultRows(const std::vector<std::string>& gridTexts,
                                     const std::vector<int>& inputRows) {
    if (gridTexts.empty()) return;
    if (runNumber_ == 0) beginRun();
    const int first = grid_.rows();
    const std::string run = std::to_string(runNumber_);
    const int runColumn = runGridColumn();
    for (std::size_t i = 0; i < gridTexts.size(); ++i) {
        grid_.appendRow(gridTexts[i]);
        const int r = grid_.rows() - 1;
        grid_.setText(r, runColumn, run);
        if (i < inputRows.size() && inputRows[i] > 0)
            grid_.setText(r, runColumn + 1, std::to_string(inputRows[i]));
    }
    MSFlexGrid1->refresh();
    // The widths follow the block's first rows: measuring every text of a long table
    // would cost more than it shows.
    fitTextColumns(first, std::min(grid_.rows() - 1, first + 200));
    updateUndoItems();
}

void ResultsScreen::labelRun(const QString& analysisFile, const RunReport& report) {
    std::string options;
    for (const std::string_view panel : runSettingsPanels(report.marks)) {
        std::string_view text = panel;
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (text.empty()) continue;
        if (!options.empty()) options += "; ";
        options += text;
    }
    const std::string file = analysisFile.isEmpty()
                                 ? std::string("(the entry table)")
                                 : QDir::toNativeSeparators(analysisFile).toStdString();
    const int begin = std::max(runBegin_, kResultHeadingRows);
    for (int r = begin; r < grid_.rows(); ++r) {
        grid_.setText(r, runFileGridColumn(), file);
        grid_.setText(r, runOptionsGridColumn(), options);
    }
    MSFlexGrid1->refresh();
    if (begin < grid_.rows()) {
        MSFlexGrid1->widenColumnToTexts(runFileGridColumn(), begin, begin, kWidestColumn);
        MSFlexGrid1->widenColumnToTexts(runOptionsGridColumn(), begin, begin, kWidestColumn);
    }
}

void ResultsScreen::fitTextColumns(int first, int last) {
    for (int c = 0; c < runGridColumn(); ++c)
        if (c < kFirstSpreadGridColumn && !isNumberResultColumn(c))
            MSFlexGrid1->widenColumnToTexts(c, first, last, kWidestColumn);
}

void ResultsScreen::calculationFinished(const QString& dataFolder) {
    // The rows appended since the run began are this one's.
    lastRunBegin_ = std::max(runBegin_, kResultHeadingRows);
    lastRunEnd_ = grid_.rows();
    setStatusPanel(kDataFolderPanel,
                   QStringLiteral("Data files: ") + QDir::toNativeSeparators(dataFolder));
    for (DiagramWindow* window :
         findChildren<DiagramWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        window->setDataFolder(dataFolder);
        window->refresh();
    }
}

void ResultsScreen::showRunSettings(const RunReport& report, const QString& analysisFile) {
    const std::array<std::string_view, 4> panels = runSettingsPanels(report.marks);
    for (std::size_t i = 0; i < panels.size(); ++i)
        setStatusPanel(static_cast<int>(i) + 2,
                       QString::fromUtf8(panels[i].data(), qsizetype(panels[i].size())));
    if (report.rowsCalculated > 0) setStatusPanel(1, analysisFile);
    labelRun(analysisFile, report);
}

void ResultsScreen::showScreen() {
    show();
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

QString ResultsScreen::screenTitle() const {
    return chrome_.titleLabel()->text();
}

QString ResultsScreen::statusPanelText(int panel) const {
    return chrome_.statusPanelText(panel);
}

QString ResultsScreen::statusPanelToolTip(int panel) const {
    return chrome_.statusPanelToolTip(panel);
}

QAction* ResultsScreen::toolButton(const char* name) const {
    return chrome_.toolButton(name);
}

QAction* ResultsScreen::menuItem(const char* name) const {
    return chrome_.menuItem(name);
}

QMenu* ResultsScreen::menu(const char* name) const {
    return chrome_.menu(name);
}

ColourSource ResultsScreen::lastRunColours(std::size_t column) const {
    ColourRecorder recorder(column, resultColumnName(column));
    for (int r = lastRunBegin_; r < lastRunEnd_ && r < grid_.rows(); ++r) {
        recorder.addCells([this, r](std::size_t c) -> std::string_view {
            return static_cast<int>(c) < grid_.cols()
                       ? std::string_view(grid_.text(r, static_cast<int>(c)))
                       : std::string_view();
        });
    }
    return recorder.source();
}

// ---------------------------------------------------------------- commands and errors

void ResultsScreen::runCommand(void (ResultsScreen::*handler)()) {
    outcome_.run([&] { (this->*handler)(); });
    MSFlexGrid1->refresh();
    updateUndoItems();
    ReportCommandError();
}

void ResultsScreen::runDiagramCommand(int catalogueIndex) {
    outcome_.run([&] { openDiagram(catalogueIndex); });
    ReportCommandError();
}

void ResultsScreen::Toolbar1_ButtonClick(int button) {
    outcome_.run([&] {
        switch (button) {
            case 1:
                mnuEditCut_Click();
                break;
            case 2:
                mnuEditCopy_Click();
                break;
            case 3:
                mnuEditPaste_Click();
                break;
            case 4:
                mnuEditDelete_Click();
                break;
            case 5:
                mnuEditSelectAll_Click();
                break;
            case 7:
                mnuExit_Click();
                break;
            case 9:
                sendResultsToWorkbook(true);
                break;
            case 10:
                openOutputWorkbook();
                break;
            case 12:
                mnuAbaout_Click();
                break;
            case 13:
                plotGraphFromTemplate();
                break;
            case 14:
                mnuHelpContents_Click();
                break;
            case 16:
                DisplayPreviousScreen();
                break;
            default:
                break;  // separators
        }
    });
    MSFlexGrid1->refresh();
    updateUndoItems();
    ReportCommandError();
}

void ResultsScreen::ReportCommandError() {
    reportCommandError(s_.messages, this, outcome_, resultsScreenErrorMessage);
}

// ---------------------------------------------------------------- Edit

template <class Edit>
decltype(auto) ResultsScreen::recordEdit(Edit&& edit, GridHistory::Joining joining) {
    struct Mark {
        ResultsScreen& screen;
        std::uint64_t before;
        ~Mark() {
            if (screen.grid_.revision() != before) screen.editedSinceExport_ = true;
        }
    } mark{*this, grid_.revision()};
    return history_.record(std::forward<Edit>(edit), joining);
}

void ResultsScreen::mnuEditCut_Click() {
    recordEdit([&] { cutSelection(grid_, s_.clipboard, grid_.allCells()); });
}
void ResultsScreen::mnuEditCopy_Click() {
    copySelection(grid_, s_.clipboard);
}
void ResultsScreen::mnuEditPaste_Click() {
    const PasteOutcome pasted =
        recordEdit([&] { return pasteIntoSelection(grid_, s_.clipboard, grid_.allCells()); });
    MSFlexGrid1->refresh();
    MSFlexGrid1->showCurrentCell();
    reportPasteOverflow(s_.messages, this, pasted, QStringLiteral("the grid"));
}
void ResultsScreen::mnuEditDelete_Click() {
    recordEdit([&] { deleteSelection(grid_, grid_.allCells()); });
}

void ResultsScreen::mnuEditSelectAll_Click() {
    MSFlexGrid1->selectAllWith(selectWholeResultsGrid);
}

void ResultsScreen::mnuEditUndo_Click() {
    const std::uint64_t before = grid_.revision();
    if (!history_.undo()) return;
    if (grid_.revision() != before) editedSinceExport_ = true;
    MSFlexGrid1->refresh();
    MSFlexGrid1->showCurrentCell();
}

void ResultsScreen::mnuEditRedo_Click() {
    const std::uint64_t before = grid_.revision();
    if (!history_.redo()) return;
    if (grid_.revision() != before) editedSinceExport_ = true;
    MSFlexGrid1->refresh();
    MSFlexGrid1->showCurrentCell();
}

void ResultsScreen::updateUndoItems() {
    mnuEditUndo->setEnabled(history_.canUndo());
    mnuEditRedo->setEnabled(history_.canRedo());
}

void ResultsScreen::closeResultsScreen() {
    // Queued: the window goes after the command that asked for it has ended.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void ResultsScreen::mnuExit_Click() {
    if (s_.exitProgram) s_.exitProgram();
}

// ---------------------------------------------------------------- workbook and diagrams

// sendResultsToWorkbook, openOutputWorkbook and exitOutputWorkbook: ResultsScreenExport.cpp.
void ResultsScreen::mnuSEF_Click() {
    sendResultsToWorkbook(false);
}
void ResultsScreen::mnuOEF_Click() {
    openOutputWorkbook();
}
void ResultsScreen::mnuEOX_Click() {
    exitOutputWorkbook();
}
void ResultsScreen::mnuClearResults_Click() {
    recordEdit([&] { grid_.setRows(kResultHeadingRows); });
    // Nothing is left to lose; Undo brings the rows back.
    editedSinceExport_ = false;
    lastRunBegin_ = lastRunEnd_ = runBegin_ = kResultHeadingRows;
    MSFlexGrid1->refresh();
}

// openDiagram and plotGraphFromTemplate: ResultsScreenDiagrams.cpp.

// ---------------------------------------------------------------- About, Help, entry screen

void ResultsScreen::mnuAbaout_Click() {
    showAboutBox(this, s_.opener);
}

void ResultsScreen::mnuHelp_Click() {
    mnuHelpContents_Click();
}

void ResultsScreen::mnuHelpContents_Click() {
    showHelpWindow(this, s_.opener);
}

void ResultsScreen::DisplayPreviousScreen() {
    if (s_.showEntryScreen) s_.showEntryScreen();
}

// ---------------------------------------------------------------- grid events

void ResultsScreen::MSFlexGrid1_KeyPress(char32_t code) {
    recordEdit(
        [&] {
            MSFlexGrid1->applyKey(
                [this](CellGrid& grid, char32_t key) {
                    return resultsGridKeyPress(grid, key, &typing_);
                },
                code);
        },
        GridHistory::Joining::TypingInOneCell);
    updateUndoItems();
}

void ResultsScreen::MSFlexGrid1_EditCommitted(int row, int col, const QString& text) {
    recordEdit([&] { grid_.setText(row, col, text.toStdString()); });
    MSFlexGrid1->refresh();
    fitTextColumns(row, row);
    updateUndoItems();
}

// ---------------------------------------------------------------- leaving

bool ResultsScreen::confirmLeaving() {
    if (!editedSinceExport_) return true;
    switch (s_.messages.askSaveChanges(this, QString::fromUtf8(kLeaveEditedResultsQuestion))) {
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            return false;
        case SaveChoice::Save:
            sendResultsToWorkbook(false);  // a failure raises and ends the command here
            return !editedSinceExport_;
    }
    return false;
}

void ResultsScreen::closeEvent(QCloseEvent* event) {
    // Closing the window unloads the screen with its rows.
    bool leave = false;
    outcome_.run([&] { leave = confirmLeaving(); });
    ReportCommandError();
    if (leave)
        event->accept();
    else
        event->ignore();
}

void ResultsScreen::MSFlexGrid1_MouseDown(int button, Qt::KeyboardModifiers, QPoint globalPos) {
    if (button == AnalysisGrid::kRightButton) popUpCentred(mnuEdit, globalPos);
}

}  // namespace kalvoren
