#include "classification/RunCalculation.h"

#include <utility>

#include "classification/CheckRules.h"
#include "classification/CpxThermobarometry.h"
#include "classification/ModifierSet.h"
#include "classification/PairThermobarometry.h"
#include "classification/PyroxeneClass.h"
#include "classification/ResultRow.h"
#include "classification/RowWorkers.h"
#include "engine/OxideKind.h"
#include "engine/PyroxeneCalculation.h"

namespace kalvoren {

void reconcileOptions(OptionStore& store) {
    // Each group has a default that another mark of the group overrides.
    store.setMarked(Option::fourCations, true);
    store.setMarked(Option::fe3Droop, true);
    store.setMarked(Option::lindsleyAugite, true);
    if (store.isMarked(Option::lindsleyPigeonite) || store.isMarked(Option::woEnFsFe2) ||
        store.isMarked(Option::woEnFsFetotMn))
        store.setMarked(Option::lindsleyAugite, false);
    if (store.isMarked(Option::fe3Papike) || store.isMarked(Option::fe3Average))
        store.setMarked(Option::fe3Droop, false);
}

namespace {

bool holdsOnlyAnOrthopyroxene(const RowInput& in) {
    return in.hasOpx && !(in.cpx[OxideKind::SiO2] != 0.0);
}

// Every single-clinopyroxene result blank: a row without a clinopyroxene has none.
CpxThermobarometry blankCpxResults() {
    CpxThermobarometry r;
    CellVolumes& v = r.volumes;
    CpxPressures& p = r.pressures;
    CpxTemperatures& t = r.temperatures;
    for (Quantity* q :
         {&v.Vcell,       &v.VM1,       &v.VcellCorrBH, &v.VM1CorrBH,  &v.VcellCorrTH, &v.VM1CorrTH,
          &v.VcellCorrMA, &v.VM1CorrMA, &v.VM1Range,    &v.VcellRange, &p.PN95BS,      &p.PNU98BA,
          &p.PNU98BH,     &p.PN99TH,    &p.PN99MA,      &p.PNT00,      &p.PP08Eq32a,   &t.TBM8586,
          &t.TNT00,       &t.TP08Eq32d, &t.TDN82,       &t.TMZ91})
        *q = Quantity::blank();
    return r;
}

}  // namespace

// The orthopyroxene is calculated before the clinopyroxene's class and thermobarometry,
// which read no option, so the options change in the same order as row by row.
RowResult::RowResult(RowInput in, CalcOptions& options)
    : input(std::move(in)),
      opxOnly(holdsOnlyAnOrthopyroxene(input)),
      cpx(CalculateClinopyroxene(input.cpx, options)),
      opx(input.hasOpx ? CalculateOrthopyroxene(input.opx, options) : PyroxeneCalculation{}),
      lindsley(input.hasOpx && !opxOnly
                   ? ComputeLindsleyProjection(cpx.formula, cpx.sites, cpx.basic, cpx.sets,
                                               opx.formula, opx.sites, options)
                   : LindsleyProjection{}),
      cpxResults(opxOnly ? blankCpxResults() : evaluateCpxThermobarometryUnchecked(input, cpx)) {
    if (opxOnly) {
        // The orthopyroxene's own temperatures at the row's P; nothing of a pair.
        pairResults =
            evaluatePairThermobarometry(input, cpx, opx, cpxResults.temperatures, options);
        const OpxTemperatures own = pairResults.opx;
        checks = checkPyroxeneLabels(input, cpx, &opx, cls);
        checks.cpxCheck = "";
        applyPairKeepOrBlank(pairResults, cls, checks);
        pairResults.opx = own;
        checks.opxCheck = opx.basic.Wo < opx.basic.Fs ? "Opx" : " ";
        noteMethodsWithoutValue(*this, nullptr);
        failedChecks = checkRow(*this);
        setAsideImpossibleTemperatures(*this);
        return;
    }
    const Classification classification = classifyPyroxene(cpx);
    cls = classification.result;
    modifiers = selectModifiers(cpx.formula, classification.nameForModifiers);
    const CpxThermobarometry unchecked = cpxResults;
    applyCpxValidityTests(cpxResults, input, cpx, cls);

    if (input.hasOpx)
        pairResults =
            evaluatePairThermobarometry(input, cpx, opx, cpxResults.temperatures, options);
    checks = checkPyroxeneLabels(input, cpx, input.hasOpx ? &opx : nullptr, cls);
    // Without an orthopyroxene the check is empty, which blanks every pair result.
    applyPairKeepOrBlank(pairResults, cls, checks);
    noteMethodsWithoutValue(*this, &unchecked);
    joint = solveJointConditions(cpx, input.hasOpx ? &opx : nullptr, cls,
                                 input.hasOpx && pairResultsKept(cls, checks));
    failedChecks = checkRow(*this);
    setAsideImpossibleTemperatures(*this);
}

RowResult calculateRow(RowInput input, CalcOptions& options) {
    return RowResult(std::move(input), options);
}

namespace {

// What the run does with each row once it is calculated, in input order, on the calling
// thread: the record, the results and the data files.
class RowBookkeeping final : public RowDelivery {
  public:
    RowBookkeeping(const RunSurroundings& s, RunReport& report) : s_(s), report_(report) {}

