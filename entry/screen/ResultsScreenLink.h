#pragma once
// The results screen as the entry screen reaches it: created on first use, shown, and
// unloaded when the program exits. The desktop program supplies it.

#include <filesystem>
#include <string>

#include "classification/RunCalculation.h"
#include "entry/TableReader.h"

namespace kalvoren {

class ResultsScreenLink {
  public:
    virtual ~ResultsScreenLink() = default;
    // The results screen's grid as the calculation run appends to it; loads the screen
    // first if needed.
    virtual ResultSink& resultSink() = 0;
    // After a run: the settings it was made with and the analysis file in the status bar,
    // then the screen shown.
    virtual void showRun(const RunReport& report, const std::string& analysisFilePath) = 0;
    // Shows it without making it modal, loading it first if needed.
    virtual void showResultsScreen() = 0;
    virtual void unloadResultsScreen() = 0;
    // After a calculation: what shows the data files (open diagram windows, the folder in
    // the status bar) is brought up to date from `dataFolder`.
    virtual void calculationFinished(const std::string& /*dataFolder*/) {}
    // Before the program ends: asks about results edited and not exported since; true
    // when it may end.
    virtual bool confirmLeavingResults() { return true; }
    // A table longer than the entry table, calculated straight into the results screen
    // with `marks` (and the Monte Carlo when `uncertainty` switches it on); false when
    // there is no results screen to take it.
    virtual bool calculateLongTable(const std::filesystem::path& /*file*/,
                                    const TableReaderOptions& /*options*/, OptionStore& /*marks*/,
                                    const UncertaintyOptions& /*uncertainty*/) {
        return false;
    }
    // The entry table's rows (`rows`, the last of them `rowCount`) calculated with the
    // Monte Carlo of the analysis, with progress and Cancel. True with `report` set when
    // the run is whole and its rows are on the results screen; false when it was
    // cancelled (nothing changed) or there is no results screen to take it.
    virtual bool calculateDrawn(EntrySource& /*rows*/, long long /*rowCount*/,
                                OptionStore& /*marks*/, const UncertaintyOptions& /*uncertainty*/,
                                const std::string& /*analysisFilePath*/, RunReport& /*report*/) {
        return false;
    }
};

}  // namespace kalvoren
