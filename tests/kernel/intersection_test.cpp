#include "geometry/intersection.h"

#include "geometry/lines.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using cwtest::PointsNear;
using geometry::CubicSegment;
using geometry::CurvePair;
using geometry::MakeCubic;
using geometry::ParameterPair;
using geometry::Point2;

// Reported pairs closer than this (in artwork points) describe the same crossing.
constexpr double kSameCrossing = 0.01;
// Rounding allowance on top of the acceptance distance.
constexpr double kRounding = 1e-9;
// Self-intersection candidates are unrefined: their points agree to within the candidate
// distance of the search.
constexpr double kSelfCandidateDistance = 0.1;

std::vector<ParameterPair> Crossings(const CubicSegment& a, const CubicSegment& b, int* steps = nullptr) {
    std::vector<ParameterPair> pairs;
    const int used = geometry::IntersectCurves(a, b, [&](double tA, double tB) { pairs.push_back({tA, tB}); });
    if (steps) *steps = used;
    return pairs;
}

// The distinct crossing points among reported pairs, on curve A.
std::vector<Point2> DistinctPoints(const CubicSegment& a, const std::vector<ParameterPair>& pairs) {
    std::vector<Point2> points;
    for (const ParameterPair& pair : pairs) {
        const Point2 p = geometry::PointAt(a, pair.tA);
        bool known = false;
        for (const Point2 q : points) known = known || geometry::Distance(p, q) < kSameCrossing;
        if (!known) points.push_back(p);
    }
    return points;
}

// Every reported pair lies on both curves within the acceptance distance.
testing::AssertionResult AllPairsMeet(const CubicSegment& a, const CubicSegment& b,
                                      const std::vector<ParameterPair>& pairs) {
    for (const ParameterPair& pair : pairs) {
        if (pair.tA < 0 || pair.tA > 1 || pair.tB < 0 || pair.tB > 1) {
            return testing::AssertionFailure() << "parameters outside [0, 1]: " << pair.tA << ", " << pair.tB;
        }
        const double gap = geometry::PairDistance({a, b}, pair.tA, pair.tB);
        if (gap > geometry::kIntersectionAcceptance + kRounding) {
            return testing::AssertionFailure() << "pair (" << pair.tA << ", " << pair.tB << ") is " << gap << " apart";
        }
    }
    return testing::AssertionSuccess();
}

struct IntersectionCase {
    std::string name;
    CubicSegment a;
    CubicSegment b;
    int crossings;
};

std::vector<IntersectionCase> ReadCases(const std::string& path) {
    std::ifstream file(path);
    std::vector<IntersectionCase> cases;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        IntersectionCase c;
        std::array<Point2, 8> p{};
        fields >> c.name;
        for (Point2& point : p) fields >> point.x >> point.y;
        fields >> c.crossings;
        if (!fields) {
            ADD_FAILURE() << "unreadable case: " << line;
            continue;
        }
        c.a = MakeCubic(p[0], p[1], p[2], p[3]);
        c.b = MakeCubic(p[4], p[5], p[6], p[7]);
        cases.push_back(c);
    }
    return cases;
}

// A case in the form of a line of curve_intersections.txt.
std::string AsRow(const std::string& name, const CubicSegment& a, const CubicSegment& b, int crossings) {
    return name + "  " + cwtest::Describe(a) + "   " + cwtest::Describe(b) + "   " + std::to_string(crossings);
}

TEST(IntersectCurves, CasesFromTheTable) {
    const std::vector<IntersectionCase> cases = ReadCases(CW_KERNEL_TEST_DATA_DIR "/curve_intersections.txt");
    ASSERT_FALSE(cases.empty());
    for (const IntersectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        int steps = 0;
        const std::vector<ParameterPair> pairs = Crossings(c.a, c.b, &steps);
        EXPECT_TRUE(AllPairsMeet(c.a, c.b, pairs));
        const int found = static_cast<int>(DistinctPoints(c.a, pairs).size());
        EXPECT_EQ(found, c.crossings) << AsRow(c.name, c.a, c.b, found) << "   (" << steps << " steps)";
        EXPECT_EQ(static_cast<int>(pairs.size()), found) << "one report per crossing";
        // The order of the curves does not matter.
        const std::vector<ParameterPair> swapped = Crossings(c.b, c.a);
        EXPECT_TRUE(AllPairsMeet(c.b, c.a, swapped));
        EXPECT_EQ(static_cast<int>(DistinctPoints(c.b, swapped).size()), c.crossings) << "with the curves swapped";
    }
}

