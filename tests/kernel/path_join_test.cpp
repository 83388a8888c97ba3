// What a join does to the anchors: welds, bridges and closing, on hand-made segment arrays.
#include "geometry/path_join.h"

#include <gtest/gtest.h>

namespace geometry {
namespace {

PathSegment Segment(FloatPoint anchor, FloatPoint in, FloatPoint out, std::uint8_t corner = 0) {
    PathSegment s;
    s.anchor = anchor;
    s.in = in;
    s.out = out;
    s.corner = corner;
    return s;
}
PathSegment Corner(FloatPoint at) { return Segment(at, at, at, 1); }

void ExpectPoint(FloatPoint actual, FloatPoint expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}

const GapRules kSmoothConnect{0.28, true, 10, true};

TEST(PathJoin, AWeldMovesBothAnchorsWithTheirHandlesToTheMidpoint) {
    PathSegment a = Segment({0, 0}, {-1, 1}, {1, 1});
    PathSegment b = Segment({2, 0}, {1, -1}, {3, -1});
    WeldSegments(a, b);
    ExpectPoint(a.anchor, {1, 0});
    ExpectPoint(a.in, {0, 1});
    ExpectPoint(b.anchor, {1, 0});
    ExpectPoint(b.out, {2, -1});
}

TEST(PathJoin, ReversingRunsTheCurveBackwards) {
    SegmentArray s = {Segment({0, 0}, {0, 0}, {1, 1}), Segment({3, 0}, {2, 1}, {3, 0})};
    ReverseSegments(s);
    ExpectPoint(s[0].anchor, {3, 0});
    ExpectPoint(s[0].out, {2, 1});
    ExpectPoint(s[1].in, {1, 1});
}

TEST(PathJoin, ASmoothBridgeWithoutAnyDirectionGetsAHandleOnItsAnchor) {
    // The end's own handle is retracted and the neighbour's handle lies on the end anchor too.
    ChainSegments chain = {Segment({0, 0}, {0, 0}, {100, 0}), Corner({100, 0})};
    const SegmentArray piece = {Corner({105, 0}), Corner({200, 0})};
    AppendPiece(chain, piece, kSmoothConnect);
    ASSERT_EQ(chain.size(), 4u);
    ExpectPoint(chain[1].out, {100, 0});
    // The piece's end direction comes from its neighbour: along −x, 5/3 long.
    ExpectPoint(chain[2].in, {105 - 5.0f / 3, 0});
}

TEST(PathJoin, PrependingWeldsIntoTheChainsFirstAnchor) {
    ChainSegments chain = {Segment({0, 0}, {-1, 0}, {1, 0}), Corner({10, 0})};
    const SegmentArray piece = {Corner({-10, 0}), Segment({-0.1f, 0}, {-2, 1}, {-0.1f, 0})};
    PrependPiece(chain, piece, kSmoothConnect);
    ASSERT_EQ(chain.size(), 3u);
    ExpectPoint(chain[1].anchor, {-0.05f, 0});
    ExpectPoint(chain[1].in, {-1.95f, 1});  // the piece's handle, moved with its anchor
    ExpectPoint(chain[1].out, {0.95f, 0});
    EXPECT_NE(chain[1].corner, 0);
}

TEST(PathJoin, ClosingTwoAnchorsWithinTheWeldThresholdLeavesOne) {
    ChainSegments chain = {Segment({0, 0}, {-1, 0}, {5, 5}), Segment({0.2f, 0}, {4, 4}, {1, 1})};
    ASSERT_TRUE(CloseChain(chain, kSmoothConnect));
    ASSERT_EQ(chain.size(), 1u);
    ExpectPoint(chain[0].anchor, {0.1f, 0});
    ExpectPoint(chain[0].in, {3.9f, 4});  // the last anchor's in-handle, moved with it
    ExpectPoint(chain[0].out, {5.1f, 5});
}

TEST(PathJoin, ClosingBeyondBothThresholdsLeavesTheChainOpen) {
    ChainSegments chain = {Corner({0, 0}), Corner({50, 0}), Corner({0, 11})};
    EXPECT_FALSE(CloseChain(chain, kSmoothConnect));
    EXPECT_EQ(chain.size(), 3u);
    EXPECT_FALSE(CloseChain(chain, {0.28, false, 100, false}));
}

}  // namespace
}  // namespace geometry
