#pragma once
// How well NOT_PYROXENE tells pyroxenes from the other phases that reach a microprobe,
// measured on labelled analyses (tests/data/phases/labelled_phases.csv): each row is
// calculated as a clinopyroxene, as a user's row would be, and its checks counted by label.

#include <filesystem>
#include <map>
#include <string>

namespace kalvoren {

struct PhaseCount {
    long long analyses = 0;
    long long notPyroxene = 0;       // failed NOT_PYROXENE
    long long anyAnalysisCheck = 0;  // failed any check on the analysis (NOT_PYROXENE included)
    long long passedOver = 0;  // not calculated: no SiO2 (as the run passes over a user's row)
};

struct PhaseCheckTally {
    // By label, of the part the rates are reported on ("measure"); pyroxenes and the rest.
    std::map<std::string, PhaseCount> byLabel;
    std::map<std::string, bool> isPyroxene;
    PhaseCount pyroxenes, others;
    // The same for the part the tolerance was set on ("set").
    PhaseCount setPyroxenes, setOthers;
};

// False, with `error` naming the file and the reason, when the file cannot be read.
bool measurePhaseCheck(const std::filesystem::path& file, PhaseCheckTally& tally,
                       std::string& error);

// The section of docs/accuracy.md.
std::string phaseCheckMarkdown(const PhaseCheckTally& tally, const std::string& fileName);

}  // namespace kalvoren
