// kalvoren-calc: the batch tool. Calculates every analysis of an input table with the
// same run as the desktop program and writes the result rows.

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "cli/BatchRun.h"

int main(int argc, char** argv) {
    using namespace kalvoren;
    CLI::App app{"Pyroxene calculation, classification and thermobarometry of an analysis table",
                 "kalvoren-calc"};
    BatchOptions options;
    std::vector<std::string> markNames;
    app.add_option("--mark", markNames,
                   "Mark a calculation option by its name (repeatable): fourCations, "
                   "withoutFourCations, fe3Droop, fe3Papike, fe3Average, lindsleyAugite, "
                   "lindsleyPigeonite, woEnFsFe2, woEnFsFetotMn, corFac, useMgFeOrder");
    app.add_option("-o", options.output,
                   "Results file: .tsv (default), .csv, .xlsx; - or absent: standard output (TSV)");
    app.add_option("--plot-data", options.plotDataDir,
                   "Folder for the diagram data files (the eleven of the classification and "
                   "volume diagrams, and PT.dat of the P-T diagram)");
    app.add_option("--diagrams", options.diagramsDir,
                   "Folder for the diagrams (the eighteen of the Graph menu and PT, the P-T "
                   "diagram), drawn from the run's data files");
    app.add_option("--format", options.diagramFormat,
                   "Diagram files: svg (default), pdf (text kept as text) or png");
    app.add_option("--dpi", options.diagramDpi, "Resolution of PNG diagrams (default 300)");
    app.add_option("--colour-by,--color-by", options.colourBy,
                   "Colour the diagrams' points by a result column, named by its name in "
                   "docs/columns.md or its heading (e.g. TP08_1_CpxOpx_C, PN95-BS-Cpx)");
    app.add_option("--pt-pairing", options.ptPairing,
                   "The P-T diagram's barometer and thermometer solved together: recommended "
                   "(default: Putirka 2008 Eqs. 39 + 37 for a Cpx-Opx pair, else 32a + 32d), "
                   "32a32d, NT00, 38_36 or 39_37");
    app.add_option("--crust-density", options.crustDensity,
                   "Crustal density (g/cm3) of the P-T diagram's depth axis (default 2.7)");
    app.add_flag("--no-title", options.noTitle,
                 "Diagrams without their title (for a figure whose title is in the text)");
    app.add_flag("--no-caption", options.noCaption,
                 "Diagrams without their caption (the lines' sources and what was plotted)");
    app.add_option("--sheet", options.sheet,
                   "The workbook's sheet to read, by name or number from 1 (default: a sheet "
                   "named for the clinopyroxene or a pyroxene (Cpx, Px, Klinopyroxen, ...), else "
                   "the active sheet unless it is named for another phase, else the first that "
                   "holds oxide headings; a sheet named for orthopyroxene is read as one)");
    app.add_option("--header-row", options.headerRow,
                   "The row (line) of the table that holds the headings, from 1 (default: the "
                   "first of the first 30 with three or more oxide headings)")
        ->check(CLI::Range(1, 1048576));
    app.add_option("--pair-by", options.pairBy,
                   "Pair each clinopyroxene row with each orthopyroxene row that has the same "
                   "text in this column (its heading, or its letter in a workbook); a sheet "
                   "named for orthopyroxene beside the one read is paired with it. Each pair "
                   "is one result row whose sample names give both input rows");
    app.add_flag("--grid-headings", options.gridHeadings,
                 "Write exactly the results screen's 211 headings and fields (default: "
                 "input_row, then the columns' machine-friendly names)");
    app.add_flag("--positional", options.positional,
                 "Read a table without heading row: text in the analysis file's 42-field "
                 "order, a workbook in the entry table's layout");
    app.add_flag("--keep-empty", options.keepEmpty,
                 "Write an empty result row for each row that is not calculated, so that result "
                 "row n belongs to input row n (a row of another phase: checks "
                 "\"OTHER_PHASE: \" and its label)");
    app.add_flag("--check-sentences", options.checkSentences,
                 "Add a last column, check_sentences, with the sentence of each check the row "
                 "failed: what was tested, the bound and the row's own values");
    app.add_flag("-q,--quiet", options.quiet,
                 "No progress bar, no description of the table (a workbook's sheet read is still "
                 "named) and no closing count");
    options.jobs = defaultJobs();
    app.add_option("-j,--jobs", options.jobs,
                   "Threads that calculate (default: the number of processor cores, here " +
                       std::to_string(options.jobs) +
                       "); the rows are read and written in their order on one more, and the "
                       "results are the same for any number")
        ->check(CLI::Range(1, 256));
    std::string draws;
    CLI::Option* mc =
        app.add_option("--mc", draws,
                       "Monte Carlo of the analysis: draw each row N times (default " +
                           std::to_string(UncertaintyOptions::kDefaultDraws) +
                           " when given without N) from the oxides' 1-sigma errors (the "
                           "table's error columns, else the default error model) and add the "
                           "spread of every result as columns")
            ->expected(0, 1);
    app.add_option("--seed", options.uncertainty.seed,
                   "Seed of the Monte Carlo's draws (default " +
                       std::to_string(UncertaintyOptions::kDefaultSeed) +
                       "); the same seed gives the same numbers");
    app.add_option("INPUT", options.input,
                   "Analysis file (.pyx), or a table with named columns: a workbook (.xlsx, "
                   ".xls, .ods) or text (.csv, .tsv, .txt, ...; separator and encoding found "
                   "from the content)")
        ->required();

    try {
        app.parse(argc, argv);
        if (mc->count() > 0) {
            options.uncertainty.draws = UncertaintyOptions::kDefaultDraws;
            if (!draws.empty()) {
                int n = 0;
                const auto [end, ec] =
                    std::from_chars(draws.data(), draws.data() + draws.size(), n);
                if (ec != std::errc() || end != draws.data() + draws.size() || n < 1 ||
                    n > 100000000)
                    throw CLI::ValidationError("--mc",
                                               "N must be a whole number from 1 to 100000000");
                options.uncertainty.draws = n;
            }
        }
        for (const std::string& name : markNames) {
            const auto option = optionFromName(name);
            if (!option) throw CLI::ValidationError("--mark", "unknown option name '" + name + "'");
            options.marks.push_back(*option);
        }
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "kalvoren-calc: " << e.what() << "\n\n" << app.help();
        return 2;
    }
    return runBatch(options, std::cerr);
}
