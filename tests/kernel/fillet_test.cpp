// The fillet path: which parts of the sources are kept, the closed flag, and the arc between the
// contacts lying on the circle.
#include "geometry/fillet.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using geometry::FilletPath;
using geometry::Point2;
using geometry::SegmentArray;
using geometry::TangentCircle;

// Anchors are single precision.
constexpr double kAnchorSlack = 1e-5;
// A cubic through at most a quarter circle strays from it by less than this share of the radius.
constexpr double kArcRadialError = 3e-4;

// Corner anchors whose handles lie a third of the way to their neighbours, so that each piece
// runs at constant speed and t measures along it (closed: the first and last are neighbours).
SegmentArray Polyline(const std::vector<Point2>& points, bool closed = false) {
    SegmentArray anchors;
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k) {
        const Point2 p = points[k];
        const bool hasPrevious = k > 0 || closed;
        const bool hasNext = k + 1 < n || closed;
        const Point2 previous = hasPrevious ? points[(k + n - 1) % n] : p;
        const Point2 next = hasNext ? points[(k + 1) % n] : p;
        geometry::PathSegment s = geometry::MakePathSegment(p, p + (previous - p) / 3, p + (next - p) / 3);
        s.corner = 1;
        anchors.push_back(s);
    }
    return anchors;
}

TangentCircle OnOnePath(int indexA, double tA, int indexB, double tB, Point2 centre, double radius) {
    static int path = 0;
    return {&path, indexA, tA, &path, indexB, tB, centre, radius};
}

std::vector<Point2> AnchorsOf(const FilletPath& path) {
    std::vector<Point2> points;
    for (const geometry::PathSegment& s : path.anchors) points.push_back(geometry::ToPoint2(s.anchor));
    return points;
}

void ExpectAnchors(const FilletPath& path, const std::vector<Point2>& expected) {
    const std::vector<Point2> actual = AnchorsOf(path);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_TRUE(cwtest::PointsNear(actual[k], expected[k], kAnchorSlack)) << "anchor " << k;
    }
}

// Every piece that is not straight lies on the circle.
void ExpectCurvedPiecesOn(const FilletPath& path, Point2 centre, double radius) {
    const int pieces = static_cast<int>(path.anchors.size()) - (path.closed ? 0 : 1);
    int curved = 0;
    for (int k = 0; k < pieces; ++k) {
        const geometry::CubicSegment piece = geometry::BezierFromSegments(path.anchors, k);
        if (geometry::IsStraight(piece)) continue;
        ++curved;
        for (const double t : {0.0, 0.5, 1.0}) {
            EXPECT_NEAR(geometry::Distance(geometry::PointAt(piece, t), centre), radius,
                        kArcRadialError * radius + kAnchorSlack);
        }
    }
    EXPECT_GT(curved, 0);
}

// The corner of (0, 0) -> (10, 0) -> (10, 10) rounded with radius 2: contacts (8, 0) and (10, 2).
const SegmentArray kCorner = Polyline({{0, 0}, {10, 0}, {10, 10}});
const TangentCircle kCornerCircle = OnOnePath(0, 0.8, 1, 0.2, {8, 2}, 2);

TEST(BuildFilletPath, TheOuterCaseOfAnOpenPolylineKeepsBothEndsAndStaysOpen) {
    const std::optional<FilletPath> fillet =
        geometry::BuildFilletPath(kCornerCircle, true, 1.5 * geometry::kPi, 0, {kCorner, false}, {kCorner, false});
    ASSERT_TRUE(fillet);
    EXPECT_FALSE(fillet->closed) << "closing it would add a segment from (10, 10) back to (0, 0)";
    ExpectAnchors(*fillet, {{0, 0}, {8, 0}, {10, 2}, {10, 10}});
    ExpectCurvedPiecesOn(*fillet, {8, 2}, 2);
    EXPECT_NE(fillet->anchors.front().corner, 0);
    EXPECT_NE(fillet->anchors.back().corner, 0);
}

TEST(BuildFilletPath, ACornerOfAClosedSquareOnItsClosingPieceClosesThroughAnchorZero) {
    const SegmentArray square = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // The corner at (0, 10): contacts (2, 10) on piece 2 and (0, 8) on the closing piece.
    const std::optional<FilletPath> fillet = geometry::BuildFilletPath(
        OnOnePath(2, 0.8, 3, 0.2, {2, 8}, 2), true, geometry::kHalfPi, geometry::kPi, {square, true}, {square, true});
    ASSERT_TRUE(fillet);
    EXPECT_TRUE(fillet->closed);
    ExpectAnchors(*fillet, {{0, 0}, {10, 0}, {10, 10}, {2, 10}, {0, 8}});
    ExpectCurvedPiecesOn(*fillet, {2, 8}, 2);
}

