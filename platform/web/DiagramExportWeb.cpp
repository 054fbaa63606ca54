// The web build's diagram export: SVG as it is. The page draws PNG from the same SVG on the
// browser's canvas, and offers no PDF, so the renderer of the desktop (librsvg on cairo),
// which has no web build, is not needed.
#include <cctype>
#include <string>

#include "diagrams/DiagramExport.h"

namespace kalvoren {

std::optional<DiagramFormat> diagramFormatFromName(std::string_view name) {
    std::string lower;
    for (const char c : name)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "svg") return DiagramFormat::Svg;
    if (lower == "pdf") return DiagramFormat::Pdf;
    if (lower == "png") return DiagramFormat::Png;
    return std::nullopt;
}

std::string_view diagramFormatSuffix(DiagramFormat format) {
    switch (format) {
        case DiagramFormat::Pdf:
            return ".pdf";
        case DiagramFormat::Png:
            return ".png";
        default:
            return ".svg";
    }
}

ExportedDiagram exportDiagram(std::string_view svg, DiagramFormat format, double /*dpi*/) {
    if (format == DiagramFormat::Svg) return {std::string(svg), {}};
    return {{}, "the page draws PNG from the SVG in the browser and writes no PDF"};
}

PixelSize diagramPixelSize(std::string_view /*svg*/, double /*dpi*/) {
    return {};
}

DiagramRaster rasteriseDiagram(std::string_view /*svg*/, int /*width*/, int /*height*/) {
    DiagramRaster raster;
    raster.error = "the page draws diagrams in the browser";
    return raster;
}

}  // namespace kalvoren
