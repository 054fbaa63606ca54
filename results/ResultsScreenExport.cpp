// The results screen's Excel menu: the whole grid to "Output.xlsx" in the current folder
// (into it, when the user already has one), the results as a new table wherever the user
// chooses (through the batch tool's result file), that workbook opened in the desktop's
// spreadsheet program, and the screen unloaded. Every failure to write offers Save As.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "classification/ResultColumnKinds.h"
#include "cli/ResultTableFile.h"
#include "platform/ResultsWorkbook.h"
#include "platform/WorkbookMerge.h"
#include "platform/qt/AnalysisGrid.h"
#include "platform/qt/CommandError.h"
#include "platform/qt/DesktopOpener.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WaitCursor.h"
#include "results/ResultsScreen.h"

namespace kalvoren {

namespace {

constexpr const char* kOutputWorkbook = "Output.xlsx";
constexpr const char* kWorkbookFilter = "Excel files (*.xlsx)|*.xlsx";
constexpr const char* kExportFilter =
    "Excel workbook (*.xlsx)|*.xlsx|Comma-separated values (*.csv)|*.csv|"
    "TAB-separated values (*.tsv)|*.tsv";

// The banner while the toolbar's export runs, and after it (one blank before the
// parenthesis: the export puts the subtitle back in its corrected form).
constexpr const char* kExportTitle = "Wait Please";
constexpr const char* kExportSubtitle =
    "The program sends all calculated results to the Excel file named as Output.xlsx.";
constexpr const char* kScreenTitle = "Calculation Screen";
constexpr const char* kScreenSubtitle =
    "A Desktop Program for Pyroxene Calculation Classification (IMA-1988) and Thermobarometry";

// The error number for a folder or file that could not be written: a missing folder is
// "Path not found", not "File not found".
int writeErrorNumber(std::error_code cause) {
    if (!cause) return ErrorNumber::PathFileAccess;
    if (cause == std::errc::no_such_file_or_directory) return ErrorNumber::PathNotFound;
    return errorNumberFor(cause);
}

// "Output.xlsx" in the current folder; the folder itself may have gone.
std::filesystem::path outputWorkbookPath() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (ec)
        throw CommandError(writeErrorNumber(ec),
                           "The current folder cannot be found: " + ec.message() + ".");
    return folder / kOutputWorkbook;
}

}  // namespace

void ResultsScreen::sendResultsToWorkbook(bool showProgressInBanner) {
    const std::filesystem::path target = outputWorkbookPath();
    std::string refusal;
    bool written = false;
    {
        if (showProgressInBanner) {
            chrome_.titleLabel()->setText(QString::fromUtf8(kExportTitle));
            chrome_.subtitleLabel()->setText(QString::fromUtf8(kExportSubtitle));
        }
        ProgressBar1->setEnabled(true);
        ProgressBar1->setRange(0, std::max(grid_.rows(), 1));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // The bar, the cursor and the banner are put back however the export ends.
        struct Restore {
            ResultsScreen& screen;
            bool banner;
            ~Restore() {
                QApplication::restoreOverrideCursor();
                screen.ProgressBar1->setEnabled(false);
                screen.ProgressBar1->hide();
                if (banner) {
                    screen.chrome_.subtitleLabel()->setText(QString::fromUtf8(kScreenSubtitle));
                    screen.chrome_.titleLabel()->setText(QString::fromUtf8(kScreenTitle));
                }
            }
        } restore{*this, showProgressInBanner};
        try {
            written = writeGridTo(target, refusal, true);
        } catch (const CommandError& e) {
            // The workbook (or its folder) cannot be written: the results may go elsewhere.
            refusal = e.detail();
        }
    }
    if (written) {
        reportSent(target);
        return;
    }
    // The user's workbook would have lost something: it stays as it was, and the results
    // may go to a new workbook instead.
    if (saveResultsElsewhere(target, refusal)) return;
}

