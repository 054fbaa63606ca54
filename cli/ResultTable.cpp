#include "cli/ResultTable.h"

#include <charconv>

#include "classification/ResultColumnKinds.h"
#include "classification/ResultColumns.h"
#include "classification/ResultRow.h"
#include "classification/RowChecks.h"
#include "classification/SpreadColumns.h"

namespace kalvoren {

namespace {

void appendNumber(std::string& line, int number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    line.append(digits, end);
}

}  // namespace

std::vector<std::string_view> resultTableHeadings(HeadingStyle style, bool spread) {
    std::vector<std::string_view> headings;
    headings.reserve(kResultColumnTable.size() + 1);
    if (style == HeadingStyle::Names) headings.push_back(kInputRowColumn);
    for (const ResultColumn& column : kResultColumnTable)
        headings.push_back(style == HeadingStyle::Names ? column.name : column.heading);
    headings.push_back(style == HeadingStyle::Names ? kChecksColumnName : kChecksColumnHeading);
    for (const ResultColumn& column : kJointColumnTable)
        headings.push_back(style == HeadingStyle::Names ? column.name : column.heading);
    if (spread)
        for (const SpreadColumn& column : spreadColumns()) headings.push_back(column.name);
    return headings;
}

int resultTableHeadingRows(HeadingStyle style) {
    return style == HeadingStyle::Grid ? kResultHeadingRows : 1;
}

bool resultTableCellIsNumber(HeadingStyle style, int row, int column, bool spread) {
    const int firstSpread =
        (style == HeadingStyle::Names ? 1 : 0) + kFirstJointResultColumn + kJointColumns;
    if (spread && column >= firstSpread)
        return row >= resultTableHeadingRows(style) &&
               column < firstSpread + static_cast<int>(spreadColumns().size());
    if (style == HeadingStyle::Grid) return isNumberResultCell(row, column);
    return row >= 1 && (column == 0 || isNumberResultColumn(column - 1));
}

void appendResultTableRow(std::string& line, HeadingStyle style, std::string_view rowText,
                          const RowResult& row, bool spread) {
    if (style == HeadingStyle::Names) {
        appendNumber(line, row.inputRow);
        line.push_back('\t');
    }
    line.append(rowText);
    line.push_back('\t');
    row.failedChecks.appendCodesText(line);
    appendJointColumns(line, row);
    if (spread) appendSpreadColumns(line, row);
}

void appendEmptyResultTableRow(std::string& line, HeadingStyle style, int inputRow, bool spread,
                               std::string_view checks) {
    // The result columns, the checks, the solved P and T and the equilibrium tests' values:
    // one field each.
    if (style == HeadingStyle::Names) {
        appendNumber(line, inputRow);
        line.push_back('\t');
    }
    line.append(static_cast<std::size_t>(kResultColumns), '\t');
    line.append(checks);
    line.append(static_cast<std::size_t>(kJointColumns), '\t');
    if (spread) appendEmptySpreadColumns(line);
}

std::string otherPhaseChecksText(std::string_view label) {
    std::string out = "OTHER_PHASE: ";
    for (char c : label) out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
    return out;
}

}  // namespace kalvoren
