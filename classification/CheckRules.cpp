#include "classification/CheckRules.h"

#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>

#include "classification/HelpText.h"
#include "classification/MeasuredAccuracy.h"
#include "classification/PhaseFit.h"
#include "engine/NumberFormat.h"
#include "engine/OxideKind.h"

namespace kalvoren {

namespace {

bool outside(Quantity v, const CheckRule& rule) {
    return v < rule.low || v > rule.high;
}

// The row's method results, read once: the rules would otherwise read most of them
// several times. The tables are known when the program is built, so with each method a
// constant every result is read where it lies, without a call through the table.
struct MethodResults {
    std::array<Quantity, kThermobarometers.size()> value;
    std::uint64_t given = 0;  // bits by Thermobarometer: the methods that gave a result

    explicit MethodResults(const RowResult& row)
        : MethodResults(row, std::make_index_sequence<kThermobarometers.size()>()) {}
    Quantity operator[](Thermobarometer t) const { return value[static_cast<std::size_t>(t)]; }

  private:
    template <std::size_t... I>
    MethodResults(const RowResult& row, std::index_sequence<I...>) {
        (read<I>(row), ...);
    }
    template <std::size_t I>
    void read(const RowResult& row) {
        constexpr const ThermobarometerInfo& t = kThermobarometers[I];
        const Quantity q = resultOf(t.id, row);
        value[static_cast<std::size_t>(t.id)] = q;
        if (q.hasValue()) given |= methodBit(t.id);
    }
};

// Whether rule `I` fails on the row, its method results taken as they stand. Each rule
// becomes straight-line code, its value computed where the rule stands.
template <std::size_t I>
bool ruleFails(const RowResult& row, const MethodResults& results) {
    constexpr const CheckRule& rule = kCheckRules[I];
    if constexpr (rule.methods != 0)
        if ((rule.methods & results.given) == 0) return false;
    if constexpr (rule.subject == CheckSubject::Value) {
        return outside(rule.value(row), rule);
    } else if constexpr (rule.subject == CheckSubject::RowPressure) {
        return outside(row.input.pressure, rule);
    } else if constexpr (rule.subject == CheckSubject::RowTemperature) {
        return outside(row.input.temperature, rule);
    } else if constexpr (rule.subject == CheckSubject::Result) {
        for (std::uint64_t m = rule.methods; m != 0; m &= m - 1)
            if (outside(results[static_cast<Thermobarometer>(std::countr_zero(m))], rule))
                return true;
        return false;
    } else {
        static_assert(rule.subject == CheckSubject::EveryTemperature);
        for (const ThermobarometerInfo& t : kThermobarometers)
            if (t.estimates == Estimates::Temperature && outside(results[t.id], rule)) return true;
        return false;
    }
}

template <std::size_t... I>
void applyRules(RowChecks& checks, const RowResult& row, const MethodResults& results,
                std::index_sequence<I...>) {
    // A code already failed is not tested again by its other rules.
    ((checks.failed(kCheckRules[I].code) || !ruleFails<I>(row, results)
          ? void()
          : checks.fail(kCheckRules[I].code)),
     ...);
}

const CheckRule& rowRule(CheckCode code) {
    for (const CheckRule& rule : kCheckRules)
        if (rule.code == code) return rule;
    return kCheckRules.front();
}

// Moles of cations and of oxygens per gram of each oxide.
struct OxideMoles {
    std::array<double, kOxideCount> cations, oxygens;
};
constexpr OxideMoles kOxideMoles = [] {
    OxideMoles m{};
    for (std::size_t i = 0; i < kOxideCount; ++i) {
        m.oxygens[i] = kOxides[i].oxygensPerOxide / kOxides[i].molarMass;
        m.cations[i] = m.oxygens[i] / kOxides[i].oxygensPerCation;
    }
    return m;
}();

// Cations per 6 oxygens with the iron given as FeO and Fe2O3 (wt%), the other oxides as
// the analysis has them; blank when a value is blank or there are no oxygens.
Quantity cationsPerSixOxygens(const Analysis& a, Quantity feo, Quantity fe2o3) {
    // The iron is put in place first: a test of the oxide in the loop cost more than the
    // sums themselves.
    std::array<double, kOxideCount> wt;
    for (std::size_t i = 0; i < kOxideCount; ++i) wt[i] = a.oxides[i].value();
    wt[index(OxideKind::FeO)] = feo.value();
    wt[index(OxideKind::Fe2O3)] = fe2o3.value();
    double cations = 0.0;
    double oxygens = 0.0;
    for (std::size_t i = 0; i < kOxideCount; ++i) {
        cations += wt[i] * kOxideMoles.cations[i];
        oxygens += wt[i] * kOxideMoles.oxygens[i];
    }
    return Quantity(6.0 * cations) / Quantity(oxygens);
}

// wt% Fe2O3 per wt% FeO for the same iron.
const double kFe2O3PerFeO =
    oxideData(OxideKind::Fe2O3).molarMass / (2.0 * oxideData(OxideKind::FeO).molarMass);

std::string boundText(double v) {
    return formatGeneral(v);
}

std::string rulePart(const CheckRule& rule) {
    std::string out(rule.what);
    if (rule.low == -kNoBound)
        out += " above " + boundText(rule.high);
    else if (rule.high == kNoBound)
        out += " below " + boundText(rule.low);
    else
        out += " outside " + boundText(rule.low) + "–" + boundText(rule.high);
    out += rule.unit;
    out += " (";
    out += rule.source;
    out += ")";
    return out;
}

std::string rangeText(const CheckRule& rule) {
    std::string out;
    if (rule.low == -kNoBound)
        out = "≤ " + boundText(rule.high);
    else if (rule.high == kNoBound)
        out = "≥ " + boundText(rule.low);
    else
        out = boundText(rule.low) + "–" + boundText(rule.high);
    return out + std::string(rule.unit);
}

// The methods a rule belongs to, by their labels.
std::string methodsText(const CheckRule& rule) {
    std::string out;
    for (const ThermobarometerInfo& t : kThermobarometers) {
        if (!(rule.methods & methodBit(t.id))) continue;
        if (!out.empty()) out += ", ";
        out += t.label;
    }
    return out;
}

// Where the row holds each thermometer's result; nullptr for a barometer.
Quantity* temperatureOf(Thermobarometer t, RowResult& r) {
    CpxTemperatures& c = r.cpxResults.temperatures;
    TwoPyroxeneResults& p = r.pairResults.pair;
    OpxTemperatures& o = r.pairResults.opx;
    switch (t) {
        case Thermobarometer::TBM8586Cpx:
            return &c.TBM8586;
        case Thermobarometer::TNT00:
            return &c.TNT00;
        case Thermobarometer::TP08Eq32d:
            return &c.TP08Eq32d;
        case Thermobarometer::TDN82:
            return &c.TDN82;
        case Thermobarometer::TMZ91:
            return &c.TMZ91;
        case Thermobarometer::TWB73:
            return &p.TWB73;
        case Thermobarometer::TW77:
            return &p.TW77;
        case Thermobarometer::TNB_A1_84:
            return &p.TNB_A1_84;
        case Thermobarometer::TNB_A2_84:
            return &p.TNB_A2_84;
        case Thermobarometer::TNB_B1_84:
            return &p.TNB_B1_84;
        case Thermobarometer::TNB_B2_84:
            return &p.TNB_B2_84;
        case Thermobarometer::TN85:
            return &p.TN85;
        case Thermobarometer::TBM8586Pair:
            return &p.TBM8586;
        case Thermobarometer::TCL_A_88:
            return &p.TCL_A_88;
        case Thermobarometer::TCL_B_88:
            return &p.TCL_B_88;
        case Thermobarometer::TSJ_1_89:
            return &p.TSJ_1_89;
        case Thermobarometer::TSJ_2_89:
            return &p.TSJ_2_89;
        case Thermobarometer::TBK90CaInOpxCpx:
            return &p.TBK90CaInOpxCpx;
        case Thermobarometer::TBK90NaInOpxCpx:
            return &p.TBK90NaInOpxCpx;
        case Thermobarometer::TT98:
            return &p.TT98;
        case Thermobarometer::TP1_08:
            return &p.TP1_08;
        case Thermobarometer::TP2_08:
            return &p.TP2_08;
        case Thermobarometer::TBK90CaInOpx:
            return &o.TBK90CaInOpx;
        case Thermobarometer::TNG10CaInOpx:
            return &o.TNG10CaInOpx;
        default:
            return nullptr;
    }
}

// The row's own part of a check's sentence, where the check knows one.
std::string rowDetail(CheckCode code, const RowResult& row) {
    std::string out;
    if (code == CheckCode::NoPyroxeneTemperature) {
        for (const ThermobarometerInfo& t : kThermobarometers) {
            if (!(row.impossibleTemperatures & methodBit(t.id))) continue;
            out += out.empty() ? " " : "; ";
            out += std::string(t.label) + " gave " +
                   formatFixed(row.impossibleTemperatureGiven[static_cast<std::size_t>(t.id)], 0) +
                   " °C";
        }
        if (!out.empty()) out += ", left blank.";
    } else if (code == CheckCode::NoValue) {
        for (const ThermobarometerInfo& t : kThermobarometers)
            if (row.methodsWithoutValue & methodBit(t.id))
                out += (out.empty() ? " No value from " : ", ") + std::string(t.label);
        if (!out.empty()) out += ".";
        for (int m = 0; m < kJointMethods; ++m) {
            const JointSolution& s = row.joint.of[static_cast<std::size_t>(m)];
            if (!s.outsideRange) continue;
            out.append(" The P-T point of ")
                .append(jointMethodName(static_cast<JointMethod>(m)))
                .append(s.P.hasValue() ? " has T below 0 °C"
                                       : " lies outside the barometer's range")
                .append(": its solved ")
                .append(s.P.hasValue() ? "T" : "P")
                .append(" is blank.");
        }
    } else if (code == CheckCode::NotPyroxene) {
        const Analysis& analysis = row.opxOnly ? row.input.opx : row.input.cpx;
        const PhaseFit fit = fitPhases(analysis);
        if (!fit.valid) return out;
        if (!row.phaseLabel.empty())
            out += " Labelled \"" + row.phaseLabel + "\", but it";
        else
            out += " It";
        if (check_values::notPyroxeneMisfit(analysis) > rowRule(code).high) {
            out += " fits " + std::string(fit.nearestPhase) +
                   " better: " + formatFixed(fit.pyroxeneMisfit, 2) +
                   " apfu from a pyroxene's stoichiometry, " + formatFixed(fit.nearestMisfit, 2) +
                   " from " + std::string(fit.nearestPhase) + "'s.";
        } else {
            SixOxygenCations c;
            sixOxygenCations(analysis, c);
            out.append(" carries K (")
                .append(formatFixed(fit.signatureK, 3))
                .append(" apfu) with Ti (")
                .append(formatFixed(c.Ti, 3))
                .append(") and Ca + Na of ")
                .append(formatFixed(c.Ca + c.Na, 2))
                .append(", as ")
                .append(fit.signaturePhase)
                .append(" does; a pyroxene takes K only at pressures of several GPa.");
        }
    }
    return out;
}

}  // namespace

static_assert(kThermobarometers.size() <=
              std::tuple_size_v<decltype(RowResult::impossibleTemperatureGiven)>);

void noteMethodsWithoutValue(RowResult& row, const CpxThermobarometry* unchecked) {
    std::uint64_t bits = 0;
    if (unchecked != nullptr) {
        // The Cpx results before their own tests: a blank there is the formula's.
        const CpxPressures& p = unchecked->pressures;
        const CpxTemperatures& t = unchecked->temperatures;
        const std::pair<Thermobarometer, Quantity> cpx[] = {
            {Thermobarometer::PN95BS, p.PN95BS},       {Thermobarometer::PNU98BA, p.PNU98BA},
            {Thermobarometer::PNU98BH, p.PNU98BH},     {Thermobarometer::PN99TH, p.PN99TH},
            {Thermobarometer::PN99MA, p.PN99MA},       {Thermobarometer::PNT00, p.PNT00},
            {Thermobarometer::PP08Eq32a, p.PP08Eq32a}, {Thermobarometer::TBM8586Cpx, t.TBM8586},
            {Thermobarometer::TNT00, t.TNT00},         {Thermobarometer::TP08Eq32d, t.TP08Eq32d},
            {Thermobarometer::TDN82, t.TDN82},         {Thermobarometer::TMZ91, t.TMZ91}};
        for (const auto& [method, q] : cpx)
            if (q.isBlank()) bits |= methodBit(method);
        // The Cr-in-Cpx barometer needs Cr: without it the row lacks what it needs.
        if (!(row.input.cpx[OxideKind::Cr2O3] > 0.0)) bits &= ~methodBit(Thermobarometer::PNT00);
    }
    if (row.input.hasOpx) {
        const bool pairKept = !row.opxOnly && pairResultsKept(row.cls, row.checks);
        for (const ThermobarometerInfo& t : kThermobarometers) {
            if (t.needs != Needs::Pair) continue;
            const bool opxOwn =
                t.id == Thermobarometer::TBK90CaInOpx || t.id == Thermobarometer::TNG10CaInOpx;
            if ((pairKept || (row.opxOnly && opxOwn)) && resultOf(t.id, row).isBlank())
                bits |= methodBit(t.id);
        }
    }
    row.methodsWithoutValue = bits;
}

void setAsideImpossibleTemperatures(RowResult& row) {
    const double limit = rowRule(CheckCode::NoPyroxeneTemperature).high;
    for (const ThermobarometerInfo& t : kThermobarometers) {
        Quantity* q = temperatureOf(t.id, row);
        if (q == nullptr || !(*q > limit)) continue;
        row.impossibleTemperatures |= methodBit(t.id);
        row.impossibleTemperatureGiven[static_cast<std::size_t>(t.id)] = q->value();
        *q = Quantity::blank();
    }
}

std::string rowCheckSentences(const RowResult& row) {
    std::string out;
    for (const CheckCodeInfo& info : kCheckCodes) {
        if (!row.failedChecks.failed(info.code)) continue;
        if (!out.empty()) out += '\n';
        out += std::string(info.name) + ": " + checkSentence(info.code) + rowDetail(info.code, row);
    }
    return out;
}

namespace check_values {

Quantity totalWithEstimatedFe2O3(const Analysis& analysis, const PyroxeneCalculation& px) {
    const Quantity total = px.formula.oxideTotal;
    if (!ironIsEstimable(analysis)) return total;
    const Quantity fe3 = px.formula.Fe3();
    const Quantity share = fe3 / (fe3 + px.formula.Fe2());
    if (share.isBlank()) return total;
    return total + analysis[OxideKind::FeO] * share * (kFe2O3PerFeO - 1.0);
}

Quantity mostCationsPerSixOxygens(const Analysis& analysis) {
    return cationsPerSixOxygens(analysis, analysis[OxideKind::FeO], analysis[OxideKind::Fe2O3]);
}

Quantity fewestCationsPerSixOxygens(const Analysis& analysis) {
    if (!ironIsEstimable(analysis)) return mostCationsPerSixOxygens(analysis);
    return cationsPerSixOxygens(analysis, 0.0, analysis[OxideKind::FeO] * kFe2O3PerFeO);
}

Quantity notPyroxeneMisfit(const Analysis& analysis) {
    const PhaseFit fit = fitPhases(analysis);
    if (!fit.valid) return Quantity::blank();
    return fit.nearestMisfit < fit.pyroxeneMisfit ? fit.pyroxeneMisfit : 0.0;
}

Quantity amphiboleOrGlassPotassium(const Analysis& analysis) {
    const PhaseFit fit = fitPhases(analysis);
    if (!fit.valid) return Quantity::blank();
    return fit.signatureK;
}

}  // namespace check_values

std::string_view checkName(CheckCode code) {
    return checkInfo(code).name;
}

void RowChecks::appendCodesText(std::string& out) const {
    // Code order is bit order; most rows fail no check.
    for (std::uint32_t b = bits_; b != 0; b &= b - 1) {
        if (b != bits_) out.push_back(';');
        out.append(checkInfo(static_cast<CheckCode>(std::countr_zero(b))).name);
    }
}

std::string RowChecks::codesText() const {
    std::string out;
    appendCodesText(out);
    return out;
}

RowChecks checkRow(const RowResult& row) {
    RowChecks checks;
    const MethodResults results(row);
    applyRules(checks, row, results, std::make_index_sequence<kCheckRules.size()>());
    if (row.opxOnly) {
        // There is no clinopyroxene to test.
        for (const CheckCodeInfo& c : kCheckCodes)
            if (c.kind == CheckKind::CpxAnalysis && c.code != CheckCode::NotPyroxene)
                checks.pass(c.code);
    }
    return checks;
}

namespace {

// " It flags 51 % (171 of 334) of ...", or nothing for a check that flags at most a third
// of the experiments.
std::string manyFlaggedNote(CheckCode code) {
    const MeasuredCheckShare& share = kMeasuredCheckShares[static_cast<std::size_t>(code)];
    if (!flagsMoreThanAThird(share)) return "";
    return " It flags " + sharePercent(share) + " % (" + std::to_string(share.flagged) + " of " +
           std::to_string(share.of) +
           ") of the bundled experiments, which grew together at known conditions "
           "(docs/accuracy.md): weigh it by how far the value lies outside.";
}

// What a failure suggests, and the note of a check that flags many experiments.
std::string meaningWithNote(CheckCode code) {
    const std::string note = manyFlaggedNote(code);
    return std::string(checkInfo(code).meaning) + (note.empty() ? "" : "." + note);
}

}  // namespace

std::string checkSentence(CheckCode code) {
    std::string out;
    for (const CheckRule& rule : kCheckRules) {
        if (rule.code != code) continue;
        if (!out.empty()) out += "; or ";
        out += rulePart(rule);
    }
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    out += ": ";
    out += checkInfo(code).meaning;
    out += ".";
    out += manyFlaggedNote(code);
    return out;
}

std::string sharePercent(const MeasuredCheckShare& share) {
    if (share.of <= 0) return "0";
    return formatFixed(100.0 * static_cast<double>(share.flagged) / static_cast<double>(share.of),
                       0);
}

std::string checkSentencesFor(std::string_view codesText) {
    std::string out;
    std::size_t begin = 0;
    while (begin <= codesText.size()) {
        std::size_t end = codesText.find(';', begin);
        if (end == std::string_view::npos) end = codesText.size();
        const std::string_view name = codesText.substr(begin, end - begin);
        if (!name.empty()) {
            if (!out.empty()) out += '\n';
            bool known = false;
            for (const CheckCodeInfo& info : kCheckCodes) {
                if (info.name != name) continue;
                out += std::string(name) + ": " + checkSentence(info.code);
                known = true;
            }
            if (!known) out += name;
        }
        begin = end + 1;
    }
    return out;
}

std::string checkRulesMarkdown() {
    std::string out =
        "| Code | Tests | Accepted | Only when it gives a result | Source |\n"
        "|---|---|---|---|---|\n";
    for (const CheckRule& rule : kCheckRules)
        out += "| `" + std::string(checkName(rule.code)) + "` | " + std::string(rule.what) + " | " +
               rangeText(rule) + " | " + methodsText(rule) + " | " + std::string(rule.source) +
               " |\n";
    std::string many;
    for (const CheckCodeInfo& c : kCheckCodes) {
        const MeasuredCheckShare& share = kMeasuredCheckShares[static_cast<std::size_t>(c.code)];
        if (!flagsMoreThanAThird(share)) continue;
        many += "\n- `" + std::string(c.name) + "` flags " + sharePercent(share) + " % (" +
                std::to_string(share.flagged) + " of " + std::to_string(share.of) + ")";
    }
    if (!many.empty())
        out +=
            "\nThese checks flag more than a third of the bundled experiments, which grew "
            "together at known conditions ([accuracy.md](accuracy.md)), and their sentences say "
            "so:\n" +
            many + "\n";
    return out;
}

std::string checkRulesHelpHtml() {
    std::string out =
        "  <table class=\"checks\">\n"
        "    <thead><tr><th>Code</th><th>Tests</th><th>Accepted</th><th>Source</th>"
        "<th>A failure suggests</th></tr></thead>\n"
        "    <tbody>\n";
    for (const CheckRule& rule : kCheckRules) {
        std::string what(rule.what);
        const std::string methods = methodsText(rule);
        if (!methods.empty()) what += " (for " + methods + ")";
        out += "      <tr><td><code>" + std::string(checkName(rule.code)) + "</code></td><td>" +
               htmlEscaped(what) + "</td><td>" + htmlEscaped(rangeText(rule)) + "</td><td>" +
               htmlEscaped(rule.source) + "</td><td>" + htmlEscaped(meaningWithNote(rule.code)) +
               "</td></tr>\n";
    }
    out += "    </tbody>\n  </table>\n";
    return out;
}

bool methodHasRules(Thermobarometer method) {
    for (const CheckRule& rule : kCheckRules)
        if (rule.methods & methodBit(method)) return true;
    return false;
}

bool methodRulesPass(Thermobarometer method, const RowResult& row, Quantity result) {
    for (const CheckRule& rule : kCheckRules) {
        if (!(rule.methods & methodBit(method))) continue;
        Quantity v;
        switch (rule.subject) {
            case CheckSubject::Result:
                v = result;
                break;
            case CheckSubject::RowPressure:
                v = row.input.pressure;
                break;
            case CheckSubject::RowTemperature:
                v = row.input.temperature;
                break;
            case CheckSubject::Value:
                v = rule.value(row);
                break;
            case CheckSubject::EveryTemperature:
                continue;
        }
        if (outside(v, rule)) return false;
    }
    return true;
}

bool rowPassesChecksFor(Thermobarometer method, const RowResult& row) {
    const bool pair = info(method).needs == Needs::Pair;
    for (const CheckCodeInfo& c : kCheckCodes) {
        if (!row.failedChecks.failed(c.code)) continue;
        if (c.kind == CheckKind::CpxAnalysis) return false;
        if (pair && (c.kind == CheckKind::OpxAnalysis || c.kind == CheckKind::Pair)) return false;
    }
    const Quantity own = resultOf(method, row);
    if (info(method).estimates == Estimates::Temperature &&
        outside(own, rowRule(CheckCode::NoPyroxeneTemperature)))
        return false;
    return methodRulesPass(method, row, own);
}

}  // namespace kalvoren