// A crossing the clipping must find however its budget is spent: transversal, away from the end
// points, apart from the other crossings.
bool IsRobust(const CubicSegment& a, const CubicSegment& b, const std::vector<cwtest::OracleCrossing>& crossings) {
    constexpr double kMinSine = 0.25;       // crossing angle above about 15°
    constexpr double kEndMargin = 0.02;     // parameters this far from either end
    constexpr double kMinSeparation = 1.0;  // crossings this far apart (artwork points)
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const auto [tA, tB] = crossings[i];
        if (tA < kEndMargin || tA > 1 - kEndMargin || tB < kEndMargin || tB > 1 - kEndMargin) return false;
        const Point2 da = geometry::Normalize(geometry::DerivativeAt(a, tA));
        const Point2 db = geometry::Normalize(geometry::DerivativeAt(b, tB));
        if (std::abs(geometry::Cross(da, db)) < kMinSine) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (geometry::Distance(geometry::PointAt(a, tA), geometry::PointAt(a, crossings[j].tA)) < kMinSeparation) {
                return false;
            }
        }
    }
    return true;
}

TEST(IntersectCurves, AgreesWithSubdivisionOnRandomRobustCrossings) {
    std::mt19937 engine(20240611);
    int withCrossings = 0;
    int withSeveral = 0;
    for (int n = 0; n < 600; ++n) {
        const CubicSegment a = cwtest::RandomCubic(engine, 100);
        const CubicSegment b = cwtest::RandomCubic(engine, 100);
        const auto oracle = cwtest::SubdivisionCrossings(a, b);
        if (!IsRobust(a, b, oracle)) continue;
        withCrossings += oracle.empty() ? 0 : 1;
        withSeveral += oracle.size() > 1 ? 1 : 0;
        const std::vector<ParameterPair> pairs = Crossings(a, b);
        EXPECT_TRUE(AllPairsMeet(a, b, pairs)) << AsRow("random", a, b, static_cast<int>(oracle.size()));
        for (const cwtest::OracleCrossing& crossing : oracle) {
            const Point2 expected = geometry::PointAt(a, crossing.tA);
            bool found = false;
            for (const ParameterPair& pair : pairs) {
                found = found || geometry::Distance(geometry::PointAt(a, pair.tA), expected) < kSameCrossing;
            }
            EXPECT_TRUE(found) << "missed the crossing at " << cwtest::Describe(expected) << "\n"
                               << AsRow("random", a, b, static_cast<int>(oracle.size()));
        }
    }
    // The loop must actually have exercised the search.
    EXPECT_GT(withCrossings, 100);
    EXPECT_GT(withSeveral, 20);
}

// Every crossing, the close, shallow and near-anchor ones too, but those the search ignores by
// design: within the end-point tolerance of an anchor on both curves.
TEST(IntersectCurves, FindsEveryCrossingOfRandomPairsOnce) {
    constexpr double kEndPointTolerance = 0.01;
    std::mt19937 engine(5150);
    int crossings = 0;
    for (int n = 0; n < 400; ++n) {
        const CubicSegment a = cwtest::RandomCubic(engine, 100);
        const CubicSegment b = cwtest::RandomCubic(engine, 100);
        const std::vector<ParameterPair> pairs = Crossings(a, b);
        const std::string row = AsRow("random", a, b, 0);
        EXPECT_TRUE(AllPairsMeet(a, b, pairs)) << row;
        EXPECT_EQ(DistinctPoints(a, pairs).size(), pairs.size()) << "one report per crossing\n" << row;
        for (const cwtest::OracleCrossing& crossing : cwtest::SubdivisionCrossings(a, b)) {
            if (geometry::NearEndPoint(a, crossing.tA, kEndPointTolerance) &&
                geometry::NearEndPoint(b, crossing.tB, kEndPointTolerance)) {
                continue;
            }
            ++crossings;
            const Point2 expected = geometry::PointAt(a, crossing.tA);
            bool found = false;
            for (const ParameterPair& pair : pairs) {
                found = found || geometry::Distance(geometry::PointAt(a, pair.tA), expected) < kSameCrossing;
            }
            EXPECT_TRUE(found) << "missed the crossing at " << cwtest::Describe(expected) << "\n" << row;
        }
    }
    EXPECT_GT(crossings, 300);
}

