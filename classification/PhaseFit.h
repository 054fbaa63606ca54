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

#include <array>
#include <string_view>

#include "engine/Analysis.h"

namespace kalvoren {

struct PhaseFit {
    double pyroxeneMisfit = 0.0;    // apfu; 0 for a perfect pyroxene
    std::string_view nearestPhase;  // the other phase that fits best ("garnet")
    double nearestMisfit = 0.0;     // its misfit, apfu
    bool valid = false;             // false when the analysis has no oxygens
};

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
