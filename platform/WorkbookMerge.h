#pragma once
// Writing the results into a workbook that already exists, without losing anything else in
// it: the cells of the written range on its first worksheet get the new values, and every
// other cell of that sheet (and its formatting), every other sheet and every other part of
// the package stay as they were. The package is rewritten in memory and saved through the
// atomic file writer, so a failure leaves the file as it was.
//
// A workbook that cannot take the results safely is refused and nothing is written: one
// that is encrypted, damaged or not an .xlsx package, whose first worksheet is protected,
// or where a table's headings or a formula spanning several cells (array and shared
// formulas) reach across the written range.

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "platform/ResultsWorkbook.h"

namespace kalvoren {

struct WorkbookMergeResult {
    std::string error;      // empty on success; otherwise names the file and the reason
    std::error_code cause;  // the system's reason when there is one
    // The workbook cannot take the results without losing something: nothing was
    // written, and the results may go to a workbook of another name instead.
    bool refused = false;
    bool ok() const { return error.empty(); }
};

// Writes the texts of a `rows` x `cols` grid into the first worksheet of `workbook`: grid
// cell (r, c) goes to sheet cell (r + 1, c + 1). The rows right below that hold values in
// those columns, down to the first row that holds nothing there or a formula, are what is
// left of an earlier, longer export and are emptied; a note further below, after an empty
// row, stays. A text is stored as a number where
// `mayBeNumber` allows and a spreadsheet would read it as one (spreadsheetNumber),
// otherwise as text; an empty text empties the cell and keeps its formatting. Formulas
// elsewhere in the workbook are recalculated when it is next opened.
WorkbookMergeResult mergeIntoWorkbook(
    const std::filesystem::path& workbook, int rows, int cols,
    const std::function<const std::string&(int row, int col)>& text,
    const std::function<bool(int row, int col)>& mayBeNumber,
    const WorkbookWriteProgress& progress = {});

}  // namespace kalvoren
