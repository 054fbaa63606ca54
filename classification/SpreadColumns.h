#pragma once
// The columns of the Monte Carlo of the analysis (AnalysisSpread.h). They follow the
// columns of P and T solved together, and only when the run drew the analyses: without
// the Monte Carlo, every table of results stays exactly as it was.
//   - For each solved pairing: the standard deviation and the 16th and 84th percentiles of
//     P and of T over the draws, the correlation of P and T, the combined 1-sigma of P and
//     of T (the Monte Carlo's and the method's published error added in quadrature), and
//     the number of draws that settled.
//   - For each barometer and thermometer (at the row's T or P, as its own column): the
//     standard deviation and the 16th and 84th percentiles.

#include <string>
#include <string_view>
#include <vector>

#include "classification/ResultColumns.h"
#include "classification/RowResult.h"

namespace kalvoren {

struct SpreadColumn {
    std::string name;  // machine-friendly, unique; also the heading
    ColumnFormat format;
    Quantity (*value)(const RowResult&, std::size_t index);
    std::size_t index;  // the pairing or the method
};

// Every column, in order.
const std::vector<SpreadColumn>& spreadColumns();

// Appends the row's values, each preceded by its TAB; empty fields when the row has none.
void appendSpreadColumns(std::string& out, const RowResult& row);
// The same number of empty fields.
void appendEmptySpreadColumns(std::string& out);

// The combined 1-sigma of a solved P (`pressure`) or T: the Monte Carlo's SD and the
// published error of the method added in quadrature; blank when either is.
Quantity combinedSigma(const RowResult& row, JointMethod method, bool pressure);

}  // namespace kalvoren
