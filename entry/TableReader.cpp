#include "entry/TableReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/LeadingNumber.h"
#include "entry/EntryRowReader.h"
#include "entry/HeadingRecognition.h"
#include "entry/PhaseLabel.h"
#include "platform/Workbook.h"
#include "platform/system/TextEncoding.h"

namespace kalvoren {

namespace {

namespace fs = std::filesystem;

// The headings are looked for in the first rows; a few more are read for the rows of
// units below them.
constexpr int kRowsSearched = 30;
constexpr int kRowsBelowHeadings = 5;

// Rows waiting between the workbook's reading thread and the run: so many, or so much
// text (a single row of a sheet can hold up to 16 MB).
constexpr std::size_t kQueueBound = 256;
constexpr std::size_t kQueueBytesBound = std::size_t{32} << 20;

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// What the first rows of a workbook's sheets are looked through for needs no long texts:
// each cell is kept to this many bytes (the rows themselves are read again in full).
constexpr std::size_t kScannedCellBytes = 256;
// The first rows of a text table are kept whole (they are data too), up to this much.
constexpr std::size_t kAheadBytes = std::size_t{40} << 20;

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool readsAsNumber(std::string_view text, bool decimalCommas) {
    if (blank(text)) return false;
    if (isPlainNumber(text)) return true;
    return decimalCommas && readDecimalCommaNumber(text).has_value();
}

// What a row of units under the headings holds: "wt%", "(wt.%)", "apfu", "ppm", "°C".
bool isUnitText(std::string_view text) {
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '(' || c == ')' || c == '[' || c == ']' || c == '.' || c == '_')
            continue;
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static constexpr std::string_view kUnits[] = {"wt%",
                                                  "wt",
                                                  "%",
                                                  "apfu",
                                                  "afu",
                                                  "pfu",
                                                  "ppm",
                                                  "ppb",
                                                  "kbar",
                                                  "gpa",
                                                  "mpa",
                                                  "c",
                                                  "oc",
                                                  "\xc2\xb0"
                                                  "c",
                                                  "k",
                                                  "mol%",
                                                  "cations",
                                                  "oxide wt%",
                                                  "ug/g",
                                                  "\xc2\xb5g/g",
                                                  "mg/kg",
                                                  "wt%oxide",
                                                  "oxidewt%",
                                                  "units",
                                                  "unit",
                                                  "mass%"};
    return std::find(std::begin(kUnits), std::end(kUnits), word) != std::end(kUnits);
}

// Built by appending: GCC 12 at -O3 warns (-Wrestrict) on "\"" + std::string(...).
std::string inQuotes(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// A sheet asked for by name (exactly, or in another case) or by number from 1.
int findSheet(const std::vector<WorkbookSheet>& sheets, const std::string& wanted) {
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].name == wanted) return static_cast<int>(i);
    const auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (lower(sheets[i].name) == lower(wanted)) return static_cast<int>(i);
    if (!wanted.empty() && wanted.find_first_not_of("0123456789") == std::string::npos &&
        wanted.size() < 6) {
        const int number = std::stoi(wanted);
        if (number >= 1 && number <= static_cast<int>(sheets.size())) return number - 1;
    }
    return -1;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

constexpr int kOpxOffset = EntryColumn::OpxSample - EntryColumn::CpxSample;

bool cellEmpty(const EntryRow& row, int column) {
    return !row.holdsNumber(column) && blank(row.cells[static_cast<std::size_t>(column)]);
}

// Whether the row gives any oxide of either pyroxene.
bool holdsOxide(const EntryRow& row) {
    for (int k = 0; k < static_cast<int>(kOxideCount); ++k)
        if (!cellEmpty(row, EntryColumn::CpxFirstOxide + k) ||
            !cellEmpty(row, EntryColumn::OpxFirstOxide + k))
            return true;
    return false;
}

// An orthopyroxene's row whose oxides stand in the clinopyroxene's columns (a row labelled
// Opx, a sheet named for it): its sample and oxides go to the orthopyroxene's columns.
void moveToOrthopyroxene(EntryRow& row, EntryUnits& units) {
    const auto move = [&row](int from) {
        const int to = from + kOpxOffset;
        row.cells[static_cast<std::size_t>(to)] = row.cells[static_cast<std::size_t>(from)];
        row.cells[static_cast<std::size_t>(from)] = {};
        if (row.holdsNumber(from)) {
            row.setNumber(to, row.numbers[static_cast<std::size_t>(from)]);
            row.numeric &= ~(std::uint64_t{1} << from);
        }
    };
    if (cellEmpty(row, EntryColumn::OpxSample)) move(EntryColumn::CpxSample);
    for (int k = 0; k < static_cast<int>(kOxideCount); ++k)
        if (!cellEmpty(row, EntryColumn::OpxFirstOxide + k)) return;  // it has its own
    for (int k = 0; k < static_cast<int>(kOxideCount); ++k) move(EntryColumn::CpxFirstOxide + k);
    units.opxIronFactor = units.cpxIronFactor;
    units.cpxIronFactor = 1.0;
}

std::string sheetList(const std::vector<std::string>& names, const std::vector<int>& which) {
    std::string out;
    for (std::size_t k = 0; k < which.size(); ++k)
        out += (k ? ", " : "") + inQuotes(names[static_cast<std::size_t>(which[k])]);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- description

std::string TableDescription::where() const {
    std::string out;
    const std::string unit = workbook ? "row " : "line ";
    if (workbook) {
        out = "sheet " + inQuotes(sheets[static_cast<std::size_t>(sheet)]) + " (" +
              std::to_string(sheet + 1) + " of " + std::to_string(sheets.size()) +
              (sheetChoice.empty() ? (sheet == activeSheet ? ", the active sheet" : "")
                                   : ", " + sheetChoice) +
              ")";
    } else {
        out = std::string(separatorName(separator)) + "-separated text (" +
              std::string(textFileEncodingName(encoding)) +
              (byteOrderMark ? " with a byte-order mark" : "") + ")";
    }
    if (headingRow == 0) return out + ", no heading row";
    out += ", headings in " + unit + std::to_string(headingRow);
    if (groupRow > 0) out += " under the group headings of " + unit + std::to_string(groupRow);
    if (!skippedRows.empty()) {
        out += "; ";
        for (std::size_t k = 0; k < skippedRows.size(); ++k)
            out += (k ? ", " : unit) + std::to_string(skippedRows[k]);
        out += skippedRows.size() == 1 ? " (units or nothing) is skipped"
                                       : " (units or nothing) are skipped";
    }
    return out;
}

long long TableDescription::passedOverRows() const {
    long long n = 0;
    for (const PhaseCount& p : passedOver) n += p.rows;
    return n;
}

std::string TableDescription::passedOverText() const {
    std::string out;
    for (const PhaseCount& p : passedOver)
        out += (out.empty() ? "" : ", ") + p.phase + " " + std::to_string(p.rows);
    return out;
}

std::vector<std::string> TableDescription::usedColumns() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnUse& use = columns[i];
        if (use.entryColumn == 0 && !use.phase) continue;
        out.push_back(inQuotes(use.heading) + " (" + columnName(static_cast<int>(i), naming) +
                      "): " + use.meaning);
    }
    return out;
}

