#pragma once
// Two-pyroxene barometers and thermometers, the Ca-in-orthopyroxene thermometers,
// and the Cpx/Opx check labels.

#include <string_view>

#include "classification/CpxThermobarometry.h"
#include "classification/PyroxeneClass.h"
#include "engine/Analysis.h"
#include "engine/CalcOptions.h"
#include "engine/PyroxeneCalculation.h"

namespace kalvoren {

struct TwoPyroxeneResults {
    Quantity PM84_1, PM84_2, PP08_1, PP08_2;
    Quantity TWB73, TW77, TNB_A1_84, TNB_A2_84, TNB_B1_84, TNB_B2_84, TN85, TBM8586, TCL_A_88,
        TCL_B_88, TSJ_1_89, TSJ_2_89, TBK90CaInOpxCpx, TBK90NaInOpxCpx, TT98, TP1_08, TP2_08;
};

struct OpxTemperatures {
    Quantity TBK90CaInOpx, TNG10CaInOpx;
};

struct PyroxeneChecks {
    std::string_view cpxCheck;  // "Cpx" or " "
    std::string_view opxCheck;  // "Opx", " ", or "" without an orthopyroxene
};

struct PairThermobarometry {
    TwoPyroxeneResults pair;
    OpxTemperatures opx;
};

// The 21 pair results and the two Opx temperatures, each after its own range test,
// before the keep-or-blank decision.
PairThermobarometry evaluatePairThermobarometry(const RowInput& input,
                                                const PyroxeneCalculation& cpx,
                                                const PyroxeneCalculation& opx,
                                                const CpxTemperatures& cpxTemperatures,
                                                const CalcOptions& options);

PyroxeneChecks checkPyroxeneLabels(const RowInput& input, const PyroxeneCalculation& cpx,
                                   const PyroxeneCalculation* opx, const PyroxeneClass& cls);

// The two Brey and Koehler (1990) Ca thermometers as equations of their site terms, in
// degrees C, before any range test. caCpx is M2 Ca / (1 - M2 Na) of the Cpx, caOpx the M2
// Ca of the Opx, xFeCpx and xFeOpx their Fe2+ / (Fe2+ + Mg), P in kbar.
Quantity breyKoehlerCaExchangeTemperature(Quantity caCpx, Quantity caOpx, Quantity xFeCpx,
                                          Quantity xFeOpx, Quantity P);
Quantity breyKoehlerCaInOpxTemperature(Quantity caOpx, Quantity P);

// Putirka (2008) Eqs. 38 (P in kbar, no T), 36 (T in degrees C at P), 39 (P at T in
// degrees C) and 37 (T at P), one at a time and before any range test. The run's columns
// give 36 and 37 at the Eq. 38 pressure and 39 at the Eq. 36 temperature; the pairs
// solved together (JointPressureTemperature.h) call them at trial values.
class PutirkaPairEquations {
  public:
    // Both must outlive the equations.
    PutirkaPairEquations(const PyroxeneCalculation& cpx, const PyroxeneCalculation& opx);
    Quantity pressureEq38() const;
    Quantity temperatureEq36(Quantity pressure) const;
    Quantity pressureEq39(Quantity temperature) const;
    Quantity temperatureEq37(Quantity pressure) const;

  private:
    const PyroxeneCalculation& cpx_;
    const PyroxeneCalculation& opx_;
    Quantity KDp_, lnR_;
};

// Whether a pair's 23 results stand: only for a Ca-Mg-Fe clinopyroxene whose Opx check
// is "Opx".
bool pairResultsKept(const PyroxeneClass& cls, const PyroxeneChecks& checks);

// Blanks the 23 results unless pairResultsKept.
void applyPairKeepOrBlank(PairThermobarometry& results, const PyroxeneClass& cls,
                          const PyroxeneChecks& checks);

}  // namespace kalvoren
