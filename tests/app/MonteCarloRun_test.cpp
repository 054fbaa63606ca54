// The Monte Carlo of the analysis in the desktop program: switched on in its dialog, run
// with a progress dialog and Cancel, its spread columns on the results screen and in Export
// Results As exactly as the batch tool writes them for the same draws and seed.

#include <QCheckBox>
#include <QProgressDialog>
#include <QSpinBox>
#include <sstream>

#include "DesktopFixture.h"
#include "classification/PlotDataFile.h"
#include "classification/SpreadColumns.h"
#include "cli/BatchRun.h"
#include "entry/screen/MonteCarloDialog.h"

namespace kalvoren::testing {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line without its last `n` TAB-separated fields.
std::string withoutLastFields(const std::string& line, int n) {
    std::size_t end = line.size();
    for (int i = 0; i < n && end != std::string::npos; ++i) end = line.rfind('\t', end - 1);
    return line.substr(0, end);
}

class MonteCarloRunTest : public DesktopFixture {
  protected:
    // The Monte Carlo dialog answered: marked (or not) with these draws and seed.
    void setMonteCarlo(bool on, int draws, int seed) {
        entry().setMonteCarloPrompt([=](MonteCarloDialog& d) {
            d.drawBox()->setChecked(on);
            d.drawsBox()->setValue(draws);
            d.seedBox()->setValue(seed);
            return true;
        });
        choose("mnuMonteCarlo");
    }
    void openExample() {
        dialog.answers = {QString::fromStdString(exampleFile().string())};
        choose("mnuOpenFile");
    }
    // Export Results As with the machine names; the lines written.
    std::vector<std::string> exportResults(const char* name) {
        const auto path = folder / name;
        dialog.answers = {QString::fromStdString(path.string())};
        QAction* exportAs = program->resultsScreen()->menuItem("mnuExportAs");
        EXPECT_NE(exportAs, nullptr);
        if (exportAs != nullptr) exportAs->trigger();
        return linesOf(readBytes(path));
    }
    std::vector<std::string> batchTool(int draws, std::uint64_t seed) {
        BatchOptions options;
        options.input = exampleFile().string();
        options.output = (folder / "batch.tsv").string();
        options.quiet = true;
        options.uncertainty.draws = draws;
        options.uncertainty.seed = seed;
        std::ostringstream err;
        EXPECT_EQ(runBatch(options, err), 0) << err.str();
        return linesOf(readBytes(folder / "batch.tsv"));
    }
};

TEST_F(MonteCarloRunTest, TheDialogIsOffByDefaultWithTheBatchToolsDefaults) {
    EXPECT_FALSE(entry().uncertainty().enabled());
    bool shown = false;
    entry().setMonteCarloPrompt([&](MonteCarloDialog& d) {
        shown = true;
        EXPECT_FALSE(d.drawBox()->isChecked());
        EXPECT_FALSE(d.drawsBox()->isEnabled());
        EXPECT_EQ(d.drawsBox()->value(), 1000);
        EXPECT_EQ(d.seedBox()->value(), 20230101);
        d.drawBox()->setChecked(true);
        EXPECT_TRUE(d.drawsBox()->isEnabled());
        return false;  // Cancel: nothing changes
    });
    choose("mnuMonteCarlo");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(entry().uncertainty().enabled());

    setMonteCarlo(true, 250, 42);
    EXPECT_EQ(entry().uncertainty().draws, 250);
    EXPECT_EQ(entry().uncertainty().seed, 42u);
    EXPECT_EQ(entry().statusPanelText(4), QStringLiteral("Monte Carlo: 250 draws, seed 42"));
    setMonteCarlo(false, 250, 42);
    EXPECT_FALSE(entry().uncertainty().enabled());
}

TEST_F(MonteCarloRunTest, SpreadColumnsOnTheScreenAndInTheExportAreTheBatchTools) {
    constexpr int kDraws = 25;
    constexpr int kSeed = 7;
    openExample();
    setMonteCarlo(true, kDraws, kSeed);
    int progressShown = 0;
    program->loadResultsScreen().setProgressShown([&](QProgressDialog& progress) {
        ++progressShown;
        EXPECT_TRUE(progress.isModal());
    });
    choose("mnuOpen");
    ResultsScreen& results = *program->resultsScreen();
    EXPECT_EQ(progressShown, 1);
    ASSERT_TRUE(results.showsSpread());
    ASSERT_GT(results.resultRows(), 1);
    const CellGrid& grid = results.grid();
    const auto& spread = spreadColumns();
    EXPECT_EQ(grid.text(1, kFirstSpreadGridColumn), spread.front().name);
    EXPECT_EQ(results.runGridColumn(), kFirstSpreadGridColumn + static_cast<int>(spread.size()));
    EXPECT_EQ(grid.text(1, results.runGridColumn()), "Run");
    EXPECT_EQ(grid.text(2, results.runGridColumn()), "1");

    // The export is the batch tool's table, line for line, and then the run's columns.
    const std::vector<std::string> exported = exportResults("mc.tsv");
    const std::vector<std::string> batch = batchTool(kDraws, kSeed);
    ASSERT_EQ(exported.size(), batch.size());
    ASSERT_EQ(static_cast<int>(batch.size()), 1 + results.resultRows());
    for (std::size_t i = 0; i < batch.size(); ++i)
        EXPECT_EQ(withoutLastFields(exported[i], 3), batch[i]) << "line " << i + 1;
    // Some spread was drawn: not every field of the spread block is empty.
    bool anySpread = false;
    for (int r = 2; r < grid.rows(); ++r)
        for (int c = kFirstSpreadGridColumn; c < results.runGridColumn(); ++c)
            anySpread = anySpread || !grid.text(r, c).empty();
    EXPECT_TRUE(anySpread);

    // Another seed gives other draws; the batch tool agrees with it again.
    EXPECT_NE(batchTool(kDraws, kSeed + 1), batch);
}

TEST_F(MonteCarloRunTest, ARunWithoutDrawsAfterOneWithThemKeepsTheSpreadColumnsEmpty) {
    openExample();
    choose("mnuOpen");
    ResultsScreen& results = *program->resultsScreen();
    const int n = results.resultRows();
    EXPECT_FALSE(results.showsSpread());
    const std::string options = results.grid().text(2, results.runOptionsGridColumn());

    setMonteCarlo(true, 5, 3);
    choose("mnuOpen");
    // The first run's rows keep their run columns, moved beside the spread columns.
    ASSERT_TRUE(results.showsSpread());
    ASSERT_EQ(results.resultRows(), 2 * n);
    const CellGrid& grid = results.grid();
    EXPECT_EQ(grid.text(2, results.runGridColumn()), "1");
    EXPECT_EQ(grid.text(2, results.runOptionsGridColumn()), options);
    EXPECT_EQ(grid.text(2 + n, results.runGridColumn()), "2");
    for (int c = kFirstSpreadGridColumn; c < results.runGridColumn(); ++c)
        EXPECT_EQ(grid.text(2, c), "") << c;
}

TEST_F(MonteCarloRunTest, CancelStopsTheRunAndLeavesTheEarlierResultsAsTheyWere) {
    openExample();
    choose("mnuOpen");
    ResultsScreen& results = *program->resultsScreen();
    const CellGrid before = results.grid();
    const int runBefore = results.runNumber();
    std::vector<std::string> dataFiles;
    for (const std::string_view name : kPlotDataFileNames)
        dataFiles.push_back(readBytes(folder / std::string(name)));
    ASSERT_NE(dataFiles[0].find("\r\n"), dataFiles[0].rfind("\r\n"));  // rows below the heading
    messages.shown.clear();

    setMonteCarlo(true, 200, 1);
    int progressShown = 0;
    results.setProgressShown([&](QProgressDialog& progress) {
        ++progressShown;
        progress.cancel();
    });
    choose("mnuOpen");
    EXPECT_EQ(progressShown, 1);
    ASSERT_EQ(messages.shown.size(), 1u) << messages.texts().join(" | ").toStdString();
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("cancelled")));

    const CellGrid& after = results.grid();
    EXPECT_FALSE(results.showsSpread());
    EXPECT_EQ(results.runNumber(), runBefore);
    ASSERT_EQ(after.rows(), before.rows());
    ASSERT_EQ(after.cols(), before.cols());
    for (int r = 0; r < before.rows(); ++r)
        for (int c = 0; c < before.cols(); ++c)
            ASSERT_EQ(after.text(r, c), before.text(r, c)) << r << "," << c;
    // The diagrams still draw the earlier run.
    for (std::size_t i = 0; i < dataFiles.size(); ++i)
        EXPECT_EQ(readBytes(folder / std::string(kPlotDataFileNames[i])), dataFiles[i])
            << kPlotDataFileNames[i];

    // Not cancelled, the same run goes through.
    results.setProgressShown({});
    choose("mnuOpen");
    EXPECT_TRUE(results.showsSpread());
    EXPECT_EQ(results.resultRows(), 2 * (before.rows() - 2));
}

}  // namespace
}  // namespace kalvoren::testing
