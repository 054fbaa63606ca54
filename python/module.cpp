// The Python package's door to the calculation (module kalvoren._kalvoren). It only
// converts: Python objects to the tables the readers take, and the run's results to
// arrays. The package's Python side (kalvoren/__init__.py) makes DataFrames of them. Every
// column name and kind comes from the result-column table, so a new column appears here
// without a change.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "classification/AnalysisSpread.h"
#include "classification/CheckRules.h"
#include "classification/MeasuredAccuracy.h"
#include "classification/MethodAccuracy.h"
#include "classification/MethodPublications.h"
#include "classification/PlotDataFile.h"
#include "classification/ResultColumns.h"
#include "classification/ResultRow.h"
#include "classification/RunCalculation.h"
#include "classification/SpreadColumns.h"
#include "classification/Thermobarometers.h"
#include "cli/BatchRun.h"
#include "cli/ResultTable.h"
#include "diagrams/DiagramCatalogue.h"
#include "diagrams/DiagramColouring.h"
#include "diagrams/DiagramExport.h"
#include "diagrams/DiagramFiles.h"
#include "engine/NumberFormat.h"
#include "entry/AnalysisFile.h"
#include "entry/AnalysisTable.h"
#include "entry/ColumnTable.h"
#include "entry/RowPairing.h"
#include "entry/TableEntrySource.h"
#include "entry/TableReader.h"
#include "platform/grid/CellGrid.h"

namespace py = pybind11;

namespace kalvoren {
namespace {

// A table that cannot be read, or from which nothing can be calculated: TableError in
// Python, with the reader's own message.
struct TableRefusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

HeadingStyle headingStyle(const std::string& name) {
    if (name == "names") return HeadingStyle::Names;
    if (name == "grid") return HeadingStyle::Grid;
    throw std::invalid_argument("headings must be \"names\" or \"grid\", not \"" + name + "\"");
}

OptionMarks marksFrom(const std::vector<std::string>& names) {
    OptionMarks marks;
    for (const std::string& name : names) {
        const std::optional<Option> option = optionFromName(name);
        if (!option) {
            std::string known;
            for (int i = 0; i < kOptionCount; ++i)
                known.append(i ? ", " : "").append(optionName(static_cast<Option>(i)));
            throw std::invalid_argument("unknown option name '" + name + "' (" + known + ")");
        }
        marks.setMarked(*option, true);
    }
    return marks;
}

// What each column of the results is: "row" (the input row), "number", "text" or
// "checks", with its label in the chosen heading style.
std::vector<std::pair<std::string, std::string>> resultColumnKinds(HeadingStyle style,
                                                                   bool spread = false) {
    const std::vector<std::string_view> headings = resultTableHeadings(style, spread);
    std::vector<std::pair<std::string, std::string>> out;
    const std::size_t first = style == HeadingStyle::Names ? 1 : 0;
    // The result columns, the checks, then the columns of P and T solved together and the
    // values of the equilibrium tests.
    const std::size_t checksAt = first + kResultColumnTable.size();
    for (std::size_t i = 0; i < headings.size(); ++i) {
        std::string kind;
        if (i < first)
            kind = "row";
        else if (i == checksAt)
            kind = "checks";
        else if (i < checksAt)
            kind = kResultColumnTable[i - first].isNumber() ? "number" : "text";
        else if (i <= checksAt + kJointColumnTable.size())
            kind = kJointColumnTable[i - checksAt - 1].isNumber() ? "number" : "text";
        else
            kind = "number";  // the Monte Carlo's columns
        out.emplace_back(std::string(headings[i]), kind);
    }
    return out;
}

// The run's rows, kept as values (full precision, NaN where the row leaves a field empty)
// and, when asked, as the batch tool's TSV text.
class CollectingSink final : public ResultSink {
  public:
    CollectingSink(bool values, bool text, HeadingStyle style, ColourRecorder* colour, bool spread)
        : values_(values), text_(text), spread_(spread), style_(style), colour_(colour) {
        for (const ResultColumn& c : kResultColumnTable)
            (c.isNumber() ? numberColumns_ : textColumns_)++;
        for (const ResultColumn& c : kJointColumnTable)
            (c.isNumber() ? numberColumns_ : textColumns_)++;
        // The Monte Carlo's columns are all numbers, after every other number.
        spreadFirst_ = numberColumns_;
        if (spread_) numberColumns_ += spreadColumns().size();
        numbers.resize(numberColumns_);
        texts.resize(textColumns_);
        if (text_) {
            bool first = true;
            for (const std::string_view heading : resultTableHeadings(style_, spread_)) {
                if (!first) table.push_back('\t');
                first = false;
                table.append(heading);
            }
            table.push_back('\n');
        }
    }

