// The lines that make each diagram readable, the colouring by a result column, markers
// for many points, typeset text, and the PDF and PNG files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classification/ResultColumns.h"
#include "diagrams/DiagramCatalogue.h"
#include "diagrams/DiagramColouring.h"
#include "diagrams/DiagramExport.h"
#include "diagrams/DiagramSvg.h"
#include "tests/diagrams/DiagramTestData.h"

namespace kalvoren {
namespace {

using testing::ParsedSvg;

// A data file that is not there.
PlotData missing(std::string name) {
    PlotData data;
    data.fileName = std::move(name);
    data.missing = true;
    return data;
}

std::size_t count(const ParsedSvg& parsed, const std::string& query) {
    return parsed.doc.select_nodes(query.c_str()).size();
}

std::string emptyFile(std::string_view name) {
    // The heading line only, as a run that wrote no data line leaves it.
    if (name == "WOENFSLindsley.dat")
        return testing::dataFile({"Wo", "En", "Fs", ".", "Wo(o)", "En(o)", "Fs(o)"}, {});
    return testing::dataFile({"SampleNo", "A"}, {});
}

// The defining lines of each diagram, counted by hand from their equations: the field
// boundaries, the Papike and Ca-Tschermak lines, the grid of the Poldervaart-Hess frame,
// the isobars every 5 kbar that cross each frame; and for the 5 isotherms of each
// quadrilateral an augite limb and one or two low-Ca limbs (orthopyroxene, pigeonite, or
// both on either side of a three-pyroxene triangle), so 10 to 15 lines.
TEST(DiagramLinesInSvgTest, EveryDiagramDrawsItsLinesAlsoWithoutData) {
    struct Case {
        int index;
        const char* group;
        const char* element;
        std::size_t lines;
        std::size_t most = 0;  // when the count may range from `lines` to `most`
    };
    const Case cases[] = {
        {0, "fields", "line", 4},
        {1, "fields", "line", 5},
        {2, "fields", "line", 5},
        {3, "fields", "line", 3},
        {4, "fields", "line", 3},
        {5, "grid", "line", 13},
        {6, "isotherms", "polyline", 10, 15},
        {7, "isotherms", "polyline", 10, 15},
        {8, "isotherms", "polyline", 10, 15},
        {9, "isotherms", "polyline", 10, 15},
        {10, "fields", "line", 1},
        {11, "fields", "line", 2},
        {12, "isobars", "line", 6},
        {13, "isobars", "line", 6},
        {14, "isobars", "line", 6},
        {15, "isobars", "line", 8},
        {16, "isobars", "line", 11},
        {17, "isobars", "line", 5},
        // P 0 to 20 kbar is 0 to 75.5 km at 2.7 g/cm3: depth ticks every 10 km, 0 to 70.
        {18, "depth-axis", "line", 8},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kDiagramCount));
    for (const Case& c : cases) {
        const auto& entry = kDiagramCatalogue[static_cast<std::size_t>(c.index)];
        const std::string query = std::string("//*[local-name()='g' and @class='") + c.group +
                                  "']/*[local-name()='" + c.element + "']";
        for (const bool empty : {true, false}) {
            const std::string contents =
                empty ? emptyFile(entry.dataFile) : std::string();  // missing: not found
            const PlotData data = empty ? parsePlotData(contents, std::string(entry.dataFile))
                                        : missing(std::string(entry.dataFile));
            const ParsedSvg parsed(drawDiagramSvg(c.index, data));
            ASSERT_TRUE(parsed.ok) << entry.templateName;
            const std::size_t n = count(parsed, query);
            if (c.most == 0) {
                EXPECT_EQ(n, c.lines) << entry.templateName;
            } else {
                EXPECT_GE(n, c.lines) << entry.templateName;
                EXPECT_LE(n, c.most) << entry.templateName;
            }
            EXPECT_NE(parsed.texts("caption").find("no data"), std::string::npos);
        }
    }
}

TEST(DiagramLinesInSvgTest, LinesAreLabelled) {
    const ParsedSvg volumes(drawDiagramSvg(12, missing("VCELLVM1.dat")));
    EXPECT_NE(volumes.texts("isobar-label").find("10 kbar"), std::string::npos);
    const ParsedSvg quad(drawDiagramSvg(8, missing("WOENFSLindsley.dat")));
    EXPECT_NE(quad.texts("isotherm-label").find("1000 °C"), std::string::npos);
    // The legend explains markers and lines.
    EXPECT_NE(quad.doc.select_node("//*[@class='legend']").node(), pugi::xml_node());
}

TEST(DiagramTextTest, ScriptsAndMinusSignsAreTypeset) {
    const std::string svg = drawDiagramSvg(10, missing("ALIVALVI.dat"));
    // Al^{IV}: "IV" raised in a smaller size, the text reading "AlIV".
    EXPECT_NE(svg.find("Al<tspan font-size=\"9.1\" baseline-shift=\"super\">IV</tspan>"),
              std::string::npos);
    const std::string nimis = drawDiagramSvg(12, missing("VCELLVM1.dat"));
    EXPECT_NE(nimis.find("698.443 \u2212 1.15378"), std::string::npos);
    EXPECT_NE(nimis.find("baseline-shift=\"sub\">cell</tspan>"), std::string::npos);
}

TEST(DiagramColouringTest, DataLinesMatchTheirResultRows) {
    ColourSource source;
    source.column = "TP(1)08-Opx-Cpx";
    source.records = {{"A", false, 1.0},
                      {"C", true, 2.0},
                      {"B", true, 3.0},
                      {"A", true, std::nullopt},
                      {"A", false, 5.0}};
    PlotData named;
    for (const char* s : {"A", "B", "A", "A"}) named.rows.push_back({0, s, {}});
    const DiagramColouring c = colouringFor(named, "QJ.dat", source);
    ASSERT_EQ(c.values.size(), 4u);
    EXPECT_EQ(c.values[0], 1.0);
    EXPECT_EQ(c.values[1], 3.0);
    EXPECT_EQ(c.values[2], std::nullopt);  // the third row, A, has no value
    EXPECT_EQ(c.values[3], 5.0);
    // The Lindsley file has no names: its lines are the rows whose checks passed.
    PlotData pairs;
    for (int i = 0; i < 3; ++i) pairs.rows.push_back({i + 2, "", {}});
    const DiagramColouring l = colouringFor(pairs, "WOENFSLindsley.dat", source);
    EXPECT_EQ(l.values[0], 2.0);
    EXPECT_EQ(l.values[1], 3.0);
    EXPECT_EQ(l.values[2], std::nullopt);
}

TEST(DiagramColouringTest, ResultColumnsAreFoundByTheirNames) {
    ASSERT_TRUE(findResultColumn("TP(1)08-Opx-Cpx"));
    ASSERT_TRUE(findResultColumn("PN95-BS-Cpx"));
    EXPECT_EQ(resultColumnName(*findResultColumn("TNG10-Ca-in-Opx")), "TNG10-Ca-in-Opx");
    EXPECT_FALSE(findResultColumn("no such column"));
    // A machine-friendly name picks one column where a heading stands in several groups.
    EXPECT_EQ(findResultColumn("Wo_WoHypJd_Cpx"), std::size_t(resultColumn("Wo_WoHypJd_Cpx")));
    EXPECT_EQ(findResultColumn("TP08_1_CpxOpx_C"), findResultColumn("TP(1)08-Opx-Cpx"));
    ColourRecorder recorder(*findResultColumn("PN95-BS-Cpx"), "PN95-BS-Cpx");
    std::vector<std::string> fields(211);
    fields[resultColumn("Sample_Cpx")] = "S1";
    fields[*findResultColumn("PN95-BS-Cpx")] = "1,012.50";
    fields[resultColumn("Check_Cpx")] = "Cpx";
    fields[resultColumn("Check_Opx")] = "Opx";
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "\t" : "") + fields[i];
    recorder.add(row);
    ASSERT_EQ(recorder.source().records.size(), 1u);
    EXPECT_EQ(recorder.source().records[0].sample, "S1");
    EXPECT_TRUE(recorder.source().records[0].pairChecked);
    EXPECT_EQ(recorder.source().records[0].value, 1012.5);
}

