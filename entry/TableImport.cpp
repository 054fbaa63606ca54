#include "entry/TableImport.h"

#include <cmath>
#include <memory>

#include "entry/ColumnMapping.h"
#include "entry/EntryRowReader.h"

namespace kalvoren {

TableImport::TableImport(std::filesystem::path file, TableReaderOptions options)
    : file_(std::move(file)), options_(std::move(options)) {
    TableReader reader(file_, options_);
    description_ = reader.description();
    if (!reader.ok()) {
        error_ = reader.error();
        return;
    }
    const bool pairing = !options_.pairBy.empty();
    const auto noColumn = [&](const TableReader& r) {
        error_ = "The table \"" + file_.string() + "\" has no column headed \"" + options_.pairBy +
                 "\" in " + r.description().where() + " to pair the rows by.";
    };
    // A sheet named for orthopyroxene beside the one read gives the pairs' orthopyroxenes.
    std::unique_ptr<TableReader> opxReader;
    if (pairing) {
        if (reader.columnHeaded(options_.pairBy) < 0) {
            noColumn(reader);
            return;
        }
        opxReader = orthopyroxeneSheetReader(file_, reader);
        if (opxReader) {
            if (!opxReader->ok()) {
                error_ = opxReader->error();
                return;
            }
            if (opxReader->columnHeaded(options_.pairBy) < 0) {
                noColumn(*opxReader);
                return;
            }
        }
    }
    std::vector<std::string> keys, sheets;
    std::vector<PairingSide> sides;
    const bool read = readRows(reader, {}, keys, sides, sheets);
    description_ = reader.description();  // with the rows of other phases counted
    if (!read) return;
    if (opxReader) {
        const TableDescription& d = opxReader->description();
        const bool opxRead =
            readRows(*opxReader, d.sheets[static_cast<std::size_t>(d.sheet)], keys, sides, sheets);
        opxDescription_ = opxReader->description();
        if (!opxRead) return;
    }
    if (pairing) pair(keys, sides, sheets);
}

bool TableImport::readRows(TableReader& reader, const std::string& sheet,
                           std::vector<std::string>& keys, std::vector<PairingSide>& sides,
                           std::vector<std::string>& sheets) {
    const bool pairing = !options_.pairBy.empty();
    const int keyColumn = pairing ? reader.columnHeaded(options_.pairBy) : -1;
    InputRow row;
    while (reader.next(row)) {
        if (row.blank) continue;
        // Pairs are counted once they are made.
        if (!pairing && static_cast<int>(rows_.size()) == kMostRows) {
            tooManyRows_ = true;
            error_ = "The table \"" + file_.string() + "\" holds more than " +
                     std::to_string(kMostRows) +
                     " rows, more than the entry table takes. The batch tool calculates a "
                     "table of any length: kalvoren-calc -o results.csv \"" +
                     file_.string() + "\"";
            return false;
        }
        const EntryRow& cells = reader.cells();
        std::array<std::string, kTableColumns>& texts = rows_.emplace_back();
        for (int c = 1; c < kTableColumns; ++c)
            texts[static_cast<std::size_t>(c)] = entryCellText(cells, c, reader.units());
        // Without a sample column the analyses are named by their row.
        const PairingSide side = pairingSide(row);
        if (side == PairingSide::Clinopyroxene) {
            texts[EntryColumn::CpxSample] = row.values.cpx.sample;
            ++analyses_;
            noteCount_ += row.notes.size();
            for (NonNumericCell& note : row.notes)
                if (notes_.size() < kNotesKept) notes_.push_back(std::move(note));
        } else if (side == PairingSide::Orthopyroxene) {
            texts[EntryColumn::OpxSample] = row.values.opx.sample;
            ++orthopyroxenes_;
        }
        inputRows_.push_back(row.number);
        if (pairing) {
            keys.emplace_back(reader.field(keyColumn));
            sides.push_back(side);
            sheets.push_back(sheet);
        }
    }
    decimalCommaCells_ += reader.decimalCommaCells();
    if (!reader.error().empty()) {
        error_ = reader.error();
        rows_.clear();
        inputRows_.clear();
        return false;
    }
    return true;
}

void TableImport::pair(const std::vector<std::string>& keys, const std::vector<PairingSide>& sides,
                       const std::vector<std::string>& sheets) {
    const auto pairs = pairRows(keys, sides);
    std::vector<std::array<std::string, kTableColumns>> rows;
    std::vector<int> inputRows;
    for (const auto& [c, o] : pairs) {
        std::array<std::string, kTableColumns> texts = rows_[c];
        const auto& opx = rows_[o];
        for (int k = EntryColumn::OpxSample; k < kTableColumns; ++k)
            texts[static_cast<std::size_t>(k)] = opx[static_cast<std::size_t>(k)];
        for (const int k : {EntryColumn::Pressure, EntryColumn::Temperature})
            if (texts[static_cast<std::size_t>(k)].empty())
                texts[static_cast<std::size_t>(k)] = opx[static_cast<std::size_t>(k)];
        texts[EntryColumn::CpxSample] =
            pairedName(texts[EntryColumn::CpxSample], inputRows_[c], {});
        texts[EntryColumn::OpxSample] =
            pairedName(opx[EntryColumn::OpxSample], inputRows_[o], sheets[o]);
        rows.push_back(std::move(texts));
        inputRows.push_back(inputRows_[c]);
    }
    std::vector<bool> paired(rows_.size(), false);
    for (const auto& [c, o] : pairs) paired[c] = paired[o] = true;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (paired[i]) continue;
        if (sides[i] == PairingSide::Clinopyroxene) ++unpairedCpx_;
        if (sides[i] == PairingSide::Orthopyroxene) ++unpairedOpx_;
    }
    rows_ = std::move(rows);
    inputRows_ = std::move(inputRows);
    analyses_ = static_cast<int>(rows_.size());
    orthopyroxenes_ = 0;
    if (static_cast<int>(rows_.size()) > kMostRows) {
        tooManyRows_ = true;
        error_ = "The table \"" + file_.string() + "\" gives " + std::to_string(rows_.size()) +
                 " pairs, more than the " + std::to_string(kMostRows) +
                 " rows the entry table takes. The batch tool pairs a table of any length: "
                 "kalvoren-calc --pair-by \"" +
                 options_.pairBy + "\" -o results.csv \"" + file_.string() + "\"";
        rows_.clear();
        inputRows_.clear();
    }
}

