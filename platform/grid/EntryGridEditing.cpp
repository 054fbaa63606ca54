#include "platform/grid/EntryGridEditing.h"

#include <algorithm>
#include <string>

namespace kalvoren {

namespace {

bool isClosed(std::span<const int> closed, int col) {
    return std::find(closed.begin(), closed.end(), col) != closed.end();
}

bool rowIsEmpty(const CellGrid& table, int row) {
    for (int c = 1; c < table.cols(); ++c)
        if (!table.text(row, c).empty()) return false;
    return true;
}

}  // namespace

void numberRows(CellGrid& table) {
    for (int row = 1; row < table.rows(); ++row) {
        table.setText(row, 0, std::to_string(row));
        table.setCentred(row, 0, true);
    }
}

void removeCurrentRow(CellGrid& table) {
    if (table.rows() <= 2 || table.row() < 1) return;
    table.removeRow(table.row());
    numberRows(table);
}

bool insertRowAtCurrent(CellGrid& table, int mostRows) {
    if (table.row() < 1) return false;
    const int row = table.row();
    const int col = table.col();
    const int last = table.rows() - 1;
    if (last >= mostRows) {
        if (!rowIsEmpty(table, last)) return false;
        table.removeRow(last);
    }
    table.insertRow(row);
    numberRows(table);
    table.setCurrent(row, col);
    return true;
}

void selectAllDataCells(CellGrid& table) {
    if (table.rows() < 2 || table.cols() < 2) return;
    table.setCurrent(1, 1);
    table.setSelectionCorner(table.rows() - 1, table.cols() - 1);
    table.setTopRow(1);
}

CellRange entryDataCells(const CellGrid& table) {
    return {1, 1, table.rows() - 1, table.cols() - 1};
}

bool takesValue(const CellGrid& table, int row, int col, std::span<const int> closed) {
    return entryDataCells(table).contains(row, col) && !isClosed(closed, col);
}

bool entryGridKeyPress(CellGrid& table, char32_t code, TypingRun* run,
                       std::span<const int> closed) {
    switch (code) {
        case kKeyEnter:
        case kKeyTab: {
            int row = table.row();
            int col = std::max(table.col(), 0) + 1;
            while (col < table.cols() && isClosed(closed, col)) ++col;
            if (col > table.cols() - 1) {
                row = row + 1 <= table.rows() - 1 ? row + 1 : 1;
                col = 1;
            }
            table.setCurrent(row, col);
            return false;
        }
        default:
            if (!takesValue(table, table.row(), table.col(), closed)) return false;
            if (run != nullptr) return typeIntoCell(table, *run, code);
            if (code == kKeyBackspace) return removeLastCharacter(table);
            return appendCharacter(table, code);
    }
}

}  // namespace kalvoren
