#pragma once
// The 211-column result row: the blanking of the Opx block and the pair results, and
// assembly as TAB-joined text. The columns themselves are in ResultColumns.h.

#include <string>
#include <string_view>

#include "classification/ResultColumns.h"
#include "classification/RowResult.h"

namespace kalvoren {

// Appends the row's 211 fields joined by TAB (no line terminator) to `out`.
void appendResultRow(std::string& out, const RowResult& row);
std::string formatResultRow(const RowResult& row);

// Appends the value of one column as the row formats it, without the row's blanking (for
// the fields the diagram data files share with the row). A TAB, CR or LF in a text shows
// as a blank.
void appendColumnValue(std::string& out, int column, const RowResult& row);

// Appends the columns of P and T solved together (kJointColumnTable), each preceded by its
// TAB: they follow the 211 and the checks wherever results are shown.
void appendJointColumns(std::string& out, const RowResult& row);

}  // namespace kalvoren
