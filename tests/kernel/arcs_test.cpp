/*
 * Checks cubic arcs and fitted circles against plain trigonometry, so the expected values do not
 * come from the code under test. Single arcs are compared with points, handle lengths and tangents
 * worked out from the angles. Longer sweeps are gathered piece by piece, in the order the receiver
 * gets them, and then checked for count, joins and signed sweep. The fitting tests go the other
 * way, from a segment or three points back to a centre and radius, with inputs placed just either
 * side of each rejection limit. Most tolerances scale with the radius, because rounding and
 * approximation errors grow with the size of the circle.
 */
#include "geometry/arcs.h"
#include "geometry/curvature.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using cwtest::kExact;
using cwtest::PointsNear;
using geometry::ArcDirection;
using geometry::CubicSegment;
using geometry::kHalfPi;
using geometry::kPi;
using geometry::kTwoPi;
using geometry::Point2;

// "To four places".
constexpr double kFourPlaces = 5e-5;
// A cubic arc of at most a quarter turn strays from the circle by less than 3e-4 of the radius;
// its curvature (a second derivative) is off by up to 1% in the middle.
constexpr double kQuarterArcDeviation = 3e-4;
constexpr double kQuarterArcCurvatureDeviation = 0.01;

// The angle is in radians, counter-clockwise from the positive x axis, the convention every start
// and end angle here follows.
Point2 OnCircle(Point2 center, double radius, double angle) {
    return center + radius * Point2{std::cos(angle), std::sin(angle)};
}

// The handle length for a quarter turn of radius 1 is 4/3·tan(π/8) ≈ 0.55228, so the rounded
// 0.5523 is off by about 1.5e-5 and needs the looser kFourPlaces. The end points have exact values
// and get the tight tolerance.
TEST(ArcToCubic, QuarterCircleHandles) {
    const CubicSegment arc = geometry::ArcToCubic(1, 0, kHalfPi, {0, 0});
    EXPECT_TRUE(PointsNear(arc.p0, {1, 0}, kExact));
    EXPECT_TRUE(PointsNear(arc.p1, {1, 0.5523}, kFourPlaces));
    EXPECT_TRUE(PointsNear(arc.p2, {0.5523, 1}, kFourPlaces));
    EXPECT_TRUE(PointsNear(arc.p3, {0, 1}, kExact));

    // A negative sweep runs clockwise: same start, everything else mirrored in the x axis.
    const CubicSegment mirrored = geometry::ArcToCubic(1, 0, -kHalfPi, {0, 0});
    EXPECT_TRUE(PointsNear(mirrored.p0, {1, 0}, kExact));
    EXPECT_TRUE(PointsNear(mirrored.p1, {1, -0.5523}, kFourPlaces));
    EXPECT_TRUE(PointsNear(mirrored.p2, {0.5523, -1}, kFourPlaces));
    EXPECT_TRUE(PointsNear(mirrored.p3, {0, -1}, kExact));
}

TEST(ArcToCubic, EndsOnTheCircleWithTangentHandlesOfTheClassicLength) {
    std::mt19937 engine(5);
    std::uniform_real_distribution<double> radius(0.5, 200);
    std::uniform_real_distribution<double> angle(-10, 10);
    // Reaches slightly past a quarter turn on both sides, since one piece may be a little longer
    // than that: the table of ArcToCubics below expects one piece for kHalfPi and two for kHalfPi
    // + 0.02.
    std::uniform_real_distribution<double> sweep(-kHalfPi - 0.01, kHalfPi + 0.01);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    for (int n = 0; n < 100; ++n) {
        const double r = radius(engine);
        const double s = angle(engine);
        const double w = sweep(engine);
        const Point2 c{coordinate(engine), coordinate(engine)};
        SCOPED_TRACE(testing::Message() << "r " << r << " start " << s << " sweep " << w);
        const CubicSegment arc = geometry::ArcToCubic(r, s, w, c);
        EXPECT_TRUE(PointsNear(arc.p0, OnCircle(c, r, s), 1e-9 * r));
        EXPECT_TRUE(PointsNear(arc.p3, OnCircle(c, r, s + w), 1e-9 * r));
        // Lengths carry no sign, hence the absolute sweep. The perpendicular checks below would
        // also pass for a handle pointing backwards; the distances at 0.25, 0.5 and 0.75 catch
        // that for all but very small sweeps, as the curve would then cut inside the circle.
        const double handle = 4.0 / 3 * std::tan(std::abs(w) / 4) * r;
        EXPECT_NEAR(geometry::Distance(arc.p0, arc.p1), handle, 1e-9 * r);
        EXPECT_NEAR(geometry::Distance(arc.p3, arc.p2), handle, 1e-9 * r);
        // Tangent: each handle is perpendicular to its radius.
        EXPECT_NEAR(geometry::Dot(arc.p1 - arc.p0, arc.p0 - c), 0, 1e-9 * r * r);
        // The dot product multiplies two lengths that both grow with the radius, so its tolerance
        // grows with r squared.
        EXPECT_NEAR(geometry::Dot(arc.p2 - arc.p3, arc.p3 - c), 0, 1e-9 * r * r);
        for (const double t : {0.25, 0.5, 0.75}) {
            EXPECT_NEAR(geometry::Distance(geometry::PointAt(arc, t), c), r, kQuarterArcDeviation * r);
        }
    }
}

