#pragma once
// The phase a label names, as users write it in a `Mineral` or `Phase` column, in a point
// comment ("grt 1", "Cpx-3 core", "px 2") or in a sheet's name ("Opx", "Klinopyroxen"):
// mineral and group names in English (and the pyroxenes in a few other languages) and the
// abbreviations of Whitney & Evans (2010, Am. Mineral. 95, 185-187), in any case, with or
// without a spot number.

#include <string>
#include <string_view>

#include "classification/InputRow.h"

namespace kalvoren {

struct PhaseLabel {
    // Whether the label names a phase at all.
    bool named = false;
    // For a pyroxene: which; Unlabelled for another phase.
    RowPhase pyroxene = RowPhase::Unlabelled;
    // The phase's name for counting and messages: "clinopyroxene", "garnet", "amphibole".
    std::string phase;

    bool otherPhase() const { return named && pyroxene == RowPhase::Unlabelled; }
};

// The phase named by the first word of `label` that names one, words being split at blanks,
// punctuation and between letters and digits ("Grt1" is "grt" and "1"). A phase word that
// names a host ("ol-hosted", "grt-bearing") is passed over, and a pyroxene named after
// another phase wins ("ol inclusion in cpx" is a clinopyroxene, whose chemistry is checked).
// With `firstWordOnly`, as for a comment column whose texts are free, the first word (after
// spot numbers and hosts) must name the phase ("BR-12 cpx 3" names none).
PhaseLabel recognisePhaseLabel(std::string_view label, bool firstWordOnly = false);

// The name of a row's pyroxene phase, for messages: "clinopyroxene".
std::string_view rowPhaseName(RowPhase phase);

}  // namespace kalvoren
