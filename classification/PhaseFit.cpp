#include "classification/PhaseFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/OxideKind.h"

namespace kalvoren {

namespace {

enum class Of { Sum, Si, Al, AlCr, Ca, NaK, Mg, Ti };

struct Range {
    Of of;
    double low, high;
};

struct PhaseRanges {
    std::string_view phase;
    Range ranges[5];
    std::size_t count;
};

constexpr Range S(double lo, double hi) {
    return {Of::Sum, lo, hi};
}

// Per 6 oxygens, anhydrous. Garnet X3Y2Si3O12; olivine M2SiO4; feldspar MT4O8 (T = Si +
// Al); amphibole A0-1B2C5T8O22(OH)2 (15-16 cations per 23 O, Ca at most 2); biotite
// KM3AlSi3O10(OH)2 (7-8 cations per 11 O); muscovite KAl2AlSi3O10(OH)2; chlorite
// M5Al(AlSi3)O10(OH)8 (10 per 14 O); epidote Ca2Al2Fe3+Si3O12(OH), all iron counted as
// FeO or as Fe2O3; spinel AB2O4 (3 per 4 O; magnetite with its iron as Fe2O3 gives 4; Ti
// at most ulvöspinel's 1.5);
// ilmenite FeTiO3; rutile TiO2; quartz SiO2; apatite Ca5(PO4)3(OH,F,Cl), whose P2O5 is
// not read, leaving its CaO (as calcite's does); glass: no formula, fewer cations than 4
// with Si and alkalis. An ideal sum is given ± 0.01, so that rounding cannot decide
// between two phases that both fit.
constexpr std::array<PhaseRanges, kComparedPhases.size()> kPhases{{
    {"garnet", {S(3.99, 4.01), {Of::Si, 1.4, 1.55}, {Of::AlCr, 0.5, 1.05}}, 3},
    {"olivine", {S(4.49, 4.51), {Of::Si, 1.4, 1.55}, {Of::Al, 0.0, 0.05}}, 3},
    {"feldspar", {S(3.74, 3.76), {Of::Si, 1.5, 2.25}, {Of::Al, 0.75, 1.5}}, 3},
    {"amphibole", {S(3.91, 4.17), {Of::Si, 1.5, 2.1}, {Of::Ca, 0.0, 0.52}, {Of::NaK, 0.0, 0.8}}, 4},
    {"mica (biotite)", {S(4.0, 4.36), {Of::Si, 1.4, 1.75}, {Of::NaK, 0.4, 0.55}}, 3},
    {"mica (muscovite)",
     {S(3.7, 3.85), {Of::Si, 1.6, 1.85}, {Of::Al, 1.2, 1.65}, {Of::NaK, 0.4, 0.55}},
     4},
    {"chlorite",
     {S(4.1, 4.3),
      {Of::Si, 1.1, 1.45},
      {Of::Al, 0.5, 1.3},
      {Of::Ca, 0.0, 0.05},
      {Of::NaK, 0.0, 0.05}},
     5},
    {"epidote",
     {S(3.84, 4.0),
      {Of::Si, 1.44, 1.5},
      {Of::Ca, 0.9, 1.0},
      {Of::Al, 0.7, 1.44},
      {Of::Mg, 0.0, 0.1}},
     5},
    {"spinel or magnetite", {S(4.0, 4.5), {Of::Si, 0.0, 0.1}, {Of::Ti, 0.0, 1.5}}, 3},
    {"ilmenite", {S(3.99, 4.01), {Of::Ti, 1.5, 2.0}, {Of::Si, 0.0, 0.1}}, 3},
    {"rutile", {S(2.99, 3.01), {Of::Ti, 2.7, 3.0}}, 2},
    {"quartz", {S(2.99, 3.01), {Of::Si, 2.9, 3.0}}, 2},
    {"apatite or calcite (no P2O5 is read)", {{Of::Ca, 3.0, 6.0}, {Of::Si, 0.0, 0.2}}, 2},
    {"glass", {S(3.3, 3.98), {Of::Si, 1.6, 2.7}, {Of::NaK, 0.05, 1.0}}, 3},
}};

static_assert([] {
    for (std::size_t i = 0; i < kPhases.size(); ++i)
        if (kPhases[i].phase != kComparedPhases[i]) return false;
    return true;
}());

double beyond(double v, double low, double high) {
    return std::max({0.0, v - high, low - v});
}

double quantity(const SixOxygenCations& c, Of of) {
    switch (of) {
        case Of::Si:
            return c.Si;
        case Of::Al:
            return c.Al;
        case Of::AlCr:
            return c.Al + c.Cr;
        case Of::Ca:
            return c.Ca;
        case Of::NaK:
            return c.Na + c.K;
        case Of::Mg:
            return c.Mg;
        case Of::Ti:
            return c.Ti;
        case Of::Sum:
            break;
    }
    return 0.0;
}

double misfit(const SixOxygenCations& c, const PhaseRanges& p) {
    double m = 0.0;
    for (std::size_t i = 0; i < p.count; ++i) {
        const Range& r = p.ranges[i];
        // The sum may be anything between the fewest and the most cations the iron allows.
        m += r.of == Of::Sum ? std::max({0.0, c.fewest - r.high, r.low - c.most})
                             : beyond(quantity(c, r.of), r.low, r.high);
    }
    // An analysis on a bound fits it: rounding of the recast must not choose the phase.
    return m < 1e-9 ? 0.0 : m;
}

double value(const Analysis& a, OxideKind k) {
    const double v = a[k].value();
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace

bool sixOxygenCations(const Analysis& a, SixOxygenCations& out) {
    std::array<double, kOxideCount> cations{};
    double oxygens = 0.0;
    for (std::size_t i = 0; i < kOxideCount; ++i) {
        const OxideData& d = kOxides[i];
        const double moles = value(a, d.kind) / d.molarMass;
        oxygens += moles * d.oxygensPerOxide;
        cations[i] = moles * d.oxygensPerOxide / d.oxygensPerCation;
    }
    if (!(oxygens > 0.0)) return false;
    const double f = 6.0 / oxygens;
    auto c = [&](OxideKind k) { return cations[index(k)] * f; };
    out.Si = c(OxideKind::SiO2);
    out.Ti = c(OxideKind::TiO2);
    out.Al = c(OxideKind::Al2O3);
    out.Cr = c(OxideKind::Cr2O3);
    out.Fe = c(OxideKind::FeO) + c(OxideKind::Fe2O3);
    out.Mn = c(OxideKind::MnO);
    out.Mg = c(OxideKind::MgO);
    out.Ca = c(OxideKind::CaO);
    out.Na = c(OxideKind::Na2O);
    out.K = c(OxideKind::K2O);
    double sum = 0.0;
    for (double v : cations) sum += v;
    out.most = sum * f;
    // Every Fe2+ as Fe3+: half an oxygen more per iron, the same cations.
    const double feo = cations[index(OxideKind::FeO)];
    out.fewest = sum * 6.0 / (oxygens + 0.5 * feo);
    out.fe3Scale = oxygens / (oxygens + 0.5 * feo);
    return true;
}

double pyroxeneMisfit(const SixOxygenCations& c) {
    double m = std::max({0.0, c.fewest - 4.0, 4.0 - c.most});
    // Aegirine's Si and Na are 2 and 1 only with its iron as Fe3+.
    m += std::max(0.0, c.Si * c.fe3Scale - 2.0);
    m += std::max(0.0, (2.0 - c.Si) - std::max(0.25, 0.5 * c.Ca));
    m += std::max(0.0, (c.Ca + c.Na + c.K) * c.fe3Scale - 1.0);
    m += std::max(0.0, c.K - 0.02);
    m += std::max(0.0, c.Ti - 0.25);
    return m;
}

PhaseFit fitPhases(const Analysis& analysis) {
    PhaseFit fit;
    SixOxygenCations c;
    if (!sixOxygenCations(analysis, c)) return fit;
    fit.valid = true;
    fit.pyroxeneMisfit = pyroxeneMisfit(c);
    fit.nearestMisfit = INFINITY;
    double amphibole = 0.0, glass = 0.0;
    for (const PhaseRanges& p : kPhases) {
        const double m = misfit(c, p);
        if (p.phase == "amphibole") amphibole = m;
        if (p.phase == "glass") glass = m;
        if (m < fit.nearestMisfit) {
            fit.nearestMisfit = m;
            fit.nearestPhase = p.phase;
        }
    }
    const double caNa = c.Ca + c.Na;
    if (c.Ti > kSignatureTi && caNa >= kSignatureCaNaLow && caNa <= kSignatureCaNaHigh) {
        fit.signatureK = c.K;
        // Where both fit alike, the sum with the iron as entered decides: a glass's iron is
        // mostly Fe2+ and leaves it below 4, a hornblende's (15-16 cations per 23 O) above.
        const bool glassLike = glass < amphibole || (glass == amphibole && c.most < 4.0);
        fit.signaturePhase = glassLike ? "glass" : "amphibole";
    }
    return fit;
}

}  // namespace kalvoren
