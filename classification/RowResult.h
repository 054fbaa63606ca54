#pragma once
// All results of one entry row, before formatting.

#include <array>
#include <cstdint>
#include <string>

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

    int inputRow = 0;        // the row of the input these results belong to (InputRow::number)
    std::string phaseLabel;  // the phase the table named for the row (InputRow::phaseLabel)
    RowInput input;
    // An orthopyroxene alone (no Cpx SiO2): the row holds its part and the Ca-in-Opx
    // temperatures; the clinopyroxene part and the pair results are blank.
    bool opxOnly = false;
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
    // The methods whose formula gave no value although the row holds what they need (bits
    // by Thermobarometer): a logarithm or root out of range, a division by zero, an
    // iteration that did not settle.
    std::uint64_t methodsWithoutValue = 0;
    // The temperatures a formula gave above what any pyroxene reaches: they are blank in
    // the row and kept here for the check's sentence (bits and values by Thermobarometer).
    std::uint64_t impossibleTemperatures = 0;
    std::array<double, 40> impossibleTemperatureGiven{};
    RowSpread spread;  // the Monte Carlo of the analysis, when the run makes one
};

}  // namespace kalvoren
