#include "diagrams/DiagramFiles.h"

#include <map>
#include <optional>
#include <system_error>

#include "classification/PlotDataReader.h"
#include "diagrams/DiagramCatalogue.h"
#include "diagrams/DiagramSvg.h"
#include "platform/system/AtomicFile.h"

namespace kalvoren {

DiagramWriteReport writeDiagrams(const std::filesystem::path& dataFolder,
                                 const std::filesystem::path& outFolder,
                                 const DiagramWriteOptions& options) {
    DiagramWriteReport report;
    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);
    if (ec || !std::filesystem::is_directory(outFolder)) {
        report.errors.push_back("Cannot create the folder " + outFolder.string() + ": " +
                                (ec ? ec.message() : std::string("a file of that name exists")));
        return report;
    }
    // Several diagrams draw the same file; read each once.
    std::map<std::string_view, PlotData> files;
    for (const DiagramEntry& entry : kDiagramCatalogue) {
        auto it = files.find(entry.dataFile);
        if (it == files.end()) {
            it = files.emplace(entry.dataFile, readPlotData(dataFolder / entry.dataFile)).first;
        }
        const int index = static_cast<int>(&entry - kDiagramCatalogue.data());
        std::filesystem::path target = outFolder / entry.svgFile;
        target.replace_extension(diagramFormatSuffix(options.format));
        std::optional<DiagramColouring> colouring;
        if (options.colour != nullptr)
            colouring = colouringFor(it->second, entry.dataFile, *options.colour);
        const std::string svg =
            drawDiagramSvg(index, it->second, colouring ? &*colouring : nullptr, &options.draw);
        const ExportedDiagram file = exportDiagram(svg, options.format, options.dpi);
        const std::string reason = file.ok() ? writeFileAtomically(target, file.bytes) : file.error;
        if (!reason.empty()) {
            report.errors.push_back("Cannot write " + target.string() + ": " + reason);
            continue;
        }
        ++report.written;
        if (it->second.hasDataLines()) ++report.withData;
    }
    return report;
}

std::string renderDiagram(int index, const std::filesystem::path& dataFolder,
                          const ColourSource* colour, const DiagramDrawOptions* options) {
    if (index < 0 || index >= kDiagramCount) return {};
    const DiagramEntry& entry = kDiagramCatalogue[static_cast<std::size_t>(index)];
    const PlotData data = readPlotData(dataFolder / entry.dataFile);
    if (colour == nullptr) return drawDiagramSvg(index, data, nullptr, options);
    const DiagramColouring colouring = colouringFor(data, entry.dataFile, *colour);
    return drawDiagramSvg(index, data, &colouring, options);
}

}  // namespace kalvoren
