#include "entry/AnalysisFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include "platform/system/AtomicFile.h"
#include "platform/system/TextEncoding.h"

namespace kalvoren {

namespace {

// Far beyond any table of analyses (a standard file is 42 kB), and low enough that the
// file, its UTF-8 text and the table fit in memory together.
constexpr std::size_t kLargestAnalysisFile = std::size_t{256} << 20;

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// UTF-8 text as it stands, a byte that is not UTF-8 read as Windows-1252.
std::string validUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string text;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Character ch = decodeUtf8(bytes, pos);
        if (ch.valid) {
            text.append(bytes.substr(pos, ch.length));
            pos += ch.length;
        } else {
            text += utf8FromWindows1252(bytes.substr(pos, 1));
            ++pos;
        }
    }
    return text;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

std::string counted(long long n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

bool selectDataRange(CellGrid& table) {
    if (table.rows() < 2 || table.cols() < 2) return false;
    table.setCurrent(1, 1);
    table.setSelectionCorner(table.rows() - 1, table.cols() - 1);
    return true;
}

// Reads the whole file in one go; false with a reason naming the file when it cannot.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
    // Non-blocking, so that opening a named pipe cannot wait for a writer for ever; it
    // is refused below as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = "cannot open " + quoted(path) + ": " + systemReason(errno);
        return false;
    }
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = "cannot read " + quoted(path) + ": " + systemReason(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = "cannot open " + quoted(path) + ": " + systemReason(EISDIR);
        return false;
    }
    // Devices and pipes could feed bytes without end.
    if (!S_ISREG(info.st_mode)) {
        reason = quoted(path) + " is not a regular file";
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > kLargestAnalysisFile) {
        reason = quoted(path) + " is too large for an analysis file (" +
                 std::to_string(size >> 20) + " MB)";
        return false;
    }
    bytes.assign(size, '\0');
    std::size_t got = 0;
    while (true) {
        if (got == bytes.size()) {
            // The file may have grown since it was measured: read on in steps.
            if (bytes.size() >= kLargestAnalysisFile) {
                reason = quoted(path) + " is too large for an analysis file";
                return false;
            }
            bytes.resize(bytes.size() + 65536);
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = "cannot read " + quoted(path) + ": " + systemReason(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

std::string fitWarning(const std::string& path, const AnalysisLoad& load, int tableRows,
                       int tableCols) {
    std::string warning;
    auto add = [&warning](const std::string& sentence) {
        if (!warning.empty()) warning += ' ';
        warning += sentence;
    };
    const BlockShape& shape = load.shape;
    const std::string file = quoted(path);
    if (shape.lines > tableRows)
        add(file + " holds " + counted(shape.lines, "line") + " but the table has " +
            counted(tableRows, "row") + ": the lines after line " + std::to_string(tableRows) +
            " were not loaded.");
    if (shape.mostFields > tableCols)
        add(file + " has lines of up to " + counted(shape.mostFields, "field") +
            " but the table has " + counted(tableCols, "column") + ": the fields after field " +
            std::to_string(tableCols) + " were not loaded.");
    if (shape.lines < tableRows)
        add(file + " holds only " + counted(shape.lines, "line") + " for the table's " +
            counted(tableRows, "row") + ": the rows after row " + std::to_string(shape.lines) +
            " keep their contents.");
    if (shape.fewestFields < tableCols)
        add(file + " has lines of only " + counted(shape.fewestFields, "field") +
            " for the table's " + counted(tableCols, "column") +
            ": the cells they do not reach keep their contents.");
    return warning;
}

void pasteFallback(CellGrid& table, AnalysisLoad& load, std::string_view fallbackText) {
    load.read = false;
    load.pastedText.assign(fallbackText);
    if (selectDataRange(table)) table.pasteBlockText(load.pastedText);
}

bool isSeparator(char c) {
    return c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

AnalysisField readAnalysisField(std::string_view bytes) {
    AnalysisField field;
    const std::size_t start = bytes.find_first_not_of(' ');
    if (bytes.empty()) {
        field.failure = AnalysisField::Failure::Empty;
        return field;
    }
    if (start == std::string_view::npos) {
        field.failure = AnalysisField::Failure::OnlyBlanks;
        return field;
    }
    if (bytes[start] == '"') {
        field.quoted = true;
        const std::size_t close = bytes.rfind('"');
        if (close == start) {
            field.failure = AnalysisField::Failure::NoClosingQuote;
            return field;
        }
        field.text = bytes.substr(start + 1, close - start - 1);
        return field;
    }
    std::size_t end = bytes.find_first_of(",\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(start, end - start);
    const std::size_t last = text.find_last_not_of(' ');
    field.text = last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
    return field;
}

AnalysisLoad loadAnalysisFile(CellGrid& table, const std::string& path,
                              std::string_view fallbackText) {
    AnalysisLoad load;
    try {
        std::string bytes;
        if (!readWholeFile(path, bytes, load.reason)) {
            pasteFallback(table, load, fallbackText);
            return load;
        }
        if (bytes.find('\0') != std::string::npos) {
            load.reason = quoted(path) + " is not an analysis file (binary data)";
            pasteFallback(table, load, fallbackText);
            return load;
        }
        // A table saved in UTF-8 (it held characters Windows-1252 has not) starts with the
        // byte-order mark.
        const bool utf8 = std::string_view(bytes).starts_with(kUtf8ByteOrderMark);
        const AnalysisField field =
            readAnalysisField(std::string_view(bytes).substr(utf8 ? kUtf8ByteOrderMark.size() : 0));
        switch (field.failure) {
            case AnalysisField::Failure::None:
                break;
            case AnalysisField::Failure::Empty:
                load.reason = quoted(path) + " is empty";
                break;
            case AnalysisField::Failure::OnlyBlanks:
                load.reason = quoted(path) + " holds nothing but blanks";
                break;
            case AnalysisField::Failure::NoClosingQuote:
                load.reason = quoted(path) + " has no closing quote";
                break;
        }
        if (!field.found()) {
            pasteFallback(table, load, fallbackText);
            return load;
        }
        load.pastedText = utf8 ? validUtf8(field.text) : utf8FromWindows1252(field.text);
        std::string().swap(bytes);  // the file's bytes are no longer needed
    } catch (const std::bad_alloc&) {
        load = AnalysisLoad{};
        load.reason = quoted(path) + " is too large to load";
        pasteFallback(table, load, fallbackText);
        return load;
    }

    load.read = true;
    load.shape = measureBlockText(load.pastedText);
    if (!selectDataRange(table)) return load;
    table.pasteBlockText(load.pastedText);
    const int tableRows = table.rows() - 1;
    const int tableCols = table.cols() - 1;
    load.beyondTable = load.shape.lines > tableRows || load.shape.mostFields > tableCols;
    load.shortOfTable = load.shape.lines < tableRows || load.shape.fewestFields < tableCols;
    load.warning = fitWarning(path, load, tableRows, tableCols);
    return load;
}

AnalysisSave saveAnalysisFile(CellGrid& table, const std::string& path) {
    AnalysisSave save;
    std::string block;
    if (selectDataRange(table)) {
        block = table.selectionBlockText();
        const CellRange range = table.selection();
        for (int r = range.top; r <= range.bottom; ++r) {
            for (int c = range.left; c <= range.right; ++c) {
                const std::string& cell = table.text(r, c);
                if (holdsDoubleQuote(cell)) ++save.cellsWithQuote;
                for (char ch : cell) {
                    if (!isSeparator(ch)) continue;
                    ++save.cellsWithSeparator;
                    break;
                }
            }
        }
    }
    Windows1252Text encoded = windows1252FromUtf8(block);
    save.replacedCharacters = encoded.replaced;
    save.utf8 = encoded.replaced > 0;
    if (save.utf8) {
        // Nothing is turned into "?": the whole file goes in UTF-8, marked as such.
        std::string().swap(encoded.bytes);
        const CellRange range = table.selection();
        for (int r = range.top; r <= range.bottom && save.firstRow == 0; ++r)
            for (int c = range.left; c <= range.right; ++c)
                if (windows1252FromUtf8(table.text(r, c)).replaced > 0) {
                    save.firstRow = r;
                    save.firstCol = c;
                    break;
                }
    }
    std::string bytes;
    bytes.reserve((save.utf8 ? block.size() : encoded.bytes.size()) + 8);
    if (save.utf8) bytes += kUtf8ByteOrderMark;
    bytes += '"';
    bytes += save.utf8 ? block : encoded.bytes;
    bytes += "\"\r\n";
    std::string().swap(encoded.bytes);
    std::string().swap(block);

    if (const std::string why = writeFileAtomically(path, bytes); !why.empty()) {
        save.reason = "cannot save " + quoted(path) + ": " + why;
        return save;
    }
    save.saved = true;

    auto add = [&save](const std::string& sentence) {
        if (!save.warning.empty()) save.warning += ' ';
        save.warning += sentence;
    };
    const auto verb = [](long long n, const char* one, const char* many) {
        return n == 1 ? one : many;
    };
    if (save.utf8) {
        const auto n = static_cast<long long>(save.replacedCharacters);
        add(counted(n, "character") + verb(n, " is", " are") +
            " outside the Windows-1252 code page of analysis files (the first in row " +
            std::to_string(save.firstRow) + ", column " + std::to_string(save.firstCol) +
            "), so the file was saved as UTF-8 with a byte-order mark. Kalvoren reads it "
            "back exactly; older programs show those characters wrongly.");
    }
    if (save.cellsWithQuote > 0)
        add(counted(save.cellsWithQuote, "cell") + verb(save.cellsWithQuote, " holds", " hold") +
            " a double quote; older programs reading this file stop the table there.");
    if (save.cellsWithSeparator > 0)
        add(counted(save.cellsWithSeparator, "cell") +
            verb(save.cellsWithSeparator, " holds", " hold") +
            " a TAB or line break, which reads back as a new cell or row.");
    return save;
}

bool holdsDoubleQuote(std::string_view cellText) {
    return cellText.find('"') != std::string_view::npos;
}

}  // namespace kalvoren
