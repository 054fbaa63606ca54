#include "classification/ResultColumnDocs.h"

#include <cstddef>
#include <vector>

#include "classification/HelpText.h"
#include "classification/ResultColumns.h"
#include "classification/SpreadColumns.h"

namespace kalvoren {

namespace {

std::string_view formatWords(ColumnFormat format) {
    switch (format) {
        case ColumnFormat::Text:
        case ColumnFormat::Modifiers:
            return "text";
        case ColumnFormat::General:
            return "general number";
        case ColumnFormat::Fixed4:
            return "4 decimals";
        case ColumnFormat::Fixed2:
            return "2 decimals";
        case ColumnFormat::Whole:
            return "whole number";
    }
    return "";
}

// The heading without the blanks that pad it ("Sample       ").
std::string_view trimmed(std::string_view heading) {
    while (!heading.empty() && heading.back() == ' ') heading.remove_suffix(1);
    return heading;
}

struct Group {
    int first = 0;
    int last = 0;  // inclusive
    std::string_view description;
};

std::vector<Group> groups() {
    std::vector<Group> out;
    for (std::size_t g = 0; g < kResultColumnGroups.size(); ++g) {
        const int first = resultColumnIndex(kResultColumnGroups[g].firstColumn);
        const int next = g + 1 < kResultColumnGroups.size()
                             ? resultColumnIndex(kResultColumnGroups[g + 1].firstColumn)
                             : kResultColumns;
        out.push_back({first, next - 1, kResultColumnGroups[g].description});
    }
    return out;
}

std::string range(const Group& g) {
    if (g.first == g.last) return std::to_string(g.first);
    return std::to_string(g.first) + "&ndash;" + std::to_string(g.last);
}

// The format of a group: one format; one format with the one column that differs named;
// or the formats in column order.
std::string groupFormat(const Group& g) {
    std::vector<std::string_view> formats;
    for (int c = g.first; c <= g.last; ++c) {
        const std::string_view f =
            formatWords(kResultColumnTable[static_cast<std::size_t>(c)].format);
        bool known = false;
        for (std::string_view seen : formats) known = known || seen == f;
        if (!known) formats.push_back(f);
    }
    if (formats.size() == 1) return std::string(formats[0]);
    if (formats.size() == 2 && g.last - g.first >= 2) {
        // The majority format, with the exception named.
        int firstCount = 0;
        for (int c = g.first; c <= g.last; ++c)
            firstCount +=
                formatWords(kResultColumnTable[static_cast<std::size_t>(c)].format) == formats[0];
        const std::string_view usual = firstCount > 1 ? formats[0] : formats[1];
        std::string out(usual);
        for (int c = g.first; c <= g.last; ++c) {
            const ResultColumn& column = kResultColumnTable[static_cast<std::size_t>(c)];
            if (formatWords(column.format) != usual)
                out += " (" + htmlEscaped(trimmed(column.heading)) + ": " +
                       std::string(formatWords(column.format)) + ")";
        }
        return out;
    }
    std::string out;
    for (std::string_view f : formats) out += (out.empty() ? "" : "; ") + std::string(f);
    return out;
}

void appendHelpTable(std::string& out, const std::vector<Group>& all, int first, int last) {
    out += "  <table class=\"columns\">\n";
    out +=
        "    <thead><tr><th>Columns</th><th>Group</th><th>Headings</th><th>Format</th></tr>"
        "</thead>\n";
    out += "    <tbody>\n";
    for (const Group& g : all) {
        if (g.first < first || g.last > last) continue;
        out += "        <tr><td class=\"num\">" + range(g) + "</td><td>" +
               std::string(g.description) + "</td><td>";
        for (int c = g.first; c <= g.last; ++c) {
            if (c != g.first) out += ' ';
            out += "<code>" +
                   htmlEscaped(trimmed(kResultColumnTable[static_cast<std::size_t>(c)].heading)) +
                   "</code>";
        }
        out += "</td><td>" + groupFormat(g) + "</td></tr>\n";
    }
    out += "    </tbody>\n";
    out += "  </table>\n";
}

}  // namespace

std::string resultColumnsMarkdown() {
    std::string out =
        "# Result columns\n"
        "\n"
        "<!-- Written from the result-column table (classification/ResultColumns.h) by\n"
        "     `make docs`; a test checks that this file matches the table. -->\n"
        "\n"
        "Every result row has " +
        std::to_string(kResultColumns) +
        " columns. The heading is the one the results screen, the\n"
        "exported workbook and the batch tool's output under `--grid-headings` show (trailing\n"
        "blanks left out here). The name is the column's machine-friendly name, unique and\n"
        "stable, which the batch tool writes by default (after its first column `input_row`):\n"
        "`<quantity>_<phase>[_unit]`, with the phase `Cpx`, `Opx` or `CpxOpx` (a result of\n"
        "the pair) and the unit `_kbar` or `_C` on pressures and temperatures; the row's P and\n"
        "T, which serve both analyses, are `P_kbar` and `T_C`. Where one quantity appears in\n"
        "several end-member sets, the name also names the set (`Wo_Cpx`, `Wo_WoHypJd_Cpx`,\n"
        "`Wo_JdAcmTs_Cpx`). Formats: a general number has up to 15 significant digits; 4 and 2\n"
        "decimals round halves away from zero and group thousands with a comma (1,234.5000);\n"
        "a whole number rounds to whole degrees, and a temperature that rounds to 0 is empty.\n"
        "\n"
        "After these columns the results screen and its exported workbook add the column\n"
        "`Checks`, and the batch tool the column `checks`: the codes of the checks the row\n"
        "failed, joined by `;` (empty when all pass; see methods.md, \"Checks on every row\").\n"
        "\n"
        "| No. | Heading | Name | Format | Holds |\n"
        "|---:|---|---|---|---|\n";
    for (const Group& g : groups()) {
        for (int c = g.first; c <= g.last; ++c) {
            const ResultColumn& column = kResultColumnTable[static_cast<std::size_t>(c)];
            out += "| " + std::to_string(c) + " | `" + std::string(trimmed(column.heading)) +
                   "` | `" + std::string(column.name) + "` | " +
                   std::string(formatWords(column.format)) + " | " + std::string(g.description) +
                   " |\n";
        }
    }
    out +=
        "\n"
        "## P and T solved together, and the equilibrium tests\n"
        "\n"
        "After the checks' column come the columns of P and T solved together\n"
        "(classification/JointPressureTemperature.h), numbered on from it: for each pairing the\n"
        "solved P, the published 1-sigma of its barometer, the solved T, that of its\n"
        "thermometer, and whether the search settled (`yes`, `no`, or empty where the pairing\n"
        "does not apply). Then the value of each test of equilibrium of the Cpx-Opx pair\n"
        "(classification/EquilibriumTests.h), which the checks flag outside its bound:\n"
        "`KD_FeMg_CpxOpx`, (Fe/Mg)cpx / (Fe/Mg)opx with all iron (`KD_FEMG`; empty without an\n"
        "Opx, or when either pyroxene has no Mg), and `dT_TBK90_Ca_CpxOpx_C`, TBK90-Ca-in-Opx-Cpx\n"
        "minus TBK90-Ca-in-Opx in °C, positive when the two-pyroxene value is the hotter\n"
        "(`CA_T_DISAGREE` tests its size; empty when either temperature is, and the checks\n"
        "say why: `NO_VALUE`, `PAIR_BLANKED`, `NO_PYROXENE_T`). A single clinopyroxene has no\n"
        "column here: the published tests of its equilibrium all need its liquid.\n"
        "\n"
        "| No. | Heading | Name | Format |\n"
        "|---:|---|---|---|\n";
    for (int j = 0; j < kJointColumns; ++j) {
        const ResultColumn& column = kJointColumnTable[static_cast<std::size_t>(j)];
        out += "| " + std::to_string(kResultColumns + 1 + j) + " | `" +
               std::string(trimmed(column.heading)) + "` | `" + std::string(column.name) + "` | " +
               std::string(formatWords(column.format)) + " |\n";
    }
    out +=
        "\n"
        "## The Monte Carlo of the analysis\n"
        "\n"
        "Only when the run draws the analyses (`kalvoren-calc --mc`), these follow, under their\n"
        "names in both heading styles (classification/SpreadColumns.h): for each pairing the\n"
        "SD and 16th and 84th percentiles of P and T over the draws, the correlation of P and\n"
        "T, the combined 1-sigma of P and T (the Monte Carlo's SD and the published 1-sigma in\n"
        "quadrature) and the draws that settled; then for each barometer and thermometer the SD\n"
        "and the two percentiles.\n"
        "\n"
        "| Name | Format |\n"
        "|---|---|\n";
    for (const SpreadColumn& column : spreadColumns())
        out += "| `" + column.name + "` | " + std::string(formatWords(column.format)) + " |\n";
    return out;
}

std::string resultColumnsHelpHtml() {
    const std::vector<Group> all = groups();
    const int lastCpx = resultColumnIndex("Sample_Opx") - 1;
    std::string out;
    out += "  <h3>Clinopyroxene (columns 0&ndash;" + std::to_string(lastCpx) + ")</h3>\n";
    appendHelpTable(out, all, 0, lastCpx);
    out += "  <h3>Orthopyroxene and pair (columns " + std::to_string(lastCpx + 1) + "&ndash;" +
           std::to_string(kResultColumns - 1) + ")</h3>\n";
    appendHelpTable(out, all, lastCpx + 1, kResultColumns - 1);
    return out;
}

std::string withHelpColumns(std::string_view guide) {
    return withGeneratedSection(guide, kHelpColumnsBegin, kHelpColumnsEnd, resultColumnsHelpHtml());
}

std::string resultColumnsReadmeList() {
    std::string out = "<details><summary>The " + std::to_string(kResultColumns) +
                      " result columns: name and heading</summary>\n"
                      "\n"
                      "| No. | Name | Heading |\n"
                      "|---:|---|---|\n";
    for (int c = 0; c < kResultColumns; ++c) {
        const ResultColumn& column = kResultColumnTable[static_cast<std::size_t>(c)];
        out += "| " + std::to_string(c) + " | `" + std::string(column.name) + "` | `" +
               std::string(trimmed(column.heading)) + "` |\n";
    }
    out += "\n</details>\n";
    return out;
}

std::string withReadmeColumns(std::string_view readme) {
    return withGeneratedSection(readme, kReadmeColumnsBegin, kReadmeColumnsEnd,
                                resultColumnsReadmeList());
}

std::string withGeneratedSection(std::string_view doc, std::string_view beginMarker,
                                 std::string_view endMarker, std::string_view body) {
    const std::size_t begin = doc.find(beginMarker);
    if (begin == std::string_view::npos) return std::string(doc);
    const std::size_t bodyStart = doc.find('\n', begin);
    const std::size_t end = doc.find(endMarker, begin);
    if (bodyStart == std::string_view::npos || end == std::string_view::npos)
        return std::string(doc);
    // The end marker keeps the indentation of its line.
    const std::size_t endLine = doc.rfind('\n', end) + 1;
    return std::string(doc.substr(0, bodyStart + 1)) + std::string(body) +
           std::string(doc.substr(endLine));
}

}  // namespace kalvoren
