#pragma once
// The analyses of a user's table, whatever shape it arrives in: a workbook (.xlsx, .xls,
// .ods) or text (.csv, .tsv, .txt, any other name), with named columns. The reader finds
// the sheet that holds the clinopyroxene oxides, the heading row below any title block,
// and what each column names; it skips the rows of units under the headings, and hands
// the rows on one at a time as the run takes them. What it recognised is described for
// the user before anything is calculated. The batch tool and the desktop program's
// Import Table read tables through it.

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "classification/InputRow.h"
#include "entry/ColumnMapping.h"
#include "entry/DelimitedText.h"

namespace kalvoren {

class WorkbookFile;

struct TableReaderOptions {
    std::string sheet;   // a sheet's name, or its number from 1; empty: found
    int headingRow = 0;  // from 1; 0: found
    // No heading row: text in the analysis file's 42-field order, a workbook in the entry
    // table's 43-column layout (column A the row number).
    bool positional = false;
    // Pair each clinopyroxene row with each orthopyroxene row that has the same text in
    // the column of this heading (RowPairing); empty: the rows as they are. The reader
    // itself hands on single rows: the importers pair them.
    std::string pairBy;
    // Why the sheet asked for is read, for the description; empty: "asked for".
    std::string sheetChoice;
    // Hand on each row of another phase as a row without an analysis (InputRow::otherPhase),
    // so that a door can keep a row for every input row; by default they are left out.
    bool keepOtherPhaseRows = false;
};

// How the reader took the table.
struct TableDescription {
    std::filesystem::path file;
    bool workbook = false;

    // Text: how it is written.
    TextFileEncoding encoding = TextFileEncoding::Utf8;
    bool byteOrderMark = false;
    char separator = 0;

    // A workbook: every sheet, the one read, and those that hold clinopyroxene oxide
    // headings (all indices from 0).
    std::vector<std::string> sheets;
    int sheet = -1;
    int activeSheet = -1;
    std::vector<int> sheetsWithOxides;
    // A sheet named for orthopyroxene, holding oxides, that is not the one read (the
    // partner of the sheet read when rows are paired); -1 when none.
    int orthopyroxeneSheet = -1;

    int headingRow = 0;            // from 1; 0 when the table has none (positional)
    int groupRow = 0;              // the row of group headings above it, when used
    std::vector<int> skippedRows;  // units and empty rows right under the headings
    int rowsSearched = 0;          // rows looked through for the headings
    bool firstRowAllNumbers = false;

    // Why the sheet read was chosen ("named for clinopyroxene", "the active sheet").
    std::string sheetChoice;
    // The pyroxene the sheet read is named for ("Opx": its rows are orthopyroxenes).
    RowPhase sheetPhase = RowPhase::Unlabelled;

    std::vector<ColumnUse> columns;
    std::vector<std::string> notes;
    ColumnNaming naming = ColumnNaming::Numbers;

    // The rows of other phases passed over (their phase column names garnet, olivine, ...),
    // counted per phase in the order met; the counts grow as the rows are read.
    struct PhaseCount {
        std::string phase;
        long long rows = 0;
    };
    std::vector<PhaseCount> passedOver;
    int phaseColumn = -1;  // the column that names each row's phase; -1 when none
    // Rows whose phase label names no phase the reader knows: read by their columns.
    long long unknownLabels = 0;
    std::vector<std::string> unknownLabelsShown;  // the first few, as written

    long long passedOverRows() const;
    // "garnet 6, amphibole 3".
    std::string passedOverText() const;

    // "sheet "Cpx" (2 of 3), headings in row 3" or "semicolon-separated UTF-8 text,
    // headings in line 1".
    std::string where() const;
    // The used columns, as "SiO2_Cpx (B): SiO2, clinopyroxene".
    std::vector<std::string> usedColumns() const;
    // The unused columns worth naming, as "Total (N): a total (...)".
    std::vector<std::string> unusedColumns() const;
};

class TableReader final : public EntrySource {
  public:
    // Opens the table and settles its shape; a table that cannot be read as it stands is
    // refused (ok() false, error() says why and what to do, naming the file).
    explicit TableReader(std::filesystem::path file, TableReaderOptions options = {});
    ~TableReader() override;
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    bool ok() const { return refusal_.empty(); }
    // Why the table was refused, or why its reading stopped part way (with the line or
    // row); empty while all is well.
    const std::string& error() const { return refusal_.empty() ? readError_ : refusal_; }
    const TableDescription& description() const { return description_; }
    const ColumnMapping& mapping() const { return mapping_; }

