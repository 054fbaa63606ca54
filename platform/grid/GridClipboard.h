#pragma once
// The Edit commands both screens share: the selection's BlockText to and from the
// clipboard, and emptying the selection. `limits` are the cells a screen lets these
// commands change (the entry table keeps its headings and row numbers out of reach).

#include <span>
#include <string_view>

#include "platform/grid/CellGrid.h"
#include "platform/grid/Clipboard.h"

namespace kalvoren {

// Clears the clipboard, then puts the selection's BlockText on it.
void copySelection(const CellGrid& grid, Clipboard& clipboard);
// Every cell of the selection within `limits` becomes empty, whichever corner is current.
void deleteSelection(CellGrid& grid, const CellRange& limits);
// Copy, then Delete.
void cutSelection(CellGrid& grid, Clipboard& clipboard, const CellRange& limits);

// What a paste did.
struct PasteOutcome {
    bool pasted = false;         // the clipboard held text
    long long cellsInBlock = 0;  // fields of the clipboard's block
    long long cellsOutside = 0;  // of those, the ones that found no cell and were dropped
    bool intoOneCell = false;    // the selection was one cell
    long long cellsRefused = 0;  // values that met a closed column and were not pasted
};

// Pastes the clipboard's text from the selection's upper-left cell. Into a single selected
// cell the whole block goes, as far as `limits` reach, and the cells it filled become the
// selection; a larger selection takes what fits in it. A line end that closes the text
// (spreadsheets end a copied block with one) is not a line of its own. An empty clipboard
// changes nothing.
// Cells of the `closed` columns (the entry table's spacers) take no value: an empty field
// passes over them, a value is counted as refused.
PasteOutcome pasteIntoSelection(CellGrid& grid, Clipboard& clipboard, const CellRange& limits,
                                std::span<const int> closed = {});
// The same with the block's text given.
PasteOutcome pasteBlockIntoSelection(CellGrid& grid, std::string_view text, const CellRange& limits,
                                     std::span<const int> closed = {});

}  // namespace kalvoren
