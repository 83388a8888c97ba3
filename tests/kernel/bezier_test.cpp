/*
 * Checks the basic operations on one cubic: evaluation, splitting, end tangents, straightness,
 * hull and boxes. Random curves are held to identities that any cubic obeys, while tables of small
 * hand-made curves fix the special cases, above all handles that lie on or almost on their
 * anchors. Points that should be carried over unchanged are compared with EXPECT_EQ, computed ones
 * within kExact. Evaluation is tested first, because the split tests use PointAt as their
 * reference.
 */
#include "geometry/bezier.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using cwtest::kExact;
using cwtest::PointsNear;
using geometry::CubicSegment;
using geometry::MakeCubic;
using geometry::Point2;

// Half the retracted-handle guard: a handle this long counts as retracted.
constexpr double kShortHandle = geometry::kRetractedLength / 2;

TEST(Cubic, CoefficientsAgreeWithTheControlPoints) {
    std::mt19937 engine(31);
    for (int n = 0; n < 50; ++n) {
        const CubicSegment c = cwtest::RandomCubic(engine, 100);
        SCOPED_TRACE(cwtest::Describe(c));
        EXPECT_TRUE(PointsNear(geometry::PointAt(c, 0), c.p0, kExact));
        EXPECT_TRUE(PointsNear(geometry::PointAt(c, 1), c.p3, kExact));
        // At the ends, the first derivative of a cubic is three times the adjoining control leg,
        // and the second derivative at 0 is six times the second difference of the first three
        // points.
        EXPECT_TRUE(PointsNear(geometry::DerivativeAt(c, 0), 3 * (c.p1 - c.p0), kExact));
        EXPECT_TRUE(PointsNear(geometry::DerivativeAt(c, 1), 3 * (c.p3 - c.p2), kExact));
        EXPECT_TRUE(PointsNear(geometry::SecondDerivativeAt(c, 0), 6 * (c.p0 - 2 * c.p1 + c.p2), kExact));
        // The curve point at 0.5 from the Bernstein form.
        EXPECT_TRUE(PointsNear(geometry::PointAt(c, 0.5), (c.p0 + 3 * c.p1 + 3 * c.p2 + c.p3) / 8, kExact));
    }
}

TEST(Split, HalvesTraceTheOriginalCurve) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> parameter(0.05, 0.95);
    for (int n = 0; n < 50; ++n) {
        const CubicSegment c = cwtest::RandomCubic(engine, 100);
        const double t = parameter(engine);
        SCOPED_TRACE(cwtest::Describe(c) + " at " + std::to_string(t));
        // Both ways of splitting must keep the parameter as well as the shape. For t = 0.4, the
        // point at 0.3 on the left half is the original at 0.12, and on the right half the
        // original at 0.4 + 0.3 · 0.6 = 0.58.
        for (const auto& halves : {geometry::SplitAt(c, t), geometry::SplitAtPlain(c, t)}) {
            for (const double s : {0.0, 0.3, 0.7, 1.0}) {
                EXPECT_TRUE(PointsNear(geometry::PointAt(halves.left, s), geometry::PointAt(c, s * t), kExact));
                EXPECT_TRUE(
                    PointsNear(geometry::PointAt(halves.right, s), geometry::PointAt(c, t + s * (1 - t)), kExact));
            }
        }
        // The piece runs from t/2 to t, so its middle is the original at 0.75t.
        const CubicSegment middle = geometry::SubSegment(c, t / 2, t);
        EXPECT_TRUE(PointsNear(geometry::PointAt(middle, 0.5), geometry::PointAt(c, 0.75 * t), kExact));
    }
}