    void appendResultRow(std::string_view rowText, const RowResult& row) override {
        if (colour_ != nullptr) colour_->add(rowText);
        if (text_) {
            appendResultTableRow(table, style_, rowText, row, spread_);
            table.push_back('\n');
        }
        if (!values_) return;
        const std::size_t at = inputRows.size();
        inputRows.push_back(row.inputRow);
        collect(row, at, ShownResultColumns(row),
                std::make_index_sequence<kResultColumnTable.size()>());
        collectJoint(row, at, std::make_index_sequence<kJointColumnTable.size()>());
        if (spread_) collectSpread(row, at);
        checks.push_back(row.failedChecks.codesText());
    }

    // The text of each row serves the formatted output and the colouring only.
    bool wantsRowText() const override { return text_ || colour_ != nullptr; }

    // When the number of rows is known beforehand (a table in memory), the numbers go
    // straight into the array handed back (numeric columns x rows): growing 190 vectors
    // row by row cost more than calculating.
    void reserve(std::size_t rows) {
        if (!values_ || rows == 0) return;
        block = py::array_t<double>({numberColumns_, rows});
        direct_ = block.mutable_data();
        capacity_ = rows;
        inputRows.reserve(rows);
        checks.reserve(rows);
        for (auto& column : texts) column.reserve(rows);
    }

    bool direct() const { return capacity_ > 0; }
    py::array_t<double> block;  // when reserved
    std::vector<int> inputRows;
    std::vector<std::vector<double>> numbers;  // otherwise
    std::vector<std::vector<std::string>> texts;
    std::vector<std::string> checks;
    std::string table;

  private:
    // Where column I goes among the numeric columns, or among the texts.
    static constexpr std::array<std::size_t, kResultColumnTable.size()> kPlace = [] {
        std::array<std::size_t, kResultColumnTable.size()> place{};
        std::size_t numbers = 0, texts = 0;
        for (std::size_t i = 0; i < place.size(); ++i)
            place[i] = kResultColumnTable[i].isNumber() ? numbers++ : texts++;
        return place;
    }();

    // The columns of P and T solved together and the equilibrium tests' values come after
    // all the others, numbers after the result columns' numbers and texts after their
    // texts, as they stand in the headings.
    static constexpr std::array<std::size_t, kJointColumnTable.size()> kJointPlace = [] {
        std::array<std::size_t, kJointColumnTable.size()> place{};
        std::size_t numbers = 0, texts = 0;
        for (const ResultColumn& c : kResultColumnTable) (c.isNumber() ? numbers : texts)++;
        for (std::size_t i = 0; i < place.size(); ++i)
            place[i] = kJointColumnTable[i].isNumber() ? numbers++ : texts++;
        return place;
    }();

    // Column I of a row: the table is known when the module is built, so every column
    // becomes straight-line code, as in the row's writer.
    template <std::size_t I>
    void collectColumn(const RowResult& row, std::size_t at, const ShownResultColumns& shown) {
        constexpr ResultColumn column = kResultColumnTable[I];
        if constexpr (column.isNumber()) {
            const double value =
                shown(static_cast<int>(I)) ? column.number(row).value() : std::nan("");
            if (at < capacity_)
                direct_[kPlace[I] * capacity_ + at] = value;
            else
                numbers[kPlace[I]].push_back(value);
        } else {
            std::string& text = texts[kPlace[I]].emplace_back();
            if (shown(static_cast<int>(I))) appendColumnValue(text, static_cast<int>(I), row);
        }
    }
    template <std::size_t I>
    void collectJointColumn(const RowResult& row, std::size_t at) {
        constexpr ResultColumn column = kJointColumnTable[I];
        if constexpr (column.isNumber()) {
            const double value = column.number(row).value();
            if (at < capacity_)
                direct_[kJointPlace[I] * capacity_ + at] = value;
            else
                numbers[kJointPlace[I]].push_back(value);
        } else {
            texts[kJointPlace[I]].emplace_back(column.text(row));
        }
    }
    void collectSpread(const RowResult& row, std::size_t at) {
        const std::vector<SpreadColumn>& columns = spreadColumns();
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const double value = columns[k].value(row, columns[k].index).value();
            if (at < capacity_)
                direct_[(spreadFirst_ + k) * capacity_ + at] = value;
            else
                numbers[spreadFirst_ + k].push_back(value);
        }
    }
    template <std::size_t... I>
    void collectJoint(const RowResult& row, std::size_t at, std::index_sequence<I...>) {
        (collectJointColumn<I>(row, at), ...);
    }
    template <std::size_t... I>
    void collect(const RowResult& row, std::size_t at, const ShownResultColumns& shown,
                 std::index_sequence<I...>) {
        (collectColumn<I>(row, at, shown), ...);
    }

