#include "diagrams/DiagramSvg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "classification/PlotDataFile.h"
#include "diagrams/DiagramCatalogue.h"
#include "diagrams/DiagramLines.h"
#include "diagrams/ErrorEllipse.h"
#include "diagrams/LabelPlacement.h"
#include "diagrams/SvgDocument.h"

namespace kalvoren {

namespace {

// The plotting region between the title and the captions.
constexpr double kPlotLeft = 90.0;
constexpr double kPlotRight = 610.0;
constexpr double kPlotTop = 76.0;
constexpr double kPlotBottom = 456.0;
constexpr double kSin60 = 0.86602540378443865;
// The quadrilateral leaves room on its right for the Wo values of its boundaries.
constexpr double kQuadrilateralWidth = 470.0;
// The caption starts below the axis titles and makes the drawing taller as it needs.
constexpr double kCaptionTop = kPlotBottom + 64.0;
constexpr double kCaptionLine = 16.0;

constexpr double kTitleFont = 16.0;
constexpr double kTickFont = 12.0;
constexpr double kAxisFont = 13.0;
constexpr double kCornerFont = 14.0;
constexpr double kFieldFont = 13.0;
constexpr double kCaptionFont = 12.0;
constexpr double kLineLabelFont = 11.0;

constexpr std::string_view kInk = "#1a1a1a";
constexpr std::string_view kMuted = "#444444";
constexpr std::string_view kGrid = "#dddddd";
constexpr std::string_view kTieLine = "#7a7a7a";
constexpr std::string_view kFirstSeries = "#2166ac";
constexpr std::string_view kSecondSeries = "#e66101";
constexpr std::string_view kNoValue = "#bdbdbd";
constexpr std::string_view kIsoline = "#b2182b";
constexpr std::string_view kSecondIsoline = "#5e3c99";

constexpr SvgStroke kFrameStroke{kInk, 1.4, false};
constexpr SvgStroke kBoundaryStroke{kInk, 1.1, false};
constexpr SvgStroke kTickStroke{kInk, 1.0, false};
constexpr SvgStroke kGridStroke{kGrid, 0.8, false};
constexpr SvgStroke kExtensionStroke{kMuted, 0.9, true};
constexpr SvgStroke kIsolineStroke{kIsoline, 1.2, false};
constexpr SvgStroke kSecondIsolineStroke{kSecondIsoline, 1.2, true};

enum class Kind { QJ, WoEnFs, QJdAe, CaMgFeMn, Lindsley, AlIVAlVI, TiNaAlIV, Volumes, PT };

struct Axis {
    double min = 0.0;
    double max = 1.0;
    double step = 0.1;
    int decimals = 1;
    std::string_view title;
};

// The isobar families of a volume diagram: solid first, dashed second.
struct IsobarFamilies {
    std::optional<VolumeBarometer> solid;
    std::optional<VolumeBarometer> dashed;
};

struct Plan {
    Kind kind = Kind::QJ;
    std::string_view note;  // what the diagram shows and where its lines come from
    Axis x;
    Axis y;
    IsobarFamilies isobars;
    double pressure = 0.0;  // kbar, of the Lindsley quadrilaterals
};

constexpr Axis kVcell{425, 445, 5, 0, "V_{cell} (Å³)"};
constexpr Axis kVM1{11.2, 12.2, 0.2, 1, "V_{M1} (Å³)"};
constexpr Axis kVcellBH{438, 460, 2, 0, "V_{cell} corrected (Å³)"};
constexpr Axis kVM1BH{11.6, 12.8, 0.2, 1, "V_{M1} corrected (Å³)"};

constexpr std::string_view kRockNote =
    "Rock (1990) computerised the IMA scheme of Morimoto et al. (1988) and kept its "
    "boundaries, so the two schemes coincide on this diagram: the fields drawn are those of "
    "Morimoto et al. (1988), the same as on the entry above.";

constexpr std::string_view kLindsleyNote =
    "Isotherms (°C) at the diagram's pressure from the pyroxene solution model of Davidson "
    "and Lindsley (1989) as used in QUILF (Andersen et al. 1993), the model behind "
    "Lindsley's (1983) graphical thermometry: augite limbs above, orthopyroxene and "
    "pigeonite limbs below, three-pyroxene triangles dotted; an augite limb beside "
    "orthopyroxene is drawn down to Wo 20. Olivine + quartz is not considered. Tie lines "
    "join the Cpx and Opx of a pair.";

Plan planOf(int index) {
    using VB = VolumeBarometer;
    switch (index) {
        case 0:
            return {Kind::QJ,
                    "Fields after Morimoto et al. (1988): Q = Ca + Mg + Fe²⁺, J = 2 Na (atoms "
                    "per formula unit).",
                    {0, 2, 0.25, 2, "J = 2 Na (apfu)"},
                    {0, 2, 0.25, 2, "Q = Ca + Mg + Fe²⁺ (apfu)"},
                    {},
                    0.0};
        case 1:
            return {Kind::WoEnFs,
                    "Fields after Morimoto et al. (1988); Wo, En and Fs on the Ca + Mg + Fe_{tot} "
                    "+ Mn basis.",
                    {},
                    {},
                    {},
                    0.0};
        case 2:
            return {Kind::WoEnFs, kRockNote, {}, {}, {}, 0.0};
        case 3:
            return {Kind::QJdAe,
                    "Fields after Morimoto et al. (1988) for Ca-Na and Na pyroxenes; Q + Jd + Ae = "
                    "100 %.",
                    {},
                    {},
                    {},
                    0.0};
        case 4:
            return {Kind::QJdAe, kRockNote, {}, {}, {}, 0.0};
        case 5:
            return {Kind::CaMgFeMn,
                    "Ca, Mg and Fe_{tot} + Mn in atomic %, grid every 10 %. The fields of "
                    "Poldervaart and Hess (1951) are not drawn: their boundary coordinates were "
                    "not available as numbers.",
                    {},
                    {},
                    {},
                    0.0};
        case 6:
            return {Kind::Lindsley, kLindsleyNote, {}, {}, {}, 0.001};
        case 7:
            return {Kind::Lindsley, kLindsleyNote, {}, {}, {}, 5.0};
        case 8:
            return {Kind::Lindsley, kLindsleyNote, {}, {}, {}, 10.0};
        case 9:
            return {Kind::Lindsley, kLindsleyNote, {}, {}, {}, 15.0};
        case 10:
            return {Kind::AlIVAlVI,
                    "Analyses with Al^{IV} and Al^{VI} up to 0.4. Line Al^{VI} = Al^{IV}: the "
                    "ratio of CaAl₂SiO₆ (Ca-Tschermak). The field lines of Aoki and Shiba (1973) "
                    "are not drawn: their coordinates were not available as numbers.",
                    {0, 0.4, 0.05, 2, "Al^{IV} (apfu)"},
                    {0, 0.4, 0.05, 2, "Al^{VI} (apfu)"},
                    {},
                    0.0};
        case 11:
            return {Kind::TiNaAlIV,
                    "Ti, Na and Al^{IV} normalised to their sum (%). Lines from the charge balance "
                    "of Papike et al. (1974), Al^{IV} + Na = Al^{VI} + Fe³⁺ + Cr + 2Ti: Ti = "
                    "(Al^{IV} + Na)/2, where no trivalent M1 cation is left, and Al^{IV} = 2Ti, "
                    "where the trivalent M1 cations balance Na alone.",
                    {},
                    {},
                    {},
                    0.0};
        case 12:
            return {Kind::Volumes,
                    "Isobars (kbar) of PN95-BS, Nimis (1995): P = 698.443 − 1.15378 V_{cell} − "
                    "16.1598 V_{M1}, every 5 kbar from 0 to 25.",
                    kVcell,
                    kVM1,
                    {VB::PN95BS, std::nullopt},
                    0.0};
        case 13:
            return {Kind::Volumes,
                    "Isobars (kbar) of PNU98-BA, Nimis and Ulmer (1998): P = 771.475 − 1.323 "
                    "V_{cell} − 16.064 V_{M1}, every 5 kbar from 0 to 25.",
                    kVcell,
                    kVM1,
                    {VB::PNU98BA, std::nullopt},
                    0.0};
        case 14:
            return {Kind::Volumes,
                    "Volumes corrected to the PNU98-BH pressure and the row's temperature. "
                    "Isobars (kbar) of PNU98-BH, Nimis and Ulmer (1998): P = 654.472 − 1.186 "
                    "V_{cell} − 9.14 V_{M1} on these volumes, every 5 kbar from 0 to 25.",
                    kVcellBH,
                    kVM1BH,
                    {VB::PNU98BH, std::nullopt},
                    0.0};
        case 15:
            return {Kind::Volumes,
                    "Volumes corrected to the PNU98-BH pressure. Isobars of Nimis and Ulmer "
                    "(1998), every 5 kbar: PNU98-BH (hydrous, solid), which takes these "
                    "volumes, and PNU98-BA (anhydrous, dashed), which takes the volumes at 25 °C "
                    "and 1 atm.",
                    kVcellBH,
                    kVM1BH,
                    {VB::PNU98BH, VB::PNU98BA},
                    0.0};
        case 16:
            return {Kind::Volumes,
                    "Volumes corrected to each barometer's own pressure. Isobars of Nimis (1999) "
                    "at Fe/(Fe + Mg) = 0.2, every 5 kbar: PN99-TH (solid), P = 537.003 − 1.017 "
                    "V_{cell} − 5.663 V_{M1} − 2.722 (1 − X_{Fe}); PN99-MA (dashed), P = "
                    "621.151 − 1.22 V_{cell} − 4.62 V_{M1} − 7.773 (1 − X_{Fe}).",
                    kVcellBH,
                    {11.6, 13.0, 0.2, 1, "V_{M1} corrected (Å³)"},
                    {VB::PN99TH, VB::PN99MA},
                    0.0};
        case kPressureTemperatureDiagram:
            return {Kind::PT, {}, {}, {}, {}, 0.0};
        default:
            return {Kind::Volumes,
                    "Volumes at 25 °C and 1 atm, where the corrections of Nimis (1999) vanish. "
                    "Isobars of PN99-TH (solid) and PN99-MA (dashed) at Fe/(Fe + Mg) = 0.2, every "
                    "5 kbar.",
                    {424, 444, 4, 0, "V_{cell} (Å³)"},
                    {11.2, 12.6, 0.2, 1, "V_{M1} (Å³)"},
                    {VB::PN99TH, VB::PN99MA},
                    0.0};
    }
}

// Numbers as typeset: a true minus sign, no "-0".
std::string fixedText(double v, int decimals) {
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;
    std::array<char, 32> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v),
                                 std::chars_format::fixed, decimals);
    std::string text(buf.data(), r.ptr);
    return v < 0.0 ? "\u2212" + text : text;
}

