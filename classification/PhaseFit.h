#pragma once
// How well an analysis fits the stoichiometry of a pyroxene, and of each phase that
// commonly reaches a microprobe, on the pyroxene basis: cations per 6 oxygens, the iron
// as entered (the most cations) and as Fe2O3 (the fewest). A misfit is the sum, in apfu,
// of how far each quantity lies outside the range the phase's formula allows; 0 fits.
//
// The phases' ranges are their ideal formulas recast to 6 oxygens (anhydrous, as a
// microprobe sees them; Deer, Howie and Zussman 2013, An Introduction to the
// Rock-Forming Minerals, 3rd ed.). The pyroxene's are its sites: T holds 2 with Si at
// most 2, M2 holds at most 1 of Ca + Na + K (both with the iron as Fe2O3, the split
// that suits a pyroxene best), and Al on T beyond 0.25 comes with Ca
// (the Ca-Tschermak substitution, up to twice the Ca); K, P and Ti fit no site beyond
// traces. The tolerance of the check that reads them was set on a labelled compilation
// of mineral analyses (docs/accuracy.md).
//
// A calcic amphibole or a basaltic glass recast to 6 oxygens is a sound pyroxene formula
// (a subcalcic augite with some Fe3+): the sums cannot tell them apart. What gives them
// away is K, which a pyroxene takes only at pressures of several GPa (Harlow 1997, Am.
// Mineral. 82, 259-269), together with Ti and a Ca + Na between a pigeonite's and an
// augite's: an amphibole's B site holds 2 (Ca, Na) per 23 O and its A site up to one more
// (Na, K); the calcic amphiboles have B(Ca + Na) of at least 1 (Leake et al. 1997, Am.
// Mineral. 82, 1019-1037), 0.26 per 6 O. That is the signature read below.

#include <array>
#include <string_view>

#include "engine/Analysis.h"

namespace kalvoren {

struct PhaseFit {
    double pyroxeneMisfit = 0.0;    // apfu; 0 for a perfect pyroxene
    std::string_view nearestPhase;  // the other phase that fits best ("garnet")
    double nearestMisfit = 0.0;     // its misfit, apfu
    bool valid = false;             // false when the analysis has no oxygens
    // K per 6 O of an analysis with the amphibole's or glass's signature (Ti above
    // kSignatureTi, Ca + Na from kSignatureCaNaLow to kSignatureCaNaHigh), else 0; and the
    // one of those two phases it fits better.
    double signatureK = 0.0;
    std::string_view signaturePhase;
};

// The signature's bounds, apfu per 6 O. Ca + Na from a calcic amphibole's least B(Ca +
// Na), 1 per 23 O, to 0.72, set on the labelled rows below the augites and omphacites
// there (from 0.74); Ti of about 0.35 wt% TiO2. The check's rule names them in its text
// (CheckRules.h), and a test holds the two together.
inline constexpr double kSignatureTi = 0.01;
inline constexpr double kSignatureCaNaLow = 6.0 / 23.0;
inline constexpr double kSignatureCaNaHigh = 0.72;

PhaseFit fitPhases(const Analysis& analysis);

// The cations per 6 oxygens by element, with the iron as entered, and the sums of the
// cations with the iron as entered and as Fe2O3 (for the tests and the measurement).
struct SixOxygenCations {
    double Si = 0, Ti = 0, Al = 0, Cr = 0, Fe = 0, Mn = 0, Mg = 0, Ca = 0, Na = 0, K = 0;
    double most = 0, fewest = 0;
    // What takes the cations to the basis with all the iron as Fe2O3 (fewest / most).
    double fe3Scale = 1;
};
bool sixOxygenCations(const Analysis& analysis, SixOxygenCations& out);

// The misfits of a set of cations (the check's own arithmetic, for the tests).
double pyroxeneMisfit(const SixOxygenCations& c);

// The phases compared, by the names the sentences use.
inline constexpr std::array<std::string_view, 14> kComparedPhases{
    "garnet",
    "olivine",
    "feldspar",
    "amphibole",
    "mica (biotite)",
    "mica (muscovite)",
    "chlorite",
    "epidote",
    "spinel or magnetite",
    "ilmenite",
    "rutile",
    "quartz",
    "apatite or calcite (no P2O5 is read)",
    "glass"};

}  // namespace kalvoren
