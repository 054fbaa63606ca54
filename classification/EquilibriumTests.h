#pragma once
// The values of the tests of equilibrium between the Cpx and the Opx of a row. The checks
// (CheckRules.h) flag them against their published bounds, and the result tables show
// them as values beside the solved P and T, so that a user can weigh a pair that a check
// flags by how far it lies outside. A single clinopyroxene has no such test of its own:
// the published ones (predicted against measured DiHd, EnFs and CaTs, Fe-Mg exchange)
// all need the liquid it grew from, which a table of pyroxene analyses does not hold.

#include "classification/RowResult.h"

namespace kalvoren::equilibrium {

// KD(Fe-Mg) = (Fe/Mg)cpx / (Fe/Mg)opx with all iron, as Putirka (2008) defines it for his
// two-pyroxene test. Blank without an Opx or a Cpx, or when either has no Mg.
Quantity kdFeMg(const RowResult& row);

// TBK90-Ca-in-Opx-Cpx minus TBK90-Ca-in-Opx, °C: positive when the two-pyroxene value is
// the hotter. Blank when either temperature is (the row's checks say why: NO_VALUE,
// PAIR_BLANKED, NO_PYROXENE_T, or no Opx).
Quantity caTemperatureDifference(const RowResult& row);

}  // namespace kalvoren::equilibrium
