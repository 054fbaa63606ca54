// Runs that take long, with a progress dialog and Cancel while the window goes on
// redrawing: a table longer than the entry table, calculated straight into the results
// screen through the same run as the batch tool (its rows reach the grid in blocks, and
// Cancel keeps those calculated), and a run that draws its analyses (the Monte Carlo),
// whose rows reach the grid only once the run is whole (Cancel leaves the screen as it
// was).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "classification/PlotDataFile.h"
#include "cli/BatchRun.h"
#include "cli/ResultTable.h"
#include "entry/TableReader.h"
#include "platform/qt/AnalysisGrid.h"
#include "platform/qt/CommandError.h"
#include "platform/qt/MessageBox.h"
#include "results/ResultsScreen.h"

namespace kalvoren {

namespace {

// Rows handed to the grid at a time: each block redraws the grid once.
constexpr std::size_t kBlockRows = 4096;
// The longest the window goes without drawing the progress and reading Cancel.
constexpr qint64 kRedrawMilliseconds = 50;

// Collects the run's rows for the screen: in blocks as they come, or all of them until the
// run is whole (`held`). Between rows, at most every kRedrawMilliseconds, the progress
// dialog is drawn, the window redrawn and Cancel read.
class ResultBlocks final : public ResultSink {
  public:
    ResultBlocks(ResultsScreen& screen, QProgressDialog& progress, std::function<int()> permille,
                 bool spread, bool held)
        : screen_(screen),
          progress_(progress),
          permille_(std::move(permille)),
          spread_(spread),
          held_(held) {
        sinceDrawn_.start();
    }

    void appendResultRow(std::string_view rowText, const RowResult& row) override {
        texts_.emplace_back();
        appendResultTableRow(texts_.back(), HeadingStyle::Grid, rowText, row, spread_);
        inputRows_.push_back(row.inputRow);
        ++rows_;
        lastRow_ = row.inputRow;
        if (!held_ && texts_.size() >= kBlockRows)
            flush();
        else if (sinceDrawn_.hasExpired(kRedrawMilliseconds))
            showProgress();
    }
    void skippedRow(int rowNumber) override {
        lastRow_ = rowNumber;
        if (sinceDrawn_.hasExpired(kRedrawMilliseconds)) showProgress();
    }
    // Cancel stops the run after the row in hand.
    bool failed() const override { return progress_.wasCanceled(); }

    int lastRow() const { return lastRow_; }

    void flush() {
        screen_.appendResultRows(texts_, inputRows_);
        texts_.clear();
        inputRows_.clear();
        showProgress();
    }

  private:
    void showProgress() {
        progress_.setValue(std::clamp(permille_(), 0, 1000));
        progress_.setLabelText(QStringLiteral("%1 rows calculated").arg(rows_));
        QApplication::processEvents();
        sinceDrawn_.restart();
    }

    ResultsScreen& screen_;
    QProgressDialog& progress_;
    std::function<int()> permille_;
    bool spread_;
    bool held_;
    QElapsedTimer sinceDrawn_;
    std::vector<std::string> texts_;
    std::vector<int> inputRows_;
    long long rows_ = 0;
    int lastRow_ = 0;
};

// The diagram data files of a run that may be cancelled: written beside the earlier
// run's as ever, and put in their place only when the run was not cancelled.
class CancellablePlotData final : public PlotDataSink {
  public:
    CancellablePlotData(PlotDataFiles& inner, const QProgressDialog& progress)
        : inner_(inner), progress_(progress) {}
    void open() override { inner_.open(); }
    void writeRow(const RowResult& row) override { inner_.writeRow(row); }
    void close() override {
        if (progress_.wasCanceled())
            inner_.discard();
        else
            inner_.close();
    }
    const std::vector<std::string>& errors() const override { return inner_.errors(); }

  private:
    PlotDataFiles& inner_;
    const QProgressDialog& progress_;
};

// The progress dialog of a long run: modal to the program (nothing else may change the
// grid meanwhile), with Cancel.
void setUpProgress(QProgressDialog& progress, const char* name,
                   const std::function<void(QProgressDialog&)>& shown) {
    progress.setObjectName(QString::fromUtf8(name));
    progress.setWindowTitle(QStringLiteral("Calculating"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    if (shown) shown(progress);
}

}  // namespace

bool ResultsScreen::calculateTable(const std::filesystem::path& file,
                                   const TableReaderOptions& readerOptions, OptionStore& marks,
                                   const UncertaintyOptions& uncertainty) {
    TableReader reader(file, readerOptions);
    if (!reader.ok()) throw CommandError(ErrorNumber::InvalidFileFormat, reader.error());
    showScreen();

    QProgressDialog progress(
        QStringLiteral("Calculating %1").arg(QString::fromStdString(file.string())),
        QStringLiteral("Cancel"), 0, 1000, this);
    setUpProgress(progress, "LongTableProgress", progressShown_);

    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    std::optional<PlotDataFiles> plotData;
    if (!ec) plotData.emplace(folder);

    beginRun(uncertainty.enabled());
    ResultBlocks blocks(
        *this, progress,
        [&reader] {
            const long long total = reader.fileBytes();
            return total > 0 ? static_cast<int>(reader.bytesRead() * 1000 / total) : 0;
        },
        showsSpread(), false);
    const RunReport report = RunCalculation(
        {reader, blocks, plotData ? &*plotData : nullptr, uncertainty}, marks, defaultJobs());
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

bool ResultsScreen::calculateDrawn(EntrySource& rows, long long rowCount, OptionStore& marks,
                                   const UncertaintyOptions& uncertainty, RunReport& report) {
    QProgressDialog progress(
        QStringLiteral("Drawing each analysis %1 times").arg(uncertainty.draws),
        QStringLiteral("Cancel"), 0, 1000, this);
    setUpProgress(progress, "MonteCarloProgress", progressShown_);

    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    std::optional<PlotDataFiles> plotData;
    std::optional<CancellablePlotData> heldPlotData;
    if (!ec) {
        plotData.emplace(folder);
        heldPlotData.emplace(*plotData, progress);
    }

    // The rows wait until the run is whole: a cancelled run changes nothing on the screen,
    // nor the run numbers, nor the marks of the options.
    OptionMarks runMarks;
    for (int o = 0; o < kOptionCount; ++o)
        runMarks.setMarked(static_cast<Option>(o), marks.isMarked(static_cast<Option>(o)));
    const long long total = std::max(rowCount, 1LL);
    std::optional<ResultBlocks> blocks;
    blocks.emplace(
        *this, progress,
        [&blocks, total] {
            return static_cast<int>(static_cast<long long>(blocks->lastRow()) * 1000 / total);
        },
        true, true);
    report = RunCalculation({rows, *blocks, heldPlotData ? &*heldPlotData : nullptr, uncertainty},
                            runMarks, defaultJobs());
    const bool cancelled = progress.wasCanceled();
    progress.close();
    if (cancelled) return false;

    for (int o = 0; o < kOptionCount; ++o)
        marks.setMarked(static_cast<Option>(o), runMarks.isMarked(static_cast<Option>(o)));
    beginRun(true);
    blocks->flush();
    MSFlexGrid1->refresh();
    return true;
}

}  // namespace kalvoren
