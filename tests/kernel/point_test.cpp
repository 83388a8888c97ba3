/*
 * Pins down the edge behaviour of the basic vector, angle and line functions: lengths at the zero
 * guard, angles at the ends of their ranges, and lines that are parallel, coincident or barely
 * touching. The tests share no state and can run in any order. Exact equality is used where a
 * result must be returned unchanged or be exactly zero, and a tolerance where rounding is
 * expected. The two table tests name the current row in a trace, so a failure shows which case
 * broke.
 */
#include "geometry/point.h"
#include "geometry/lines.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using cwtest::kExact;
using cwtest::PointsNear;
using geometry::kPi;
using geometry::kTwoPi;
using geometry::kZeroLength;
using geometry::Point2;

TEST(VectorGuards, NormalizeAndScaleGiveZeroAtTheZeroLengthGuardAndScaleJustAboveIt) {
    EXPECT_EQ(geometry::Normalize({0, 0}), (Point2{0, 0}));
    EXPECT_EQ(geometry::ScaleToLength({0, 0}, 5), (Point2{0, 0}));

    // The guard is inclusive: a vector exactly kZeroLength long still counts as having no
    // direction.
    const Point2 atGuard{kZeroLength, 0};
    EXPECT_EQ(geometry::Normalize(atGuard), (Point2{0, 0}));
    EXPECT_EQ(geometry::ScaleToLength(atGuard, 5), (Point2{0, 0}));

    // The next double above the guard. Even this tiny vector must come out at full length, so the
    // cut-off is a sharp step.
    const Point2 aboveGuard{0, std::nextafter(kZeroLength, 1.0)};
    EXPECT_TRUE(PointsNear(geometry::Normalize(aboveGuard), {0, 1}, kExact));
    EXPECT_TRUE(PointsNear(geometry::ScaleToLength(aboveGuard, 5), {0, 5}, kExact));
}

TEST(VectorGuards, ScaleToLengthKeepsDirection) {
    const Point2 scaled = geometry::ScaleToLength({3, -4}, 10);
    EXPECT_TRUE(PointsNear(scaled, {6, -8}, kExact));
    // A zero cross product also holds for the opposite direction; the point check above rules that
    // out.
    EXPECT_NEAR(geometry::Cross(scaled, {3, -4}), 0, kExact);
}

