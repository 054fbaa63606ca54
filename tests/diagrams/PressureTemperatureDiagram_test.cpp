// The P-T diagram: the 1-sigma error ellipse, the depth axis, and the diagram drawn from
// PT.dat with ellipses, bars and colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "classification/PlotDataFile.h"
#include "classification/PlotDataReader.h"
#include "diagrams/DiagramCatalogue.h"
#include "diagrams/DiagramSvg.h"
#include "diagrams/ErrorEllipse.h"
#include "diagrams/PressureTemperatureView.h"
#include "tests/diagrams/DiagramTestData.h"

namespace kalvoren {
namespace {

using testing::ParsedSvg;
using testing::Point;

constexpr double kDegree = std::numbers::pi / 180.0;

// Covariance [[sdX^2, r sdX sdY], [r sdX sdY, sdY^2]]; its eigenvalues by hand are
// (a + b)/2 +- sqrt(((a - b)/2)^2 + c^2), the major axis at atan2(2c, a - b)/2.
TEST(ErrorEllipseTest, SemiAxesAndAngleFromTheCovariance) {
    struct Case {
        double sdX, sdY, r;
        double major, minor, angleDegrees;
    };
    const Case cases[] = {
        {2, 1, 0, 2, 1, 0},                       // along the first axis
        {1, 2, 0, 2, 1, 90},                      // along the second
        {1, 1, 0.5, 1.2247449, 0.7071068, 45},    // eigenvalues 1.5 and 0.5
        {1, 1, -0.5, 1.2247449, 0.7071068, -45},  // the same, tilted the other way
        // a = 4, b = 1, c = 1.2: 2.5 +- sqrt(1.5^2 + 1.2^2) = 2.5 +- 1.9209373
        {2, 1, 0.6, 2.1026025, 0.7609617, 19.3299041},
        // r = 1: a line; a = 9, b = 1, c = 3: 5 +- 5, at atan2(6, 8) / 2
        {3, 1, 1, 3.1622777, 0, 18.4349488},
        {3, 1, 1.5, 3.1622777, 0, 18.4349488},  // a correlation beyond 1 is taken as 1
        {1, 1, 0, 1, 1, 0},                     // a circle
        {0, 0, 0.3, 0, 0, 0},
        {-1, 1, 0, 0, 0, 0},  // no standard deviation below 0
        {NAN, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ErrorEllipse e = errorEllipse(c.sdX, c.sdY, c.r);
        const std::string label =
            std::to_string(c.sdX) + " " + std::to_string(c.sdY) + " " + std::to_string(c.r);
        EXPECT_NEAR(e.major, c.major, 1e-6) << label;
        EXPECT_NEAR(e.minor, c.minor, 1e-6) << label;
        EXPECT_NEAR(e.angle, c.angleDegrees * kDegree, 1e-8) << label;
    }
}

// Every point of the outline lies one standard deviation from the centre: its Mahalanobis
// distance d^T C^-1 d is 1, with C^-1 = [[b, -c], [-c, a]] / (ab - c^2).
TEST(ErrorEllipseTest, OutlineLiesAtOneSigma) {
    const double sdX = 30.0, sdY = 1.5, r = -0.7;
    const double a = sdX * sdX, b = sdY * sdY, c = r * sdX * sdY;
    const auto outline = ellipseOutline(1100.0, 8.0, errorEllipse(sdX, sdY, r), 48);
    ASSERT_EQ(outline.size(), 48u);
    double widest = 0.0;
    for (const EllipsePoint& p : outline) {
        const double dx = p.x - 1100.0;
        const double dy = p.y - 8.0;
        EXPECT_NEAR((b * dx * dx - 2 * c * dx * dy + a * dy * dy) / (a * b - c * c), 1.0, 1e-9);
        widest = std::max(widest, std::fabs(dx));
        // A negative correlation: the ends of the ellipse lie in the 2nd and 4th quadrants.
        if (std::fabs(dx) > 0.9 * sdX) {
            EXPECT_LT(dx * dy, 0.0);
        }
    }
    // The bounding box of a 1-sigma ellipse is one standard deviation each way.
    EXPECT_NEAR(widest, sdX, sdX * 0.01);
    EXPECT_TRUE(ellipseOutline(0, 0, {}, 0).empty());
}

// h = P / (rho g): 1 kbar = 1e8 Pa; rho in kg/m3 = 1000 x g/cm3; g = 9.81 m/s2.
TEST(CrustalDepthTest, DepthOfPressure) {
    struct Case {
        double kbar, density, km;
    };
    const Case cases[] = {
        {1.0, 2.7, 3.775437},    // 1e8 / (2700 x 9.81) m
        {10.0, 3.0, 33.978933},  // 1e9 / (3000 x 9.81) m
        {2.6487, 2.7, 10.0},     // 10 km x 2700 x 9.81 = 2.6487e8 Pa
        {0.0, 2.7, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(depthOfPressure(c.kbar, c.density), c.km, 1e-6) << c.kbar;
        EXPECT_NEAR(pressureOfDepth(c.km, c.density), c.kbar, 1e-6) << c.kbar;
    }
}

TEST(PressureTemperatureViewTest, PairingsByName) {
    EXPECT_EQ(ptPairingFromName("recommended"), PtPairing::Recommended);
    EXPECT_EQ(ptPairingFromName("nt00"), PtPairing::CpxNT00);
    EXPECT_EQ(ptPairingFromName("39_37"), PtPairing::Pair39_37);
    EXPECT_FALSE(ptPairingFromName("39+37").has_value());
    EXPECT_FALSE(ptPairingFromName("").has_value());
    for (const PtPairing p : {PtPairing::Recommended, PtPairing::Cpx32a32d, PtPairing::CpxNT00,
                              PtPairing::Pair38_36, PtPairing::Pair39_37})
        EXPECT_EQ(ptPairingFromName(ptPairingName(p)), p);
}

// ---- the diagram drawn from PT.dat

// One data line: the sample, then (P, T, eP, eT, sP, sT, r) for each of the four pairings.
std::vector<std::string> ptLine(const std::string& sample,
                                const std::vector<std::vector<std::string>>& pairings) {
    std::vector<std::string> fields{sample};
    for (std::size_t m = 0; m < 4; ++m) {
        for (std::size_t f = 0; f < 7; ++f)
            fields.push_back(m < pairings.size() && f < pairings[m].size() ? pairings[m][f] : "");
    }
    return fields;
}

PlotData ptData(const std::vector<std::vector<std::string>>& lines) {
    return parsePlotData(testing::dataFile(plotPairingHeadings(), lines), "PT.dat");
}

// Two Cpx points: A with a Monte Carlo spread (sP 2 kbar, sT 50 C, r 0.6), B without (bars
// of the published 3.1 kbar and 58 C); C has no solved P and T.
PlotData twoPoints() {
    return ptData({ptLine("A", {{" 10 ", " 1200 ", " 3.1 ", " 58 ", " 2 ", " 50 ", " 0.6 "}}),
                   ptLine("B", {{" 5 ", " 1100 ", " 3.1 ", " 58 "}}), ptLine("C", {})});
}

std::vector<Point> points(const ParsedSvg& svg, const char* query) {
    std::vector<Point> out;
    for (const auto& n : svg.doc.select_nodes(query))
        out.push_back(testing::markerCentre(n.node()));
    return out;
}

TEST(PressureTemperatureDiagramTest, EllipseAndBarsOnTheScaleOfTheAxes) {
    const ParsedSvg svg(drawDiagramSvg(kPressureTemperatureDiagram, twoPoints()));
    ASSERT_TRUE(svg.ok) << svg.error;
    const auto markers = points(svg, "//*[@class='markers']/*");
    ASSERT_EQ(markers.size(), 2u);
    const Point a = markers[0];
    const Point b = markers[1];
    // T to the right; P downwards, as depth.
    const double perDegree = (a.x - b.x) / 100.0;
    const double perKbar = (a.y - b.y) / 5.0;
    ASSERT_GT(perDegree, 0.0);
    ASSERT_GT(perKbar, 0.0);

    const auto ellipses = svg.doc.select_nodes("//*[@class='error-ellipses']/*");
    ASSERT_EQ(ellipses.size(), 1u);
    const auto outline = testing::polygonPoints(ellipses.first().node());
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    Point hottest{-1e9, 0};
    for (const Point& p : outline) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        if (p.x > hottest.x) hottest = p;
    }
    // Centred on A, one standard deviation each way (the outline's 48 points reach within
    // 1 - cos(7.5 degrees / 2) of the true box).
    EXPECT_NEAR((left + right) / 2, a.x, 0.5);
    EXPECT_NEAR((top + bottom) / 2, a.y, 0.5);
    EXPECT_NEAR((right - left) / 2, 50.0 * perDegree, 0.01 * 50.0 * perDegree);
    EXPECT_NEAR((bottom - top) / 2, 2.0 * perKbar, 0.01 * 2.0 * perKbar);
    // A positive correlation: the hottest end of the ellipse is at the higher pressure,
    // lower on the page.
    EXPECT_GT(hottest.y, a.y);

    // B has bars of its methods' published errors: +-58 C and +-3.1 kbar.
    const auto bars = svg.doc.select_nodes("//*[@class='error-bars']/*");
    ASSERT_EQ(bars.size(), 2u);
    const auto length = [](const pugi::xml_node& l) {
        return std::hypot(l.attribute("x2").as_double() - l.attribute("x1").as_double(),
                          l.attribute("y2").as_double() - l.attribute("y1").as_double());
    };
    EXPECT_NEAR(length(bars[0].node()), 2 * 58.0 * perDegree, 0.05);
    EXPECT_NEAR(length(bars[1].node()), 2 * 3.1 * perKbar, 0.05);

    // Coloured by sample: A and B differ.
    const auto fills = svg.doc.select_nodes("//*[@class='markers']/*");
    EXPECT_STRNE(fills[0].node().attribute("fill").as_string(),
                 fills[1].node().attribute("fill").as_string());
    const std::string caption = svg.texts("caption");
    EXPECT_NE(caption.find("PT.dat: 2 samples plotted; 1 line without P and T"), std::string::npos)
        << caption;
    EXPECT_NE(caption.find("Ellipses: 1σ"), std::string::npos);
    EXPECT_NE(caption.find("Bars: ±1σ"), std::string::npos);
}

// The depth axis's ticks sit where P = rho g h: with A at 10 kbar and B at 5 kbar as the
// page's scale, the tick of 10 km lies at 2.6487 kbar for 2.7 g/cm3 and at 2.943 kbar for
// 3.0 g/cm3 (10 km x 3000 x 9.81).
TEST(PressureTemperatureDiagramTest, DepthAxisForTheChosenDensity) {
    for (const auto& [density, kbarAt10km] :
         std::vector<std::pair<double, double>>{{2.7, 2.6487}, {3.0, 2.943}}) {
        const DiagramDrawOptions options{{PtPairing::Recommended, density}};
        const ParsedSvg svg(
            drawDiagramSvg(kPressureTemperatureDiagram, twoPoints(), nullptr, &options));
        ASSERT_TRUE(svg.ok);
        const auto markers = points(svg, "//*[@class='markers']/*");
        ASSERT_EQ(markers.size(), 2u);
        const double perKbar = (markers[0].y - markers[1].y) / 5.0;
        const double yAt0 = markers[1].y - 5.0 * perKbar;
        bool found = false;
        for (const auto& t :
             svg.doc.select_nodes("//*[@class='depth-axis']/*[local-name()='text']")) {
            if (ParsedSvg::allText(t.node()) != "10") continue;
            found = true;
            // The label is 4 px below its tick.
            EXPECT_NEAR(t.node().attribute("y").as_double() - 4.0, yAt0 + kbarAt10km * perKbar,
                        0.02)
                << density;
        }
        EXPECT_TRUE(found) << density;
        const std::string density2 = density == 2.7 ? "2.70" : "3.00";
        EXPECT_NE(svg.texts("axis-title").find("Depth (km) at ρ = " + density2 + " g/cm³"),
                  std::string::npos);
    }
}

// The recommended pairing takes the Cpx-Opx Eqs. 39 + 37 where they gave P and T, else the
// Cpx Eqs. 32a + 32d; a chosen pairing takes only its own.
TEST(PressureTemperatureDiagramTest, PairingChoice) {
    const PlotData data = ptData({
        ptLine("pair", {{" 8 ", " 1000 "}, {}, {}, {" 12 ", " 1050 "}}),
        ptLine("cpx", {{" 6 ", " 1150 "}}),
        ptLine("nt", {{}, {" 20 ", " 1250 "}}),
    });
    struct Case {
        PtPairing pairing;
        std::size_t squares, circles;
    };
    const Case cases[] = {
        {PtPairing::Recommended, 1, 1}, {PtPairing::Cpx32a32d, 0, 2}, {PtPairing::CpxNT00, 0, 1},
        {PtPairing::Pair38_36, 0, 0},   {PtPairing::Pair39_37, 1, 0},
    };
    for (const Case& c : cases) {
        const DiagramDrawOptions options{{c.pairing, kDefaultCrustDensity}};
        const ParsedSvg svg(drawDiagramSvg(kPressureTemperatureDiagram, data, nullptr, &options));
        ASSERT_TRUE(svg.ok);
        EXPECT_EQ(svg.doc.select_nodes("//*[@class='marker cpx-opx']").size(), c.squares)
            << ptPairingName(c.pairing);
        EXPECT_EQ(svg.doc.select_nodes("//*[@class='marker cpx']").size(), c.circles)
            << ptPairingName(c.pairing);
    }
    // The recommended pair's point is the Eq. 39 + 37 one: the tooltip says so.
    const ParsedSvg svg(drawDiagramSvg(kPressureTemperatureDiagram, data));
    const auto square = svg.doc.select_node("//*[@class='marker cpx-opx']").node();
    EXPECT_NE(ParsedSvg::allText(square).find("pair: P 12.0 kbar, T 1050 °C"), std::string::npos);
}

}  // namespace
}  // namespace kalvoren
