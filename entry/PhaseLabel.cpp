#include "entry/PhaseLabel.h"

#include <array>
#include <vector>

namespace kalvoren {

namespace {

struct PhaseWord {
    std::string_view word;
    std::string_view phase;
    RowPhase pyroxene = RowPhase::Unlabelled;
};

constexpr RowPhase kCpx = RowPhase::Clinopyroxene;
constexpr RowPhase kOpx = RowPhase::Orthopyroxene;
constexpr RowPhase kPx = RowPhase::Pyroxene;

// Words as they are written (lower case), the phase they name. English and Whitney & Evans
// (2010) abbreviations; the pyroxenes also in German, French, Spanish, Portuguese and
// Italian. English words that are also abbreviations ("and", "or", "an") are left out.
constexpr PhaseWord kPhaseWords[] = {
    // clinopyroxene (pigeonite is monoclinic: the clinopyroxene methods take it)
    {"cpx", "clinopyroxene", kCpx},
    {"clinopyroxene", "clinopyroxene", kCpx},
    {"clinopyroxenes", "clinopyroxene", kCpx},
    {"klinopyroxen", "clinopyroxene", kCpx},
    {"clinopyrox\xC3\xA8ne", "clinopyroxene", kCpx},
    {"clinopiroxeno", "clinopyroxene", kCpx},
    {"clinopirosseno", "clinopyroxene", kCpx},
    {"klinopiroksen", "clinopyroxene", kCpx},
    {"augite", "clinopyroxene", kCpx},
    {"aug", "clinopyroxene", kCpx},
    {"titanaugite", "clinopyroxene", kCpx},
    {"diopside", "clinopyroxene", kCpx},
    {"di", "clinopyroxene", kCpx},
    {"hedenbergite", "clinopyroxene", kCpx},
    {"hd", "clinopyroxene", kCpx},
    {"salite", "clinopyroxene", kCpx},
    {"omphacite", "clinopyroxene", kCpx},
    {"omp", "clinopyroxene", kCpx},
    {"aegirine", "clinopyroxene", kCpx},
    {"aeg", "clinopyroxene", kCpx},
    {"acmite", "clinopyroxene", kCpx},
    {"jadeite", "clinopyroxene", kCpx},
    {"jd", "clinopyroxene", kCpx},
    {"fassaite", "clinopyroxene", kCpx},
    {"johannsenite", "clinopyroxene", kCpx},
    {"esseneite", "clinopyroxene", kCpx},
    {"kosmochlor", "clinopyroxene", kCpx},
    {"pigeonite", "clinopyroxene", kCpx},
    {"pgt", "clinopyroxene", kCpx},
    {"spodumene", "clinopyroxene", kCpx},
    // orthopyroxene
    {"opx", "orthopyroxene", kOpx},
    {"orthopyroxene", "orthopyroxene", kOpx},
    {"orthopyroxenes", "orthopyroxene", kOpx},
    {"orthopyroxen", "orthopyroxene", kOpx},
    {"orthopyrox\xC3\xA8ne", "orthopyroxene", kOpx},
    {"ortopiroxeno", "orthopyroxene", kOpx},
    {"ortopirosseno", "orthopyroxene", kOpx},
    {"ortopiroksen", "orthopyroxene", kOpx},
    {"enstatite", "orthopyroxene", kOpx},
    {"en", "orthopyroxene", kOpx},
    {"hypersthene", "orthopyroxene", kOpx},
    {"hyp", "orthopyroxene", kOpx},
    {"bronzite", "orthopyroxene", kOpx},
    {"ferrosilite", "orthopyroxene", kOpx},
    {"orthoferrosilite", "orthopyroxene", kOpx},
    {"fs", "orthopyroxene", kOpx},
    // a pyroxene without saying which
    {"px", "pyroxene", kPx},
    {"pyx", "pyroxene", kPx},
    {"pyroxene", "pyroxene", kPx},
    {"pyroxenes", "pyroxene", kPx},
    {"pyroxen", "pyroxene", kPx},
    {"pyrox\xC3\xA8ne", "pyroxene", kPx},
    {"piroxeno", "pyroxene", kPx},
    {"pirosseno", "pyroxene", kPx},
    {"piroksen", "pyroxene", kPx},
    // other phases
    {"garnet", "garnet"},
    {"grt", "garnet"},
    {"gt", "garnet"},
    {"gnt", "garnet"},
    {"pyrope", "garnet"},
    {"prp", "garnet"},
    {"almandine", "garnet"},
    {"alm", "garnet"},
    {"grossular", "garnet"},
    {"grs", "garnet"},
    {"spessartine", "garnet"},
    {"sps", "garnet"},
    {"andradite", "garnet"},
    {"adr", "garnet"},
    {"olivine", "olivine"},
    {"ol", "olivine"},
    {"olv", "olivine"},
    {"oliv", "olivine"},
    {"forsterite", "olivine"},
    {"fo", "olivine"},
    {"fayalite", "olivine"},
    {"fa", "olivine"},
    {"plagioclase", "plagioclase"},
    {"plag", "plagioclase"},
    {"pl", "plagioclase"},
    {"albite", "plagioclase"},
    {"ab", "plagioclase"},
    {"anorthite", "plagioclase"},
    {"oligoclase", "plagioclase"},
    {"andesine", "plagioclase"},
    {"labradorite", "plagioclase"},
    {"bytownite", "plagioclase"},
    {"feldspar", "feldspar"},
    {"kfeldspar", "feldspar"},
    {"alkalifeldspar", "feldspar"},
    {"fsp", "feldspar"},
    {"kfs", "feldspar"},
    {"ksp", "feldspar"},
    {"sanidine", "feldspar"},
    {"san", "feldspar"},
    {"orthoclase", "feldspar"},
    {"microcline", "feldspar"},
    {"anorthoclase", "feldspar"},
    {"amphibole", "amphibole"},
    {"amp", "amphibole"},
    {"amph", "amphibole"},
    {"am", "amphibole"},
    {"hornblende", "amphibole"},
    {"hbl", "amphibole"},
    {"hb", "amphibole"},
    {"pargasite", "amphibole"},
    {"prg", "amphibole"},
    {"kaersutite", "amphibole"},
    {"krs", "amphibole"},
    {"tremolite", "amphibole"},
    {"tr", "amphibole"},
    {"actinolite", "amphibole"},
    {"act", "amphibole"},
    {"edenite", "amphibole"},
    {"richterite", "amphibole"},
    {"glaucophane", "amphibole"},
    {"gln", "amphibole"},
    {"riebeckite", "amphibole"},
    {"biotite", "biotite"},
    {"bt", "biotite"},
    {"bio", "biotite"},
    {"phlogopite", "biotite"},
    {"phl", "biotite"},
    {"annite", "biotite"},
    {"mica", "mica"},
    {"muscovite", "muscovite"},
    {"ms", "muscovite"},
    {"mu", "muscovite"},
    {"phengite", "muscovite"},
    {"chlorite", "chlorite"},
    {"chl", "chlorite"},
    {"clinochlore", "chlorite"},
    {"ilmenite", "ilmenite"},
    {"ilm", "ilmenite"},
    {"magnetite", "magnetite"},
    {"mag", "magnetite"},
    {"mt", "magnetite"},
    {"titanomagnetite", "magnetite"},
    {"spinel", "spinel"},
    {"spl", "spinel"},
    {"sp", "spinel"},
    {"chromite", "spinel"},
    {"chr", "spinel"},
    {"hercynite", "spinel"},
    {"oxide", "oxide"},
    {"oxides", "oxide"},
    {"fetioxide", "oxide"},
    {"ulvospinel", "spinel"},
    {"ox", "oxide"},
    {"apatite", "apatite"},
    {"ap", "apatite"},
    {"quartz", "quartz"},
    {"tridymite", "quartz"},
    {"cristobalite", "quartz"},
    {"coesite", "quartz"},
    {"qz", "quartz"},
    {"qtz", "quartz"},
    {"epidote", "epidote"},
    {"ep", "epidote"},
    {"zoisite", "epidote"},
    {"clinozoisite", "epidote"},
    {"czo", "epidote"},
    {"allanite", "epidote"},
    {"glass", "glass"},
    {"whole", "whole rock"},  // "whole rock"
    {"wr", "whole rock"},
    {"bulk", "whole rock"},
    {"gl", "glass"},
    {"melt", "glass"},
    {"liquid", "glass"},
    {"liq", "glass"},
    {"matrix", "glass"},
    {"groundmass", "glass"},
    {"titanite", "titanite"},
    {"sphene", "titanite"},
    {"ttn", "titanite"},
    {"rutile", "rutile"},
    {"rt", "rutile"},
    {"zircon", "zircon"},
    {"zrn", "zircon"},
    {"calcite", "carbonate"},
    {"cal", "carbonate"},
    {"dolomite", "carbonate"},
    {"carbonate", "carbonate"},
    {"serpentine", "serpentine"},
    {"srp", "serpentine"},
    {"talc", "talc"},
    {"tlc", "talc"},
    {"nepheline", "nepheline"},
    {"nph", "nepheline"},
    {"leucite", "leucite"},
    {"lct", "leucite"},
    {"melilite", "melilite"},
    {"mll", "melilite"},
    {"perovskite", "perovskite"},
    {"prv", "perovskite"},
    {"cordierite", "cordierite"},
    {"crd", "cordierite"},
    {"kyanite", "kyanite"},
    {"ky", "kyanite"},
    {"sillimanite", "sillimanite"},
    {"sil", "sillimanite"},
    {"staurolite", "staurolite"},
    {"tourmaline", "tourmaline"},
    {"tur", "tourmaline"},
    {"sulfide", "sulfide"},
    {"sulphide", "sulfide"},
    {"pyrrhotite", "sulfide"},
    {"po", "sulfide"},
    {"pentlandite", "sulfide"},
    {"pn", "sulfide"},
    {"zeolite", "zeolite"},
    {"prehnite", "prehnite"},
    {"prh", "prehnite"},
    {"pumpellyite", "pumpellyite"},
    {"pmp", "pumpellyite"},
    {"lawsonite", "lawsonite"},
    {"lws", "lawsonite"},
};

bool isWordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Lower-case words, split at anything but letters and digits and between letters and
// digits.
std::vector<std::string> labelWords(std::string_view label) {
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    for (const char c : label) {
        if (!isWordByte(c)) {
            flush();
            continue;
        }
        if (!word.empty() && isDigit(word.back()) != isDigit(c)) flush();
        word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    flush();
    return words;
}

}  // namespace

PhaseLabel recognisePhaseLabel(std::string_view label, bool firstWordOnly) {
    const std::vector<std::string> words = labelWords(label);
    const auto lookUp = [](const std::string& word) -> const PhaseWord* {
        for (const PhaseWord& entry : kPhaseWords)
            if (entry.word == word) return &entry;
        return nullptr;
    };
    // "ol-hosted cpx", "grt-bearing": the host, not the phase analysed.
    const auto host = [&](std::size_t i) {
        return i + 1 < words.size() && (words[i + 1] == "hosted" || words[i + 1] == "host" ||
                                        words[i + 1] == "bearing" || words[i + 1] == "incl");
    };
    const PhaseWord* found = nullptr;
    std::size_t at = 0;
    for (std::size_t i = 0; i < words.size() && !found; ++i) {
        const bool digits = words[i].find_first_not_of("0123456789") == std::string::npos;
        const PhaseWord* entry = lookUp(words[i]);
        if (entry && host(i)) {
            ++i;  // the host and "hosted"
        } else if (entry) {
            found = entry;
            at = i;
        } else if (firstWordOnly && !digits) {
            break;
        }
    }
    if (!found) return {};
    // A pyroxene named after another phase ("ol inclusion in cpx") wins: the row is then
    // calculated, and its chemistry checked, rather than left out.
    if (found->pyroxene == RowPhase::Unlabelled)
        for (std::size_t i = at + 1; i < words.size(); ++i)
            if (const PhaseWord* entry = lookUp(words[i]);
                entry && entry->pyroxene != RowPhase::Unlabelled && !host(i)) {
                found = entry;
                break;
            }
    PhaseLabel out;
    out.named = true;
    out.pyroxene = found->pyroxene;
    out.phase = found->phase;
    return out;
}

std::string_view rowPhaseName(RowPhase phase) {
    switch (phase) {
        case RowPhase::Clinopyroxene:
            return "clinopyroxene";
        case RowPhase::Orthopyroxene:
            return "orthopyroxene";
        case RowPhase::Pyroxene:
            return "pyroxene";
        case RowPhase::Unlabelled:
            break;
    }
    return "unlabelled";
}

}  // namespace kalvoren
