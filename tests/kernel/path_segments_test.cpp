/*
 * Checks how anchors with in and out handles map to cubic pieces and back, and how a stretch of a
 * path is copied into another array. Most tests start from the four-anchor path built by Square,
 * run one kernel call and read the resulting array. Values that single precision holds exactly are
 * compared with equality. Points and curves computed by splitting are compared within a tolerance,
 * the curves by sampling them in SameCurve.
 */
#include "geometry/path_segments.h"
#include "geometry/errors.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using cwtest::PointsNear;
using geometry::CubicSegment;
using geometry::FloatPoint;
using geometry::MakeCubic;
using geometry::MakePathSegment;
using geometry::PathPosition;
using geometry::PathSegment;
using geometry::Point2;
using geometry::SegmentArray;

// Coordinates pass through single precision on the way into a segment array.
constexpr double kSingle = 1e-5;

// Widens back to double so the result compares with Point2 literals. Equality holds only for
// coordinates a float represents exactly, such as the small integers used here.
Point2 P(FloatPoint p) { return geometry::ToPoint2(p); }

// A closed square path of four corners with retracted handles except on anchor 2.
SegmentArray Square() {
    // Arguments are anchor, in handle, out handle. Piece i runs from anchor i to the next one, so
    // pieces 0 and 3 are straight while 1 and 2 bend through the handles of anchor 2.
    SegmentArray square{
        MakePathSegment({0, 0}, {0, 0}, {0, 0}),
        MakePathSegment({10, 0}, {10, 0}, {10, 0}),
        MakePathSegment({10, 10}, {12, 8}, {8, 12}),
        MakePathSegment({0, 10}, {0, 10}, {0, 10}),
    };
    // MakePathSegment leaves corner at 0, so the flags are set afterwards. Flagging only anchors 1
    // and 3 lets a copy show whether a flag travelled with its own anchor.
    square[1].corner = 1;
    square[3].corner = 1;
    return square;
}

// Piece i of a segment array traced through the kernel, for comparing copied stretches by
// meaning: the point reached along the path.
testing::AssertionResult SameCurve(const CubicSegment& actual, const CubicSegment& expected) {
    // Two cubics that agree at four different parameters are the same curve, so five samples also
    // catch handles that differ while the end points match.
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        testing::AssertionResult near =
            PointsNear(geometry::PointAt(actual, t), geometry::PointAt(expected, t), kSingle * 10);
        // Stops at the first sample that differs and adds its parameter to the distance message
        // from PointsNear.
        if (!near) return near << " at t = " << t;
    }
    return testing::AssertionSuccess();
}

TEST(Segments, ValidationFailuresThrowTheKernelException) {
    const SegmentArray empty;
    EXPECT_THROW(geometry::FirstSegment(empty), geometry::InvalidArgument);
    EXPECT_THROW(geometry::BezierFromSegments(empty, 0), geometry::InvalidArgument);
    const SegmentArray square = Square();
    // Four anchors make four pieces, numbered 0 to 3, because the path closes; 4 is the first
    // index past the end.
    EXPECT_THROW(geometry::BezierFromSegments(square, 4), geometry::InvalidArgument);
    EXPECT_THROW(geometry::BezierFromSegments(square, -1), geometry::InvalidArgument);
    // The shell catches it as a standard invalid argument too.
    EXPECT_THROW(geometry::FirstSegment(empty), std::invalid_argument);
    EXPECT_EQ(P(geometry::FirstSegment(square).anchor), (Point2{0, 0}));
}

TEST(Segments, BezierFromSegmentsReadsHandlesAndWrapsToTheFirstAnchor) {
    const SegmentArray square = Square();
    // Piece 1 takes its start and first handle from anchor 1, whose out handle is retracted, so p1
    // equals p0. Its second handle is the in handle of anchor 2, not the out handle.
    const CubicSegment second = geometry::BezierFromSegments(square, 1);
    EXPECT_EQ(second.p0, (Point2{10, 0}));
    EXPECT_EQ(second.p1, (Point2{10, 0}));
    EXPECT_EQ(second.p2, (Point2{12, 8}));
    EXPECT_EQ(second.p3, (Point2{10, 10}));
    // Piece 3 starts at the last anchor, so its end has to come from anchor 0.
    const CubicSegment closing = geometry::BezierFromSegments(square, 3);
    EXPECT_EQ(closing.p0, (Point2{0, 10}));
    EXPECT_EQ(closing.p3, (Point2{0, 0}));
}

