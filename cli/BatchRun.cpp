#include "cli/BatchRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include <sched.h>
#include <unistd.h>

#include "classification/CheckRules.h"
#include "classification/ResultRow.h"
#include "classification/RowChecks.h"
#include "classification/RunCalculation.h"
#include "cli/ResultTable.h"
#include "cli/ResultTableFile.h"
#include "diagrams/DiagramColouring.h"
#include "diagrams/DiagramFiles.h"
#include "engine/LeadingNumber.h"
#include "engine/NumberFormat.h"
#include "entry/AnalysisFile.h"
#include "entry/AnalysisTable.h"
#include "entry/DelimitedText.h"
#include "entry/RowPairing.h"
#include "entry/TableEntrySource.h"
#include "entry/TableReader.h"
#include "platform/ResultsWorkbook.h"
#include "platform/Workbook.h"
#include "platform/grid/CellGrid.h"

namespace kalvoren {

namespace {

namespace fs = std::filesystem;

// Writes the result table row by row through the result file, with a progress bar on a
// terminal.
class ResultTableWriter final : public ResultSink {
  public:
    ResultTableWriter(ResultTableFile& out, HeadingStyle style, bool keepEmpty, bool progress,
                      const TableReader* reader, bool spread = false, bool sentences = false)
        : out_(out),
          style_(style),
          spread_(spread),
          sentences_(sentences),
          keepEmpty_(keepEmpty),
          progress_(progress),
          reader_(reader),
          start_(std::chrono::steady_clock::now()) {
        out_.writeHeadings();
    }
    ~ResultTableWriter() override {
        if (shown_) std::fputs("\n", stderr);
    }

    void appendResultRow(std::string_view text, const RowResult& row) override {
        fields_.clear();
        appendResultTableRow(fields_, style_, text, row, spread_);
        if (sentences_) {
            // One line: the sentences joined by " | ".
            fields_.push_back('\t');
            for (const char c : rowCheckSentences(row))
                c == '\n' ? fields_.append(" | ") : fields_.append(1, c);
        }
        out_.writeRow(fields_);
        tick();
    }

    bool failed() const override { return out_.failed(); }

    void skippedRow(int rowNumber) override {
        if (keepEmpty_) {
            fields_.clear();
            appendEmptyResultTableRow(fields_, style_, rowNumber, spread_);
            if (sentences_) fields_.push_back('\t');
            out_.writeRow(fields_);
        }
        tick();
    }

    void otherPhaseRow(int rowNumber, std::string_view label) override {
        if (keepEmpty_) {
            fields_.clear();
            const std::string checks = otherPhaseChecksText(label);
            appendEmptyResultTableRow(fields_, style_, rowNumber, spread_, checks);
            if (sentences_)
                fields_.append("\t").append(checks).append(": another phase, not calculated.");
            out_.writeRow(fields_);
        }
        tick();
    }

  private:
    void tick() {
        ++rows_;
        if (!progress_ || (rows_ & 4095) != 0 || rows_ < 5000) return;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double rate = seconds > 0 ? rows_ / seconds : 0;
        std::string left = "";
        if (reader_ && reader_->fileBytes() > 0 && reader_->bytesRead() > 0) {
            const double share =
                std::min(1.0, static_cast<double>(reader_->bytesRead()) / reader_->fileBytes());
            const double remaining = share > 0 ? seconds * (1 - share) / share : 0;
            left = ", " + std::to_string(static_cast<long long>(remaining + 0.5)) + " s left";
            const int width = 30;
            const int filled = static_cast<int>(share * width + 0.5);
            left = " [" + std::string(filled, '#') + std::string(width - filled, '.') + "]" + left;
        }
        std::fprintf(stderr, "\r%lld rows, %.0f rows/s%s   ", rows_, rate, left.c_str());
        shown_ = true;
    }