std::vector<std::string> TableDescription::unusedColumns() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnUse& use = columns[i];
        if (use.entryColumn != 0 || use.phase || use.silent) continue;
        out.push_back(inQuotes(use.heading) + " (" + columnName(static_cast<int>(i), naming) +
                      "): " + use.reason);
    }
    return out;
}

// ---------------------------------------------------------------- opening

TableReader::TableReader(std::filesystem::path file, TableReaderOptions options)
    : file_(std::move(file)),
      positional_(options.positional),
      keepOtherPhaseRows_(options.keepOtherPhaseRows) {
    description_.file = file_;
    std::error_code ec;
    const auto status = fs::status(file_, ec);
    if (!fs::exists(status)) {
        refuse("the file does not exist");
        return;
    }
    if (fs::is_directory(status)) {
        refuse("it is a folder, not a file");
        return;
    }
    if (!fs::is_regular_file(status)) {
        refuse("it is not a regular file");
        return;
    }
    if (hasWorkbookExtension(file_))
        openWorkbook(options);
    else
        openText(options);
}

TableReader::~TableReader() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
}

void TableReader::refuse(const std::string& reason) {
    refusal_ = "The table \"" + file_.string() + "\" cannot be read: " + reason + ".";
}

void TableReader::openText(const TableReaderOptions& options) {
    errno = 0;
    text_.reset(std::fopen(file_.c_str(), "rb"));
    if (!text_) {
        refuse(std::string("it cannot be opened (") + std::strerror(errno) + ")");
        return;
    }
    // A workbook saved under a text file's name is read as the workbook it is.
    unsigned char head[8] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, text_.get());
    std::rewind(text_.get());
    static const unsigned char zip[4] = {'P', 'K', 3, 4};
    static const unsigned char compound[4] = {0xD0, 0xCF, 0x11, 0xE0};
    if (n >= 4 && (std::memcmp(head, zip, 4) == 0 || std::memcmp(head, compound, 4) == 0)) {
        text_.reset();
        openWorkbook(options);
        return;
    }
    std::error_code ec;
    fileBytes_ = static_cast<long long>(fs::file_size(file_, ec));
    delimited_ = std::make_unique<DelimitedTextReader>(text_.get());
    if (!delimited_->error().empty()) {
        std::string reason = delimited_->error();
        if (reason.rfind("line 1: ", 0) == 0) reason.erase(0, 8);
        refuse(reason);
        return;
    }
    description_.encoding = delimited_->encoding();
    description_.byteOrderMark = delimited_->hadByteOrderMark();
    description_.separator = delimited_->separator();
    description_.naming = ColumnNaming::Numbers;
    decimalCommas_ = delimited_->separator() != ',';

    std::vector<Row> rows;
    const int wanted = std::max(kRowsSearched, options.headingRow) + kRowsBelowHeadings;
    std::size_t aheadBytes = 0;
    while (static_cast<int>(rows.size()) < wanted && aheadBytes < kAheadBytes &&
           delimited_->next()) {
        const auto& fields = delimited_->fields();
        rows.push_back(
            Row{delimited_->line(), std::vector<std::string>(fields.begin(), fields.end()), {}});
        for (const std::string_view f : fields) aheadBytes += f.size() + sizeof(std::string);
    }
    if (rows.empty()) {
        refuse(delimited_->error().empty() ? "the file is empty" : delimited_->error());
        return;
    }
    if (!settleShape(rows, options, "line")) {
        // A table broken within its first lines is refused for that.
        if (!delimited_->error().empty()) refuse(delimited_->error());
        return;
    }
    description_.encoding = delimited_->encoding();
    for (Row& row : rows)
        if (row.number > headingRow_ &&
            std::find(description_.skippedRows.begin(), description_.skippedRows.end(),
                      row.number) == description_.skippedRows.end())
            ahead_.push_back(std::move(row));
    headerDone_ = true;
}