    bool values_;
    bool text_;
    bool spread_;
    std::size_t spreadFirst_ = 0;
    HeadingStyle style_;
    ColourRecorder* colour_;
    std::size_t numberColumns_ = 0;
    std::size_t textColumns_ = 0;
    double* direct_ = nullptr;
    std::size_t capacity_ = 0;
};

// What the caller asks of a run.
struct RunRequest {
    std::vector<std::string> marks;
    int jobs = 1;
    std::string headings = "names";
    bool values = true;
    bool text = false;
    // The Monte Carlo of the analysis, as `--mc` and `--seed`: no draws, none.
    int draws = 0;
    std::uint64_t seed = UncertaintyOptions::kDefaultSeed;
};

struct RunOutcome {
    std::unique_ptr<CollectingSink> sink;
    RunReport report;
    std::vector<std::string> marksInForce;
};

// Runs the rows of `source` with the engine's own run (and its workers), the interpreter
// left free meanwhile.
// A run that calculates nothing is refused unless `allowNone` (a diagram of no rows is an
// empty diagram).
RunOutcome runRows(EntrySource& source, const RunRequest& request, const std::string& what,
                   PlotDataSink* plotData = nullptr, ColourRecorder* colour = nullptr,
                   bool allowNone = false, std::size_t rowsKnown = 0) {
    if (request.jobs < 1 || request.jobs > 256)
        throw std::invalid_argument("jobs must lie between 1 and 256");
    OptionMarks marks = marksFrom(request.marks);
    const HeadingStyle style = headingStyle(request.headings);
    RunOutcome out;
    if (request.draws < 0) throw std::invalid_argument("the number of draws cannot be negative");
    const UncertaintyOptions uncertainty{request.draws, request.seed};
    out.sink = std::make_unique<CollectingSink>(request.values, request.text, style, colour,
                                                uncertainty.enabled());
    out.sink->reserve(rowsKnown);
    {
        py::gil_scoped_release free;
        out.report =
            RunCalculation({source, *out.sink, plotData, uncertainty}, marks, request.jobs);
    }
    for (int i = 0; i < kOptionCount; ++i)
        if (out.report.marks.isMarked(static_cast<Option>(i)))
            out.marksInForce.emplace_back(optionName(static_cast<Option>(i)));
    if (out.report.rowsCalculated == 0 && !allowNone)
        throw TableRefusal("nothing was calculated from " + what + ": " +
                           (out.report.rowsWithoutSilica > 0
                                ? std::string("the clinopyroxene SiO2 is empty or 0 in every row")
                                : std::string("it holds no analysis")));
    return out;
}

py::dict reportDict(const RunOutcome& run) {
    const RunReport& r = run.report;
    py::dict d;
    d["marks"] = run.marksInForce;
    d["rows_calculated"] = r.rowsCalculated;
    d["rows_skipped"] = r.rowsSkipped;
    d["rows_without_silica"] = r.rowsWithoutSilica;
    d["rows_with_default_pressure"] = r.rowsWithDefaultPressure;
    d["rows_with_default_temperature"] = r.rowsWithDefaultTemperature;
    d["defaults_used"] = defaultsUsed(r) ? py::str(std::string(kDefaultsUsedMessage)) : py::str("");
    py::dict failing;
    for (int c = 0; c < kCheckCodeCount; ++c)
        if (r.rowsFailingCheck[static_cast<std::size_t>(c)] > 0)
            failing[py::str(std::string(checkName(static_cast<CheckCode>(c))))] =
                r.rowsFailingCheck[static_cast<std::size_t>(c)];
    d["rows_failing_check"] = failing;
    py::list cells;
    for (const NonNumericCell& c : r.nonNumericCells) {
        std::string heading(kEntryHeadings[static_cast<std::size_t>(c.column)]);
        while (!heading.empty() && heading.back() == ' ') heading.pop_back();
        cells.append(py::make_tuple(c.row, heading, c.text, c.valueRead));
    }
    d["non_numeric_cells"] = cells;
    d["non_numeric_cell_count"] = r.nonNumericCellCount;
    return d;
}

// A column of texts as a list of str, the column's memory given back.
py::list textList(std::vector<std::string>& column) {
    const std::size_t rows = column.size();
    py::list values(rows);
    // Names, groups, modifiers, check marks and check codes repeat: one str object serves
    // each text seen before (among the first few hundred different ones).
    std::unordered_map<std::string_view, PyObject*> seen;
    for (std::size_t i = 0; i < rows; ++i) {
        PyObject* s = nullptr;
        if (const auto found = seen.find(column[i]); found != seen.end()) {
            s = found->second;
            Py_INCREF(s);
        } else {
            // Texts are the table's as read: undecodable bytes of a legacy file are kept
            // visible rather than failing the whole column.
            s = PyUnicode_DecodeUTF8(column[i].data(), static_cast<py::ssize_t>(column[i].size()),
                                     "replace");
            if (s == nullptr) throw py::error_already_set();
            if (seen.size() < 512) seen.emplace(column[i], s);
        }
        PyList_SET_ITEM(values.ptr(), static_cast<py::ssize_t>(i), s);
    }
    seen.clear();
    std::vector<std::string>().swap(column);
    return values;
}

// The results as arrays: the numeric columns in one block (columns x rows), the texts as
// lists of str, in the order of the result table.
py::dict resultsDict(RunOutcome& run, const RunRequest& request) {
    CollectingSink& sink = *run.sink;
    py::dict d;
    d["columns"] = resultColumnKinds(headingStyle(request.headings), request.draws > 0);
    d["report"] = reportDict(run);
    if (request.text) d["text"] = py::bytes(sink.table).attr("decode")("utf-8", "replace");
    if (!request.values) return d;
    const std::size_t rows = sink.inputRows.size();
    if (sink.direct()) {
        // Rows passed over leave the end of the block unused.
        d["numbers"] = rows == static_cast<std::size_t>(sink.block.shape(1))
                           ? py::object(sink.block)
                           : sink.block[py::make_tuple(
                                 py::slice(0, static_cast<py::ssize_t>(sink.block.shape(0)), 1),
                                 py::slice(0, static_cast<py::ssize_t>(rows), 1))];
    } else {
        py::array_t<double> block({sink.numbers.size(), rows});
        auto view = block.mutable_unchecked<2>();
        for (std::size_t c = 0; c < sink.numbers.size(); ++c) {
            std::memcpy(view.mutable_data(static_cast<py::ssize_t>(c), 0), sink.numbers[c].data(),
                        rows * sizeof(double));
            std::vector<double>().swap(sink.numbers[c]);
        }
        d["numbers"] = block;
    }
    py::list texts;
    for (std::vector<std::string>& column : sink.texts) texts.append(textList(column));
    d["texts"] = texts;
    d["input_row"] = py::array_t<long long>(
        static_cast<py::ssize_t>(rows),
        std::vector<long long>(sink.inputRows.begin(), sink.inputRows.end()).data());
    d["checks"] = textList(sink.checks);
    return d;
}

// ------------------------------------------------------------------- reading tables

py::dict describe(const TableDescription& d) {
    py::dict out;
    out["file"] = d.file.string();
    out["where"] = d.where();
    out["workbook"] = d.workbook;
    out["sheet"] = d.workbook && d.sheet >= 0
                       ? py::object(py::str(d.sheets[static_cast<std::size_t>(d.sheet)]))
                       : py::object(py::none());
    out["sheets"] = d.sheets;
    out["heading_row"] = d.headingRow;
    out["skipped_rows"] = d.skippedRows;
    py::list columns;
    std::vector<std::string> phases;
    for (std::size_t i = 0; i < d.columns.size(); ++i) {
        const ColumnUse& c = d.columns[i];
        py::dict col;
        col["column"] = columnName(static_cast<int>(i), d.naming);
        col["heading"] = c.heading;
        col["used"] = c.entryColumn != 0;
        col["reading"] = c.meaning;
        col["reason"] = c.reason;
        columns.append(col);
        if (c.entryColumn != 0) {
            const std::string phase =
                c.entryColumn < EntryColumn::OpxSample ? "clinopyroxene" : "orthopyroxene";
            if (std::find(phases.begin(), phases.end(), phase) == phases.end())
                phases.push_back(phase);
        }
    }
    out["columns"] = columns;
    out["used"] = d.usedColumns();
    out["not_used"] = d.unusedColumns();
    out["notes"] = d.notes;
    out["phases"] = phases;
    return out;
}

std::unique_ptr<TableReader> openTable(const std::string& path, const std::string& sheet,
                                       int headerRow, bool positional) {
    if (headerRow < 0) throw std::invalid_argument("header_row counts from 1");
    TableReaderOptions options;
    options.sheet = sheet;
    options.headingRow = headerRow;
    options.positional = positional;
    auto reader = std::make_unique<TableReader>(path, options);
    if (!reader->ok()) {
        std::string message = reader->error();
        if (reader->description().firstRowAllNumbers && !positional)
            message +=
                " (its first row is all numbers: a table without a heading row in the "
                "analysis file's field order is read with positional=True)";
        throw TableRefusal(message);
    }
    return reader;
}

// The result columns that carry a row's input, by entry column (1..42); -1 for the two
// empty entry columns.
int resultColumnOfEntry(int entryColumn) {
    if (entryColumn >= EntryColumn::CpxSample && entryColumn < EntryColumn::Pressure)
        return resultColumn("Sample_Cpx") + entryColumn - EntryColumn::CpxSample;
    if (entryColumn == EntryColumn::Pressure) return resultColumn("P_kbar");
    if (entryColumn == EntryColumn::Temperature) return resultColumn("T_C");
    if (entryColumn == EntryColumn::OpxSample) return resultColumn("Sample_Opx");
    if (entryColumn >= EntryColumn::OpxFirstOxide && entryColumn < kTableColumns)
        return resultColumn("SiO2_Opx") + entryColumn - EntryColumn::OpxFirstOxide;
    return -1;
}

// The analyses of a table as the reader takes them, under the result columns' names: the
// numbers as the run reads them (an oxide cell that reads as nothing is 0; P is NaN where
// the row gives none and the run takes its default), T as entered.
py::dict readTable(const std::string& path, const std::string& sheet, int headerRow,
                   bool positional, const std::string& pairBy) {
    std::unique_ptr<TableReader> reader = openTable(path, sheet, headerRow, positional);
    // Pairs: each Cpx row with each Opx row of the same text in `pairBy`, on this sheet and
    // on a sheet named for orthopyroxene beside it, as --pair-by makes them.
    std::unique_ptr<TableReader> opxReader;
    std::unique_ptr<PairedRows> paired;
    if (!pairBy.empty()) {
        opxReader = orthopyroxeneSheetReader(path, *reader);
        if (opxReader && !opxReader->ok()) throw TableRefusal(opxReader->error());
        std::vector<TableReader*> readers{reader.get()};
        if (opxReader) readers.push_back(opxReader.get());
        paired = std::make_unique<PairedRows>(readers, pairBy);
        // The reader's words name the batch tool's option; here it is an argument.
        if (!paired->ok()) {
            std::string message = paired->error();
            if (message.rfind("--pair-by", 0) == 0) message.replace(0, 9, "pair_by");
            throw TableRefusal(message);
        }
    }
    std::vector<InputRow> rows;
    {
        py::gil_scoped_release free;
        InputRow row;
        EntrySource& source = paired ? static_cast<EntrySource&>(*paired) : *reader;
        while (source.next(row))
            if (row.isAnalysis()) rows.push_back(std::move(row));
    }
    if (!reader->error().empty()) throw TableRefusal(reader->error());
    if (opxReader && !opxReader->error().empty()) throw TableRefusal(opxReader->error());
    py::list names, kinds, values;
    py::list numbersRow;
    const auto addNumbers = [&](int entry, auto get) {
        py::array_t<double> a(static_cast<py::ssize_t>(rows.size()));
        auto v = a.mutable_unchecked<1>();
        for (std::size_t i = 0; i < rows.size(); ++i)
            v(static_cast<py::ssize_t>(i)) = get(rows[i].values);
        names.append(std::string(
            kResultColumnTable[static_cast<std::size_t>(resultColumnOfEntry(entry))].name));
        kinds.append("number");
        values.append(a);
    };
    const auto addTexts = [&](int entry, auto get) {
        py::list a;
        for (const InputRow& r : rows)
            a.append(py::bytes(get(r.values)).attr("decode")("utf-8", "replace"));
        names.append(std::string(
            kResultColumnTable[static_cast<std::size_t>(resultColumnOfEntry(entry))].name));
        kinds.append("text");
        values.append(a);
    };
    py::array_t<long long> numbers(static_cast<py::ssize_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        numbers.mutable_at(static_cast<py::ssize_t>(i)) = rows[i].number;
    names.append(std::string(kInputRowColumn));
    kinds.append("row");
    values.append(numbers);
    addTexts(EntryColumn::CpxSample,
             [](const RowInput& in) -> const std::string& { return in.cpx.sample; });
    for (std::size_t k = 0; k < kOxideCount; ++k)
        addNumbers(EntryColumn::CpxFirstOxide + static_cast<int>(k),
                   [k](const RowInput& in) { return in.cpx.oxides[k].value(); });
    addNumbers(EntryColumn::Pressure, [](const RowInput& in) {
        return in.pressureDefaulted ? std::nan("") : in.pressure.value();
    });
    addTexts(EntryColumn::Temperature,
             [](const RowInput& in) -> const std::string& { return in.temperatureText; });
    addTexts(EntryColumn::OpxSample,
             [](const RowInput& in) -> const std::string& { return in.opx.sample; });
    for (std::size_t k = 0; k < kOxideCount; ++k)
        addNumbers(EntryColumn::OpxFirstOxide + static_cast<int>(k), [k](const RowInput& in) {
            return in.hasOpx ? in.opx.oxides[k].value() : std::nan("");
        });
    py::dict out;
    out["names"] = names;
    out["kinds"] = kinds;
    out["values"] = values;
    py::dict description = describe(reader->description());
    if (opxReader) description["orthopyroxene_sheet"] = describe(opxReader->description());
    if (paired) {
        py::dict pairs;
        pairs["column"] = pairBy;
        pairs["pairs"] = paired->pairs();
        pairs["cpx_without_partner"] = paired->unpairedCpx();
        pairs["opx_without_partner"] = paired->unpairedOpx();
        description["pairs"] = pairs;
    }
    out["description"] = description;
    return out;
}

// A table given by its path: an analysis file through the entry table, like the desktop
// program; any other table through the table reader, streamed.
py::dict calculatePath(const std::string& path, const std::string& sheet, int headerRow,
                       bool positional, const RunRequest& request) {
    if (!std::filesystem::exists(path))
        throw TableRefusal("cannot read '" + path + "': No such file or directory");
    CellGrid table;
    std::unique_ptr<TableEntrySource> tableRows;
    std::unique_ptr<TableReader> reader;
    if (isAnalysisFile(path)) {
        capCell(table);
        const AnalysisLoad load = loadAnalysisFile(table, path, "");
        if (!load.read) throw TableRefusal(load.reason);
        tableRows = std::make_unique<TableEntrySource>(table);
    } else {
        reader = openTable(path, sheet, headerRow, positional);
    }
    EntrySource& rows = tableRows ? static_cast<EntrySource&>(*tableRows) : *reader;
    RunOutcome run = runRows(rows, request, "'" + path + "'");
    if (reader && !reader->error().empty()) throw TableRefusal(reader->error());
    py::dict out = resultsDict(run, request);
    out["description"] =
        reader ? py::object(describe(reader->description())) : py::object(py::none());
    return out;
}

// The columns of a DataFrame or dict of arrays: (heading, values), values either a float64
// array (NaN where blank) or a list of str ("" where blank), as the package prepared them.
std::vector<TableColumn> tableColumns(const py::list& columns) {
    std::vector<TableColumn> out;
    out.reserve(columns.size());
    for (const py::handle item : columns) {
        const auto pair = item.cast<py::tuple>();
        if (pair.size() != 2) throw std::invalid_argument("a column is a (heading, values) pair");
        TableColumn column;
        column.heading = pair[0].cast<std::string>();
        const py::handle values = pair[1];
        if (py::isinstance<py::array>(values)) {
            const auto a =
                py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(values);
            if (!a || a.ndim() != 1)
                throw std::invalid_argument("column '" + column.heading +
                                            "' is not one column of numbers");
            column.numeric = true;
            column.numbers.assign(a.data(), a.data() + a.size());
        } else {
            const auto list = values.cast<py::list>();
            column.texts.reserve(list.size());
            for (const py::handle cell : list) {
                if (!PyUnicode_Check(cell.ptr()))
                    throw std::invalid_argument("column '" + column.heading +
                                                "' holds a cell that is not text");
                py::ssize_t size = 0;
                const char* data = PyUnicode_AsUTF8AndSize(cell.ptr(), &size);
                if (data == nullptr) throw py::error_already_set();
                column.texts.emplace_back(data, static_cast<std::size_t>(size));
            }
        }
        out.push_back(std::move(column));
    }
    return out;
}

std::unique_ptr<ColumnTable> columnTable(const py::list& columns,
                                         const std::vector<int>& rowNumbers,
                                         const std::string& name) {
    auto table = std::make_unique<ColumnTable>(tableColumns(columns), rowNumbers, name);
    if (!table->error().empty()) throw TableRefusal(table->error());
    return table;
}

py::dict frameDescription(const ColumnTable& table, const std::string& name) {
    TableDescription d;
    d.file = name;
    d.headingRow = 1;
    d.columns = table.mapping().columns();
    d.notes = table.mapping().notes();
    py::dict out = describe(d);
    out["where"] = name;
    return out;
}

py::dict calculateColumns(const py::list& columns, const std::vector<int>& rowNumbers,
                          const std::string& name, const RunRequest& request) {
    std::unique_ptr<ColumnTable> table = columnTable(columns, rowNumbers, name);
    RunOutcome run = runRows(*table, request, name, nullptr, nullptr, false, table->rows());
    py::dict out = resultsDict(run, request);
    out["description"] = frameDescription(*table, name);
    return out;
}

// --------------------------------------------------------------------- diagrams

int diagramIndex(const std::string& name) {
    std::string wanted;
    for (const char c : name)
        wanted.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const std::string_view suffix : {".svg", ".grf"})
        if (wanted.size() > suffix.size() && wanted.ends_with(suffix))
            wanted.resize(wanted.size() - suffix.size());
    for (int i = 0; i < kDiagramCount; ++i) {
        std::string stem(kDiagramCatalogue[static_cast<std::size_t>(i)].svgFile);
        stem.resize(stem.size() - 4);
        for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (stem == wanted) return i;
    }
    std::string known;
    for (const DiagramEntry& e : kDiagramCatalogue) {
        const std::string_view file = e.svgFile;
        known.append(known.empty() ? "" : ", ").append(file.substr(0, file.size() - 4));
    }
    throw std::invalid_argument("no diagram is named '" + name + "' (" + known + ")");
}

// A scratch folder for a run's data files, removed afterwards.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kalvoren-py-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error(
                std::string("cannot create a folder for the diagram's data: ") +
                std::strerror(errno));
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// The diagram drawn from the rows of a table of analyses (the input columns of a results
// frame), through the run's own data files, coloured by a result column when asked.
std::string diagramSvg(const py::list& columns, const std::vector<std::string>& marks,
                       const std::string& name, const std::string& colourBy, int draws,
                       std::uint64_t seed, const std::string& ptPairing, double crustDensity,
                       bool title, bool caption) {
    const int index = diagramIndex(name);
    DiagramDrawOptions drawOptions;
    const std::optional<PtPairing> pairing = ptPairingFromName(ptPairing);
    if (!pairing)
        throw std::invalid_argument("pt_pairing: '" + ptPairing +
                                    "' is none of recommended, 32a32d, NT00, 38_36, 39_37");
    if (!(crustDensity >= kLowestCrustDensity && crustDensity <= kHighestCrustDensity))
        throw std::invalid_argument("crust_density must lie between 1 and 5 g/cm3");
    drawOptions.pt = {*pairing, crustDensity};
    drawOptions.title = title;
    drawOptions.caption = caption;
    std::optional<std::size_t> colourColumn;
    if (!colourBy.empty()) {
        colourColumn = findResultColumn(colourBy);
        if (!colourColumn)
            throw std::invalid_argument("colour_by: no result column is headed '" + colourBy + "'");
    }
    std::unique_ptr<ColumnTable> table = columnTable(columns, {}, "the results");
    ScratchFolder scratch;
    PlotDataFiles plotData(scratch.path);
    std::optional<ColourRecorder> colour;
    if (colourColumn) colour.emplace(*colourColumn, colourBy);
    RunRequest request;
    request.marks = marks;
    request.values = false;
    // The Monte Carlo only where it is drawn: the P-T diagram's ellipses.
    if (index == kPressureTemperatureDiagram) {
        request.draws = draws;
        request.seed = seed;
    }
    RunOutcome run =
        runRows(*table, request, "the results", &plotData, colour ? &*colour : nullptr, true);
    if (!run.report.dataFileErrors.empty())
        throw std::runtime_error(run.report.dataFileErrors.front());
    py::gil_scoped_release free;
    return renderDiagram(index, scratch.path, colour ? &colour->source() : nullptr, &drawOptions);
}

