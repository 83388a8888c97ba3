#include "geometry/tangent_circle.h"
#include "geometry/errors.h"
#include "geometry/lines.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using cwtest::PointsNear;
using geometry::CubicSegment;
using geometry::CurvePair;
using geometry::kPi;
using geometry::MakeCubic;
using geometry::PiecePair;
using geometry::Point2;
using geometry::TangentSearch;
using geometry::TangentSolution;

// Solutions converge to a gap of 1e-8 or are accepted below 0.001; distances measured on them
// are good to about this.
constexpr double kSolved = 2e-3;

// A straight piece from a to b with handles at thirds (extended along the line).
CubicSegment Line(Point2 a, Point2 b) { return MakeCubic(a, a + (b - a) / 3, a + 2 * (b - a) / 3, b); }

// A straight host piece: handles retracted onto the anchors.
CubicSegment HostLine(Point2 a, Point2 b) { return MakeCubic(a, a, b, b); }

double DistanceToLine(Point2 p, Point2 a, Point2 b) {
    return std::abs(geometry::Cross(b - a, p - a)) / geometry::Distance(a, b);
}

TangentSolution Solve(const CurvePair& pair, double tA, double tB, double radius) {
    return geometry::SolveTangentCircle(pair, tA, tB, radius, geometry::kTangentConvergence,
                                        geometry::kTangentAcceptance);
}

// A solved circle checked by its meaning: the centre where the normals meet lies at the radius
// from both lines, and so does each contact. The centre, or none when the normals do not meet.
std::optional<Point2> ExpectCircleTouchingBothLines(const CurvePair& pair, const TangentSolution& solution,
                                                    double radius) {
    const std::optional<Point2> center = geometry::NormalsMeet(pair, solution.tA, solution.tB);
    EXPECT_TRUE(center) << "the normals at the contacts do not meet";
    if (!center) return std::nullopt;
    EXPECT_NEAR(DistanceToLine(*center, pair.a.p0, pair.a.p3), radius, kSolved);
    EXPECT_NEAR(DistanceToLine(*center, pair.b.p0, pair.b.p3), radius, kSolved);
    EXPECT_NEAR(geometry::Distance(*center, geometry::PointAt(pair.a, solution.tA)), radius, kSolved);
    EXPECT_NEAR(geometry::Distance(*center, geometry::PointAt(pair.b, solution.tB)), radius, kSolved);
    return center;
}

TEST(NormalsMeet, CrossingLinesAndParallelOnes) {
    const CurvePair crossing{Line({0, 0}, {10, 0}), Line({5, -5}, {5, 5})};
    const auto meet = geometry::NormalsMeet(crossing, 0.2, 0.8);
    ASSERT_TRUE(meet);
    // The normal of the horizontal line at x = 2 meets the normal of the vertical one at y = 3.
    EXPECT_TRUE(PointsNear(*meet, {2, 3}, cwtest::kExact));
    EXPECT_FALSE(geometry::NormalsMeet({Line({0, 0}, {10, 0}), Line({0, 1}, {10, 1})}, 0.3, 0.6));
    EXPECT_EQ(geometry::OffsetGap({Line({0, 0}, {10, 0}), Line({0, 1}, {10, 1})}, 0.3, 0.6, 2), geometry::kUnmetGap);
    // At the tangent circle's contacts the offset points coincide.
    EXPECT_NEAR(geometry::OffsetGap(crossing, 0.3, 0.7, 2), 0, cwtest::kExact);
    // Normals meeting on a contact lead to no circle.
    EXPECT_EQ(geometry::OffsetGap(crossing, 0.3, 0.5, 2), geometry::kUnmetGap);
}

TEST(SolveTangentCircle, CrossingLinesTouchAtRCotHalfTheSectorAngle) {
    const double radius = 2;
    for (const double degrees : {30.0, 60.0, 90.0, 135.0}) {
        const double angle = degrees * kPi / 180;
        const Point2 crossing{3, 1};
        const Point2 direction{std::cos(angle), std::sin(angle)};
        const CurvePair pair{Line(crossing - Point2{40, 0}, crossing + Point2{40, 0}),
                             Line(crossing - 40 * direction, crossing + 40 * direction)};
        for (const auto& [tA, tB] :
             {std::pair{0.6, 0.6}, std::pair{0.4, 0.6}, std::pair{0.4, 0.4}, std::pair{0.6, 0.4}}) {
            SCOPED_TRACE(testing::Message() << degrees << "° from " << tA << ", " << tB);
            const TangentSolution solution = Solve(pair, tA, tB, radius);
            ASSERT_TRUE(solution.success);
            const auto center = ExpectCircleTouchingBothLines(pair, solution, radius);
            ASSERT_TRUE(center);
            const Point2 contactA = geometry::PointAt(pair.a, solution.tA);
            const Point2 contactB = geometry::PointAt(pair.b, solution.tB);
            // θ: the angle of the sector that holds the centre, seen from the crossing.
            const double sector = std::acos(
                geometry::Dot(geometry::Normalize(contactA - crossing), geometry::Normalize(contactB - crossing)));
            const double expected = radius / std::tan(sector / 2);
            EXPECT_NEAR(geometry::Distance(contactA, crossing), expected, kSolved);
            EXPECT_NEAR(geometry::Distance(contactB, crossing), expected, kSolved);
        }
    }
}