void TableReader::openWorkbook(const TableReaderOptions& options) {
    std::string error;
    book_ = WorkbookFile::open(file_, error);
    if (!book_) {
        refusal_ = error;
        return;
    }
    description_.workbook = true;
    description_.naming = ColumnNaming::Letters;
    decimalCommas_ = true;  // applies to cells stored as text only
    const auto& sheets = book_->sheets();
    for (const WorkbookSheet& sheet : sheets) description_.sheets.push_back(sheet.name);
    description_.activeSheet = static_cast<int>(book_->activeSheet());

    // The first rows of a sheet, as rows of texts and numbers.
    const int wanted = std::max(kRowsSearched, options.headingRow) + kRowsBelowHeadings;
    const auto firstRows = [&](std::size_t index, std::vector<Row>& rows, std::string& failure) {
        rows.clear();
        if (!sheets[index].holdsCells) return;
        const WorkbookRowsResult result =
            book_->forEachRow(index, [&](int rowIndex, const std::vector<WorkbookCell>& cells) {
                if (rowIndex >= wanted) return false;
                Row row;
                row.number = rowIndex + 1;
                for (const WorkbookCell& cell : cells) {
                    const bool text = cell.kind == WorkbookCell::Text;
                    row.texts.emplace_back(
                        text ? std::string_view(cell.text).substr(
                                   0, utf8PrefixLength(cell.text, kScannedCellBytes))
                             : std::string_view());
                    row.numbers.push_back(text ? cell.number : kNotANumber);
                }
                rows.push_back(std::move(row));
                return rowIndex + 1 < wanted;
            });
        if (!result.ok()) failure = result.error;
    };
    // Whether a sheet's first rows hold a heading row with a clinopyroxene SiO2 (2), or only
    // with an orthopyroxene SiO2 (1).
    const auto holdsCpxHeadings = [&](const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            if (row.number > kRowsSearched && options.headingRow == 0) break;
            if (options.headingRow > 0 && row.number != options.headingRow) continue;
            const std::vector<std::string_view> headings(row.texts.begin(), row.texts.end());
            const ColumnMapping m = ColumnMapping::fromHeadings(headings);
            if (m.oxideHeadings() >= 3 && m.silicaColumn() >= 0) return m.hasCpxSilica() ? 2 : 1;
        }
        return 0;
    };

    int chosen = -1;
    std::vector<Row> rows;
    std::string failure;
    if (!options.sheet.empty()) {
        chosen = findSheet(sheets, options.sheet);
        if (chosen < 0) {
            std::vector<int> all(sheets.size());
            for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
            refuse("it has no sheet " + inQuotes(options.sheet) + "; its sheets are " +
                   sheetList(description_.sheets, all));
            return;
        }
    } else if (positional_) {
        chosen = description_.activeSheet;
    }
    if (positional_) {
        description_.sheet = chosen;
        firstRows(static_cast<std::size_t>(chosen), rows, failure);
        if (!failure.empty()) {
            refusal_ = failure;
            return;
        }
        dropFirstColumn_ = true;
        settleShape(rows, options, "row");
        startWorkbookThread();
        return;
    }
    // Every sheet is looked through, so that a refusal can say where the oxides are.
    std::vector<std::vector<Row>> sheetRows(sheets.size());  // each sheet's first rows
    const std::size_t active = book_->activeSheet();
    std::vector<std::size_t> order{active};
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (i != active) order.push_back(i);
    std::vector<int> holds(sheets.size(), 0);
    for (const std::size_t index : order) {
        failure.clear();
        firstRows(index, rows, failure);
        if (!failure.empty()) {
            if (static_cast<int>(index) == chosen || (chosen < 0 && index == active)) {
                refusal_ = failure;
                return;
            }
            continue;
        }
        holds[index] = holdsCpxHeadings(rows);
        sheetRows[index] = std::move(rows);
    }
    std::vector<int> withAnyOxides;  // also those of orthopyroxenes alone
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (holds[i] == 2) description_.sheetsWithOxides.push_back(static_cast<int>(i));
        if (holds[i] > 0) withAnyOxides.push_back(static_cast<int>(i));
    }
    // The pyroxene (or other phase) each sheet is named for.
    std::vector<PhaseLabel> named(sheets.size());
    for (std::size_t i = 0; i < sheets.size(); ++i) named[i] = recognisePhaseLabel(sheets[i].name);
    const auto namedFor = [&](std::size_t i, RowPhase phase) {
        return named[i].named && named[i].pyroxene == phase;
    };
    if (chosen >= 0) {
        description_.sheetChoice = options.sheetChoice.empty() ? "asked for" : options.sheetChoice;
    } else {
        // A sheet named for the clinopyroxene (or a pyroxene) that holds oxides, before the
        // active sheet: a workbook of one sheet per phase may have been saved on another.
        // Then the active sheet, unless it is named for another phase or the
        // orthopyroxene; then the first sheet that holds oxides, with the same proviso;
        // then one named for the orthopyroxene.
        const auto firstHolding = [&](const auto& accept) {
            if (holds[active] > 0 && accept(active)) return static_cast<int>(active);
            for (const int i : withAnyOxides)
                if (accept(static_cast<std::size_t>(i))) return i;
            return -1;
        };
        const auto plain = [&](std::size_t i) {
            return !named[i].named || named[i].pyroxene == RowPhase::Clinopyroxene ||
                   named[i].pyroxene == RowPhase::Pyroxene;
        };
        if ((chosen = firstHolding(
                 [&](std::size_t i) { return namedFor(i, RowPhase::Clinopyroxene); })) >= 0) {
            description_.sheetChoice = "named for clinopyroxene";
        } else if ((chosen = firstHolding(
                        [&](std::size_t i) { return namedFor(i, RowPhase::Pyroxene); })) >= 0) {
            description_.sheetChoice = "named for pyroxene";
        } else if ((chosen = firstHolding(plain)) >= 0) {
            description_.sheetChoice = chosen == static_cast<int>(active)
                                           ? "the active sheet"
                                           : "the first sheet that holds oxide headings";
        } else if ((chosen = firstHolding([&](std::size_t i) {
                        return namedFor(i, RowPhase::Orthopyroxene);
                    })) >= 0) {
            description_.sheetChoice = "named for orthopyroxene";
        } else if (!withAnyOxides.empty()) {
            chosen = holds[active] > 0 ? static_cast<int>(active) : withAnyOxides.front();
            description_.sheetChoice = "the only kind of sheet that holds oxide headings";
        } else {
            chosen = static_cast<int>(active);
        }
        // The other sheets that hold a pyroxene's oxides are named for the user.
        for (const int i : withAnyOxides) {
            const auto k = static_cast<std::size_t>(i);
            if (i == chosen || !named[k].named || named[k].pyroxene == RowPhase::Unlabelled)
                continue;
            const bool opx = named[k].pyroxene == RowPhase::Orthopyroxene;
            description_.notes.push_back(
                "the sheet " + inQuotes(sheets[k].name) + " is named for " + named[k].phase +
                " and is not read: read it with --sheet " + inQuotes(sheets[k].name) +
                (opx ? ", or pair its rows with those of the sheet read with --pair-by COLUMN"
                     : ""));
        }
    }
    for (const int i : withAnyOxides)
        if (i != chosen && description_.orthopyroxeneSheet < 0 &&
            namedFor(static_cast<std::size_t>(i), RowPhase::Orthopyroxene) &&
            !namedFor(static_cast<std::size_t>(chosen), RowPhase::Orthopyroxene))
            description_.orthopyroxeneSheet = i;
    {
        const PhaseLabel& n = named[static_cast<std::size_t>(chosen)];
        if (n.named && n.pyroxene != RowPhase::Unlabelled) {
            description_.sheetPhase = n.pyroxene;
            if (n.pyroxene == RowPhase::Orthopyroxene)
                description_.notes.push_back(
                    "the sheet " + inQuotes(sheets[static_cast<std::size_t>(chosen)].name) +
                    " is named for orthopyroxene: its rows are "
                    "calculated as orthopyroxenes");
        } else if (n.otherPhase()) {
            description_.notes.push_back(
                "the sheet " + inQuotes(sheets[static_cast<std::size_t>(chosen)].name) +
                " is named for " + n.phase +
                ", but no sheet named for a pyroxene holds oxide headings: its rows are read "
                "as pyroxenes");
        }
    }
    // The sheet chosen was read above: a failure on it has refused the table.
    std::vector<Row> chosenRows = std::move(sheetRows[static_cast<std::size_t>(chosen)]);
    description_.sheet = chosen;
    if (!sheets[static_cast<std::size_t>(chosen)].holdsCells) {
        refuse("the sheet " + inQuotes(sheets[static_cast<std::size_t>(chosen)].name) +
               " is a chart and holds no cells");
        return;
    }
    if (!settleShape(chosenRows, options, "row")) return;
    startWorkbookThread();
}

