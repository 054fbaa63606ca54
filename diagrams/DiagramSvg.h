#pragma once
// Draws the diagrams of the Graph menu as standalone SVG: axes read along their own
// sides, the field boundaries, isobars and isotherms with their sources in the caption,
// and one marker per data point with the sample name as its tooltip.

#include <string>

#include "classification/PlotDataReader.h"
#include "diagrams/DiagramColouring.h"
#include "diagrams/PressureTemperatureView.h"

namespace kalvoren {

// Nominal size in pixels; the drawing scales freely. A long caption makes it taller.
inline constexpr double kDiagramWidth = 640.0;
inline constexpr double kDiagramHeight = 560.0;

// Diagram `index` of kDiagramCatalogue drawn from the contents of its data file. A file
// that was not found or holds no data lines gives the frame and a "no data" caption.
// An index outside the catalogue gives an empty string. With a colouring, the points are
// filled by its values on a colour scale shown in a colour bar. `options` choose the P-T
// diagram's pairing and crustal density and whether the title and caption are drawn (the
// defaults without them).
struct DiagramDrawOptions {
    PressureTemperatureView pt;  // the P-T diagram only
    bool title = true;           // the title above the plot
    bool caption = true;         // the caption under it: the lines' sources, what was plotted
};
std::string drawDiagramSvg(int index, const PlotData& data,
                           const DiagramColouring* colouring = nullptr,
                           const DiagramDrawOptions* options = nullptr);

}  // namespace kalvoren