std::string counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string_view barometerName(VolumeBarometer b) {
    switch (b) {
        case VolumeBarometer::PN95BS:
            return "PN95-BS";
        case VolumeBarometer::PNU98BA:
            return "PNU98-BA";
        case VolumeBarometer::PNU98BH:
            return "PNU98-BH";
        case VolumeBarometer::PN99TH:
            return "PN99-TH";
        case VolumeBarometer::PN99MA:
            break;
    }
    return "PN99-MA";
}

// One kind of marker: its shape, colour and the name it has in the legend and status.
struct Series {
    SvgDocument::Shape shape = SvgDocument::Shape::Circle;
    std::string_view fill = kFirstSeries;
    std::string_view cssClass = "marker";
    std::string_view name;  // legend text; empty: no legend
    int plotted = 0;
};

// What became of the data lines, for the status caption.
struct Tally {
    int blankLines = 0;  // a value needed for a point was blank
    int outside = 0;     // points beyond the axes
};

std::string markerTitle(const PlotDataRow& row, std::string_view prefix) {
    std::string title(prefix);
    if (!row.sample.empty()) return title + row.sample;
    return title + "Data line " + std::to_string(row.lineNumber);
}

// Markers shrink and fade as they grow in number, so that lines and field names stay
// readable under thousands of points.
SvgMarkerStyle markerStyleFor(int points) {
    SvgMarkerStyle style;
    const double crowd = std::max(1.0, points / 50.0);
    style.radius = std::max(1.5, 4.5 / std::pow(crowd, 0.25));
    style.opacity = std::clamp(0.85 / std::pow(crowd, 0.17), 0.3, 0.85);
    style.outline = points > 2000 ? 0.0 : (points > 300 ? 0.4 : 0.8);
    return style;
}

// ---------------------------------------------------------------- colouring

// A perceptually even scale from dark blue to yellow (the viridis colour map, sampled).
constexpr std::array<std::array<int, 3>, 5> kScale{
    {{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}}};

std::string scaleColour(double t) {
    t = std::clamp(t, 0.0, 1.0) * (kScale.size() - 1);
    const auto i = std::min<std::size_t>(static_cast<std::size_t>(t), kScale.size() - 2);
    const double f = t - static_cast<double>(i);
    std::array<char, 8> buf{};
    std::string out = "#";
    for (std::size_t c = 0; c < 3; ++c) {
        const int v =
            static_cast<int>(std::lround(kScale[i][c] + f * (kScale[i + 1][c] - kScale[i][c])));
        static constexpr char kHex[] = "0123456789abcdef";
        out.push_back(kHex[(v >> 4) & 15]);
        out.push_back(kHex[v & 15]);
    }
    (void)buf;
    return out;
}

struct ColourScale {
    std::string column;
    double low = 0.0;
    double high = 1.0;
    const std::vector<std::optional<double>>* values = nullptr;

    bool active() const { return values != nullptr; }
    // The fill of data row `i`, or the series colour without colouring.
    std::string fillOf(std::size_t i, std::string_view seriesFill) const {
        if (!active()) return std::string(seriesFill);
        if (i >= values->size() || !(*values)[i]) return std::string(kNoValue);
        const double span = high - low;
        return scaleColour(span > 0.0 ? (*(*values)[i] - low) / span : 0.5);
    }
};

ColourScale colourScaleFor(const DiagramColouring* colouring) {
    ColourScale scale;
    if (colouring == nullptr) return scale;
    bool any = false;
    for (const auto& v : colouring->values) {
        if (!v || !std::isfinite(*v)) continue;
        scale.low = any ? std::min(scale.low, *v) : *v;
        scale.high = any ? std::max(scale.high, *v) : *v;
        any = true;
    }
    scale.column = colouring->column;
    scale.values = &colouring->values;
    if (!any) scale.low = scale.high = 0.0;
    return scale;
}

// A horizontal colour bar above the plot, on the left: the column's name and its range.
void drawColourBar(SvgDocument& doc, const ColourScale& scale) {
    if (!scale.active()) return;
    constexpr double kX = 20.0;
    constexpr double kY = 54.0;
    constexpr double kW = 150.0;
    constexpr double kH = 8.0;
    std::vector<SvgGradientStop> stops;
    for (std::size_t i = 0; i < kScale.size(); ++i) {
        const double t = static_cast<double>(i) / (kScale.size() - 1);
        stops.push_back({t, scaleColour(t)});
    }
    doc.openGroup("colour-bar");
    doc.linearGradient("colour-scale", stops);
    doc.rect(kX, kY, kW, kH, {kInk, 0.6, false}, "url(#colour-scale)");
    const SvgTextStyle small{11.0, TextAnchor::Start, false, false, kInk, 0.0};
    doc.text({kX, kY - 4.0}, "colour: " + scale.column, small, "colour-title");
    const int decimals = scale.high - scale.low >= 20.0 ? 0 : (scale.high - scale.low >= 2 ? 1 : 2);
    SvgTextStyle ends = small;
    doc.text({kX, kY + kH + 11.0}, fixedText(scale.low, decimals), ends);
    ends.anchor = TextAnchor::End;
    doc.text({kX + kW, kY + kH + 11.0}, fixedText(scale.high, decimals), ends);
    doc.closeGroup();
}

// ---------------------------------------------------------------- frame text

void drawTitle(SvgDocument& doc, std::string_view title) {
    constexpr double kWidest = kDiagramWidth - 80.0;
    auto lines = wrapText(title, kTitleFont, kWidest, true);
    // Two lines read best broken before the reference, "(Nimis 1995)" or "[i.e., ...]".
    if (lines.size() == 2) {
        for (const std::string_view mark : {" [", " ("}) {
            const std::size_t cut = title.rfind(mark);
            if (cut == std::string_view::npos || cut == 0) continue;
            const std::string_view first = title.substr(0, cut);
            const std::string_view second = title.substr(cut + 1);
            if (estimatedTextWidth(first, kTitleFont, true) <= kWidest &&
                estimatedTextWidth(second, kTitleFont, true) <= kWidest) {
                lines = {std::string(first), std::string(second)};
                break;
            }
        }
    }
    double y = lines.size() > 1 ? 24.0 : 32.0;
    for (const auto& line : lines) {
        doc.text({kDiagramWidth / 2, y}, line,
                 {kTitleFont, TextAnchor::Middle, true, false, kInk, 0.0}, "title");
        y += 20.0;
    }
}

// The caption under the drawing; the drawing grows to hold it.
void drawCaption(SvgDocument& doc, const std::vector<std::string>& paragraphs) {
    std::vector<std::string> lines;
    for (const auto& p : paragraphs) {
        for (auto& l : wrapText(p, kCaptionFont, kDiagramWidth - 40.0)) lines.push_back(l);
    }
    double y = kCaptionTop;
    for (const auto& line : lines) {
        doc.text({20.0, y}, line, {kCaptionFont, TextAnchor::Start, false, false, kMuted, 0.0},
                 "caption");
        y += kCaptionLine;
    }
    doc.setHeight(std::max(kDiagramHeight, y - kCaptionLine + 14.0));
}

// A legend entry: a marker of a series, or a sample of a line.
struct LegendEntry {
    std::string name;
    const Series* series = nullptr;  // a marker
    SvgStroke stroke{};              // else a line
};

void drawLegend(SvgDocument& doc, const std::vector<LegendEntry>& entries) {
    if (entries.empty()) return;
    // One row above the plotting region, flush with its right edge.
    constexpr double kY = 62.0;
    constexpr double kGap = 16.0;
    const auto keyWidth = [](const LegendEntry& e) { return e.series ? 14.0 : 30.0; };
    double width = 0.0;
    for (const LegendEntry& e : entries)
        width += keyWidth(e) + estimatedTextWidth(e.name, kTickFont) + kGap;
    double x = kPlotRight - width + kGap;
    doc.openGroup("legend");
    for (const LegendEntry& e : entries) {
        if (e.series != nullptr) {
            doc.setMarkerStyle({4.5, 0.85, 0.8});
            doc.marker({x + 5.0, kY - 4.0}, e.series->shape, e.series->fill, "legend-key", e.name);
        } else {
            doc.line({x, kY - 4.0}, {x + 24.0, kY - 4.0}, e.stroke);
        }
        doc.text({x + keyWidth(e), kY}, e.name,
                 {kTickFont, TextAnchor::Start, false, false, kInk, 0.0});
        x += keyWidth(e) + estimatedTextWidth(e.name, kTickFont) + kGap;
    }
    doc.closeGroup();
}

