#pragma once
// The desktop program: the entry screen (window `kkj`, the start-up window) and the results
// screen (`Form10`), created when first used, wired to each other and to the dialogs, message
// boxes, clipboard and desktop they share.

#include <QPointer>
#include <functional>
#include <memory>

#include "entry/screen/ResultsScreenLink.h"

class QString;

namespace kalvoren {

class Clipboard;
class DesktopOpener;
class FileDialog;
class ResultsScreen;
class MessageBox;
class EntryScreen;

struct DesktopSurroundings {
    FileDialog& dialog;
    MessageBox& messages;
    Clipboard& clipboard;
    DesktopOpener& opener;
    std::function<void()> endProgram;
};

class DesktopProgram final : public ResultsScreenLink {
  public:
    explicit DesktopProgram(DesktopSurroundings surroundings);
    ~DesktopProgram() override;
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    EntryScreen& entryScreen() { return *entry_; }
    // The results screen while it is loaded, else nullptr.
    ResultsScreen* resultsScreen() const;
    // The results screen, loaded first if needed (with its two heading rows).
    ResultsScreen& loadResultsScreen();

    // Shows the entry screen; with a file, opens it as Open File does.
    void start(const QString& analysisFile);

    // ResultsScreenLink
    ResultSink& resultSink() override;
    void showRun(const RunReport& report, const std::string& analysisFilePath) override;
    void showResultsScreen() override;
    void unloadResultsScreen() override;
    void calculationFinished(const std::string& dataFolder) override;
    bool confirmLeavingResults() override;
    bool calculateLongTable(const std::filesystem::path& file, const TableReaderOptions& options,
                            OptionStore& marks, const UncertaintyOptions& uncertainty) override;
    bool calculateDrawn(EntrySource& rows, long long rowCount, OptionStore& marks,
                        const UncertaintyOptions& uncertainty, const std::string& analysisFilePath,
                        RunReport& report) override;

  private:
    class ResultsScreenSink;
    class ResultsInFront;

    DesktopSurroundings s_;
    std::unique_ptr<EntryScreen> entry_;
    QPointer<ResultsScreen> results_;
    std::unique_ptr<ResultsScreenSink> sink_;
    // The message boxes both screens use: after a message the results screen comes back
    // to the front when it was there.
    std::unique_ptr<ResultsInFront> messages_;
    bool resultsInFront_ = false;
};

}  // namespace kalvoren
