// The entry screen's File commands (New File, Open File, Save As, Close, Exit) and the
// calculation run they feed.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "classification/PlotDataFile.h"
#include "entry/AnalysisFile.h"
#include "entry/AnalysisTable.h"
#include "entry/TableEntrySource.h"
#include "entry/screen/EntryScreen.h"
#include "entry/screen/MonteCarloDialog.h"
#include "platform/qt/AnalysisGrid.h"
#include "platform/qt/CommandError.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/MessageBox.h"

namespace kalvoren {

namespace {

constexpr const char* kScratchTable = "ruvo.tem";  // New File's empty table

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The error number for an analysis file that could not be read.
int loadErrorNumber(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return ErrorNumber::FileNotFound;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return errorNumberFor(std::error_code(errno, std::generic_category()));
    std::fclose(f);
    return ErrorNumber::InvalidFileFormat;  // opened, but it holds no analysis table
}

// The error number for an analysis file that could not be written.
int saveErrorNumber(const std::string& path, const std::string& reason) {
    if (reason.find("No space left") != std::string::npos) return ErrorNumber::DiskFull;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return ErrorNumber::PathNotFound;
    return ErrorNumber::PathFileAccess;
}

// The run's message about the default P and T, with the rows that used them.
QString defaultsUsedText(const RunReport& report) {
    QStringList rows;
    for (const int row : report.rowsWithDefaultsShown) rows << QString::number(row);
    const long long most =
        std::max(report.rowsWithDefaultPressure, report.rowsWithDefaultTemperature);
    QString listed = rows.join(QStringLiteral(", "));
    if (most > static_cast<long long>(rows.size())) listed += QStringLiteral(" and more");
    return fromUtf8(kDefaultsUsedMessage) +
           QStringLiteral("\n\nRows that use them (P empty or 0, or T empty): %1.").arg(listed);
}

QString describeValueRead(double value) {
    if (std::isnan(value)) return QStringLiteral("blank");
    return QString::number(value, 'g', 15);
}

}  // namespace

// ---------------------------------------------------------------- unsaved work

bool EntryScreen::confirmDiscardChanges() {
    if (!hasUnsavedChanges()) return true;
    switch (s_.messages.askSaveChanges(this, QString::fromUtf8(kSaveChangesQuestion))) {
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            return false;
        case SaveChoice::Save:
            mnuSave_Click();  // a failed save raises and ends the command here
            return !hasUnsavedChanges();
    }
    return false;
}

// ---------------------------------------------------------------- New File

void EntryScreen::mnuNewFile_Click() {
    if (!confirmDiscardChanges()) return;
    newFile();
}

void EntryScreen::markSaved() {
    savedRevision_ = table_.revision();
    savedState_ = history_.state();
}

void EntryScreen::newFile() {
    setScreenTitle("New  File");
    tableFile_.clear();
    Command2->hide();
    Command3->hide();
    mnuOEF->menuAction()->setEnabled(true);
    clearAllCells(table_);
    Frame1->hide();
    chrome_.enableToolButtons(
        {"tbSave", "tbClose", "tbCut", "tbCopy", "tbPaste", "tbDelete", "tbSelectAll"}, true);
    setStatusPanel(1, QStringLiteral("New File"));
    chrome_.statusPanel(1)->setEnabled(true);
    lblLabel1Form1->show();
    enableItems({mnuClose, mnuSave, mnuSaveAs}, true);
    showGrid(true);
    enableItems({mnuClear, mnuDelete, mnuEditCut, mnuEditCopy, mnuEditPaste, mnuEditInsertRow,
                 mnuEditSelectAll, mnuEditDelete},
                true);
    capCell(table_);
    // The empty table goes to the scratch file; a folder that cannot be written only
    // loses the scratch copy, so its failure is not reported.
    saveAnalysisFile(table_, kScratchTable);
    table_.setCurrent(1, 1);
    table_.setSelectionCorner(table_.rows() - 1, table_.cols() - 1);
    history_.clear();
    markSaved();
    refreshGrid();
    MSFlexGrid1->showTopRow();
    MSFlexGrid1->setFocus();
}

// ---------------------------------------------------------------- Open File

bool EntryScreen::loadIntoTable(const std::string& path) {
    // The file is read into a scratch table first, so a file that cannot be read leaves
    // the user's table exactly as it was. The scratch table goes before the text is pasted
    // again, into the user's table (whose shape may differ), so that a large file is held
    // twice at most.
    const AnalysisLoad load = [&] {
        CellGrid scratch;
        capCell(scratch);
        return loadAnalysisFile(scratch, path, std::string_view());
    }();
    if (!load.read) throw CommandError(loadErrorNumber(path), load.reason);

    table_.setCurrent(1, 1);
    table_.setSelectionCorner(table_.rows() - 1, table_.cols() - 1);
    table_.pasteBlockText(load.pastedText);
    table_.setTopRow(1);
    history_.clear();
    markSaved();
    refreshGrid();
    MSFlexGrid1->showTopRow();
    if (!load.warning.empty())
        s_.messages.showMessage(this, QStringLiteral("The analysis file was loaded."),
                                fromUtf8(load.warning));
    return true;
}

void EntryScreen::openAnalysisFile(const QString& path) {
    outcome_.clear();
    openChosenFile(path);
    refreshGrid();
    ReportCommandError();
}

void EntryScreen::openChosenFile(const QString& path) {
    setScreenTitle("Open  File");
    enableItems(
        {mnuEditCut, mnuEditCopy, mnuEditPaste, mnuEditInsertRow, mnuEditSelectAll, mnuEditDelete},
        true);
    chrome_.enableToolButtons({"tbSave", "tbCut", "tbCopy", "tbPaste", "tbDelete", "tbSelectAll"},
                              true);
    Frame1->hide();
    showPictures();
    chrome_.enableToolButtons({"tbClose"}, true);
    showGrid(true);
    currentFileName_ = path.toStdString();
    dialogFileName_ = currentFileName_;

    fileLoadedMark_ = true;
    mnuOpen->setChecked(true);
    chrome_.statusPanel(1)->setEnabled(true);
    lblLabel1Form1->show();
    enableItems({mnuClose, mnuClear, mnuDelete, mnuSave, mnuSaveAs}, true);
    setStatusPanel(1, path);

    capCell(table_);
    refreshGrid();

    std::error_code ec;
    const bool exists = std::filesystem::exists(currentFileName_, ec);
    try {
        if (!exists)
            throw CommandError(ErrorNumber::FileNotFound,
                               "'" + currentFileName_ + "' does not exist.");
        mnu9703->setEnabled(false);
        mnu07Later->setEnabled(false);
        loadIntoTable(currentFileName_);
        tableFile_ = currentFileName_;
    } catch (const CommandError& e) {
        // The remaining steps still run; the failure is reported at the end.
        outcome_.record(e);
    }
    setScreenTitle("Data Entry Screen");
    chrome_.enableToolButtons({"tbLoadXls", "tbLoadXlsx"}, false);
    MSFlexGrid1->setFocus();
}

void EntryScreen::mnuOpenFile_Click() {
    if (!confirmDiscardChanges()) return;
    const QString previousTitle = screenTitle();
    setScreenTitle("Open  File");
    const QString name = s_.dialog.chooseFileToOpen(this, QString::fromUtf8(kAnalysisFileFilter));
    if (name.isEmpty()) {
        // Cancelled: nothing is loaded (not even a scratch file) and the screen stays as
        // it was.
        chrome_.titleLabel()->setText(previousTitle);
        return;
    }
    openChosenFile(name);
}

// ---------------------------------------------------------------- Save As

void EntryScreen::mnuSaveAs_Click() {
    const QString previousTitle = screenTitle();
    const bool picturesShown = !Image1->isHidden();
    setScreenTitle("Save As");
    showPictures();
    const QString name = s_.dialog.chooseFileToSave(this, QString::fromUtf8(kAnalysisFileFilter),
                                                    suggestedFileName());
    if (name.isEmpty()) {
        // Cancelled: the screen stays as it was.
        chrome_.titleLabel()->setText(previousTitle);
        Image1->setVisible(picturesShown);
        Image2->setVisible(picturesShown);
        return;
    }
    showGrid(true);
    statusBar()->show();
    saveTableTo(name);
}

// ---------------------------------------------------------------- Save

QString EntryScreen::suggestedFileName() const {
    // The table's own file; else the workbook or table it came from, as an analysis file.
    if (!tableFile_.empty()) return QString::fromStdString(tableFile_);
    if (!currentFileName_.empty()) {
        const std::filesystem::path from(currentFileName_);
        return QString::fromStdString(from.parent_path() / from.stem()) + QStringLiteral(".pyx");
    }
    return QStringLiteral("analyses.pyx");
}

void EntryScreen::mnuSave_Click() {
    // A table that came from no analysis file (new, typed, pasted, imported) has no file
    // to go back to: Save asks for one.
    if (tableFile_.empty()) {
        mnuSaveAs_Click();
        return;
    }
    saveTableTo(QString::fromStdString(tableFile_));
}

void EntryScreen::saveTableTo(const QString& name) {
    const std::string path = name.toStdString();
    const AnalysisSave save = saveAnalysisFile(table_, path);
    refreshGrid();
    // Panel 1 names the file the table is in: a failed save leaves the name it had.
    if (!save.saved) throw CommandError(saveErrorNumber(path, save.reason), save.reason);
    dialogFileName_ = path;
    tableFile_ = path;
    setStatusPanel(1, name);
    markSaved();
    if (!save.warning.empty())
        s_.messages.showMessage(this,
                                save.utf8 ? QStringLiteral("The analysis file was saved as UTF-8.")
                                          : QStringLiteral("The analysis file was saved."),
                                fromUtf8(save.warning));
}

// ---------------------------------------------------------------- Close and Exit

void EntryScreen::mnuClose_Click() {
    setScreenTitle("Start-up Screen");
    Frame1->show();
    chrome_.enableToolButtons(
        {"tbSave", "tbCut", "tbCopy", "tbPaste", "tbDelete", "tbSelectAll", "tbClose"}, false);
    lblLabel1Form1->show();
    showGrid(false);
    enableItems({mnuClear, mnuEditInsertRow, mnuDelete}, false);
    Command2->hide();
    Command3->hide();
    enableItems(
        {mnuEditCut, mnuEditCopy, mnuEditPaste, mnuEditDelete, mnuEditInsertRow, mnuEditSelectAll},
        false);
    enableItems({mnu9703, mnu07Later}, true);
    chrome_.enableToolButtons({"tbLoadXls", "tbLoadXlsx"}, true);
    enableItems({mnuSave, mnuSaveAs, mnuClose}, false);
}

void EntryScreen::mnuExit_Click() {
    if (!confirmDiscardChanges()) return;
    if (!s_.results.confirmLeavingResults()) return;
    exiting_ = true;
    s_.results.unloadResultsScreen();
    hide();
    if (s_.endProgram) s_.endProgram();
}

// ---------------------------------------------------------------- the calculation run

std::string EntryScreen::ensureTableLoaded() {
    if (fileLoadedMark_) return dialogFileName_;
    // A table typed, pasted or loaded is calculated as it stands; only an empty one asks
    // for a file to calculate.
    if (holdsAnyData(table_)) return tableFile_;
    const QString name = s_.dialog.chooseFileToOpen(this, QString::fromUtf8(kAnalysisFileFilter));
    dialogFileName_ = name.toStdString();
    if (!name.isEmpty()) setStatusPanel(1, name);  // a cancelled dialog changes nothing
    capCell(table_);
    // A cancelled dialog loads nothing: the table is calculated as it stands.
    if (!dialogFileName_.empty()) {
        try {
            loadIntoTable(dialogFileName_);
            tableFile_ = dialogFileName_;
        } catch (const CommandError& e) {
            // Shown at once, before the results of the table as it stands.
            outcome_.record(e);
            ReportCommandError();
            outcome_.clear();
        }
    }
    refreshGrid();
    return dialogFileName_;
}

void EntryScreen::mnuOpen_Click() {
    if (uncertainty_.enabled()) {
        calculateDrawn();
        return;
    }
    TableEntrySource rows(table_);
    std::optional<PlotDataFiles> plotData;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (!ec) plotData.emplace(folder);

    setScreenTitle("Wait Please");
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    RunReport report;
    try {
        const std::string path = ensureTableLoaded();
        report = RunCalculation({rows, s_.results.resultSink(), plotData ? &*plotData : nullptr},
                                options_);
        s_.results.showRun(report, path);
        if (defaultsUsed(report)) s_.messages.showExclamation(this, defaultsUsedText(report));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        setScreenTitle("Data Entry Screen");
        throw;
    }
    QApplication::restoreOverrideCursor();
    setScreenTitle("Data Entry Screen");
    refreshGrid();
    s_.results.calculationFinished(folder.string());
    showDataFileErrors(report.dataFileErrors);
    showNonNumericCells(report);
}

void EntryScreen::calculateDrawn() {
    const std::string path = ensureTableLoaded();
    // The progress goes by the rows read, up to the last that holds anything.
    int lastRow = 0;
    for (int r = table_.rows() - 1; r >= 1 && lastRow == 0; --r)
        for (int c = 1; c < table_.cols(); ++c)
            if (!table_.text(r, c).empty()) {
                lastRow = r;
                break;
            }
    TableEntrySource rows(table_);
    RunReport report;
    setScreenTitle("Wait Please");
    bool whole = false;
    try {
        whole = s_.results.calculateDrawn(rows, lastRow, options_, uncertainty_, path, report);
    } catch (...) {
        setScreenTitle("Data Entry Screen");
        throw;
    }
    setScreenTitle("Data Entry Screen");
    refreshGrid();
    if (!whole) {
        s_.messages.showMessage(
            this,
            QStringLiteral("The calculation was cancelled; the results screen shows what it "
                           "showed before."),
            {});
        return;
    }
    s_.results.showRun(report, path);
    if (defaultsUsed(report)) s_.messages.showExclamation(this, defaultsUsedText(report));
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (!ec) s_.results.calculationFinished(folder.string());
    showDataFileErrors(report.dataFileErrors);
    showNonNumericCells(report);
}

void EntryScreen::mnuMonteCarlo_Click() {
    MonteCarloDialog dialog(uncertainty_, this);
    const bool accepted =
        monteCarloPrompt_ ? monteCarloPrompt_(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted) return;
    uncertainty_ = dialog.chosen();
    setStatusPanel(4, uncertainty_.enabled() ? QStringLiteral("Monte Carlo: %1 draws, seed %2")
                                                   .arg(uncertainty_.draws)
                                                   .arg(uncertainty_.seed)
                                             : QString());
}

void EntryScreen::showDataFileErrors(const std::vector<std::string>& errors) {
    if (errors.empty()) return;
    QStringList lines;
    for (const std::string& e : errors) lines << QString::fromStdString(e);
    s_.messages.showMessage(
        this,
        QStringLiteral("The results are complete, but not every diagram data file could be "
                       "written; diagrams drawn from those files would not show this run."),
        lines.join(QLatin1Char('\n')));
}

void EntryScreen::showNonNumericCells(const RunReport& report) {
    if (report.nonNumericCells.empty()) return;
    constexpr std::size_t kListed = 200;
    QStringList lines;
    for (const NonNumericCell& cell : report.nonNumericCells) {
        if (static_cast<std::size_t>(lines.size()) == kListed) break;
        const std::string_view heading =
            cell.column >= 0 && cell.column < static_cast<int>(kEntryHeadings.size())
                ? kEntryHeadings[static_cast<std::size_t>(cell.column)]
                : std::string_view();
        lines << QStringLiteral("Row %1, %2: \"%3\" read as %4")
                     .arg(cell.row)
                     .arg(QString::fromUtf8(heading.data(), qsizetype(heading.size())).trimmed())
                     .arg(fromUtf8(cell.text))
                     .arg(describeValueRead(cell.valueRead));
    }
    const std::size_t count = report.nonNumericCellCount;
    if (count > kListed) lines << QStringLiteral("... and %1 more.").arg(count - kListed);
    const QString text =
        count == 1 ? QStringLiteral("1 cell is not a plain number; it was read as shown below.")
                   : QStringLiteral(
                         "%1 cells are not plain numbers; they were read as shown "
                         "below.")
                         .arg(count);
    s_.messages.showMessage(this, text, lines.join(QLatin1Char('\n')));
}

}  // namespace kalvoren