// A field name or a line label, centred on `centre`; written after the markers, with a
// halo, so it stays legible over them.
// A line's label has `anchors`, the points of its line it may name, in order of preference:
// it is placed clear of the markers, the frame and the other labels (LabelPlacement.h),
// first at `centre` less the first anchor from it. A field name without anchors stays at
// its centre, in the middle of its field.
struct FieldName {
    SvgPoint centre;
    std::string name;
    double size = kFieldFont;
    bool italic = true;
    std::string_view fill = kInk;
    std::string_view cssClass = "field-name";
    std::vector<SvgPoint> anchors = {};
};

SvgStroke leaderStroke(std::string_view colour) {
    return {colour, 0.6, false};
}

// Field names and line labels go under the markers (drawDiagramSvg draws the markers after
// them), so that their white halos never hide a point.
void drawFieldNames(SvgDocument& doc, const std::vector<FieldName>& names,
                    LabelObstacles obstacles) {
    if (names.empty()) return;
    const auto widthOf = [](const FieldName& n) {
        return estimatedTextWidth(plainText(n.name), n.size, false);
    };
    // The fixed names first: the movable labels keep clear of them.
    for (const FieldName& n : names) {
        if (n.anchors.empty()) obstacles.placed.push_back(labelBoxAt(n.centre, widthOf(n), n.size));
    }
    doc.openGroup("field-names");
    for (const FieldName& n : names) {
        SvgPoint centre = n.centre;
        if (!n.anchors.empty()) {
            const SvgPoint first = n.anchors.front();
            const LabelPlacement p = placeLabel(n.anchors, widthOf(n), n.size, obstacles,
                                                {n.centre.x - first.x, n.centre.y - first.y});
            centre = p.centre;
            if (p.leader) doc.line(p.anchor, leaderEnd(p), leaderStroke(n.fill));
        }
        doc.text({centre.x, centre.y + n.size * 0.35}, n.name,
                 {n.size, TextAnchor::Middle, false, n.italic, n.fill, 0.0, true}, n.cssClass);
    }
    doc.closeGroup();
}

void cornerLabel(SvgDocument& doc, SvgPoint at, std::string_view name, TextAnchor anchor) {
    doc.text(at, name, {kCornerFont, anchor, true, false, kInk, 0.0}, "corner");
}

// ---------------------------------------------------------------- x-y plots

struct CartesianFrame {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    Axis x;
    Axis y;

    SvgPoint at(double xv, double yv) const {
        return {left + (xv - x.min) / (x.max - x.min) * width,
                top + height - (yv - y.min) / (y.max - y.min) * height};
    }
    // Points a hair beyond the axes still show; anything further lies outside.
    bool holds(double xv, double yv) const {
        const double mx = 0.02 * (x.max - x.min);
        const double my = 0.02 * (y.max - y.min);
        return xv >= x.min - mx && xv <= x.max + mx && yv >= y.min - my && yv <= y.max + my;
    }
};

CartesianFrame cartesianFrame(const Axis& x, const Axis& y, bool square) {
    CartesianFrame f;
    f.x = x;
    f.y = y;
    f.top = kPlotTop;
    f.height = kPlotBottom - kPlotTop;
    f.width = kPlotRight - kPlotLeft;
    f.left = kPlotLeft;
    if (square) {
        f.width = f.height;
        f.left = kPlotLeft + (kPlotRight - kPlotLeft - f.width) / 2.0;
    }
    return f;
}

int tickCount(const Axis& a) {
    return static_cast<int>(std::lround((a.max - a.min) / a.step));
}

void drawCartesianAxes(SvgDocument& doc, const CartesianFrame& f, bool grid) {
    const int nx = tickCount(f.x);
    const int ny = tickCount(f.y);
    const double bottom = f.top + f.height;
    if (grid) {
        doc.openGroup("grid");
        for (int i = 1; i < nx; ++i) {
            const double px = f.at(f.x.min + i * f.x.step, f.y.min).x;
            doc.line({px, f.top}, {px, bottom}, kGridStroke);
        }
        for (int i = 1; i < ny; ++i) {
            const double py = f.at(f.x.min, f.y.min + i * f.y.step).y;
            doc.line({f.left, py}, {f.left + f.width, py}, kGridStroke);
        }
        doc.closeGroup();
    }
    doc.openGroup("axes");
    doc.rect(f.left, f.top, f.width, f.height, kFrameStroke, "none", "frame");
    const SvgTextStyle tick{kTickFont, TextAnchor::Middle, false, false, kInk, 0.0};
    for (int i = 0; i <= nx; ++i) {
        const double v = f.x.min + i * f.x.step;
        const double px = f.at(v, f.y.min).x;
        doc.line({px, bottom}, {px, bottom + 5.0}, kTickStroke);
        doc.text({px, bottom + 19.0}, fixedText(v, f.x.decimals), tick);
    }
    SvgTextStyle left = tick;
    left.anchor = TextAnchor::End;
    for (int i = 0; i <= ny; ++i) {
        const double v = f.y.min + i * f.y.step;
        const double py = f.at(f.x.min, v).y;
        doc.line({f.left - 5.0, py}, {f.left, py}, kTickStroke);
        doc.text({f.left - 8.0, py + 4.0}, fixedText(v, f.y.decimals), left);
    }
    doc.text({f.left + f.width / 2.0, bottom + 42.0}, f.x.title,
             {kAxisFont, TextAnchor::Middle, true, false, kInk, 0.0}, "axis-title");
    doc.text({f.left - 52.0, f.top + f.height / 2.0}, f.y.title,
             {kAxisFont, TextAnchor::Middle, true, false, kInk, -90.0}, "axis-title");
    doc.closeGroup();
}

// The part of the segment a-b (data coordinates) inside the frame's axes; nullopt when
// none of it is.
std::optional<std::pair<std::array<double, 2>, std::array<double, 2>>> clipped(
    const CartesianFrame& f, std::array<double, 2> a, std::array<double, 2> b) {
    const auto inside =
        segmentInsideBox({a[0], a[1]}, {b[0], b[1]}, LabelBox{f.x.min, f.y.min, f.x.max, f.y.max});
    // A segment that only touches the frame draws nothing.
    if (!inside || inside->first >= inside->second) return std::nullopt;
    const auto [t0, t1] = *inside;
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    return std::make_pair(std::array<double, 2>{a[0] + t0 * dx, a[1] + t0 * dy},
                          std::array<double, 2>{a[0] + t1 * dx, a[1] + t1 * dy});
}

// ---------------------------------------------------------------- triangles

// Percentages of three components, summing to 100.
struct Ternary {
    double top = 0.0;
    double left = 0.0;
    double right = 0.0;
};

std::optional<Ternary> normalised(Quantity top, Quantity left, Quantity right) {
    const Quantity sum = top + left + right;
    if (!(sum > 0.0)) return std::nullopt;
    return Ternary{(100.0 * top / sum).value(), (100.0 * left / sum).value(),
                   (100.0 * right / sum).value()};
}

bool inTriangle(const Ternary& t) {
    constexpr double kSlack = 1.0;
    return t.top >= -kSlack && t.left >= -kSlack && t.right >= -kSlack;
}

// The equilateral triangle of a ternary, or its lower part up to `topMax` % of the top
// component (the pyroxene quadrilateral for 50).
struct TernaryFrame {
    SvgPoint origin;     // the bottom-left corner
    double scale = 1.0;  // pixels per percent along the base

    SvgPoint at(double top, double right) const {
        return {origin.x + (right + top / 2.0) * scale, origin.y - top * kSin60 * scale};
    }
    SvgPoint at(const Ternary& t) const { return at(t.top, t.right); }
};

TernaryFrame ternaryFrame(double topMax, double widest) {
    constexpr double kRoomAbove = 26.0;  // for the labels of the upper corners
    const double height = topMax * kSin60;
    const double availableHeight = kPlotBottom - kPlotTop - kRoomAbove - 20.0;
    TernaryFrame f;
    f.scale = std::min(widest / 100.0, availableHeight / height);
    f.origin.x = kPlotLeft + (kPlotRight - kPlotLeft - 100.0 * f.scale) / 2.0;
    f.origin.y = (kPlotTop + kRoomAbove + kPlotBottom - 20.0) / 2.0 + height * f.scale / 2.0;
    return f;
}

struct TernaryLabels {
    std::string_view top;
    std::string_view left;
    std::string_view right;
};

// Unit vectors on the page along the directions of constant composition: lines of constant
// top run level, lines of constant left parallel to the right side, lines of constant right
// parallel to the left side.
constexpr SvgPoint kDownAlongRightSide{0.5, kSin60};  // below the base, away from the apex
constexpr SvgPoint kUpAlongLeftSide{0.5, -kSin60};

