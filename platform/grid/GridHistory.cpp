#include "platform/grid/GridHistory.h"

#include <iterator>
#include <utility>

namespace kalvoren {

GridHistory::Selection GridHistory::selection() const {
    return {grid_.row(), grid_.col(), grid_.rowSel(), grid_.colSel()};
}

void GridHistory::select(const Selection& s) {
    grid_.setCurrent(s.row, s.col);
    grid_.setSelectionCorner(s.rowSel, s.colSel);
}

std::size_t GridHistory::bytesOf(const std::vector<CellGridChange>& changes) {
    std::size_t bytes = 0;
    for (const CellGridChange& c : changes) {
        bytes += sizeof(CellGridChange) + c.before.size() + c.after.size() + c.marks.size();
        for (const std::string& cell : c.cells) bytes += sizeof(std::string) + cell.size();
    }
    return bytes;
}

void GridHistory::begin(Joining joining) {
    if (depth_++ > 0) return;
    // Something changed the table behind the history's back: its steps no longer fit.
    if (grid_.revision() != expectedRevision_) clear();
    open_ = Step{};
    open_.before = selection();
    open_.joining = joining;
    cursorMovesAtBegin_ = grid_.cursorMoves();
    grid_.setChangeLog(&open_.changes);
}

void GridHistory::end() {
    if (--depth_ > 0) return;
    grid_.setChangeLog(nullptr);
    expectedRevision_ = grid_.revision();
    if (open_.changes.empty()) return;
    open_.after = selection();
    open_.cursorMovesAfter = grid_.cursorMoves();
    open_.bytes = bytesOf(open_.changes);
    const std::size_t added = open_.bytes;
    redo_.clear();

    const bool joins = open_.joining == Joining::TypingInOneCell && !undo_.empty() &&
                       undo_.back().joining == Joining::TypingInOneCell &&
                       undo_.back().cursorMovesAfter == cursorMovesAtBegin_ &&
                       undo_.back().after.row == open_.before.row &&
                       undo_.back().after.col == open_.before.col;
    if (joins) {
        Step& last = undo_.back();
        last.changes.insert(last.changes.end(), std::make_move_iterator(open_.changes.begin()),
                            std::make_move_iterator(open_.changes.end()));
        last.after = open_.after;
        last.cursorMovesAfter = open_.cursorMovesAfter;
        last.bytes += open_.bytes;
        last.state = nextState_++;  // the cell's text is another one now
    } else {
        open_.state = nextState_++;
        undo_.push_back(std::move(open_));
    }
    bytes_ += added;
    open_ = Step{};
    trim();
}

void GridHistory::trim() {
    while (undo_.size() > 1 && (undo_.size() > kMaxSteps || bytes_ > kMaxBytes)) {
        bytes_ -= undo_.front().bytes;
        baseState_ = undo_.front().state;
        undo_.pop_front();
    }
}

bool GridHistory::undo() {
    if (!canUndo() || depth_ > 0) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    bytes_ -= step.bytes;
    for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) grid_.undoChange(*it);
    select(step.before);
    expectedRevision_ = grid_.revision();
    redo_.push_back(std::move(step));
    return true;
}

bool GridHistory::redo() {
    if (!canRedo() || depth_ > 0) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    for (const CellGridChange& change : step.changes) grid_.redoChange(change);
    select(step.after);
    // Typing after a redo starts a step of its own.
    step.cursorMovesAfter = ~std::uint64_t{0};
    expectedRevision_ = grid_.revision();
    bytes_ += step.bytes;
    undo_.push_back(std::move(step));
    trim();
    return true;
}

void GridHistory::clear() {
    baseState_ = nextState_++;
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
    expectedRevision_ = grid_.revision();
}

}  // namespace kalvoren
