// Line labels placed off the markers and the frame, halos under the points, dotted lines
// without hairlines in a PDF, and diagrams without their title and caption.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "diagrams/DiagramCatalogue.h"
#include "diagrams/DiagramExport.h"
#include "diagrams/DiagramSvg.h"
#include "diagrams/LabelPlacement.h"
#include "diagrams/SvgDocument.h"
#include "tests/diagrams/DiagramTestData.h"

namespace kalvoren {
namespace {

using testing::ParsedSvg;
using testing::Point;

PlotData missing(std::string name) {
    PlotData data;
    data.fileName = std::move(name);
    data.missing = true;
    return data;
}

// The boxes of the labels of a class, as the drawing sets them: centred on x, the
// baseline 0.35 of the size below the middle.
std::vector<LabelBox> labelBoxes(const ParsedSvg& svg, const std::string& cssClass) {
    std::vector<LabelBox> out;
    const std::string query = "//*[local-name()='text' and @class='" + cssClass + "']";
    for (const auto& n : svg.doc.select_nodes(query.c_str())) {
        const double size = n.node().attribute("font-size").as_double();
        const double x = n.node().attribute("x").as_double();
        const double y = n.node().attribute("y").as_double() - 0.35 * size;
        out.push_back(
            labelBoxAt({x, y}, estimatedTextWidth(ParsedSvg::allText(n.node()), size), size));
    }
    return out;
}

std::vector<Point> markerCentres(const ParsedSvg& svg) {
    std::vector<Point> out;
    for (const auto& m : svg.doc.select_nodes("//*[@class='markers']/*"))
        out.push_back(testing::markerCentre(m.node()));
    return out;
}

double markerRadius(const ParsedSvg& svg) {
    return svg.doc.select_node("//*[@class='markers']/*[local-name()='circle']")
        .node()
        .attribute("r")
        .as_double();
}

// No label box, grown by the markers' radius, holds a marker's centre.
void expectClearOfMarkers(const ParsedSvg& svg, const std::string& cssClass) {
    const double r = markerRadius(svg);
    const auto markers = markerCentres(svg);
    ASSERT_FALSE(markers.empty());
    for (const LabelBox& b : labelBoxes(svg, cssClass)) {
        for (const Point& m : markers) {
            EXPECT_FALSE(
                (LabelBox{b.left - r, b.top - r, b.right + r, b.bottom + r}.holds({m.x, m.y})))
                << cssClass << " at " << b.left << "," << b.top << " over a marker at " << m.x
                << "," << m.y;
        }
    }
}

// Markers put exactly where the isobar labels of the Nimis (1995) diagram stand without
// data: the labels move off them, stay inside the frame, and are not crossed by its sides.
TEST(DiagramLabelsTest, IsobarLabelsMoveOffMarkersAndStayInsideTheFrame) {
    const ParsedSvg bare(drawDiagramSvg(12, missing("VCELLVM1.dat")));
    const auto frame = bare.frame();
    const double fx = frame.attribute("x").as_double(), fy = frame.attribute("y").as_double();
    const double fw = frame.attribute("width").as_double(),
                 fh = frame.attribute("height").as_double();
    // Vcell 425-445 across, VM1 11.2-12.2 up.
    std::vector<std::vector<std::string>> lines;
    for (const LabelBox& b : labelBoxes(bare, "isobar-label")) {
        const double x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
        const double vcell = 425.0 + (x - fx) / fw * 20.0;
        const double vm1 = 11.2 + (fy + fh - y) / fh * 1.0;
        lines.push_back(
            {"on label", " " + std::to_string(vm1) + " ", " " + std::to_string(vcell) + " "});
    }
    ASSERT_EQ(lines.size(), 6u);
    const std::string contents = testing::dataFile({"SampleNo", "VM1", "Vcell"}, lines);
    const ParsedSvg svg(drawDiagramSvg(12, parsePlotData(contents, "VCELLVM1.dat")));
    ASSERT_TRUE(svg.ok) << svg.error;
    EXPECT_EQ(markerCentres(svg).size(), 6u);
    expectClearOfMarkers(svg, "isobar-label");
    const LabelBox inside{fx, fy, fx + fw, fy + fh};
    for (const LabelBox& b : labelBoxes(svg, "isobar-label")) EXPECT_TRUE(b.within(inside));
}

// The same for the isotherm labels of a Lindsley quadrilateral: pairs whose Cpx and Opx
// sit on the labels of the drawing without data.
TEST(DiagramLabelsTest, IsothermLabelsMoveOffMarkersWithLeadersWhereNeeded) {
    const ParsedSvg bare(drawDiagramSvg(8, missing("WOENFSLindsley.dat")));
    const auto corners = testing::polygonPoints(bare.frame());
    ASSERT_EQ(corners.size(), 4u);  // En, Fs, Hd, Di
    const Point origin = corners[0];
    const double scale = (corners[1].x - corners[0].x) / 100.0;
    const auto ternaryAt = [&](double x, double y) {
        const double wo = (origin.y - y) / (std::sqrt(3.0) / 2.0 * scale);
        const double fs = (x - origin.x) / scale - wo / 2.0;
        return std::vector<double>{wo, 100.0 - wo - fs, fs};
    };
    std::vector<std::vector<double>> spots;
    for (const LabelBox& b : labelBoxes(bare, "isotherm-label"))
        spots.push_back(ternaryAt((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    ASSERT_GE(spots.size(), 10u);
    std::vector<std::vector<std::string>> lines;
    for (std::size_t i = 0; i + 1 < spots.size(); i += 2) {
        std::vector<std::string> line;
        for (const std::size_t k : {i, i + 1}) {
            for (const double v : spots[k]) line.push_back(" " + std::to_string(v) + " ");
            if (k == i) line.push_back(".");
        }
        lines.push_back(line);
    }
    const std::string contents =
        testing::dataFile({"Wo", "En", "Fs", ".", "Wo(o)", "En(o)", "Fs(o)"}, lines);
    const ParsedSvg svg(drawDiagramSvg(8, parsePlotData(contents, "WOENFSLindsley.dat")));
    ASSERT_TRUE(svg.ok) << svg.error;
    expectClearOfMarkers(svg, "isotherm-label");
    // No label lies across a side of the quadrilateral.
    for (const LabelBox& b : labelBoxes(svg, "isotherm-label")) {
        for (std::size_t i = 0; i < 4; ++i) {
            const Point a = corners[i], c = corners[(i + 1) % 4];
            EXPECT_FALSE(segmentCrossesBox({a.x, a.y}, {c.x, c.y}, b))
                << "label at " << b.left << "," << b.top;
        }
    }
}

// Field names and line labels come before the markers in the drawing, so their halos lie
// under the points; the markers' group is whole and comes once.
TEST(DiagramLabelsTest, HalosLieUnderThePoints) {
    const std::string contents =
        testing::dataFile({"SampleNo", "J", "Q"}, {{"A", "0.2000", "1.2000"}});
    for (const int index : {0, 12}) {
        const std::string svg = drawDiagramSvg(
            index, parsePlotData(index == 0 ? contents
                                            : testing::dataFile({"SampleNo", "VM1", "Vcell"},
                                                                {{"A", " 11.7 ", " 435 "}}),
                                 index == 0 ? "QJ.dat" : "VCELLVM1.dat"));
        const std::size_t names = svg.find("class=\"field-names\"");
        const std::size_t markers = svg.find("class=\"markers\"");
        ASSERT_NE(names, std::string::npos) << index;
        ASSERT_NE(markers, std::string::npos) << index;
        EXPECT_LT(names, markers) << index;
        EXPECT_EQ(svg.find("class=\"markers\"", markers + 1), std::string::npos) << index;
        EXPECT_TRUE(ParsedSvg(svg).ok) << index;
    }
}

// The PDF's page content, inflated.
std::string pdfContent(const std::string& pdf) {
    std::string out;
    std::size_t at = 0;
    while ((at = pdf.find("stream", at)) != std::string::npos) {
        at += 6;
        if (pdf.compare(at - 9, 3, "end") == 0) continue;
        while (at < pdf.size() && (pdf[at] == '\r' || pdf[at] == '\n')) ++at;
        const std::size_t end = pdf.find("endstream", at);
        if (end == std::string::npos) break;
        std::string inflated(1 << 22, '\0');
        uLongf size = inflated.size();
        if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                       reinterpret_cast<const Bytef*>(pdf.data() + at), end - at) == Z_OK)
            out += inflated.substr(0, size);
        at = end;
    }
    return out;
}

// A line filled as well as stroked ("m ... l B") shows as a black hairline under a dotted
// line in Ghostscript; every line of the quadrilaterals (grid, frame, dotted three-pyroxene
// triangles) is only stroked.
TEST(DiagramLabelsTest, PdfLinesAreStrokedNotFilled) {
    const ExportedDiagram pdf =
        exportDiagram(drawDiagramSvg(9, missing("WOENFSLindsley.dat")), DiagramFormat::Pdf);
    ASSERT_TRUE(pdf.ok()) << pdf.error;
    const std::string content = pdfContent(pdf.bytes);
    ASSERT_NE(content.find(" l S"), std::string::npos);  // lines are there, stroked
    EXPECT_TRUE(std::regex_search(content, std::regex(R"(\[[0-9. ]+\] [0-9.]+ d)")))
        << "no dotted line drawn";
    EXPECT_FALSE(std::regex_search(content, std::regex(R"(m [-0-9.]+ [-0-9.]+ l B)")));
    // The SVG says so too: no line element without fill="none".
    const ParsedSvg svg(drawDiagramSvg(9, missing("WOENFSLindsley.dat")));
    for (const auto& l : svg.doc.select_nodes("//*[local-name()='line']"))
        EXPECT_STREQ(l.node().attribute("fill").as_string(), "none");
}

TEST(DiagramLabelsTest, TitleAndCaptionCanBeLeftOut) {
    const std::string contents =
        testing::dataFile({"SampleNo", "J", "Q"}, {{"A", "0.2000", "1.2000"}});
    const PlotData data = parsePlotData(contents, "QJ.dat");
    struct Case {
        bool title, caption;
    };
    const double full =
        ParsedSvg(drawDiagramSvg(0, data)).doc.document_element().attribute("height").as_double();
    for (const Case c :
         {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        DiagramDrawOptions options;
        options.title = c.title;
        options.caption = c.caption;
        const ParsedSvg svg(drawDiagramSvg(0, data, nullptr, &options));
        ASSERT_TRUE(svg.ok);
        EXPECT_EQ(svg.texts("title").empty(), !c.title);
        EXPECT_EQ(svg.texts("caption").empty(), !c.caption);
        EXPECT_EQ(svg.markers().size(), 1u);  // the plot itself is the same
        const double height = svg.doc.document_element().attribute("height").as_double();
        if (c.caption) {
            EXPECT_EQ(height, full);
        } else {
            // Without the caption the drawing ends below its axis titles.
            EXPECT_LT(height, full);
            for (const auto& t : svg.doc.select_nodes("//*[local-name()='text']"))
                EXPECT_LT(t.node().attribute("y").as_double(), height);
        }
    }
}

}  // namespace
}  // namespace kalvoren