py::bytes exportSvg(const std::string& svg, const std::string& format, double dpi) {
    const std::optional<DiagramFormat> f = diagramFormatFromName(format);
    if (!f)
        throw std::invalid_argument("unknown diagram format '" + format + "' (svg, pdf or png)");
    if (!(dpi >= kLowestDpi && dpi <= kHighestDpi))
        throw std::invalid_argument("dpi must lie between 36 and 2400");
    ExportedDiagram out;
    {
        py::gil_scoped_release free;
        out = exportDiagram(svg, *f, dpi);
    }
    if (!out.ok()) throw std::runtime_error(out.error);
    return py::bytes(out.bytes);
}

// ------------------------------------------------------------- methods and checks

// The publication whose list of methods names this one: by its label, or by the label
// without the phases it needs ("PN95-BS" for "PN95-BS-Cpx").
std::string citationOf(std::string_view label) {
    std::vector<std::string_view> stems{label};
    for (const std::string_view suffix : {"-Opx-Cpx", "-Cpx-Opx", "-Cpx"})
        if (label.ends_with(suffix)) stems.push_back(label.substr(0, label.size() - suffix.size()));
    const auto partOfName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '(' || c == ')' ||
               c == '/';
    };
    for (const MethodPublication& p : kMethodPublications) {
        const std::string_view used = p.usedFor;
        for (const std::string_view stem : stems) {
            for (std::size_t at = used.find(stem); at != std::string_view::npos;
                 at = used.find(stem, at + 1)) {
                const std::size_t end = at + stem.size();
                const bool before = at == 0 || !partOfName(used[at - 1]);
                const bool after = end == used.size() || !partOfName(used[end]) ||
                                   (used[end] == ')' && stem.back() != ')');
                if (before && after) return p.citation;
            }
        }
    }
    return "";
}

