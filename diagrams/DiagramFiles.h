#pragma once
// The diagrams drawn from the data files of a folder: one at a time for a window, or all of
// the catalogue written as SVG files.

#include <filesystem>
#include <string>
#include <vector>

#include "diagrams/DiagramColouring.h"
#include "diagrams/DiagramExport.h"
#include "diagrams/DiagramSvg.h"

namespace kalvoren {

struct DiagramWriteReport {
    int written = 0;   // SVG files written
    int withData = 0;  // of those, diagrams with at least one data line in their file
    // One message per file that could not be written, naming the file and the reason.
    std::vector<std::string> errors;

    bool ok() const { return errors.empty(); }
};

struct DiagramWriteOptions {
    DiagramFormat format = DiagramFormat::Svg;
    double dpi = kDefaultDiagramDpi;       // PNG only
    const ColourSource* colour = nullptr;  // colour the points by a result column
    DiagramDrawOptions draw;  // the P-T diagram's pairing and density; title and caption
};

// Writes every diagram of kDiagramCatalogue into `outFolder` (created when missing) as
// "<template name>.svg" (or .pdf, .png), drawn from the data files found in `dataFolder`.
// A missing data file is no error: its diagrams say "no data".
DiagramWriteReport writeDiagrams(const std::filesystem::path& dataFolder,
                                 const std::filesystem::path& outFolder,
                                 const DiagramWriteOptions& options = {});

// Diagram `index` (menu order of kDiagramCatalogue) as SVG text, drawn from the data file in
// `dataFolder`; an empty string for an index outside the catalogue.
std::string renderDiagram(int index, const std::filesystem::path& dataFolder,
                          const ColourSource* colour = nullptr,
                          const DiagramDrawOptions* options = nullptr);

}  // namespace kalvoren