// A full triangle, each side read along its own grid lines: ticks and grid every 10 %
// (labelled every 20 %), the top component on the left side, the left one on the base and
// the right one on the right side.
void drawTriangleFrame(SvgDocument& doc, const TernaryFrame& f, const TernaryLabels& labels,
                       bool grid) {
    if (grid) {
        doc.openGroup("grid");
        for (int k = 10; k < 100; k += 10) {
            const double v = k;
            doc.line(f.at(v, 0), f.at(v, 100 - v), kGridStroke);        // top = k
            doc.line(f.at(0, 100 - v), f.at(100 - v, 0), kGridStroke);  // left = k
            doc.line(f.at(0, v), f.at(100 - v, v), kGridStroke);        // right = k
        }
        doc.closeGroup();
    }
    doc.openGroup("axes");
    doc.polygon({f.at(0, 0), f.at(0, 100), f.at(100, 0)}, kFrameStroke, "none", "frame");
    const SvgTextStyle tick{kTickFont, TextAnchor::End, false, false, kInk, 0.0};
    for (int k = 10; k < 100; k += 10) {
        const double v = k;
        const bool labelled = k % 20 == 0;
        const double len = labelled ? 6.0 : 3.5;
        const std::string text = std::to_string(k);
        // top component on the left side, ticks along its level lines
        const SvgPoint l = f.at(v, 0);
        doc.line(l, {l.x - len, l.y}, kTickStroke);
        if (labelled) doc.text({l.x - 9.0, l.y + 4.0}, text, tick);
        // left component on the base, ticks along its lines (parallel to the right side)
        const SvgPoint b = f.at(0, 100 - v);
        doc.line(b, {b.x + len * kDownAlongRightSide.x, b.y + len * kDownAlongRightSide.y},
                 kTickStroke);
        SvgTextStyle below = tick;
        below.anchor = TextAnchor::Middle;
        if (labelled) doc.text({b.x + 6.0, b.y + 21.0}, text, below);
        // right component on the right side, ticks along its lines (parallel to the left side)
        const SvgPoint r = f.at(100 - v, v);
        doc.line(r, {r.x + len * kUpAlongLeftSide.x, r.y + len * kUpAlongLeftSide.y}, kTickStroke);
        SvgTextStyle right = tick;
        right.anchor = TextAnchor::Start;
        if (labelled) doc.text({r.x + 6.0, r.y - 5.0}, text, right);
    }
    const SvgPoint apex = f.at(100, 0);
    cornerLabel(doc, {apex.x, apex.y - 10.0}, labels.top, TextAnchor::Middle);
    const SvgPoint bl = f.at(0, 0);
    cornerLabel(doc, {bl.x - 10.0, bl.y + 5.0}, labels.left, TextAnchor::End);
    const SvgPoint br = f.at(0, 100);
    cornerLabel(doc, {br.x + 10.0, br.y + 5.0}, labels.right, TextAnchor::Start);
    doc.closeGroup();
}

struct QuadrilateralLabels {
    std::string_view woAxis;
    std::string_view fsAxis;
};

// The Di-Hd-En-Fs quadrilateral: Wo 0 to 50 with Wo up; above 50 its sides go on dashed
// up to `topWo` so that Ca-richer points still have a place. Wo is read along level lines
// on the En-Di side, Fs along lines parallel to the En-Di side, ticked on the base.
void drawQuadrilateralFrame(SvgDocument& doc, const TernaryFrame& f, double topWo,
                            const QuadrilateralLabels& labels) {
    doc.openGroup("grid");
    for (int wo = 10; wo < 50; wo += 10) doc.line(f.at(wo, 0), f.at(wo, 100 - wo), kGridStroke);
    for (int fs = 10; fs < 100; fs += 10)
        doc.line(f.at(0, fs), f.at(std::min(50, 100 - fs), fs), kGridStroke);
    doc.closeGroup();
    doc.openGroup("axes");
    doc.polygon({f.at(0, 0), f.at(0, 100), f.at(50, 50), f.at(50, 0)}, kFrameStroke, "none",
                "frame");
    if (topWo > 50.0) {
        doc.line(f.at(50, 0), f.at(topWo, 0), kExtensionStroke);
        doc.line(f.at(50, 50), f.at(topWo, 100 - topWo), kExtensionStroke);
        if (topWo < 100.0) doc.line(f.at(topWo, 0), f.at(topWo, 100 - topWo), kExtensionStroke);
    }
    const SvgTextStyle end{kTickFont, TextAnchor::End, false, false, kInk, 0.0};
    // From Wo 10: the En corner stands at Wo 0.
    for (int wo = 10; wo <= 50; wo += 10) {
        const SvgPoint p = f.at(wo, 0);
        doc.line(p, {p.x - 6.0, p.y}, kTickStroke);
        doc.text({p.x - 9.0, p.y + 4.0}, std::to_string(wo), end);
    }
    // Fs ticks continue the Fs grid lines below the base.
    SvgTextStyle below = end;
    below.anchor = TextAnchor::Middle;
    for (int fs = 0; fs <= 100; fs += 10) {
        const SvgPoint p = f.at(0, fs);
        const SvgPoint q{p.x - 6.0 * kUpAlongLeftSide.x, p.y - 6.0 * kUpAlongLeftSide.y};
        doc.line(p, q, kTickStroke);
        doc.text({q.x - 3.0, q.y + 13.0}, std::to_string(fs), below);
    }
    const SvgPoint en = f.at(0, 0);
    const SvgPoint fs = f.at(0, 100);
    const SvgPoint di = f.at(50, 0);
    const SvgPoint hd = f.at(50, 50);
    cornerLabel(doc, {en.x - 10.0, en.y + 5.0}, "En", TextAnchor::End);
    cornerLabel(doc, {fs.x + 10.0, fs.y + 5.0}, "Fs", TextAnchor::Start);
    cornerLabel(doc, {di.x - 10.0, di.y - 8.0}, "Di", TextAnchor::End);
    cornerLabel(doc, {hd.x + 10.0, hd.y - 8.0}, "Hd", TextAnchor::Start);
    // The Wo axis runs along the left side, at 60 degrees; the Fs title sits under the
    // base ticks, slanted as the lines it labels.
    const SvgPoint mid = f.at(25, 0);
    doc.text({mid.x - 0.866 * 42.0, mid.y - 0.5 * 42.0}, labels.woAxis,
             {kAxisFont, TextAnchor::Middle, true, false, kInk, -60.0}, "axis-title");
    doc.text({(en.x + fs.x) / 2.0 - 8.0, en.y + 40.0}, labels.fsAxis,
             {kAxisFont, TextAnchor::Middle, true, false, kInk, 0.0}, "axis-title");
    doc.closeGroup();
}

// The quadrilateral's height: Wo 50, or enough for the most Ca-rich point.
double quadrilateralTop(const std::vector<Ternary>& points) {
    double most = 50.0;
    for (const Ternary& t : points) most = std::max(most, t.top);
    if (most <= 51.0) return 50.0;
    return std::min(100.0, std::ceil(most / 10.0) * 10.0);
}

// ---------------------------------------------------------------- the diagrams

Quantity valueAt(const PlotDataRow& row, std::size_t column) {
    return column < row.values.size() ? row.values[column] : Quantity::blank();
}

struct Drawing {
    SvgDocument& doc;
    const PlotData& data;
    const std::vector<std::size_t>* cols;  // null when there is nothing to plot
    std::vector<Series> series;
    Tally tally;
    std::vector<FieldName> fieldNames;
    std::vector<LegendEntry> legend;
    ColourScale colour;
    // The markers, drawn last (over the labels), and what the labels keep clear of.
    std::string markers = {};
    std::size_t markersStart = 0;
    LabelObstacles obstacles = {};
};

void beginMarkers(Drawing& d) {
    d.markersStart = d.doc.mark();
    d.doc.openGroup("markers");
}

void endMarkers(Drawing& d) {
    d.doc.closeGroup();
    d.markers += d.doc.cut(d.markersStart);
}

void putMarker(Drawing& d, SvgPoint at, SvgDocument::Shape shape, std::string_view fill,
               std::string_view cssClass, std::string_view title) {
    d.doc.marker(at, shape, fill, cssClass, title);
    d.obstacles.markers.push_back(at);
}

// A rectangular frame: its sides are the axes.
void keepLabelsInside(Drawing& d, const CartesianFrame& f) {
    const SvgPoint tl{f.left, f.top};
    const SvgPoint tr{f.left + f.width, f.top};
    const SvgPoint bl{f.left, f.top + f.height};
    const SvgPoint br{f.left + f.width, f.top + f.height};
    d.obstacles.area = {tl.x, tl.y, br.x, br.y};
    d.obstacles.edges = {{tl, tr}, {tr, br}, {br, bl}, {bl, tl}};
}

void useMarkerStyle(Drawing& d) {
    const int points =
        d.cols == nullptr ? 0 : static_cast<int>(d.data.rows.size() * d.series.size());
    d.doc.setMarkerStyle(markerStyleFor(points));
    d.obstacles.markerRadius = markerStyleFor(points).radius;
}

// The points of an x-y plot: the columns come in (y, x) pairs, one pair per series, as
// the volume files list VM1 before Vcell.
void plotXYPoints(Drawing& d, const CartesianFrame& f) {
    if (d.cols == nullptr) return;
    useMarkerStyle(d);
    beginMarkers(d);
    for (std::size_t r = 0; r < d.data.rows.size(); ++r) {
        const PlotDataRow& row = d.data.rows[r];
        bool blank = false;
        for (std::size_t s = 0; s < d.series.size(); ++s) {
            const Quantity y = valueAt(row, (*d.cols)[2 * s]);
            const Quantity x = valueAt(row, (*d.cols)[2 * s + 1]);
            Series& series = d.series[s];
            if (x.isBlank() || y.isBlank()) {
                blank = true;
            } else if (!f.holds(x.value(), y.value())) {
                ++d.tally.outside;
            } else {
                const std::string prefix =
                    d.series.size() > 1 ? std::string(series.name) + ": " : std::string();
                putMarker(d, f.at(x.value(), y.value()), series.shape,
                          d.colour.fillOf(r, series.fill), series.cssClass,
                          markerTitle(row, prefix));
                ++series.plotted;
            }
        }
        if (blank) ++d.tally.blankLines;
    }
    endMarkers(d);
}

