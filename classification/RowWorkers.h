#pragma once
// The run on several threads. The calling thread reads the rows, in blocks, and hands
// every row back in input order; worker threads calculate the blocks' analyses and format
// their result rows meanwhile. Whatever depends on the order of the rows (the record of
// the run, the results, the data files) is kept by the calling thread as the rows come
// back, so that it is the same for any number of workers.
//
// Memory stays bounded whatever the size of the input: only a few blocks per worker are
// read ahead, and no more than `bytesAhead` of their texts (a cell may hold megabytes).

#include <cstddef>
#include <string_view>

#include "classification/AnalysisSpread.h"
#include "classification/InputRow.h"
#include "classification/RowResult.h"
#include "engine/CalcOptions.h"

namespace kalvoren {

// Where the rows go back to, one by one in input order.
class RowDelivery {
  public:
    virtual ~RowDelivery() = default;
    // A row of the input: `result` and `text` (its ResultRow) are set for an analysis and
    // null/empty for any other row. `row` keeps its number and notes; its values have
    // moved to `result->input`.
    virtual void deliver(InputRow& row, const RowResult* result, std::string_view text) = 0;
    // True once no more rows can be taken: the rows not yet handed back are dropped.
    virtual bool stopped() const = 0;
};

struct RowWorkerBounds {
    std::size_t rowsPerBlock = 128;
    // Read ahead: with fewer, the workers ran out of rows whenever the writing of the
    // results held this thread up, and a core stood idle a seventh of the time.
    std::size_t blocksPerWorker = 8;
    // The texts of the rows read ahead (sample names, T, notes, and their result rows).
    std::size_t bytesAhead = std::size_t{32} << 20;
};

// Reads every row of `source`, has `workers` threads (at least 1) calculate them with
// copies of `marks`, and delivers them in input order. What the rows change of the marks
// is written back to `marks` (each row makes the same change). Returns when the source is
// exhausted or the delivery has stopped, the workers joined. An exception of a worker
// (memory exhausted) is thrown again here.
// With `uncertainty` switched on, each worker also draws the Monte Carlo of its rows.
// Without `rowText`, the rows are delivered with an empty text (a delivery that needs the
// values only).
void calculateOnWorkers(EntrySource& source, int workers, OptionMarks& marks, RowDelivery& delivery,
                        const RowWorkerBounds& bounds = {},
                        const UncertaintyOptions& uncertainty = {}, bool rowText = true);

}  // namespace kalvoren
