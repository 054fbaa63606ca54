#pragma once
// The batch tool's run: reads an input table, drives RunCalculation and writes the
// results. main.cpp only parses the command line.

#include <iosfwd>
#include <string>
#include <vector>

#include "classification/AnalysisSpread.h"
#include "diagrams/PressureTemperatureView.h"
#include "engine/CalcOptions.h"

namespace kalvoren {

struct BatchOptions {
    std::vector<Option> marks;
    std::string input;
    std::string output = "-";
    std::string plotDataDir;                // empty: no data files
    std::string diagramsDir;                // empty: no diagrams
    std::string diagramFormat = "svg";      // svg, pdf or png
    double diagramDpi = 300.0;              // PNG resolution
    std::string colourBy;                   // a result column to colour the points by; empty: none
    std::string ptPairing = "recommended";  // the P-T diagram's pairing (ptPairingFromName)
    double crustDensity = kDefaultCrustDensity;  // g/cm3, the P-T diagram's depth axis
    bool noTitle = false;                        // diagrams without their title
    bool noCaption = false;                      // diagrams without their caption
    std::string sheet;            // a workbook's sheet, by name or number from 1; empty: found
    int headerRow = 0;            // the heading row, from 1; 0: found
    bool positional = false;      // a .csv without heading row, in the analysis file's field order
    std::string pairBy;           // a column to pair Cpx and Opx rows by; empty: rows as they are
    bool gridHeadings = false;    // the results screen's headings instead of input_row and names
    bool keepEmpty = false;       // an empty result row for each row that is not calculated
    bool checkSentences = false;  // a last column with the sentences of the failed checks
    bool quiet = false;           // no progress bar
    int jobs = 1;                 // threads that calculate; with more than one the rows are
                                  // read and written on another
    UncertaintyOptions uncertainty;  // --mc N, --seed S: the Monte Carlo of the analysis
};

// An analysis file, whatever its name: ".pyx", or a quote and then 42 TAB-separated fields
// up to the first CR (the scratch files "ruvo.tem" and "ruvo.dat" are analysis files too).
bool isAnalysisFile(const std::string& path);

// The threads the batch tool calculates on by default: the processor cores it may use.
int defaultJobs();

// Exit status: 0 success, 1 when the input cannot be read, nothing in it can be calculated,
// or the output cannot be written.
int runBatch(const BatchOptions& options, std::ostream& err);

}  // namespace kalvoren