py::list methods() {
    py::list out;
    for (const ThermobarometerInfo& t : kThermobarometers) {
        py::dict m;
        m["method"] = std::string(t.label);
        m["column"] = std::string(kResultColumnTable[static_cast<std::size_t>(t.column)].name);
        const bool pressure = t.estimates == Estimates::Pressure;
        m["estimates"] = pressure ? "pressure" : "temperature";
        m["unit"] = pressure ? "kbar"
                             : "\xC2\xB0"
                               "C";
        m["needs"] = t.needs == Needs::Cpx ? "Cpx" : "Cpx-Opx pair";
        m["citation"] = citationOf(t.label);
        std::vector<std::string> codes;
        std::string range;
        for (const CheckRule& rule : kCheckRules) {
            if ((rule.methods & methodBit(t.id)) == 0) continue;
            const std::string code(checkName(rule.code));
            if (std::find(codes.begin(), codes.end(), code) != codes.end()) continue;
            codes.push_back(code);
            range.append(range.empty() ? "" : " ").append(checkSentence(rule.code));
        }
        m["calibration_range"] = range;
        m["range_checks"] = codes;
        const PublishedAccuracy& published = publishedAccuracy(t.id);
        m["published_error"] = std::string(published.text);
        m["published_sigma"] = published.sigma;
        const MeasuredFigures& measured = kMeasuredAccuracy[static_cast<std::size_t>(t.id)];
        m["measured_n"] = measured.n;
        m["measured_mean"] = measured.mean;
        m["measured_sd"] = measured.sd;
        m["measured_n_passing"] = measured.nPassing;
        m["measured_mean_passing"] = measured.meanPassing;
        m["measured_sd_passing"] = measured.sdPassing;
        out.append(m);
    }
    return out;
}