TEST(IntersectCurves, IdenticalCurvesStopWithinTheBudget) {
    const CubicSegment c = MakeCubic({0, 0}, {30, 40}, {70, 40}, {100, 0});
    int steps = 0;
    const std::vector<ParameterPair> pairs = Crossings(c, c, &steps);
    // The clipping cannot narrow a curve against itself; only the budget ends the search.
    EXPECT_GT(steps, geometry::kClipStepBudget);
    EXPECT_TRUE(AllPairsMeet(c, c, pairs));
}

TEST(IntersectCurves, CollinearLinesEndToEndReportNothing) {
    const CubicSegment a = MakeCubic({0, 0}, {0, 0}, {10, 0}, {10, 0});
    const CubicSegment b = MakeCubic({10.5, 0}, {10.5, 0}, {20, 0}, {20, 0});
    EXPECT_TRUE(Crossings(a, b).empty());
}

// A curve that is a single point has no chord to clip with; the search must still find it where
// it lies on the other curve, within the budget, whichever curve comes first.
TEST(IntersectCurves, APointOnACurveIsFoundWithinTheBudget) {
    const CubicSegment curves[] = {
        MakeCubic({0, 0}, {30, 60}, {70, -20}, {100, 40}), MakeCubic({0, 0}, {0, 0}, {800, 300}, {800, 300}),
        MakeCubic({0, 0}, {300, 400}, {-200, 400}, {100, 0}),  // a loop
    };
    for (const CubicSegment& curve : curves) {
        for (const double t : {0.13, 0.5, 0.77}) {
            const Point2 p = geometry::PointAt(curve, t);
            const CubicSegment point = MakeCubic(p, p, p, p);
            SCOPED_TRACE(AsRow("point", curve, point, 1));
            int steps = 0;
            const std::vector<ParameterPair> pairs = Crossings(curve, point, &steps);
            EXPECT_LE(steps, geometry::kClipStepBudget);
            EXPECT_TRUE(AllPairsMeet(curve, point, pairs));
            bool found = false;
            for (const ParameterPair& pair : pairs) {
                found = found || geometry::Distance(geometry::PointAt(curve, pair.tA), p) < kSameCrossing;
            }
            EXPECT_TRUE(found);
            const std::vector<ParameterPair> swapped = Crossings(point, curve, &steps);
            EXPECT_LE(steps, geometry::kClipStepBudget);
            EXPECT_TRUE(AllPairsMeet(point, curve, swapped));
            EXPECT_FALSE(swapped.empty());
            // One point off the curve, along its normal: nothing.
            const Point2 along = geometry::Normalize(geometry::DerivativeAt(curve, t));
            const Point2 off = p + Point2{-along.y, along.x};
            EXPECT_TRUE(Crossings(curve, MakeCubic(off, off, off, off)).empty());
        }
    }
}

TEST(FatLineClip, RejectsACurveWhollyOnOneSide) {
    const CubicSegment line = MakeCubic({0, 0}, {0, 0}, {10, 0}, {10, 0});
    // The margin is 0.005 on the band and another 0.005 for rejection.
    const CubicSegment above = MakeCubic({0, 0.011}, {3, 5}, {6, 5}, {10, 0.011});
    const geometry::ClipRange range = geometry::FatLineClip(line, above);
    EXPECT_EQ(range.tmin, -1);
    EXPECT_EQ(range.tmax, -1);
    const geometry::ClipRange below = geometry::FatLineClip(line, MakeCubic({0, -3}, {3, -5}, {6, -5}, {10, -3}));
    EXPECT_EQ(below.tmin, -1);
    EXPECT_EQ(below.tmax, -1);
}

TEST(FatLineClip, KeepsTheRangeWhereTheCurveCrossesTheBand) {
    const CubicSegment line = MakeCubic({0, 0}, {0, 0}, {10, 0}, {10, 0});
    const CubicSegment crossing = MakeCubic({5, -10}, {5, -10}, {5, 10}, {5, 10});
    const geometry::ClipRange range = geometry::FatLineClip(line, crossing);
    EXPECT_LT(range.tmin, 0.5);
    EXPECT_GT(range.tmax, 0.5);
    EXPECT_GT(range.tmin, 0);  // the clip did narrow
    EXPECT_LT(range.tmax, 1);
}

TEST(FatLineClip, AFatLineWithoutChordClipsNothing) {
    const CubicSegment loop = MakeCubic({0, 0}, {10, 10}, {-10, 10}, {0, 0});
    const geometry::ClipRange range = geometry::FatLineClip(loop, MakeCubic({50, 50}, {60, 50}, {70, 50}, {80, 50}));
    EXPECT_EQ(range.tmin, 0);
    EXPECT_EQ(range.tmax, 1);
}

