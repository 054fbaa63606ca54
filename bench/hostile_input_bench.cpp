// Hostile input at the speed a user would wait for: a 32 MB clipboard text of line ends
// or of ten million fields pasted into the analysis table, and cells of 10 MB read as
// numbers. The tests check what these give and that their memory stays within the
// input's size; how fast they go is measured here.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/LeadingNumber.h"
#include "platform/grid/CellGrid.h"

namespace {

using kalvoren::CellGrid;

// The analysis table's shape (1001 x 43), its data range selected.
CellGrid dataRangeSelected() {
    CellGrid table(1001, 43);
    table.setCurrent(1, 1);
    table.setSelectionCorner(table.rows() - 1, table.cols() - 1);
    return table;
}

// Pastes `text` over the selected data range, again and again; `column` is a cell it fills.
void pasteRepeatedly(benchmark::State& state, const std::string& text, int column) {
    for (auto _ : state) {
        CellGrid table = dataRangeSelected();
        table.pasteBlockText(text);
        benchmark::DoNotOptimize(table.text(1, column));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PasteThirtyTwoMegabytesOfLineEnds(benchmark::State& state) {
    pasteRepeatedly(state, "a" + std::string(std::size_t{32} << 20, '\n') + "z", 1);
}
BENCHMARK(BM_PasteThirtyTwoMegabytesOfLineEnds)->Unit(benchmark::kMillisecond);

void BM_PasteOneLineOfTenMillionFields(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 10'000'000; ++i) text += "7\t";
    pasteRepeatedly(state, text, 42);
}
BENCHMARK(BM_PasteOneLineOfTenMillionFields)->Unit(benchmark::kMillisecond);

void BM_ReadTenMegabyteCells(benchmark::State& state) {
    const std::size_t size = std::size_t{10} << 20;
    const std::string cells[] = {std::string(size, '9'), std::string(size, ' '),
                                 "0." + std::string(size, '0') + "1",
                                 "51.2" + std::string(size, 'x')};
    for (auto _ : state) {
        for (const std::string& cell : cells)
            benchmark::DoNotOptimize(kalvoren::readCellNumber(cell).plain);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 4 * size));
}
BENCHMARK(BM_ReadTenMegabyteCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