bool holdsNamedColumnsOutsideTheEntryLayout(const WorkbookBlock& block) {
    constexpr int kRowsSearched = 30;
    for (int r = 0; r < block.rows && r < kRowsSearched; ++r) {
        std::vector<std::string_view> headings;
        for (int c = 0; c < block.cols; ++c) {
            const WorkbookCell& cell = block.at(r, c);
            headings.emplace_back(cell.kind == WorkbookCell::Text && std::isnan(cell.number)
                                      ? std::string_view(cell.text)
                                      : std::string_view());
        }
        const ColumnMapping mapping = ColumnMapping::fromHeadings(headings);
        if (mapping.oxideHeadings() < 3) continue;
        if (r != 0) return true;
        // In the entry table's layout each quantity stands in its own column.
        for (int column = 1; column < kTableColumns; ++column)
            for (const ColumnSource& source : mapping.sources(column))
                if (source.tableColumn != column) return true;
        return false;
    }
    return false;
}

void TableImport::fill(CellGrid& table) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (int c = 1; c < kTableColumns; ++c)
            if (!rows_[r][static_cast<std::size_t>(c)].empty())
                table.setText(static_cast<int>(r) + 1, c, rows_[r][static_cast<std::size_t>(c)]);
}

}  // namespace kalvoren
