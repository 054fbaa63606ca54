#include "platform/grid/GridClipboard.h"

#include <algorithm>
#include <string>

#include "platform/grid/BlockText.h"

namespace kalvoren {

namespace {

CellRange intersection(const CellRange& a, const CellRange& b) {
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
}

}  // namespace

void copySelection(const CellGrid& grid, Clipboard& clipboard) {
    clipboard.clear();
    clipboard.setText(grid.selectionBlockText());
}

void deleteSelection(CellGrid& grid, const CellRange& limits) {
    const CellRange range = intersection(grid.selection(), limits);
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
            if (!grid.text(r, c).empty()) grid.setText(r, c, std::string());
}

void cutSelection(CellGrid& grid, Clipboard& clipboard, const CellRange& limits) {
    copySelection(grid, clipboard);
    deleteSelection(grid, limits);
}

PasteOutcome pasteIntoSelection(CellGrid& grid, Clipboard& clipboard, const CellRange& limits,
                                std::span<const int> closed) {
    return pasteBlockIntoSelection(grid, clipboard.text(), limits, closed);
}

PasteOutcome pasteBlockIntoSelection(CellGrid& grid, std::string_view text, const CellRange& limits,
                                     std::span<const int> closed) {
    PasteOutcome outcome;
    if (text.empty()) return outcome;
    outcome.pasted = true;

    const CellRange selection = grid.selection();
    outcome.intoOneCell = selection.rowCount() == 1 && selection.columnCount() == 1;
    CellRange target = selection;
    if (outcome.intoOneCell) {
        target.bottom = limits.bottom;
        target.right = limits.right;
    }
    target = intersection(target, limits);
    if (!limits.contains(selection.top, selection.left)) target = CellRange{0, 0, -1, -1};

    int lastRow = -1;
    int lastCol = -1;
    walkBlockText(withoutClosingLineEnd(text), [&](int line, int field, std::string_view cell) {
        ++outcome.cellsInBlock;
        const int r = selection.top + line;
        const int c = selection.left + field;
        if (!target.contains(r, c)) {
            ++outcome.cellsOutside;
            return true;
        }
        if (std::find(closed.begin(), closed.end(), c) != closed.end()) {
            if (!cell.empty()) ++outcome.cellsRefused;
            return true;
        }
        grid.setText(r, c, std::string(cell));
        lastRow = std::max(lastRow, r);
        lastCol = std::max(lastCol, c);
        return true;
    });
    if (outcome.intoOneCell && lastRow >= 0) {
        grid.setCurrent(selection.top, selection.left);
        grid.setSelectionCorner(lastRow, lastCol);
    }
    return outcome;
}

}  // namespace kalvoren