py::list checks() {
    static constexpr std::array<std::string_view, 5> kKinds{"Cpx analysis", "Opx analysis",
                                                            "temperature", "method", "pair"};
    py::list out;
    for (int c = 0; c < kCheckCodeCount; ++c) {
        const auto code = static_cast<CheckCode>(c);
        const CheckCodeInfo& info = checkInfo(code);
        py::dict d;
        d["code"] = std::string(info.name);
        d["about"] = std::string(kKinds[static_cast<std::size_t>(info.kind)]);
        d["sentence"] = checkSentence(code);
        std::vector<std::string> sources;
        for (const CheckRule& rule : kCheckRules)
            if (rule.code == code &&
                std::find(sources.begin(), sources.end(), rule.source) == sources.end())
                sources.emplace_back(rule.source);
        d["sources"] = sources;
        out.append(d);
    }
    return out;
}

// A value as the result row writes it in column `name`.
std::string formatValue(const std::string& name, double value) {
    const int column = resultColumnIndex(name);
    const int joint = column < 0 ? jointColumnIndex(name) : -1;
    if (column < 0 && joint < 0)
        throw std::invalid_argument("no result column is named '" + name + "'");
    const ResultColumn& c = column >= 0 ? kResultColumnTable[static_cast<std::size_t>(column)]
                                        : kJointColumnTable[static_cast<std::size_t>(joint)];
    std::string out;
    switch (c.format) {
        case ColumnFormat::General:
            appendGeneral(out, value);
            break;
        case ColumnFormat::Fixed4:
            appendFixed(out, value, 4);
            break;
        case ColumnFormat::Fixed2:
            appendFixed(out, value, 2);
            break;
        case ColumnFormat::Whole:
            appendWhole(out, value);
            break;
        default:
            throw std::invalid_argument("column '" + name + "' holds text");
    }
    return out;
}

}  // namespace
}  // namespace kalvoren

