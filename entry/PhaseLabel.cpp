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
    {"ox", "oxide"},
    {"apatite", "apatite"},
    {"ap", "apatite"},
    {"quartz", "quartz"},
    {"qz", "quartz"},
    {"qtz", "quartz"},
    {"epidote", "epidote"},
    {"ep", "epidote"},
    {"zoisite", "epidote"},
    {"clinozoisite", "epidote"},
    {"czo", "epidote"},
    {"allanite", "epidote"},
    {"glass", "glass"},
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
    PhaseLabel out;
    for (const std::string& word : labelWords(label)) {
        for (const PhaseWord& entry : kPhaseWords) {
            if (entry.word != word) continue;
            out.named = true;
            out.pyroxene = entry.pyroxene;
            out.phase = entry.phase;
            return out;
        }
        if (firstWordOnly) break;
    }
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
