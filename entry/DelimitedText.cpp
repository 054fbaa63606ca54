#include "entry/DelimitedText.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/LeadingNumber.h"

namespace kalvoren {

namespace {

// How the first lines of a table split at one separator.
struct Split {
    int steadyLines = 0;   // lines with the most common number of fields
    int fields = 0;        // that number
    int numberFields = 0;  // fields of those lines that read as numbers
};

bool readsAsNumber(std::string_view field, char separator) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    if (field.empty()) return false;
    if (isPlainNumber(field)) return true;
    return separator != ',' && readDecimalCommaNumber(field).has_value();
}

// The sample is cut after this many lines; a record cut by the end of the sample is not
// counted.
constexpr int kSampleLines = 50;

Split splitLines(std::string_view text, char separator) {
    std::vector<int> counts;
    std::vector<int> numbers;
    std::string field;
    int fieldsInLine = 1, numbersInLine = 0;
    bool quoted = false, blankLine = true;
    std::size_t i = 0;
    auto endField = [&] {
        numbersInLine += readsAsNumber(field, separator) ? 1 : 0;
        field.clear();
    };
    for (; i < text.size() && static_cast<int>(counts.size()) < kSampleLines; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            blankLine = false;
        } else if (c == separator) {
            endField();
            ++fieldsInLine;
            blankLine = false;
        } else if (c == '\r' || c == '\n') {
            endField();
            if (!blankLine) {
                counts.push_back(fieldsInLine);
                numbers.push_back(numbersInLine);
            }
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            fieldsInLine = 1;
            numbersInLine = 0;
            blankLine = true;
        } else {
            field += c;
            if (c != ' ') blankLine = false;
        }
    }
    Split split;
    // The most common count of two or more fields; the larger count when two are as common.
    for (const int candidate : counts) {
        if (candidate < 2) continue;
        const int lines = static_cast<int>(std::count(counts.begin(), counts.end(), candidate));
        if (lines > split.steadyLines || (lines == split.steadyLines && candidate > split.fields)) {
            split.steadyLines = lines;
            split.fields = candidate;
        }
    }
    for (std::size_t k = 0; k < counts.size(); ++k)
        if (counts[k] == split.fields) split.numberFields += numbers[k];
    return split;
}

}  // namespace

std::string_view separatorName(char separator) {
    switch (separator) {
        case '\t':
            return "TAB";
        case ';':
            return "semicolon";
        case ',':
            return "comma";
    }
    return "separator";
}

// Whether the first lines split at runs of blanks into the same number (three or more) of
// fields: a table written with spaces between its columns.
bool splitBySpaces(std::string_view text) {
    int lines = 0;
    std::size_t fields = 0;
    std::size_t begin = 0;
    while (begin < text.size() && lines < 5) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        std::size_t count = 0;
        bool inField = false;
        for (const char c : line) {
            const bool space = c == ' ';
            if (!space && !inField) ++count;
            inField = !space;
        }
        if (count == 0) continue;
        if (lines > 0 && count != fields) return false;
        fields = count;
        ++lines;
    }
    return lines >= 2 && fields >= 3;
}

char findSeparator(std::string_view text) {
    char best = 0;
    Split bestSplit;
    for (const char separator : kTableSeparators) {
        const Split split = splitLines(text, separator);
        if (split.steadyLines == 0) continue;
        if (best == 0 || split.steadyLines > bestSplit.steadyLines ||
            (split.steadyLines == bestSplit.steadyLines &&
             split.numberFields > bestSplit.numberFields)) {
            best = separator;
            bestSplit = split;
        }
    }
    return best;
}