// The points of a triangle: three columns, top, left and right component.
void plotTernaryPoints(Drawing& d, const TernaryFrame& f) {
    if (d.cols == nullptr) return;
    useMarkerStyle(d);
    beginMarkers(d);
    for (std::size_t r = 0; r < d.data.rows.size(); ++r) {
        const PlotDataRow& row = d.data.rows[r];
        const auto t = normalised(valueAt(row, (*d.cols)[0]), valueAt(row, (*d.cols)[1]),
                                  valueAt(row, (*d.cols)[2]));
        if (!t) {
            ++d.tally.blankLines;
        } else if (!inTriangle(*t)) {
            ++d.tally.outside;
        } else {
            putMarker(d, f.at(*t), d.series[0].shape, d.colour.fillOf(r, d.series[0].fill),
                      d.series[0].cssClass, markerTitle(row, ""));
            ++d.series[0].plotted;
        }
    }
    endMarkers(d);
}

void drawQJ(Drawing& d, const Plan& plan) {
    const CartesianFrame f = cartesianFrame(plan.x, plan.y, true);
    drawCartesianAxes(d.doc, f, false);
    d.doc.openGroup("fields");
    // Q + J = 2.0 closes the field of the pyroxenes, Q + J = 1.5 bounds Quad, Ca-Na and Na
    // from Others, and J / (Q + J) = 0.2 and 0.8 part those three.
    d.doc.line(f.at(0, 2), f.at(2, 0), kBoundaryStroke);
    d.doc.line(f.at(0, 1.5), f.at(1.5, 0), kBoundaryStroke);
    for (const double r : {0.2, 0.8}) {
        d.doc.line(f.at(r * 1.5, (1 - r) * 1.5), f.at(r * 2.0, (1 - r) * 2.0), kBoundaryStroke);
    }
    d.doc.closeGroup();
    // Names in the lower, emptier part of each field, away from Q + J = 2.
    d.fieldNames = {{f.at(0.2, 1.44), "Quad"},
                    {f.at(0.82, 0.84), "Ca-Na"},
                    {f.at(1.6, 0.1), "Na"},
                    {f.at(0.55, 0.55), "Others"}};
    plotXYPoints(d, f);
}

void drawMorimotoQuadrilateralFields(Drawing& d, const TernaryFrame& f) {
    SvgDocument& doc = d.doc;
    doc.openGroup("fields");
    for (const double wo : {5.0, 20.0, 45.0})
        doc.line(f.at(wo, 0), f.at(wo, 100 - wo), kBoundaryStroke);
    // En = Fs parts diopside from hedenbergite and clinoenstatite from clinoferrosilite.
    doc.line(f.at(45, 27.5), f.at(50, 25), kBoundaryStroke);
    doc.line(f.at(0, 50), f.at(5, 47.5), kBoundaryStroke);
    doc.closeGroup();
    // Positions as (Wo, point on the base line below the name).
    const auto place = [&](double wo, double x) { return f.at(wo, x - wo / 2.0); };
    d.fieldNames = {{place(47.5, 37.0), "diopside", 12.0},
                    {place(47.5, 63.0), "hedenbergite", 12.0},
                    {place(32.5, 50.0), "augite"},
                    {place(12.5, 50.0), "pigeonite"},
                    {place(2.5, 27.0), "clinoenstatite", 12.0},
                    {place(2.5, 73.0), "clinoferrosilite", 12.0}};
    // The Wo values of the boundaries, beyond the right side.
    const SvgTextStyle note{11.0, TextAnchor::Start, false, false, kMuted, 0.0};
    for (const int wo : {5, 20, 45, 50}) {
        const SvgPoint p = f.at(wo, 100 - wo);
        doc.text({p.x + 8.0, p.y + 4.0}, "Wo " + std::to_string(wo), note);
    }
}

void drawQuadrilateral(Drawing& d, bool morimotoFields, const QuadrilateralLabels& labels) {
    std::vector<Ternary> placed;
    if (d.cols != nullptr) {
        for (const PlotDataRow& row : d.data.rows) {
            const auto t = normalised(valueAt(row, (*d.cols)[0]), valueAt(row, (*d.cols)[1]),
                                      valueAt(row, (*d.cols)[2]));
            if (t && inTriangle(*t)) placed.push_back(*t);
        }
    }
    const double topWo = quadrilateralTop(placed);
    const TernaryFrame f = ternaryFrame(topWo, kQuadrilateralWidth);
    drawQuadrilateralFrame(d.doc, f, topWo, labels);
    if (morimotoFields) drawMorimotoQuadrilateralFields(d, f);
    plotTernaryPoints(d, f);
}

// The isotherms of the diagram's pressure, labelled in degrees C: the augite limb at its
// Fe-rich end (the crest, where it meets the pigeonite limb), the orthopyroxene limb at its
// Fe-rich end (the three-pyroxene triangle, or the Fe side), the pigeonite limb where it
// starts. The three-pyroxene triangles are drawn dotted.
void drawIsotherms(Drawing& d, const TernaryFrame& f, double pressure) {
    // Labels stay inside the quadrilateral's box and off its sides.
    const std::array<SvgPoint, 4> corners{f.at(0, 0), f.at(0, 100), f.at(50, 50), f.at(50, 0)};
    d.obstacles.area = {corners[0].x, corners[3].y, corners[1].x, corners[0].y};
    d.obstacles.edges.clear();
    for (std::size_t i = 0; i < corners.size(); ++i)
        d.obstacles.edges.push_back({corners[i], corners[(i + 1) % corners.size()]});
    d.doc.openGroup("isotherms");
    const SvgStroke triangleStroke{kIsoline, 0.6, true};
    bool lower = false;  // neighbouring labels alternate above and below their line ends
    for (const double t : isothermTemperatures()) {
        const IsothermLines lines = isothermLines(t, pressure);
        const std::string label = fixedText(t, 0) + " °C";
        lower = !lower;
        const auto draw = [&](const std::vector<QuadrilateralPoint>& line) {
            std::vector<SvgPoint> points;
            for (const QuadrilateralPoint& p : line) points.push_back(f.at(p.wo, p.fs));
            if (points.size() >= 2) d.doc.polyline(points, kIsolineStroke);
            return points;
        };
        const std::vector<SvgPoint> augite = draw(lines.augite);
        const std::vector<SvgPoint> opx = draw(lines.orthopyroxene);
        const std::vector<SvgPoint> pig = draw(lines.pigeonite);
        if (augite.size() >= 2) {
            const SvgPoint a = augite.back();
            d.fieldNames.push_back({{a.x + 4.0, a.y + (lower ? 10.0 : -8.0)},
                                    label,
                                    kLineLabelFont,
                                    false,
                                    kIsoline,
                                    "isotherm-label",
                                    {a, augite[augite.size() - 2]}});
        }
        if (opx.size() >= 2) {
            const SvgPoint b = opx.back();
            d.fieldNames.push_back({{b.x + 4.0, b.y + 10.0},
                                    fixedText(t, 0),
                                    11.0,
                                    false,
                                    kIsoline,
                                    "isotherm-label",
                                    {b, opx[opx.size() - 2]}});
        }
        if (pig.size() >= 2) {
            const SvgPoint b = pig.front();
            d.fieldNames.push_back({{b.x + 4.0, b.y - 4.0},
                                    fixedText(t, 0),
                                    11.0,
                                    false,
                                    kIsoline,
                                    "isotherm-label",
                                    {b, pig[1]}});
        }
        if (lines.triangle.size() == 3) {
            for (std::size_t i = 0; i < 3; ++i) {
                const QuadrilateralPoint& a = lines.triangle[i];
                const QuadrilateralPoint& b = lines.triangle[(i + 1) % 3];
                d.doc.line(f.at(a.wo, a.fs), f.at(b.wo, b.fs), triangleStroke);
            }
        }
    }
    d.doc.closeGroup();
    d.legend.push_back({"isotherm", nullptr, kIsolineStroke});
}

void drawLindsley(Drawing& d, const Plan& plan) {
    struct Pair {
        std::optional<Ternary> cpx;
        std::optional<Ternary> opx;
    };
    std::vector<Pair> pairs;
    std::vector<Ternary> placed;
    if (d.cols != nullptr) {
        const auto& c = *d.cols;
        for (const PlotDataRow& row : d.data.rows) {
            Pair p{normalised(valueAt(row, c[0]), valueAt(row, c[1]), valueAt(row, c[2])),
                   normalised(valueAt(row, c[3]), valueAt(row, c[4]), valueAt(row, c[5]))};
            for (const auto& t : {p.cpx, p.opx}) {
                if (t && inTriangle(*t)) placed.push_back(*t);
            }
            pairs.push_back(p);
        }
    }
    const double topWo = quadrilateralTop(placed);
    const TernaryFrame f = ternaryFrame(topWo, kQuadrilateralWidth);
    drawQuadrilateralFrame(d.doc, f, topWo, {"Wo (mol %)", "Fs (mol %)"});
    d.legend.insert(d.legend.begin(), {{"Cpx", &d.series[0], {}},
                                       {"Opx", &d.series[1], {}},
                                       {"tie line", nullptr, {kTieLine, 1.0, false}}});
    drawIsotherms(d, f, plan.pressure);
    if (d.cols == nullptr) return;
    const auto usable = [](const std::optional<Ternary>& t) { return t && inTriangle(*t); };
    d.doc.openGroup("tie-lines");
    for (const Pair& p : pairs) {
        if (usable(p.cpx) && usable(p.opx)) {
            d.doc.line(f.at(*p.cpx), f.at(*p.opx), {kTieLine, 0.7, false});
        }
    }
    d.doc.closeGroup();
    useMarkerStyle(d);
    beginMarkers(d);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const PlotDataRow& row = d.data.rows[i];
        const std::string pairName = "Pair " + std::to_string(i + 1) + " ";
        const std::array<const std::optional<Ternary>*, 2> sides{&pairs[i].cpx, &pairs[i].opx};
        bool blank = false;
        for (std::size_t s = 0; s < 2; ++s) {
            const auto& t = *sides[s];
            Series& series = d.series[s];
            if (!t) {
                blank = true;
            } else if (!inTriangle(*t)) {
                ++d.tally.outside;
            } else {
                const std::string title = row.sample.empty()
                                              ? pairName + std::string(series.name) + " (line " +
                                                    std::to_string(row.lineNumber) + ")"
                                              : row.sample + " " + std::string(series.name);
                putMarker(d, f.at(*t), series.shape, d.colour.fillOf(i, series.fill),
                          series.cssClass, title);
                ++series.plotted;
            }
        }
        if (blank) ++d.tally.blankLines;
    }
    endMarkers(d);
}