PYBIND11_MODULE(_kalvoren, m) {
    using namespace kalvoren;
    m.doc() = "The calculation of Kalvoren, bound for the package kalvoren.";
    py::register_exception<TableRefusal>(m, "TableError", PyExc_ValueError);

    py::class_<RunRequest>(m, "RunRequest")
        .def(py::init<>())
        .def_readwrite("marks", &RunRequest::marks)
        .def_readwrite("jobs", &RunRequest::jobs)
        .def_readwrite("headings", &RunRequest::headings)
        .def_readwrite("values", &RunRequest::values)
        .def_readwrite("text", &RunRequest::text)
        .def_readwrite("draws", &RunRequest::draws)
        .def_readwrite("seed", &RunRequest::seed);

    m.def("result_columns",
          [](const std::string& headings) { return resultColumnKinds(headingStyle(headings)); });
    m.def("default_jobs", &defaultJobs);
    m.def("option_names", [] {
        std::vector<std::string> names;
        for (int i = 0; i < kOptionCount; ++i)
            names.emplace_back(optionName(static_cast<Option>(i)));
        return names;
    });
    m.def("read_table", &readTable);
    m.def("calculate_path", &calculatePath);
    m.def("calculate_columns", &calculateColumns);
    m.def("input_columns", [] {
        std::vector<std::string> names;
        for (int e = 1; e < kTableColumns; ++e)
            if (const int c = resultColumnOfEntry(e); c >= 0)
                names.emplace_back(kResultColumnTable[static_cast<std::size_t>(c)].name);
        return names;
    });
    m.def("diagram_names", [] {
        std::vector<std::pair<std::string, std::string>> names;
        for (const DiagramEntry& e : kDiagramCatalogue) {
            const std::string_view file = e.svgFile;
            std::string caption(e.caption);
            if (const std::size_t at = caption.find("   "); at != std::string::npos)
                caption.erase(0, at + 3);
            names.emplace_back(std::string(file.substr(0, file.size() - 4)), caption);
        }
        return names;
    });
    m.def("diagram_svg", &diagramSvg);
    m.def("export_svg", &exportSvg);
    m.def("methods", &methods);
    m.def("checks", &checks);
    m.def("check_sentences", [](const std::string& codes) { return checkSentencesFor(codes); });
    m.def("format_value", &formatValue);
    m.attr("DEFAULT_DRAWS") = UncertaintyOptions::kDefaultDraws;
    m.attr("DEFAULT_SEED") = UncertaintyOptions::kDefaultSeed;
}