TEST(ClipCurves, PiecesKeepTheBaseParameterisation) {
    const CubicSegment base = MakeCubic({0, 0}, {10, 30}, {40, -20}, {50, 10});
    const geometry::ClipCurve whole{base, 0, 1};
    const geometry::ClipCurve piece = geometry::ClipCurveTo(whole, 0.2, 0.9);
    const geometry::ClipHalves halves = geometry::SplitClipCurve(geometry::ClipCurveTo(piece, 0.1, 0.6), 0.3);
    for (const geometry::ClipCurve& p : {piece, halves.first, halves.second}) {
        ASSERT_TRUE(geometry::IsFiniteCurve(p));
        for (const double s : {0.0, 0.4, 1.0}) {
            EXPECT_TRUE(PointsNear(geometry::PointAt(p.curve, s), geometry::PointAt(base, p.t0 + s * (p.t1 - p.t0)),
                                   cwtest::kExact));
        }
    }
    EXPECT_EQ(halves.first.t1, halves.second.t0);
    EXPECT_FALSE(geometry::IsFiniteCurve(geometry::ClipCurveTo(whole, 1, 1)));
}

TEST(ClipCurves, EndZones) {
    const CubicSegment base = MakeCubic({0, 0}, {0, 0}, {100, 0}, {100, 0});
    // Parameters where the point is within 0.01 of an anchor (the curve starts slowly).
    EXPECT_TRUE(geometry::NearEndPoint(base, 0.001, 0.01));
    EXPECT_TRUE(geometry::NearEndPoint(base, 0.999, 0.01));
    EXPECT_FALSE(geometry::NearEndPoint(base, 0.5, 0.01));
    EXPECT_TRUE(geometry::NearCurveEnd(base, {base, 0.999, 1}, 0.01));
    EXPECT_TRUE(geometry::NearCurveEnd(base, {base, 0, 0.001}, 0.01));
    EXPECT_FALSE(geometry::NearCurveEnd(base, {base, 0.5, 1}, 0.01));
}

TEST(RefineIntersection, ConvergesOnACrossingAndGivesUpAtSharedAnchors) {
    const CurvePair crossing{MakeCubic({0, 0}, {0, 0}, {10, 10}, {10, 10}),
                             MakeCubic({0, 10}, {0, 10}, {10, 0}, {10, 0})};
    const auto refined = geometry::RefineIntersection(crossing, 0.4, 0.65);
    ASSERT_TRUE(refined);
    EXPECT_TRUE(PointsNear(geometry::PointAt(crossing.a, refined->tA), {5, 5}, 1e-6));
    EXPECT_TRUE(PointsNear(geometry::PointAt(crossing.b, refined->tB), {5, 5}, 1e-6));

    const CurvePair neighbours{MakeCubic({0, 0}, {3, 4}, {7, 4}, {10, 0}),
                               MakeCubic({10, 0}, {13, -4}, {17, -4}, {20, 0})};
    EXPECT_FALSE(geometry::RefineIntersection(neighbours, 0.99, 0.01));
}

// Points agree within the candidate distance, t < u, and the pair is near the expected crossing.
struct SelfCase {
    const char* name;
    CubicSegment curve;
    std::vector<Point2> crossings;  // where it crosses itself (found by dense sampling)
};

TEST(FindSelfIntersections, LoopsAndCurvesWithoutLoops) {
    const SelfCase cases[] = {
        {"loop", MakeCubic({0, 0}, {15, 10}, {-5, 10}, {10, 0}), {{5.0, 4.30}}},
        {"loop crossing near the anchors", MakeCubic({0, 0}, {30, 20}, {-20, 20}, {5, 0}), {{2.75, 1.95}}},
        {"arc, legs apart", MakeCubic({0, 0}, {0, 10}, {10, 10}, {10, 0}), {}},
        {"s-curve", MakeCubic({0, 0}, {10, 10}, {0, -10}, {10, 0}), {}},
        {"legs meeting only if extended", MakeCubic({0, 0}, {4, 4}, {6, 4}, {10, 0}), {}},
    };
    constexpr double kSampledCrossing = 0.1;
    for (const SelfCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ParameterPair> pairs;
        geometry::FindSelfIntersections(c.curve, [&](double t, double u) { pairs.push_back({t, u}); });
        for (const ParameterPair& pair : pairs) {
            EXPECT_LT(pair.tA, pair.tB);
            EXPECT_LT(geometry::ChordDistance(c.curve, pair.tA, pair.tB), kSelfCandidateDistance);
            bool expected = false;
            for (const Point2 crossing : c.crossings) {
                expected =
                    expected || geometry::Distance(geometry::PointAt(c.curve, pair.tA), crossing) < kSampledCrossing;
            }
            EXPECT_TRUE(expected) << "unexpected pair (" << pair.tA << ", " << pair.tB << ") at "
                                  << cwtest::Describe(geometry::PointAt(c.curve, pair.tA));
        }
        EXPECT_EQ(DistinctPoints(c.curve, pairs).size(), c.crossings.size());
    }
}

