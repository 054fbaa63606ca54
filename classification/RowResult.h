#pragma once
// All results of one entry row, before formatting.

#include "classification/AnalysisSpread.h"
#include "classification/CpxThermobarometry.h"
#include "classification/JointPressureTemperature.h"
#include "classification/ModifierSet.h"
#include "classification/PairThermobarometry.h"
#include "classification/PyroxeneClass.h"
#include "classification/RowChecks.h"
#include "engine/Analysis.h"
#include "engine/EndMembers.h"
#include "engine/PyroxeneCalculation.h"

namespace kalvoren {

struct RowResult {
    RowResult() = default;
    // Every result of `input` (calculateRow, RunCalculation.cpp). The large parts are
    // built in their members rather than assigned: the copies cost about a twentieth of
    // a row's time.
    RowResult(RowInput input, CalcOptions& options);

    int inputRow = 0;  // the row of the input these results belong to (InputRow::number)
    RowInput input;
    PyroxeneCalculation cpx;
    PyroxeneCalculation opx;      // meaningful only when input.hasOpx
    LindsleyProjection lindsley;  // only when input.hasOpx
    PyroxeneClass cls;
    ModifierSet modifiers;
    CpxThermobarometry cpxResults;
    PairThermobarometry pairResults;  // blank unless kept
    PyroxeneChecks checks;
    JointSolutions joint;    // P and T solved together, for each recommended pairing
    RowChecks failedChecks;  // the checks of CheckRules.h that the row failed
    RowSpread spread;        // the Monte Carlo of the analysis, when the run makes one
};

}  // namespace kalvoren