void drawQJdAe(Drawing& d) {
    const TernaryFrame f = ternaryFrame(100.0, kPlotRight - kPlotLeft);
    drawTriangleFrame(d.doc, f, {"Q", "Jd", "Ae"}, true);
    d.doc.openGroup("fields");
    for (const double q : {20.0, 80.0}) d.doc.line(f.at(q, 0), f.at(q, 100 - q), kBoundaryStroke);
    // Jd = Ae, from the middle of the base up to Q = 80.
    d.doc.line(f.at(0, 50), f.at(80, 10), kBoundaryStroke);
    d.doc.closeGroup();
    const auto place = [&](double q, double x) { return f.at(q, x - q / 2.0); };
    d.fieldNames = {{place(87.0, 50.0), "Quad"},
                    {place(38.0, 34.0), "omphacite"},
                    {place(38.0, 66.5), "aegirine-augite", 12.0},
                    {place(9.0, 28.0), "jadeite"},
                    {place(9.0, 72.0), "aegirine"}};
    plotTernaryPoints(d, f);
}

void drawTiNaAlIV(Drawing& d) {
    const TernaryFrame f = ternaryFrame(100.0, kPlotRight - kPlotLeft);
    drawTriangleFrame(d.doc, f, {"Ti", "Na", "Al^{IV}"}, true);
    // Ti on top, Na left, AlIV right. Ti = (AlIV + Na) / 2 is Ti = 100/3 %; AlIV = 2 Ti runs
    // from the Na corner to Ti 100/3, AlIV 200/3.
    constexpr double kThird = 100.0 / 3.0;
    d.doc.openGroup("fields");
    d.doc.line(f.at(kThird, 0), f.at(kThird, 2 * kThird), kBoundaryStroke);
    d.doc.line(f.at(0, 0), f.at(kThird, 2 * kThird), kBoundaryStroke);
    d.doc.closeGroup();
    const SvgPoint level = f.at(kThird, kThird);
    const SvgPoint slope = f.at(kThird / 2.0, kThird);
    d.fieldNames = {
        {{level.x + 40.0, level.y - 9.0}, "Ti = (Al^{IV} + Na)/2", 11.0, false, kInk, "line-label"},
        {{slope.x + 20.0, slope.y - 14.0}, "Al^{IV} = 2Ti", 11.0, false, kInk, "line-label"}};
    plotTernaryPoints(d, f);
}

void drawAlIVAlVI(Drawing& d, const Plan& plan) {
    const CartesianFrame f = cartesianFrame(plan.x, plan.y, true);
    drawCartesianAxes(d.doc, f, true);
    d.doc.openGroup("fields");
    d.doc.line(f.at(0, 0), f.at(0.4, 0.4), kBoundaryStroke);
    d.doc.closeGroup();
    keepLabelsInside(d, f);
    d.fieldNames = {{f.at(0.33, 0.36),
                     "Al^{VI} = Al^{IV}",
                     11.0,
                     false,
                     kInk,
                     "line-label",
                     {f.at(0.33, 0.33), f.at(0.25, 0.25), f.at(0.2, 0.2), f.at(0.15, 0.15)}}};
    plotXYPoints(d, f);
}

// The isobars of one barometer across the frame, each labelled with its pressure near
// its upper-left end.
void drawIsobarFamily(Drawing& d, const CartesianFrame& f, VolumeBarometer barometer,
                      const SvgStroke& stroke, std::string_view labelPrefix) {
    d.doc.openGroup("isobars");
    for (const double P : isobarPressures()) {
        const std::array<double, 2> a{f.x.min, isobarVM1(barometer, P, f.x.min)};
        const std::array<double, 2> b{f.x.max, isobarVM1(barometer, P, f.x.max)};
        const auto inside = clipped(f, a, b);
        if (!inside) continue;
        const SvgPoint p = f.at(inside->first[0], inside->first[1]);
        const SvgPoint q = f.at(inside->second[0], inside->second[1]);
        d.doc.line(p, q, stroke);
        // With two families the dashed one is labelled further along, clear of the other;
        // where markers or the frame are in the way, another place along the line.
        const double along = labelPrefix.empty() ? 0.12 : (stroke.dashed ? 0.62 : 0.25);
        const auto atFraction = [&](double t) {
            return SvgPoint{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        };
        std::vector<SvgPoint> anchors{atFraction(along)};
        for (const double t : {0.2, 0.35, 0.5, 0.65, 0.8, 0.1, 0.9})
            anchors.push_back(atFraction(t));
        d.fieldNames.push_back({atFraction(along),
                                std::string(labelPrefix) + fixedText(P, 0) + " kbar",
                                kLineLabelFont, false, stroke.colour, "isobar-label", anchors});
    }
    d.doc.closeGroup();
}

void drawVolumes(Drawing& d, const Plan& plan) {
    const CartesianFrame f = cartesianFrame(plan.x, plan.y, false);
    drawCartesianAxes(d.doc, f, true);
    keepLabelsInside(d, f);
    const bool two = plan.isobars.dashed.has_value();
    if (plan.isobars.solid) {
        const std::string name(barometerName(*plan.isobars.solid));
        drawIsobarFamily(d, f, *plan.isobars.solid, kIsolineStroke,
                         two ? name.substr(name.size() - 2) + " " : "");
        d.legend.push_back({name + " isobar", nullptr, kIsolineStroke});
    }
    if (plan.isobars.dashed) {
        const std::string name(barometerName(*plan.isobars.dashed));
        drawIsobarFamily(d, f, *plan.isobars.dashed, kSecondIsolineStroke,
                         name.substr(name.size() - 2) + " ");
        d.legend.push_back({name + " isobar", nullptr, kSecondIsolineStroke});
    }
    if (d.series.size() > 1) {
        std::vector<LegendEntry> markers;
        for (const Series& s : d.series) markers.push_back({std::string(s.name), &s, {}});
        d.legend.insert(d.legend.begin(), markers.begin(), markers.end());
    }
    plotXYPoints(d, f);
}

// ---------------------------------------------------------------- the P-T diagram

std::string statusLine(const Drawing& d, bool columnsFound, bool volumes);

// A tick step of 1, 2 or 5 times a power of ten giving at most `most` steps over `span`.
double niceStep(double span, int most) {
    if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(span / most)));
    for (const double base : {1.0, 2.0, 5.0, 10.0}) {
        if (span / (base * power) <= most) return base * power;
    }
    return 10.0 * power;
}

// An axis over [lo, hi] from multiples of a nice step.
Axis niceAxis(double lo, double hi, int most, std::string_view title) {
    if (!(hi > lo)) {
        lo -= 1.0;
        hi += 1.0;
    }
    const double step = niceStep(hi - lo, most);
    Axis a{std::floor(lo / step) * step, std::ceil(hi / step) * step, step, step >= 1.0 ? 0 : 1,
           title};
    if (a.max - a.min < step / 2.0) a.max = a.min + step;
    return a;
}

