#include "tools/accuracy/PhaseCheck.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "classification/CheckRules.h"
#include "classification/RunCalculation.h"
#include "engine/OxideKind.h"

namespace kalvoren {

namespace {

constexpr std::array kColumns{OxideKind::SiO2, OxideKind::TiO2, OxideKind::Al2O3, OxideKind::Cr2O3,
                              OxideKind::FeO,  OxideKind::MnO,  OxideKind::NiO,   OxideKind::MgO,
                              OxideKind::CaO,  OxideKind::Na2O, OxideKind::K2O};

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else if (c != '\r')
            out.back().push_back(c);
    }
    return out;
}

struct LabelledRow {
    std::string label;
    bool pyroxene = false;
    bool measured = false;  // in the part the rates are reported on
};

// The file's rows as the run takes them, each an analysis of the Cpx slot.
class LabelledRows final : public EntrySource {
  public:
    explicit LabelledRows(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}
    bool next(InputRow& row) override {
        if (next_ == rows_.size()) return false;
        const std::vector<std::string>& f = rows_[next_++];
        row = InputRow{};
        row.number = static_cast<int>(next_);
        row.values.cpx.sample = f[2];
        for (std::size_t i = 0; i < kColumns.size(); ++i)
            row.values.cpx.oxides[index(kColumns[i])] =
                f[4 + i].empty() ? 0.0 : std::stod(f[4 + i]);
        return true;
    }

  private:
    std::vector<std::vector<std::string>> rows_;
    std::size_t next_ = 0;
};

class Counting final : public ResultSink {
  public:
    Counting(const std::vector<LabelledRow>& labels, PhaseCheckTally& tally)
        : labels_(labels), tally_(tally) {}
    void appendResultRow(std::string_view, const RowResult& row) override {
        const LabelledRow& l = labels_[static_cast<std::size_t>(row.inputRow - 1)];
        bool analysisCheck = false;
        for (const CheckCodeInfo& c : kCheckCodes)
            if (c.kind == CheckKind::CpxAnalysis && row.failedChecks.failed(c.code))
                analysisCheck = true;
        const bool notPx = row.failedChecks.failed(CheckCode::NotPyroxene);
        auto add = [&](PhaseCount& c) {
            ++c.analyses;
            c.notPyroxene += notPx;
            c.anyAnalysisCheck += analysisCheck;
        };
        if (!l.measured) {
            add(l.pyroxene ? tally_.setPyroxenes : tally_.setOthers);
            return;
        }
        add(tally_.byLabel[l.label]);
        tally_.isPyroxene[l.label] = l.pyroxene;
        add(l.pyroxene ? tally_.pyroxenes : tally_.others);
    }

    void skippedRow(int number) override {
        const LabelledRow& l = labels_[static_cast<std::size_t>(number - 1)];
        if (!l.measured) {
            ++(l.pyroxene ? tally_.setPyroxenes : tally_.setOthers).passedOver;
            return;
        }
        ++tally_.byLabel[l.label].passedOver;
        tally_.isPyroxene[l.label] = l.pyroxene;
        ++(l.pyroxene ? tally_.pyroxenes : tally_.others).passedOver;
    }

  private:
    const std::vector<LabelledRow>& labels_;
    PhaseCheckTally& tally_;
};

std::string percent(long long part, long long whole) {
    char s[32];
    std::snprintf(s, sizeof s, "%.1f %%",
                  whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
    return s;
}

// Flagged of the calculated analyses; the rows passed over (no SiO2) are left out of the
// result as surely, and are counted beside.
std::string countLine(const PhaseCount& c) {
    std::string out = std::to_string(c.notPyroxene) + " of " + std::to_string(c.analyses) +
                      " calculated (" + percent(c.notPyroxene, c.analyses) + ")";
    if (c.passedOver > 0)
        out += "; with the " + std::to_string(c.passedOver) + " passed over for want of SiO2, " +
               percent(c.notPyroxene + c.passedOver, c.analyses + c.passedOver) +
               " left out or flagged";
    return out;
}

}  // namespace

