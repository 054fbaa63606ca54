#pragma once
// The batch tool's table of results, in one place: which columns it has and how a row is
// laid out, whatever the file type it is written as.
//   - Names (the default): "input_row" (the row or line of the input the results belong
//     to), the result columns under their unique machine-friendly names, and "checks" (the
//     codes of the checks the row failed).
//   - Grid headings: exactly the results screen's columns, headings and fields, its
//     "Checks" column after the 211.
// Both end with the columns of P and T solved together and the values of the equilibrium
// tests (kJointColumnTable).

#include <string>
#include <string_view>
#include <vector>

#include "classification/RowResult.h"

namespace kalvoren {

enum class HeadingStyle { Names, Grid };

inline constexpr std::string_view kInputRowColumn = "input_row";

// The heading of every column, in order.
// With `spread` (the run drew the analyses) the Monte Carlo's columns (SpreadColumns.h)
// follow, under their names in both styles.
std::vector<std::string_view> resultTableHeadings(HeadingStyle style, bool spread = false);

// The heading rows above the results: with grid headings the numbering row and the
// headings, as the results screen shows them; with names the one row of names.
int resultTableHeadingRows(HeadingStyle style);

// A cell of the table (row and column from 0, heading rows included) whose text may be
// stored as a number in a workbook: input_row and the numeric result columns, below the
// heading rows. Sample names, T as entered, names and check marks stay texts.
bool resultTableCellIsNumber(HeadingStyle style, int row, int column, bool spread = false);

// Appends the fields of one calculated row, joined by TAB (`rowText` is the result row as
// the run formatted it).
void appendResultTableRow(std::string& line, HeadingStyle style, std::string_view rowText,
                          const RowResult& row, bool spread = false);

// Appends the fields of a row that was not calculated: empty, but for its input row and,
// when given, the text of its checks column (why it was not calculated).
void appendEmptyResultTableRow(std::string& line, HeadingStyle style, int inputRow,
                               bool spread = false, std::string_view checks = {});

// The checks column of a row of another phase: "OTHER_PHASE: " and its label as the table
// wrote it ("grt 1"), with tabs and line breaks as blanks.
std::string otherPhaseChecksText(std::string_view label);

}  // namespace kalvoren
