// The page's door to the program: a small C API over the batch tool's run and the reader
// of users' tables. The page's worker writes the user's file into the module's memory file
// system and calls these; they write the same files, byte for byte, as kalvoren-calc.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "classification/CheckRules.h"
#include "classification/MethodAccuracy.h"
#include "classification/RowChecks.h"
#include "classification/Thermobarometers.h"
#include "cli/BatchRun.h"
#include "cli/ResultTable.h"
#include "diagrams/DiagramCatalogue.h"
#include "engine/CalcOptions.h"
#include "entry/AnalysisTable.h"
#include "entry/TableReader.h"
#include "platform/Workbook.h"

namespace {

using namespace kalvoren;

std::string messages;
std::string answer;

void appendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) parts.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return parts;
}

}  // namespace

extern "C" {

// Runs kalvoren-calc on `input`, writing `output` (.tsv, .csv or .xlsx); `marks` holds
// option names one a line; `plotDir` and `diagramsDir` may be empty. Returns the batch
// tool's exit status; kalvoren_messages() gives what it wrote to its error stream.
EMSCRIPTEN_KEEPALIVE int kalvoren_run(const char* input, const char* output, const char* marks,
                                      const char* plotDir, const char* diagramsDir,
                                      const char* colourBy, const char* sheet, int headerRow,
                                      int gridHeadings) {
    BatchOptions options;
    options.input = input;
    options.output = output;
    for (const std::string& name : splitLines(marks)) {
        const auto option = optionFromName(name);
        if (!option) {
            messages = "unknown option name '" + name + "'\n";
            return 2;
        }
        options.marks.push_back(*option);
    }
    options.plotDataDir = plotDir;
    options.diagramsDir = diagramsDir;
    options.colourBy = colourBy;
    options.sheet = sheet;
    options.headerRow = headerRow;
    options.gridHeadings = gridHeadings != 0;
    options.jobs = 1;
    std::ostringstream err;
    int status = 1;
    try {
        status = runBatch(options, err);
    } catch (const std::bad_alloc&) {
        err << "kalvoren-calc: the browser gave the page too little memory for this table\n";
    } catch (const std::exception& e) {
        err << "kalvoren-calc: " << e.what() << '\n';
    }
    messages = err.str();
    return status;
}

EMSCRIPTEN_KEEPALIVE const char* kalvoren_messages() {
    return messages.c_str();
}

// How the reader takes `input` (as Import Table shows it), as JSON: where the analyses are,
// the sheets, each column's use or why it is not used, the notes, and the cells of the
// first rows that are not plain numbers and those read with a decimal comma.
EMSCRIPTEN_KEEPALIVE const char* kalvoren_describe(const char* input, const char* sheet,
                                                   int headerRow) {
    TableReaderOptions options;
    options.sheet = sheet;
    options.headingRow = headerRow;
    answer.clear();
    try {
        // An analysis file (the desktop program's own) has no headings to show: its 42
        // fields stand in the entry table's order. The run reads it, as the batch tool does.
        std::string first;
        if (std::FILE* f = std::fopen(input, "rb")) {
            first.push_back(static_cast<char>(std::fgetc(f)));
            std::fclose(f);
        }
        TableReader reader(input, options);
        if (lowerExtension(input) == ".pyx" || (!reader.ok() && first == "\"")) {
            answer =
                "{\"ok\":true,\"error\":\"\",\"where\":\"an analysis file, its 42 fields in "
                "the entry table's order\",\"workbook\":false,\"sheet\":-1,\"sheets\":[],"
                "\"headingRow\":0,\"columns\":[],\"notes\":[],\"cells\":[],\"rowsLooked\":0,"
                "\"decimalCommaCells\":0}";
            return answer.c_str();
        }
        const TableDescription& d = reader.description();
        answer = "{\"ok\":";
        answer += reader.ok() ? "true" : "false";
        answer += ",\"error\":";
        appendJsonString(answer, reader.ok() ? std::string() : reader.error());
        answer += ",\"where\":";
        appendJsonString(answer, reader.ok() ? d.where() : std::string());
        answer += ",\"workbook\":";
        answer += d.workbook ? "true" : "false";
        answer += ",\"sheet\":" + std::to_string(d.sheet) + ",\"sheets\":[";
        for (std::size_t i = 0; i < d.sheets.size(); ++i) {
            if (i) answer += ',';
            appendJsonString(answer, d.sheets[i]);
        }
        answer += "],\"headingRow\":" + std::to_string(d.headingRow) + ",\"columns\":[";
        for (std::size_t i = 0; i < d.columns.size(); ++i) {
            const ColumnUse& c = d.columns[i];
            if (i) answer += ',';
            answer += "{\"heading\":";
            appendJsonString(answer, c.heading);
            answer += ",\"used\":";
            answer += c.entryColumn != 0 ? "true" : "false";
            answer += ",\"meaning\":";
            appendJsonString(answer, c.meaning);
            answer += ",\"reason\":";
            appendJsonString(answer, c.reason);
            answer += ",\"silent\":";
            answer += c.silent ? "true" : "false";
            answer += '}';
        }
        answer += "],\"notes\":[";
        for (std::size_t i = 0; i < d.notes.size(); ++i) {
            if (i) answer += ',';
            appendJsonString(answer, d.notes[i]);
        }
        answer += "],\"cells\":[";
        long long rows = 0;
        int kept = 0;
        if (reader.ok()) {
            InputRow row;
            // The first rows are enough for a preview; the run reports every such cell.
            while (rows < 1000 && reader.next(row)) {
                ++rows;
                for (const NonNumericCell& cell : row.notes) {
                    if (kept == 200) break;
                    if (kept++) answer += ',';
                    answer += "{\"row\":" + std::to_string(cell.row) +
                              ",\"column\":" + std::to_string(cell.column) + ",\"heading\":";
                    appendJsonString(answer,
                                     cell.column >= 0 && cell.column < kTableColumns
                                         ? kEntryHeadings[static_cast<std::size_t>(cell.column)]
                                         : std::string_view());
                    answer += ",\"text\":";
                    appendJsonString(answer, cell.text);
                    answer += '}';
                }
            }
        }
        answer += "],\"rowsLooked\":" + std::to_string(rows) +
                  ",\"decimalCommaCells\":" + std::to_string(reader.decimalCommaCells()) + '}';
    } catch (const std::exception& e) {
        answer = "{\"ok\":false,\"error\":";
        appendJsonString(answer, e.what());
        answer += '}';
    }
    return answer.c_str();
}

// The result table's headings as JSON: {"names": [...], "grid": [...], "accuracy": [...],
// "checks": N}. Names and grid are as the batch tool writes them without and with
// --grid-headings; accuracy stands beside the names (the first column being input_row):
// a method's measured accuracy, as the results screen's heading tooltip gives it, or "";
// checks is the column of the failed checks' codes among the names.
EMSCRIPTEN_KEEPALIVE const char* kalvoren_headings() {
    answer = "{";
    for (const auto style : {HeadingStyle::Names, HeadingStyle::Grid}) {
        answer += style == HeadingStyle::Names ? "\"names\":[" : ",\"grid\":[";
        bool first = true;
        for (const std::string_view h : resultTableHeadings(style)) {
            if (!first) answer += ',';
            first = false;
            appendJsonString(answer, h);
        }
        answer += ']';
    }
    answer += ",\"accuracy\":[";
    const std::vector<std::string_view> names = resultTableHeadings(HeadingStyle::Names);
    std::size_t checks = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == kChecksColumnName) checks = i;
        if (i) answer += ',';
        const ThermobarometerInfo* t =
            i == 0 ? nullptr : thermobarometerInColumn(static_cast<int>(i) - 1);
        appendJsonString(answer, t ? "Measured: " + accuracyLine(t->id) : std::string());
    }
    answer += "],\"checks\":" + std::to_string(checks) + '}';
    return answer.c_str();
}

// The sentences of the checks named in a checks field ("TOTAL_LOW;KD_FEMG"), one per line,
// as the results screen's tooltip gives them.
EMSCRIPTEN_KEEPALIVE const char* kalvoren_check_sentences(const char* codes) {
    answer = checkSentencesFor(codes);
    return answer.c_str();
}

// The diagrams as JSON, in menu order: the submenu, the menu caption and the
// file the batch tool writes.
EMSCRIPTEN_KEEPALIVE const char* kalvoren_diagram_names() {
    answer = "[";
    for (const DiagramEntry& d : kDiagramCatalogue) {
        if (answer.size() > 1) answer += ',';
        answer += "{\"menu\":";
        appendJsonString(answer, kDiagramSubmenus[static_cast<std::size_t>(d.submenu)].caption);
        answer += ",\"caption\":";
        appendJsonString(answer, d.caption);
        answer += ",\"file\":";
        appendJsonString(answer, d.svgFile);
        answer += '}';
    }
    answer += ']';
    return answer.c_str();
}
}
