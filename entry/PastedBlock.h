#pragma once
// A block of cells pasted into the entry table, read for what it is before it goes in. A
// block whose first line names the table's quantities goes through the table reader, as
// Import Table does, and lands in the columns its headings name. A block without headings
// in the layout every spreadsheet has (Sample, 18 oxides, P, T, and the same for the
// orthopyroxene, without the table's two spacer columns) is spread around the spacers.
// Anything else is pasted cell for cell.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "entry/EntryRow.h"

namespace kalvoren {

// Whether the block's first line holds headings: three or more oxide headings, as the
// table reader finds a heading row.
bool startsWithHeadings(std::string_view blockText);

// A block pasted from column 1 whose lines all hold 21 fields (Sample, 18 oxides, P, T),
// 40 (then the orthopyroxene's sample and 18 oxides) or 41 (one of the spacers kept: the
// first when its field is empty on every line, otherwise the second) comes back with an
// empty field where each missing spacer stands, so that every value lands in its column.
// Any other block comes back empty.
std::string spreadAroundSpacers(std::string_view blockText);

// A block with headings, read by the table reader.
struct PastedTable {
    std::string error;  // why it cannot be read; empty when read
    // The rows that hold anything, each as the 43 cells of an entry row (cell 0 unused).
    std::vector<std::array<std::string, kTableColumns>> rows;
    // The entry columns the headings name (and the sample column, which is filled even
    // when no heading names it): the columns a row of the block replaces.
    std::vector<int> columns;
    std::vector<std::string> usedColumns;  // as the reader describes them
};
PastedTable readPastedTable(std::string_view blockText);

}  // namespace kalvoren
