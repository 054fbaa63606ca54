// A table longer than the entry table, calculated straight into the results screen through
// the same run as the batch tool: the rows are read as they are calculated, on as many
// workers as the batch tool uses, and reach the grid in blocks, with a progress bar and
// Cancel. The entry table is not involved.

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <filesystem>
#include <optional>

#include "classification/PlotDataFile.h"
#include "cli/BatchRun.h"
#include "entry/TableReader.h"
#include "platform/qt/AnalysisGrid.h"
#include "platform/qt/CommandError.h"
#include "platform/qt/MessageBox.h"
#include "results/ResultsScreen.h"

namespace kalvoren {

namespace {

// Rows handed to the grid at a time: each block redraws the grid once.
constexpr std::size_t kBlockRows = 4096;

// Collects the run's rows and hands them to the screen block by block; between blocks the
// progress dialog is drawn and its Cancel button read.
class ResultBlocks final : public ResultSink {
  public:
    ResultBlocks(ResultsScreen& screen, const TableReader& reader, QProgressDialog& progress)
        : screen_(screen), reader_(reader), progress_(progress) {}

    void appendResultRow(std::string_view rowText, const RowResult& row) override {
        texts_.emplace_back(rowText);
        codes_.emplace_back(row.failedChecks.codesText());
        inputRows_.push_back(row.inputRow);
        if (texts_.size() >= kBlockRows) flush();
    }
    void skippedRow(int /*rowNumber*/) override {
        if (++skipped_ % kBlockRows == 0) showProgress();
    }
    // Cancel stops the run after the row in hand; the rows calculated stay.
    bool failed() const override { return progress_.wasCanceled(); }

    void flush() {
        screen_.appendResultRows(texts_, codes_, inputRows_);
        texts_.clear();
        codes_.clear();
        inputRows_.clear();
        showProgress();
    }

  private:
    void showProgress() {
        const long long total = reader_.fileBytes();
        if (total > 0)
            progress_.setValue(static_cast<int>(
                std::min<long long>(1000, reader_.bytesRead() * 1000 / std::max(total, 1LL))));
        progress_.setLabelText(QStringLiteral("%1 rows calculated").arg(screen_.resultRows()));
        QApplication::processEvents();
    }

    ResultsScreen& screen_;
    const TableReader& reader_;
    QProgressDialog& progress_;
    std::vector<std::string> texts_;
    std::vector<std::string> codes_;
    std::vector<int> inputRows_;
    long long skipped_ = 0;
};

}  // namespace

bool ResultsScreen::calculateTable(const std::filesystem::path& file,
                                   const TableReaderOptions& readerOptions, OptionStore& marks) {
    TableReader reader(file, readerOptions);
    if (!reader.ok()) throw CommandError(ErrorNumber::InvalidFileFormat, reader.error());
    showScreen();

    QProgressDialog progress(
        QStringLiteral("Calculating %1").arg(QString::fromStdString(file.string())),
        QStringLiteral("Cancel"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("LongTableProgress"));
    progress.setWindowTitle(QStringLiteral("Calculating"));
    // The rest of the program waits: nothing else may change the grid during the run.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    if (progressShown_) progressShown_(progress);

    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    std::optional<PlotDataFiles> plotData;
    if (!ec) plotData.emplace(folder);

    beginRun();
    ResultBlocks blocks(*this, reader, progress);
    const RunReport report =
        RunCalculation({reader, blocks, plotData ? &*plotData : nullptr}, marks, defaultJobs());
    blocks.flush();
    const bool cancelled = progress.wasCanceled();
    progress.close();

    showRunSettings(report, QString::fromStdString(file.string()));
    if (!ec) calculationFinished(QString::fromStdString(folder.string()));
    MSFlexGrid1->refresh();

    const QString name = QDir::toNativeSeparators(QString::fromStdString(file.string()));
    QString detail;
    if (!reader.error().empty()) detail = QString::fromStdString(reader.error());
    if (defaultsUsed(report)) {
        if (!detail.isEmpty()) detail += QLatin1Char('\n');
        detail += QString::fromUtf8(kDefaultsUsedMessage.data(),
                                    static_cast<qsizetype>(kDefaultsUsedMessage.size()));
    }
    if (cancelled)
        s_.messages.showMessage(
            this,
            QStringLiteral("The calculation of %1 was cancelled after %2 analyses; their results "
                           "stay on the screen.")
                .arg(name)
                .arg(report.rowsCalculated),
            detail);
    else
        s_.messages.showMessage(this,
                                QStringLiteral("%1 analyses of %2 were calculated (run %3).")
                                    .arg(report.rowsCalculated)
                                    .arg(name)
                                    .arg(runNumber_),
                                detail);
    showScreen();
    return !cancelled;
}

}  // namespace kalvoren
