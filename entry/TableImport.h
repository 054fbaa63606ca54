#pragma once
// Import Table: a user's table read for the entry grid. The rows are read whole before
// anything changes, so that the preview can show what the table holds (the columns taken
// and left, the rows, the cells that are not plain numbers) and the user decides; the
// grid then receives the cells as the run would read them, numbers in the grid's units.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "classification/InputRow.h"
#include "entry/RowPairing.h"
#include "entry/TableReader.h"
#include "platform/Workbook.h"
#include "platform/grid/CellGrid.h"

namespace kalvoren {

class TableImport {
  public:
    // The entry table's analyses: a longer table is for the batch tool.
    static constexpr int kMostRows = kDataRows;
    // The cells that are not plain numbers kept for the preview.
    static constexpr std::size_t kNotesKept = 200;

    explicit TableImport(std::filesystem::path file, TableReaderOptions options = {});

    const std::filesystem::path& file() const { return file_; }
    const TableReaderOptions& options() const { return options_; }
    // Read, and short enough for the entry table.
    bool ok() const { return error_.empty(); }
    // Why it cannot be imported: the reader's refusal, a reading that failed part way, or
    // a table longer than the entry table (with the batch tool's command line).
    const std::string& error() const { return error_; }
    bool tooManyRows() const { return tooManyRows_; }
    const TableDescription& description() const { return description_; }

    // The rows that go to the grid (rows that hold nothing are left out), each as the 43
    // cells of an entry row (cell 0 unused), and the row of the table each came from.
    const std::vector<std::array<std::string, kTableColumns>>& rows() const { return rows_; }
    const std::vector<int>& inputRows() const { return inputRows_; }
    // Of those, the rows with a clinopyroxene SiO2 (with pairs: the pairs).
    int analyses() const { return analyses_; }
    // Of the rows, those that hold an orthopyroxene alone (labelled Opx, on a sheet named
    // for it, or in a table of orthopyroxene columns only).
    int orthopyroxenes() const { return orthopyroxenes_; }
    // With options().pairBy: the pairs made, and the rows left without a partner.
    long long unpairedCpx() const { return unpairedCpx_; }
    long long unpairedOpx() const { return unpairedOpx_; }
    // The description of a second sheet (named for orthopyroxene) read for the pairs.
    const TableDescription* opxSheetDescription() const {
        return opxDescription_.sheet >= 0 ? &opxDescription_ : nullptr;
    }
    // The cells of analyses that are not plain numbers (the first kNotesKept), and how
    // many there are.
    const std::vector<NonNumericCell>& notes() const { return notes_; }
    std::size_t noteCount() const { return noteCount_; }
    long long decimalCommaCells() const { return decimalCommaCells_; }

    // Puts the rows into `table`, which has the standard shape and nothing in its data
    // rows, from row 1 on.
    void fill(CellGrid& table) const;

  private:
    // Reads one table's rows into rows_, with each row's key and side when pairing.
    bool readRows(TableReader& reader, const std::string& sheet, std::vector<std::string>& keys,
                  std::vector<PairingSide>& sides, std::vector<std::string>& sheets);
    void pair(const std::vector<std::string>& keys, const std::vector<PairingSide>& sides,
              const std::vector<std::string>& sheets);

    std::filesystem::path file_;
    TableReaderOptions options_;
    std::string error_;
    bool tooManyRows_ = false;
    TableDescription description_;
    std::vector<std::array<std::string, kTableColumns>> rows_;
    std::vector<int> inputRows_;
    int analyses_ = 0;
    int orthopyroxenes_ = 0;
    long long unpairedCpx_ = 0;
    long long unpairedOpx_ = 0;
    TableDescription opxDescription_;
    std::vector<NonNumericCell> notes_;
    std::size_t noteCount_ = 0;
    long long decimalCommaCells_ = 0;
};

// Whether a sheet's block, as Load copies it (sheet cell (r + 1, c + 1) to table cell
// (r, c)), holds a table with named columns rather than the entry table's layout: a row
// among the first 30 with three or more oxide headings that is not the first row, or whose
// quantities do not stand in the entry table's columns. Load would put such a table's
// columns in the wrong places.
bool holdsNamedColumnsOutsideTheEntryLayout(const WorkbookBlock& block);

}  // namespace kalvoren
