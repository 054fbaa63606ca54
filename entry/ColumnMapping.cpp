#include "entry/ColumnMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/LeadingNumber.h"
#include "entry/AnalysisTable.h"
#include "entry/HeadingRecognition.h"

namespace kalvoren {

namespace {

// All iron given as Fe2O3, expressed as FeO: two FeO per Fe2O3.
const double kFe2O3ToFeO =
    2 * oxideData(OxideKind::FeO).molarMass / oxideData(OxideKind::Fe2O3).molarMass;

constexpr int kOpxOffset = EntryColumn::OpxSample - EntryColumn::CpxSample;  // 23

// What an entry column holds, for the description.
std::string entryColumnName(int column) {
    if (column == EntryColumn::CpxSample) return "sample, clinopyroxene";
    if (column == EntryColumn::OpxSample) return "sample, orthopyroxene";
    if (column == EntryColumn::Pressure) return "P (kbar)";
    if (column == EntryColumn::Temperature)
        return "T (\xC2\xB0"
               "C)";
    for (const OxideData& oxide : kOxides) {
        if (column == oxide.cpxColumn) return std::string(oxide.name) + ", clinopyroxene";
        if (column == oxide.opxColumn) return std::string(oxide.name) + ", orthopyroxene";
    }
    return "column " + std::to_string(column);
}

bool blank(std::string_view text) {
    for (const char c : text)
        if (c != ' ' && c != '\t') return false;
    return true;
}

struct Recognised {
    HeadingMeaning meaning;
    bool groupPhase = false;  // the phase comes from a group heading above
};

}  // namespace

std::string columnName(int index, ColumnNaming naming) {
    if (naming == ColumnNaming::Numbers) return std::to_string(index + 1);
    std::string letters;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

void ColumnMapping::addErrorColumn(bool opx, OxideKind oxide, int tableColumn) {
    int& column = errorColumns_[opx ? 1 : 0][index(oxide)];
    if (column < 0) column = tableColumn;  // the first, as for the oxides themselves
}

void ColumnMapping::addSource(int entryColumn, const ColumnSource& source) {
    auto& list = sources_[static_cast<std::size_t>(entryColumn)];
    list.push_back(source);
    ColumnUse& use = columns_[static_cast<std::size_t>(source.tableColumn)];
    use.entryColumn = entryColumn;
}

ColumnMapping ColumnMapping::fromHeadings(const std::vector<std::string_view>& headings,
                                          const std::vector<std::string_view>& groups,
                                          ColumnNaming naming) {
    ColumnMapping m;
    const int n = static_cast<int>(headings.size());
    m.columns_.resize(headings.size());
    std::vector<Recognised> recognised(headings.size());

    // Group headings stand over their column and those after it up to the next one.
    std::string_view group;
    bool elementColumns = false;
    for (int i = 0; i < n; ++i) {
        if (i < static_cast<int>(groups.size()) && !blank(groups[static_cast<std::size_t>(i)]))
            group = groups[static_cast<std::size_t>(i)];
        Recognised& r = recognised[static_cast<std::size_t>(i)];
        r.meaning = recogniseHeading(headings[static_cast<std::size_t>(i)]);
        std::string other;
        const HeadingPhase groupPhase =
            group.empty() ? HeadingPhase::None : groupHeadingPhase(group, &other);
        if (r.meaning.phase == HeadingPhase::None && groupPhase != HeadingPhase::None &&
            takesPhase(r.meaning.kind)) {
            r.meaning.phase = groupPhase;
            r.meaning.otherPhase = other;
            r.groupPhase = true;
            ++m.groupPhases_;
        }
        ColumnUse& use = m.columns_[static_cast<std::size_t>(i)];
        use.heading = shownHeading(headings[static_cast<std::size_t>(i)]);
        const HeadingKind kind = r.meaning.kind;
        if (kind == HeadingKind::ElementSymbol && r.meaning.phase != HeadingPhase::Other)
            elementColumns = true;
        if (kind == HeadingKind::Oxide || kind == HeadingKind::FeOTotal ||
            kind == HeadingKind::Fe2O3Total)
            ++m.oxideHeadings_;
    }

    // Columns that repeat an unmarked oxide already taken: a second block of the same
    // names (an orthopyroxene, another phase, or uncertainties) that cannot be told apart.
    std::vector<int> repeats;
    std::vector<int> firstOf(kTableColumns, -1);
    std::vector<int> fallbacks;
    std::vector<int> unmarkedSamples;
    std::vector<int> unmarkedOrCpxSamples;
    bool opxColumns = false;
    for (const Recognised& r : recognised)
        if (r.meaning.phase == HeadingPhase::Opx &&
            (r.meaning.kind == HeadingKind::Oxide || r.meaning.kind == HeadingKind::FeOTotal))
            opxColumns = true;

    for (int i = 0; i < n; ++i) {
        const HeadingMeaning& h = recognised[static_cast<std::size_t>(i)].meaning;
        ColumnUse& use = m.columns_[static_cast<std::size_t>(i)];
        const bool opx = h.phase == HeadingPhase::Opx;
        if (!h.notTaken.empty()) {
            use.reason = h.notTaken;
            if (h.uncertainty && h.kind == HeadingKind::Oxide && h.phase != HeadingPhase::Other)
                m.addErrorColumn(opx, h.oxide, i);
            continue;
        }
        if (h.phase == HeadingPhase::Other) {
            use.reason = "another phase (" + h.otherPhase + ")";
            continue;
        }
        switch (h.kind) {
            case HeadingKind::Unknown:
                use.reason = "not recognised";
                use.silent = blank(headings[static_cast<std::size_t>(i)]);
                break;
            case HeadingKind::RowNumber:
                use.reason = "row numbers";
                use.silent = true;
                break;
            case HeadingKind::OtherOxide:
                // Said so that it holds for P2O5 and for F, Cl, LOI or H2O alike.
                use.reason = "not among the 18 oxides the program calculates";
                break;
            case HeadingKind::OxygenFugacity:
                use.reason = "an oxygen fugacity, which no method of the program takes";
                break;
            case HeadingKind::Phase:
                if (m.phaseColumn_ >= 0) {
                    use.reason = "another column names the phases";
                    break;
                }
                m.phaseColumn_ = i;
                m.phaseColumnNamed_ = true;
                use.phase = true;
                use.meaning = "the phase of each row";
                break;
            case HeadingKind::Total:
                use.reason = "a total (the program adds up the oxides itself)";
                break;
            case HeadingKind::ElementSymbol:
                use.reason = "an element or cation column, not an oxide in wt%";
                break;
            case HeadingKind::Pressure:
            case HeadingKind::Temperature: {
                const bool pressure = h.kind == HeadingKind::Pressure;
                if (h.bare && elementColumns) {
                    use.reason = pressure ? "the table has element columns (Si, Al, ...), so "
                                            "\"P\" is taken for phosphorus, not pressure"
                                          : "the table has element columns (Si, Al, ...), so "
                                            "\"T\" is taken for a site total, not temperature";
                    break;
                }
                // The first P and T are the row's own; later ones are often results of a
                // workbook's calculation, which must not stand in for a missing value.
                const int column = pressure ? EntryColumn::Pressure : EntryColumn::Temperature;
                if (!m.sources(column).empty()) {
                    use.reason = std::string("another column gives the ") +
                                 (pressure ? "pressure" : "temperature");
                    break;
                }
                ColumnSource source{i};
                if (h.unit == HeadingUnit::Gigapascal) source.factor = 10.0;
                if (h.unit == HeadingUnit::Megapascal) source.factor = 0.01;
                if (h.unit == HeadingUnit::Bar) source.factor = 0.001;
                source.kelvin = h.unit == HeadingUnit::Kelvin;
                m.addSource(column, source);
                break;
            }
            case HeadingKind::Sample: {
                int column = opx ? EntryColumn::OpxSample : EntryColumn::CpxSample;
                if (h.phase == HeadingPhase::None) {
                    // In the entry grid's layout the second unmarked "Sample" names the
                    // orthopyroxene of the row.
                    if (!unmarkedSamples.empty() && opxColumns &&
                        m.sources(EntryColumn::OpxSample).empty())
                        column = EntryColumn::OpxSample;
                    unmarkedSamples.push_back(i);
                }
                m.addSource(column, ColumnSource{i});
                if (column == EntryColumn::CpxSample) unmarkedOrCpxSamples.push_back(i);
                break;
            }
            case HeadingKind::SampleFallback:
                fallbacks.push_back(i);
                use.reason = "another column names the samples";
                break;
            case HeadingKind::Oxide:
            case HeadingKind::FeOTotal:
            case HeadingKind::Fe2O3Total: {
                const OxideKind oxide = h.kind == HeadingKind::Oxide ? h.oxide : OxideKind::FeO;
                const int column = opx ? oxideData(oxide).opxColumn : oxideData(oxide).cpxColumn;
                ColumnSource source{i};
                source.ironTotal = h.kind != HeadingKind::Oxide;
                if (h.kind == HeadingKind::Fe2O3Total) source.factor = kFe2O3ToFeO;
                // An unmarked oxide whose column another (not a total) already feeds.
                if (h.kind == HeadingKind::Oxide) {
                    if (firstOf[static_cast<std::size_t>(column)] >= 0 &&
                        h.phase == HeadingPhase::None)
                        repeats.push_back(i);
                    else if (firstOf[static_cast<std::size_t>(column)] < 0)
                        firstOf[static_cast<std::size_t>(column)] = i;
                }
                m.addSource(column, source);
                break;
            }
        }
    }

    // A second unmarked block of three or more oxides.
    if (repeats.size() >= 3) {
        const int first = repeats.front();
        std::string_view marked;
        int markerColumn = first - 1;
        for (int k = std::max(0, first - 2); k < first && marked.empty(); ++k) {
            marked = blockMarker(headings[static_cast<std::size_t>(k)]);
            markerColumn = k;
        }
        const bool uncertainties = !marked.empty();
        // Under a group heading of its own ("Mole proportions", "Cations") the second
        // block is a calculation of the workbook, not an analysis.
        std::vector<std::string_view> groupOf(headings.size());
        std::string_view current;
        for (std::size_t k = 0; k < headings.size(); ++k) {
            if (k < groups.size() && !blank(groups[k])) current = groups[k];
            groupOf[k] = current;
        }
        const int original = firstOf[static_cast<std::size_t>(
            m.columns_[static_cast<std::size_t>(first)].entryColumn)];
        const bool ownGroup =
            !groupOf[static_cast<std::size_t>(first)].empty() &&
            groupOf[static_cast<std::size_t>(first)] != groupOf[static_cast<std::size_t>(original)];
        if (uncertainties || ownGroup) {
            // Standard deviations after a column headed "S.D." or "1σ", or a block under a
            // group heading of its own: not analyses.
            const std::string marker =
                uncertainties ? shownHeading(headings[static_cast<std::size_t>(markerColumn)]) : "";
            for (int k = first; k < n; ++k) {
                ColumnUse& use = m.columns_[static_cast<std::size_t>(k)];
                const HeadingKind kind = recognised[static_cast<std::size_t>(k)].meaning.kind;
                if (kind != HeadingKind::Oxide && kind != HeadingKind::FeOTotal &&
                    kind != HeadingKind::Fe2O3Total)
                    continue;
                if (recognised[static_cast<std::size_t>(k)].meaning.phase != HeadingPhase::None)
                    continue;
                if (use.entryColumn == 0) continue;
                // The block's oxides are the errors of those of the block before it.
                if (uncertainties && kind == HeadingKind::Oxide)
                    m.addErrorColumn(use.entryColumn >= EntryColumn::OpxFirstOxide,
                                     recognised[static_cast<std::size_t>(k)].meaning.oxide, k);
                auto& list = m.sources_[static_cast<std::size_t>(use.entryColumn)];
                std::erase_if(list, [k](const ColumnSource& s) { return s.tableColumn == k; });
                use.entryColumn = 0;
                use.reason = uncertainties
                                 ? std::string(marked) + " (in the block after \"" + marker + "\")"
                                 : "a second block of the same oxides, under \"" +
                                       shownHeading(groupOf[static_cast<std::size_t>(k)]) + "\"";
            }
        } else {
            const auto headingOf = [&](int k) {
                return "\"" + shownHeading(headings[static_cast<std::size_t>(k)]) + "\"";
            };
            const int last = repeats.back();
            std::string examples;
            for (std::size_t k = 0; k < repeats.size() && k < 3; ++k)
                examples +=
                    (k ? ", " : "") +
                    std::string(
                        oxideData(recognised[static_cast<std::size_t>(repeats[k])].meaning.oxide)
                            .name) +
                    "_Opx";
            m.refusal_ = "columns " + columnName(first, naming) + " to " +
                         columnName(last, naming) + " (" + headingOf(first) +
                         " ...) repeat the oxide headings of columns " +
                         columnName(original, naming) +
                         " onwards without saying which pyroxene "
                         "they belong to. If they hold the orthopyroxene, head them " +
                         examples +
                         " ... (or Opx_SiO2, SiO2 (o)); if they hold another phase or "
                         "uncertainties, rename or remove them";
        }
    } else {
        for (const int k : repeats)
            m.columns_[static_cast<std::size_t>(k)].meaning = "a second column of the same oxide";
    }

    // The columns that could name the samples, first choice first.
    std::stable_sort(fallbacks.begin(), fallbacks.end(), [&](int a, int b) {
        return recognised[static_cast<std::size_t>(a)].meaning.fallbackRank <
               recognised[static_cast<std::size_t>(b)].meaning.fallbackRank;
    });
    m.sampleCandidates_ = unmarkedOrCpxSamples;
    for (const int k : fallbacks)
        if (recognised[static_cast<std::size_t>(k)].meaning.phase != HeadingPhase::Opx)
            m.sampleCandidates_.push_back(k);
    // Without a sample heading, the first of Run, Experiment, Comment, ... names the rows.
    if (m.sources(EntryColumn::CpxSample).empty() && !fallbacks.empty()) {
        const int chosen = *std::min_element(fallbacks.begin(), fallbacks.end(), [&](int a, int b) {
            return recognised[static_cast<std::size_t>(a)].meaning.fallbackRank <
                   recognised[static_cast<std::size_t>(b)].meaning.fallbackRank;
        });
        m.columns_[static_cast<std::size_t>(chosen)].reason.clear();
        m.addSource(EntryColumn::CpxSample, ColumnSource{chosen});
        m.notes_.push_back("the samples are named by the column \"" +
                           m.columns_[static_cast<std::size_t>(chosen)].heading + "\"");
    }
    if (m.sources(EntryColumn::CpxSample).empty())
        m.notes_.emplace_back("no column names the samples: each is named \"row N\" by its row");

    // The measured FeO goes before any total; FeO total before Fe2O3 total.
    for (const int column : {static_cast<int>(oxideData(OxideKind::FeO).cpxColumn),
                             static_cast<int>(oxideData(OxideKind::FeO).opxColumn)}) {
        auto& list = m.sources_[static_cast<std::size_t>(column)];
        std::stable_sort(list.begin(), list.end(),
                         [](const ColumnSource& a, const ColumnSource& b) {
                             const int ra = a.ironTotal ? (a.factor == 1.0 ? 1 : 2) : 0;
                             const int rb = b.ironTotal ? (b.factor == 1.0 ? 1 : 2) : 0;
                             return ra < rb;
                         });
    }

    // Describe what each used column feeds, and in which rows.
    bool fe2o3Total = false, gigapascal = false, megapascal = false, bar = false, kelvin = false;
    for (int column = 1; column < kTableColumns; ++column) {
        const auto& list = m.sources(column);
        if (!list.empty()) m.placed_.push_back(column);
        for (std::size_t rank = 0; rank < list.size(); ++rank) {
            const ColumnSource& s = list[rank];
            ColumnUse& use = m.columns_[static_cast<std::size_t>(s.tableColumn)];
            use.rank = static_cast<int>(rank);
            use.meaning = entryColumnName(column);
            if (s.ironTotal)
                use.meaning += s.factor == 1.0 ? ", all iron as FeO"
                                               : ", from all iron as Fe2O3 (\xC3\x97 0.89981)";
            if (column == EntryColumn::Pressure && s.factor != 1.0)
                use.meaning += s.factor == 10.0   ? ", from GPa (\xC3\x97 10)"
                               : s.factor == 0.01 ? ", from MPa (\xC3\x97 0.01)"
                                                  : ", from bar (\xC3\x97 0.001)";
            if (s.kelvin) use.meaning += ", from K (\xE2\x88\x92 273.15)";
            // The columns before it that a row must leave empty for it to be used: for a
            // total, the earlier totals (the measured FeO and Fe2O3 are said in words).
            std::vector<std::size_t> before;
            bool measured = false;
            for (std::size_t k = 0; k < rank; ++k) {
                if (!s.ironTotal || list[k].ironTotal) before.push_back(k);
                measured = measured || !list[k].ironTotal;
            }
            if (s.ironTotal) measured = measured || !m.sources(column - 1).empty();  // Fe2O3
            if (measured && s.ironTotal)
                use.meaning += ", where the row gives neither FeO nor Fe2O3";
            if (!before.empty()) {
                use.meaning += measured && s.ironTotal ? " and " : ", where ";
                for (std::size_t k = 0; k < before.size(); ++k)
                    use.meaning +=
                        (k ? " and \"" : "\"") +
                        m.columns_[static_cast<std::size_t>(list[before[k]].tableColumn)].heading +
                        "\"";
                use.meaning += before.size() == 1 ? " is empty" : " are empty";
            }
            fe2o3Total = fe2o3Total || (s.ironTotal && s.factor != 1.0);
            gigapascal = gigapascal || (column == EntryColumn::Pressure && s.factor == 10.0);
            megapascal = megapascal || (column == EntryColumn::Pressure && s.factor == 0.01);
            bar = bar || (column == EntryColumn::Pressure && s.factor == 0.001);
            kelvin = kelvin || s.kelvin;
        }
    }
    if (fe2o3Total)
        m.notes_.push_back("total iron given as Fe2O3 is converted to FeO (\xC3\x97 0.89981)");
    if (gigapascal) m.notes_.emplace_back("P in GPa is converted to kbar (\xC3\x97 10)");
    if (megapascal) m.notes_.emplace_back("P in MPa is converted to kbar (\xC3\x97 0.01)");
    if (bar) m.notes_.emplace_back("P in bar is converted to kbar (\xC3\x97 0.001)");
    if (kelvin)
        m.notes_.emplace_back(
            "T in K is converted to \xC2\xB0"
            "C (\xE2\x88\x92 273.15)");
    for (ColumnUse& use : m.columns_)
        if (use.entryColumn == 0 && !use.phase && use.reason.empty()) use.reason = "not recognised";
    return m;
}

ColumnMapping ColumnMapping::positional() {
    ColumnMapping m;
    m.columns_.resize(kTableColumns - 1);
    for (int c = 1; c < kTableColumns; ++c) {
        ColumnUse& use = m.columns_[static_cast<std::size_t>(c - 1)];
        if (c == kSpacerColumn1 || c == kSpacerColumn2) {
            use.reason = "an empty field of the analysis file's layout";
            use.silent = true;
            continue;
        }
        m.addSource(c, ColumnSource{c - 1});
        use.meaning = entryColumnName(c);
        m.placed_.push_back(c);
    }
    return m;
}

int ColumnMapping::silicaColumn() const {
    if (hasCpxSilica()) return sources(EntryColumn::CpxFirstOxide).front().tableColumn;
    if (opxOnly()) return sources(EntryColumn::OpxFirstOxide).front().tableColumn;
    return -1;
}

void ColumnMapping::setPhaseColumn(int tableColumn) {
    if (tableColumn < 0 || tableColumn >= static_cast<int>(columns_.size())) return;
    phaseColumn_ = tableColumn;
    phaseColumnNamed_ = false;
    ColumnUse& use = columns_[static_cast<std::size_t>(tableColumn)];
    use.phase = true;
    const std::string phaseMeaning = "the phase of each row, from the first word of its text";
    if (use.entryColumn != 0) {
        use.meaning += "; " + phaseMeaning;
    } else {
        use.meaning = phaseMeaning;
        use.reason.clear();
    }
}

void ColumnMapping::nameSamplesBy(int tableColumn, const std::string& why) {
    if (tableColumn < 0 || tableColumn >= static_cast<int>(columns_.size())) return;
    auto& list = sources_[EntryColumn::CpxSample];
    for (const ColumnSource& s : list) {
        ColumnUse& old = columns_[static_cast<std::size_t>(s.tableColumn)];
        old.entryColumn = 0;
        old.rank = 0;
        old.reason = "another column names the samples";
        if (old.phase) {
            old.meaning = "the phase of each row, from the first word of its text";
            old.reason.clear();
        } else {
            old.meaning.clear();
        }
    }
    list.clear();
    ColumnUse& use = columns_[static_cast<std::size_t>(tableColumn)];
    use.reason.clear();
    addSource(EntryColumn::CpxSample, ColumnSource{tableColumn});
    use.meaning = entryColumnName(EntryColumn::CpxSample);
    if (use.phase) use.meaning += "; the phase of each row, from the first word of its text";
    if (std::find(placed_.begin(), placed_.end(), EntryColumn::CpxSample) == placed_.end())
        placed_.insert(placed_.begin(), EntryColumn::CpxSample);
    std::erase_if(notes_, [](const std::string& note) {
        return note.rfind("the samples are named by", 0) == 0 ||
               note.rfind("no column names the samples", 0) == 0;
    });
    notes_.insert(notes_.begin(),
                  "the samples are named by the column \"" + use.heading + "\" (" + why + ")");
}

bool ColumnMapping::hasCpxOxide() const {
    for (int c = EntryColumn::CpxFirstOxide;
         c < EntryColumn::CpxFirstOxide + static_cast<int>(kOxideCount); ++c)
        if (!sources(c).empty()) return true;
    return false;
}

int ColumnMapping::place(const std::vector<std::string_view>& fields,
                         const std::vector<double>* numbers, bool decimalCommas, EntryRow& row,
                         EntryUnits& units, std::array<std::string, kTableColumns>& scratch) const {
    row.clear();
    units = EntryUnits{};
    int decimalCommaCells = 0;
    const std::size_t count = fields.size();
    const int cpxFe2O3 = oxideData(OxideKind::Fe2O3).cpxColumn;
    for (const int column : placed_) {
        for (const ColumnSource& s : sources_[static_cast<std::size_t>(column)]) {
            const auto at = static_cast<std::size_t>(s.tableColumn);
            if (at >= count) continue;
            const std::string_view text = fields[at];
            const double number = numbers && at < numbers->size() ? (*numbers)[at] : NAN;
            const bool isNumber = !std::isnan(number);
            if (!isNumber && blank(text)) continue;
            if (s.ironTotal) {
                // A row that gives FeO or Fe2O3 does not take the total as well.
                const int fe2o3 =
                    column < EntryColumn::OpxSample ? cpxFe2O3 : cpxFe2O3 + kOpxOffset;
                if (!blank(row.cells[static_cast<std::size_t>(fe2o3)]) || row.holdsNumber(fe2o3))
                    break;
            }
            row.cells[static_cast<std::size_t>(column)] = text;
            if (isNumber) {
                row.setNumber(column, number);
            } else if (decimalCommas && column != EntryColumn::CpxSample &&
                       column != EntryColumn::OpxSample &&
                       std::memchr(text.data(), ',', text.size()) != nullptr) {
                if (const auto value = readDecimalCommaNumber(text)) {
                    std::string& dotted = scratch[static_cast<std::size_t>(column)];
                    dotted.assign(text);
                    dotted[dotted.find(',')] = '.';
                    row.cells[static_cast<std::size_t>(column)] = dotted;
                    ++decimalCommaCells;
                }
            }
            if (column == EntryColumn::Pressure) units.pressureFactor = s.factor;
            if (column == EntryColumn::Temperature) units.temperatureInKelvin = s.kelvin;
            if (s.ironTotal && s.factor != 1.0) {
                if (column < EntryColumn::OpxSample)
                    units.cpxIronFactor = s.factor;
                else
                    units.opxIronFactor = s.factor;
            }
            break;
        }
    }
    return decimalCommaCells;
}

}  // namespace kalvoren