// With no sweep the handle length is zero and all four points coincide: radius 2 at a quarter turn
// from centre (1, 1) gives (1, 3).
TEST(ArcToCubic, NoSweepGivesThePointAtTheStartAngle) {
    const CubicSegment point = geometry::ArcToCubic(2, kHalfPi, 0, {1, 1});
    for (const Point2 p : {point.p0, point.p1, point.p2, point.p3}) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_TRUE(PointsNear(p, {1, 3}, kExact));
    }
}

struct ArcRun {
    std::vector<CubicSegment> pieces;
};

// Keeps a copy of each piece in the order received, and holds the returned count to the number of
// calls, so callers may rely on either.
ArcRun RunArc(Point2 center, double radius, double start, double end, ArcDirection direction) {
    ArcRun run;
    const int count = geometry::ArcToCubics(center, radius, start, end, direction,
                                            [&](const CubicSegment& c) { run.pieces.push_back(c); });
    EXPECT_EQ(count, static_cast<int>(run.pieces.size()));
    return run;
}

TEST(ArcToCubics, SegmentCountsSweepsAndDirection) {
    struct Case {
        const char* name;
        double start;
        double end;
        ArcDirection direction;
        int pieces;
        double sweep;  // signed, positive counter-clockwise
    };
    // The direction decides which way round the end is reached. From 3π/2 to π/2 counter-clockwise
    // the difference is -π, plus a full turn is π, so two pieces; from 0 to π/2 clockwise it is
    // -3π/2, so three. Angles 0 and 2π make a full circle, while 0.5 and 0.5 + 2π count as equal
    // and give no piece at all.
    const Case cases[] = {
        {"quarter", 0, kHalfPi, ArcDirection::CounterClockwise, 1, kHalfPi},
        {"just over the piece limit", 0, kHalfPi + 0.02, ArcDirection::CounterClockwise, 2, kHalfPi + 0.02},
        {"three quarters", 0, 3 * kHalfPi, ArcDirection::CounterClockwise, 3, 3 * kHalfPi},
        {"wraps past 0", 3 * kHalfPi, kHalfPi, ArcDirection::CounterClockwise, 2, kPi},
        {"clockwise through 0", kHalfPi, 3 * kHalfPi, ArcDirection::Clockwise, 2, -kPi},
        {"clockwise the long way", 0, kHalfPi, ArcDirection::Clockwise, 3, -3 * kHalfPi},
        {"full circle", 0, kTwoPi, ArcDirection::CounterClockwise, 4, kTwoPi},
        {"negative start angle", -kHalfPi, kHalfPi, ArcDirection::CounterClockwise, 2, kPi},
        {"equal angles", 1, 1, ArcDirection::CounterClockwise, 0, 0},
        {"equal angles clockwise", 1, 1, ArcDirection::Clockwise, 0, 0},
        {"equal after normalising", 0.5, 0.5 + kTwoPi, ArcDirection::CounterClockwise, 0, 0},
    };
    const Point2 center{10, -5};
    const double radius = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArcRun run = RunArc(center, radius, c.start, c.end, c.direction);
        ASSERT_EQ(static_cast<int>(run.pieces.size()), c.pieces);
        // Equal angles deliver nothing, and front() and back() need at least one piece.
        if (run.pieces.empty()) continue;
        EXPECT_TRUE(PointsNear(run.pieces.front().p0, OnCircle(center, radius, c.start), 1e-9));
        EXPECT_TRUE(PointsNear(run.pieces.back().p3, OnCircle(center, radius, c.end), 1e-9));
        double total = 0;
        for (std::size_t i = 0; i < run.pieces.size(); ++i) {
            const CubicSegment& piece = run.pieces[i];
            if (i > 0) {
                EXPECT_TRUE(PointsNear(piece.p0, run.pieces[i - 1].p3, 1e-9)) << "gap before piece " << i;
            }
            // Signed sweep of the piece, seen from the centre.
            const double sweep = std::atan2(geometry::Cross(piece.p0 - center, piece.p3 - center),
                                            geometry::Dot(piece.p0 - center, piece.p3 - center));
            // atan2 yields angles only within half a turn either way, which is enough to tell the
            // direction of pieces this short.
            EXPECT_LE(std::abs(sweep), geometry::kMaxArcPieceSweep);
            // Pieces share the sweep equally instead of leaving a short remainder: kHalfPi + 0.02
            // becomes two of about 0.795, not a quarter turn and a sliver.
            EXPECT_NEAR(sweep, c.sweep / c.pieces, 1e-9) << "piece " << i;
            total += sweep;
        }
        EXPECT_NEAR(total, c.sweep, 1e-9);
    }
}