bool TableReader::isUnitsRow(const std::vector<std::string_view>& fields,
                             const std::vector<double>* numbers) const {
    bool units = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool mapped = i < mapping_.columns().size() && mapping_.columns()[i].entryColumn != 0;
        const int entry = mapped ? mapping_.columns()[i].entryColumn : 0;
        const bool sample = entry == EntryColumn::CpxSample || entry == EntryColumn::OpxSample;
        const bool number = numbers && i < numbers->size() && !std::isnan((*numbers)[i]);
        if (mapped && !sample && (number || readsAsNumber(fields[i], decimalCommas_))) return false;
        if (isUnitText(fields[i])) units = true;
    }
    return units ||
           std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return blank(f); });
}

// An SEM-EDS export may head its oxide wt% by the element alone (Si, Mg, Ca): a row of three
// or more element headings whose numbers below sum to about 100 gets a hint.
std::string TableReader::elementHeadingsHint(const std::vector<Row>& rows) const {
    for (const Row& heading : rows) {
        std::vector<int> elements;
        std::string shown;
        for (std::size_t i = 0; i < heading.texts.size(); ++i) {
            if (recogniseHeading(heading.texts[i]).kind != HeadingKind::ElementSymbol) continue;
            elements.push_back(static_cast<int>(i));
            if (elements.size() <= 3) shown += (shown.empty() ? "" : ", ") + heading.texts[i];
        }
        if (elements.size() < 3) continue;
        int rowsBelow = 0, near100 = 0;
        for (const Row& row : rows) {
            if (row.number <= heading.number) continue;
            double sum = 0;
            bool any = false;
            for (const int i : elements) {
                const auto at = static_cast<std::size_t>(i);
                double value = at < row.numbers.size() ? row.numbers[at] : kNotANumber;
                if (std::isnan(value) && at < row.texts.size() && isPlainNumber(row.texts[at]))
                    value = std::strtod(std::string(row.texts[at]).c_str(), nullptr);
                if (std::isnan(value)) continue;
                sum += value;
                any = true;
            }
            if (!any) continue;
            ++rowsBelow;
            if (sum > 95 && sum < 105) ++near100;
        }
        if (rowsBelow > 0 && near100 * 5 >= rowsBelow * 4)
            return "; the columns headed " + shown +
                   " ... sum to about 100 in each row, as the oxide wt% of an SEM-EDS export "
                   "do: if they hold oxide wt%, head them by the oxide (SiO2, MgO, CaO, ...)";
    }
    return {};
}

