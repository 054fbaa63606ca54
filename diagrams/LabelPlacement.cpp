#include "diagrams/LabelPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kalvoren {

namespace {

constexpr double kGap = 1.0;  // the least room between a label and what it avoids

LabelBox inflated(const LabelBox& b, double by) {
    return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

int conflictsOf(const LabelBox& box, const LabelObstacles& o) {
    int n = 0;
    if (!box.within(o.area)) n += 10;  // outside the plotting region: worse than any marker
    const LabelBox aroundMarkers = inflated(box, o.markerRadius + kGap);
    for (const SvgPoint& m : o.markers) n += aroundMarkers.holds(m) ? 1 : 0;
    const LabelBox aroundEdges = inflated(box, kGap);
    for (const auto& [a, b] : o.edges) n += segmentCrossesBox(a, b, aroundEdges) ? 5 : 0;
    for (const LabelBox& p : o.placed) n += inflated(p, kGap).overlaps(box) ? 3 : 0;
    return n;
}

}  // namespace

LabelBox labelBoxAt(SvgPoint centre, double width, double height) {
    return {centre.x - width / 2.0, centre.y - height / 2.0, centre.x + width / 2.0,
            centre.y + height / 2.0};
}

std::optional<std::pair<double, double>> segmentInsideBox(SvgPoint a, SvgPoint b,
                                                          const LabelBox& box) {
    // Liang-Barsky: the part of the segment inside the box's slabs.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const std::array<std::pair<double, double>, 4> sides{{{-dx, a.x - box.left},
                                                          {dx, box.right - a.x},
                                                          {-dy, a.y - box.top},
                                                          {dy, box.bottom - a.y}}};
    for (const auto& [p, q] : sides) {
        if (p == 0.0) {
            if (q < 0.0) return std::nullopt;
            continue;
        }
        const double r = q / p;
        if (p < 0.0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) return std::nullopt;
    }
    return std::make_pair(t0, t1);
}

LabelPlacement placeLabel(const std::vector<SvgPoint>& anchors, double width, double height,
                          LabelObstacles& obstacles, SvgPoint preferred) {
    // Rings of places about each anchor: the preferred place (on the line, or the caller's
    // offset), then beside the line in eight directions, touching it (no leader), then
    // further off with a leader. A ring is tried at every anchor before the next ring, so
    // a label rather moves along its line than away from it.
    constexpr std::array<std::pair<int, int>, 8> kDirections{
        {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}}};
    constexpr std::array<double, 4> kGaps{6.0, 14.0, 24.0, 36.0};  // box to anchor, px
    constexpr double kTouching = 6.0;
    LabelPlacement best;
    bool found = false;
    const auto tryAt = [&](SvgPoint anchor, double dx, double dy, bool leader) {
        const SvgPoint centre{anchor.x + dx, anchor.y + dy};
        const LabelBox box = labelBoxAt(centre, width, height);
        const int conflicts = conflictsOf(box, obstacles);
        if (!found || conflicts < best.conflicts) {
            best = {centre, box, anchor, leader, conflicts};
            found = true;
        }
        return conflicts == 0;
    };
    [&] {
        for (const SvgPoint& anchor : anchors)
            if (tryAt(anchor, preferred.x, preferred.y, false)) return;
        for (const double gap : kGaps) {
            for (const SvgPoint& anchor : anchors) {
                for (const auto& [sx, sy] : kDirections) {
                    if (tryAt(anchor, sx * (width / 2.0 + gap), sy * (height / 2.0 + gap),
                              gap > kTouching))
                        return;
                }
            }
        }
    }();
    if (found) obstacles.placed.push_back(best.box);
    return best;
}

SvgPoint leaderEnd(const LabelPlacement& p) {
    return {std::clamp(p.anchor.x, p.box.left, p.box.right),
            std::clamp(p.anchor.y, p.box.top, p.box.bottom)};
}

}  // namespace kalvoren