TEST(Angles, NormalizationExamples) {
    struct Case {
        double angle;
        double to2Pi;
        double toPi;
    };
    // The first result lies in 0 to 2π and the second in −π to π, both ends included. For example,
    // −3 full turns minus 1 becomes 2π − 1 in one range and −1 in the other.
    const Case cases[] = {
        {-0.5, kTwoPi - 0.5, -0.5},
        {kTwoPi, kTwoPi, 0},
        {7 * kPi, kPi, kPi},
        {kPi, kPi, kPi},
        {-kPi, kPi, -kPi},
        {0, 0, 0},
        {-3 * kTwoPi - 1, kTwoPi - 1, -1},
        {5 * kPi / 2, kPi / 2, kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(geometry::NormalizeAngle2Pi(c.angle), c.to2Pi, kExact);
        EXPECT_NEAR(geometry::NormalizeAnglePi(c.angle), c.toPi, kExact);
    }
    // Exactly representable ends stay put rather than wrapping to the other end.
    EXPECT_EQ(geometry::NormalizeAngle2Pi(kTwoPi), kTwoPi);
    // Both π and −π are kept although they point the same way, so callers can meet either sign for
    // that direction.
    EXPECT_EQ(geometry::NormalizeAnglePi(kPi), kPi);
    EXPECT_EQ(geometry::NormalizeAnglePi(-kPi), -kPi);
}

TEST(Angles, UnusableAnglesEndInsteadOfLooping) {
    EXPECT_TRUE(std::isnan(geometry::NormalizeAngle2Pi(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(geometry::NormalizeAnglePi(-std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(geometry::NormalizeAngle2Pi(std::numeric_limits<double>::quiet_NaN())));
    // Near 1e300 neighbouring doubles are much further apart than 2π, so subtracting single turns
    // would never change the value. Only the range is checked, as the input no longer carries a
    // meaningful angle.
    const double huge = geometry::NormalizeAngle2Pi(1e300);
    EXPECT_GE(huge, 0);
    EXPECT_LE(huge, kTwoPi);
    const double hugeNegative = geometry::NormalizeAnglePi(-1e20);
    EXPECT_GE(hugeNegative, -kPi);
    EXPECT_LE(hugeNegative, kPi);
}

TEST(Angles, AngleOfRunsCounterClockwiseFromTheXAxis) {
    EXPECT_NEAR(geometry::AngleOf({1, 0}), 0, kExact);
    EXPECT_NEAR(geometry::AngleOf({0, 1}), kPi / 2, kExact);
    // Downwards gives 3π/2, not the −π/2 that atan2 returns, so results do not go negative.
    EXPECT_NEAR(geometry::AngleOf({0, -1}), 3 * kPi / 2, kExact);
    EXPECT_NEAR(geometry::AngleOf({-1, 0}), kPi, kExact);
}

TEST(Lines, IntersectLinesMeetsOrRejectsParallel) {
    // The lines y = x and x + y = 2, which meet at (1, 1).
    const auto meet =
        geometry::IntersectLines(geometry::LineThrough({0, 0}, {2, 2}), geometry::LineThrough({0, 2}, {2, 0}));
    ASSERT_TRUE(meet);
    EXPECT_TRUE(PointsNear(*meet, {1, 1}, kExact));

    EXPECT_FALSE(
        geometry::IntersectLines(geometry::LineThrough({0, 0}, {1, 1}), geometry::LineThrough({0, 1}, {1, 2})));
    // These two are the same line; sharing every point gives no single crossing, so it is rejected
    // like the parallel pair.
    EXPECT_FALSE(
        geometry::IntersectLines(geometry::LineThrough({0, 0}, {1, 1}), geometry::LineThrough({2, 2}, {3, 3})));
    // Equal points make no line.
    EXPECT_FALSE(
        geometry::IntersectLines(geometry::LineThrough({1, 1}, {1, 1}), geometry::LineThrough({0, 1}, {1, 0})));
}

TEST(Lines, LineThroughVanishesOnBothPoints) {
    // Chosen so that a, b and c are all nonzero for this line; an error in any one of them shows
    // up.
    const Point2 u{3, -2};
    const Point2 v{-7, 5};
    const geometry::ImplicitLine line = geometry::LineThrough(u, v);
    EXPECT_NEAR(line.a * u.x + line.b * u.y + line.c, 0, kExact);
    EXPECT_NEAR(line.a * v.x + line.b * v.y + line.c, 0, kExact);
}

TEST(Lines, StraightSegmentsCrossing) {
    struct Case {
        const char* name;
        Point2 a, b, p, q;
        bool meet;
        Point2 at;
    };
    constexpr double kSlack = geometry::kLineSlack;
    // In the slack rows the first segment has length 1, so the overshoot is the same number
    // whether taken as a distance or as a parameter. Collinear overlap and zero-length segments
    // count as not meeting.
    const Case cases[] = {
        {"cross in the middle", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {"touch at an end point", {0, 0}, {1, 0}, {1, 0}, {1, 5}, true, {1, 0}},
        {"end just inside the slack", {0, 0}, {1, 0}, {1 + kSlack / 2, -1}, {1 + kSlack / 2, 1}, true, {1, 0}},
        {"end just beyond the slack", {0, 0}, {1, 0}, {1 + 2 * kSlack, -1}, {1 + 2 * kSlack, 1}, false, {}},
        {"lines meet beyond the segments", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {}},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},
        {"zero-length segment on the other", {0, 0}, {2, 0}, {1, 0}, {1, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto meet = geometry::LineSegmentsIntersection(c.a, c.b, c.p, c.q);
        EXPECT_EQ(meet.has_value(), c.meet);
        // The yes-or-no function must agree with the one that returns the point in every row.
        EXPECT_EQ(geometry::LineSegmentsCross(c.a, c.b, c.p, c.q), c.meet);
        // Skips the point check when either side says there is no crossing, so an empty result is
        // not dereferenced after a failed expectation.
        if (meet && c.meet) {
            // The slack row meets at 1 + kSlack / 2 while the table says 1, so the tolerance has
            // to be wider than the slack allowed.
            EXPECT_TRUE(PointsNear(*meet, c.at, 2 * kSlack));
        }
    }
}

TEST(Lines, OrientationSides) {
    // With y up, a point to the left of A→B gives −1 and one to the right +1.
    EXPECT_EQ(geometry::Orientation({0, 0}, {1, 0}, {0.5, 1}), -1);
    EXPECT_EQ(geometry::Orientation({0, 0}, {1, 0}, {0.5, -1}), 1);
    // The point lies beyond B, but only the side of the endless line counts.
    EXPECT_EQ(geometry::Orientation({0, 0}, {1, 0}, {7, 0}), 0);
    // With A equal to B there is no direction, so no point has a side.
    EXPECT_EQ(geometry::Orientation({0, 0}, {0, 0}, {3, 4}), 0);
}

}  // namespace