    ResultTableFile& out_;
    HeadingStyle style_;
    bool spread_ = false;
    bool sentences_ = false;
    bool keepEmpty_;
    bool progress_;
    const TableReader* reader_;
    std::chrono::steady_clock::time_point start_;
    long long rows_ = 0;
    bool shown_ = false;
    std::string fields_;
};

void reportNonNumeric(const RunReport& report, std::ostream& err) {
    const auto& cells = report.nonNumericCells;
    const std::size_t count = report.nonNumericCellCount;
    if (count == 0) return;
    err << "kalvoren-calc: " << count << (count == 1 ? " cell was" : " cells were")
        << " not a plain number and read by its leading number:\n";
    const std::size_t shown = std::min<std::size_t>(cells.size(), 20);
    for (std::size_t i = 0; i < shown; ++i) {
        const NonNumericCell& c = cells[i];
        std::string heading(kEntryHeadings[c.column]);
        while (!heading.empty() && heading.back() == ' ') heading.pop_back();
        err << "  row " << c.row << ", " << heading << ": \"" << c.text << "\" read as "
            << (std::isnan(c.valueRead) ? std::string("blank") : formatGeneral(c.valueRead))
            << '\n';
    }
    if (count > shown) err << "  ... and " << count - shown << " more\n";
}

// The analyses the run passed over, the defaults it used: said, not left for the user to
// find in the results.
void reportRows(const RunReport& report, std::ostream& err) {
    if (defaultsUsed(report)) err << "kalvoren-calc: " << kDefaultsUsedMessage << '\n';
    const auto rows = [](long long n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); };
    if (report.rowsWithDefaultPressure > 0)
        err << "kalvoren-calc: the default P = 5 kbar was used in "
            << rows(report.rowsWithDefaultPressure) << " (P empty or 0)\n";
    if (report.rowsWithDefaultTemperature > 0)
        err << "kalvoren-calc: the default T = 900 \xC2\xB0"
               "C was used in "
            << rows(report.rowsWithDefaultTemperature) << " (T empty)\n";
    if (report.rowsWithoutSilica > 0) {
        err << "kalvoren-calc: " << rows(report.rowsWithoutSilica)
            << (report.rowsWithoutSilica == 1 ? " was" : " were")
            << " skipped because the clinopyroxene SiO2 was empty or 0: ";
        for (std::size_t i = 0; i < report.rowsWithoutSilicaShown.size(); ++i)
            err << (i ? ", " : "") << report.rowsWithoutSilicaShown[i];
        if (report.rowsWithoutSilica > static_cast<long long>(report.rowsWithoutSilicaShown.size()))
            err << ", ...";
        err << '\n';
    }
}

// The rows of other phases the reader passed over, and the labels it did not know.
void reportPhases(const TableDescription& d, std::ostream& err) {
    const auto column = [&] {
        return d.phaseColumn >= 0 && d.phaseColumn < static_cast<int>(d.columns.size())
                   ? " (column \"" + d.columns[static_cast<std::size_t>(d.phaseColumn)].heading +
                         "\")"
                   : std::string();
    };
    if (const long long n = d.passedOverRows(); n > 0)
        err << "kalvoren-calc: " << n << (n == 1 ? " row" : " rows")
            << " of other phases passed over" << column() << ": " << d.passedOverText() << '\n';
    if (d.unknownLabels > 0) {
        err << "kalvoren-calc: " << d.unknownLabels
            << (d.unknownLabels == 1 ? " row names" : " rows name") << " no phase the program knows"
            << column() << " and " << (d.unknownLabels == 1 ? "was" : "were")
            << " read by its columns: ";
        for (std::size_t i = 0; i < d.unknownLabelsShown.size(); ++i)
            err << (i ? ", " : "") << '"' << d.unknownLabelsShown[i] << '"';
        err << (d.unknownLabels > static_cast<long long>(d.unknownLabelsShown.size()) ? ", ...\n"
                                                                                      : "\n");
    }
}

// The rows that failed each check, in the order of the codes.
void reportFailedChecks(const RunReport& report, std::ostream& err) {
    if (report.rowsFailingAnyCheck == 0) return;
    err << "kalvoren-calc: " << report.rowsFailingAnyCheck << " of " << report.rowsCalculated
        << " analyses failed a check (column " << kChecksColumnName << "; docs/methods.md):";
    for (int c = 0; c < kCheckCodeCount; ++c) {
        const long long rows = report.rowsFailingCheck[static_cast<std::size_t>(c)];
        if (rows > 0) err << ' ' << checkName(static_cast<CheckCode>(c)) << ' ' << rows;
    }
    err << '\n';
}

}  // namespace

bool isAnalysisFile(const std::string& path) {
    if (lowerExtension(path) == ".pyx") return true;
    if (hasWorkbookExtension(path)) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    char head[4096];
    const std::size_t n = std::fread(head, 1, sizeof head, f.get());
    const std::string_view text(head, n);
    const std::size_t cr = text.find('\r');
    if (n == 0 || head[0] != '"' || cr == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, cr);
    return line.find('\n') == std::string_view::npos &&
           std::count(line.begin(), line.end(), '\t') == kTableColumns - 2;
}