DelimitedTextReader::DelimitedTextReader(std::FILE* file, DelimitedTextOptions options)
    : file_(file) {
    for (const char c : {'\n', '\r', '"'}) kinds_[static_cast<unsigned char>(c)] = kStopByte;
    const std::size_t n = std::fread(raw_.data(), 1, raw_.size(), file_);
    bytesRead_ = static_cast<long long>(n);
    const std::string_view head(raw_.data(), n);
    const bool whole = n < raw_.size();
    std::size_t mark = 0;
    if (options.encoding) {
        encoding_ = *options.encoding;
    } else {
        const DetectedTextEncoding detected = detectTextEncoding(head, whole);
        if (detected.binary) {
            error_ =
                "line 1: it holds NUL bytes, so it is not a text table (a workbook or "
                "another kind of file under a text file's name?)";
            finished_ = true;
            return;
        }
        encoding_ = detected.encoding;
        mark = detected.byteOrderMark;
        byteOrderMark_ = mark > 0;
    }
    decoder_.emplace(encoding_);
    buffer_ = decoder_->decode(head.substr(mark));
    if (whole) {
        // The whole file is in: what the decoder holds back is all there is.
        wholeText_.assign(buffer_);
        wholeText_.append(decoder_->finish());
        buffer_ = wholeText_;
        finished_ = true;
    }
    char separator = options.separator;
    if (separator == 0) separator = findSeparator(buffer_);
    if (separator == 0) {
        if (!buffer_.empty())
            error_ =
                "line 1: no comma, semicolon or TAB splits its first lines into the same "
                "number of columns";
        if (!buffer_.empty() && splitBySpaces(buffer_))
            error_ +=
                "; its columns are separated by spaces, which are not read as a separator "
                "(a heading or a sample name may hold one): save the table as CSV from the "
                "spreadsheet program (File > Save As, \"CSV (comma delimited)\"), or put a "
                "TAB between the columns";
        finished_ = true;
        buffer_ = {};
        return;
    }
    setSeparator(separator);
}

void DelimitedTextReader::setSeparator(char separator) {
    separator_ = separator;
    // A separator that is also a line break or a quote is left to the character-wise path.
    ByteKind& kind = kinds_[static_cast<unsigned char>(separator)];
    if (kind != kStopByte) kind = kSeparatorByte;
}

bool DelimitedTextReader::fill() {
    pos_ = 0;
    buffer_ = {};
    // A piece may decode to nothing (the start of a character cut by the end of the read).
    while (buffer_.empty() && !finished_) {
        const std::size_t n = std::fread(raw_.data(), 1, raw_.size(), file_);
        bytesRead_ += static_cast<long long>(n);
        if (n == 0) {
            finished_ = true;
            buffer_ = decoder_->finish();
        } else {
            buffer_ = decoder_->decode(std::string_view(raw_.data(), n));
        }
    }
    return !buffer_.empty();
}

int DelimitedTextReader::get() {
    if (pending_ != -2) {
        const int c = pending_;
        pending_ = -2;
        return c;
    }
    if (pos_ == buffer_.size() && !fill()) return EOF;
    return static_cast<unsigned char>(buffer_[pos_++]);
}

// The common record, a whole line in the buffer without any quote, is cut into fields
// where it stands: no copy, and the views stay valid until the next call, which is the
// earliest the buffer is refilled. Anything else (a quote, a line running past the
// buffer, a CR without LF, the start of the file) takes the character-wise path.
bool DelimitedTextReader::nextInBuffer() {
    if (pending_ != -2 || pos_ == buffer_.size()) return false;
    const char* const first = buffer_.data() + pos_;
    const char* const last = buffer_.data() + buffer_.size();
    // The separators are noted without a branch on each one: where they stand follows no
    // pattern a processor could predict. A line longer than there are places for
    // separators is left to the character-wise path.
    const char* const limit = static_cast<std::size_t>(last - first) > separatorAt_.size()
                                  ? first + separatorAt_.size()
                                  : last;
    std::size_t separators = 0;
    const char* p = first;
    bool stopped = false;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the stops and separators of each piece as bit masks, the
    // separators before the first stop noted from their bits.
    const bool separatorCounts = kinds_[static_cast<unsigned char>(separator_)] == kSeparatorByte;
    const __m128i separator = _mm_set1_epi8(separatorCounts ? separator_ : '\n');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i quote = _mm_set1_epi8('"');
    for (; limit - p >= 16; p += 16) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(piece, lineFeed), _mm_cmpeq_epi8(piece, carriageReturn)),
            _mm_cmpeq_epi8(piece, quote))));
        auto seps = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(piece, separator)));
        if (stops != 0) seps &= (stops & (0U - stops)) - 1;  // those before the first stop
        for (; seps != 0; seps &= seps - 1) separatorAt_[separators++] = p + std::countr_zero(seps);
        if (stops != 0) {
            p += std::countr_zero(stops);
            stopped = true;
            break;
        }
    }
