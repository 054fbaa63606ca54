// kalvoren-accuracy: measures every barometer and thermometer on a folder of experiments
// and writes the note, the program's table and the help guide's lines (`make accuracy`).
//
//   kalvoren-accuracy EXPERIMENTS NOTE.md TABLE.h GUIDE.html PHASES.csv
//
// PHASES.csv: the labelled analyses NOT_PYROXENE is measured on (PhaseCheck.h).

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/system/AtomicFile.h"
#include "tools/accuracy/ExperimentSet.h"
#include "tools/accuracy/PhaseCheck.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Leaves a file that already holds the text alone, so that the build does not redo work.
bool writeFile(const std::string& path, const std::string& text) {
    if (readFile(path) == text) return true;
    kalvoren::AtomicFile file(path);
    if (file.open()) {
        file.write(text);
        if (file.commit()) return true;
    }
    std::fprintf(stderr, "kalvoren-accuracy: %s\n", file.message().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(
            stderr, "usage: kalvoren-accuracy EXPERIMENTS NOTE.md TABLE.h GUIDE.html PHASES.csv\n");
        return 2;
    }
    const std::string folder = argv[1];
    kalvoren::AccuracyTally tally;
    std::string error;
    if (!kalvoren::measureAccuracy(folder, tally, error)) {
        std::fprintf(stderr, "kalvoren-accuracy: %s\n", error.c_str());
        return 1;
    }
    kalvoren::PhaseCheckTally phases;
    if (!kalvoren::measurePhaseCheck(argv[5], phases, error)) {
        std::fprintf(stderr, "kalvoren-accuracy: %s\n", error.c_str());
        return 1;
    }
    kalvoren::AccuracyOutputs out = kalvoren::accuracyOutputs(tally, folder);
    out.markdown += kalvoren::phaseCheckMarkdown(phases, argv[5]);
    if (!writeFile(argv[2], out.markdown) || !writeFile(argv[3], out.table)) return 1;

    // The help guide's lines are written from the table the program is built with: run
    // again after rebuilding when the table changed (make accuracy does).
    const std::string guide = readFile(argv[4]);
    if (guide.empty()) {
        std::fprintf(stderr, "kalvoren-accuracy: cannot read '%s'\n", argv[4]);
        return 1;
    }
    if (!writeFile(argv[4], kalvoren::withHelpAccuracy(guide))) return 1;
    std::fprintf(stderr, "kalvoren-accuracy: %lld experiments (%lld pairs) measured\n",
                 tally.experiments(), tally.pairs());
    return 0;
}