TEST(SolveTangentCircle, NormalsMeetingOnAContactAreNoCircleButAStartBesideThemSolves) {
    // From B's contact on the crossing point, A's normal meets B's normal on A itself; a circle
    // centred there passes through the crossing and cuts A. A start just off the crossing on B
    // leads to the circle of radius 2 in the quadrant of the start.
    const CurvePair pair{Line({-20, 0}, {20, 0}), Line({0, -20}, {0, 20})};
    const double radius = 2;
    for (const double tA : {0.5625, 0.625, 0.75}) {
        SCOPED_TRACE(testing::Message() << "tA " << tA);
        EXPECT_FALSE(Solve(pair, tA, 0.5, radius).success);
        for (const double tB : {0.4875, 0.5125, 0.55}) {
            SCOPED_TRACE(testing::Message() << "tB " << tB);
            const TangentSolution solution = Solve(pair, tA, tB, radius);
            ASSERT_TRUE(solution.success);
            const auto center = ExpectCircleTouchingBothLines(pair, solution, radius);
            ASSERT_TRUE(center);
            EXPECT_TRUE(PointsNear(*center, {radius, std::copysign(radius, tB - 0.5)}, kSolved));
        }
    }
}

TEST(SolveTangentCircle, FailsWhereNoCircleCanTouchBoth) {
    struct Case {
        const char* name;
        CurvePair pair;
        double tA, tB;
    };
    const Case cases[] = {
        {"parallel lines", {Line({0, 0}, {10, 0}), Line({0, 3}, {10, 3})}, 0.2, 0.7},
        {"parallel lines, near radius", {Line({0, 0}, {10, 0}), Line({0, 4}, {10, 4})}, 0.5, 0.5},
        {"both picks on one straight piece", {Line({0, 0}, {10, 0}), Line({0, 0}, {10, 0})}, 0.2, 0.8},
        {"starting where the curves meet", {Line({0, 0}, {10, 10}), Line({0, 10}, {10, 0})}, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const double radius : {1.0, 2.0, 10.0}) EXPECT_FALSE(Solve(c.pair, c.tA, c.tB, radius).success);
    }
}

TEST(SolveTangentCircle, RetractedStartHandleIsNudgedInsteadOfFailing) {
    // A's start handle is retracted, so its derivative vanishes at t = 0. B is placed so that the
    // circle of radius 1 touches A exactly where the nudge lands, at t = 0.0025.
    const CubicSegment a = MakeCubic({0, 0}, {0, 0}, {60, 0}, {100, 0});
    const double nudged = 0.0025;
    const double x = geometry::PointAt(a, nudged).x + 1;
    const CurvePair pair{a, Line({x, -10}, {x, 10})};
    const TangentSolution solution = Solve(pair, 0, 0.55, 1);
    ASSERT_TRUE(solution.success);
    EXPECT_EQ(solution.tA, nudged);
    const auto center = geometry::NormalsMeet(pair, solution.tA, solution.tB);
    ASSERT_TRUE(center);
    EXPECT_NEAR(DistanceToLine(*center, {0, 0}, {100, 0}), 1, kSolved);
    EXPECT_NEAR(DistanceToLine(*center, {x, -10}, {x, 10}), 1, kSolved);
}

TEST(SolveTangentCircle, ContactBeyondThePieceIsNotAccepted) {
    // The lines cross at (20, 0), beyond the end of A: every circle of radius 2 touching both
    // touches the extension of A.
    const CurvePair pair{Line({0, 0}, {10, 0}), Line({20, -10}, {20, 10})};
    TangentSearch search = geometry::StartTangentSearch({15, 1}, {15, 1}, false);
    EXPECT_EQ(geometry::SolveFromGrid(search, pair, {nullptr, 0, nullptr, 1}, 2), 0);
    EXPECT_FALSE(search.found);
}

