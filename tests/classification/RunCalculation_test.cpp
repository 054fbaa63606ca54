// The run: the rows it calculates and passes over, the options it reconciles, and the
// record of what it did.

#include "classification/RunCalculation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classification/ResultColumns.h"
#include "classification/ResultRow.h"
#include "tests/classification/InputRowList.h"

namespace kalvoren {
namespace {

// A diopside-rich augite, wt%.
RowInput augiteRow(std::string sample) {
    RowInput in;
    in.cpx.sample = std::move(sample);
    const std::pair<OxideKind, double> oxides[] = {
        {OxideKind::SiO2, 51.5}, {OxideKind::TiO2, 0.5}, {OxideKind::Al2O3, 3.5},
        {OxideKind::Cr2O3, 0.3}, {OxideKind::FeO, 6.0},  {OxideKind::MnO, 0.15},
        {OxideKind::MgO, 15.5},  {OxideKind::CaO, 21.5}, {OxideKind::Na2O, 0.5}};
    for (const auto& [oxide, value] : oxides) in.cpx.oxides[index(oxide)] = value;
    in.setPressure(10.0);
    in.setTemperatureText("1100");
    return in;
}

InputRow inputRow(int number, RowInput values, std::vector<NonNumericCell> notes = {}) {
    return InputRow{number, std::move(values), std::move(notes)};
}

InputRow emptyRow(int number, std::vector<NonNumericCell> notes = {}) {
    return InputRow{number, RowInput{}, std::move(notes)};
}

struct Collected final : ResultSink {
    void appendResultRow(std::string_view text, const RowResult& row) override {
        texts.emplace_back(text);
        samples.push_back(row.input.cpx.sample);
    }
    void skippedRow(int number) override { skipped.push_back(number); }
    bool wantsRowText() const override { return rowText; }
    bool rowText = true;
    std::vector<std::string> texts;
    std::vector<std::string> samples;
    std::vector<int> skipped;
};

struct DataFiles final : PlotDataSink {
    void open() override { ++opened; }
    void writeRow(const RowResult& row) override {
        ++rows;
        samples.push_back(row.input.cpx.sample);
    }
    void close() override { ++closed; }
    const std::vector<std::string>& errors() const override { return failures; }
    int opened = 0, rows = 0, closed = 0;
    std::vector<std::string> samples;
    std::vector<std::string> failures;
};

NonNumericCell note(int row, int column) {
    return {row, column, "x", 0.0};
}

TEST(RunCalculation, CalculatesTheAnalysesInOrderAndPassesOverTheOthers) {
    InputRowList rows({inputRow(1, augiteRow("first")), emptyRow(2, {note(2, 3)}),
                       inputRow(3, augiteRow("third")), emptyRow(4)});
    Collected results;
    DataFiles files;
    OptionMarks marks;
    const RunReport report = RunCalculation({rows, results, &files}, marks);

    EXPECT_EQ(report.rowsCalculated, 2);
    EXPECT_EQ(report.rowsSkipped, 2);
    EXPECT_EQ(results.samples, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(results.skipped, (std::vector<int>{2, 4}));
    // The text handed on is the result row of the values handed on with it.
    OptionMarks same;
    reconcileOptions(same);
    CalcOptions options(same);
    EXPECT_EQ(results.texts[1], formatResultRow(calculateRow(augiteRow("third"), options)));
    // A row that is not calculated has nothing to report.
    EXPECT_EQ(report.nonNumericCellCount, 0u);
    EXPECT_EQ(files.opened, 1);
    EXPECT_EQ(files.rows, 2);
    EXPECT_EQ(files.closed, 1);
    EXPECT_TRUE(report.dataFileErrors.empty());
}

// A row with an orthopyroxene alone (the reader filled its Opx only) is calculated as one:
// the Opx part and the Ca-in-Opx temperatures at the row's P, the Cpx part blank; a row
// holding nothing is still passed over.
TEST(RunCalculation, CalculatesAnOrthopyroxeneAlone) {
    // Mg1.75Fe0.2Ca0.05Si2O6, one formula unit scaled to 100 wt%: Ca 0.05 on M2, Wo < Fs.
    RowInput opx;
    opx.opx.sample = "opx 1";
    const std::pair<OxideKind, double> units[] = {{OxideKind::SiO2, 2.0},
                                                  {OxideKind::MgO, 1.75},
                                                  {OxideKind::FeO, 0.2},
                                                  {OxideKind::CaO, 0.05}};
    double grams = 0.0;
    for (const auto& [k, n] : units) grams += n * oxideData(k).molarMass;
    for (const auto& [k, n] : units)
        opx.opx.oxides[index(k)] = n * oxideData(k).molarMass * 100.0 / grams;
    opx.hasOpx = true;
    opx.setPressure(20.0);
    InputRow labelled = inputRow(1, opx);
    labelled.phase = RowPhase::Orthopyroxene;
    labelled.phaseLabel = "Opx";
    InputRowList rows({labelled, emptyRow(2), inputRow(3, augiteRow("cpx"))});
    struct Rows final : ResultSink {
        void appendResultRow(std::string_view text, const RowResult& row) override {
            texts.emplace_back(text);
            results.push_back(row);
        }
        std::vector<std::string> texts;
        std::vector<RowResult> results;
    } sink;
    DataFiles files;
    OptionMarks marks;
    const RunReport report = RunCalculation({rows, sink, &files}, marks);
    ASSERT_EQ(report.rowsCalculated, 2);
    EXPECT_EQ(report.rowsOrthopyroxeneOnly, 1);
    EXPECT_EQ(report.rowsSkipped, 1);
    EXPECT_EQ(files.rows, 1);  // the diagrams are of the Cpx

    const RowResult& r = sink.results[0];
    EXPECT_TRUE(r.opxOnly);
    std::vector<std::string> f;
    std::string field;
    for (char c : sink.texts[0] + "\t") {
        if (c == '\t') {
            f.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    ASSERT_EQ(f.size(), static_cast<std::size_t>(kResultColumns));
    // The Cpx as entered (nothing: its oxides show 0), then its calculated part empty.
    EXPECT_EQ(f[resultColumn("Sample_Cpx")], "");
    EXPECT_EQ(f[resultColumn("SiO2_Cpx")], "0");
    for (int c = resultColumn("Si_T_Cpx"); c < resultColumn("Sample_Opx"); ++c)
        EXPECT_EQ(f[static_cast<std::size_t>(c)], "") << kResultColumnTable[c].name;
    EXPECT_EQ(f[resultColumn("P_kbar")], "20");
    EXPECT_EQ(f[resultColumn("Sample_Opx")], "opx 1");
    EXPECT_EQ(f[resultColumn("Si_T_Opx")], "2.0000");
    // (6425 + 26.4 x 20) / (-ln 0.05 + 1.843) - 273.15 = 6953 / 4.838732 - 273.15 = 1163.8
    EXPECT_EQ(f[resultColumn("TBK90_Ca_Opx_C")], "1164");
    // -628.7 + 2.069 T - 4.53e-4 T^2 at T = 1163.80: 1165.6
    EXPECT_EQ(f[resultColumn("TNG10_Ca_Opx_C")], "1166");
    EXPECT_EQ(f[resultColumn("TBK90_Ca_CpxOpx_C")], "");
    EXPECT_EQ(f[resultColumn("Check_Opx")], "Opx");
    // No clinopyroxene, so nothing of it is checked.
    EXPECT_EQ(r.failedChecks.codesText(), "");
}

// The closing message needs both defaults, which may come from different rows; the
// record counts each on its own.
TEST(RunCalculation, CountsTheRowsThatUsedTheDefaultPressureAndTemperature) {
    RowInput noPressure = augiteRow("no P");
    noPressure.setPressure(0.0);
    RowInput noTemperature = augiteRow("no T");
    noTemperature.setTemperatureText("");
    RowInput neither = augiteRow("neither");
    neither.setPressure(0.0);
    neither.setTemperatureText("");

    struct Case {
        std::vector<RowInput> rows;
        long long pressure, temperature;
        bool message;
    };
    const Case cases[] = {
        {{augiteRow("given")}, 0, 0, false},
        {{noPressure, augiteRow("given")}, 1, 0, false},
        {{noPressure, noTemperature}, 1, 1, true},
        {{neither, neither, noTemperature}, 2, 3, true},
    };
    for (const Case& c : cases) {
        std::vector<InputRow> input;
        for (const RowInput& values : c.rows)
            input.push_back(inputRow(static_cast<int>(input.size()) + 1, values));
        InputRowList rows(std::move(input));
        Collected results;
        OptionMarks marks;
        const RunReport report = RunCalculation({rows, results}, marks);
        EXPECT_EQ(report.rowsWithDefaultPressure, c.pressure);
        EXPECT_EQ(report.rowsWithDefaultTemperature, c.temperature);
        EXPECT_EQ(defaultsUsed(report), c.message);
    }
}

TEST(RunCalculation, KeepsTheFirstNotesAndCountsThemAll) {
    std::vector<InputRow> input;
    for (int r = 1; r <= 150; ++r)
        input.push_back(inputRow(r, augiteRow("r"), {note(r, 2), note(r, 22)}));
    InputRowList rows(std::move(input));
    Collected results;
    OptionMarks marks;
    const RunReport report = RunCalculation({rows, results}, marks);
    EXPECT_EQ(report.nonNumericCellCount, 300u);
    ASSERT_EQ(report.nonNumericCells.size(), RunReport::kNonNumericCellsKept);
    EXPECT_EQ(report.nonNumericCells.front().row, 1);
    EXPECT_EQ(report.nonNumericCells.back().row, 100);
    EXPECT_EQ(report.nonNumericCells.back().column, 22);
}

// The defaults of each group are marked unless another mark of the group overrides them;
// the record gives the marks in force, the store keeps them.
TEST(RunCalculation, ReconcilesTheMarksAndReportsThoseInForce) {
    OptionMarks marks;
    marks.setMarked(Option::fe3Papike, true);
    marks.setMarked(Option::woEnFsFe2, true);
    InputRowList rows({inputRow(1, augiteRow("a"))});
    Collected results;
    const RunReport report = RunCalculation({rows, results}, marks);
    for (const OptionStore* store : {static_cast<const OptionStore*>(&marks),
                                     static_cast<const OptionStore*>(&report.marks)}) {
        EXPECT_TRUE(store->isMarked(Option::fourCations));
        EXPECT_FALSE(store->isMarked(Option::fe3Droop));
        EXPECT_TRUE(store->isMarked(Option::fe3Papike));
        EXPECT_FALSE(store->isMarked(Option::lindsleyAugite));
        EXPECT_TRUE(store->isMarked(Option::woEnFsFe2));
    }
}

// The 4-cation stage clears "with total 4 cations" when "without" is marked; the store
// shows that after a run that calculated a row, while the record keeps the marks the run
// began with.
TEST(RunCalculation, WhatTheRowsChangeOfTheMarksReachesTheStore) {
    OptionMarks marks;
    marks.setMarked(Option::withoutFourCations, true);
    InputRowList rows({inputRow(1, augiteRow("a"))});
    Collected results;
    const RunReport report = RunCalculation({rows, results}, marks);
    EXPECT_TRUE(report.marks.isMarked(Option::fourCations));
    EXPECT_FALSE(marks.isMarked(Option::fourCations));

    OptionMarks untouched;
    untouched.setMarked(Option::withoutFourCations, true);
    InputRowList none({emptyRow(1)});
    RunCalculation({none, results}, untouched);
    EXPECT_TRUE(untouched.isMarked(Option::fourCations));
}

TEST(RunCalculation, ReportsTheDataFilesThatFailed) {
    InputRowList rows({inputRow(1, augiteRow("a"))});
    Collected results;
    DataFiles files;
    files.failures = {"QJ.dat: disk full"};
    OptionMarks marks;
    const RunReport report = RunCalculation({rows, results, &files}, marks);
    EXPECT_EQ(report.dataFileErrors, files.failures);
    EXPECT_EQ(report.rowsCalculated, 1);
}

// Everything the run hands on and reports is the same on one thread and on several: the
// rows and their order, the counts, the first notes and rows passed over, the defaults,
// the checks failed and what the rows change of the marks.
TEST(RunCalculation, HandsOnAndReportsTheSameOnAnyNumberOfThreads) {
    std::vector<InputRow> input;
    for (int r = 1; r <= 1500; ++r) {
        if (r % 97 == 0) {
            input.push_back(emptyRow(r, {note(r, 2)}));  // noted, but not reported
            continue;
        }
        RowInput values = augiteRow("r" + std::to_string(r));
        values.cpx.oxides[index(OxideKind::SiO2)] = 45.0 + 0.005 * r;  // totals low and high
        if (r % 5 == 0) values.setPressure(0.0);
        if (r % 7 == 0) values.setTemperatureText("");
        if (r % 11 == 0) values.setTemperatureText("2500");  // hotter than any pyroxene
        input.push_back(inputRow(r, std::move(values), {note(r, 3), note(r, 21)}));
    }
    struct Run {
        Collected results;
        DataFiles files;
        RunReport report;
        OptionMarks marks;
    };
    const auto run = [&](int threads) {
        auto out = std::make_unique<Run>();
        out->marks.setMarked(Option::withoutFourCations, true);
        InputRowList rows(input);
        out->report = RunCalculation({rows, out->results, &out->files}, out->marks, threads);
        return out;
    };
    const auto one = run(1);
    ASSERT_EQ(one->report.rowsCalculated, 1500 - 15);
    ASSERT_EQ(one->report.nonNumericCells.size(), RunReport::kNonNumericCellsKept);
    ASSERT_GT(one->report.rowsFailingAnyCheck, 0);
    ASSERT_GT(one->report.rowsWithoutSilica,
              static_cast<long long>(RunReport::kRowsWithoutSilicaKept));
    for (const int threads : {2, 8}) {
        const auto many = run(threads);
        const RunReport& a = one->report;
        const RunReport& b = many->report;
        EXPECT_EQ(many->results.texts, one->results.texts) << threads;
        EXPECT_EQ(many->results.skipped, one->results.skipped) << threads;
        EXPECT_EQ(many->files.samples, one->files.samples) << threads;
        EXPECT_EQ(b.rowsCalculated, a.rowsCalculated);
        EXPECT_EQ(b.rowsSkipped, a.rowsSkipped);
        EXPECT_EQ(b.rowsWithoutSilica, a.rowsWithoutSilica);
        EXPECT_EQ(b.rowsWithoutSilicaShown, a.rowsWithoutSilicaShown);
        EXPECT_EQ(b.rowsWithDefaultPressure, a.rowsWithDefaultPressure);
        EXPECT_EQ(b.rowsWithDefaultTemperature, a.rowsWithDefaultTemperature);
        EXPECT_EQ(b.rowsFailingAnyCheck, a.rowsFailingAnyCheck);
        EXPECT_EQ(b.rowsFailingCheck, a.rowsFailingCheck);
        EXPECT_EQ(b.nonNumericCellCount, a.nonNumericCellCount);
        ASSERT_EQ(b.nonNumericCells.size(), a.nonNumericCells.size());
        for (std::size_t i = 0; i < a.nonNumericCells.size(); ++i) {
            EXPECT_EQ(b.nonNumericCells[i].row, a.nonNumericCells[i].row) << i;
            EXPECT_EQ(b.nonNumericCells[i].column, a.nonNumericCells[i].column) << i;
        }
        for (int o = 0; o < kOptionCount; ++o)
            EXPECT_EQ(many->marks.isMarked(static_cast<Option>(o)),
                      one->marks.isMarked(static_cast<Option>(o)))
                << optionName(static_cast<Option>(o));
    }
    EXPECT_FALSE(one->marks.isMarked(Option::fourCations));

    // A sink that takes the values only gets every row, in order, without its text.
    for (const int threads : {1, 2}) {
        Collected values;
        values.rowText = false;
        OptionMarks marks;
        marks.setMarked(Option::withoutFourCations, true);
        InputRowList rows(input);
        const RunReport report = RunCalculation({rows, values, nullptr}, marks, threads);
        EXPECT_EQ(values.samples, one->results.samples) << threads;
        EXPECT_EQ(values.skipped, one->results.skipped) << threads;
        EXPECT_EQ(report.rowsFailingCheck, one->report.rowsFailingCheck) << threads;
        EXPECT_EQ(std::count(values.texts.begin(), values.texts.end(), std::string()),
                  static_cast<long>(values.texts.size()))
            << threads;
    }
}

// A sink that can take no more rows (its disk is full) stops the run after the row it
// failed on, on any number of threads; the data files get no row it did not take.
TEST(RunCalculation, StopsWhenTheResultsCanTakeNoMore) {
    struct FailingAfter final : ResultSink {
        void appendResultRow(std::string_view, const RowResult&) override { ++taken; }
        bool failed() const override { return taken >= 40; }
        int taken = 0;
    };
    for (const int threads : {1, 2, 8}) {
        std::vector<InputRow> input;
        for (int r = 1; r <= 5000; ++r) input.push_back(inputRow(r, augiteRow("a")));
        InputRowList rows(std::move(input));
        FailingAfter results;
        DataFiles files;
        OptionMarks marks;
        const RunReport report = RunCalculation({rows, results, &files}, marks, threads);
        EXPECT_TRUE(report.resultsFailed) << threads;
        EXPECT_EQ(results.taken, 40) << threads;
        EXPECT_EQ(report.rowsCalculated, 40) << threads;
        EXPECT_EQ(files.rows, 40) << threads;
        EXPECT_EQ(files.closed, 1) << threads;
    }
}

}  // namespace
}  // namespace kalvoren