TEST(Segments, MakePathSegmentNarrowsToSinglePrecisionWithCornerZero) {
    const PathSegment s = MakePathSegment({0.1, 2}, {3, 4}, {5, 6});
    // 0.1 has no exact float value, so the expected value must be the float literal; comparing
    // with the double 0.1 would fail.
    EXPECT_EQ(s.anchor.x, 0.1f);
    EXPECT_EQ(P(s.in), (Point2{3, 4}));
    EXPECT_EQ(P(s.out), (Point2{5, 6}));
    EXPECT_EQ(s.corner, 0);
}

TEST(Segments, AppendCubicJoinsAtSharedAnchors) {
    const CubicSegment first = MakeCubic({0, 0}, {1, 2}, {3, 2}, {4, 0});
    const CubicSegment second = MakeCubic({4, 0}, {5, -2}, {7, -2}, {8, 0});
    SegmentArray path;
    geometry::AppendCubic(path, first, 0);
    geometry::AppendCubic(path, second, 1);
    // Two curves give three anchors, not four: the second append reuses the last anchor and adds
    // only its own end.
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(P(path[0].anchor), first.p0);
    // Nothing arrives at the start of the path, so its in handle rests on the anchor. The out
    // handle of the last anchor does the same.
    EXPECT_EQ(P(path[0].in), first.p0);
    EXPECT_EQ(P(path[0].out), first.p1);
    EXPECT_EQ(P(path[1].anchor), first.p3);
    EXPECT_EQ(P(path[1].in), first.p2);
    // The shared anchor keeps the in handle from the first curve and takes its out handle and
    // corner flag from the second.
    EXPECT_EQ(P(path[1].out), second.p1);
    EXPECT_EQ(path[1].corner, 1);
    EXPECT_EQ(P(path[2].in), second.p2);
    EXPECT_EQ(P(path[2].out), second.p3);
    EXPECT_EQ(path[2].corner, 0);
    // Read back, the array holds exactly the two curves.
    EXPECT_TRUE(SameCurve(geometry::BezierFromSegments(path, 0), first));
    // Only pieces 0 and 1 are compared; index 2 would be the closing piece from the last anchor
    // back to the start.
    EXPECT_TRUE(SameCurve(geometry::BezierFromSegments(path, 1), second));
}

TEST(Segments, AppendCubicCornerFlagOfTheFirstPieceLandsOnTheStartAnchor) {
    SegmentArray path;
    geometry::AppendCubic(path, MakeCubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), 1);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].corner, 1);
    EXPECT_EQ(path[1].corner, 0);
}

TEST(CopyPortion, WithinOnePieceGivesTheTwoEndsOfTheSubCurve) {
    const SegmentArray square = Square();
    SegmentArray out;
    geometry::CopyPathPortion({1, 0.2}, square, {1, 0.7}, out);
    // Both positions lie on piece 1, so no existing anchor is passed and the result is just the
    // two cut points.
    ASSERT_EQ(out.size(), 2u);
    const CubicSegment piece = geometry::BezierFromSegments(square, 1);
    // The copied piece has its own parameter from 0 to 1: its middle corresponds to 0.45 on the
    // original, halfway between 0.2 and 0.7.
    EXPECT_TRUE(SameCurve(geometry::BezierFromSegments(out, 0), geometry::SubSegment(piece, 0.2, 0.7)));
    EXPECT_TRUE(PointsNear(P(out[0].anchor), geometry::PointAt(piece, 0.2), kSingle));
    EXPECT_TRUE(PointsNear(P(out[1].anchor), geometry::PointAt(piece, 0.7), kSingle));
}

TEST(CopyPortion, AcrossTheClosingPointOfAClosedPath) {
    const SegmentArray square = Square();
    SegmentArray out;
    // From the middle of the last side (piece 3, the closing piece) to the middle of the first.
    geometry::CopyPathPortion({3, 0.5}, square, {0, 0.5}, out);
    // The start piece number is higher than the end one, so the copy runs on through anchor 0.
    // That gives the cut at (0, 5), the anchor (0, 0) and the cut at (5, 0).
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(PointsNear(P(out[0].anchor), {0, 5}, kSingle));
    EXPECT_EQ(P(out[1].anchor), (Point2{0, 0}));
    EXPECT_TRUE(PointsNear(P(out[2].anchor), {5, 0}, kSingle));
    EXPECT_TRUE(SameCurve(geometry::BezierFromSegments(out, 0),
                          geometry::SplitAt(geometry::BezierFromSegments(square, 3), 0.5).right));
    EXPECT_TRUE(SameCurve(geometry::BezierFromSegments(out, 1),
                          geometry::SplitAt(geometry::BezierFromSegments(square, 0), 0.5).left));
}