#endif
    // The rest, or all of it, a byte at a time.
    for (; !stopped && p != limit; ++p) {
        const ByteKind kind = kinds_[static_cast<unsigned char>(*p)];
        stopped = kind == kStopByte;
        if (stopped) break;
        separatorAt_[separators] = p;
        separators += kind == kSeparatorByte ? 1 : 0;
    }
    if (!stopped) return false;
    const char* const lineEnd = p;
    if (*p == '"') return false;
    if (*p == '\r') {
        // A CR alone, or one whose LF may stand in the next block, is left to get()
        // and unget().
        if (p + 1 == last || p[1] != '\n') return false;
        ++p;
    }
    fields_.resize(separators + 1);
    const char* begin = first;
    for (std::size_t i = 0; i < separators; ++i) {
        fields_[i] = {begin, static_cast<std::size_t>(separatorAt_[i] - begin)};
        begin = separatorAt_[i] + 1;
    }
    fields_[separators] = {begin, static_cast<std::size_t>(lineEnd - begin)};
    pos_ += static_cast<std::size_t>(p + 1 - first);
    recordLine_ = line_;
    ++line_;
    return true;
}

bool DelimitedTextReader::next() {
    // The fast path sizes fields_ itself: a table's rows have the same number of fields,
    // so it usually keeps its size.
    if (error_.empty() && nextInBuffer()) return true;
    record_.clear();
    bounds_.clear();
    fields_.clear();
    if (!error_.empty()) return false;

    int c = get();
    if (c == EOF) return false;
    recordLine_ = line_;

    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the current field began with a quote
    bool fieldStart = true;
    while (true) {
        if (record_.size() > kRecordBound) {
            error_ = "line " + std::to_string(recordLine_) + ": a record longer than " +
                     std::to_string(kRecordBound / (1 << 20)) + " MB";
            return false;
        }
        if (c == EOF) {
            if (quoted) {
                error_ = "line " + std::to_string(recordLine_) +
                         ": a quoted field is not closed before the end of the file";
                return false;
            }
            break;
        }
        if (quoted) {
            if (c == '"') {
                const int n = get();
                if (n == '"') {
                    record_.push_back('"');
                } else {
                    quoted = false;
                    c = n;
                    continue;
                }
            } else {
                if (c == '\n') ++line_;
                // A result row is TAB-separated and line-based: TAB, CR and LF inside a
                // field become one blank each.
                const bool separator = c == '\t' || c == '\r' || c == '\n';
                record_.push_back(separator ? ' ' : static_cast<char>(c));
            }
            c = get();
            continue;
        }
        if (c == '"' && fieldStart) {
            quoted = true;
            wasQuoted = true;
            fieldStart = false;
            c = get();
            continue;
        }
        if (c == separator_) {
            bounds_.push_back(record_.size());
            fieldStart = true;
            wasQuoted = false;
            c = get();
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r') {
                const int n = get();
                if (n != '\n') unget(n);
            }
            ++line_;
            break;
        }
        if (wasQuoted) {
            error_ = "line " + std::to_string(recordLine_) +
                     ": text follows the closing quote of a field";
            return false;
        }
        fieldStart = false;
        record_.push_back(static_cast<char>(c));
        c = get();
    }
    bounds_.push_back(record_.size());
    std::size_t begin = 0;
    for (const std::size_t end : bounds_) {
        fields_.emplace_back(record_.data() + begin, end - begin);
        begin = end;
    }
    return true;
}

}  // namespace kalvoren
