// The run on worker threads: every row comes back once, in input order, calculated as on
// one thread; the rows read ahead stay within their bounds; a delivery that stops, or
// throws, ends the run with the workers joined.

#include "classification/RowWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "classification/ResultRow.h"
#include "classification/RunCalculation.h"
#include "tests/classification/InputRowList.h"

namespace kalvoren {
namespace {

// A diopside-rich augite, and from every third row on with an enstatite beside it; each
// row a little different, so that a row delivered in the wrong place shows.
RowInput rowValues(int i) {
    RowInput in;
    in.cpx.sample = "cpx " + std::to_string(i);
    const std::pair<OxideKind, double> cpx[] = {{OxideKind::SiO2, 51.5 + 0.01 * i},
                                                {OxideKind::TiO2, 0.5},
                                                {OxideKind::Al2O3, 3.5},
                                                {OxideKind::Cr2O3, 0.3},
                                                {OxideKind::FeO, 6.0},
                                                {OxideKind::MnO, 0.15},
                                                {OxideKind::MgO, 15.5},
                                                {OxideKind::CaO, 21.5},
                                                {OxideKind::Na2O, 0.5}};
    for (const auto& [oxide, value] : cpx) in.cpx.oxides[index(oxide)] = value;
    if (i % 3 == 0) {
        in.opx.sample = "opx " + std::to_string(i);
        const std::pair<OxideKind, double> opx[] = {
            {OxideKind::SiO2, 54.5}, {OxideKind::Al2O3, 2.5}, {OxideKind::FeO, 12.0},
            {OxideKind::MgO, 29.5},  {OxideKind::CaO, 1.5},   {OxideKind::Na2O, 0.05}};
        for (const auto& [oxide, value] : opx) in.opx.oxides[index(oxide)] = value;
        in.hasOpx = true;
    }
    in.setPressure(i % 5 == 0 ? 0.0 : 10.0);
    in.setTemperatureText(i % 7 == 0 ? "" : "1100");
    return in;
}

// Rows 1..n; every fourth holds no analysis.
std::vector<InputRow> inputRows(int n, std::size_t sampleBytes = 0) {
    std::vector<InputRow> rows;
    for (int i = 1; i <= n; ++i) {
        InputRow row{i, i % 4 == 0 ? RowInput{} : rowValues(i), {}};
        if (sampleBytes > 0) row.values.cpx.sample.assign(sampleBytes, 'x');
        rows.push_back(std::move(row));
    }
    return rows;
}

// What came back, and how far the reading ran ahead of it.
class Delivered final : public RowDelivery {
  public:
    explicit Delivered(const InputRowList& source) : source_(source) {}
    void deliver(InputRow& row, const RowResult* result, std::string_view text) override {
        numbers.push_back(row.number);
        texts.emplace_back(result ? std::string(text) : std::string("-"));
        if (result) {
            EXPECT_EQ(result->inputRow, row.number);
        }
        mostAhead = std::max(mostAhead, source_.read - numbers.size());
        if (throwAt == row.number) throw std::runtime_error("delivery failed");
    }
    bool stopped() const override { return stopAfter > 0 && numbers.size() >= stopAfter; }

    std::vector<int> numbers;
    std::vector<std::string> texts;
    std::size_t mostAhead = 0;
    std::size_t stopAfter = 0;
    int throwAt = 0;

  private:
    const InputRowList& source_;
};

std::vector<std::string> calculatedOnOneThread(const std::vector<InputRow>& rows) {
    OptionMarks marks;
    reconcileOptions(marks);
    CalcOptions options(marks);
    std::vector<std::string> texts;
    for (const InputRow& row : rows)
        texts.push_back(row.isAnalysis() ? formatResultRow(calculateRow(row.values, options))
                                         : std::string("-"));
    return texts;
}

TEST(RowWorkers, EveryRowComesBackOnceInInputOrderCalculatedAsOnOneThread) {
    const std::vector<InputRow> input = inputRows(200);
    const std::vector<std::string> expected = calculatedOnOneThread(input);
    std::vector<int> numbers(input.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(i) + 1;

    struct Case {
        int workers;
        RowWorkerBounds bounds;
    };
    const Case cases[] = {
        {1, {}}, {2, {}}, {8, {}}, {2, {1, 1, 1 << 20}}, {3, {7, 2, 1 << 20}}, {8, {3, 1, 1}},
    };
    for (const Case& c : cases) {
        InputRowList rows(input);
        Delivered delivered(rows);
        OptionMarks marks;
        reconcileOptions(marks);
        calculateOnWorkers(rows, c.workers, marks, delivered, c.bounds);
        EXPECT_EQ(delivered.numbers, numbers) << c.workers << " workers";
        EXPECT_EQ(delivered.texts, expected) << c.workers << " workers";
    }
}

// A few blocks per worker are read ahead, and no more text than the bound allows: one
// row at a time when each row alone fills it.
TEST(RowWorkers, TheRowsReadAheadStayWithinTheirBounds) {
    {
        InputRowList rows(inputRows(500));
        Delivered delivered(rows);
        OptionMarks marks;
        calculateOnWorkers(rows, 2, marks, delivered, {5, 1, std::size_t{1} << 30});
        EXPECT_EQ(delivered.numbers.size(), 500u);
        // Blocks of 5 rows, 1 x 2 + 2 of them ahead, the one being handed back among them.
        EXPECT_LE(delivered.mostAhead, 4u * 5u);
    }
    {
        InputRowList rows(inputRows(500));
        Delivered delivered(rows);
        OptionMarks marks;
        calculateOnWorkers(rows, 3, marks, delivered, {5, 6, std::size_t{1} << 30});
        EXPECT_EQ(delivered.numbers.size(), 500u);
        EXPECT_LE(delivered.mostAhead, (6u * 3u + 2u) * 5u);
    }
    {
        InputRowList rows(inputRows(40, 1 << 20));  // 1 MB sample names
        Delivered delivered(rows);
        OptionMarks marks;
        calculateOnWorkers(rows, 4, marks, delivered, {128, 4, 3u << 20});
        EXPECT_EQ(delivered.numbers.size(), 40u);
        EXPECT_LE(delivered.mostAhead, 2u);
    }
}

TEST(RowWorkers, ADeliveryThatStopsEndsTheRun) {
    for (const int workers : {1, 2, 8}) {
        InputRowList rows(inputRows(1000));
        Delivered delivered(rows);
        delivered.stopAfter = 150;
        OptionMarks marks;
        calculateOnWorkers(rows, workers, marks, delivered, {16, 2, 1 << 20});
        ASSERT_EQ(delivered.numbers.size(), 150u) << workers;
        EXPECT_EQ(delivered.numbers.back(), 150);
        EXPECT_LT(rows.read, 1000u) << workers;
    }
}

// The workers are joined before the exception leaves, and the rows they held are not
// touched after their block is gone (AddressSanitizer would tell).
TEST(RowWorkers, AnExceptionOfTheDeliveryLeavesWithTheWorkersJoined) {
    InputRowList rows(inputRows(2000));
    Delivered delivered(rows);
    delivered.throwAt = 300;
    OptionMarks marks;
    EXPECT_THROW(calculateOnWorkers(rows, 4, marks, delivered, {8, 4, 1 << 20}),
                 std::runtime_error);
    EXPECT_EQ(delivered.numbers.back(), 300);
}

}  // namespace
}  // namespace kalvoren