namespace {

// Rows of the input (the analysis file's are its 1000), for the workbook row limit.
long long countInputRows(const std::string& path, const TableDescription& description) {
    if (description.workbook) {
        std::string error;
        const auto book = WorkbookFile::open(path, error);
        long long rows = 0;
        if (book && description.sheet >= 0)
            book->forEachRow(static_cast<std::size_t>(description.sheet),
                             [&](int index, const std::vector<WorkbookCell>&) {
                                 rows = index + 1;
                                 return true;
                             });
        return std::max(0LL, rows - description.headingRow);
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return 0;
    DelimitedTextReader reader(f.get(), {description.separator, std::nullopt});
    long long n = 0;
    while (reader.next()) ++n;
    return std::max(0LL, n - description.headingRow);
}

// What the reader took from the table: where the headings are and what each column is.
void describeTable(const TableDescription& d, bool quiet, std::ostream& err) {
    // The sheet of a workbook is always named: it may not be the one the user saw last.
    if (!quiet || d.workbook) err << "kalvoren-calc: reading " << d.where() << '\n';
    if (!quiet) {
        const std::vector<std::string> used = d.usedColumns();
        if (!used.empty()) {
            err << "kalvoren-calc: columns used:\n";
            for (const std::string& line : used) err << "  " << line << '\n';
        }
    }
    const std::vector<std::string> unused = d.unusedColumns();
    if (!unused.empty()) {
        err << "kalvoren-calc: columns not used:\n";
        for (const std::string& line : unused) err << "  " << line << '\n';
    }
    for (const std::string& note : d.notes) err << "kalvoren-calc: " << note << '\n';
}

// Passes the result rows on and keeps the column the diagrams are coloured by. A run
// whose results or data files cannot be written is stopped: it fails whatever follows.
class ColouringSink final : public ResultSink {
  public:
    ColouringSink(ResultSink& inner, ColourRecorder* recorder, const PlotDataSink* plotData)
        : inner_(inner), recorder_(recorder), plotData_(plotData) {}
    void appendResultRow(std::string_view rowText, const RowResult& row) override {
        if (recorder_ != nullptr) recorder_->add(rowText);
        inner_.appendResultRow(rowText, row);
    }
    void skippedRow(int rowNumber) override { inner_.skippedRow(rowNumber); }
    void otherPhaseRow(int rowNumber, std::string_view label) override {
        inner_.otherPhaseRow(rowNumber, label);
    }
    bool failed() const override {
        return inner_.failed() || (plotData_ != nullptr && !plotData_->errors().empty());
    }

  private:
    ResultSink& inner_;
    ColourRecorder* recorder_;
    const PlotDataSink* plotData_;
};

}  // namespace

int defaultJobs() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int runBatch(const BatchOptions& options, std::ostream& err) {
    const ResultFileFormat outFormat = resultFileFormatFor(options.output);
    const bool toWorkbook = outFormat == ResultFileFormat::Xlsx;
    const HeadingStyle style = options.gridHeadings ? HeadingStyle::Grid : HeadingStyle::Names;

    if (!fs::exists(options.input)) {
        err << "kalvoren-calc: cannot read '" << options.input << "': No such file or directory\n";
        return 1;
    }
    // The diagram options are checked before anything is read or written.
    const std::optional<DiagramFormat> diagramFormat = diagramFormatFromName(options.diagramFormat);
    if (!diagramFormat) {
        err << "kalvoren-calc: unknown diagram format '" << options.diagramFormat
            << "' (svg, pdf or png)\n";
        return 2;
    }
    if (!(options.diagramDpi >= kLowestDpi && options.diagramDpi <= kHighestDpi)) {
        err << "kalvoren-calc: --dpi must lie between 36 and 2400\n";
        return 2;
    }
    const std::optional<PtPairing> ptPairing = ptPairingFromName(options.ptPairing);
    if (!ptPairing) {
        err << "kalvoren-calc: unknown --pt-pairing '" << options.ptPairing
            << "' (recommended, 32a32d, NT00, 38_36 or 39_37)\n";
        return 2;
    }
    if (!(options.crustDensity >= kLowestCrustDensity &&
          options.crustDensity <= kHighestCrustDensity)) {
        err << "kalvoren-calc: --crust-density must lie between 1 and 5 g/cm3\n";
        return 2;
    }
    std::optional<std::size_t> colourColumn;
    if (!options.colourBy.empty()) {
        colourColumn = findResultColumn(options.colourBy);
        if (!colourColumn) {
            err << "kalvoren-calc: --colour-by: no result column is headed '" << options.colourBy
                << "'\n";
            return 2;
        }
    }

    // The input: an analysis file goes through the table, like the desktop program; other
    // tables are streamed row by row.
    CellGrid table;
    std::unique_ptr<TableEntrySource> tableRows;
    std::unique_ptr<TableReader> reader;
    const bool analysisFile = isAnalysisFile(options.input);
    if (analysisFile) {
        capCell(table);
        const AnalysisLoad load = loadAnalysisFile(table, options.input, "");
        if (!load.read) {
            err << "kalvoren-calc: " << load.reason << '\n';
            return 1;
        }
        if (!load.warning.empty()) err << "kalvoren-calc: " << load.warning << '\n';
        tableRows = std::make_unique<TableEntrySource>(table);
    } else {
        TableReaderOptions readerOptions;
        readerOptions.sheet = options.sheet;
        readerOptions.headingRow = options.headerRow;
        readerOptions.positional = options.positional;
        // Pairs name two input rows each, so only single rows line up with the input.
        readerOptions.keepOtherPhaseRows = options.keepEmpty && options.pairBy.empty();
        reader = std::make_unique<TableReader>(options.input, readerOptions);
        if (!reader->ok()) {
            err << "kalvoren-calc: " << reader->error() << '\n';
            if (reader->description().firstRowAllNumbers && !options.positional)
                err << "(its first row is all numbers: a table without a heading row in the "
                       "analysis file's field order is read with --positional)\n";
            return 1;
        }
        describeTable(reader->description(), options.quiet, err);
    }
    if (!options.pairBy.empty() && !reader) {
        err << "kalvoren-calc: --pair-by pairs the rows of a table with named columns; an "
               "analysis file already holds its pairs side by side\n";
        return 2;
    }
    // Pairs: the rows of the table (and of a sheet named for orthopyroxene beside the one
    // read) paired by a column.
    std::unique_ptr<TableReader> opxReader;
    std::unique_ptr<PairedRows> paired;
    if (!options.pairBy.empty()) {
        std::vector<TableReader*> readers{reader.get()};
        opxReader = orthopyroxeneSheetReader(options.input, *reader);
        if (opxReader) {
            if (!opxReader->ok()) {
                err << "kalvoren-calc: " << opxReader->error() << '\n';
                return 1;
            }
            describeTable(opxReader->description(), options.quiet, err);
            readers.push_back(opxReader.get());
        }
        paired = std::make_unique<PairedRows>(readers, options.pairBy);
        if (!paired->ok()) {
            err << "kalvoren-calc: " << paired->error() << '\n';
            return 2;
        }
    }

    // A workbook holds 1,048,576 rows: the heading rows and the results.
    if (toWorkbook) {
        const long long inputRows =
            analysisFile ? kDataRows : countInputRows(options.input, reader->description());
        const long long limit =
            ResultsWorkbookWriter::kMaxRows - (style == HeadingStyle::Grid ? 2 : 1);
        if (inputRows > limit) {
            err << "kalvoren-calc: '" << options.input << "' holds " << inputRows
                << " rows, more than the " << limit
                << " a workbook can take below its heading rows; write .tsv or .csv instead\n";
            return 1;
        }
    }

    std::string error;
    std::vector<ExtraResultColumn> extra;
    if (options.checkSentences) extra.push_back({"check_sentences", "Check sentences", false});
    ResultTableFile out(options.output, outFormat, style, std::move(extra),
                        options.uncertainty.enabled());
    if (!out.open(error)) {
        err << "kalvoren-calc: " << error << '\n';
        return 1;
    }

    OptionMarks marks;
    for (const Option o : options.marks) marks.setMarked(o, true);

    // The diagrams are drawn from the run's own data files: without --plot-data they go to
    // a scratch folder that is removed afterwards.
    fs::path plotFolder = options.plotDataDir;
    struct ScratchFolder {
        fs::path path;
        ~ScratchFolder() {
            std::error_code ec;
            if (!path.empty()) fs::remove_all(path, ec);
        }
    } scratch;
    if (plotFolder.empty() && !options.diagramsDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "kalvoren-plot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            err << "kalvoren-calc: cannot create a folder for the diagrams' data files: "
                << std::strerror(errno) << '\n';
            return 1;
        }
        scratch.path = plotFolder = pattern;
    }
    std::unique_ptr<PlotDataFiles> plotData;
    if (!plotFolder.empty()) {
        std::error_code ec;
        fs::create_directories(plotFolder, ec);
        if (!fs::is_directory(plotFolder)) {
            err << "kalvoren-calc: cannot create the folder '" << plotFolder.string() << "'"
                << (ec ? ": " + ec.message() : std::string()) << '\n';
            return 1;
        }
        plotData = std::make_unique<PlotDataFiles>(plotFolder);
    }

