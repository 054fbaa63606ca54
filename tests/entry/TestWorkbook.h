#pragma once
// Workbooks the entry tests write with libxlsxwriter.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kalvoren::test {

// A workbook written by libxlsxwriter: sheets of cells (texts, or numbers stored as
// numbers), one of them saved active.
using Cell = std::variant<std::monostate, std::string, double>;
using Sheet = std::vector<std::vector<Cell>>;
inline void writeWorkbook(const std::string& path,
                          const std::vector<std::pair<std::string, Sheet>>& sheets, int active) {
    lxw_workbook* book = workbook_new(path.c_str());
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, sheets[s].first.c_str());
        const Sheet& cells = sheets[s].second;
        for (std::size_t r = 0; r < cells.size(); ++r)
            for (std::size_t c = 0; c < cells[r].size(); ++c) {
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                if (const auto* text = std::get_if<std::string>(&cells[r][c]))
                    worksheet_write_string(sheet, row, col, text->c_str(), nullptr);
                else if (const auto* number = std::get_if<double>(&cells[r][c]))
                    worksheet_write_number(sheet, row, col, *number, nullptr);
            }
        if (static_cast<int>(s) == active) worksheet_activate(sheet);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

}  // namespace kalvoren::test