bool ResultsScreen::writeGridTo(const std::filesystem::path& target, std::string& refusal,
                                bool intoExisting) {
    // Every cell as it stands in the grid, typed edits included: grid cell (r, c) goes to
    // sheet cell (r + 1, c + 1). Only the numeric result columns become numbers.
    const auto text = [this](int row, int col) -> const std::string& {
        return grid_.text(row, col);
    };
    const auto isNumber = [this](int row, int col) { return isNumberCell(row, col); };
    const auto progress = [this](int rowsWritten, int totalRows) {
        ProgressBar1->setMaximum(std::max(totalRows, 1));
        ProgressBar1->setValue(rowsWritten);
    };
    std::error_code ec;
    if (intoExisting && std::filesystem::exists(target, ec)) {
        // The user's own workbook: the results go into its first sheet, the rest stays.
        const WorkbookMergeResult merged =
            mergeIntoWorkbook(target, grid_.rows(), grid_.cols(), text, isNumber, progress);
        if (merged.refused) {
            refusal = merged.error;
            return false;
        }
        if (!merged.ok()) throw CommandError(writeErrorNumber(merged.cause), merged.error);
        return true;
    }
    // A new workbook: headings in bold, kept in view with the sample names.
    const WorkbookWriteResult fresh = writeResultsWorkbook(
        target, grid_.rows(), grid_.cols(), text, progress,
        ResultsWorkbookOptions{false, kResultHeadingRows, kResultHeadingRows, 1, 0, isNumber});
    if (!fresh.ok()) throw CommandError(writeErrorNumber(fresh.cause), fresh.error);
    return true;
}

bool ResultsScreen::saveResultsElsewhere(const std::filesystem::path& refusedTarget,
                                         const std::string& refusal) {
    std::filesystem::path refused = refusedTarget;
    std::string reason = refusal;
    // Offered again after every failure, until the results are written or the user stops.
    while (true) {
        if (!s_.messages.askChoice(
                this,
                QStringLiteral("The results were not sent to %1.")
                    .arg(QDir::toNativeSeparators(QString::fromStdString(refused.string()))),
                QString::fromStdString(reason) +
                    QStringLiteral("\n\nSave the results as a new workbook under "
                                   "another name?"),
                QStringLiteral("Save As...")))
            return false;
        const QString chosen = s_.dialog.chooseFileToSave(this, QString::fromUtf8(kWorkbookFilter));
        if (chosen.isEmpty()) return false;
        std::filesystem::path target(chosen.toStdString());
        if (target.extension().empty()) target += ".xlsx";
        std::error_code ec;
        if (std::filesystem::equivalent(target, refusedTarget, ec))
            throw CommandError(ErrorNumber::PathFileAccess,
                               "\"" + target.string() +
                                   "\" is the workbook that cannot take the results; choose "
                                   "another name.");
        // A new workbook; the dialog asked before an existing file is replaced.
        try {
            std::string unused;
            writeGridTo(target, unused, false);
        } catch (const CommandError& e) {
            refused = target;
            reason = e.detail();
            continue;
        }
        reportSent(target);
        return true;
    }
}

void ResultsScreen::reportSent(const std::filesystem::path& written) {
    editedSinceExport_ = false;
    const QString path = QDir::toNativeSeparators(QString::fromStdString(written.string()));
    setStatusPanel(kSentToPanel, QStringLiteral("Sent to ") + path);
    s_.messages.showMessage(this, QStringLiteral("The results were sent to %1.").arg(path),
                            QString());
}

void ResultsScreen::openOutputWorkbook() {
    const std::filesystem::path workbook = outputWorkbookPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(workbook, ec))
        throw CommandError(ErrorNumber::FileNotFound,
                           "\"" + workbook.string() +
                               "\" has not been written yet: send the results to it first "
                               "(Send Results to Excel).");
    if (!s_.opener.open(QUrl::fromLocalFile(QString::fromStdString(workbook.string()))))
        throw CommandError(ErrorNumber::ComponentNotFound,
                           "No spreadsheet program opened \"" + workbook.string() + "\".");
}

// ---------------------------------------------------------------- Export Results As

void ResultsScreen::addRunAndExportItems() {
    QMenu* excel = chrome_.menu("mnuOEF1");
    QAction* afterSend = chrome_.menuItem("mnuOEF");
    QAction* exportAs =
        chrome_.addMenuItem(excel, "mnuExportAs", "Export Results As...", QKeySequence(),
                            command(&ResultsScreen::mnuExportAs_Click));
    auto* headings = new QAction(QStringLiteral("Grid Headings in Exports"), this);
    headings->setObjectName(QStringLiteral("mnuExportGridHeadings"));
    headings->setCheckable(true);
    headings->setToolTip(QStringLiteral(
        "Export Results As writes the grid's headings instead of the unique machine names"));
    excel->insertAction(afterSend, exportAs);
    excel->insertAction(afterSend, headings);

    // After Select All, before the separator above the screen's closing items.
    QAction* separator = chrome_.menuItem("mnuExit");
    for (QAction* item : mnuEdit->actions())
        if (item->objectName() == QLatin1String("mnusep")) separator = item;
    QAction* clear =
        chrome_.addMenuItem(mnuEdit, "mnuClearResults", "Clear Results", QKeySequence(),
                            command(&ResultsScreen::mnuClearResults_Click));
    auto* keep = new QAction(QStringLiteral("Keep Results of Earlier Runs"), this);
    keep->setObjectName(QStringLiteral("mnuKeepRuns"));
    keep->setCheckable(true);
    keep->setChecked(true);
    mnuEdit->insertAction(separator, clear);
    mnuEdit->insertAction(separator, keep);
}

