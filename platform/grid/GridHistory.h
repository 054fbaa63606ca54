#pragma once
// Undo and redo of a table's edits. Every edit command runs as one step: typing a run of
// characters into one cell, an edit in the cell editor, a paste, cut, delete, Clear All,
// an inserted or removed row. The table logs what each step changed (CellGridChange), so
// a step is taken back exactly, shape included, and the selection it started from comes
// back with it.
//
// A change made outside a step (a file loaded into the table, a row appended by a run)
// leaves the recorded steps pointing at cells that may have moved: the history is then
// forgotten rather than applied to the wrong cells.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/grid/CellGrid.h"

namespace kalvoren {

class GridHistory {
  public:
    // What may join the step before it.
    enum class Joining {
        Never,
        // Keys typed into one cell: they join the previous typing step when it was in the
        // same cell and the current cell has not moved since.
        TypingInOneCell,
    };

    // The most steps and stored text kept; the oldest steps go first.
    static constexpr std::size_t kMaxSteps = 200;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    explicit GridHistory(CellGrid& grid) : grid_(grid), expectedRevision_(grid.revision()) {}
    GridHistory(const GridHistory&) = delete;
    GridHistory& operator=(const GridHistory&) = delete;

    // Runs `edit` as one step (steps inside a step belong to it). A step that changes
    // nothing is not kept; one that fails part way is kept as far as it went.
    template <class Edit>
    decltype(auto) record(Edit&& edit, Joining joining = Joining::Never) {
        struct Scope {
            GridHistory& history;
            ~Scope() { history.end(); }
        } scope{*this};
        begin(joining);
        return edit();
    }

    bool canUndo() const { return !undo_.empty() && grid_.revision() == expectedRevision_; }
    bool canRedo() const { return !redo_.empty() && grid_.revision() == expectedRevision_; }
    // Take back the last step, or make the last undone one again; false when there is none.
    bool undo();
    bool redo();
    // Forgets every step (a new table was loaded).
    void clear();

    // A mark of the table as the steps have left it: the same mark again means the same
    // text, whichever undo and redo brought it back (a saved table undone back to where
    // it was saved is saved again). Never 0.
    std::uint64_t state() const { return undo_.empty() ? baseState_ : undo_.back().state; }
    // Whether the table stands at `mark` (a state() taken before), changed by nothing
    // since but the recorded steps.
    bool isAt(std::uint64_t mark) const {
        return grid_.revision() == expectedRevision_ && state() == mark;
    }

    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }

  private:
    struct Selection {
        int row = 0, col = 0, rowSel = 0, colSel = 0;
    };
    struct Step {
        std::vector<CellGridChange> changes;
        Selection before;
        Selection after;
        Joining joining = Joining::Never;
        std::uint64_t cursorMovesAfter = 0;
        std::size_t bytes = 0;
        std::uint64_t state = 0;  // the table's mark after the step
    };

    void begin(Joining joining);
    void end();
    Selection selection() const;
    void select(const Selection& s);
    void trim();
    static std::size_t bytesOf(const std::vector<CellGridChange>& changes);

    CellGrid& grid_;
    std::uint64_t expectedRevision_;
    int depth_ = 0;
    Step open_;
    std::uint64_t cursorMovesAtBegin_ = 0;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
    std::size_t bytes_ = 0;
    std::uint64_t nextState_ = 2;
    std::uint64_t baseState_ = 1;  // the mark of the table before the oldest step kept
};

}  // namespace kalvoren
