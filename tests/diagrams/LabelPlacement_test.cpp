#include "diagrams/LabelPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalvoren {
namespace {

// A 200 x 100 plotting region framed by its four sides, as a cartesian diagram's axes.
LabelObstacles framed() {
    LabelObstacles o;
    o.area = {0, 0, 200, 100};
    const SvgPoint tl{0, 0}, tr{200, 0}, br{200, 100}, bl{0, 100};
    o.edges = {{tl, tr}, {tr, br}, {br, bl}, {bl, tl}};
    o.markerRadius = 4.0;
    return o;
}

bool clearOf(const LabelBox& box, const LabelObstacles& o) {
    if (!box.within(o.area)) return false;
    for (const SvgPoint& m : o.markers) {
        const LabelBox around{box.left - o.markerRadius, box.top - o.markerRadius,
                              box.right + o.markerRadius, box.bottom + o.markerRadius};
        if (around.holds(m)) return false;
    }
    for (const auto& [a, b] : o.edges)
        if (segmentCrossesBox(a, b, box)) return false;
    return true;
}

TEST(LabelPlacementTest, SegmentsAndBoxes) {
    const LabelBox box{10, 10, 20, 20};
    struct Case {
        SvgPoint a, b;
        bool crosses;
    };
    const Case cases[] = {
        {{0, 15}, {30, 15}, true},   // straight through
        {{15, 15}, {16, 16}, true},  // wholly inside
        {{0, 0}, {30, 30}, true},    // through the corners' diagonal
        {{0, 25}, {30, 25}, false},  // below
        {{0, 12}, {9, 12}, false},   // ends short of it
        {{25, 0}, {35, 30}, false},  // beside it, slanting
        {{0, 20}, {30, 20}, true},   // along its edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(segmentCrossesBox(c.a, c.b, box), c.crosses) << c.a.x << "," << c.a.y;
    EXPECT_TRUE((LabelBox{0, 0, 10, 10}.overlaps({5, 5, 15, 15})));
    EXPECT_FALSE((LabelBox{0, 0, 10, 10}.overlaps({10, 0, 20, 10})));  // touching only
}

// Each case: a 30 x 10 label naming the point (100, 50) unless said otherwise, with the
// obstacles of the fixture; where it lands and whether it needs a leader.
TEST(LabelPlacementTest, LabelsKeepClearOfMarkersFrameAndEachOther) {
    struct Case {
        const char* what;
        std::vector<SvgPoint> anchors;
        std::vector<SvgPoint> markers;
        SvgPoint preferred;
        bool moves;   // leaves its first place
        bool leader;  // far enough off its line to need one
    };
    const Case cases[] = {
        {"nothing in the way: centred on its line", {{100, 50}}, {}, {}, false, false},
        {"nothing in the way: at its preferred offset", {{100, 50}}, {}, {4, -10}, false, false},
        {"a marker under it: beside its line", {{100, 50}}, {{100, 50}}, {}, true, false},
        {"a cluster around it: further off, with a leader",
         {{100, 50}},
         {{100, 50},
          {80, 42},
          {120, 42},
          {80, 58},
          {120, 58},
          {100, 35},
          {100, 65},
          {70, 50},
          {130, 50},
          {75, 35},
          {125, 35},
          {75, 65},
          {125, 65}},
         {},
         true,
         true},
        {"at the right-hand axis: pulled inside, not across it", {{198, 50}}, {}, {}, true, false},
        {"at a corner: inside both axes", {{2, 98}}, {}, {}, true, false},
        {"a marker on the first anchor: the next anchor along the line",
         {{100, 50}, {150, 50}},
         {{100, 50}, {90, 40}, {110, 40}, {90, 60}, {110, 60}},
         {},
         true,
         false},
    };
    for (const Case& c : cases) {
        LabelObstacles o = framed();
        o.markers = c.markers;
        const LabelPlacement p = placeLabel(c.anchors, 30, 10, o, c.preferred);
        EXPECT_EQ(p.conflicts, 0) << c.what;
        EXPECT_TRUE(clearOf(p.box, o)) << c.what;
        const SvgPoint first{c.anchors[0].x + c.preferred.x, c.anchors[0].y + c.preferred.y};
        const bool moved = p.centre.x != first.x || p.centre.y != first.y;
        EXPECT_EQ(moved, c.moves) << c.what;
        EXPECT_EQ(p.leader, c.leader) << c.what;
        // The placed label is remembered, and a leader joins the box to its line.
        ASSERT_EQ(o.placed.size(), 1u) << c.what;
        if (p.leader) {
            const SvgPoint end = leaderEnd(p);
            EXPECT_TRUE(p.box.holds(end)) << c.what;
            EXPECT_FALSE(p.box.holds(p.anchor)) << c.what;
        }
    }
}

TEST(LabelPlacementTest, LabelsOfOneAnchorDoNotOverlap) {
    LabelObstacles o = framed();
    std::vector<LabelBox> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(placeLabel({{100, 50}}, 30, 10, o).box);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << i << " " << j;
}

// Nowhere is clear (markers everywhere): the place with the fewest conflicts, still inside
// the frame, rather than none.
TEST(LabelPlacementTest, CrowdedTakesTheLeastBadPlace) {
    LabelObstacles o = framed();
    for (int x = 4; x <= 196; x += 8)
        for (int y = 4; y <= 96; y += 8) o.markers.push_back({double(x), double(y)});
    const LabelPlacement p = placeLabel({{100, 50}}, 30, 10, o);
    EXPECT_GT(p.conflicts, 0);
    // Markers it could not avoid, but never the frame: inside it and off its sides.
    EXPECT_TRUE(p.box.within(o.area));
    for (const auto& [a, b] : o.edges) EXPECT_FALSE(segmentCrossesBox(a, b, p.box));
}

}  // namespace
}  // namespace kalvoren