TEST(SolveTangentCircle, TouchesACurveAndALine) {
    // A circle of radius 3 between an arch and the line under it.
    const CurvePair pair{MakeCubic({0, 0}, {20, 60}, {80, 60}, {100, 0}), Line({-10, 10}, {110, 10})};
    TangentSearch search = geometry::StartTangentSearch({20, 20}, {20, 20}, false);
    ASSERT_GT(geometry::SolveFromGrid(search, pair, {nullptr, 0, nullptr, 1}, 3), 0);
    ASSERT_TRUE(search.found);
    const Point2 center = search.circle.center;
    EXPECT_NEAR(DistanceToLine(center, {-10, 10}, {110, 10}), 3, kSolved);
    EXPECT_NEAR(geometry::Distance(center, geometry::PointAt(pair.a, search.circle.tA)), 3, kSolved);
    // The contact on the arch is where its normal points at the centre.
    const Point2 tangent = geometry::DerivativeAt(pair.a, search.circle.tA);
    EXPECT_NEAR(geometry::Dot(geometry::Normalize(tangent),
                              geometry::Normalize(center - geometry::PointAt(pair.a, search.circle.tA))),
                0, kSolved);
}

TEST(OffsetHulls, StraightAndCurvedShapes) {
    const geometry::OffsetHull straight = geometry::BuildOffsetHull(HostLine({0, 0}, {10, 0}), 2);
    ASSERT_EQ(straight.count, 2);
    EXPECT_NEAR(std::abs(straight.edges[0].start.y), 2, cwtest::kExact);
    EXPECT_NEAR(straight.edges[0].start.y, -straight.edges[1].start.y, cwtest::kExact);

    const CubicSegment arch = MakeCubic({0, 0}, {0, 10}, {10, 10}, {10, 0});
    const geometry::OffsetHull curved = geometry::BuildOffsetHull(arch, 1);
    ASSERT_EQ(curved.count, 8);
    for (int i = 0; i < curved.count; ++i) {
        // A closed polygon: every edge starts where the previous one ended.
        EXPECT_TRUE(
            PointsNear(curved.edges[i].start, curved.edges[(i + curved.count - 1) % curved.count].end, cwtest::kExact));
        // Every control point stays at least R inside each offset edge line.
        for (const Point2 p : {arch.p0, arch.p1, arch.p2, arch.p3}) {
            EXPECT_GE(DistanceToLine(p, curved.edges[i].start, curved.edges[i].end) + 1e-9, i % 2 == 0 ? 1.0 : 0.0);
        }
    }
}

TEST(OffsetHulls, SmallCurveInsideALargeOneOverlapsInBothOrders) {
    const CubicSegment large = MakeCubic({0, 0}, {30, 80}, {70, 80}, {100, 0});
    const CubicSegment small = MakeCubic({48, 20}, {49, 22}, {51, 22}, {52, 20});
    EXPECT_TRUE(geometry::OffsetHullsOverlap({large, small}, 1));
    EXPECT_TRUE(geometry::OffsetHullsOverlap({small, large}, 1));
}

TEST(OffsetHulls, ALineApproachingAnArch) {
    const CubicSegment arch = MakeCubic({0, 0}, {30, 80}, {70, 80}, {100, 0});
    // Below the arch's chord, rising from 10 to 4 under it: the offset edges meet once R reaches 2.
    const CubicSegment rising = HostLine({0, -10}, {100, -4});
    EXPECT_TRUE(geometry::OffsetHullsOverlap({arch, rising}, 3));
    EXPECT_TRUE(geometry::OffsetHullsOverlap({rising, arch}, 3));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(geometry::OffsetHullsOverlap({arch, rising}, 1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "BBOXes do not intersect\n");
}

TEST(OffsetHulls, FarApartBoxesWriteTheDiagnosticLine) {
    const CubicSegment a = MakeCubic({0, 0}, {1, 2}, {2, 2}, {3, 0});
    const CubicSegment b = MakeCubic({100, 100}, {101, 102}, {102, 102}, {103, 100});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(geometry::OffsetHullsOverlap({a, b}, 5));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "BBOXes do not intersect\n");
}

TEST(BoxCornerDistance, NearestCornerOfTheControlBox) {
    const CubicSegment c = MakeCubic({0, 0}, {0, 4}, {6, 4}, {6, 0});
    EXPECT_EQ(geometry::BoxCornerDistanceSq({7, 6}, c), 5);
    EXPECT_EQ(geometry::BoxCornerDistanceSq({3, 2}, c), 13);
    EXPECT_EQ(geometry::BoxCornerDistanceSq({0, 0}, c), 0);
}

TEST(StoreTangentSolution, KeepsTheBestAndDropsOnePointOfOnePiece) {
    int pathA = 0;
    int pathB = 0;
    const PiecePair samePiece{&pathA, 2, &pathA, 2};
    const PiecePair differentPaths{&pathA, 2, &pathB, 2};
    TangentSearch search = geometry::StartTangentSearch({0, 0}, {0, 0}, false);

    geometry::StoreTangentSolution(search, samePiece, 0.5, 0.5005, {1, 1}, 1);
    EXPECT_FALSE(search.found);
    geometry::StoreTangentSolution(search, samePiece, 0.5, 0.502, {1, 1}, 3);
    ASSERT_TRUE(search.found);
    EXPECT_EQ(search.bestScore, 3);
    geometry::StoreTangentSolution(search, differentPaths, 0.5, 0.5, {2, 2}, 4);
    EXPECT_EQ(search.circle.center, (Point2{1, 1}));
    geometry::StoreTangentSolution(search, differentPaths, 0.1, 0.9, {2, 2}, 2);
    EXPECT_EQ(search.circle.center, (Point2{2, 2}));
    EXPECT_EQ(search.circle.pathB, &pathB);
    EXPECT_EQ(search.circle.tA, 0.1);
    EXPECT_EQ(search.circle.tB, 0.9);
}

