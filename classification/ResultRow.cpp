#include "classification/ResultRow.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "engine/NumberFormat.h"

namespace kalvoren {

namespace {

char blankSeparator(char c) {
    return c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
}

template <ColumnFormat format>
char* writeNumber(char* p, Quantity q) {
    if constexpr (format == ColumnFormat::General) return writeGeneral(p, q);
    if constexpr (format == ColumnFormat::Fixed4) return writeFixed4(p, q);
    if constexpr (format == ColumnFormat::Fixed2) return writeFixed2(p, q);
    if constexpr (format == ColumnFormat::Whole) return writeWhole(p, q);
}

// The row is gathered in a block on the stack and appended to the row's string when the
// block is full and at the end: a row has some 190 numbers, and growing the string number
// by number cost more than formatting them. The writing position is a local pointer handed
// from column to column: kept in the block, it would be stored and loaded again around
// every number (the formatters write through a char pointer, which may alias anything).
class RowBlock {
  public:
    static constexpr std::size_t kSize = 16384;
    static_assert(kSize > 2 * (kNumberTextBound + 1));

    explicit RowBlock(std::string& out) : out_(out) {}
    RowBlock(const RowBlock&) = delete;
    RowBlock& operator=(const RowBlock&) = delete;

    char* begin() { return block_.data(); }
    // Makes room for `bytes` at `p`; returns where to go on writing.
    char* room(char* p, std::size_t bytes) {
        if (static_cast<std::size_t>(block_.data() + kSize - p) < bytes) return flush(p);
        return p;
    }
    char* flush(char* p) {
        out_.append(block_.data(), p);
        return block_.data();
    }
    // A text too long for the block goes straight to the string, after what the block holds.
    char* appendLongText(char* p, bool tab, std::string_view text) {
        flush(p);
        if (tab) out_.push_back('\t');
        for (char c : text) out_.push_back(blankSeparator(c));
        return block_.data();
    }
    std::string& out() { return out_; }

  private:
    std::string& out_;
    std::array<char, kSize> block_;  // not cleared: only what has been written is read
};

char* writeText(char* p, RowBlock& block, bool tab, std::string_view text) {
    p = block.room(p, text.size() + 1);
    if (text.size() + 1 > RowBlock::kSize) return block.appendLongText(p, tab, text);
    if (tab) *p++ = '\t';
    for (char c : text) *p++ = blankSeparator(c);
    return p;
}

char* writeModifiers(char* p, RowBlock& block, bool tab, const ModifierSet& m) {
    std::size_t size = 0;
    for (std::string_view slot : m.slots) size += slot.size();
    p = block.room(p, size + 1);
    if (size + 1 > RowBlock::kSize) {
        p = block.flush(p);
        if (tab) block.out().push_back('\t');
        m.appendTo(block.out());
        return p;
    }
    if (tab) *p++ = '\t';
    for (std::string_view slot : m.slots) {
        if (!slot.empty()) std::memcpy(p, slot.data(), slot.size());
        p += slot.size();
    }
    return p;
}

// Column `I`, preceded by its TAB. The table is known when the program is built, so every
// column becomes straight-line code: the value read where it lies, formatted by its format.
template <std::size_t I>
char* writeColumn(char* p, RowBlock& block, const RowResult& r) {
    constexpr ResultColumn column = kResultColumnTable[I];
    constexpr bool tab = I > 0;
    if constexpr (column.format == ColumnFormat::Text) {
        return writeText(p, block, tab, column.text(r));
    } else if constexpr (column.format == ColumnFormat::Modifiers) {
        return writeModifiers(p, block, tab, r.modifiers);
    } else {
        p = block.room(p, kNumberTextBound + 1);
        if constexpr (tab) *p++ = '\t';
        return writeNumber<column.format>(p, column.number(r));
    }
}

template <std::size_t First, std::size_t... I>
char* writeColumns(char* p, RowBlock& block, const RowResult& r, std::index_sequence<I...>) {
    ((p = writeColumn<First + I>(p, block, r)), ...);
    return p;
}

// Columns First to Last - 1.
template <std::size_t First, std::size_t Last>
char* writeColumns(char* p, RowBlock& block, const RowResult& r) {
    return writeColumns<First>(p, block, r, std::make_index_sequence<Last - First>());
}

// `count` empty fields: their TABs.
char* writeEmpty(char* p, RowBlock& block, std::size_t count) {
    p = block.room(p, count);
    std::memset(p, '\t', count);
    return p + count;
}

constexpr std::size_t kOpx = kFirstOpxColumn;
constexpr std::size_t kPressure = resultColumn("P_kbar");
constexpr std::size_t kPair = kFirstPairColumn;
constexpr std::size_t kAfterPair = kLastPairColumn + 1;
constexpr std::size_t kEnd = kResultColumnTable.size();

}  // namespace

void appendResultRow(std::string& out, const RowResult& row) {
    RowBlock block(out);
    if (row.opxOnly) {
        // No clinopyroxene: what was entered for it (sample, oxides) and the row's P and T
        // stand, its calculated part is empty; the pair results are blank in the row, the
        // Ca-in-Opx temperatures are not.
        char* p = writeColumns<0, kPressure + 2>(block.begin(), block, row);
        p = writeEmpty(p, block, kOpx - 1 - (kPressure + 2));
        p = writeColumns<kOpx - 1, kEnd>(p, block, row);
        block.flush(p);
        return;
    }
    char* p = writeColumns<0, kOpx>(block.begin(), block, row);
    if (!row.input.hasOpx) {
        // The Opx sample name is shown as entered; the rest of the Opx part stays empty.
        p = writeEmpty(p, block, kEnd - kOpx);
    } else {
        p = writeColumns<kOpx, kPair>(p, block, row);
        p = pairResultsKept(row.cls, row.checks) ? writeColumns<kPair, kAfterPair>(p, block, row)
                                                 : writeEmpty(p, block, kAfterPair - kPair);
        p = writeColumns<kAfterPair, kEnd>(p, block, row);
    }
    block.flush(p);
}

ShownResultColumns::ShownResultColumns(const RowResult& row)
    : opx_(row.input.hasOpx), pair_(row.input.hasOpx && pairResultsKept(row.cls, row.checks)) {}

std::string formatResultRow(const RowResult& row) {
    std::string s;
    appendResultRow(s, row);
    return s;
}

namespace {

void appendValue(std::string& out, const ResultColumn& c, const RowResult& row) {
    switch (c.format) {
        case ColumnFormat::Text:
            for (char ch : c.text(row)) out.push_back(blankSeparator(ch));
            return;
        case ColumnFormat::Modifiers:
            row.modifiers.appendTo(out);
            return;
        case ColumnFormat::General:
            appendGeneral(out, c.number(row));
            return;
        case ColumnFormat::Fixed4:
            appendFixed(out, c.number(row), 4);
            return;
        case ColumnFormat::Fixed2:
            appendFixed(out, c.number(row), 2);
            return;
        case ColumnFormat::Whole:
            appendWhole(out, c.number(row));
            return;
    }
}

}  // namespace

void appendColumnValue(std::string& out, int column, const RowResult& row) {
    if (column < 0 || column >= kResultColumns) return;
    appendValue(out, kResultColumnTable[static_cast<std::size_t>(column)], row);
}

void appendJointColumns(std::string& out, const RowResult& row) {
    for (const ResultColumn& c : kJointColumnTable) {
        out.push_back('\t');
        appendValue(out, c, row);
    }
}

}  // namespace kalvoren
