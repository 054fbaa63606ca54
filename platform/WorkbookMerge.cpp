#include "platform/WorkbookMerge.h"

#include <zip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/CompoundFile.h"
#include "platform/PackageParts.h"
#include "platform/SheetRows.h"
#include "platform/XmlStream.h"
#include "platform/ZipArchive.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/TextEncoding.h"

namespace kalvoren {

namespace {

constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{512} << 20;
constexpr std::uint64_t kMaxSheetBytes = std::uint64_t{256} << 20;
constexpr std::uint64_t kMaxSmallPartBytes = std::uint64_t{16} << 20;
constexpr unsigned kKeepEverything = pugi::parse_full | pugi::parse_ws_pcdata;

// Why a workbook cannot take the results safely.
struct Refusal {
    std::string reason;
};

// The namespace prefix of `node` with its colon ("x:"), or "".
std::string prefixOf(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

pugi::xml_node child(const pugi::xml_node& parent, std::string_view local) {
    for (pugi::xml_node n : parent.children())
        if (n.type() == pugi::node_element && localName(n) == local) return n;
    return {};
}

std::string serialised(const pugi::xml_document& doc) {
    struct Writer final : pugi::xml_writer {
        std::string out;
        void write(const void* data, std::size_t size) override {
            out.append(static_cast<const char*>(data), size);
        }
    } writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

struct Range {
    int top = 0, left = 0, bottom = -1, right = -1;  // from 0, inclusive
    bool contains(const Range& r) const {
        return r.top >= top && r.bottom <= bottom && r.left >= left && r.right <= right;
    }
    bool intersects(const Range& r) const {
        return r.top <= bottom && r.bottom >= top && r.left <= right && r.right >= left;
    }
};

// "B2:D9" or "C3"; nullopt for anything else.
std::optional<Range> parseRange(std::string_view ref) {
    Range range;
    const auto colon = ref.find(':');
    if (!parseCellReference(ref.substr(0, colon), range.top, range.left)) return std::nullopt;
    range.bottom = range.top;
    range.right = range.left;
    if (colon != std::string_view::npos &&
        !parseCellReference(ref.substr(colon + 1), range.bottom, range.right))
        return std::nullopt;
    if (range.bottom < range.top) std::swap(range.bottom, range.top);
    if (range.right < range.left) std::swap(range.right, range.left);
    return range;
}

std::string rangeReference(const Range& r) {
    return cellReference(r.top, r.left) + ":" + cellReference(r.bottom, r.right);
}

// The number as a cell stores it: the shortest text that reads back to the same double.
std::string numberText(double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// The text as the cell's XML can carry it: characters XML cannot hold are written as the
// format's _xHHHH_ escapes (as spreadsheets do), and an underscore that would read as
// the start of one is itself escaped.
std::string xmlCellText(std::string_view text) {
    const std::string utf8 = workbookCellText(text);
    std::string out;
    out.reserve(utf8.size());
    const auto escape = [&out](unsigned code) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", code);
        out += "_x";
        out += hex;
        out += '_';
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            escape(byte);
        } else if (byte == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && utf8[i + 6] == '_' &&
                   std::all_of(utf8.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                               utf8.begin() + static_cast<std::ptrdiff_t>(i) + 6, [](char c) {
                                   return std::isxdigit(static_cast<unsigned char>(c));
                               })) {
            escape('_');
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

bool containsFormulaElement(std::string_view xml) {
    for (std::size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i + 1)) {
        std::size_t end = i + 1;
        while (end < xml.size() && xml[end] != ' ' && xml[end] != '>' && xml[end] != '/' &&
               xml[end] != '\t' && xml[end] != '\r' && xml[end] != '\n')
            ++end;
        if (xmlLocalName(xml.substr(i + 1, end - i - 1)) == "f") return true;
    }
    return false;
}

// Why a file that is not a zip package cannot take the results.
std::string notAPackageReason(const std::vector<std::uint8_t>& bytes, const std::string& zip) {
    static constexpr std::uint8_t kCompoundFile[] = {0xD0, 0xCF, 0x11, 0xE0,
                                                     0xA1, 0xB1, 0x1A, 0xE1};
    if (bytes.size() >= sizeof kCompoundFile &&
        std::equal(std::begin(kCompoundFile), std::end(kCompoundFile), bytes.begin())) {
        CompoundFile container;
        std::string ignored;
        std::vector<std::uint8_t> stream;
        if (container.open(bytes, ignored) &&
            container.readStream("EncryptionInfo", stream, ignored))
            return "it is protected by a password (encrypted)";
        return "it is an older Office file (such as an .xls workbook), not an .xlsx workbook";
    }
    return "it is not an .xlsx workbook or it is damaged (" + zip + ")";
}

// ---------------------------------------------------------------- the sheet

struct SheetCells {
    pugi::xml_node data;  // <sheetData>
    std::string prefix;
    std::map<int, pugi::xml_node> rows;
};

// Every row and cell gets its number written out (a row or cell without one follows the
// one before it), so that rows and cells can be added in between without moving others.
SheetCells indexRows(pugi::xml_node worksheet) {
    SheetCells sheet;
    sheet.prefix = prefixOf(worksheet);
    sheet.data = child(worksheet, "sheetData");
    if (!sheet.data) throw Refusal{"its first sheet is damaged (it holds no cells part)"};
    int lastRow = -1;
    for (pugi::xml_node row : sheet.data.children()) {
        if (row.type() != pugi::node_element || localName(row) != "row") continue;
        long long number = lastRow + 2;
        const pugi::xml_attribute r = row.attribute("r");
        if (r && (!parseCount(r.value(), kMaxSheetRows, number) || number < 1))
            throw Refusal{"its first sheet is damaged (a row number is not valid)"};
        if (number - 1 <= lastRow)
            throw Refusal{"its first sheet is damaged (its rows are out of order)"};
        lastRow = static_cast<int>(number - 1);
        if (!r) row.append_attribute("r").set_value(number);
        sheet.rows.emplace(lastRow, row);
        int lastCol = -1;
        for (pugi::xml_node cell : row.children()) {
            if (cell.type() != pugi::node_element || localName(cell) != "c") continue;
            int cellRow = lastRow, col = lastCol + 1;
            const pugi::xml_attribute ref = cell.attribute("r");
            if (ref && (!parseCellReference(ref.value(), cellRow, col) || cellRow != lastRow))
                throw Refusal{"its first sheet is damaged (a cell reference is not valid)"};
            if (col <= lastCol || col >= kMaxSheetColumns)
                throw Refusal{"its first sheet is damaged (its cells are out of order)"};
            lastCol = col;
            if (!ref) cell.append_attribute("r").set_value(cellReference(lastRow, col).c_str());
        }
    }
    return sheet;
}

// Formulas that cover several cells cannot be cut in two: one that reaches across the
// edge of the written range would be left broken.
void checkFormulas(const SheetCells& sheet, const Range& written) {
    for (const auto& [rowIndex, row] : sheet.rows) {
        for (pugi::xml_node cell : row.children()) {
            if (cell.type() != pugi::node_element || localName(cell) != "c") continue;
            const pugi::xml_node f = child(cell, "f");
            if (!f || !f.attribute("ref")) continue;
            const std::optional<Range> span = parseRange(f.attribute("ref").value());
            if (!span) throw Refusal{"its first sheet is damaged (a formula's range is not valid)"};
            if (span->intersects(written) && !written.contains(*span))
                throw Refusal{"a formula of its first sheet covers the cells " +
                              rangeReference(*span) +
                              ", which reach across the range the results go to"};
        }
    }
}

void checkTables(const ZipArchive& package, const std::string& sheetPart, const Range& written) {
    std::vector<PackageRelationship> rels;
    std::string reason;
    if (!loadRelationships(package, sheetPart, rels, reason)) throw Refusal{reason};
    for (const PackageRelationship& rel : rels) {
        if (!rel.type.ends_with("/table")) continue;
        pugi::xml_document table;
        if (!loadPackageXml(package, rel.part, kMaxSmallPartBytes, table, reason))
            throw Refusal{reason};
        const pugi::xml_node root = table.document_element();
        const std::optional<Range> span = parseRange(root.attribute("ref").value());
        if (!span) throw Refusal{"a table of its first sheet is damaged"};
        const int headings = root.attribute("headerRowCount").as_int(1);
        const int totals = root.attribute("totalsRowCount").as_int(0);
        const Range top{span->top, span->left, span->top + headings - 1, span->right};
        const Range bottom{span->bottom - totals + 1, span->left, span->bottom, span->right};
        if ((headings > 0 && top.intersects(written)) || (totals > 0 && bottom.intersects(written)))
            throw Refusal{"the headings or totals of the table \"" +
                          std::string(root.attribute("displayName").value()) + "\" (" +
                          rangeReference(*span) + ") lie where the results go"};
    }
}

// Takes the value out of a cell (its formatting stays); returns whether it held a formula.
bool emptyCell(pugi::xml_node cell) {
    bool formula = false;
    for (pugi::xml_node n = cell.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        if (localName(n) == "f") formula = true;
        cell.remove_child(n);
        n = next;
    }
    for (const char* attribute : {"t", "cm", "vm", "ph"}) cell.remove_attribute(attribute);
    return formula;
}

// Whether sheet row `row` holds values in the columns 0..cols-1 as an export leaves them:
// some value and no formula (the program writes none; a formula is the user's own).
bool rowHoldsExportedValues(const SheetCells& sheet, int row, int cols) {
    const auto found = sheet.rows.find(row);
    if (found == sheet.rows.end()) return false;
    bool any = false;
    for (pugi::xml_node cell : found->second.children()) {
        if (cell.type() != pugi::node_element || localName(cell) != "c") continue;
        int cellRow = 0, col = 0;
        if (!parseCellReference(cell.attribute("r").value(), cellRow, col) || col >= cols) continue;
        if (child(cell, "f")) return false;
        any = any || cell.first_child();
    }
    return any;
}

bool isBare(pugi::xml_node cell) {
    for (pugi::xml_attribute a : cell.attributes())
        if (std::string_view(a.name()) != "r") return false;
    return !cell.first_child();
}

pugi::xml_node insertInOrder(pugi::xml_node parent, std::map<int, pugi::xml_node>& index, int key,
                             const std::string& name) {
    const auto after = index.upper_bound(key);
    pugi::xml_node node = after != index.end()
                              ? parent.insert_child_before(name.c_str(), after->second)
                              : parent.append_child(name.c_str());
    index.emplace(key, node);
    return node;
}

struct SheetChange {
    std::vector<std::pair<int, int>> formulasRemoved;  // cells (row, column from 0)
    bool formulasRemain = false;
};

SheetChange writeCells(SheetCells& sheet, int rows, int cols,
                       const std::function<const std::string&(int, int)>& text,
                       const std::function<bool(int, int)>& mayBeNumber,
                       const WorkbookWriteProgress& progress) {
    SheetChange change;
    const std::string rowName = sheet.prefix + "row";
    const std::string cellName = sheet.prefix + "c";
    for (int r = 0; r < rows; ++r) {
        auto found = sheet.rows.find(r);
        pugi::xml_node row = found != sheet.rows.end() ? found->second : pugi::xml_node();
        if (!row) {
            bool any = false;
            for (int c = 0; c < cols && !any; ++c) any = !text(r, c).empty();
            if (!any) {
                if (progress) progress(r + 1, rows);
                continue;
            }
            row = insertInOrder(sheet.data, sheet.rows, r, rowName);
            row.append_attribute("r").set_value(r + 1);
        }
        // The span of the row's cells is only a hint to the reader; it may no longer hold.
        row.remove_attribute("spans");
        std::map<int, pugi::xml_node> cells;
        for (pugi::xml_node cell : row.children()) {
            if (cell.type() != pugi::node_element || localName(cell) != "c") continue;
            int cellRow = 0, col = 0;
            parseCellReference(cell.attribute("r").value(), cellRow, col);
            cells.emplace(col, cell);
        }
        for (int c = 0; c < cols; ++c) {
            const std::string& value = text(r, c);
            const auto existing = cells.find(c);
            pugi::xml_node cell = existing != cells.end() ? existing->second : pugi::xml_node();
            if (value.empty() && !cell) continue;
            if (!cell) {
                cell = insertInOrder(row, cells, c, cellName);
                cell.append_attribute("r").set_value(cellReference(r, c).c_str());
            } else if (emptyCell(cell)) {
                change.formulasRemoved.emplace_back(r, c);
            }
            if (value.empty()) {
                if (isBare(cell)) {
                    row.remove_child(cell);
                    cells.erase(c);
                }
                continue;
            }
            const std::optional<double> number =
                !mayBeNumber || mayBeNumber(r, c) ? spreadsheetNumber(value) : std::nullopt;
            if (number) {
                cell.append_child((sheet.prefix + "v").c_str())
                    .text()
                    .set(numberText(*number).c_str());
            } else {
                cell.append_attribute("t").set_value("inlineStr");
                pugi::xml_node t = cell.append_child((sheet.prefix + "is").c_str())
                                       .append_child((sheet.prefix + "t").c_str());
                const std::string stored = xmlCellText(value);
                if (stored.front() == ' ' || stored.back() == ' ' || stored.front() == '\t' ||
                    stored.back() == '\t' || stored.find('\n') != std::string::npos)
                    t.append_attribute("xml:space").set_value("preserve");
                t.text().set(stored.c_str());
            }
        }
        if (!row.first_child() && row.attributes_begin() != row.attributes_end() &&
            std::next(row.attributes_begin()) == row.attributes_end()) {
            // A row left with nothing but its number says nothing.
            sheet.data.remove_child(row);
            sheet.rows.erase(r);
        }
        if (progress) progress(r + 1, rows);
    }
    for (const auto& [index, row] : sheet.rows)
        for (pugi::xml_node cell : row.children())
            if (localName(cell) == "c" && child(cell, "f")) change.formulasRemain = true;
    return change;
}

void widenDimension(pugi::xml_node worksheet, const Range& written) {
    pugi::xml_node dimension = child(worksheet, "dimension");
    if (!dimension) return;
    const std::optional<Range> old = parseRange(dimension.attribute("ref").value());
    Range range = written;
    if (old && !(old->top == 0 && old->left == 0 && old->bottom == 0 && old->right == 0)) {
        range.top = std::min(range.top, old->top);
        range.left = std::min(range.left, old->left);
        range.bottom = std::max(range.bottom, old->bottom);
        range.right = std::max(range.right, old->right);
    }
    dimension.attribute("ref").set_value(rangeReference(range).c_str());
}

// ---------------------------------------------------------------- the package

struct PartChanges {
    std::map<std::string, std::string> replaced;  // part name -> new contents
    std::set<std::string> removed;
};

// The calculation chain lists the formula cells; those that are values now leave it.
void updateCalculationChain(const ZipArchive& package, const std::string& chainPart,
                            const std::string& workbookPart, int sheetId,
                            const std::vector<std::pair<int, int>>& removed, PartChanges& out) {
    if (removed.empty() || chainPart.empty() || !package.contains(chainPart)) return;
    pugi::xml_document chain;
    std::string reason;
    if (!loadPackageXml(package, chainPart, kMaxSheetBytes, chain, reason, kKeepEverything))
        throw Refusal{reason};
    const std::set<std::pair<int, int>> gone(removed.begin(), removed.end());
    pugi::xml_node root = chain.document_element();
    int sheet = 0;
    bool anyLeft = false;
    for (pugi::xml_node entry = root.first_child(); entry;) {
        const pugi::xml_node next = entry.next_sibling();
        if (entry.type() == pugi::node_element && localName(entry) == "c") {
            // An entry without a sheet number belongs to the sheet of the one before it:
            // each keeps its number written out, so removing one moves none.
            if (entry.attribute("i"))
                sheet = entry.attribute("i").as_int();
            else
                entry.append_attribute("i").set_value(sheet);
            int row = 0, col = 0;
            if (sheet == sheetId && parseCellReference(entry.attribute("r").value(), row, col) &&
                gone.count({row, col}) != 0)
                root.remove_child(entry);
            else
                anyLeft = true;
        }
        entry = next;
    }
    if (anyLeft) {
        out.replaced[chainPart] = serialised(chain);
        return;
    }
    // An empty chain is not allowed: the part goes, with its relationship and content type.
    out.removed.insert(chainPart);
    const std::string relsPart = relationshipsPartOf(workbookPart);
    pugi::xml_document rels;
    if (!loadPackageXml(package, relsPart, kMaxSmallPartBytes, rels, reason, kKeepEverything))
        throw Refusal{reason};
    const std::string base = folderOf(workbookPart);
    for (pugi::xml_node rel = rels.document_element().first_child(); rel;) {
        const pugi::xml_node next = rel.next_sibling();
        if (rel.type() == pugi::node_element &&
            resolvePartName(base, rel.attribute("Target").value()) == chainPart)
            rels.document_element().remove_child(rel);
        rel = next;
    }
    out.replaced[relsPart] = serialised(rels);
    pugi::xml_document types;
    if (!loadPackageXml(package, "[Content_Types].xml", kMaxSmallPartBytes, types, reason,
                        kKeepEverything))
        throw Refusal{reason};
    for (pugi::xml_node o = types.document_element().first_child(); o;) {
        const pugi::xml_node next = o.next_sibling();
        if (o.type() == pugi::node_element && localName(o) == "Override" &&
            resolvePartName("", o.attribute("PartName").value()) == chainPart)
            types.document_element().remove_child(o);
        o = next;
    }
    out.replaced["[Content_Types].xml"] = serialised(types);
}

// Formulas that read the written cells hold the values they had when last calculated;
// the workbook asks to be calculated afresh when it is next opened.
void recalculateOnOpening(pugi::xml_document& workbook, const std::string& workbookPart,
                          PartChanges& out) {
    pugi::xml_node root = workbook.document_element();
    pugi::xml_node calc = child(root, "calcPr");
    if (!calc) {
        pugi::xml_node after;
        for (pugi::xml_node n : root.children())
            if (n.type() == pugi::node_element &&
                (localName(n) == "sheets" || localName(n) == "functionGroups" ||
                 localName(n) == "externalReferences" || localName(n) == "definedNames"))
                after = n;
        const std::string name = prefixOf(root) + "calcPr";
        calc =
            after ? root.insert_child_after(name.c_str(), after) : root.append_child(name.c_str());
    }
    if (std::string_view(calc.attribute("fullCalcOnLoad").value()) == "1") return;
    if (!calc.attribute("fullCalcOnLoad")) calc.append_attribute("fullCalcOnLoad");
    calc.attribute("fullCalcOnLoad").set_value("1");
    out.replaced[workbookPart] = serialised(workbook);
}

bool otherSheetsHoldFormulas(const ZipArchive& package,
                             const std::vector<PackageRelationship>& rels,
                             const std::string& sheetPart) {
    for (const PackageRelationship& rel : rels) {
        if (!rel.type.ends_with("/worksheet") || rel.part == sheetPart) continue;
        std::string xml, reason;
        if (!package.readAll(rel.part, kMaxSheetBytes, xml, reason)) throw Refusal{reason};
        if (containsFormulaElement(xml)) return true;
    }
    return false;
}

// The package with its parts replaced and removed, every other part copied as it was.
std::string rewritePackage(std::vector<std::uint8_t>& bytes, const PartChanges& changes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) throw Refusal{zip_error_strerror(&error)};
    zip_source_keep(source);
    struct Release {
        zip_source_t* source;
        zip_error_t* error;
        ~Release() {
            zip_source_free(source);
            zip_error_fini(error);
        }
    } release{source, &error};
    zip_t* archive = zip_open_from_source(source, 0, &error);
    if (archive == nullptr)
        throw Refusal{std::string("it cannot be opened as a package (") +
                      zip_error_strerror(&error) + ")"};
    const auto fail = [archive](const std::string& what) {
        const std::string reason = what + " (" + zip_strerror(archive) + ")";
        zip_discard(archive);
        throw Refusal{reason};
    };
    for (const auto& [part, contents] : changes.replaced) {
        const zip_int64_t index = zip_name_locate(archive, part.c_str(), ZIP_FL_NOCASE);
        zip_source_t* data = zip_source_buffer(archive, contents.data(), contents.size(), 0);
        if (data == nullptr) fail("a part cannot be replaced");
        const zip_int64_t placed =
            index >= 0 ? (zip_file_replace(archive, static_cast<zip_uint64_t>(index), data,
                                           ZIP_FL_ENC_UTF_8) == 0
                              ? index
                              : -1)
                       : zip_file_add(archive, part.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (placed < 0) {
            zip_source_free(data);
            fail("the part \"" + part + "\" cannot be replaced");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(placed), ZIP_CM_DEFLATE, 0);
    }
    for (const std::string& part : changes.removed) {
        const zip_int64_t index = zip_name_locate(archive, part.c_str(), ZIP_FL_NOCASE);
        if (index >= 0 && zip_delete(archive, static_cast<zip_uint64_t>(index)) != 0)
            fail("the part \"" + part + "\" cannot be removed");
    }
    if (zip_close(archive) != 0) fail("the package cannot be put together again");

    std::string out;
    if (zip_source_open(source) != 0 || zip_source_seek(source, 0, SEEK_END) != 0)
        throw Refusal{"the new package cannot be read back"};
    const zip_int64_t size = zip_source_tell(source);
    if (size < 0 || zip_source_seek(source, 0, SEEK_SET) != 0) {
        zip_source_close(source);
        throw Refusal{"the new package cannot be read back"};
    }
    out.resize(static_cast<std::size_t>(size));
    const zip_int64_t read = zip_source_read(source, out.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(source);
    if (read != size) throw Refusal{"the new package cannot be read back"};
    return out;
}

std::vector<std::uint8_t> readPackageBytes(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw Refusal{"it cannot be read (" + ec.message() + ")"};
    if (size > kMaxPackageBytes) throw Refusal{"it is larger than 512 MB"};
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw Refusal{"it cannot be read"};
    return bytes;
}

}  // namespace

WorkbookMergeResult mergeIntoWorkbook(const std::filesystem::path& workbook, int rows, int cols,
                                      const std::function<const std::string&(int, int)>& text,
                                      const std::function<bool(int, int)>& mayBeNumber,
                                      const WorkbookWriteProgress& progress) {
    rows = std::clamp(rows, 0, kMaxSheetRows);
    cols = std::clamp(cols, 0, kMaxSheetColumns);
    if (progress) progress(0, rows);
    std::string package;
    try {
        std::vector<std::uint8_t> bytes = readPackageBytes(workbook);
        std::string reason;
        const std::unique_ptr<ZipArchive> zip = ZipArchive::open(workbook, reason);
        if (!zip) throw Refusal{notAPackageReason(bytes, reason)};

        const std::string workbookPart = findWorkbookPart(*zip, reason);
        if (workbookPart.empty()) throw Refusal{reason};
        pugi::xml_document book;
        if (!loadPackageXml(*zip, workbookPart, kMaxSmallPartBytes, book, reason, kKeepEverything))
            throw Refusal{reason};
        std::vector<PackageRelationship> rels;
        if (!loadRelationships(*zip, workbookPart, rels, reason)) throw Refusal{reason};

        // The first worksheet, in the workbook's order of sheets (charts are not
        // worksheets).
        std::string sheetPart, sheetName, chainPart;
        int sheetId = 0;
        for (pugi::xml_node sheet : child(book.document_element(), "sheets").children()) {
            if (localName(sheet) != "sheet") continue;
            const std::string_view id = relationshipId(sheet);
            for (const PackageRelationship& rel : rels) {
                if (rel.id != id || !rel.type.ends_with("/worksheet")) continue;
                sheetPart = rel.part;
                sheetName = sheet.attribute("name").value();
                sheetId = sheet.attribute("sheetId").as_int();
            }
            if (!sheetPart.empty()) break;
        }
        for (const PackageRelationship& rel : rels)
            if (rel.type.ends_with("/calcChain")) chainPart = rel.part;
        if (sheetPart.empty() || !zip->contains(sheetPart))
            throw Refusal{"it holds no worksheet the results could go to"};

        pugi::xml_document sheet;
        if (!loadPackageXml(*zip, sheetPart, kMaxSheetBytes, sheet, reason, kKeepEverything))
            throw Refusal{reason};
        pugi::xml_node worksheet = sheet.document_element();
        const pugi::xml_node protection = child(worksheet, "sheetProtection");
        const std::string_view locked = protection.attribute("sheet").value();
        if (protection && (locked == "1" || locked == "true"))
            throw Refusal{"its first sheet \"" + sheetName + "\" is protected"};

        SheetCells cells = indexRows(worksheet);
        // The rows right below the new results that hold values in their columns are the
        // rest of an earlier, longer export: they are emptied too, down to the first row that
        // holds nothing there (or a formula, which is the user's), so that no row of an
        // earlier run is left under the new.
        int replaced = rows;
        if (rows > 0 && cols > 0)
            while (replaced < kMaxSheetRows && rowHoldsExportedValues(cells, replaced, cols))
                ++replaced;
        const Range written{0, 0, replaced - 1, cols - 1};
        if (rows > 0 && cols > 0) {
            // The new results' own range first, so that a refusal names what it always did.
            checkFormulas(cells, Range{0, 0, rows - 1, cols - 1});
            checkFormulas(cells, written);
            checkTables(*zip, sheetPart, written);
        }
        static const std::string kNothing;
        const auto textOrNothing = [&](int r, int c) -> const std::string& {
            return r < rows ? text(r, c) : kNothing;
        };
        const auto rowsDone = [&](int done, int) {
            if (progress) progress(std::min(done, rows), rows);
        };
        const SheetChange change =
            writeCells(cells, replaced, cols, textOrNothing, mayBeNumber, rowsDone);
        if (rows > 0 && cols > 0) widenDimension(worksheet, written);

        PartChanges parts;
        parts.replaced[sheetPart] = serialised(sheet);
        updateCalculationChain(*zip, chainPart, workbookPart, sheetId, change.formulasRemoved,
                               parts);
        if (change.formulasRemain || otherSheetsHoldFormulas(*zip, rels, sheetPart))
            recalculateOnOpening(book, workbookPart, parts);
        package = rewritePackage(bytes, parts);
    } catch (const Refusal& refusal) {
        return {"The workbook \"" + workbook.string() +
                    "\" cannot take the results without losing what it holds: " + refusal.reason +
                    ". Nothing was written to it.",
                {},
                true};
    }

    AtomicFile file(workbook);
    if (file.open()) {
        file.write(package);
        file.commit();
    }
    if (file.failed()) {
        const std::error_code cause(file.errorNumber(), std::generic_category());
        return {
            "The workbook \"" + workbook.string() + "\" cannot be written: " + file.reason() + ".",
            cause, false};
    }
    return {};
}

}  // namespace kalvoren