// Where a curve crosses itself, by crossing its flattened polyline with itself: an oracle
// independent of the clipping. A cubic crosses itself at most once.
std::optional<ParameterPair> PolylineSelfCrossing(const CubicSegment& c) {
    constexpr int kSegments = 250;
    std::vector<Point2> points;
    for (int i = 0; i <= kSegments; ++i) points.push_back(geometry::PointAt(c, static_cast<double>(i) / kSegments));
    for (int i = 0; i < kSegments; ++i) {
        for (int j = i + 2; j < kSegments; ++j) {
            if (const auto meet =
                    geometry::LineSegmentsIntersection(points[i], points[i + 1], points[j], points[j + 1])) {
                const double along =
                    geometry::Distance(points[i], *meet) / geometry::Distance(points[i], points[i + 1]);
                const double alongOther =
                    geometry::Distance(points[j], *meet) / geometry::Distance(points[j], points[j + 1]);
                return ParameterPair{(i + along) / kSegments, (j + alongOther) / kSegments};
            }
        }
    }
    return std::nullopt;
}

TEST(FindSelfIntersections, AgreesWithTheFlattenedCurveOnRandomLoopsAcrossTheMiddle) {
    // Loops the search sees at once: the end legs of the curve cross, those of its halves do not,
    // and the crossing lies on either side of the middle. Clear loops only: a crossing well inside
    // the curve, at an angle, and a loop of some size.
    constexpr double kEndMargin = 0.02;
    constexpr double kMinLoop = 0.2;
    constexpr double kMinSine = 0.25;  // crossing angle above about 15°
    const auto legsCross = [](const CubicSegment& s) { return geometry::LineSegmentsCross(s.p0, s.p1, s.p2, s.p3); };
    std::mt19937 engine(77);
    int loops = 0;
    for (int n = 0; n < 5000 && loops < 60; ++n) {
        const CubicSegment c = cwtest::RandomCubic(engine, 100);
        const geometry::SplitHalves halves = geometry::SplitAtPlain(c, 0.5);
        if (!legsCross(c) || legsCross(halves.left) || legsCross(halves.right)) continue;
        const auto crossing = PolylineSelfCrossing(c);
        if (!crossing || crossing->tA < kEndMargin || crossing->tB > 1 - kEndMargin ||
            crossing->tB - crossing->tA < kMinLoop || crossing->tA > 0.5 || crossing->tB < 0.5) {
            continue;
        }
        const double sine = geometry::Cross(geometry::Normalize(geometry::DerivativeAt(c, crossing->tA)),
                                            geometry::Normalize(geometry::DerivativeAt(c, crossing->tB)));
        if (std::abs(sine) < kMinSine) continue;
        ++loops;
        SCOPED_TRACE(cwtest::Describe(c));
        const Point2 expected = geometry::PointAt(c, crossing->tA);
        std::vector<ParameterPair> pairs;
        geometry::FindSelfIntersections(c, [&](double t, double u) { pairs.push_back({t, u}); });
        ASSERT_FALSE(pairs.empty()) << "missed the crossing at " << cwtest::Describe(expected);
        // Unrefined candidates: both points within the candidate distance of each other, so at a
        // crossing of this angle within candidate distance / sine of the crossing point.
        const double near = kSelfCandidateDistance / kMinSine + kSameCrossing;
        for (const ParameterPair& pair : pairs) {
            EXPECT_LT(pair.tA, pair.tB);
            EXPECT_TRUE(PointsNear(geometry::PointAt(c, pair.tA), expected, near));
            EXPECT_TRUE(PointsNear(geometry::PointAt(c, pair.tB), expected, near));
        }
    }
    EXPECT_GT(loops, 30);
}

}  // namespace