TEST(ScoreTangentSolution, ByCentreOrByContacts) {
    const TangentSearch byCentre = geometry::StartTangentSearch({0, 0}, {0, 0}, false);
    EXPECT_EQ(geometry::ScoreTangentSolution(byCentre, {10, 0}, {0, 10}, {3, 4}), 5);
    const TangentSearch byHits = geometry::StartTangentSearch({10, 1}, {1, 10}, true);
    EXPECT_EQ(geometry::ScoreTangentSolution(byHits, {10, 0}, {0, 10}, {3, 4}), 2);
}

TEST(SearchTangentCircle, PicksTheCentreNearestTheReference) {
    // Two lines crossing at right angles at the origin: four circles of radius 2, centred at (±2, ±2).
    const std::vector<CubicSegment> horizontal{Line({-20, 0}, {20, 0})};
    const std::vector<CubicSegment> vertical{Line({0, -20}, {0, 20})};
    int pathA = 0;
    int pathB = 0;
    for (const Point2 reference : {Point2{3, 1}, Point2{-5, 4}, Point2{-1, -7}, Point2{6, -6}}) {
        SCOPED_TRACE(cwtest::Describe(reference));
        TangentSearch search = geometry::StartTangentSearch(reference, reference, false);
        const geometry::TangentPath first{&pathA, horizontal, {0, 0.5}};
        const geometry::TangentPath second{&pathB, vertical, {0, 0.5}};
        ASSERT_TRUE(geometry::SearchTangentCircle(search, first, second, reference, 2));
        const Point2 expected{std::copysign(2.0, reference.x), std::copysign(2.0, reference.y)};
        EXPECT_TRUE(PointsNear(search.circle.center, expected, kSolved));
        EXPECT_EQ(search.circle.pathA, &pathA);
        EXPECT_EQ(search.circle.pathB, &pathB);
    }
}

TEST(SearchTangentCircle, FindsTheCircleOnPiecesOtherThanThePickedOnes) {
    // A horizontal polyline of three pieces and a vertical one of two; the picked pieces cannot
    // hold the circle near the reference, the third piece of A and the second of B can.
    const std::vector<CubicSegment> horizontal{HostLine({0, 0}, {10, 0}), HostLine({10, 0}, {20, 0}),
                                               HostLine({20, 0}, {30, 0})};
    const std::vector<CubicSegment> vertical{HostLine({25, -10}, {25, 0.5}), HostLine({25, 0.5}, {25, 10})};
    int pathA = 0;
    int pathB = 0;
    const Point2 reference{27, 3};
    TangentSearch search = geometry::StartTangentSearch(reference, reference, false);
    ASSERT_TRUE(geometry::SearchTangentCircle(search, {&pathA, horizontal, {0, 0.5}}, {&pathB, vertical, {0, 0.5}},
                                              reference, 2));
    EXPECT_EQ(search.circle.indexA, 2);
    EXPECT_EQ(search.circle.indexB, 1);
    EXPECT_TRUE(PointsNear(search.circle.center, {27, 2}, kSolved));
    EXPECT_EQ(search.circle.radius, 0);  // the caller writes it
}

TEST(SearchTangentCircle, ParallelPathsHaveNoCircle) {
    const std::vector<CubicSegment> lower{Line({0, 0}, {50, 0})};
    const std::vector<CubicSegment> upper{Line({0, 4}, {50, 4})};
    TangentSearch search = geometry::StartTangentSearch({10, 2}, {10, 2}, false);
    EXPECT_FALSE(
        geometry::SearchTangentCircle(search, {nullptr, lower, {0, 0.3}}, {nullptr, upper, {0, 0.3}}, {10, 2}, 2));
}

TEST(SearchTangentCircle, APickOutsideThePathThrows) {
    const std::vector<CubicSegment> one{Line({0, 0}, {50, 0})};
    TangentSearch search = geometry::StartTangentSearch({10, 2}, {10, 2}, false);
    EXPECT_THROW(geometry::SearchTangentCircle(search, {nullptr, one, {1, 0.3}}, {nullptr, one, {0, 0.3}}, {10, 2}, 2),
                 geometry::InvalidArgument);
}

}  // namespace
