// The Monte Carlo of the analysis (kalvoren-calc --mc): rows x draws per second, P and T
// solved together in every draw, on the batch benchmark's mix of published rows (Cpx-Opx
// pairs and Cpx alone) read from the repository's tables.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "classification/RunCalculation.h"
#include "entry/TableReader.h"

namespace {
using namespace kalvoren;

std::vector<InputRow> mixRows() {
    std::vector<InputRow> rows;
    for (const char* file : {"/tests/data/published/pairs_lepr_wet_01.csv",
                             "/tests/data/published/cpx_kilauea2018_01.csv"}) {
        TableReader reader(std::string(KALVOREN_SOURCE_DIR) + file, {});
        InputRow row;
        while (reader.next(row))
            if (row.isAnalysis()) rows.push_back(row);
    }
    return rows;
}

class Rows final : public EntrySource {
  public:
    Rows(const std::vector<InputRow>& rows, std::size_t count) : rows_(rows), count_(count) {}
    bool next(InputRow& row) override {
        if (i_ >= count_) return false;
        row = rows_[i_ % rows_.size()];
        row.number = static_cast<int>(++i_);
        return true;
    }

  private:
    const std::vector<InputRow>& rows_;
    std::size_t count_;
    std::size_t i_ = 0;
};

struct Quiet final : ResultSink {
    void appendResultRow(std::string_view text, const RowResult& r) override {
        bytes += text.size() + (r.spread.made ? 1 : 0);
    }
    std::size_t bytes = 0;
};

// Arguments: rows, draws, threads.
void BM_MonteCarloRun(benchmark::State& state) {
    const std::vector<InputRow> mix = mixRows();
    const auto rows = static_cast<std::size_t>(state.range(0));
    const auto draws = static_cast<int>(state.range(1));
    const auto threads = static_cast<int>(state.range(2));
    for (auto _ : state) {
        OptionMarks marks;
        Rows source(mix, rows);
        Quiet quiet;
        RunSurroundings s{source, quiet};
        s.uncertainty.draws = draws;
        const RunReport report = RunCalculation(s, marks, threads);
        benchmark::DoNotOptimize(report.rowsCalculated);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(rows) * draws);
}
BENCHMARK(BM_MonteCarloRun)
    ->Args({200, 1000, 1})
    ->Args({200, 1000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