bool ResultsScreen::keepsEarlierRuns() const {
    const QAction* keep = chrome_.menuItem("mnuKeepRuns");
    return keep == nullptr || keep->isChecked();
}

bool ResultsScreen::exportsGridHeadings() const {
    const QAction* headings = chrome_.menuItem("mnuExportGridHeadings");
    return headings != nullptr && headings->isChecked();
}

void ResultsScreen::mnuExportAs_Click() {
    const bool gridHeadings = exportsGridHeadings();
    while (true) {
        const QString chosen = s_.dialog.chooseFileToSave(this, QString::fromUtf8(kExportFilter));
        if (chosen.isEmpty()) return;
        std::filesystem::path target(chosen.toStdString());
        if (target.extension().empty()) target += ".xlsx";
        try {
            const WaitCursor wait;
            exportResultsTo(target, gridHeadings);
        } catch (const CommandError& e) {
            // Nothing was written: another name, or another folder, may take it.
            if (!s_.messages.askChoice(
                    this,
                    QStringLiteral("The results were not exported to %1.")
                        .arg(QDir::toNativeSeparators(QString::fromStdString(target.string()))),
                    QString::fromStdString(e.detail()) +
                        QStringLiteral("\n\nExport them under another name?"),
                    QStringLiteral("Save As...")))
                return;
            continue;
        }
        editedSinceExport_ = false;
        const QString path = QDir::toNativeSeparators(QString::fromStdString(target.string()));
        setStatusPanel(kSentToPanel, QStringLiteral("Exported to ") + path);
        s_.messages.showMessage(
            this, QStringLiteral("The results were exported to %1.").arg(path),
            QStringLiteral("%1 rows, with %2.")
                .arg(resultRows())
                .arg(gridHeadings ? QStringLiteral("the grid's headings")
                                  : QStringLiteral("the unique machine names")));
        return;
    }
}

void ResultsScreen::exportResultsTo(const std::filesystem::path& target, bool gridHeadings) {
    const HeadingStyle style = gridHeadings ? HeadingStyle::Grid : HeadingStyle::Names;
    std::vector<ExtraResultColumn> extra;
    for (const RunColumn& column : kRunColumns) {
        // With machine names the input row is the table's first column already.
        if (!gridHeadings && std::string_view(column.name) == kInputRowColumn) continue;
        extra.push_back({column.name, column.heading, column.number});
    }
    const ResultFileFormat format = resultFileFormatFor(target.string());
    // The screen's columns are the batch tool's for the same options (the spread columns
    // when a run drew its analyses), then the runs'.
    ResultTableFile file(target.string(), format, style, std::move(extra), spreadShown_);
    if (file.maxRows() >= 0 && resultRows() > file.maxRows())
        throw CommandError(ErrorNumber::PathFileAccess,
                           "A workbook takes at most " + std::to_string(file.maxRows()) +
                               " rows of results; export them as .csv or .tsv instead.");
    std::string error;
    if (!file.open(error)) throw CommandError(ErrorNumber::PathFileAccess, error);
    file.writeHeadings();
    std::string fields;
    for (int r = kResultHeadingRows; r < grid_.rows() && !file.failed(); ++r) {
        fields.clear();
        if (!gridHeadings) {
            fields += grid_.text(r, inputRowGridColumn());
            fields += '\t';
        }
        const int columns = gridColumns();
        for (int c = 0; c < columns; ++c) {
            if (!gridHeadings && c == inputRowGridColumn()) continue;
            if (c > 0) fields += '\t';
            fields += grid_.text(r, c);
        }
        file.writeRow(fields);
    }
    if (!file.finish(error)) throw CommandError(ErrorNumber::PathFileAccess, error);
}

void ResultsScreen::exitOutputWorkbook() {
    // The workbook is a file on disk, not held open: leaving it is unloading this screen.
    close();
}

}  // namespace kalvoren