TEST(ArcToCubics, FeedsAppendCubicAndDrawingAlike) {
    // The receiver is any callable; counting stands in for drawing here.
    int drawn = 0;
    geometry::ArcToCubics({0, 0}, 1, 0, kPi, ArcDirection::CounterClockwise, [&](const CubicSegment&) { ++drawn; });
    EXPECT_EQ(drawn, 2);
}

TEST(FitCircle, RecoversArcsAndRejectsOtherSegments) {
    struct Case {
        const char* name;
        CubicSegment segment;
        bool fits;
        Point2 center;
        double radius;
    };
    // The centre is sought where the normals at the two ends meet, which is why parallel tangents
    // and retracted handles must be refused. In the last row the normals meet at the origin, but
    // the ends lie 1 and 2 away from it, so no single radius fits. Centre and radius of the
    // refused rows are never compared.
    const Case cases[] = {
        {"quarter arc", geometry::ArcToCubic(5, 0.3, kHalfPi, {2, 3}), true, {2, 3}, 5},
        {"small clockwise arc", geometry::ArcToCubic(40, 2, -0.4, {-10, 7}), true, {-10, 7}, 40},
        {"straight with handles", geometry::MakeCubic({0, 0}, {1, 1}, {2, 2}, {3, 3}), false, {}, 0},
        {"retracted start handle", geometry::MakeCubic({1, 0}, {1, 0}, {0.55, 1}, {0, 1}), false, {}, 0},
        {"retracted end handle", geometry::MakeCubic({1, 0}, {1, 0.55}, {0, 1}, {0, 1}), false, {}, 0},
        {"ends at different radii", geometry::MakeCubic({1, 0}, {1, 0.55}, {0.55, 2}, {0, 2}), false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto circle = geometry::FitCircleToSegment(c.segment);
        ASSERT_EQ(circle.has_value(), c.fits);
        if (!circle) continue;
        EXPECT_TRUE(PointsNear(circle->center, c.center, 1e-9 * c.radius));
        // The radius may be off by about 0.63% of itself, 0.031 for radius 5, far more than the
        // centre may.
        EXPECT_NEAR(circle->radius, c.radius, 0.001 * kPi * 2 * c.radius);
    }
}

TEST(FitCircle, MiddlePointOffTheCircleEitherSideOfTheTolerance) {
    // A quarter "arc" of radius 1 about the origin whose handles of length h bulge the middle:
    // PointAt(0.5) lies at √2·(4 + 3h)/8 from the centre while both ends stay at radius 1.
    const double tolerance = 0.001 * kPi * 2;
    // Solves the formula above for h. A middle radius of 1 gives (5.65685 - 4) / 3 ≈ 0.5523, the
    // usual quarter-arc handle; the upper limit 1.00628 gives about 0.5641 and the lower 0.99372
    // about 0.5404.
    const auto handleFor = [](double middleRadius) { return (8 * middleRadius / std::sqrt(2.0) - 4) / 3; };
    const auto segment = [](double h) { return geometry::MakeCubic({1, 0}, {1, h}, {h, 1}, {0, 1}); };
    constexpr double kMargin = 1e-6;
    EXPECT_TRUE(geometry::FitCircleToSegment(segment(handleFor(1 + tolerance - kMargin))));
    EXPECT_FALSE(geometry::FitCircleToSegment(segment(handleFor(1 + tolerance + kMargin))));
    EXPECT_TRUE(geometry::FitCircleToSegment(segment(handleFor(1 - tolerance + kMargin))));
    EXPECT_FALSE(geometry::FitCircleToSegment(segment(handleFor(1 - tolerance - kMargin))));
}

TEST(CircleThrough3Points, HandMadeCases) {
    const auto unit = geometry::CircleThrough3Points({1, 0}, {0, 1}, {-1, 0});
    ASSERT_TRUE(unit);
    EXPECT_TRUE(PointsNear(unit->center, {0, 0}, kExact));
    EXPECT_NEAR(unit->radius, 1, kExact);

    // Three ways to have no single circle: points on a line, the first two equal, and the first
    // and last equal.
    EXPECT_FALSE(geometry::CircleThrough3Points({0, 0}, {1, 1}, {2, 2}));
    EXPECT_FALSE(geometry::CircleThrough3Points({0, 0}, {0, 0}, {2, 1}));
    EXPECT_FALSE(geometry::CircleThrough3Points({3, 1}, {0, 0}, {3, 1}));

    // Either side of the collinearity guard: the chords' cross product here is 2e.
    constexpr double kGuard = 1e-8;
    // With e = 0.4e-8 the cross product is 0.8e-8, under the guard of 1e-8; with 0.6e-8 it is
    // 1.2e-8, just over it.
    EXPECT_FALSE(geometry::CircleThrough3Points({0, 0}, {1, 0.4 * kGuard}, {2, 0}));
    const auto flat = geometry::CircleThrough3Points({0, 0}, {1, 0.6 * kGuard}, {2, 0});
    ASSERT_TRUE(flat);
    // The circle is nearly flat, with a radius of about 1 / (2e) ≈ 8.3e7, so only the ratio can be
    // compared, not an absolute distance.
    EXPECT_NEAR(geometry::Distance(flat->center, {0, 0}) / flat->radius, 1, 1e-6);

    // Two points a hair apart and a third far off, in either order: still the circle through
    // all three.
    const Point2 hairApart[][3] = {{{0, 2e-9}, {4000, 1888}, {0, 0}}, {{0, 0}, {0, 2e-9}, {8352, -952.46}}};
    // Closeness alone must not cause a refusal: in the first triple the chords' cross product is
    // about 4000 · 2e-9 = 8e-6, well above the guard.
    for (const auto& points : hairApart) {
        const auto close = geometry::CircleThrough3Points(points[0], points[1], points[2]);
        ASSERT_TRUE(close);
        for (const Point2 p : points)
            EXPECT_NEAR(geometry::Distance(close->center, p), close->radius, 1e-9 * close->radius);
    }
}

TEST(CircleThrough3Points, RandomTriplesLieOnTheCircle) {
    std::mt19937 engine(99);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    for (int n = 0; n < 200; ++n) {
        const Point2 a{coordinate(engine), coordinate(engine)};
        const Point2 b{coordinate(engine), coordinate(engine)};
        const Point2 c{coordinate(engine), coordinate(engine)};
        const auto circle = geometry::CircleThrough3Points(a, b, c);
        // Asserted before use, since an empty result cannot be dereferenced.
        ASSERT_TRUE(circle);
        for (const Point2 p : {a, b, c}) {
            EXPECT_NEAR(geometry::Distance(circle->center, p), circle->radius, 1e-9 * circle->radius);
        }
    }
}

TEST(Curvature, OfArcsIsTheSignedInverseRadius) {
    // Curvature shrinks as the radius grows, so the tolerance is divided by r too: 2 ± 0.02 for r
    // = 0.5, but 0.004 ± 0.00004 for r = 250.
    for (const double r : {0.5, 3.0, 250.0}) {
        SCOPED_TRACE(r);
        const CubicSegment left = geometry::ArcToCubic(r, 1, kHalfPi, {4, -2});
        const CubicSegment right = geometry::ArcToCubic(r, 1, -kHalfPi, {4, -2});
        EXPECT_NEAR(geometry::CurvatureAt(left, 0.5), 1 / r, kQuarterArcCurvatureDeviation / r);
        EXPECT_NEAR(geometry::CurvatureAt(right, 0.5), -1 / r, kQuarterArcCurvatureDeviation / r);
        // A shorter piece of the same circle is closer still.
        const CubicSegment shortArc = geometry::ArcToCubic(r, 1, 0.2, {4, -2});
        EXPECT_NEAR(geometry::CurvatureAt(shortArc, 0.5), 1 / r, 1e-4 / r);
    }
}

TEST(Curvature, StraightIsZeroAndAStoppedCurveIsNotFinite) {
    // The control points lie on one line at uneven steps, so the speed changes along the curve
    // while the curvature stays zero.
    const CubicSegment line = geometry::MakeCubic({0, 0}, {1, 2}, {2, 4}, {5, 10});
    for (const double t : {0.0, 0.3, 1.0}) EXPECT_NEAR(geometry::CurvatureAt(line, t), 0, kExact);
    // The first handle sits on its anchor, so the derivative at 0 vanishes and the usual formula
    // divides zero by zero. Callers have to test the result with isfinite before using it.
    const CubicSegment stopped = geometry::MakeCubic({0, 0}, {0, 0}, {3, 3}, {3, 3});
    EXPECT_FALSE(std::isfinite(geometry::CurvatureAt(stopped, 0)));
}

}  // namespace