TEST(BuildFilletPath, TheInnerCaseIsTheLoopBetweenTheContactsClosedByTheArc) {
    // The path crosses itself at (5, 0); the circle sits in the loop's corner there.
    const SegmentArray loop = Polyline({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, -5}});
    const std::optional<FilletPath> fillet =
        geometry::BuildFilletPath(OnOnePath(0, 0.7, 3, 10.0 / 15 - 2.0 / 15, {7, 2}, 2), false, 1.5 * geometry::kPi,
                                  geometry::kPi, {loop, false}, {loop, false});
    ASSERT_TRUE(fillet);
    EXPECT_TRUE(fillet->closed);
    ExpectAnchors(*fillet, {{10, 0}, {10, 10}, {5, 10}, {5, 2}, {7, 0}});
    ExpectCurvedPiecesOn(*fillet, {7, 2}, 2);
}

TEST(BuildFilletPath, AContactAtTheVeryEndOfAPieceAddsNoDegenerateSegment) {
    // The same corner with an extra anchor at the first contact: that contact lies at t = 0 of
    // piece 1, so nothing of piece 1 is kept before the arc.
    const SegmentArray corner = Polyline({{0, 0}, {8, 0}, {10, 0}, {10, 10}});
    const std::optional<FilletPath> fillet = geometry::BuildFilletPath(
        OnOnePath(1, 0, 2, 0.2, {8, 2}, 2), true, 1.5 * geometry::kPi, 0, {corner, false}, {corner, false});
    ASSERT_TRUE(fillet);
    ExpectAnchors(*fillet, {{0, 0}, {8, 0}, {10, 2}, {10, 10}});
}

TEST(BuildFilletPath, BothContactsOnOnePieceIsNoFillet) {
    EXPECT_FALSE(geometry::BuildFilletPath(OnOnePath(0, 0.2, 0, 0.8, {5, 2}, 2), true, 0, 1, {kCorner, false},
                                           {kCorner, false}));
}

TEST(BuildFilletPath, TwoPathsKeepThePartsRunningIntoTheArcWithTheirCornerFlags) {
    // (0, 0) -> (5, 0) -> (10, 0) and (10, 10) -> (10, 5) -> (10, -5): rounded at (10, 0), R 2.
    SegmentArray a = Polyline({{0, 0}, {5, 0}, {10, 0}});
    a[1].corner = 0;
    const SegmentArray b = Polyline({{10, 10}, {10, 5}, {10, -5}});
    static int pathA = 0, pathB = 0;
    const TangentCircle circle{&pathA, 1, 0.6, &pathB, 1, 0.3, {8, 2}, 2};
    const std::optional<FilletPath> fillet =
        geometry::BuildFilletPath(circle, true, 1.5 * geometry::kPi, 0, {a, false}, {b, false});
    ASSERT_TRUE(fillet);
    EXPECT_FALSE(fillet->closed);
    // B runs downwards, against the arc's end: its part before the contact is kept, reversed.
    ExpectAnchors(*fillet, {{0, 0}, {5, 0}, {8, 0}, {10, 2}, {10, 5}, {10, 10}});
    EXPECT_EQ(fillet->anchors[1].corner, 0);
    EXPECT_NE(fillet->anchors[4].corner, 0);
    ExpectCurvedPiecesOn(*fillet, {8, 2}, 2);
}

TEST(BuildFilletPath, AFirstPathRunningAwayFromTheArcIsKeptReversed) {
    // The first path runs right to left, away from the corner at (10, 0): its part beyond the
    // contact leads into the arc once reversed.
    const SegmentArray a = Polyline({{10, 0}, {5, 0}, {0, 0}});
    const SegmentArray b = Polyline({{10, 10}, {10, 5}, {10, -5}});
    static int pathA = 0, pathB = 0;
    const TangentCircle circle{&pathA, 0, 0.4, &pathB, 1, 0.3, {8, 2}, 2};
    const std::optional<FilletPath> fillet =
        geometry::BuildFilletPath(circle, true, 1.5 * geometry::kPi, 0, {a, false}, {b, false});
    ASSERT_TRUE(fillet);
    ExpectAnchors(*fillet, {{0, 0}, {5, 0}, {8, 0}, {10, 2}, {10, 5}, {10, 10}});
    ExpectCurvedPiecesOn(*fillet, {8, 2}, 2);
}

TEST(BuildFilletPath, AClosedSourceContributesOnlyItsContact) {
    const SegmentArray square = Polyline({{0, -10}, {10, -10}, {10, 0}, {0, 0}}, true);
    const SegmentArray line = Polyline({{10, 2}, {10, 10}});
    static int pathA = 0, pathB = 0;
    // The square's top side (piece 2, running left) and the line going up from (10, 2).
    const TangentCircle circle{&pathA, 2, 0.2, &pathB, 0, 0, {8, 2}, 2};
    const std::optional<FilletPath> fillet =
        geometry::BuildFilletPath(circle, true, 1.5 * geometry::kPi, 0, {square, true}, {line, false});
    ASSERT_TRUE(fillet);
    ExpectAnchors(*fillet, {{8, 0}, {10, 2}, {10, 10}});
}

}  // namespace
