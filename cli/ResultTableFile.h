#pragma once
// The table of results as a file, whichever door writes it: TSV, CSV (RFC 4180 quoting) or
// an .xlsx workbook, written row by row, so that until it is finished (and when it fails)
// the previous file stays as it was. The batch tool writes its run through it, and the
// desktop program's "Export Results As..." its results grid.
//
// A row is given as its fields joined by TAB, laid out as resultTableHeadings(style) and
// then the caller's further columns.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/OutputFile.h"
#include "cli/ResultTable.h"

namespace kalvoren {

enum class ResultFileFormat { Tsv, Csv, Xlsx };

// By the target's extension, in any case: ".csv" and ".xlsx"; anything else (and "-") TSV.
ResultFileFormat resultFileFormatFor(std::string_view target);

// A column after the result table's own (the desktop program's run columns).
struct ExtraResultColumn {
    std::string name;     // with HeadingStyle::Names
    std::string heading;  // with HeadingStyle::Grid
    bool number = false;  // stored as a number in a workbook
};

class ResultTableFile {
  public:
    ResultTableFile(std::string target, ResultFileFormat format, HeadingStyle style,
                    std::vector<ExtraResultColumn> extra = {}, bool spread = false);
    ~ResultTableFile();
    ResultTableFile(const ResultTableFile&) = delete;
    ResultTableFile& operator=(const ResultTableFile&) = delete;

    // Opens the temporary file (standard output for "-" as text); false with `error` set.
    bool open(std::string& error);
    // The heading rows: with grid headings in a workbook the numbering row and the
    // headings, as the results screen shows them; otherwise one row.
    void writeHeadings();
    // One row: its fields joined by TAB. After a failure nothing more is written.
    void writeRow(std::string_view fields);
    // A write has failed (a full disk): finish() will fail.
    bool failed() const;
    // Puts the file in place of the target; false with `error` set and the target as it was.
    bool finish(std::string& error);
    // Drops what was written; the target is untouched.
    void discard();

    bool isStandardOutput() const;
    int columns() const { return static_cast<int>(headings_.size()); }
    // The most result rows a file of this format takes below its heading rows.
    long long maxRows() const;

  private:
    void appendField(std::string& out, std::string_view field) const;

    std::string target_;
    ResultFileFormat format_;
    HeadingStyle style_;
    std::vector<std::string> headings_;
    std::vector<bool> extraNumbers_;
    OutputFile text_;
    struct Workbook;
    std::unique_ptr<Workbook> workbook_;
    std::string line_;
};

}  // namespace kalvoren
