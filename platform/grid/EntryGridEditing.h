#pragma once
// The entry grid's own editing rules: rows inserted and removed, Select All of the data
// cells, and typing (the clipboard commands both grids share are in GridClipboard.h;
// Clear All, which restores the analysis table's headings, is entry/AnalysisTable.h's).

#include <span>

#include "platform/grid/CellGrid.h"
#include "platform/grid/GridTyping.h"

namespace kalvoren {

// Removes the current row when the table has more than the heading row and one data row.
// The heading row is never removed. The rows are numbered again.
void removeCurrentRow(CellGrid& table);
// Inserts an empty row at the current row, which moves down, and numbers the rows again.
// A table that already holds `mostRows` data rows keeps its size: the insert takes the
// place of its last row when that row is empty, and is refused (false, nothing changed)
// when the last row holds anything, so that no analysis is pushed out of the table.
// Nothing happens on the heading row.
bool insertRowAtCurrent(CellGrid& table, int mostRows);
// Column 0 of every data row: "1", "2", ... centred.
void numberRows(CellGrid& table);
// Selects every data cell: row 1, column 1 current, the corner at the last row and
// column, scrolled so that row 1 is the first scrolling row.
void selectAllDataCells(CellGrid& table);

// The cells the entry grid's editing may change: the data cells, not the heading row
// and not the row numbers.
CellRange entryDataCells(const CellGrid& table);

// Whether cell (row, col) takes a value: a data cell outside the `closed` columns (the
// spacer columns, which stand between the groups of the table and hold nothing).
bool takesValue(const CellGrid& table, int row, int col, std::span<const int> closed);

// The key handler of the entry grid. Enter and Tab move one cell to the right, over the
// closed columns, and from the last column to the first data column of the next row (row
// 1 after the last row). Backspace and printable characters change the current cell when
// it takes a value: with a typing run, the first key replaces the cell's text (see
// typeIntoCell); without one, characters are appended. A heading, a row number or a
// closed column is never changed by typing. Returns whether a cell's text changed.
bool entryGridKeyPress(CellGrid& table, char32_t code, TypingRun* run = nullptr,
                       std::span<const int> closed = {});

}  // namespace kalvoren
