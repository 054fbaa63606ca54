#pragma once
// The 211-column result row: the blanking of the Opx block and the pair results, and
// assembly as TAB-joined text. The columns themselves are in ResultColumns.h.

#include <string>
#include <string_view>

#include "classification/ResultColumns.h"
#include "classification/RowResult.h"

namespace kalvoren {

// Appends the row's 211 fields joined by TAB (no line terminator) to `out`.
void appendResultRow(std::string& out, const RowResult& row);
std::string formatResultRow(const RowResult& row);

// Which columns a row leaves empty whatever their value: without an orthopyroxene every
// Opx column after the sample name, and the pair results unless the pair is kept.
class ShownResultColumns {
  public:
    explicit ShownResultColumns(const RowResult& row);
    constexpr bool operator()(int column) const {
        return column < kFirstOpxColumn ||
               (opx_ && (pair_ || column < kFirstPairColumn || column > kLastPairColumn));
    }

  private:
    bool opx_;
    bool pair_;
};
inline bool resultColumnShown(int column, const RowResult& row) {
    return ShownResultColumns(row)(column);
}

// Appends the value of one column as the row formats it, without the row's blanking (for
// the fields the diagram data files share with the row). A TAB, CR or LF in a text shows
// as a blank.
void appendColumnValue(std::string& out, int column, const RowResult& row);

// Appends the columns of P and T solved together and the values of the equilibrium tests
// (kJointColumnTable), each preceded by its TAB: they follow the 211 and the checks
// wherever results are shown.
void appendJointColumns(std::string& out, const RowResult& row);

}  // namespace kalvoren
