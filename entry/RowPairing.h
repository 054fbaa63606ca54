#pragma once
// Clinopyroxene and orthopyroxene analyses of one long table (or of two sheets of one
// workbook) paired by a column they share, as `--pair-by COLUMN` and the Import Table's
// "Pair by" ask: each clinopyroxene row with each orthopyroxene row that has the same text
// in that column (every combination, as other thermobarometry tools pair for "matching").
// Each pair is one row with both analyses, named by both input rows.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classification/InputRow.h"

namespace kalvoren {

class TableReader;

// Which pyroxene a row gives for pairing: a row with a clinopyroxene SiO2 is paired as a
// clinopyroxene (any orthopyroxene it holds gives way to its partner's).
enum class PairingSide { None, Clinopyroxene, Orthopyroxene };
PairingSide pairingSide(const InputRow& row);

// The pairs among rows given in input order, each row with its key (the text of the
// column paired by, blanks trimmed) and side: (clinopyroxene index, orthopyroxene index),
// in the clinopyroxene rows' order, then the orthopyroxene rows'. Rows with an empty key
// are not paired.
std::vector<std::pair<std::size_t, std::size_t>> pairRows(const std::vector<std::string>& keys,
                                                          const std::vector<PairingSide>& sides);

// The name of one input row in a pair: "Di 3 (row 12)", "W1 (sheet Opx, row 4)".
std::string pairedName(std::string_view sample, int row, std::string_view sheet);

// One pair as one input row: the clinopyroxene row's number, its analysis, P and T (the
// orthopyroxene row's P or T where the clinopyroxene row gives none), the orthopyroxene
// row's analysis; both samples named by their rows.
InputRow pairedRow(const InputRow& cpx, const InputRow& opx, std::string_view opxSheet);

// The reader of the sheet named for orthopyroxene beside the one `reader` read, whose
// rows pair with the table's; null when the workbook has none. A sheet that cannot be
// read comes back with ok() false, for the caller to report.
std::unique_ptr<TableReader> orthopyroxeneSheetReader(const std::filesystem::path& file,
                                                      const TableReader& reader);

// The rows of one or two readers (the second a workbook's orthopyroxene sheet), paired by
// the column headed `column` in each.
class PairedRows final : public EntrySource {
  public:
    PairedRows(std::vector<TableReader*> readers, std::string column);

    // False when a reader has no column of that heading (error() says which).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    bool next(InputRow& row) override;

    // After the rows: how many pairs, and the rows of each pyroxene left without one.
    long long pairs() const { return static_cast<long long>(pairs_.size()); }
    long long unpairedCpx() const { return unpairedCpx_; }
    long long unpairedOpx() const { return unpairedOpx_; }

  private:
    void readAll();

    std::vector<TableReader*> readers_;
    std::string column_;
    std::string error_;
    bool read_ = false;
    std::vector<InputRow> rows_;
    std::vector<std::string> sheets_;  // the sheet each row came from, when it was a second
    std::vector<std::pair<std::size_t, std::size_t>> pairs_;
    std::size_t nextPair_ = 0;
    long long unpairedCpx_ = 0;
    long long unpairedOpx_ = 0;
};

}  // namespace kalvoren
