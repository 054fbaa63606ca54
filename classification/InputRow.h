#pragma once
// What the readers of the input hand to the run: one row at a time, already read as
// numbers. A row owns everything it holds, so it can be calculated on any thread.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Analysis.h"

namespace kalvoren {

// A cell of an analysis that was not empty and not wholly a number: it was read by the
// leading-number rule (or, for T, gave no number), and the user should hear about it.
struct NonNumericCell {
    int row = 0;             // row of the input, from 1
    int column = 0;          // entry column the cell feeds (1..42)
    std::string text;        // the cell's text, cut after kNoteTextBytes and then ended by "..."
    double valueRead = 0.0;  // NaN when the value read is blank

    // Enough to recognise the cell; a cell can hold megabytes.
    static constexpr std::size_t kNoteTextBytes = 100;
};

// The phase a user's table names for a row (a `Mineral`/`Phase` column, a point label
// such as "cpx 3", or a sheet named for the phase). Rows of other phases never reach the
// run as analyses: the reader passes them over and counts them.
enum class RowPhase {
    Unlabelled,     // nothing names it: the columns it fills decide
    Clinopyroxene,  // "Cpx", "augite", "diopside", ...
    Orthopyroxene,  // "Opx", "enstatite", "hypersthene", ...: calculated as orthopyroxene alone
    Pyroxene,       // a bare "px"/"pyroxene": its chemistry decides
};

struct InputRow {
    int number = 0;  // the row of the table, or of the file's rows, from 1
    RowInput values;
    std::vector<NonNumericCell> notes;  // its cells that were not plain numbers
    // A row without an analysis whose cells are all empty (set only for such rows): not
    // worth counting among the rows passed over.
    bool blank = false;
    RowPhase phase = RowPhase::Unlabelled;
    std::string phaseLabel{};  // the label as the table wrote it ("grt 1"), empty when none
    // A row of another phase ("garnet"), handed on without its analysis only when the door
    // keeps a row for every input row; empty otherwise.
    std::string otherPhase{};

    // A row whose Cpx SiO2 reads as 0 and that holds no orthopyroxene (an Opx SiO2 above
    // 0) holds no analysis: it is not calculated, and its notes are not reported. A row
    // with an orthopyroxene alone is calculated as one.
    bool isAnalysis() const { return !(values.cpx[OxideKind::SiO2] == 0.0) || values.hasOpx; }
};

// The rows to calculate, in input order.
class EntrySource {
  public:
    virtual ~EntrySource() = default;
    // Reads the next row into `row`; false after the last.
    virtual bool next(InputRow& row) = 0;
};

}  // namespace kalvoren
