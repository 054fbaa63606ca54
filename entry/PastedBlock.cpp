#include "entry/PastedBlock.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "entry/AnalysisTable.h"
#include "entry/ColumnMapping.h"
#include "entry/TableImport.h"
#include "platform/grid/BlockText.h"

namespace kalvoren {

namespace {

constexpr int kCpxFields = 21;   // Sample, 18 oxides, P, T
constexpr int kBothFields = 40;  // and the orthopyroxene's sample and 18 oxides

std::vector<std::vector<std::string_view>> splitBlock(std::string_view text) {
    std::vector<std::vector<std::string_view>> lines;
    walkBlockText(text, [&](int line, int, std::string_view cell) {
        if (static_cast<int>(lines.size()) <= line) lines.emplace_back();
        lines.back().push_back(cell);
        return true;
    });
    return lines;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

bool startsWithHeadings(std::string_view blockText) {
    std::vector<std::string_view> headings;
    walkBlockText(withoutClosingLineEnd(blockText), [&](int line, int, std::string_view cell) {
        if (line > 0) return false;
        headings.push_back(cell);
        return true;
    });
    return ColumnMapping::fromHeadings(headings).oxideHeadings() >= 3;
}

std::string spreadAroundSpacers(std::string_view blockText) {
    const auto lines = splitBlock(withoutClosingLineEnd(blockText));
    if (lines.empty()) return {};
    const std::size_t fields = lines.front().size();
    for (const auto& line : lines)
        if (line.size() != fields) return {};
    // Where each of the block's fields goes: its entry column.
    std::vector<int> columns;
    const auto skipping = [&](std::initializer_list<int> spacers) {
        for (int col = 1; static_cast<int>(columns.size()) < static_cast<int>(fields); ++col)
            if (std::find(spacers.begin(), spacers.end(), col) == spacers.end())
                columns.push_back(col);
    };
    if (fields == kCpxFields || fields == kBothFields) {
        skipping({kSpacerColumn1, kSpacerColumn2});
    } else if (fields == kBothFields + 1) {
        const std::size_t firstSpacer = kSpacerColumn1 - 1;  // its field when it is kept
        const bool firstKept = std::all_of(lines.begin(), lines.end(), [&](const auto& line) {
            return line[firstSpacer].empty();
        });
        if (firstKept)
            skipping({kSpacerColumn2});
        else
            skipping({kSpacerColumn1});
    } else {
        return {};
    }
    std::string spread;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) spread += '\r';
        int col = 1;
        for (std::size_t f = 0; f < fields; ++f) {
            for (; col < columns[f]; ++col) spread += '\t';  // a spacer's empty field
            if (f > 0) spread += '\t';
            spread += lines[l][f];
            ++col;
        }
    }
    return spread;
}

PastedTable readPastedTable(std::string_view blockText) {
    PastedTable pasted;
    // The reader reads files: the block goes to a scratch file of its own for the time
    // of the reading.
    static std::atomic<int> serial{0};
    std::error_code ec;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path(ec) /
        ("kalvoren-paste-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".tsv");
    {
        std::ofstream out(file, std::ios::binary);
        out << withoutClosingLineEnd(blockText) << '\n';
        if (!out) {
            pasted.error =
                "The pasted block could not be read: no scratch file could be "
                "written in \"" +
                file.parent_path().string() + "\".";
            return pasted;
        }
    }
    TableImport import(file);
    std::filesystem::remove(file, ec);
    if (!import.ok() && !import.tooManyRows()) {
        pasted.error = import.error();
        std::string quoted(1, '"');
        quoted.append(file.string()).push_back('"');
        replaceAll(pasted.error, quoted, "The pasted block");
        replaceAll(pasted.error, file.string(), "the pasted block");
        return pasted;
    }
    pasted.rows = import.rows();
    pasted.usedColumns = import.description().usedColumns();
    const auto lines = splitBlock(withoutClosingLineEnd(blockText));
    const ColumnMapping mapping = ColumnMapping::fromHeadings(
        std::vector<std::string_view>(lines.front().begin(), lines.front().end()));
    pasted.columns.push_back(EntryColumn::CpxSample);
    for (int col = 2; col < kTableColumns; ++col)
        if (!mapping.sources(col).empty()) pasted.columns.push_back(col);
    // A column the reader filled (a conversion) is replaced too.
    for (const auto& row : pasted.rows)
        for (int col = 2; col < kTableColumns; ++col)
            if (!row[static_cast<std::size_t>(col)].empty() &&
                std::find(pasted.columns.begin(), pasted.columns.end(), col) ==
                    pasted.columns.end())
                pasted.columns.push_back(col);
    std::sort(pasted.columns.begin(), pasted.columns.end());
    return pasted;
}

}  // namespace kalvoren
