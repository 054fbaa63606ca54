#pragma once
// The measured accuracy of every barometer and thermometer: calculated minus experimental
// P or T over experiments of known conditions, overall, within the method's calibration
// range, and for the rows that pass the checks. `make accuracy` runs it on the bundled
// experiments and writes docs/accuracy.md, the table the program shows
// (MeasuredAccuracy.h) and the help guide's lines; a test checks all three against a new
// measurement.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "classification/RowChecks.h"
#include "classification/RowResult.h"
#include "classification/Thermobarometers.h"

namespace kalvoren {

// N, mean and standard deviation (n - 1) of the residuals, and their root mean square.
// Mean, SD and RMSE are NaN without residuals; SD also with one.
struct ResidualStats {
    long long n = 0;
    double mean = 0.0;
    double sd = 0.0;
    double rmse = 0.0;
};

class ResidualTally {
  public:
    void add(double residual);
    ResidualStats stats() const;

  private:
    long long n_ = 0;
    double mean_ = 0.0;
    double m2_ = 0.0;  // sum of squared deviations from the running mean (Welford)
    double sumSquares_ = 0.0;
};

struct MethodAccuracy {
    Thermobarometer method;
    ResidualStats all;             // every experiment it gave a value for
    ResidualStats inRange;         // experiments inside its calibration range
    ResidualStats passing;         // rows that pass the checks bearing on it
    ResidualStats inRangePassing;  // both
};

// Tallies rows calculated from experiments: the row's P and T are the experiment's, so a
// thermometer is evaluated at the experimental P and a barometer at the experimental T.
class AccuracyTally {
  public:
    void add(const RowResult& row);

    std::vector<MethodAccuracy> results() const;
    long long experiments() const { return experiments_; }
    long long pairs() const { return pairs_; }
    // Experiments on which each check failed.
    const std::array<long long, kCheckCodeCount>& flagged() const { return flagged_; }

  private:
    struct Tallies {
        ResidualTally all, inRange, passing, inRangePassing;
    };
    std::array<Tallies, kThermobarometers.size()> tallies_{};
    std::array<long long, kCheckCodeCount> flagged_{};
    long long experiments_ = 0;
    long long pairs_ = 0;
};

// What a publication reports for a method, in words, and the 1-sigma figure to compare
// with when it gives one (NaN otherwise).
struct PublishedAccuracy {
    Thermobarometer method;
    std::string_view text;
    double sigma;
};
const PublishedAccuracy& publishedAccuracy(Thermobarometer method);

// What the experiment set is, for the note's opening.
struct ExperimentSetDescription {
    std::string_view folder;   // as the repository names it
    std::string_view sources;  // one sentence naming the compilations
};

// docs/accuracy.md.
std::string accuracyMarkdown(const AccuracyTally& tally, const ExperimentSetDescription& set);

// The experiments a check flagged in the tally, of those it was tested on (the pairs for
// the Opx and pair checks).
MeasuredCheckShare checkShare(const AccuracyTally& tally, CheckCode code);

// classification/MeasuredAccuracy.h: the overall figures of every method and the share
// each check flags, as C++.
std::string measuredAccuracyHeader(const AccuracyTally& tally);

// One method's line for the help guide and the heading tooltips, from the committed
// figures: "TP08Eq32d-Cpx: +83 ± 110 °C on 4,100 experiments (passing the checks: ...)".
std::string accuracyLine(Thermobarometer method);

// The help guide's list of those lines, the HTML between these two marker lines.
inline constexpr std::string_view kHelpAccuracyBegin =
    "<!-- The measured accuracy below is written from MeasuredAccuracy.h: make accuracy -->";
inline constexpr std::string_view kHelpAccuracyEnd = "<!-- End of the measured accuracy -->";
std::string accuracyHelpHtml();
// `guide` with the text between the markers replaced; unchanged without the markers.
std::string withHelpAccuracy(std::string_view guide);

}  // namespace kalvoren
