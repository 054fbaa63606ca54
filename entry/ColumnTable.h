#pragma once
// A table that is already in memory as named columns (a pandas DataFrame, a dict of
// arrays): each column holds numbers or texts. Its headings go through the same
// recognition as a file's heading row, and each row is read as a workbook row is: a number
// is taken as it is, a text by the table's reading rules. Rows are handed on in order.

#include <string>
#include <vector>

#include "classification/InputRow.h"
#include "entry/ColumnMapping.h"

namespace kalvoren {

struct TableColumn {
    std::string heading;
    bool numeric = false;
    std::vector<double> numbers;     // numeric: NaN where the cell is blank
    std::vector<std::string> texts;  // text: empty where the cell is blank
};

class ColumnTable final : public EntrySource {
  public:
    // `rowNumbers`, when not empty, numbers the rows (one per row); otherwise they are
    // numbered from 1. `name` names the table in messages.
    ColumnTable(std::vector<TableColumn> columns, std::vector<int> rowNumbers, std::string name);

    // Non-empty when the table cannot be read as it stands: says why and what to do.
    const std::string& error() const { return refusal_; }
    const ColumnMapping& mapping() const { return mapping_; }
    std::size_t rows() const { return rows_; }

    bool next(InputRow& row) override;

  private:
    std::vector<TableColumn> columns_;
    std::vector<int> rowNumbers_;
    std::string name_;
    std::string refusal_;
    ColumnMapping mapping_;
    std::size_t rows_ = 0;
    std::size_t next_ = 0;

    std::vector<std::string_view> fields_;
    std::vector<double> numbers_;
    std::vector<std::string> numberTexts_;
    EntryRow entry_;
    EntryUnits units_;
    std::array<std::string, kTableColumns> scratch_;
};

}  // namespace kalvoren
