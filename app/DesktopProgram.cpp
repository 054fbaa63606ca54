#include "app/DesktopProgram.h"

#include <QString>

#include "classification/CheckRules.h"
#include "entry/screen/EntryScreen.h"
#include "results/AboutBox.h"
#include "results/HelpGuide.h"
#include "results/ResultsScreen.h"

// The pictures and the icon are compiled into the program's static library, whose
// resources must be registered by hand.
static void registerProgramResources() {
    Q_INIT_RESOURCE(kalvoren);
}

namespace kalvoren {

// The results screen's grid as the calculation run appends to it; every row loads the
// screen first if it was closed in between.
class DesktopProgram::ResultsScreenSink final : public ResultSink {
  public:
    explicit ResultsScreenSink(DesktopProgram& program) : program_(program) {}

    void appendResultRow(std::string_view rowText, const RowResult& row) override {
        codes_.clear();
        row.failedChecks.appendCodesText(codes_);
        program_.loadResultsScreen().appendResultRow(
            rowText, codes_, codes_.empty() ? std::string() : rowCheckSentences(row));
    }

  private:
    DesktopProgram& program_;
    std::string codes_;
};

DesktopProgram::DesktopProgram(DesktopSurroundings surroundings)
    : s_(std::move(surroundings)), sink_(std::make_unique<ResultsScreenSink>(*this)) {
    registerProgramResources();
    entry_ = std::make_unique<EntryScreen>(EntryScreenSurroundings{
        s_.dialog,
        s_.messages,
        s_.clipboard,
        *this,
        [this] { showAboutBox(entry_.get(), s_.opener); },
        [this] { showHelpWindow(entry_.get(), s_.opener); },
        [this] {
            if (s_.endProgram) s_.endProgram();
        },
        &s_.opener,
    });
}

DesktopProgram::~DesktopProgram() {
    delete results_.data();
    entry_.reset();
}

ResultsScreen* DesktopProgram::resultsScreen() const {
    return results_.data();
}

ResultsScreen& DesktopProgram::loadResultsScreen() {
    if (results_.isNull()) {
        auto* screen = new ResultsScreen(ResultsScreenSurroundings{
            s_.messages,
            s_.clipboard,
            s_.opener,
            s_.dialog,
            [this] {
                entry_->show();
                entry_->raise();
                entry_->activateWindow();
            },
            [this] { entry_->runCommand(&EntryScreen::mnuExit_Click); },
        });
        // Closing the window unloads the screen with its rows; the next use loads it anew.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        results_ = screen;
    }
    return *results_;
}

void DesktopProgram::start(const QString& analysisFile) {
    entry_->show();
    if (!analysisFile.isEmpty()) entry_->openAnalysisFile(analysisFile);
}

ResultSink& DesktopProgram::resultSink() {
    loadResultsScreen();
    return *sink_;
}

void DesktopProgram::showRun(const RunReport& report, const std::string& analysisFilePath) {
    ResultsScreen& screen = loadResultsScreen();
    screen.showRunSettings(report, QString::fromStdString(analysisFilePath));
    screen.showScreen();
}

void DesktopProgram::showResultsScreen() {
    loadResultsScreen().showScreen();
}

void DesktopProgram::unloadResultsScreen() {
    // The command that asks may be running inside the results screen itself (its Exit), so
    // the screen goes once that command has returned; from now on it counts as unloaded.
    ResultsScreen* screen = results_.data();
    results_ = nullptr;
    if (screen == nullptr) return;
    screen->hide();
    screen->deleteLater();
}

}  // namespace kalvoren

namespace kalvoren {

void DesktopProgram::calculationFinished(const std::string& dataFolder) {
    if (ResultsScreen* screen = results_.data())
        screen->calculationFinished(QString::fromStdString(dataFolder));
}

bool DesktopProgram::confirmLeavingResults() {
    ResultsScreen* screen = results_.data();
    return screen == nullptr || screen->confirmLeaving();
}

}  // namespace kalvoren
