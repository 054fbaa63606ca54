#pragma once
// What a column heading of a user's table names. Headings are written in many ways
// ("SiO2", "SiO2_Cpx", "Cpx_SiO2", "SiO2 (wt%)", "SiO₂", "SiO2.cpx", "SiO2    [c]", "FeOt",
// "Fe2O3(T)", "P_GPa", "T (°C)", "Sample_ID"); they are taken apart into words, the units,
// phase marks and decorations are set aside, and what remains is matched.

#include <string>
#include <string_view>

#include "engine/OxideKind.h"

namespace kalvoren {

enum class HeadingPhase : unsigned char {
    None,   // no mark: an oxide is the clinopyroxene's
    Cpx,    // SiO2_Cpx, Cpx_SiO2, SiO2(c), SiO2.cpx
    Opx,    // SiO2_Opx, SiO2 [o]
    Other,  // SiO2_Liq, SiO2_Ol, ... : another phase
};

enum class HeadingKind : unsigned char {
    Unknown,
    Oxide,           // one of the 18 oxides (`oxide`)
    FeOTotal,        // all iron as FeO (FeOt, FeO*, FeOtot, TFeO, FeO(T))
    Fe2O3Total,      // all iron as Fe2O3 (Fe2O3T, Fe2O3(T), Fe2O3*, Fe2O3tot)
    OtherOxide,      // an oxide the program does not calculate (P2O5, BaO, H2O, ...)
    Sample,          // Sample, Sample_ID, SampleName, Sample No, Name
    SampleFallback,  // Run, Experiment, Comment, ID, ... (`fallbackRank`)
    Pressure,        // P, P_kbar, Pressure, P_GPa, P (MPa)
    Temperature,     // T, T_C, T (°C), Temperature, T_K
    ElementSymbol,   // Si, Ti, Al, ... a cation (or element) column
    Total,           // Total, Sum
    RowNumber,       // Row No, Index, No.
    Phase,           // Mineral, Phase, Mineral name, Min.: the phase of each row
    OxygenFugacity,  // fO2, log fO2, dQFM, NNO: not an analysis
};

// The units a pressure or temperature column is given in; the reader converts the
// numbers to kbar and degrees C.
enum class HeadingUnit : unsigned char {
    None,
    Kilobar,
    Gigapascal,
    Megapascal,
    Bar,
    Celsius,
    Kelvin
};

struct HeadingMeaning {
    HeadingKind kind = HeadingKind::Unknown;
    OxideKind oxide = OxideKind::SiO2;  // for Oxide
    HeadingPhase phase = HeadingPhase::None;
    std::string otherPhase;  // the mark of another phase, as written ("Liq")
    HeadingUnit unit = HeadingUnit::None;
    int fallbackRank = 0;  // for SampleFallback: 0 is taken before 1 ...
    // A column that names a quantity but holds something the program cannot take: not
    // wt% ("ppm", "mol%", "apfu"), or an uncertainty ("SiO2_Err", "SiO2 1σ").
    std::string notTaken;
    // An uncertainty of the quantity ("SiO2_Err", "SiO2 1σ", "Na2O_std"): not an
    // analysis, but an oxide's 1-sigma error for the Monte Carlo of the analysis.
    bool uncertainty = false;

    // "P" or "T" alone: in a table of cations the phosphorus or the site total.
    bool bare = false;
};

HeadingMeaning recogniseHeading(std::string_view heading);

// Whether a heading of this kind belongs to a phase (an oxide, total iron, a total, a sample),
// so that a group heading above it can give it one.
bool takesPhase(HeadingKind kind);

// What a heading standing before a block of oxide columns says the block holds:
// "uncertainties" ("S.D.", "1σ", "±", "Error"), "detection limits" ("Detection limits
// (µg/g)", "LOD"), or nothing.
std::string_view blockMarker(std::string_view heading);

// The phase a group heading above a block of columns names ("Clinopyroxene composition",
// "Liquid (Glass)", "Opx"): None when it names no phase or several.
HeadingPhase groupHeadingPhase(std::string_view heading, std::string* otherPhase = nullptr);

// A heading as the user wrote it, cut for a message (whole characters, at most 60 bytes).
std::string shownHeading(std::string_view heading);

}  // namespace kalvoren