PlotData qjData(int rows) {
    std::vector<std::vector<std::string>> lines;
    for (int i = 0; i < rows; ++i) lines.push_back({"S" + std::to_string(i), "0.1000", "1.8000"});
    return parsePlotData(testing::dataFile({"SampleNo", "J", "Q"}, lines), "QJ.dat");
}

TEST(DiagramColouringTest, PointsTakeTheScaleAndABarExplainsIt) {
    const PlotData data = qjData(3);
    const DiagramColouring colouring{"T", {800.0, std::nullopt, 1200.0}};
    const ParsedSvg parsed(drawDiagramSvg(0, data, &colouring));
    const auto markers = parsed.markers();
    ASSERT_EQ(markers.size(), 3u);
    // Lowest and highest value at the ends of the scale, no value grey.
    EXPECT_STREQ(markers[0].node().attribute("fill").value(), "#440154");
    EXPECT_STREQ(markers[1].node().attribute("fill").value(), "#bdbdbd");
    EXPECT_STREQ(markers[2].node().attribute("fill").value(), "#fde725");
    EXPECT_NE(parsed.doc.select_node("//*[@class='colour-bar']").node(), pugi::xml_node());
    EXPECT_NE(parsed.texts("caption").find("coloured by T"), std::string::npos);
}