TEST(CopyPortion, PassedAnchorsAreCopiedWithTheirCornerFlags) {
    const SegmentArray square = Square();
    SegmentArray out;
    geometry::CopyPathPortion({0, 0.5}, square, {2, 0.5}, out);
    // Two cut points with anchors 1 and 2 between them.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(P(out[1].anchor), (Point2{10, 0}));
    EXPECT_EQ(out[1].corner, 1);
    // Anchor 2 keeps its in handle; its out handle is cut to the split of piece 2.
    EXPECT_EQ(P(out[2].in), (Point2{12, 8}));
    const CubicSegment piece2 = geometry::BezierFromSegments(square, 2);
    EXPECT_TRUE(SameCurve(geometry::BezierFromSegments(out, 2), geometry::SplitAt(piece2, 0.5).left));
    // Piece 1 lies wholly inside the stretch, so it must come through uncut.
    EXPECT_TRUE(SameCurve(geometry::BezierFromSegments(out, 1), geometry::BezierFromSegments(square, 1)));
}

TEST(CopyPortion, EndsOnAnchorsAreCopiedUnchanged) {
    const SegmentArray square = Square();
    SegmentArray out;
    // from.t = 1 starts on anchor 2 as it is; to.t = 0 ends on anchor 3 as it is.
    geometry::CopyPathPortion({1, 1.0}, square, {3, 0.0}, out);
    // Neither end needs a split, so no extra points appear next to anchors 2 and 3.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(P(out[0].anchor), (Point2{10, 10}));
    EXPECT_EQ(P(out[0].in), (Point2{12, 8}));
    // The out handle keeps its full length, since piece 2 is copied whole.
    EXPECT_EQ(P(out[0].out), (Point2{8, 12}));
    EXPECT_EQ(P(out[1].anchor), (Point2{0, 10}));
    EXPECT_EQ(out[1].corner, 1);
}

TEST(CopyPortion, JustInsideThePieceEndsIsStillSplit) {
    const SegmentArray square = Square();
    SegmentArray out;
    // Far enough from both ends to count as a proper split on both sides.
    geometry::CopyPathPortion({1, 1 - 1e-6}, square, {3, 1e-6}, out);
    // The count is what proves the splits: cut, anchor 2, anchor 3, cut. The cuts lie so close to
    // the anchors that their coordinates alone could not tell the two apart.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(PointsNear(P(out[0].anchor), {10, 10}, 1e-3));
    EXPECT_TRUE(PointsNear(P(out[3].anchor), {0, 10}, 1e-3));
}

TEST(CopyPortion, OutOfRangePiecesThrowBeforeAppending) {
    const SegmentArray square = Square();
    SegmentArray out;
    // The start position is valid here and only the end is not, so both must be checked before
    // anything is written.
    EXPECT_THROW(geometry::CopyPathPortion({0, 0.5}, square, {4, 0.5}, out), geometry::InvalidArgument);
    EXPECT_THROW(geometry::CopyPathPortion({-1, 0.5}, square, {1, 0.5}, out), geometry::InvalidArgument);
    EXPECT_THROW(geometry::CopyPathPortion({0, 0.5}, SegmentArray{}, {0, 0.7}, out), geometry::InvalidArgument);
    // The same output array went through all three failed calls, so one stray append from any of
    // them would show here.
    EXPECT_TRUE(out.empty());
}

TEST(Records, HitRecordDefaultsToNoHit) {
    const geometry::PathHit hit;
    EXPECT_EQ(hit.present, 0);
    EXPECT_EQ(hit.art, nullptr);
    // The anchor code is itself 0, so a zero code cannot stand for a miss; the checks above use
    // present and art for that.
    EXPECT_EQ(geometry::kHitAnchor, 0);
    EXPECT_EQ(geometry::kHitCurve, 3);
}

}  // namespace
