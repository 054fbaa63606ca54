#pragma once
// Which entry column each column of a user's table feeds, from the table's heading row
// (and, when there is one, the row of group headings above it: "Clinopyroxene" over one
// block of oxides, "Liquid" over another). Every column is accounted for: what it feeds,
// or why it is not used.
//
// Where several columns name the same quantity (FeO and FeOt, NiO and NiO_Cpx, T_C and
// T_K), the first feeds the entry column and the next is used in the rows where the ones
// before it are empty, as compilations of several sources fill one or the other. All
// iron given as a total (FeOt, or Fe2O3T converted to FeO) is used only where the row
// gives neither FeO nor Fe2O3.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/OxideKind.h"
#include "entry/EntryRow.h"
#include "entry/EntryRowReader.h"

namespace kalvoren {

// How messages name the columns of a table: by letter in a workbook, by number in text.
enum class ColumnNaming { Letters, Numbers };

// "K" for column index 10, or "11".
std::string columnName(int index, ColumnNaming naming);

// A table column that feeds an entry column.
struct ColumnSource {
    int tableColumn = 0;
    double factor = 1.0;     // to the entry column's unit: P to kbar, Fe2O3 total to FeO
    bool kelvin = false;     // a temperature in K
    bool ironTotal = false;  // all iron; used only where the row gives no FeO or Fe2O3
};

// One column of the table, as the reader took it.
struct ColumnUse {
    std::string heading;  // as written, cut for messages
    int entryColumn = 0;  // the entry column it feeds; 0 when not used
    int rank = 0;         // 0: first choice; n: used where the n before it are empty
    std::string meaning;  // what it feeds ("SiO2, clinopyroxene"); for others, what it is
    std::string reason;   // why it is not used; empty when used
    bool silent = false;  // not worth naming among unused columns (blank, row numbers)
    bool phase = false;   // names each row's phase (`Mineral`, or a comment of phase words)
};

class ColumnMapping {
  public:
    // `groups`, when given, is the row above the headings: a group heading stands over
    // its own column and those after it up to the next one.
    static ColumnMapping fromHeadings(const std::vector<std::string_view>& headings,
                                      const std::vector<std::string_view>& groups = {},
                                      ColumnNaming naming = ColumnNaming::Numbers);
    // The 42 fields of an analysis-file line, in their order.
    static ColumnMapping positional();

    const std::vector<ColumnUse>& columns() const { return columns_; }
    const std::vector<ColumnSource>& sources(int entryColumn) const {
        return sources_[static_cast<std::size_t>(entryColumn)];
    }
    // Non-empty when the headings cannot be read as they stand: says why and what to do.
    const std::string& refusal() const { return refusal_; }
    // Conversions and choices to tell the user once ("Fe2O3T is converted ...").
    const std::vector<std::string>& notes() const { return notes_; }

    bool hasCpxOxide() const;
    bool hasCpxSilica() const { return !sources(EntryColumn::CpxFirstOxide).empty(); }
    bool hasOpxSilica() const { return !sources(EntryColumn::OpxFirstOxide).empty(); }
    // Orthopyroxene oxides, and no clinopyroxene ones: a table of orthopyroxenes.
    bool opxOnly() const { return !hasCpxOxide() && hasOpxSilica(); }
    // The column of the SiO2 the rows are calculated from: the clinopyroxene's, or in a
    // table of orthopyroxenes the orthopyroxene's; -1 when none.
    int silicaColumn() const;

    // The column that names each row's phase; -1 when none.
    int phaseColumn() const { return phaseColumn_; }
    // Whether its heading names it (`Mineral`, `Phase`): then every label is a phase's,
    // where a comment column's texts only name one by their first word.
    bool phaseColumnNamed() const { return phaseColumnNamed_; }
    // Takes a column whose texts were found to name phases ("grt 1", "px 2").
    void setPhaseColumn(int tableColumn);

    // The columns that could name the samples, first choice first (a sample heading, then
    // run, analysis and point IDs, comments); the clinopyroxene's sample column is the first.
    const std::vector<int>& sampleCandidates() const { return sampleCandidates_; }
    // Names the samples by another of those columns, saying `why` in the notes.
    void nameSamplesBy(int tableColumn, const std::string& why);
    // No column names the clinopyroxene sample: each row is named by its row number.
    bool samplesByRowNumber() const { return sources(EntryColumn::CpxSample).empty(); }
    // Oxide headings among the columns (of any phase): a heading row holds three or more.
    int oxideHeadings() const { return oxideHeadings_; }
    // Columns whose phase comes from a group heading above them.
    int groupPhases() const { return groupPhases_; }

    // Puts one record's fields in their entry columns (cells without a source are
    // empty) and sets the units of the numbers placed. `numbers`, when given, holds for
    // each field the number a workbook stored in it (NaN for text). With
    // `decimalCommas`, a text such as "51,98" is placed as "51.98" (written in `scratch`,
    // which must live as long as the row is read). Returns how many cells were read with
    // a decimal comma.
    int place(const std::vector<std::string_view>& fields, const std::vector<double>* numbers,
              bool decimalCommas, EntryRow& row, EntryUnits& units,
              std::array<std::string, kTableColumns>& scratch) const;

    // The table column that gives the 1-sigma error (wt%) of an oxide of the Cpx or the
    // Opx, for the Monte Carlo of the analysis: an uncertainty heading of that oxide
    // ("SiO2_Err", "Na2O_std_Cpx", "SiO2 1σ"), or the oxide's column in the block after
    // "S.D.", "1σ" or "±". -1 where the table gives none.
    int errorColumn(bool opx, OxideKind oxide) const {
        return errorColumns_[opx ? 1 : 0][index(oxide)];
    }

  private:
    void addSource(int entryColumn, const ColumnSource& source);
    void addErrorColumn(bool opx, OxideKind oxide, int tableColumn);
    std::array<std::array<int, kOxideCount>, 2> errorColumns_ = [] {
        std::array<std::array<int, kOxideCount>, 2> none{};
        for (auto& phase : none) phase.fill(-1);
        return none;
    }();

    std::vector<ColumnUse> columns_;
    std::array<std::vector<ColumnSource>, kTableColumns> sources_;
    std::vector<int> placed_;  // entry columns with a source, in entry order
    std::string refusal_;
    std::vector<std::string> notes_;
    int oxideHeadings_ = 0;
    int groupPhases_ = 0;
    int phaseColumn_ = -1;
    bool phaseColumnNamed_ = false;
    std::vector<int> sampleCandidates_;
};

}  // namespace kalvoren