bool measurePhaseCheck(const std::filesystem::path& file, PhaseCheckTally& tally,
                       std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read '" + file.string() + "'";
        return false;
    }
    std::string line;
    std::getline(in, line);  // the headings
    std::vector<std::vector<std::string>> rows;
    std::vector<LabelledRow> labels;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f = fields(line);
        if (f.size() != 4 + kColumns.size()) {
            error.assign(1, '\'');
            error.append(file.string())
                .append("' line ")
                .append(std::to_string(rows.size() + 2))
                .append(": not ")
                .append(std::to_string(4 + kColumns.size()))
                .append(" fields");
            return false;
        }
        labels.push_back({f[0], f[1] == "pyroxene", f[3] == "measure"});
        rows.push_back(std::move(f));
    }
    LabelledRows source(std::move(rows));
    Counting sink(labels, tally);
    OptionMarks marks;  // the run's defaults
    RunCalculation({source, sink, nullptr}, marks);
    return true;
}

std::string phaseCheckMarkdown(const PhaseCheckTally& t, const std::string& fileName) {
    std::ostringstream out;
    out << "\n## Pyroxene or another phase (`NOT_PYROXENE`)\n\n"
        << "Every calculated analysis is compared with the stoichiometry of a pyroxene and of "
           "the phases that commonly reach a microprobe (docs/methods.md). Measured on `"
        << fileName
        << "`: labelled analyses of the LEPR all-phases export as published by mineralML "
           "(garnet, olivine, feldspars, amphibole, micas, spinel and Fe-Ti oxides, silica, "
           "apatite, rutile), glasses of the same project, and the pyroxenes that are easy to "
           "mistake (aegirine, omphacite, fassaite, pigeonite, Ti-rich augite, johannsenite); "
           "`SOURCES.md` there names them. Each row is calculated as a clinopyroxene, as a "
           "user's row would be; a row without SiO2 is passed over by the run, as a user's is. The "
           "check's tolerance, and the bounds of its amphibole and glass signature (K with Ti "
           "and Ca + Na between a pigeonite's and an augite's), were set on the rows marked "
           "`set`; the figures below are of the other rows (`measure`). What stays unflagged "
           "is mostly of three kinds, which the recast to 6 oxygens cannot tell from a pyroxene: "
           "majoritic garnets of high-pressure experiments (Si above 3.1 per 12 oxygens, on the "
           "way to a pyroxene's MgSiO3), amphiboles without K (grown from K-free starting "
           "materials; their low total fails `TOTAL_LOW`), and glasses with a Cpx-like Ca + Na "
           "above 0.72.\n\n"
        << "- Non-pyroxenes flagged by `NOT_PYROXENE`: " << countLine(t.others)
        << " (target ≥ 99 %); by any check on the analysis: " << t.others.anyAnalysisCheck << " ("
        << percent(t.others.anyAnalysisCheck, t.others.analyses) << ").\n"
        << "- Pyroxenes flagged by `NOT_PYROXENE`: " << countLine(t.pyroxenes)
        << " (target ≤ 1 %).\n"
        << "- On the rows the tolerance was set on: non-pyroxenes " << countLine(t.setOthers)
        << ", pyroxenes " << countLine(t.setPyroxenes) << ".\n\n"
        << "| label | pyroxene | calculated | `NOT_PYROXENE` | share | any check on the analysis | "
           "passed over (no SiO2) |\n"
        << "|---|---|---:|---:|---:|---:|---:|\n";
    for (const auto& [label, c] : t.byLabel)
        out << "| " << label << " | " << (t.isPyroxene.at(label) ? "yes" : "no") << " | "
            << c.analyses << " | " << c.notPyroxene << " | " << percent(c.notPyroxene, c.analyses)
            << " | " << c.anyAnalysisCheck << " | " << c.passedOver << " |\n";
    return out.str();
}

}  // namespace kalvoren