bool TableReader::settleShape(const std::vector<Row>& rows, const TableReaderOptions& options,
                              const std::string& where) {
    const auto fieldsOf = [&](const Row& row) {
        std::vector<std::string_view> fields(row.texts.begin(), row.texts.end());
        if (dropFirstColumn_ && !fields.empty()) fields.erase(fields.begin());
        return fields;
    };
    description_.rowsSearched = 0;
    for (const Row& row : rows)
        if (row.number <= kRowsSearched) ++description_.rowsSearched;
    // The first row that holds anything: all numbers means a table without headings.
    for (const Row& row : rows) {
        bool any = false, allNumbers = true;
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            const bool number = i < row.numbers.size() && !std::isnan(row.numbers[i]);
            if (number) {
                any = true;
            } else if (!blank(row.texts[i])) {
                any = true;
                allNumbers = allNumbers && readsAsNumber(row.texts[i], decimalCommas_);
            }
        }
        if (any) {
            description_.firstRowAllNumbers = allNumbers;
            break;
        }
    }

    if (positional_) {
        mapping_ = ColumnMapping::positional();
        description_.columns = mapping_.columns();
        headingRow_ = 0;
        return true;
    }

    // The heading row: the first with three or more oxide headings under whose SiO2 a
    // number stands in the rows that follow, before the next such row (a workbook's small
    // table of molar masses or oxide names above the analyses has none).
    const auto numbersBelow = [&](const Row& candidate) {
        const ColumnMapping m = ColumnMapping::fromHeadings(fieldsOf(candidate));
        const int silica = m.silicaColumn();
        if (silica < 0) return false;
        bool below = false;
        for (const Row& row : rows) {
            if (row.number <= candidate.number) continue;
            if (row.number > candidate.number + kRowsBelowHeadings) break;
            const std::vector<std::string_view> fields = fieldsOf(row);
            if (ColumnMapping::fromHeadings(fields).oxideHeadings() >= 3) return false;
            below = true;
            const auto at = static_cast<std::size_t>(silica) + (dropFirstColumn_ ? 1 : 0);
            if (at < row.numbers.size() && !std::isnan(row.numbers[at])) return true;
            if (static_cast<std::size_t>(silica) < fields.size() &&
                readsAsNumber(fields[static_cast<std::size_t>(silica)], decimalCommas_))
                return true;
        }
        return !below;  // nothing below: a table of headings only
    };
    const Row* heading = nullptr;
    const Row* firstCandidate = nullptr;
    for (const Row& row : rows) {
        if (options.headingRow > 0) {
            if (row.number == options.headingRow) heading = &row;
            continue;
        }
        if (row.number > kRowsSearched) break;
        if (ColumnMapping::fromHeadings(fieldsOf(row)).oxideHeadings() < 3) continue;
        if (!firstCandidate) firstCandidate = &row;
        if (numbersBelow(row)) {
            heading = &row;
            break;
        }
    }
    if (!heading) heading = firstCandidate;
    std::string sheetPart;
    if (description_.workbook) {
        sheetPart = "; sheet read: " +
                    inQuotes(description_.sheets[static_cast<std::size_t>(description_.sheet)]);
        sheetPart += description_.sheetsWithOxides.empty()
                         ? "; no sheet holds clinopyroxene oxide headings"
                         : "; sheets with clinopyroxene oxide headings: " +
                               sheetList(description_.sheets, description_.sheetsWithOxides);
    }
    if (!heading) {
        if (options.headingRow > 0)
            refuse("it has no " + where + " " + std::to_string(options.headingRow) + sheetPart);
        else
            refuse("no heading row was found: none of " + where + "s 1 to " +
                   std::to_string(std::max(1, description_.rowsSearched)) +
                   " holds three or more oxide headings (SiO2, TiO2, Al2O3, ...)" + sheetPart +
                   elementHeadingsHint(rows));
        return false;
    }
    headingRow_ = heading->number;
    description_.headingRow = static_cast<int>(heading->number);

    // The row just above may hold group headings ("Clinopyroxene", "Liquid") over blocks.
    std::vector<std::string_view> groups;
    for (const Row& row : rows)
        if (row.number == heading->number - 1) groups = fieldsOf(row);
    mapping_ = ColumnMapping::fromHeadings(fieldsOf(*heading), groups, description_.naming);
    if (!groups.empty() && mapping_.groupPhases() > 0)
        description_.groupRow = static_cast<int>(heading->number - 1);
    description_.columns = mapping_.columns();
    const std::vector<std::string> sheetNotes = description_.notes;
    description_.notes = sheetNotes;
    description_.notes.insert(description_.notes.end(), mapping_.notes().begin(),
                              mapping_.notes().end());
    const std::string headingsAt =
        " (headings in " + where + " " + std::to_string(headingRow_) + sheetPart + ")";
    if (!mapping_.refusal().empty()) {
        refuse(mapping_.refusal() + headingsAt);
        return false;
    }
    if (!mapping_.hasCpxOxide() && !mapping_.opxOnly()) {
        refuse(
            "no column holds a clinopyroxene oxide or an orthopyroxene SiO2: an oxide heading "
            "without a phase mark, or marked _Cpx, Cpx_ or (c), is the clinopyroxene's; one "
            "marked _Opx, Opx_ or (o) the orthopyroxene's" +
            headingsAt);
        return false;
    }
    if (mapping_.silicaColumn() < 0) {
        std::string found;
        for (const std::string& used : description_.usedColumns())
            found += (found.empty() ? "" : "; ") + used;
        refuse("no column gives the clinopyroxene SiO2, without which nothing can be calculated" +
               headingsAt + "; the columns recognised: " + found);
        return false;
    }
    // Rows of units ("wt%", "apfu") or nothing right under the headings are skipped.
    for (const Row& row : rows) {
        if (row.number <= headingRow_) continue;
        const std::vector<std::string_view> fields = fieldsOf(row);
        if (!isUnitsRow(fields, row.numbers.empty() ? nullptr : &row.numbers)) break;
        description_.skippedRows.push_back(static_cast<int>(row.number));
    }
    settleNamesAndPhases(rows);
    description_.columns = mapping_.columns();
    description_.notes = sheetNotes;
    description_.notes.insert(description_.notes.end(), mapping_.notes().begin(),
                              mapping_.notes().end());
    if (mapping_.opxOnly())
        description_.notes.emplace_back(
            "the table gives orthopyroxene oxides only: its rows are calculated as "
            "orthopyroxenes");
    return true;
}

