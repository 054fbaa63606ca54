#pragma once
// Where a line's label goes: beside the point it names, clear of the data markers, the
// frame and axes, and the labels already placed. A label that has to move away from its
// line gets a leader line back to it.

#include <optional>
#include <utility>
#include <vector>

#include "diagrams/SvgDocument.h"

namespace kalvoren {

struct LabelBox {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    bool overlaps(const LabelBox& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool holds(SvgPoint p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    bool within(const LabelBox& o) const {
        return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
    }
};

// The box of a label of `width` x `height` centred on `centre`.
LabelBox labelBoxAt(SvgPoint centre, double width, double height);

// The part of the segment a + t (b - a), 0 <= t <= 1, inside the box, as (t0, t1) with
// t0 <= t1 (Liang-Barsky); nullopt when the segment misses the box. Any coordinates: the
// diagrams clip their lines in data units with it.
std::optional<std::pair<double, double>> segmentInsideBox(SvgPoint a, SvgPoint b,
                                                          const LabelBox& box);

// Whether the segment a-b passes through the box.
inline bool segmentCrossesBox(SvgPoint a, SvgPoint b, const LabelBox& box) {
    return segmentInsideBox(a, b, box).has_value();
}

// What a label must keep clear of, in page coordinates.
struct LabelObstacles {
    std::vector<SvgPoint> markers;  // centres of the data markers
    double markerRadius = 4.5;
    // The frame's sides and the axes: a label never lies on or across them.
    std::vector<std::pair<SvgPoint, SvgPoint>> edges;
    LabelBox area{0.0, 0.0, 1e9, 1e9};  // a label stays inside it (the plotting region)
    std::vector<LabelBox> placed;       // labels placed so far
};

struct LabelPlacement {
    SvgPoint centre;
    LabelBox box;
    SvgPoint anchor;      // the point on the line the label names
    bool leader = false;  // drawn away from its line: join them with a leader line
    int conflicts = 0;    // markers, edges and labels it could not avoid (0 when clear)
};

// The clearest place for a label of `width` x `height` that names the points `anchors`
// (in order of preference: positions along the line it labels). Each anchor is tried
// centred on the line, then close beside it, then further off with a leader line; the
// first place without conflict wins, else the one with the fewest. The place is added to
// `obstacles.placed`. Gaps between the label and markers or edges are at least 1 px.
// `preferred` is the offset of the label's centre from the anchor tried first (none: centred
// on its line, as along an isobar).
LabelPlacement placeLabel(const std::vector<SvgPoint>& anchors, double width, double height,
                          LabelObstacles& obstacles, SvgPoint preferred = {});

// The end of a leader line at the label: the point of the box nearest the anchor.
SvgPoint leaderEnd(const LabelPlacement& placement);

}  // namespace kalvoren
