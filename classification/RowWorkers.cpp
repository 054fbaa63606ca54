#include "classification/RowWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "classification/ResultRow.h"
#include "classification/RunCalculation.h"

namespace kalvoren {

namespace {

// What a row read ahead takes besides its texts: the row, its results and a result row of
// ordinary length.
constexpr std::size_t kRowBytes = sizeof(InputRow) + sizeof(RowResult) + 2048;
// A block that held more than this is not kept for reuse: its strings would keep the
// memory of a long cell.
constexpr std::size_t kReusedBlockBytes = std::size_t{4} << 20;

// The bytes a row brings along: its texts come back once more in its result row.
std::size_t bytesOf(const InputRow& row) {
    std::size_t texts = row.values.cpx.sample.size() + row.values.opx.sample.size() +
                        row.values.temperatureText.size();
    for (const NonNumericCell& note : row.notes) texts += note.text.size();
    return kRowBytes + 2 * texts;
}

struct Block {
    std::vector<InputRow> rows;  // the first `count` are this block's
    std::vector<char> analysis;  // per row: whether it is calculated
    std::size_t count = 0;
    std::size_t bytes = 0;
    // Set by the worker that calculated it: the analyses' results and result rows, in order.
    std::vector<std::optional<RowResult>> results;
    std::string text;
    std::vector<std::size_t> ends;  // where each result row ends in `text`
    bool calculated = false;        // guarded by the pool's mutex
};

void calculateBlock(Block& block, CalcOptions& options, const UncertaintyOptions& uncertainty,
                    bool rowText) {
    block.text.clear();
    block.ends.clear();
    std::size_t r = 0;
    for (std::size_t i = 0; i < block.count; ++i) {
        if (!block.analysis[i]) continue;
        if (r == block.results.size()) block.results.emplace_back();
        std::optional<RowResult>& result = block.results[r++];
        // Built in the block's own storage: assigning a finished RowResult copied some
        // kilobytes per row, about a twentieth of a worker's time.
        result.emplace(std::move(block.rows[i].values), options);
        result->inputRow = block.rows[i].number;
        result->phaseLabel = block.rows[i].phaseLabel;
        if (uncertainty.enabled())
            result->spread = drawRowSpread(result->input, options, uncertainty, result->inputRow);
        if (rowText) appendResultRow(block.text, *result);
        block.ends.push_back(block.text.size());
    }
}

// The worker threads and the queue of blocks waiting for them.
class WorkerPool {
  public:
    WorkerPool(int workers, const OptionMarks& marks, const UncertaintyOptions& uncertainty,
               bool rowText)
        : marks_(static_cast<std::size_t>(workers), marks),
          uncertainty_(uncertainty),
          rowText_(rowText) {
        threads_.reserve(marks_.size());
        try {
            for (std::size_t w = 0; w < marks_.size(); ++w)
                threads_.emplace_back([this, w] { work(w); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~WorkerPool() { stop(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(Block* block) {
        {
            std::lock_guard lock(mutex_);
            block->calculated = false;
            queue_.push_back(block);
        }
        work_.notify_one();
    }

    bool calculated(const Block& block) {
        std::lock_guard lock(mutex_);
        return block.calculated;
    }

    // Waits until `block` is calculated; false when a worker failed instead.
    bool waitFor(const Block& block) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return block.calculated || failure_; });
        return block.calculated;
    }

    // Stops the workers, writes back what the rows changed of the marks and throws again
    // what a worker threw.
    void finish(OptionMarks& marks) {
        stop();
        if (failure_) std::rethrow_exception(failure_);
        for (int i = 0; i < kOptionCount; ++i) {
            const auto o = static_cast<Option>(i);
            for (const OptionMarks& own : marks_)
                if (own.isMarked(o) != marks.isMarked(o)) {
                    marks.setMarked(o, own.isMarked(o));
                    break;
                }
        }
    }

  private:
    void work(std::size_t w) {
        CalcOptions options(marks_[w]);
        std::unique_lock lock(mutex_);
        while (true) {
            work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            Block* block = queue_.front();
            queue_.pop_front();
            lock.unlock();
            try {
                calculateBlock(*block, options, uncertainty_, rowText_);
            } catch (...) {
                lock.lock();
                if (!failure_) failure_ = std::current_exception();
                done_.notify_all();
                return;
            }
            lock.lock();
            block->calculated = true;
            done_.notify_all();
        }
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }

    std::vector<OptionMarks> marks_;  // each worker's own copy
    UncertaintyOptions uncertainty_;
    bool rowText_ = true;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable work_;  // a block waits, or the workers are to stop
    std::condition_variable done_;  // a block is calculated, or a worker failed
    std::deque<Block*> queue_;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

// Reads up to a block of rows; false when the source had none left.
bool fill(Block& block, EntrySource& source, std::size_t rows, std::size_t bytes) {
    block.count = 0;
    block.bytes = 0;
    while (block.count < rows && block.bytes < bytes) {
        if (block.count == block.rows.size()) {
            block.rows.emplace_back();
            block.analysis.push_back(0);
        }
        InputRow& row = block.rows[block.count];
        if (!source.next(row)) return false;
        block.analysis[block.count] = row.isAnalysis() ? 1 : 0;
        block.bytes += bytesOf(row);
        ++block.count;
    }
    return true;
}

// Hands the block's rows back in order; false when the delivery stopped.
bool deliver(Block& block, RowDelivery& delivery) {
    std::size_t r = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < block.count; ++i) {
        if (block.analysis[i]) {
            const std::size_t end = block.ends[r];
            delivery.deliver(block.rows[i], &*block.results[r],
                             std::string_view(block.text).substr(begin, end - begin));
            begin = end;
            ++r;
        } else {
            delivery.deliver(block.rows[i], nullptr, {});
        }
        if (delivery.stopped()) return false;
    }
    return true;
}

}  // namespace

void calculateOnWorkers(EntrySource& source, int workers, OptionMarks& marks, RowDelivery& delivery,
                        const RowWorkerBounds& bounds, const UncertaintyOptions& uncertainty,
                        bool rowText) {
    // The blocks outlive the pool, whose workers may still hold one when an exception
    // leaves here.
    std::deque<std::unique_ptr<Block>> ahead;  // read, in input order
    std::vector<std::unique_ptr<Block>> spare;
    // Enough blocks for the workers to go on while this thread waits on the disk.
    const std::size_t blocksAhead =
        bounds.blocksPerWorker * static_cast<std::size_t>(std::max(1, workers)) + 2;
    const std::size_t blockBytes = std::max<std::size_t>(1, bounds.bytesAhead / blocksAhead);
    WorkerPool pool(std::max(1, workers), marks, uncertainty, rowText);
    std::size_t bytesAhead = 0;
    bool more = true;
    bool stopped = false;
    while (!stopped) {
        // Every block calculated at the front goes back first.
        while (!ahead.empty() && pool.calculated(*ahead.front())) {
            std::unique_ptr<Block> block = std::move(ahead.front());
            ahead.pop_front();
            bytesAhead -= block->bytes;
            stopped = !deliver(*block, delivery);
            if (block->bytes <= kReusedBlockBytes) spare.push_back(std::move(block));
            if (stopped) break;
        }
        if (stopped) break;
        // Then more rows are read, while there is room for them.
        if (more &&
            (ahead.empty() || (ahead.size() < blocksAhead && bytesAhead < bounds.bytesAhead))) {
            std::unique_ptr<Block> block;
            if (spare.empty()) {
                block = std::make_unique<Block>();
            } else {
                block = std::move(spare.back());
                spare.pop_back();
            }
            more = fill(*block, source, bounds.rowsPerBlock, blockBytes);
            if (block->count == 0) {
                spare.push_back(std::move(block));
                continue;
            }
            bytesAhead += block->bytes;
            pool.submit(block.get());
            ahead.push_back(std::move(block));
            continue;
        }
        if (ahead.empty()) break;  // everything read and handed back
        if (!pool.waitFor(*ahead.front())) break;
    }
    pool.finish(marks);
}

}  // namespace kalvoren