// The categorical colours of the samples (after Okabe and Ito's palette for colour-blind
// readers, without its yellow, which does not show on white).
constexpr std::array<std::string_view, 7> kSampleColours{"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                                         "#e69f00", "#56b4e9", "#555555"};

struct PtPoint {
    std::size_t row = 0;
    int pairing = 0;  // JointMethod
    double P = 0.0, T = 0.0;
    Quantity eP, eT;     // the methods' published 1-sigma
    Quantity sP, sT, r;  // the Monte Carlo's; blank without it
    bool drawn() const { return sP.hasValue() && sT.hasValue(); }
};

constexpr std::array<std::string_view, kJointMethods> kPairingLabels{
    "Cpx, Eqs. 32a + 32d", "Cpx, PNT00 + TNT00", "Cpx–Opx, Eqs. 38 + 36", "Cpx–Opx, Eqs. 39 + 37"};
constexpr std::array<std::string_view, kJointMethods> kPairingSources{
    "Putirka (2008) Eq. 32a with Eq. 32d (clinopyroxene)",
    "Nimis and Taylor (2000) PNT00 with TNT00 (clinopyroxene)",
    "Putirka (2008) Eq. 38 with Eq. 36 (Cpx–Opx pair)",
    "Putirka (2008) Eq. 39 with Eq. 37 (Cpx–Opx pair)"};

bool isPairMethod(int pairing) {
    return pairing >= static_cast<int>(JointMethod::Pair38_36);
}

// The point of data row `row` for the chosen pairing; nullopt when it has no P and T.
std::optional<PtPoint> ptPointOf(const Drawing& d, std::size_t row, PtPairing choice) {
    const PlotDataRow& line = d.data.rows[row];
    const auto field = [&](int pairing, int f) {
        return valueAt(line, (*d.cols)[static_cast<std::size_t>(pairing * kPlotPairingFields + f)]);
    };
    const auto pointOf = [&](int pairing) -> std::optional<PtPoint> {
        const Quantity P = field(pairing, 0);
        const Quantity T = field(pairing, 1);
        if (P.isBlank() || T.isBlank()) return std::nullopt;
        return PtPoint{row,
                       pairing,
                       P.value(),
                       T.value(),
                       field(pairing, 2),
                       field(pairing, 3),
                       field(pairing, 4),
                       field(pairing, 5),
                       field(pairing, 6)};
    };
    switch (choice) {
        case PtPairing::Recommended:
            if (auto p = pointOf(static_cast<int>(JointMethod::Pair39_37))) return p;
            return pointOf(static_cast<int>(JointMethod::Cpx32a32d));
        case PtPairing::Cpx32a32d:
            return pointOf(static_cast<int>(JointMethod::Cpx32a32d));
        case PtPairing::CpxNT00:
            return pointOf(static_cast<int>(JointMethod::CpxNT00));
        case PtPairing::Pair38_36:
            return pointOf(static_cast<int>(JointMethod::Pair38_36));
        case PtPairing::Pair39_37:
            return pointOf(static_cast<int>(JointMethod::Pair39_37));
    }
    return std::nullopt;
}

// How far a point's error reaches along P and T: the 1-sigma ellipse's bounding box is
// exactly one standard deviation each way.
std::pair<double, double> errorReach(const PtPoint& p) {
    if (p.drawn()) return {p.sP.value(), p.sT.value()};
    return {p.eP.hasValue() ? p.eP.value() : 0.0, p.eT.hasValue() ? p.eT.value() : 0.0};
}

// The depth axis on the right of the frame, read against the pressure axis.
void drawDepthAxis(SvgDocument& doc, const CartesianFrame& f, double density) {
    const double pLow = std::min(f.y.min, f.y.max);
    const double pHigh = std::max(f.y.min, f.y.max);
    const double hLow = depthOfPressure(pLow, density);
    const double hHigh = depthOfPressure(pHigh, density);
    const double step = niceStep(hHigh - hLow, 8);
    const double right = f.left + f.width;
    doc.openGroup("depth-axis");
    const SvgTextStyle tick{kTickFont, TextAnchor::Start, false, false, kInk, 0.0};
    for (double h = std::ceil(hLow / step - 1e-9) * step; h <= hHigh + 1e-9 * step; h += step) {
        const double py = f.at(f.x.min, pressureOfDepth(h, density)).y;
        doc.line({right, py}, {right + 5.0, py}, kTickStroke);
        doc.text({right + 8.0, py + 4.0}, fixedText(h, step >= 1.0 ? 0 : 1), tick);
    }
    doc.text({right + 46.0, f.top + f.height / 2.0},
             "Depth (km) at ρ = " + fixedText(density, 2) + " g/cm³",
             {kAxisFont, TextAnchor::Middle, true, false, kInk, 90.0}, "axis-title");
    doc.closeGroup();
}

std::vector<std::string> drawPressureTemperature(Drawing& d, const PressureTemperatureView& view) {
    std::vector<PtPoint> points;
    int unsolved = 0;
    if (d.cols != nullptr) {
        for (std::size_t r = 0; r < d.data.rows.size(); ++r) {
            if (auto p = ptPointOf(d, r, view.pairing))
                points.push_back(*p);
            else
                ++unsolved;
        }
    }
    // Axes over the points and their errors; P from the surface down.
    Axis x{600, 1400, 100, 0, "T (°C)"};
    Axis y{0, 20, 5, 0, "P (kbar)"};
    if (!points.empty()) {
        double tLow = points[0].T, tHigh = points[0].T, pHigh = 0.0, pLow = 0.0;
        for (const PtPoint& p : points) {
            const auto [reachP, reachT] = errorReach(p);
            tLow = std::min(tLow, p.T - reachT);
            tHigh = std::max(tHigh, p.T + reachT);
            pLow = std::min(pLow, p.P - reachP);
            pHigh = std::max(pHigh, p.P + reachP);
        }
        x = niceAxis(tLow, tHigh, 8, x.title);
        y = niceAxis(pLow, pHigh, 8, y.title);
    }
    // P grows downwards, as depth does: the axis runs from its greatest value at the bottom
    // to its least at the top, by a negative step.
    std::swap(y.min, y.max);
    y.step = -y.step;
    CartesianFrame f = cartesianFrame(x, y, false);
    f.width -= 50.0;  // room for the depth axis
    drawCartesianAxes(d.doc, f, true);
    drawDepthAxis(d.doc, f, view.crustDensity);

    std::vector<std::string> sampleNames;  // in order of first appearance
    const auto sampleColour = [&](const std::string& name) {
        auto it = std::find(sampleNames.begin(), sampleNames.end(), name);
        if (it == sampleNames.end()) it = sampleNames.insert(sampleNames.end(), name);
        return std::string(kSampleColours[static_cast<std::size_t>(it - sampleNames.begin()) %
                                          kSampleColours.size()]);
    };
    const auto fillOf = [&](const PtPoint& p) {
        if (d.colour.active()) return d.colour.fillOf(p.row, kFirstSeries);
        return sampleColour(d.data.rows[p.row].sample);
    };
    const auto inside = [&](double T, double P) {
        return T >= f.x.min && T <= f.x.max && P >= f.y.max && P <= f.y.min;
    };

    int outside = 0, ellipses = 0, bars = 0, pairPoints = 0;
    std::vector<const PtPoint*> shown;
    for (const PtPoint& p : points) {
        if (inside(p.T, p.P))
            shown.push_back(&p);
        else
            ++outside;
    }
    const int outlinePoints = shown.size() > 2000 ? 24 : 48;
    // Thinner error lines under many points, so that the points stay apart.
    const double errorWidth = shown.size() > 300 ? 0.5 : 0.9;
    d.doc.openGroup("error-ellipses");
    for (const PtPoint* p : shown) {
        if (!p->drawn()) continue;
        const std::string colour = fillOf(*p);
        const ErrorEllipse e =
            errorEllipse(p->sT.value(), p->sP.value(), p->r.hasValue() ? p->r.value() : 0.0);
        std::vector<SvgPoint> outline;
        for (const EllipsePoint& q : ellipseOutline(p->T, p->P, e, outlinePoints))
            outline.push_back(f.at(q.x, q.y));
        d.doc.polygon(outline, {colour, errorWidth, false}, "none");
        ++ellipses;
    }
    d.doc.closeGroup();
    d.doc.openGroup("error-bars");
    for (const PtPoint* p : shown) {
        if (p->drawn()) continue;
        const std::string colour = fillOf(*p);
        const SvgStroke bar{colour, errorWidth, false};
        bool any = false;
        if (p->eT.hasValue()) {
            d.doc.line(f.at(p->T - p->eT.value(), p->P), f.at(p->T + p->eT.value(), p->P), bar);
            any = true;
        }
        if (p->eP.hasValue()) {
            d.doc.line(f.at(p->T, p->P - p->eP.value()), f.at(p->T, p->P + p->eP.value()), bar);
            any = true;
        }
        if (any) ++bars;
    }
    d.doc.closeGroup();

    d.doc.setMarkerStyle(markerStyleFor(static_cast<int>(shown.size())));
    beginMarkers(d);
    for (const PtPoint* p : shown) {
        const bool pair = isPairMethod(p->pairing);
        if (pair) ++pairPoints;
        const std::string title =
            markerTitle(d.data.rows[p->row], "") + ": P " + fixedText(p->P, 1) + " kbar, T " +
            fixedText(p->T, 0) + " °C (" +
            std::string(kPairingLabels[static_cast<std::size_t>(p->pairing)]) + ")";
        putMarker(d, f.at(p->T, p->P),
                  pair ? SvgDocument::Shape::Square : SvgDocument::Shape::Circle, fillOf(*p),
                  pair ? "marker cpx-opx" : "marker cpx", title);
    }
    endMarkers(d);
    const int plotted = static_cast<int>(shown.size());

    // The legend: the two shapes when both pairings appear, and the samples when few.
    d.series.clear();
    const bool bothShapes = pairPoints > 0 && pairPoints < plotted;
    if (bothShapes) {
        d.series.push_back({SvgDocument::Shape::Square, kMuted, "marker", kPairingLabels[3], 0});
        d.series.push_back({SvgDocument::Shape::Circle, kMuted, "marker", kPairingLabels[0], 0});
    }
    if (!d.colour.active() && sampleNames.size() <= 4) {
        for (std::size_t i = 0; i < sampleNames.size(); ++i)
            d.series.push_back({SvgDocument::Shape::Circle, kSampleColours[i], "marker",
                                sampleNames[i].empty() ? std::string_view("(no name)")
                                                       : std::string_view(sampleNames[i]),
                                0});
    }
    for (const Series& s : d.series) d.legend.push_back({std::string(s.name), &s, {}});

    // The caption: what is drawn, then what became of the lines.
    std::string note = "Each row's P and T solved together: ";
    if (view.pairing == PtPairing::Recommended) {
        note += std::string(kPairingSources[3]) + " where it gave both, else " +
                std::string(kPairingSources[0]) + "; squares Cpx–Opx, circles Cpx alone.";
    } else {
        // The choices after Recommended follow the pairings' order.
        note += std::string(kPairingSources[static_cast<std::size_t>(view.pairing) - 1]) + ".";
    }
    if (ellipses > 0)
        note +=
            " Ellipses: 1σ of the Monte Carlo of the analysis, from the standard deviations "
            "and correlation of P and T over the draws (39 % of a two-dimensional normal "
            "spread lies inside).";
    if (bars > 0 || ellipses == 0)
        note +=
            " Bars: ±1σ, the methods' published errors (without the Monte Carlo of the "
            "analysis; run it for ellipses).";
    note += " Depth for a crust of ρ = " + fixedText(view.crustDensity, 2) +
            " g/cm³ and g = 9.81 m/s² (h = P/ρg: 1 kbar = " +
            fixedText(depthOfPressure(1.0, view.crustDensity), 2) +
            " km); the default, 2.7 g/cm³, is the round figure of the standard Bouguer "
            "density, 2.67 g/cm³ (Hinze 2003).";

    std::string status;
    if (d.cols == nullptr || d.data.rows.empty()) {
        status = statusLine(d, d.cols != nullptr, false);
    } else {
        status = d.data.fileName + ": " + counted(plotted, "sample", "samples") + " plotted";
        if (bothShapes)
            status += " (" + std::to_string(pairPoints) + " Cpx–Opx, " +
                      std::to_string(plotted - pairPoints) + " Cpx)";
        if (unsolved > 0)
            status +=
                "; " + counted(unsolved, "line", "lines") + " without P and T of this pairing";
        if (outside > 0) status += "; " + counted(outside, "point", "points") + " beyond the axes";
        if (d.data.skippedLines > 0)
            status += "; " + counted(d.data.skippedLines, "unreadable line", "unreadable lines") +
                      " skipped";
        if (d.colour.active())
            status += "; coloured by " + d.colour.column + " (grey: no value)";
        else
            status += "; coloured by sample (" +
                      counted(static_cast<int>(sampleNames.size()), "sample name", "sample names") +
                      ")";
        status += ".";
    }
    return {note, status};
}

// The value headings each diagram reads, in the order its drawing uses them: (y, x)
// pairs for x-y plots, (top, left, right) for triangles.
std::vector<std::string_view> neededHeadings(int index, Kind kind) {
    switch (kind) {
        case Kind::QJ:
            return {"Q", "J"};
        case Kind::WoEnFs:
            return {"Wo", "En", "Fs"};
        case Kind::QJdAe:
            return {"Q", "Jd", "Ae"};
        case Kind::CaMgFeMn:
            return {"Ca", "Mg", "Fetot+Mn"};
        case Kind::Lindsley:
            return {"Wo", "En", "Fs", "Wo(o)", "En(o)", "Fs(o)"};
        case Kind::AlIVAlVI:
            return {"AlVI", "AlIV"};
        case Kind::TiNaAlIV:
            return {"Ti", "Na", "AlIV"};
        case Kind::Volumes:
            break;
        case Kind::PT: {
            static const std::vector<std::string> headings = [] {
                std::vector<std::string> h = plotPairingHeadings();
                h.erase(h.begin());  // the sample
                return h;
            }();
            return {headings.begin(), headings.end()};
        }
    }
    if (index == 16) return {"VM1CorrMA", "VcellCorrMA", "VM1CorrTH", "VcellCorrTH"};
    return {"VM1", "Vcell"};
}

std::optional<std::vector<std::size_t>> columnsFor(const PlotData& data,
                                                   const std::vector<std::string_view>& names) {
    std::vector<std::size_t> out;
    const auto& headings = data.layout.valueHeadings;
    for (const std::string_view name : names) {
        const auto it = std::find(headings.begin(), headings.end(), name);
        if (it == headings.end()) return std::nullopt;
        out.push_back(static_cast<std::size_t>(it - headings.begin()));
    }
    return out;
}

std::vector<Series> seriesFor(int index, Kind kind) {
    using Shape = SvgDocument::Shape;
    if (kind == Kind::Lindsley) {
        return {{Shape::Circle, kFirstSeries, "marker cpx", "Cpx", 0},
                {Shape::Square, kSecondSeries, "marker opx", "Opx", 0}};
    }
    if (index == 16) {
        return {{Shape::Circle, kFirstSeries, "marker ma", "MA", 0},
                {Shape::Triangle, kSecondSeries, "marker th", "TH", 0}};
    }
    return {{Shape::Circle, kFirstSeries, "marker", {}, 0}};
}

std::string statusLine(const Drawing& d, bool columnsFound, bool volumes) {
    const std::string& file = d.data.fileName;
    if (!d.data.found) {
        if (d.data.missing) return "no data: " + file + " was not found.";
        return "no data: " + file + " could not be read (" + d.data.error + ").";
    }
    if (!d.data.hasDataLines()) return "no data: " + file + " holds no data lines.";
    if (!columnsFound)
        return "no data: " + file + " does not have the heading line of this diagram.";
    std::string s;
    int plotted = 0;
    for (const Series& series : d.series) plotted += series.plotted;
    if (d.data.rows.empty()) {
        s = "no data: " + file + " holds no readable data lines";
    } else if (d.series.size() == 1) {
        const bool named = d.data.layout.hasSample;
        s = file + ": " +
            counted(plotted, named ? "sample" : "analysis", named ? "samples" : "analyses") +
            " plotted";
    } else {
        s = file + ": ";
        for (std::size_t i = 0; i < d.series.size(); ++i) {
            if (i > 0) s += i + 1 == d.series.size() ? " and " : ", ";
            s += std::to_string(d.series[i].plotted) + " " + std::string(d.series[i].name);
        }
        s += " points plotted";
    }
    if (d.tally.blankLines > 0) {
        // A volume is blank when it failed its range test.
        s += "; " + counted(d.tally.blankLines, "line", "lines") +
             (volumes ? " with a blank (out-of-range) volume" : " with a blank value");
    }
    if (d.tally.outside > 0) {
        s += "; " + counted(d.tally.outside, "point", "points") + " beyond the axes not drawn";
    }
    if (d.data.skippedLines > 0) {
        s +=
            "; " + counted(d.data.skippedLines, "unreadable line", "unreadable lines") + " skipped";
    }
    if (d.colour.active()) {
        s += "; coloured by " + d.colour.column + " (grey: no value)";
    }
    return s + ".";
}

}  // namespace

