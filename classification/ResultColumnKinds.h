#pragma once
// Which result columns hold numbers and which hold texts, and where the results begin in
// the grids and workbooks that show them. The workbooks store only the numeric columns'
// values as numbers: a sample named "1E3" or "1,234", a group, name or modifier text, a
// check mark and T as it was entered stay texts.

#include <cstddef>

#include "classification/ResultColumns.h"

namespace kalvoren {

// The numbering row and the heading row stand above the results in the results grid and
// in every workbook of results.
inline constexpr int kResultHeadingRows = 2;

// True for the columns the row writer fills with formatted numbers; false for the sample
// names, T as entered, the group, name and modifiers and the check marks.
// The columns of P and T solved together and the equilibrium tests' values follow the 211
// and the checks' column.
inline constexpr int kFirstJointResultColumn = kResultColumns + 1;
constexpr bool isNumberResultColumn(int column) {
    if (column >= kFirstJointResultColumn && column < kFirstJointResultColumn + kJointColumns)
        return kJointColumnTable[static_cast<std::size_t>(column - kFirstJointResultColumn)]
            .isNumber();
    return column >= 0 && column < kResultColumns &&
           kResultColumnTable[static_cast<std::size_t>(column)].isNumber();
}

// A cell of a results grid or workbook (row and column from 0) whose text may be stored as
// a number: a numeric column below the heading rows.
constexpr bool isNumberResultCell(int row, int column) {
    return row >= kResultHeadingRows && isNumberResultColumn(column);
}

}  // namespace kalvoren
