#pragma once
// The calculation run: the one door to the engine for the desktop program, the batch
// tool and the tests. It reconciles the options, takes the input rows one by one,
// calculates, classifies and evaluates each, hands the result rows on, and reports what
// it did as a plain record; the screens and the batch tool turn that into words.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "classification/AnalysisSpread.h"
#include "classification/InputRow.h"
#include "classification/PlotDataFile.h"
#include "classification/RowResult.h"
#include "engine/CalcOptions.h"

namespace kalvoren {

// Where the result rows go: the results screen's grid, or the batch tool's output.
class ResultSink {
  public:
    virtual ~ResultSink() = default;
    // One calculated row: the TAB-joined ResultRow text and the values behind it.
    virtual void appendResultRow(std::string_view rowText, const RowResult& row) = 0;
    // An input row that holds no analysis (its Cpx SiO2 reads as 0).
    virtual void skippedRow(int /*rowNumber*/) {}
    // An input row of another phase that the reader handed on without its analysis (only
    // when asked to keep a row for every input row); `label` as the table wrote it.
    virtual void otherPhaseRow(int rowNumber, std::string_view /*label*/) { skippedRow(rowNumber); }
    // True once the sink can take no more rows (its file cannot be written): the run
    // stops after the row it has handed on.
    virtual bool failed() const { return false; }
    // False for a sink that takes the values only: the run then hands on an empty text
    // instead of formatting each row, which costs about a third of the run.
    virtual bool wantsRowText() const { return true; }
};

struct RunSurroundings {
    EntrySource& rows;
    ResultSink& results;
    PlotDataSink* plotData = nullptr;  // none: no data files
    // The Monte Carlo of the analysis (AnalysisSpread.h); off unless a door switches it on.
    UncertaintyOptions uncertainty{};
};

// What a run did.
struct RunReport {
    // The option marks in force for the rows: the store's, once reconciled.
    OptionMarks marks;

    long long rowsCalculated = 0;
    long long rowsOrthopyroxeneOnly = 0;  // of those, rows with an orthopyroxene alone
    long long rowsSkipped = 0;            // input rows without an analysis
    // Of those, the rows that hold something but no Cpx SiO2 (the others are empty): how
    // many, and the first kRowsWithoutSilicaKept of their numbers.
    static constexpr std::size_t kRowsWithoutSilicaKept = 10;
    long long rowsWithoutSilica = 0;
    std::vector<int> rowsWithoutSilicaShown;
    long long rowsWithDefaultPressure = 0;
    long long rowsWithDefaultTemperature = 0;
    // The first kRowsWithDefaultsKept rows that used the default pressure or temperature.
    static constexpr std::size_t kRowsWithDefaultsKept = 10;
    std::vector<int> rowsWithDefaultsShown;

    // Calculated rows that failed a check (CheckRules.h): in all, and per check code.
    long long rowsFailingAnyCheck = 0;
    std::array<long long, kCheckCodeCount> rowsFailingCheck{};

    // Cells of calculated rows that were not plain numbers: the first kNonNumericCellsKept
    // of them, and how many there were in all (the list stays small however long the input).
    static constexpr std::size_t kNonNumericCellsKept = 200;
    std::vector<NonNumericCell> nonNumericCells;
    std::size_t nonNumericCellCount = 0;

    // One message per diagram data file that could not be created or written in full.
    std::vector<std::string> dataFileErrors;

    // The result sink failed part way, and the run stopped there: the counts above are
    // those of the rows handed on until then.
    bool resultsFailed = false;
};

// The message both the desktop program and the batch tool give after a run in which some
// row used the default pressure and some row the default temperature.
inline constexpr std::string_view kDefaultsUsedMessage =
    "P = 5(kbar) & T = 900(oC) are used for geothermobarometry.";
inline bool defaultsUsed(const RunReport& report) {
    return report.rowsWithDefaultPressure > 0 && report.rowsWithDefaultTemperature > 0;
}

// Reconciles the marks of the store: sets fourCations, fe3Droop and lindsleyAugite, then
// clears what the other marks of each group override.
void reconcileOptions(OptionStore& store);

// Every result of one entry row. It depends on nothing but its input and the options,
// which the 4-cation stage may change (it clears fourCations when withoutFourCations is
// marked, which changes no result of a later row).
RowResult calculateRow(RowInput input, CalcOptions& options);

// Reconciles the store's marks, calculates every row of the source and reports. The rows
// are calculated with a copy of the reconciled marks; what the rows change of them is
// written back to the store at the end, where the user sees it.
//
// With `threads` above 1 the calling thread reads the rows and hands the results on while
// that many workers calculate (RowWorkers.h); the sinks are called from the calling
// thread alone, in input order, and everything the run hands on and reports is the same
// as with one thread.
RunReport RunCalculation(const RunSurroundings& surroundings, OptionStore& store, int threads = 1);

}  // namespace kalvoren
