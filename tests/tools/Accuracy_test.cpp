// `make accuracy`: the measurement on a hand-made set of three experiments, and the
// committed note, table and help lines against a new measurement of the bundled set.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "classification/MeasuredAccuracy.h"
#include "classification/MethodAccuracy.h"
#include "tools/accuracy/ExperimentSet.h"
#include "tools/accuracy/PhaseCheck.h"

namespace kalvoren {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy, so a call on a temporary list cannot leave a dangling reference.
MethodAccuracy of(const std::vector<MethodAccuracy>& all, Thermobarometer t) {
    for (const MethodAccuracy& m : all)
        if (m.method == t) return m;
    return all.front();
}

// tests/data/accuracy_fixture/README.md: the Ca-in-Opx temperature of the three rows is
// off by +10, +40 and -30 degrees; the third experiment (1402.2 degrees C) lies outside
// the 900-1400 degrees C of the calibration, and every row passes the checks.
TEST(AccuracyCommand, HandMadeExperimentsGiveTheirStatistics) {
    AccuracyTally tally;
    std::string error;
    ASSERT_TRUE(measureAccuracy(KALVOREN_TEST_DATA_DIR "/accuracy_fixture", tally, error)) << error;
    EXPECT_EQ(tally.experiments(), 3);
    EXPECT_EQ(tally.pairs(), 3);
    const std::vector<MethodAccuracy> all = tally.results();
    const MethodAccuracy& m = of(all, Thermobarometer::TBK90CaInOpx);

    // All three: mean 20/3, SD sqrt(((10/3)^2 + (100/3)^2 + (110/3)^2) / 2) = 35.1188,
    // RMSE sqrt((100 + 1600 + 900) / 3) = 29.4392.
    EXPECT_EQ(m.all.n, 3);
    EXPECT_NEAR(m.all.mean, 20.0 / 3.0, 1e-6);
    EXPECT_NEAR(m.all.sd, 35.1188458, 1e-6);
    EXPECT_NEAR(m.all.rmse, 29.4392029, 1e-6);
    // Within the calibration range: +10 and +40, mean 25, SD sqrt(450), RMSE sqrt(850).
    EXPECT_EQ(m.inRange.n, 2);
    EXPECT_NEAR(m.inRange.mean, 25.0, 1e-6);
    EXPECT_NEAR(m.inRange.sd, std::sqrt(450.0), 1e-6);
    EXPECT_NEAR(m.inRange.rmse, std::sqrt(850.0), 1e-6);
    // Every row passes the checks bearing on it.
    EXPECT_EQ(m.passing.n, 3);
    EXPECT_NEAR(m.passing.mean, m.all.mean, 1e-9);
    EXPECT_EQ(m.inRangePassing.n, 2);

    // The note shows the figures in the method's unit.
    const std::string note = accuracyMarkdown(tally, {"fixture", "Made up."});
    EXPECT_NE(note.find("| TBK90-Ca-in-Opx | 3 | +7 ± 35 | 29 | 2 | +25 ± 21 | 29 |"),
              std::string::npos)
        << note;
}

TEST(AccuracyCommand, AFolderWithoutAnalysisFilesIsRefused) {
    AccuracyTally tally;
    std::string error;
    EXPECT_FALSE(measureAccuracy(KALVOREN_TEST_DATA_DIR "/workbooks", tally, error));
    EXPECT_NE(error.find("holds no analysis file"), std::string::npos) << error;
    EXPECT_FALSE(measureAccuracy(KALVOREN_TEST_DATA_DIR "/no such folder", tally, error));
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
}

TEST(ResidualStatistics, ByHand) {
    ResidualTally t;
    for (double r : {10.0, -20.0, 40.0}) t.add(r);
    const ResidualStats s = t.stats();
    EXPECT_EQ(s.n, 3);
    EXPECT_DOUBLE_EQ(s.mean, 10.0);
    EXPECT_NEAR(s.sd, 30.0, 1e-12);                // sqrt((0 + 900 + 900) / 2)
    EXPECT_NEAR(s.rmse, std::sqrt(700.0), 1e-12);  // sqrt((100 + 400 + 1600) / 3)

    ResidualTally one;
    one.add(-5.0);
    EXPECT_DOUBLE_EQ(one.stats().mean, -5.0);
    EXPECT_TRUE(std::isnan(one.stats().sd));
    EXPECT_DOUBLE_EQ(one.stats().rmse, 5.0);
    EXPECT_TRUE(std::isnan(ResidualTally().stats().mean));
}

// ---- the committed outputs of `make accuracy` ----

class CommittedAccuracy : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(measureAccuracy(KALVOREN_TEST_DATA_DIR "/experiments", tally_, error)) << error;
        outputs_ = accuracyOutputs(tally_, "tests/data/experiments");
        PhaseCheckTally phases;
        ASSERT_TRUE(
            measurePhaseCheck(KALVOREN_TEST_DATA_DIR "/phases/labelled_phases.csv", phases, error))
            << error;
        outputs_.markdown += phaseCheckMarkdown(phases, "tests/data/phases/labelled_phases.csv");
    }
    static AccuracyTally tally_;
    static AccuracyOutputs outputs_;
};
AccuracyTally CommittedAccuracy::tally_;
AccuracyOutputs CommittedAccuracy::outputs_;

TEST_F(CommittedAccuracy, NoteMatchesANewMeasurement) {
    EXPECT_EQ(readFile(KALVOREN_SOURCE_DIR "/docs/accuracy.md"), outputs_.markdown)
        << "docs/accuracy.md is out of date: run `make accuracy` and commit it";
}

TEST_F(CommittedAccuracy, ProgramTableMatchesANewMeasurement) {
    EXPECT_EQ(readFile(KALVOREN_SOURCE_DIR "/classification/MeasuredAccuracy.h"), outputs_.table)
        << "classification/MeasuredAccuracy.h is out of date: run `make accuracy`";
}

TEST_F(CommittedAccuracy, HelpGuideShowsTheTableLines) {
    const std::string guide = readFile(KALVOREN_SOURCE_DIR "/docs/help/index.html");
    ASSERT_NE(guide.find(kHelpAccuracyBegin), std::string::npos);
    EXPECT_EQ(guide, withHelpAccuracy(guide))
        << "the help guide's measured accuracy is out of date: run `make accuracy`";
    EXPECT_NE(guide.find(accuracyLine(Thermobarometer::TP08Eq32d)), std::string::npos);
}

TEST_F(CommittedAccuracy, LinesGiveTheCommittedFigures) {
    // The line is written from the committed table: sign, whole degrees, thousands.
    const MeasuredFigures& f = kMeasuredAccuracy[static_cast<std::size_t>(Thermobarometer::TNT00)];
    char expected[128];
    std::snprintf(expected, sizeof expected, "TNT00-Cpx: %+.0f ± %.0f °C on ", f.mean, f.sd);
    EXPECT_EQ(accuracyLine(Thermobarometer::TNT00).rfind(expected, 0), 0u)
        << accuracyLine(Thermobarometer::TNT00);
    EXPECT_EQ(f.n, of(tally_.results(), Thermobarometer::TNT00).all.n);
}

}  // namespace
}  // namespace kalvoren
