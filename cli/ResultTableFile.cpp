#include "cli/ResultTableFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "classification/ResultColumns.h"
#include "platform/ResultsWorkbook.h"

namespace kalvoren {

ResultFileFormat resultFileFormatFor(std::string_view target) {
    std::string ext = std::filesystem::path(target).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".csv") return ResultFileFormat::Csv;
    if (ext == ".xlsx") return ResultFileFormat::Xlsx;
    return ResultFileFormat::Tsv;
}

struct ResultTableFile::Workbook {
    ResultsWorkbookWriter writer;
    std::vector<std::string> cells;
    std::string error;
};

ResultTableFile::ResultTableFile(std::string target, ResultFileFormat format, HeadingStyle style,
                                 std::vector<ExtraResultColumn> extra, bool spread,
                                 ResultTableColumns columns)
    : target_(std::move(target)), format_(format), style_(style) {
    for (const std::string_view heading : resultTableHeadings(style, spread))
        headings_.emplace_back(heading);
    // The solved P and T and the equilibrium tests' values come last of the table's own
    // columns (without spread).
    if (columns == ResultTableColumns::Screen && !spread)
        headings_.resize(headings_.size() - kJointColumnTable.size());
    const int tableColumns = static_cast<int>(headings_.size());
    for (const ExtraResultColumn& column : extra) {
        headings_.push_back(style == HeadingStyle::Names ? column.name : column.heading);
        extraNumbers_.push_back(column.number);
    }
    if (format_ != ResultFileFormat::Xlsx) return;
    // Only the numeric columns' values are stored as numbers.
    const int headingRows = resultTableHeadingRows(style);
    std::vector<bool> extraNumbers = extraNumbers_;
    workbook_.reset(new Workbook{
        ResultsWorkbookWriter(
            target_,
            ResultsWorkbookOptions{
                true, headingRows, headingRows, 1, 0,
                [style, spread, tableColumns, extraNumbers, headingRows](int row, int col) {
                    if (col < tableColumns) return resultTableCellIsNumber(style, row, col, spread);
                    const auto extra = static_cast<std::size_t>(col - tableColumns);
                    return row >= headingRows && extra < extraNumbers.size() && extraNumbers[extra];
                }}),
        std::vector<std::string>(headings_.size()),
        {}});
}

ResultTableFile::~ResultTableFile() = default;

bool ResultTableFile::open(std::string& error) {
    if (format_ == ResultFileFormat::Xlsx) {
        if (!workbook_) return false;
        const WorkbookWriteResult r = workbook_->writer.open();
        error = r.error;
        return r.ok();
    }
    return text_.open(target_, error);
}

void ResultTableFile::writeHeadings() {
    if (workbook_) {
        // The results screen's numbering row above its headings.
        if (style_ == HeadingStyle::Grid) {
            std::vector<std::string> numbering(headings_.size());
            for (std::size_t c = 1; c < numbering.size(); ++c) numbering[c] = std::to_string(c);
            const WorkbookWriteResult r = workbook_->writer.writeRow(numbering);
            if (!r.ok()) workbook_->error = r.error;
        }
        if (workbook_->error.empty()) {
            const WorkbookWriteResult r = workbook_->writer.writeRow(headings_);
            if (!r.ok()) workbook_->error = r.error;
        }
        return;
    }
    line_.clear();
    bool first = true;
    for (const std::string& heading : headings_) {
        if (!first) line_.push_back(format_ == ResultFileFormat::Csv ? ',' : '\t');
        first = false;
        appendField(line_, heading);
    }
    line_.push_back('\n');
    text_.write(line_);
}

void ResultTableFile::writeRow(std::string_view fields) {
    if (workbook_) {
        if (!workbook_->error.empty()) return;
        std::size_t begin = 0;
        for (std::string& cell : workbook_->cells) {
            const std::size_t tab = fields.find('\t', begin);
            cell.assign(fields.substr(std::min(begin, fields.size()), tab - begin));
            begin = tab == std::string_view::npos ? fields.size() : tab + 1;
        }
        const WorkbookWriteResult r = workbook_->writer.writeRow(workbook_->cells);
        if (!r.ok()) workbook_->error = r.error;
        return;
    }
    line_.clear();
    if (format_ == ResultFileFormat::Tsv) {
        line_.append(fields);
    } else {
        std::size_t begin = 0;
        while (true) {
            const std::size_t tab = fields.find('\t', begin);
            appendField(line_, fields.substr(begin, tab - begin));
            if (tab == std::string_view::npos) break;
            line_.push_back(',');
            begin = tab + 1;
        }
    }
    line_.push_back('\n');
    text_.write(line_);
}

// RFC 4180: a field holding a comma, a quote or a line break is quoted.
void ResultTableFile::appendField(std::string& out, std::string_view field) const {
    if (format_ == ResultFileFormat::Csv &&
        field.find_first_of(",\"\r\n") != std::string_view::npos) {
        out.push_back('"');
        for (const char ch : field) {
            if (ch == '"') out.push_back('"');
            out.push_back(ch);
        }
        out.push_back('"');
    } else {
        out.append(field);
    }
}

bool ResultTableFile::failed() const {
    return workbook_ ? !workbook_->error.empty() : text_.failed();
}

bool ResultTableFile::finish(std::string& error) {
    if (format_ != ResultFileFormat::Xlsx) return text_.commit(error);
    if (!workbook_) {
        error = "the workbook \"" + target_ + "\" was discarded";
        return false;
    }
    if (!workbook_->error.empty()) {
        error = workbook_->error;
        workbook_.reset();  // an unfinished workbook is discarded
        return false;
    }
    const WorkbookWriteResult r = workbook_->writer.finish();
    error = r.error;
    return r.ok();
}

void ResultTableFile::discard() {
    if (workbook_) {
        workbook_.reset();
        return;
    }
    text_.discard();
}

bool ResultTableFile::isStandardOutput() const {
    return !workbook_ && text_.isStandardOutput();
}

long long ResultTableFile::maxRows() const {
    if (format_ != ResultFileFormat::Xlsx) return -1;
    return ResultsWorkbookWriter::kMaxRows - resultTableHeadingRows(style_);
}

}  // namespace kalvoren