    void deliver(InputRow& row, const RowResult* result, std::string_view text) override {
        if (result == nullptr) {
            passOver(row);
            return;
        }
        keepNotes(row.notes);
        report_.rowsWithDefaultPressure += result->input.pressureDefaulted ? 1 : 0;
        report_.rowsWithDefaultTemperature += result->input.temperatureDefaulted ? 1 : 0;
        if ((result->input.pressureDefaulted || result->input.temperatureDefaulted) &&
            report_.rowsWithDefaultsShown.size() < RunReport::kRowsWithDefaultsKept)
            report_.rowsWithDefaultsShown.push_back(row.number);
        countFailedChecks(result->failedChecks);
        report_.rowsOrthopyroxeneOnly += result->opxOnly ? 1 : 0;
        s_.results.appendResultRow(text, *result);
        // The diagrams are of the clinopyroxene and the pair: a row without either has no
        // point on them.
        if (s_.plotData && !result->opxOnly) s_.plotData->writeRow(*result);
        ++report_.rowsCalculated;
    }

    bool stopped() const override { return s_.results.failed(); }

  private:
    void passOver(const InputRow& row) {
        if (!row.otherPhase.empty()) {
            // Counted by the reader, per phase.
            s_.results.otherPhaseRow(row.number,
                                     row.phaseLabel.empty() ? row.otherPhase : row.phaseLabel);
            return;
        }
        ++report_.rowsSkipped;
        if (!row.blank) {
            ++report_.rowsWithoutSilica;
            if (report_.rowsWithoutSilicaShown.size() < RunReport::kRowsWithoutSilicaKept)
                report_.rowsWithoutSilicaShown.push_back(row.number);
        }
        s_.results.skippedRow(row.number);
    }

    void keepNotes(std::vector<NonNumericCell>& notes) {
        report_.nonNumericCellCount += notes.size();
        for (NonNumericCell& note : notes)
            if (report_.nonNumericCells.size() < RunReport::kNonNumericCellsKept)
                report_.nonNumericCells.push_back(std::move(note));
    }

    void countFailedChecks(const RowChecks& checks) {
        if (!checks.anyFailed()) return;
        ++report_.rowsFailingAnyCheck;
        checks.countInto(report_.rowsFailingCheck);
    }

    const RunSurroundings& s_;
    RunReport& report_;
};

}  // namespace

RunReport RunCalculation(const RunSurroundings& s, OptionStore& store, int threads) {
    RunReport report;
    reconcileOptions(store);
    for (int i = 0; i < kOptionCount; ++i)
        report.marks.setMarked(static_cast<Option>(i), store.isMarked(static_cast<Option>(i)));

    // The rows read and change their own copy of the marks.
    OptionMarks rowMarks = report.marks;
    if (s.plotData) s.plotData->open();
    RowBookkeeping bookkeeping(s, report);

    // Exactly the rows whose Cpx SiO2 reads as non-zero are analyses, wherever they
    // stand in the table: an empty row between analyses must not hide the ones below.
    if (threads > 1) {
        calculateOnWorkers(s.rows, threads, rowMarks, bookkeeping, {}, s.uncertainty,
                           s.results.wantsRowText());
    } else {
        CalcOptions options(rowMarks);
        InputRow row;
        std::string text;
        while (s.rows.next(row)) {
            if (!row.isAnalysis()) {
                bookkeeping.deliver(row, nullptr, {});
            } else {
                RowResult result = calculateRow(std::move(row.values), options);
                result.inputRow = row.number;
                result.phaseLabel = row.phaseLabel;
                if (s.uncertainty.enabled())
                    result.spread = drawRowSpread(result.input, options, s.uncertainty, row.number);
                text.clear();
                if (s.results.wantsRowText()) appendResultRow(text, result);
                bookkeeping.deliver(row, &result, text);
            }
            if (bookkeeping.stopped()) break;
        }
    }
    report.resultsFailed = s.results.failed();

    if (s.plotData) {
        s.plotData->close();
        report.dataFileErrors = s.plotData->errors();
    }
    for (int i = 0; i < kOptionCount; ++i) {
        const auto o = static_cast<Option>(i);
        if (rowMarks.isMarked(o) != report.marks.isMarked(o))
            store.setMarked(o, rowMarks.isMarked(o));
    }
    return report;
}

}  // namespace kalvoren