void TableReader::settleNamesAndPhases(const std::vector<Row>& rows) {
    // The data rows among those read ahead.
    std::vector<std::vector<std::string_view>> data;
    for (const Row& row : rows) {
        if (row.number <= headingRow_ ||
            std::find(description_.skippedRows.begin(), description_.skippedRows.end(),
                      row.number) != description_.skippedRows.end())
            continue;
        std::vector<std::string_view> fields(row.texts.begin(), row.texts.end());
        if (dropFirstColumn_ && !fields.empty()) fields.erase(fields.begin());
        data.push_back(std::move(fields));
    }
    const auto textAt = [&](const std::vector<std::string_view>& fields, int column) {
        return column < static_cast<int>(fields.size())
                   ? trimmed(fields[static_cast<std::size_t>(column)])
                   : std::string_view();
    };

    // A comment, label or remarks column whose texts begin with phase words ("grt 1",
    // "px 2", "Cpx core"): four in five of its texts, and at least two.
    if (mapping_.phaseColumn() < 0) {
        for (int c = 0; c < static_cast<int>(mapping_.columns().size()); ++c) {
            const int entry = mapping_.columns()[static_cast<std::size_t>(c)].entryColumn;
            if (entry != 0 && entry != EntryColumn::CpxSample && entry != EntryColumn::OpxSample)
                continue;
            // A sample column names samples, whatever they are called ("En-3", "Di50").
            if (recogniseHeading(mapping_.columns()[static_cast<std::size_t>(c)].heading).kind ==
                HeadingKind::Sample)
                continue;
            int texts = 0, phases = 0;
            for (const auto& fields : data) {
                const std::string_view text = textAt(fields, c);
                if (text.empty()) continue;
                ++texts;
                if (recognisePhaseLabel(text, true).named) ++phases;
            }
            if (phases >= 2 && phases * 5 >= texts * 4) {
                mapping_.setPhaseColumn(c);
                break;
            }
        }
    }
    description_.phaseColumn = mapping_.phaseColumn();

    // A column that names every row alike (a `Sample type` of "Cpx") gives way to one whose
    // texts differ from row to row (`Run_no`, `Analysis_ID`, `Point Label`). A true sample
    // column keeps its place: the first rows may all be spots of one sample.
    const std::vector<int>& candidates = mapping_.sampleCandidates();
    if (candidates.size() >= 2) {
        const auto distinctTexts = [&](int column, int& filled) {
            std::vector<std::string_view> seen;
            filled = 0;
            for (const auto& fields : data) {
                const std::string_view text = textAt(fields, column);
                if (text.empty()) continue;
                ++filled;
                if (std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
            }
            return seen.size();
        };
        const int current = candidates.front();
        int filled = 0;
        const std::size_t distinct = distinctTexts(current, filled);
        const std::string& heading = mapping_.columns()[static_cast<std::size_t>(current)].heading;
        std::string_view constant;
        for (const auto& fields : data)
            if (!(constant = textAt(fields, current)).empty()) break;
        const bool trueSample = recogniseHeading(heading).kind == HeadingKind::Sample &&
                                !recognisePhaseLabel(constant).named;
        if (filled >= 2 && distinct == 1 && !trueSample) {
            for (std::size_t k = 1; k < candidates.size(); ++k) {
                int otherFilled = 0;
                if (distinctTexts(candidates[k], otherFilled) >= 2) {
                    mapping_.nameSamplesBy(candidates[k], inQuotes(heading) + " is " +
                                                              inQuotes(constant) + " in every row");
                    break;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- workbook rows

void TableReader::startWorkbookThread() {
    const auto sheet = static_cast<std::size_t>(description_.sheet);
#ifdef __EMSCRIPTEN__
    // The web build has no threads: the sheet is read whole before the run takes its rows.
    constexpr bool kBounded = false;
#else
    constexpr bool kBounded = true;
#endif
    auto readSheet = [this, sheet] {
        long expected = 0;  // sheet rows without any cell are handed on as empty rows
        const WorkbookRowsResult result =
            book_->forEachRow(sheet, [&](int rowIndex, const std::vector<WorkbookCell>& cells) {
                std::unique_lock lock(mutex_);
                for (; expected <= rowIndex; ++expected) {
                    changed_.wait(lock, [&] {
                        return !kBounded || stopping_ || queue_.empty() ||
                               (queue_.size() < kQueueBound && queuedBytes_ < kQueueBytesBound);
                    });
                    if (stopping_) return false;
                    Row row;
                    row.number = expected + 1;
                    if (expected == rowIndex) {
                        row.texts.reserve(cells.size());
                        row.numbers.reserve(cells.size());
                        for (const WorkbookCell& cell : cells) {
                            const bool text = cell.kind == WorkbookCell::Text;
                            row.texts.push_back(text ? cell.text : std::string());
                            row.numbers.push_back(text ? cell.number : kNotANumber);
                        }
                    }
                    queuedBytes_ += row.queuedBytes();
                    queue_.push_back(std::move(row));
                    changed_.notify_all();
                }
                return true;
            });
        std::lock_guard lock(mutex_);
        if (!result.ok()) readError_ = result.error;
        finished_ = true;
        changed_.notify_all();
    };
    if constexpr (kBounded) {
        thread_ = std::thread(readSheet);
    } else {
        readSheet();
    }
}

std::optional<TableReader::Row> TableReader::takeWorkbookRow() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !queue_.empty() || finished_; });
    if (queue_.empty()) return std::nullopt;
    Row row = std::move(queue_.front());
    queue_.pop_front();
    queuedBytes_ -= row.queuedBytes();
    changed_.notify_all();
    return row;
}

// ---------------------------------------------------------------- the rows

bool TableReader::nextFields(long& number) {
    if (!ahead_.empty()) {
        current_ = std::move(ahead_.front());
        ahead_.pop_front();
        fields_.assign(current_.texts.begin(), current_.texts.end());
        number = current_.number;
        return true;
    }
    if (delimited_) {
        if (!delimited_->next()) {
            if (!delimited_->error().empty() && readError_.empty())
                readError_ = "The table \"" + file_.string() +
                             "\" cannot be read: " + delimited_->error() + ".";
            return false;
        }
        // The reader's fields stay valid until its next record.
        fields_ = delimited_->fields();
        current_.numbers.clear();
        number = delimited_->line();
        return true;
    }
    if (book_) {
        std::optional<Row> row = takeWorkbookRow();
        if (!row) return false;
        current_ = std::move(*row);
        fields_.assign(current_.texts.begin(), current_.texts.end());
        number = current_.number;
        return true;
    }
    return false;
}

namespace {

// An error cell: a plain non-negative number (a decimal comma taken where the table's
// numbers take one); anything else gives no error (NaN), and the default model is used.
double errorCell(std::string_view text, double stored, bool decimalCommas) {
    if (std::isfinite(stored)) return stored >= 0.0 ? stored : std::nan("");
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty() || text.size() > 64) return std::nan("");
    std::string s(text);
    if (decimalCommas && s.find('.') == std::string::npos)
        std::replace(s.begin(), s.end(), ',', '.');
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < 0.0)
        return std::nan("");
    return v;
}

}  // namespace

void TableReader::readErrors(RowInput& values, const std::vector<double>* numbers) const {
    for (int phase = 0; phase < 2; ++phase) {
        auto& errors = phase == 0 ? values.cpxError : values.opxError;
        for (std::size_t i = 0; i < kOxideCount; ++i) {
            const int column = mapping_.errorColumn(phase == 1, static_cast<OxideKind>(i));
            if (column < 0 || static_cast<std::size_t>(column) >= fields_.size()) continue;
            const auto c = static_cast<std::size_t>(column);
            const double stored =
                numbers != nullptr && c < numbers->size() ? (*numbers)[c] : std::nan("");
            errors[i] = errorCell(fields_[c], stored, decimalCommas_);
        }
    }
}

bool TableReader::next(InputRow& row) {
    if (!ok()) return false;
    long number = 0;
    while (nextFields(number)) {
        if (!headerDone_) {
            // A workbook's rows come again from its first: the headings and the rows of
            // units below them are not data.
            if (number <= headingRow_ ||
                std::find(description_.skippedRows.begin(), description_.skippedRows.end(),
                          number) != description_.skippedRows.end())
                continue;
            headerDone_ = true;
        }
        if (dropFirstColumn_ && !fields_.empty()) {
            fields_.erase(fields_.begin());
            if (!current_.numbers.empty()) current_.numbers.erase(current_.numbers.begin());
        }
        const std::vector<double>* numbers = current_.numbers.empty() ? nullptr : &current_.numbers;
        const int commaCells =
            mapping_.place(fields_, numbers, decimalCommas_, entry_, units_, scratch_);

        // The row's phase: its label, else the sheet's name, else the table's columns.
        const int phaseColumn = mapping_.phaseColumn();
        const std::string_view label =
            phaseColumn >= 0 && phaseColumn < static_cast<int>(fields_.size())
                ? trimmed(fields_[static_cast<std::size_t>(phaseColumn)])
                : std::string_view();
        const PhaseLabel phase =
            label.empty() ? PhaseLabel{} : recognisePhaseLabel(label, !mapping_.phaseColumnNamed());
        if (phase.otherPhase()) {
            // Another phase's analysis never reaches the run; it is counted.
            if (holdsOxide(entry_)) {
                auto& counts = description_.passedOver;
                auto it = std::find_if(counts.begin(), counts.end(),
                                       [&](const auto& c) { return c.phase == phase.phase; });
                if (it == counts.end()) it = counts.insert(counts.end(), {phase.phase, 0});
                ++it->rows;
            }
            if (!keepOtherPhaseRows_) continue;
            row = InputRow{};
            row.number = static_cast<int>(std::min<long>(number, std::numeric_limits<int>::max()));
            row.phaseLabel.assign(label);
            row.otherPhase = phase.phase;
            return true;
        }
        decimalCommaCells_ += commaCells;
        RowPhase rowPhase = phase.named ? phase.pyroxene : description_.sheetPhase;
        if (!phase.named && !label.empty() && mapping_.phaseColumnNamed() && holdsOxide(entry_)) {
            if (description_.unknownLabelsShown.size() < 5 &&
                std::find(description_.unknownLabelsShown.begin(),
                          description_.unknownLabelsShown.end(),
                          label) == description_.unknownLabelsShown.end())
                description_.unknownLabelsShown.emplace_back(shownHeading(label));
            ++description_.unknownLabels;
        }
        if (rowPhase == RowPhase::Unlabelled && mapping_.opxOnly())
            rowPhase = RowPhase::Orthopyroxene;
        if (rowPhase == RowPhase::Orthopyroxene) moveToOrthopyroxene(entry_, units_);
        // Names from a user's table lose the blanks around them.
        for (const int c : {EntryColumn::CpxSample, EntryColumn::OpxSample})
            entry_.cells[static_cast<std::size_t>(c)] =
                trimmed(entry_.cells[static_cast<std::size_t>(c)]);

        row = readEntryRow(
            entry_, static_cast<int>(std::min<long>(number, std::numeric_limits<int>::max())),
            units_);
        row.phase = rowPhase;
        row.phaseLabel.assign(label);
        if (mapping_.samplesByRowNumber() && !positional_) {
            if (rowPhase == RowPhase::Orthopyroxene) {
                if (row.values.opx.sample.empty() && holdsOxide(entry_))
                    row.values.opx.sample = "row " + std::to_string(number);
            } else if (row.isAnalysis()) {
                row.values.cpx.sample = "row " + std::to_string(number);
            }
        }
        readErrors(row.values, numbers);
        return true;
    }
    return false;
}

int TableReader::columnHeaded(std::string_view heading) const {
    const auto lower = [](std::string_view text) {
        std::string out(trimmed(text));
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string wanted = lower(heading);
    if (wanted.empty()) return -1;
    const auto& columns = description_.columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (lower(columns[i].heading) == wanted) return static_cast<int>(i);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (lower(columnName(static_cast<int>(i), description_.naming)) == wanted)
            return static_cast<int>(i);
    return -1;
}

std::string_view TableReader::field(int column) const {
    if (column < 0 || column >= static_cast<int>(fields_.size())) return {};
    return trimmed(fields_[static_cast<std::size_t>(column)]);
}

long long TableReader::bytesRead() const {
    return delimited_ ? delimited_->bytesRead() : 0;
}

}  // namespace kalvoren
