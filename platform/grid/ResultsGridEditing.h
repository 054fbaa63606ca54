#pragma once
// Typing and Select All on the results grid. The key handler: Enter and Tab move one row down in
// the same column, and from the last row to row 1, column 0. Every cell takes keys. With a
// typing run (GridTyping.h) the first key typed into a cell replaces its text and the next
// ones go on with it, as on the entry grid; without one, printable characters are appended
// and Backspace removes the last character.

#include "platform/grid/CellGrid.h"

namespace kalvoren {

class TypingRun;

// Returns whether a cell's text changed.
bool resultsGridKeyPress(CellGrid& grid, char32_t code, TypingRun* run = nullptr);

// Select All of the results screen: from cell (0, 0), numbering row and column 0
// included, to the last cell, scrolled so that row 1 is the first scrolling row.
void selectWholeResultsGrid(CellGrid& grid);

}  // namespace kalvoren