    EntrySource& rows = tableRows ? static_cast<EntrySource&>(*tableRows)
                        : paired  ? static_cast<EntrySource&>(*paired)
                                  : static_cast<EntrySource&>(*reader);
    RunReport report;
    std::optional<ColourRecorder> colour;
    if (colourColumn) colour.emplace(*colourColumn, options.colourBy);
    const int jobs = std::max(1, options.jobs);
    {
        const bool progress =
            !options.quiet && ::isatty(STDERR_FILENO) && !toWorkbook && !out.isStandardOutput();
        ResultTableWriter writer(out, style, options.keepEmpty, progress, reader.get(),
                                 options.uncertainty.enabled(), options.checkSentences);
        ColouringSink sink(writer, colour ? &*colour : nullptr, plotData.get());
        report = RunCalculation({rows, sink, plotData.get(), options.uncertainty}, marks, jobs);
    }

    // A run that fails changes no output.
    const auto fail = [&](const std::string& message) {
        out.discard();  // an unfinished workbook or table is discarded
        err << "kalvoren-calc: " << message << '\n';
        return 1;
    };
    if (reader && !reader->error().empty()) return fail(reader->error());
    if (opxReader && !opxReader->error().empty()) return fail(opxReader->error());
    if (!report.dataFileErrors.empty()) {
        for (std::size_t i = 0; i + 1 < report.dataFileErrors.size(); ++i)
            err << "kalvoren-calc: " << report.dataFileErrors[i] << '\n';
        return fail(report.dataFileErrors.back());
    }
    // A run stopped by its output says only why: committing gives the reason.
    if (!report.resultsFailed) {
        if (reader) reportPhases(reader->description(), err);
        if (opxReader) reportPhases(opxReader->description(), err);
        if (paired) {
            const auto rows = [](long long n, const char* what) {
                return std::to_string(n) + " " + what + (n == 1 ? " row" : " rows");
            };
            err << "kalvoren-calc: " << paired->pairs()
                << (paired->pairs() == 1 ? " pair" : " pairs")
                << " of a clinopyroxene and an orthopyroxene with the same \"" << options.pairBy
                << "\"";
            if (paired->unpairedCpx() > 0 || paired->unpairedOpx() > 0)
                err << "; without a partner: " << rows(paired->unpairedCpx(), "Cpx") << ", "
                    << rows(paired->unpairedOpx(), "Opx");
            err << '\n';
        }
        reportRows(report, err);
        if (report.rowsCalculated == 0)
            return fail("nothing was calculated from '" + options.input + "': " +
                        (report.rowsWithoutSilica > 0
                             ? std::string("the clinopyroxene SiO2 is empty or 0 in every row")
                         : reader && reader->description().passedOverRows() > 0
                             ? "its analyses are all of other phases (" +
                                   reader->description().passedOverText() + ")"
                             : std::string("it holds no analysis")));
    }
    const bool written = out.finish(error);
    if (!written) {
        err << "kalvoren-calc: " << error << '\n';
        return 1;
    }
    if (!options.diagramsDir.empty()) {
        DiagramWriteOptions diagramOptions;
        diagramOptions.format = diagramFormat.value_or(DiagramFormat::Svg);
        diagramOptions.dpi = options.diagramDpi;
        diagramOptions.draw.pt = {*ptPairing, options.crustDensity};
        diagramOptions.draw.title = !options.noTitle;
        diagramOptions.draw.caption = !options.noCaption;
        if (colour) diagramOptions.colour = &colour->source();
        const DiagramWriteReport diagrams =
            writeDiagrams(plotFolder, options.diagramsDir, diagramOptions);
        for (const std::string& e : diagrams.errors) err << "kalvoren-calc: " << e << '\n';
        if (!diagrams.ok()) return 1;
    }
    reportNonNumeric(report, err);
    if (reader && reader->decimalCommaCells() > 0)
        err << "kalvoren-calc: " << reader->decimalCommaCells()
            << (reader->decimalCommaCells() == 1 ? " cell was" : " cells were")
            << " written with a decimal comma and read as "
            << (reader->decimalCommaCells() == 1 ? "a number" : "numbers")
            << " (\"51,98\" as 51.98)\n";
    if (!options.quiet) {
        err << "kalvoren-calc: " << report.rowsCalculated
            << (report.rowsCalculated == 1 ? " analysis" : " analyses") << " calculated from '"
            << options.input << "'";
        if (report.rowsOrthopyroxeneOnly > 0)
            err << " (" << report.rowsOrthopyroxeneOnly << " of them an orthopyroxene alone)";
        err << '\n';
        reportFailedChecks(report, err);
    }
    return 0;
}

}  // namespace kalvoren