TEST(DiagramMarkersTest, ManyPointsGetSmallerFainterMarkers) {
    const ParsedSvg few(drawDiagramSvg(0, qjData(10)));
    const ParsedSvg many(drawDiagramSvg(0, qjData(10000)));
    const auto r = [](const ParsedSvg& p) {
        return p.markers().first().node().attribute("r").as_double();
    };
    const auto opacity = [](const ParsedSvg& p) {
        return p.markers().first().node().attribute("fill-opacity").as_double();
    };
    EXPECT_LT(r(many), r(few) / 2.0);
    EXPECT_LT(opacity(many), 0.5);
    EXPECT_GE(r(many), 1.5);
    // Field names keep their halo against the lines, but come before the markers: the
    // halo lies under the points and never hides one.
    const std::string svg = drawDiagramSvg(0, qjData(10));
    EXPECT_GT(svg.find("class=\"markers\""), svg.find("class=\"field-names\""));
    EXPECT_NE(svg.find("paint-order=\"stroke\""), std::string::npos);
}

double svgHeight(const std::string& svg) {
    return ParsedSvg(svg).doc.document_element().attribute("height").as_double();
}

unsigned readBigEndian(const std::string& s, std::size_t at) {
    return (static_cast<unsigned char>(s[at]) << 24) |
           (static_cast<unsigned char>(s[at + 1]) << 16) |
           (static_cast<unsigned char>(s[at + 2]) << 8) | static_cast<unsigned char>(s[at + 3]);
}

TEST(DiagramExportTest, PngHasTheSizeOfItsResolution) {
    const std::string svg = drawDiagramSvg(8, missing("WOENFSLindsley.dat"));
    for (const double dpi : {300.0, 150.0}) {
        const ExportedDiagram png = exportDiagram(svg, DiagramFormat::Png, dpi);
        ASSERT_TRUE(png.ok()) << png.error;
        ASSERT_GT(png.bytes.size(), 24u);
        EXPECT_EQ(png.bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(png.bytes.substr(12, 4), "IHDR");
        // 640 px at 96 to the inch is 6 2/3 inches: 2000 pixels at 300 dpi.
        EXPECT_EQ(readBigEndian(png.bytes, 16), static_cast<unsigned>(640.0 * dpi / 96.0));
        EXPECT_EQ(readBigEndian(png.bytes, 20),
                  static_cast<unsigned>(std::lround(svgHeight(svg) * dpi / 96.0)));
    }
    EXPECT_FALSE(exportDiagram(svg, DiagramFormat::Png, 5.0).ok());
}

TEST(DiagramExportTest, PdfKeepsItsTextAsText) {
    const std::string svg = drawDiagramSvg(12, missing("VCELLVM1.dat"));
    const ExportedDiagram pdf = exportDiagram(svg, DiagramFormat::Pdf);
    ASSERT_TRUE(pdf.ok()) << pdf.error;
    EXPECT_EQ(pdf.bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.bytes.find("%%EOF"), std::string::npos);
    // Fonts with a map back to Unicode: the text can be selected and searched.
    EXPECT_NE(pdf.bytes.find("/Font"), std::string::npos);
    EXPECT_NE(pdf.bytes.find("/ToUnicode"), std::string::npos);
    // The page has the drawing's size in points: 640 px is 480 pt.
    EXPECT_NE(pdf.bytes.find("/MediaBox [ 0 0 480 "), std::string::npos);
}

TEST(DiagramExportTest, FormatsAndBadInput) {
    EXPECT_EQ(diagramFormatFromName("PDF"), DiagramFormat::Pdf);
    EXPECT_EQ(diagramFormatFromName("png"), DiagramFormat::Png);
    EXPECT_EQ(diagramFormatFromName("svg"), DiagramFormat::Svg);
    EXPECT_FALSE(diagramFormatFromName("jpeg"));
    EXPECT_EQ(exportDiagram("<svg", DiagramFormat::Svg).bytes, "<svg");
    EXPECT_FALSE(exportDiagram("not a drawing", DiagramFormat::Pdf).ok());
    EXPECT_FALSE(exportDiagram("not a drawing", DiagramFormat::Png).ok());
    const DiagramRaster r = rasteriseDiagram("not a drawing", 100, 100);
    EXPECT_FALSE(r.error.empty());
    const DiagramRaster ok = rasteriseDiagram(drawDiagramSvg(0, missing("QJ.dat")), 320, 200);
    EXPECT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_EQ(ok.pixels.size(), static_cast<std::size_t>(ok.stride) * 200u);
}

}  // namespace
}  // namespace kalvoren