TEST(Split, RetractedHandlesStayRetracted) {
    // A straight host segment: both handles on their anchors.
    const CubicSegment line = MakeCubic({0, 0}, {0, 0}, {10, 4}, {10, 4});
    // Plain de Casteljau would leave the left inner handle at (2.5, 1), off the cut point (5, 2).
    // Keeping it retracted changes the speed along the line: the left half reaches (2.5, 1) at
    // 0.5, where the original at 0.25 is only at about (1.56, 0.63). So the parameter identity of
    // the test above does not hold for such segments, only the shape.
    const geometry::SplitHalves halves = geometry::SplitAt(line, 0.5);
    const Point2 q = geometry::PointAt(line, 0.5);
    EXPECT_EQ(halves.left.p1, halves.left.p0);
    EXPECT_EQ(halves.left.p2, halves.left.p3);
    EXPECT_EQ(halves.right.p1, halves.right.p0);
    EXPECT_EQ(halves.right.p2, halves.right.p3);
    EXPECT_TRUE(PointsNear(halves.left.p3, q, kExact));
    EXPECT_TRUE(PointsNear(halves.right.p0, q, kExact));

    // Handles just shorter than the guard still count as retracted.
    const CubicSegment nearly = MakeCubic({0, 0}, {kShortHandle, 0}, {10, kShortHandle}, {10, 0});
    const geometry::SplitHalves nearlyHalves = geometry::SplitAt(nearly, 0.3);
    // The outer handles started off their anchors by half the guard, so exact equality shows that
    // they were moved onto them.
    EXPECT_EQ(nearlyHalves.left.p1, nearlyHalves.left.p0);
    EXPECT_EQ(nearlyHalves.right.p2, nearlyHalves.right.p3);

    // One extended handle: ordinary de Casteljau halves, the inner handles off the anchors.
    const CubicSegment oneHandle = MakeCubic({0, 0}, {3, 3}, {10, 0}, {10, 0});
    // A single extended handle is enough to get the plain split. Here the left inner handle lands
    // at (4, 1.5) and the cut point at (6.125, 1.125).
    const geometry::SplitHalves plain = geometry::SplitAtPlain(oneHandle, 0.5);
    const geometry::SplitHalves split = geometry::SplitAt(oneHandle, 0.5);
    EXPECT_EQ(split.left.p1, plain.left.p1);
    EXPECT_EQ(split.left.p2, plain.left.p2);
    EXPECT_EQ(split.right.p1, plain.right.p1);
    EXPECT_NE(split.left.p2, split.left.p3);
}

TEST(Split, SubSegmentOfAnEmptyRangeIsAPoint) {
    const CubicSegment c = MakeCubic({0, 0}, {1, 3}, {4, 3}, {5, 0});
    // A reversed range counts as empty too, and the point is always taken at t0, not t1. With t0 =
    // 1 nothing of the curve is left, so rescaling t1 to the remainder would divide by zero.
    for (const auto& [t0, t1] : {std::pair{0.4, 0.4}, std::pair{1.0, 1.0}, std::pair{0.6, 0.2}}) {
        const CubicSegment piece = geometry::SubSegment(c, t0, t1);
        EXPECT_TRUE(PointsNear(piece.p0, geometry::PointAt(c, t0), kExact));
        EXPECT_EQ(piece.p0, piece.p3);
        EXPECT_EQ(piece.p1, piece.p2);
    }
}

