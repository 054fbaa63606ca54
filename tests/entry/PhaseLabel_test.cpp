// Phase labels as users type them in microprobe exports: Whitney & Evans (2010)
// abbreviations in any case, with spot numbers, and the names of the minerals and groups.

#include "entry/PhaseLabel.h"

#include <gtest/gtest.h>

namespace kalvoren {
namespace {

TEST(PhaseLabel, RecognisesThePhasesAsUsersWriteThem) {
    const struct {
        const char* label;
        const char* phase;  // "" when the label names none
        RowPhase pyroxene;
    } cases[] = {
        {"Cpx", "clinopyroxene", RowPhase::Clinopyroxene},
        {"cpx 3 rim", "clinopyroxene", RowPhase::Clinopyroxene},
        {"CPX-12", "clinopyroxene", RowPhase::Clinopyroxene},
        {"Augite", "clinopyroxene", RowPhase::Clinopyroxene},
        {"omphacite", "clinopyroxene", RowPhase::Clinopyroxene},
        {"Pigeonite", "clinopyroxene", RowPhase::Clinopyroxene},
        {"Klinopyroxen", "clinopyroxene", RowPhase::Clinopyroxene},
        {"Opx2", "orthopyroxene", RowPhase::Orthopyroxene},
        {"enstatite", "orthopyroxene", RowPhase::Orthopyroxene},
        {"Hypersthene", "orthopyroxene", RowPhase::Orthopyroxene},
        {"Orthopyrox\xC3\xA8ne", "orthopyroxene", RowPhase::Orthopyroxene},
        {"px 2", "pyroxene", RowPhase::Pyroxene},
        {"Pyroxene", "pyroxene", RowPhase::Pyroxene},
        {"grt 1", "garnet", RowPhase::Unlabelled},
        {"Grt1", "garnet", RowPhase::Unlabelled},
        {"GT", "garnet", RowPhase::Unlabelled},
        {"Ol 3 core", "olivine", RowPhase::Unlabelled},
        {"Pl", "plagioclase", RowPhase::Unlabelled},
        {"PLAG_4", "plagioclase", RowPhase::Unlabelled},
        {"Amp", "amphibole", RowPhase::Unlabelled},
        {"am 7", "amphibole", RowPhase::Unlabelled},
        {"Hbl", "amphibole", RowPhase::Unlabelled},
        {"bt 3", "biotite", RowPhase::Unlabelled},
        {"Ms", "muscovite", RowPhase::Unlabelled},
        {"Chl", "chlorite", RowPhase::Unlabelled},
        {"Ilm", "ilmenite", RowPhase::Unlabelled},
        {"Mag", "magnetite", RowPhase::Unlabelled},
        {"Mt 1", "magnetite", RowPhase::Unlabelled},
        {"Spl", "spinel", RowPhase::Unlabelled},
        {"sp", "spinel", RowPhase::Unlabelled},
        {"Ap", "apatite", RowPhase::Unlabelled},
        {"Qz", "quartz", RowPhase::Unlabelled},
        {"Ep", "epidote", RowPhase::Unlabelled},
        {"glass 2", "glass", RowPhase::Unlabelled},
        {"albite", "plagioclase", RowPhase::Unlabelled},
        // As the LEPR all-phases export and a GEOROC-derived Reykjanes set write them.
        {"KFeldspar", "feldspar", RowPhase::Unlabelled},
        {"FeTiOxide", "oxide", RowPhase::Unlabelled},
        {"Tridymite", "quartz", RowPhase::Unlabelled},
        {"WHOLE ROCK", "whole rock", RowPhase::Unlabelled},
        {"Orthopyroxene", "orthopyroxene", RowPhase::Orthopyroxene},
        {"BR-12", "", RowPhase::Unlabelled},
        {"12", "", RowPhase::Unlabelled},
        {"", "", RowPhase::Unlabelled},
        {"and", "", RowPhase::Unlabelled},
    };
    for (const auto& c : cases) {
        const PhaseLabel p = recognisePhaseLabel(c.label);
        EXPECT_EQ(p.named, *c.phase != '\0') << c.label;
        EXPECT_EQ(p.phase, c.phase) << c.label;
        EXPECT_EQ(p.pyroxene, c.pyroxene) << c.label;
        EXPECT_EQ(p.otherPhase(), p.named && c.pyroxene == RowPhase::Unlabelled) << c.label;
    }
}

// A comment is read by its first word; a host named before the pyroxene analysed, or a
// pyroxene named after another phase, makes it the pyroxene's (calculated and checked by its
// chemistry rather than left out).
TEST(PhaseLabel, ReadsAFreeCommentByItsFirstWord) {
    EXPECT_FALSE(recognisePhaseLabel("sample 3 cpx", true).named);
    EXPECT_EQ(recognisePhaseLabel("sample 3 cpx").phase, "clinopyroxene");
    EXPECT_EQ(recognisePhaseLabel("12 ol core", true).phase, "olivine");
    EXPECT_EQ(recognisePhaseLabel("ol-hosted cpx core", true).phase, "clinopyroxene");
    EXPECT_EQ(recognisePhaseLabel("ol inclusion in cpx", true).phase, "clinopyroxene");
    EXPECT_EQ(recognisePhaseLabel("grt-bearing", true).named, false);
    EXPECT_EQ(recognisePhaseLabel("grt rim", true).phase, "garnet");
}

}  // namespace
}  // namespace kalvoren
