#include "entry/ColumnTable.h"

#include <cmath>
#include <utility>

#include "entry/EntryRowReader.h"

namespace kalvoren {

ColumnTable::ColumnTable(std::vector<TableColumn> columns, std::vector<int> rowNumbers,
                         std::string name)
    : columns_(std::move(columns)), rowNumbers_(std::move(rowNumbers)), name_(std::move(name)) {
    const auto refuse = [&](const std::string& reason) {
        refusal_ = "The table " + name_ + " cannot be read: " + reason + ".";
    };
    if (columns_.empty()) {
        refuse("it has no columns");
        return;
    }
    rows_ =
        columns_.front().numeric ? columns_.front().numbers.size() : columns_.front().texts.size();
    for (const TableColumn& c : columns_) {
        const std::size_t n = c.numeric ? c.numbers.size() : c.texts.size();
        if (n != rows_) {
            refuse("its columns differ in length");
            return;
        }
    }
    if (!rowNumbers_.empty() && rowNumbers_.size() != rows_) {
        refuse("it has " + std::to_string(rowNumbers_.size()) + " row numbers for " +
               std::to_string(rows_) + " rows");
        return;
    }
    std::vector<std::string_view> headings;
    for (const TableColumn& c : columns_) headings.emplace_back(c.heading);
    mapping_ = ColumnMapping::fromHeadings(headings, {}, ColumnNaming::Numbers);
    if (!mapping_.refusal().empty()) {
        refuse(mapping_.refusal());
        return;
    }
    if (!mapping_.hasCpxOxide() || !mapping_.hasCpxSilica()) {
        std::string headingList;
        for (const TableColumn& c : columns_)
            headingList.append(headingList.empty() ? "" : ", ").append(c.heading);
        refuse(
            "no column gives the clinopyroxene SiO2, without which nothing can be calculated "
            "(an oxide heading without a phase mark, or marked _Cpx, Cpx_ or (c), is the "
            "clinopyroxene's); its columns: " +
            headingList);
        return;
    }
    fields_.resize(columns_.size());
    numbers_.resize(columns_.size());
    numberTexts_.resize(columns_.size());
}

bool ColumnTable::next(InputRow& row) {
    if (!refusal_.empty() || next_ >= rows_) return false;
    const std::size_t r = next_++;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const TableColumn& column = columns_[c];
        if (column.numeric) {
            const double v = column.numbers[r];
            if (std::isfinite(v)) {
                fields_[c] = {};
                numbers_[c] = v;
            } else {
                // A blank is NaN; an infinity is no number a table can hold, and is read
                // and reported as the text it is.
                numberTexts_[c] = std::isnan(v) ? "" : (v > 0 ? "inf" : "-inf");
                fields_[c] = numberTexts_[c];
                numbers_[c] = std::nan("");
            }
        } else {
            fields_[c] = column.texts[r];
            numbers_[c] = std::nan("");
        }
    }
    // Text cells are read as a workbook's cells stored as text, decimal commas included.
    mapping_.place(fields_, &numbers_, true, entry_, units_, scratch_);
    const int number = rowNumbers_.empty() ? static_cast<int>(r) + 1 : rowNumbers_[r];
    row = readEntryRow(entry_, number, units_);
    if (mapping_.samplesByRowNumber() && row.isAnalysis())
        row.values.cpx.sample = "row " + std::to_string(number);
    return true;
}

}  // namespace kalvoren