    // The next row after the headings (and the rows of units): its number in the file
    // (line of a text table, row of a sheet) is the row's number.
    bool next(InputRow& row) override;

    // The row last handed on as the entry table's cells, and the units its numbers are in
    // (for a grid that shows the cells rather than calculating them); valid until the next
    // row.
    const EntryRow& cells() const { return entry_; }
    const EntryUnits& units() const { return units_; }

    // The column whose heading is `heading` (blanks around it and case aside), or the
    // column named by its letter in a workbook (number in text, from 1); -1 when none.
    int columnHeaded(std::string_view heading) const;
    // The text of a column in the row last handed on, blanks around it trimmed.
    std::string_view field(int column) const;

    // Cells read with a decimal comma ("51,98").
    long long decimalCommaCells() const { return decimalCommaCells_; }
    // Bytes of a text table read so far and in all, for a progress display (0 for a
    // workbook).
    long long bytesRead() const;
    long long fileBytes() const { return fileBytes_; }

  private:
    // The oxides' 1-sigma errors of the row, from the table's error columns.
    void readErrors(RowInput& values, const std::vector<double>* numbers) const;
    // A row of the table: its number (from 1) and its cells, with the numbers a workbook
    // stored in them (NaN for text).
    struct Row {
        long number = 0;
        std::vector<std::string> texts;
        std::vector<double> numbers;

        // What the row holds in memory, as the queue between the workbook's reading
        // thread and the run counts it.
        std::size_t queuedBytes() const {
            std::size_t bytes = sizeof(Row) + texts.capacity() * sizeof(std::string) +
                                numbers.capacity() * sizeof(double);
            for (const std::string& t : texts) bytes += t.size();
            return bytes;
        }
    };

    void openText(const TableReaderOptions& options);
    void openWorkbook(const TableReaderOptions& options);
    // Finds the heading row among `rows` (or takes the one asked for), builds the mapping
    // and the description; false with the refusal set.
    bool settleShape(const std::vector<Row>& rows, const TableReaderOptions& options,
                     const std::string& where);
    std::string elementHeadingsHint(const std::vector<Row>& rows) const;
    bool isUnitsRow(const std::vector<std::string_view>& fields,
                    const std::vector<double>* numbers) const;
    void refuse(const std::string& reason);
    // Takes a comment or label column whose texts name phases as the phase column, and
    // names the samples by a column that varies where the one chosen is constant.
    void settleNamesAndPhases(const std::vector<Row>& rows);
    bool nextFields(long& number);
    // Workbook rows arrive from a reading thread.
    void startWorkbookThread();
    std::optional<Row> takeWorkbookRow();

    std::filesystem::path file_;
    TableDescription description_;
    ColumnMapping mapping_;
    std::string refusal_;
    std::string readError_;
    bool decimalCommas_ = false;
    bool positional_ = false;
    bool keepOtherPhaseRows_ = false;
    bool dropFirstColumn_ = false;  // a positional workbook: column A holds row numbers

    // Rows read ahead while the headings were looked for, still to be handed on.
    std::deque<Row> ahead_;
    long headingRow_ = 0;  // from 1; rows up to it (and its units rows) are not data
    bool headerDone_ = false;

    // Text tables.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> text_{nullptr, &std::fclose};
    std::unique_ptr<DelimitedTextReader> delimited_;
    long long fileBytes_ = 0;

    // Workbooks.
    std::unique_ptr<WorkbookFile> book_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Row> queue_;
    std::size_t queuedBytes_ = 0;
    bool finished_ = false;
    bool stopping_ = false;

    // The row being handed on.
    Row current_;
    std::vector<std::string_view> fields_;
    EntryRow entry_;
    EntryUnits units_;
    std::array<std::string, kTableColumns> scratch_;
    long long decimalCommaCells_ = 0;
};

}  // namespace kalvoren
