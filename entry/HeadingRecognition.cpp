#include "entry/HeadingRecognition.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/system/TextEncoding.h"

namespace kalvoren {

namespace {

using Words = std::vector<std::string>;

bool isSeparator(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case '_':
        case '.':
        case '-':
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case ',':
        case ':':
        case ';':
        case '/':
        case '\\':
        case '|':
        case '"':
        case '\'':
        case '=':
            return true;
        default:
            return false;
    }
}

// What a character beyond ASCII stands for in a heading: subscript and superscript digits
// are digits, the many Unicode spaces are blanks, the degree sign goes ("°C" is "C").
std::string_view asciiOf(char32_t cp) {
    static constexpr std::array<std::string_view, 10> kDigits{"0", "1", "2", "3", "4",
                                                              "5", "6", "7", "8", "9"};
    if (cp >= 0x2080 && cp <= 0x2089) return kDigits[cp - 0x2080];  // subscripts
    if (cp >= 0x2074 && cp <= 0x2079) return kDigits[cp - 0x2070];  // superscripts
    switch (cp) {
        case 0x2070:
            return "0";
        case 0x00B9:
            return "1";
        case 0x00B2:
            return "2";
        case 0x00B3:
            return "3";
        case 0x207A:
            return "+";
        case 0x00B0:  // degree sign
        case 0x00BA:  // masculine ordinal, often typed for it
        case 0x02DA:  // ring above
            return "";
        case 0x03A3:  // capital sigma: a sum
            return " total ";
        case 0x03C3:  // small sigma: a standard deviation
            return " sigma ";
        case 0x00B1:  // plus-minus
            return " err ";
        case 0x00B5:  // micro sign
        case 0x03BC:  // small mu
            return "u";
        case 0x00A0:
        case 0x1680:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return " ";
        default:
            break;
    }
    if (cp >= 0x2000 && cp <= 0x200B) return " ";
    return {};
}

// The heading as lower-case words.
Words wordsOf(std::string_view heading) {
    std::string text;
    text.reserve(heading.size());
    for (std::size_t pos = 0; pos < heading.size();) {
        const auto byte = static_cast<unsigned char>(heading[pos]);
        if (byte < 0x80) {
            const char c = static_cast<char>(byte);
            if (isSeparator(c)) {
                text += ' ';
            } else if (c == '%') {
                text += " % ";
            } else {
                text += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            ++pos;
            continue;
        }
        const Utf8Character ch = decodeUtf8(heading, pos);
        const std::string_view ascii = asciiOf(ch.codePoint);
        if (!ascii.empty() || ch.codePoint == 0x00B0 || ch.codePoint == 0x00BA ||
            ch.codePoint == 0x02DA)
            text += ascii;
        else
            text.append(heading.substr(pos, ch.length));
        pos += ch.length;
    }
    Words words;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = std::min(text.find(' ', begin), text.size());
        if (end > begin) words.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return words;
}

template <std::size_t N>
bool in(const std::array<std::string_view, N>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

std::string joined(const Words& words, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += words[i];
    return out;
}

// Words that state that a value is in weight percent, or decorate it without meaning.
constexpr std::array<std::string_view, 9> kWeightPercent{
    "wt", "%", "pct", "percent", "wtpct", "mass", "oxide", "oxides", "wt%"};
// Units an oxide column cannot be taken in.
constexpr std::array<std::string_view, 10> kOtherUnits{
    "ppm", "ppb", "mol", "apfu", "afu", "cations", "cation", "ug", "atoms", "molar"};
constexpr std::array<std::string_view, 21> kUncertaintyWords{
    "err", "error", "errors", "sd",     "1sd",         "2sd",       "1s",
    "2s",  "sigma", "1sigma", "2sigma", "stdev",       "std",       "stddev",
    "se",  "2se",   "1se",    "unc",    "uncertainty", "precision", "rsd"};
constexpr std::array<std::string_view, 36> kOtherPhases{
    "liq",         "liquid", "melt",     "glass",     "gl",  "ol",  "olivine", "plag",   "pl",
    "plagioclase", "amp",    "amph",     "amphibole", "hbl", "gt",  "grt",     "garnet", "sp",
    "spl",         "spinel", "fsp",      "kfs",       "bt",  "mt",  "ilm",     "ap",     "wr",
    "olv",         "oliv",   "feldspar", "bio",       "chl", "mag", "qz",      "qtz",    "ep"};

constexpr std::array<std::string_view, 12> kFeOTotal{"feot",  "feo*",  "feotot",   "feototal",
                                                     "feot*", "tfeo",  "totalfeo", "sumfeo",
                                                     "feotl", "feo*t", "feoall",   "feotot*"};
constexpr std::array<std::string_view, 8> kFe2O3Total{
    "fe2o3t", "fe2o3*", "fe2o3tot", "fe2o3total", "tfe2o3", "totalfe2o3", "fe2o3t*", "sumfe2o3"};
// "Probe" is the sample of German tables.
constexpr std::array<std::string_view, 9> kSample{"sample",   "sampleid",     "samplename",
                                                  "sampleno", "samplenumber", "samplecode",
                                                  "name",     "samplelabel",  "probe"};
// The headings taken for the sample when no sample heading is found, first first.
constexpr std::array<std::string_view, 26> kSampleFallbacks{
    "run",        "runno",     "runnumber",  "runid",   "experiment", "experimentno", "analysisid",
    "analysisno", "analysis#", "pointlabel", "pointid", "pointno",    "spotid",       "spotno",
    "spotlabel",  "entityid",  "comment",    "id",      "point",      "analysis",     "spot",
    "label",      "comments",  "remarks",    "ref",     "sample#"};
constexpr std::array<std::string_view, 3> kPressureWords{"p", "pressure", "press"};
constexpr std::array<std::string_view, 3> kTemperatureWords{"t", "temperature", "temp"};
constexpr std::array<std::string_view, 27> kElements{
    "si",   "ti",   "al",  "aliv", "alvi", "altot", "altotal", "cr", "fe",
    "fe2+", "fe3+", "fe2", "fe3",  "fet",  "fetot", "mn",      "mg", "ca",
    "na",   "k",    "ni",  "co",   "zn",   "zr",    "sc",      "li", "v"};
constexpr std::array<std::string_view, 6> kTotals{"total",      "sum",         "totals",
                                                  "oxidetotal", "totaloxides", "oxidesum"};
constexpr std::array<std::string_view, 8> kRowNumbers{"rowno", "row",      "no",        "#",
                                                      "index", "unnamed0", "rownumber", "nr"};
// The column that names each row's phase.
constexpr std::array<std::string_view, 9> kPhaseHeadings{"mineral", "phase",        "mineralname",
                                                         "min",     "mineralphase", "phasename",
                                                         "minname", "minerals",     "mineraltype"};
// Oxygen fugacity, written beside the oxides of experiments.
constexpr std::array<std::string_view, 13> kOxygenFugacity{"fo2",
                                                           "logfo2",
                                                           "dqfm",
                                                           "deltaqfm",
                                                           "dfmq",
                                                           "deltafmq",
                                                           "dnno",
                                                           "deltanno",
                                                           "qfm",
                                                           "fmq",
                                                           "\xce\x94qfm",
                                                           "\xce\x94"
                                                           "fmq",
                                                           "\xce\x94nno"};
// Not among the 18 oxides, but often beside them.
constexpr std::array<std::string_view, 8> kOtherConstituents{"f",    "cl",   "s", "loi",
                                                             "h2o+", "h2o-", "o", "oh"};

bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// Elements whose oxide is written without digits (BaO, SrO, CuO).
constexpr std::array<std::string_view, 14> kMonoxides{"ba", "be", "ca", "cd", "co", "cu", "fe",
                                                      "mg", "mn", "ni", "pb", "sr", "zn", "sn"};

// "p2o5", "bao", "nb2o5": one or two letters, digits, "o", digits (but not "Wo", "En").
bool looksLikeOxide(std::string_view w) {
    std::size_t i = 0;
    while (i < w.size() && i < 2 && w[i] >= 'a' && w[i] <= 'z' && w[i] != 'o') ++i;
    if (i == 0) return false;
    const std::string_view element = w.substr(0, i);
    bool digits = false;
    while (i < w.size() && isDigitChar(w[i])) ++i, digits = true;
    if (i >= w.size() || w[i] != 'o') return false;
    ++i;
    while (i < w.size() && isDigitChar(w[i])) ++i, digits = true;
    return i == w.size() && (digits || in(kMonoxides, element));
}

int oxideIndex(std::string_view w) {
    for (std::size_t i = 0; i < kOxides.size(); ++i) {
        const std::string_view name = kOxides[i].name;
        if (name.size() != w.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k) {
            char c = name[k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == w[k];
        }
        if (same) return static_cast<int>(i);
    }
    return -1;
}

HeadingUnit pressureUnit(std::string_view w) {
    if (w == "kbar" || w == "kb" || w == "kbars") return HeadingUnit::Kilobar;
    if (w == "gpa") return HeadingUnit::Gigapascal;
    if (w == "mpa") return HeadingUnit::Megapascal;
    if (w == "bar" || w == "bars") return HeadingUnit::Bar;
    return HeadingUnit::None;
}

HeadingUnit temperatureUnit(std::string_view w) {
    if (w == "c" || w == "oc" || w == "degc" || w == "celsius" || w == "deg" || w == "degrees")
        return HeadingUnit::Celsius;
    if (w == "k" || w == "kelvin") return HeadingUnit::Kelvin;
    return HeadingUnit::None;
}

// P and T written as one word with their unit: "pkbar", "tc", "temperaturek".
bool splitQuantityWord(std::string_view w, const std::string_view& stem, std::string_view& unit) {
    if (w.size() <= stem.size() || w.substr(0, stem.size()) != stem) return false;
    unit = w.substr(stem.size());
    return true;
}

// Recognises the core of a heading (units, marks and decorations set aside).
void recogniseCore(const Words& core, HeadingMeaning& m) {
    const std::string w = joined(core, 0, core.size());
    if (w.empty()) return;
    if (const int oxide = oxideIndex(w); oxide >= 0) {
        m.kind = HeadingKind::Oxide;
        m.oxide = static_cast<OxideKind>(oxide);
        return;
    }
    if (in(kFeOTotal, w)) {
        m.kind = HeadingKind::FeOTotal;
        return;
    }
    if (in(kFe2O3Total, w)) {
        m.kind = HeadingKind::Fe2O3Total;
        return;
    }
    if (in(kSample, w)) {
        m.kind = HeadingKind::Sample;
        return;
    }
    if (in(kPhaseHeadings, w)) {
        m.kind = HeadingKind::Phase;
        return;
    }
    if (in(kOxygenFugacity, w)) {
        m.kind = HeadingKind::OxygenFugacity;
        return;
    }
    for (std::size_t r = 0; r < kSampleFallbacks.size(); ++r)
        if (kSampleFallbacks[r] == w) {
            m.kind = HeadingKind::SampleFallback;
            m.fallbackRank = static_cast<int>(r);
            return;
        }
    // P and T: the first word names the quantity, the rest its unit.
    const std::string& first = core.front();
    const std::string rest = joined(core, 1, core.size());
    if (in(kPressureWords, first) && (rest.empty() || pressureUnit(rest) != HeadingUnit::None)) {
        m.kind = HeadingKind::Pressure;
        m.unit = pressureUnit(rest);
        m.bare = first == "p" && rest.empty();
        return;
    }
    if (in(kTemperatureWords, first) &&
        (rest.empty() || temperatureUnit(rest) != HeadingUnit::None)) {
        m.kind = HeadingKind::Temperature;
        m.unit = temperatureUnit(rest);
        m.bare = first == "t" && rest.empty();
        return;
    }
    for (const std::string_view stem : kPressureWords) {
        std::string_view unit;
        if (splitQuantityWord(w, stem, unit) && pressureUnit(unit) != HeadingUnit::None) {
            m.kind = HeadingKind::Pressure;
            m.unit = pressureUnit(unit);
            return;
        }
    }
    for (const std::string_view stem : kTemperatureWords) {
        std::string_view unit;
        if (splitQuantityWord(w, stem, unit) && temperatureUnit(unit) != HeadingUnit::None) {
            m.kind = HeadingKind::Temperature;
            m.unit = temperatureUnit(unit);
            return;
        }
    }
    if (in(kElements, w)) {
        m.kind = HeadingKind::ElementSymbol;
        return;
    }
    if (in(kTotals, w)) {
        m.kind = HeadingKind::Total;
        return;
    }
    if (in(kRowNumbers, w)) {
        m.kind = HeadingKind::RowNumber;
        return;
    }
    if (looksLikeOxide(w) || in(kOtherConstituents, w)) {
        m.kind = HeadingKind::OtherOxide;
        return;
    }
    // "Experiment/Sample", "Sample or run": a name, taken after the others.
    if (std::find(core.begin(), core.end(), "sample") != core.end()) {
        m.kind = HeadingKind::SampleFallback;
        m.fallbackRank = static_cast<int>(kSampleFallbacks.size());
    }
}

// A phase mark written into the word itself: "sio2cpx", "cpxsio2".
HeadingPhase splitPhase(std::string& word) {
    for (const auto& [mark, phase] : {std::pair{std::string_view("cpx"), HeadingPhase::Cpx},
                                      std::pair{std::string_view("opx"), HeadingPhase::Opx}}) {
        if (word.size() > 3 && word.compare(0, 3, mark) == 0) {
            word.erase(0, 3);
            return phase;
        }
        if (word.size() > 3 && word.compare(word.size() - 3, 3, mark) == 0) {
            word.erase(word.size() - 3);
            return phase;
        }
    }
    return HeadingPhase::None;
}

}  // namespace

bool takesPhase(HeadingKind kind) {
    return kind == HeadingKind::Oxide || kind == HeadingKind::FeOTotal ||
           kind == HeadingKind::Fe2O3Total || kind == HeadingKind::Sample ||
           kind == HeadingKind::OtherOxide || kind == HeadingKind::Total;
}

HeadingMeaning recogniseHeading(std::string_view heading) {
    HeadingMeaning m;
    Words words = wordsOf(heading);
    if (words.empty()) return m;

    // Set aside what decorates the quantity: pandas' merge marks, units, phases.
    if (words.size() > 1 && (words.back() == "x" || words.back() == "y")) words.pop_back();
    Words core;
    std::string unitNotTaken;
    bool uncertainty = false;
    for (std::string& word : words) {
        if (word == "cpx") {
            m.phase = HeadingPhase::Cpx;
        } else if (word == "opx") {
            m.phase = HeadingPhase::Opx;
        } else if (in(kOtherPhases, word)) {
            m.phase = HeadingPhase::Other;
            m.otherPhase = word;
        } else if (in(kWeightPercent, word)) {
            // wt% only qualifies an oxide
        } else if (in(kOtherUnits, word)) {
            if (unitNotTaken.empty()) unitNotTaken = word == "ug" ? "ug/g" : word;
        } else if (in(kUncertaintyWords, word)) {
            uncertainty = true;
        } else {
            core.push_back(word);
        }
    }
    // "S.D." comes apart into "s" and "d".
    if (joined(core, 0, core.size()) == "sd") uncertainty = true;
    if (core.empty()) return m;

    recogniseCore(core, m);
    // The entry grid's "[c]"/"[o]" after an oxide or a sample name.
    if (m.kind == HeadingKind::Unknown && core.size() > 1 &&
        (core.back() == "c" || core.back() == "o")) {
        const HeadingPhase mark = core.back() == "c" ? HeadingPhase::Cpx : HeadingPhase::Opx;
        Words stem(core.begin(), core.end() - 1);
        HeadingMeaning inner;
        recogniseCore(stem, inner);
        if (inner.kind == HeadingKind::Oxide || inner.kind == HeadingKind::Sample ||
            inner.kind == HeadingKind::FeOTotal || inner.kind == HeadingKind::Fe2O3Total) {
            if (inner.phase == HeadingPhase::None) inner.phase = mark;
            inner.otherPhase = m.otherPhase;
            if (m.phase != HeadingPhase::None) inner.phase = m.phase;
            m = inner;
        }
    }
    // A phase written into the word: "SiO2Cpx".
    if (m.kind == HeadingKind::Unknown && core.size() == 1 && m.phase == HeadingPhase::None) {
        std::string word = core.front();
        const HeadingPhase phase = splitPhase(word);
        if (phase != HeadingPhase::None) {
            HeadingMeaning inner;
            recogniseCore({word}, inner);
            if (takesPhase(inner.kind)) {
                inner.phase = phase;
                m = inner;
            }
        }
    }
    if (!takesPhase(m.kind) && m.kind != HeadingKind::SampleFallback) {
        m.phase = HeadingPhase::None;
        m.otherPhase.clear();
    }
    if (uncertainty && m.kind != HeadingKind::Unknown) {
        m.notTaken = "an uncertainty, not an analysis";
        m.uncertainty = true;
    } else if (!unitNotTaken.empty() &&
               (m.kind == HeadingKind::Oxide || m.kind == HeadingKind::FeOTotal ||
                m.kind == HeadingKind::Fe2O3Total))
        m.notTaken = "in " + unitNotTaken + ", not wt%";
    return m;
}

std::string_view blockMarker(std::string_view heading) {
    const Words words = wordsOf(heading);
    if (words.empty()) return {};
    const std::string w = joined(words, 0, words.size());
    if (in(kUncertaintyWords, w)) return "uncertainties";
    for (const std::string& word : words)
        if (word.rfind("detection", 0) == 0 || word == "lod" || word == "mdl" || word == "dl" ||
            word.rfind("detectionlimit", 0) == 0)
            return "detection limits";
    return {};
}

HeadingPhase groupHeadingPhase(std::string_view heading, std::string* otherPhase) {
    const Words words = wordsOf(heading);
    bool cpx = false, opx = false, other = false;
    std::string otherWord;
    for (const std::string& w : words) {
        if (w == "cpx" || w == "clinopyroxene" || w == "clinopyroxenes") cpx = true;
        if (w == "opx" || w == "orthopyroxene" || w == "orthopyroxenes") opx = true;
        if (in(kOtherPhases, w) || w == "liquids" || w == "glasses" || w == "melts" ||
            w == "groundmass" || w == "matrix") {
            other = true;
            if (otherWord.empty()) otherWord = w;
        }
    }
    if (cpx + opx + other != 1) return HeadingPhase::None;
    if (other && otherPhase) *otherPhase = otherWord;
    return cpx ? HeadingPhase::Cpx : opx ? HeadingPhase::Opx : HeadingPhase::Other;
}

std::string shownHeading(std::string_view heading) {
    constexpr std::size_t kShown = 60;
    std::string out(heading.substr(0, utf8PrefixLength(heading, kShown)));
    if (out.size() < heading.size()) out += "...";
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace kalvoren