TEST(Tangents, FallBackPastRetractedHandles) {
    struct Case {
        const char* name;
        CubicSegment segment;
        Point2 start;
        Point2 end;
    };
    // The tangents are not normalised: each is the vector between the anchor and the nearest
    // control point further away than the guard. With the end handle retracted, the end tangent is
    // (4, 0) - (1, 2) = (3, -2). When all points are equal it is the zero vector, which callers
    // must handle before dividing by its length.
    const Case cases[] = {
        {"both handles extended", MakeCubic({0, 0}, {1, 2}, {3, 2}, {4, 0}), {1, 2}, {1, -2}},
        {"start handle retracted", MakeCubic({0, 0}, {0, 0}, {3, 2}, {4, 0}), {3, 2}, {1, -2}},
        {"end handle retracted", MakeCubic({0, 0}, {1, 2}, {4, 0}, {4, 0}), {1, 2}, {3, -2}},
        {"both handles on the start anchor", MakeCubic({0, 0}, {0, 0}, {0, 0}, {4, 1}), {4, 1}, {4, 1}},
        {"handle shorter than the guard", MakeCubic({0, 0}, {1e-6, 0}, {3, 2}, {4, 0}), {3, 2}, {1, -2}},
        {"all points equal", MakeCubic({2, 2}, {2, 2}, {2, 2}, {2, 2}), {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PointsNear(geometry::StartTangent(c.segment), c.start, kExact));
        EXPECT_TRUE(PointsNear(geometry::EndTangent(c.segment), c.end, kExact));
    }
}

TEST(Straightness, JudgedAgainstTheMiddleLeg) {
    struct Case {
        const char* name;
        CubicSegment segment;
        bool straight;
    };
    // When both handles coincide, the middle leg has no length and the segment counts as straight
    // whatever the chord. The third row is such a curve, though its middle rises to 0.75 above the
    // chord, so a true result does not promise that the curve follows its chord.
    const Case cases[] = {
        {"retracted handles", MakeCubic({0, 0}, {0, 0}, {5, 5}, {5, 5}), true},
        {"handles on the chord", MakeCubic({0, 0}, {1, 1}, {2, 2}, {3, 3}), true},
        {"handles coincide off the chord", MakeCubic({0, 0}, {1, 1}, {1, 1}, {2, 0}), true},
        {"one handle off the chord", MakeCubic({0, 0}, {1, 0.5}, {2, 2}, {3, 3}), false},
        {"arc", MakeCubic({0, 0}, {0, 1}, {1, 1}, {1, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometry::IsStraight(c.segment), c.straight);
    }
}

TEST(Hull, HandMadeCases) {
    struct Case {
        const char* name;
        CubicSegment segment;
        std::vector<Point2> hull;
    };
    // The hull starts at the lowest point, the leftmost of several, and goes round
    // counter-clockwise; the order is part of the contract because vertices are compared by index.
    // Collinear points reduce to the lowest one alone, so the hull does not give the extent of a
    // straight segment.
    const Case cases[] = {
        {"square corners", MakeCubic({1, 1}, {0, 1}, {0, 0}, {1, 0}), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"inner handle inside the triangle", MakeCubic({0, 0}, {1, 0.5}, {2, 2}, {4, 0}), {{0, 0}, {4, 0}, {2, 2}}},
        {"collinear points", MakeCubic({3, 3}, {1, 1}, {2, 2}, {0, 0}), {{0, 0}}},
        {"all points equal", MakeCubic({2, 2}, {2, 2}, {2, 2}, {2, 2}), {{2, 2}}},
        {"lowest tie broken by x", MakeCubic({5, 0}, {2, 0}, {2, 3}, {5, 3}), {{2, 0}, {5, 0}, {5, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const geometry::Hull hull = geometry::ConvexHull(c.segment);
        // Must stop the test on a mismatch, as the loop below indexes the expected vertices by the
        // hull's count.
        ASSERT_EQ(hull.count, static_cast<int>(c.hull.size()));
        for (int i = 0; i < hull.count; ++i) EXPECT_EQ(hull.points[i], c.hull[i]) << "vertex " << i;
    }
}

TEST(Hull, RandomHullsAreConvexCounterClockwiseAndHoldEveryControlPoint) {
    std::mt19937 engine(2024);
    for (int n = 0; n < 200; ++n) {
        const CubicSegment c = cwtest::RandomCubic(engine, 10);
        SCOPED_TRACE(cwtest::Describe(c));
        const geometry::Hull hull = geometry::ConvexHull(c);
        // With fewer than three vertices there would be no area, and the edge test below would say
        // little.
        ASSERT_GE(hull.count, 3);
        for (int i = 0; i < hull.count; ++i) {
            const Point2 from = hull.points[i];
            // The remainder closes the ring, so the edge from the last vertex to the first is
            // checked as well.
            const Point2 to = hull.points[(i + 1) % hull.count];
            for (const Point2 p : {c.p0, c.p1, c.p2, c.p3}) {
                // Every control point on or left of every edge.
                EXPECT_GE(geometry::Cross(to - from, p - from), -kExact);
            }
        }
    }
}

TEST(Box, ControlBoxAndChordDistance) {
    const CubicSegment c = MakeCubic({1, 5}, {-2, 0}, {4, 7}, {3, -1});
    // The box bounds the control points, not the curve: minX is -2 from the first handle, which
    // the curve itself never reaches. It still encloses the curve, since a cubic stays within the
    // hull of its control points.
    const geometry::Box box = geometry::ControlBox(c);
    EXPECT_EQ(box.minX, -2);
    EXPECT_EQ(box.minY, -1);
    EXPECT_EQ(box.maxX, 4);
    EXPECT_EQ(box.maxY, 7);
    EXPECT_NEAR(geometry::ChordDistance(c, 0, 1), geometry::Distance(c.p0, c.p3), kExact);
}

}  // namespace
