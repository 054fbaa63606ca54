#include "app/DesktopProgram.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QWidget>

#include "platform/qt/MessageBox.h"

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
        program_.loadResultsScreen().appendResult(rowText, row);
    }

  private:
    DesktopProgram& program_;
};

// A message box closes by handing the activation back to the window it belongs to: a
// message the entry screen gives after a calculation would leave the results screen
// behind it. The results screen comes to the front again when it was there, that is until
// the user goes back to the entry screen (a click or a key there).
class DesktopProgram::ResultsInFront final : public QObject, public MessageBox {
  public:
    ResultsInFront(DesktopProgram& program, MessageBox& inner) : program_(program), inner_(inner) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ResultsInFront() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (program_.resultsInFront_ &&
            (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) &&
            watched->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window == program_.entry_.get()) program_.resultsInFront_ = false;
        }
        return false;
    }

    void showMessage(QWidget* parent, const QString& text, const QString& detail) override {
        inner_.showMessage(parent, text, detail);
        bringBack(parent);
    }
    void showExclamation(QWidget* parent, const QString& text) override {
        inner_.showExclamation(parent, text);
        bringBack(parent);
    }
    SaveChoice askSaveChanges(QWidget* parent, const QString& text) override {
        const SaveChoice choice = inner_.askSaveChanges(parent, text);
        bringBack(parent);
        return choice;
    }
    bool askChoice(QWidget* parent, const QString& text, const QString& detail,
                   const QString& accept) override {
        const bool chosen = inner_.askChoice(parent, text, detail, accept);
        bringBack(parent);
        return chosen;
    }

  private:
    void bringBack(QWidget* parent) {
        ResultsScreen* results = program_.results_.data();
        if (results == nullptr || !program_.resultsInFront_ || !results->isVisible()) return;
        if (parent != nullptr && parent->window() == results) return;
        results->showScreen();
    }

    DesktopProgram& program_;
    MessageBox& inner_;
};

DesktopProgram::DesktopProgram(DesktopSurroundings surroundings)
    : s_(std::move(surroundings)),
      sink_(std::make_unique<ResultsScreenSink>(*this)),
      messages_(std::make_unique<ResultsInFront>(*this, s_.messages)) {
    registerProgramResources();
    entry_ = std::make_unique<EntryScreen>(EntryScreenSurroundings{
        s_.dialog,
        *messages_,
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
            *messages_,
            s_.clipboard,
            s_.opener,
            s_.dialog,
            [this] {
                resultsInFront_ = false;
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
    // Asked for once a run, right before its first row.
    loadResultsScreen().beginRun();
    return *sink_;
}

void DesktopProgram::showRun(const RunReport& report, const std::string& analysisFilePath) {
    ResultsScreen& screen = loadResultsScreen();
    screen.showRunSettings(report, QString::fromStdString(analysisFilePath));
    resultsInFront_ = true;
    screen.showScreen();
}

void DesktopProgram::showResultsScreen() {
    resultsInFront_ = true;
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

bool DesktopProgram::calculateLongTable(const std::filesystem::path& file,
                                        const TableReaderOptions& options, OptionStore& marks,
                                        const UncertaintyOptions& uncertainty) {
    resultsInFront_ = true;
    loadResultsScreen().calculateTable(file, options, marks, uncertainty);
    return true;
}

bool DesktopProgram::calculateDrawn(EntrySource& rows, long long rowCount, OptionStore& marks,
                                    const UncertaintyOptions& uncertainty,
                                    const std::string& /*analysisFilePath: showRun labels it*/,
                                    RunReport& report) {
    return loadResultsScreen().calculateDrawn(rows, rowCount, marks, uncertainty, report);
}

}  // namespace kalvoren
