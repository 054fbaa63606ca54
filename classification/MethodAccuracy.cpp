#include "classification/MethodAccuracy.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "classification/CheckRules.h"
#include "classification/HelpText.h"
#include "classification/MeasuredAccuracy.h"
#include "classification/ResultColumnDocs.h"
#include "engine/NumberFormat.h"

namespace kalvoren {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using TB = Thermobarometer;

// What the publications report. The words name the figure and where it stands; `sigma` is
// the 1-sigma (or standard-error) figure compared with the measured SD.
// clang-format off
const std::array<PublishedAccuracy, kThermobarometers.size()> kPublished{{
    {TB::PN95BS,          "±2 kbar (1σ), N = 29 (Nimis 1995, abstract)", 2.0},
    {TB::PNU98BA,         "standard error 1.7 kbar, N = 135 (Nimis 1999, in CpxBar)", 1.7},
    {TB::PNU98BH,         "standard error 3.1 kbar, N = 157; 2.6 kbar below 15 kbar (Nimis 1999, in CpxBar)", 3.1},
    {TB::PN99TH,          "standard error 1.8 kbar, N = 143 (Nimis 1999, in CpxBar)", 1.8},
    {TB::PN99MA,          "standard error 2.0 kbar, N = 69 (Nimis 1999, in CpxBar)", 2.0},
    {TB::PNT00,           "±2.3 kbar (1σ) (Nimis and Taylor 2000, abstract)", 2.3},
    {TB::PP08Eq32a,       "SEE ±3.1 kbar, anhydrous data (Putirka 2008)*", 3.1},
    {TB::TBM8586Cpx,      "none found", kNaN},
    {TB::TNT00,           "±30 °C (1σ) (Nimis and Taylor 2000, abstract)", 30.0},
    {TB::TP08Eq32d,       "SEE ±58 °C anhydrous (N = 910), ±87 °C hydrous (N = 314) (Putirka 2008)*", 58.0},
    {TB::TDN82,           "none found", kNaN},
    {TB::TMZ91,           "none found", kNaN},
    {TB::PM84_1,          "none found", kNaN},
    {TB::PM84_2,          "none found", kNaN},
    {TB::PP08_1,          "SEE ±3.7 kbar (Putirka 2008, Eq. 38)*", 3.7},
    {TB::PP08_2,          "SEE ±3.2 kbar, ±2.8 kbar for Mg#cpx > 0.75 (Putirka 2008, Eq. 39)*", 3.2},
    {TB::TWB73,           "about 70 °C (Wood and Banno 1973, p. 122)*", 70.0},
    {TB::TW77,            "about 70 °C within its calibration (Wells 1977, pp. 137-138)*", 70.0},
    {TB::TNB_A1_84,       "none found", kNaN},
    {TB::TNB_A2_84,       "none found", kNaN},
    {TB::TNB_B1_84,       "none found", kNaN},
    {TB::TNB_B2_84,       "none found", kNaN},
    {TB::TN85,            "none found", kNaN},
    {TB::TBM8586Pair,     "none found", kNaN},
    {TB::TCL_A_88,        "none found", kNaN},
    {TB::TCL_B_88,        "none found", kNaN},
    {TB::TSJ_1_89,        "none found", kNaN},
    {TB::TSJ_2_89,        "none found", kNaN},
    {TB::TBK90CaInOpxCpx, "±15 °C (1σ) on natural-system experiments (Brey and Köhler 1990)*", 15.0},
    {TB::TBK90NaInOpxCpx, "±56 °C (1σ) against the TBK90 Ca temperature, not experiments (Brey and Köhler 1990)*", kNaN},
    {TB::TT98,            "no overall error found (Taylor 1998)", kNaN},
    {TB::TP1_08,          "SEE ±56 °C (N = 487); ±45 °C for Mg#cpx > 0.75 (Putirka 2008, Eq. 36)*", 56.0},
    {TB::TP2_08,          "SEE ±60 °C (N = 487); ±38 °C for Mg#cpx > 0.75 (Putirka 2008, Eq. 37)*", 60.0},
    {TB::TBK90CaInOpx,    "±19 °C (1σ) natural, ±26 °C CMS (Brey and Köhler 1990)*", 19.0},
    {TB::TNG10CaInOpx,    "none found", kNaN},
}};
// clang-format on

Quantity experimentalValue(Thermobarometer t, const RowResult& row) {
    return info(t).estimates == Estimates::Pressure ? row.input.pressure : row.input.temperature;
}

std::string printf1(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// A count with its thousands grouped, as the tables write numbers: 4100 -> "4,100".
std::string counted(long long n) {
    return formatFixed(static_cast<double>(n), 0);
}

bool isPressure(Thermobarometer t) {
    return info(t).estimates == Estimates::Pressure;
}

std::string_view unitOf(Thermobarometer t) {
    return isPressure(t) ? "kbar" : "°C";
}

// A value in the method's unit: kbar to 0.1, degrees to whole degrees.
std::string amount(Thermobarometer t, double v, bool sign) {
    const char* format = isPressure(t) ? (sign ? "%+.1f" : "%.1f") : (sign ? "%+.0f" : "%.0f");
    std::string s = printf1(format, v);
    if (s == "-0" || s == "+0" || s == "-0.0" || s == "+0.0") s = s.substr(1);
    return s;
}

std::string meanAndSd(Thermobarometer t, const ResidualStats& s) {
    if (s.n == 0) return "";
    if (s.n == 1) return amount(t, s.mean, true);
    return amount(t, s.mean, true) + " ± " + amount(t, s.sd, false);
}

std::string rmse(Thermobarometer t, const ResidualStats& s) {
    return s.n == 0 ? "" : amount(t, s.rmse, false);
}

// "N | mean ± SD | RMSE" cells; "—" throughout for a set that does not exist.
std::string cells(Thermobarometer t, const ResidualStats& s, bool exists = true) {
    if (!exists) return "— | — | —";
    return std::to_string(s.n) + " | " + meanAndSd(t, s) + " | " + rmse(t, s);
}

std::string comparison(Thermobarometer t, const MethodAccuracy& m) {
    const PublishedAccuracy& p = publishedAccuracy(t);
    const ResidualStats& s = m.inRange.n >= 2 ? m.inRange : m.all;
    if (std::isnan(p.sigma) || s.n < 2) return "";
    const double ratio = s.sd / p.sigma;
    std::string out = "SD " + printf1("%.1f", ratio) + "× the published " +
                      amount(t, p.sigma, false) + " " + std::string(unitOf(t));
    out += ratio <= 1.5 ? " (agrees)" : " (larger)";
    if (std::fabs(s.mean) > p.sigma)
        out += "; mean off by " + amount(t, s.mean, true) + " " + std::string(unitOf(t));
    out += m.inRange.n >= 2 ? ", in range" : ", all";
    return out;
}

void appendTables(std::string& out, const std::vector<MethodAccuracy>& all, Estimates what) {
    out +=
        "| Method | N | Mean ± SD | RMSE | In range: N | Mean ± SD | RMSE | Published | "
        "Compared |\n"
        "|---|---:|---:|---:|---:|---:|---:|---|---|\n";
    for (const MethodAccuracy& m : all) {
        if (info(m.method).estimates != what) continue;
        const bool ranged = methodHasRules(m.method);
        out += "| " + std::string(info(m.method).label) + " | " + cells(m.method, m.all) + " | " +
               cells(m.method, m.inRange, ranged) + " | " +
               std::string(publishedAccuracy(m.method).text) + " | " + comparison(m.method, m) +
               " |\n";
    }
    out +=
        "\nThe same for the rows that pass the checks:\n\n"
        "| Method | Passing: N | Mean ± SD | RMSE | In range and passing: N | Mean ± SD | RMSE |\n"
        "|---|---:|---:|---:|---:|---:|---:|\n";
    for (const MethodAccuracy& m : all) {
        if (info(m.method).estimates != what) continue;
        const bool ranged = methodHasRules(m.method);
        out += "| " + std::string(info(m.method).label) + " | " + cells(m.method, m.passing) +
               " | " + cells(m.method, m.inRangePassing, ranged) + " |\n";
    }
}

std::string numberText(double v) {
    if (std::isnan(v)) return "kNaN";
    return printf1("%.3f", v);
}

}  // namespace

void ResidualTally::add(double residual) {
    ++n_;
    const double delta = residual - mean_;
    mean_ += delta / static_cast<double>(n_);
    m2_ += delta * (residual - mean_);
    sumSquares_ += residual * residual;
}

ResidualStats ResidualTally::stats() const {
    ResidualStats s;
    s.n = n_;
    s.mean = n_ > 0 ? mean_ : kNaN;
    s.sd = n_ > 1 ? std::sqrt(m2_ / static_cast<double>(n_ - 1)) : kNaN;
    s.rmse = n_ > 0 ? std::sqrt(sumSquares_ / static_cast<double>(n_)) : kNaN;
    return s;
}

void AccuracyTally::add(const RowResult& row) {
    ++experiments_;
    if (row.input.hasOpx) ++pairs_;
    row.failedChecks.countInto(flagged_);
    for (const ThermobarometerInfo& t : kThermobarometers) {
        const Quantity calculated = resultOf(t.id, row);
        const Quantity experimental = experimentalValue(t.id, row);
        if (calculated.isBlank() || experimental.isBlank()) continue;
        const double residual = calculated.value() - experimental.value();
        Tallies& tally = tallies_[static_cast<std::size_t>(t.id)];
        const bool inRange = methodHasRules(t.id) && methodRulesPass(t.id, row, experimental);
        const bool passing = rowPassesChecksFor(t.id, row);
        tally.all.add(residual);
        if (inRange) tally.inRange.add(residual);
        if (passing) tally.passing.add(residual);
        if (inRange && passing) tally.inRangePassing.add(residual);
    }
}

std::vector<MethodAccuracy> AccuracyTally::results() const {
    std::vector<MethodAccuracy> out;
    for (const ThermobarometerInfo& t : kThermobarometers) {
        const Tallies& tally = tallies_[static_cast<std::size_t>(t.id)];
        out.push_back({t.id, tally.all.stats(), tally.inRange.stats(), tally.passing.stats(),
                       tally.inRangePassing.stats()});
    }
    return out;
}

const PublishedAccuracy& publishedAccuracy(Thermobarometer method) {
    return kPublished[static_cast<std::size_t>(method)];
}

std::string accuracyMarkdown(const AccuracyTally& tally, const ExperimentSetDescription& set) {
    const std::vector<MethodAccuracy> all = tally.results();
    std::string out =
        "# Measured accuracy of the barometers and thermometers\n"
        "\n"
        "<!-- Written by `make accuracy` (tools/accuracy) from the experiments in " +
        std::string(set.folder) +
        ";\n"
        "     a test checks that this file matches a new measurement. -->\n"
        "\n"
        "Every barometer and thermometer of Kalvoren was run on " +
        counted(tally.experiments()) + " experiments of known pressure and temperature (" +
        counted(tally.pairs()) + " of them Cpx-Opx pairs), in `" + std::string(set.folder) + "`. " +
        std::string(set.sources) +
        " Each experiment is counted once, although the compilations overlap.\n"
        "\n"
        "The figures are calculated minus experimental: kbar for the barometers, °C for the\n"
        "thermometers. Each experiment is calculated as a table row whose P and T are the\n"
        "experiment's, with the default options (Fe3+ by Droop, 4 cations): **a thermometer\n"
        "is evaluated at the experimental pressure and a barometer at the experimental\n"
        "temperature**. Where a method takes another method's result instead, so does this\n"
        "measurement: TP(1)08 and TP(2)08 take the PP08-1 pressure, PP08-2 takes TP(1)08,\n"
        "TBM85/86-Opx-Cpx takes TBM85/86-Cpx, and PNU98-BH, PN99-TH and PN99-MA correct their\n"
        "volumes to their own pressure. A value counts as the program shows it: a result the\n"
        "program leaves empty (outside its accepted range, a Ca-Na pyroxene, a pair whose Opx\n"
        "check fails) is not counted, so N differs from method to method.\n"
        "\n"
        "- **N, Mean ± SD, RMSE**: every experiment the method gave a value for; SD is the\n"
        "  sample standard deviation, RMSE the root mean square of the differences.\n"
        "- **In range**: the experiments whose experimental P or T, and whose composition,\n"
        "  lie inside the calibration range the method's publication gives (the rules in\n"
        "  [methods.md](methods.md#checks-on-every-row), with the experimental value in place of "
        "the\n"
        "  result). \"—\" where we found no published range.\n"
        "- **Passing**: the rows that pass every check bearing on the method: the analyses\n"
        "  it uses, its own range rules (with its own result), its own temperature not above\n"
        "  the hottest pyroxene's, and for a pair method the Fe-Mg exchange and the agreement\n"
        "  of the Ca temperatures. This shows what the checks are worth.\n"
        "- **Published**: the figure the publication reports, with its source; * marks a\n"
        "  figure we read in a page-referenced summary and did not check against the paper.\n"
        "  **Compared**: the measured SD (in range where there are at least two experiments\n"
        "  in range, otherwise all) as a multiple of the published figure, \"agrees\" up to\n"
        "  1.5 times; and the mean where it is larger than the published figure.\n"
        "\n"
        "## Barometers (kbar)\n"
        "\n";
    appendTables(out, all, Estimates::Pressure);
    out += "\n## Thermometers (°C)\n\n";
    appendTables(out, all, Estimates::Temperature);
    out +=
        "\n## Where the figures differ from the published ones\n"
        "\n"
        "A publication reports how well its equation fits its own calibration data; these\n"
        "experiments are mostly other ones, many of them hydrous (the LEPR hydrous set) or\n"
        "outside the conditions the method was made for. The figures \"in range\" are the fair\n"
        "comparison. Beyond that:\n"
        "\n"
        "- Kalvoren estimates Fe3+ by charge balance (Droop 1987). Methods calibrated with all\n"
        "  iron as FeO (Putirka 2008; Nimis and Taylor 2000) see less Fe2+ here.\n"
        "- TDN82 and TMZ91 need the Fe-Mg distribution between M1 and M2 measured by\n"
        "  single-crystal refinement; the program estimates it from a model, so these two\n"
        "  carry no information on temperature (see methods.md).\n"
        "- The single-Cpx thermometers of Nimis and Taylor (2000) and the Ca-in-Opx and\n"
        "  two-pyroxene thermometers of Brey and Köhler (1990) were made for mantle\n"
        "  peridotites with garnet or spinel; on basaltic and hydrous experiments they\n"
        "  are far outside their calibration.\n"
        "- PM84, TNB84, TN85, TCL88 and TSJ89 report no error we could find.\n"
        "\n"
        "## The checks on these experiments\n"
        "\n"
        "The experiments are run products of known conditions. Their analyses were\n"
        "published, and their pairs grew together, so every check that fails on one of them\n"
        "is either a real fault of that analysis or a false alarm. The share flagged is an\n"
        "upper bound of the false alarms of each check.\n"
        "\n"
        "| Check | Experiments flagged | Share |\n"
        "|---|---:|---:|\n";
    std::string many;
    for (const CheckCodeInfo& c : kCheckCodes) {
        const MeasuredCheckShare share = checkShare(tally, c.code);
        out += "| " + std::string(c.name) + " | " + std::to_string(share.flagged) + " of " +
               std::to_string(share.of) + " | " + sharePercent(share) + "% |\n";
        if (flagsMoreThanAThird(share)) {
            if (!many.empty()) many += ", ";
            many.append("`").append(c.name).append("` (").append(sharePercent(share)).append(" %)");
        }
    }
    if (!many.empty())
        out += "\nMore than a third of these experiments are flagged by " + many +
               ".\nEach of these checks says so in its sentence, with the share measured here, so\n"
               "that a user can weigh it; the tables of results give the value each equilibrium\n"
               "test found (`KD_FeMg_CpxOpx`, `dT_TBK90_Ca_CpxOpx_C`), to see how far a pair lies\n"
               "outside the bound.\n";
    return out;
}

MeasuredCheckShare checkShare(const AccuracyTally& tally, CheckCode code) {
    const CheckKind kind = checkInfo(code).kind;
    const bool pairCheck = kind == CheckKind::OpxAnalysis || kind == CheckKind::Pair;
    return {tally.flagged()[static_cast<std::size_t>(code)],
            pairCheck ? tally.pairs() : tally.experiments()};
}

std::string measuredAccuracyHeader(const AccuracyTally& tally) {
    std::string out =
        "#pragma once\n"
        "// The measured accuracy of every barometer and thermometer: calculated minus\n"
        "// experimental, overall and on the rows that pass the checks. Written by `make\n"
        "// accuracy` from the experiments in tests/data/experiments (docs/accuracy.md has the\n"
        "// full tables); a test checks it against a new measurement. Do not edit by hand.\n"
        "\n"
        "#include <array>\n"
        "#include <limits>\n"
        "\n"
        "#include \"classification/RowChecks.h\"\n"
        "#include \"classification/Thermobarometers.h\"\n"
        "\n"
        "namespace kalvoren {\n"
        "\n"
        "// In the order of the Thermobarometer list.\n"
        "struct MeasuredFigures {\n"
        "    long long n;  // experiments it gave a value for\n"
        "    double mean, sd;\n"
        "    long long nPassing;  // of those, the rows that pass the checks bearing on it\n"
        "    double meanPassing, sdPassing;\n"
        "};\n"

        "\n"
        "namespace measured_accuracy {\n"
        "constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();\n"
        "// clang-format off\n"
        "inline constexpr std::array<MeasuredFigures, " +
        std::to_string(kThermobarometers.size()) + "> kTable{{\n";
    for (const MethodAccuracy& m : tally.results()) {
        out += "    {" + std::to_string(m.all.n) + ", " + numberText(m.all.mean) + ", " +
               numberText(m.all.sd) + ", " + std::to_string(m.passing.n) + ", " +
               numberText(m.passing.mean) + ", " + numberText(m.passing.sd) + "},  // " +
               std::string(info(m.method).label) + "\n";
    }
    out +=
        "}};\n"
        "\n"
        "// In the order of the check codes: the experiments each check flagged, of the\n"
        "// experiments (the pairs, for the Opx and pair checks).\n"
        "inline constexpr std::array<MeasuredCheckShare, " +
        std::to_string(kCheckCodeCount) + "> kChecks{{\n";
    for (const CheckCodeInfo& c : kCheckCodes) {
        const MeasuredCheckShare share = checkShare(tally, c.code);
        out += "    {" + std::to_string(share.flagged) + ", " + std::to_string(share.of) +
               "},  // " + std::string(c.name) + "\n";
    }
    out +=
        "}};\n"
        "// clang-format on\n"
        "}  // namespace measured_accuracy\n"
        "\n"
        "inline constexpr const auto& kMeasuredAccuracy = measured_accuracy::kTable;\n"
        "static_assert(kMeasuredAccuracy.size() == kThermobarometers.size());\n"
        "inline constexpr const auto& kMeasuredCheckShares = measured_accuracy::kChecks;\n"
        "static_assert(kMeasuredCheckShares.size() == kCheckCodeCount);\n"
        "\n"
        "}  // namespace kalvoren\n";
    return out;
}

std::string accuracyLine(Thermobarometer method) {
    const std::string label(info(method).label);
    // One entry per method, in the methods' order (MeasuredAccuracy.h asserts the size).
    const MeasuredFigures* f = &kMeasuredAccuracy[static_cast<std::size_t>(method)];
    if (f->n == 0) return label + ": no value on the experiments";
    const std::string unit(unitOf(method));
    const auto part = [&](long long n, double mean, double sd) {
        std::string s = amount(method, mean, true);
        if (n > 1) s += " ± " + amount(method, sd, false);
        return s + " " + unit + " on " + counted(n) + (n == 1 ? " experiment" : " experiments");
    };
    std::string out = label + ": " + part(f->n, f->mean, f->sd);
    if (f->nPassing == 0)
        out += "; none passes the checks";
    else if (f->nPassing < f->n)
        out += "; " + part(f->nPassing, f->meanPassing, f->sdPassing) + " that pass the checks";
    return out;
}

std::string accuracyHelpHtml() {
    std::string out = "  <ul class=\"accuracy\">\n";
    for (const ThermobarometerInfo& t : kThermobarometers)
        out += "    <li>" + htmlEscaped(accuracyLine(t.id)) + "</li>\n";
    out += "  </ul>\n";
    return out;
}

std::string withHelpAccuracy(std::string_view guide) {
    return withGeneratedSection(guide, kHelpAccuracyBegin, kHelpAccuracyEnd, accuracyHelpHtml());
}

}  // namespace kalvoren
