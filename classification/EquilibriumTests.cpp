#include "classification/EquilibriumTests.h"

namespace kalvoren::equilibrium {

Quantity kdFeMg(const RowResult& row) {
    if (!row.input.hasOpx || row.opxOnly) return Quantity::blank();
    const CationFormula& c = row.cpx.formula;
    const CationFormula& o = row.opx.formula;
    // Fe2+ + Fe3+ is all the iron whatever the Fe3+ estimate split off.
    return ((c.Fe2() + c.Fe3()) / c.Mg()) / ((o.Fe2() + o.Fe3()) / o.Mg());
}

Quantity caTemperatureDifference(const RowResult& row) {
    return row.pairResults.pair.TBK90CaInOpxCpx - row.pairResults.opx.TBK90CaInOpx;
}

}  // namespace kalvoren::equilibrium