std::string drawDiagramSvg(int index, const PlotData& data, const DiagramColouring* colouring,
                           const DiagramDrawOptions* options) {
    const DiagramDrawOptions drawn = options ? *options : DiagramDrawOptions{};
    if (index < 0 || index >= kDiagramCount) return {};
    const DiagramEntry& entry = kDiagramCatalogue[static_cast<std::size_t>(index)];
    const std::string_view title = diagramTitle(entry);
    // The menu caption's runs of blanks read as one.
    std::string plainTitle;
    for (const char c : title) {
        if (c != ' ' || plainTitle.empty() || plainTitle.back() != ' ') plainTitle.push_back(c);
    }
    const Plan plan = planOf(index);

    SvgDocument doc(kDiagramWidth, kDiagramHeight, plainTitle);
    if (drawn.title) drawTitle(doc, plainTitle);

    const auto cols = columnsFor(data, neededHeadings(index, plan.kind));
    const bool plottable = data.found && cols.has_value() && !data.rows.empty();
    Drawing d{doc,
              data,
              plottable ? &*cols : nullptr,
              seriesFor(index, plan.kind),
              {},
              {},
              {},
              colourScaleFor(plottable ? colouring : nullptr)};

    std::vector<std::string> caption;
    switch (plan.kind) {
        case Kind::QJ:
            drawQJ(d, plan);
            break;
        case Kind::WoEnFs:
            drawQuadrilateral(d, true, {"Wo (mol %)", "Fs (mol %)"});
            break;
        case Kind::CaMgFeMn:
            drawQuadrilateral(d, false, {"Ca (atomic %)", "Fe_{tot} + Mn (atomic %)"});
            break;
        case Kind::Lindsley:
            drawLindsley(d, plan);
            break;
        case Kind::QJdAe:
            drawQJdAe(d);
            break;
        case Kind::TiNaAlIV:
            drawTiNaAlIV(d);
            break;
        case Kind::AlIVAlVI:
            drawAlIVAlVI(d, plan);
            break;
        case Kind::Volumes:
            drawVolumes(d, plan);
            break;
        case Kind::PT:
            caption = drawPressureTemperature(d, drawn.pt);
            break;
    }
    drawFieldNames(doc, d.fieldNames, d.obstacles);
    doc.raw(d.markers);
    drawLegend(doc, d.legend);
    drawColourBar(doc, d.colour);
    std::string note(plan.note);
    if (plan.kind == Kind::Lindsley) {
        note.insert(0, "P = " +
                           (plan.pressure < 0.01 ? std::string("1 atm")
                                                 : fixedText(plan.pressure, 0) + " kbar") +
                           ". ");
    }
    if (caption.empty())
        caption = {note, statusLine(d, cols.has_value(), plan.kind == Kind::Volumes)};
    if (drawn.caption) {
        drawCaption(doc, caption);
    } else {
        doc.setHeight(kCaptionTop - 10.0);  // the axis titles end the drawing
    }
    return doc.finish();
}

}  // namespace kalvoren
