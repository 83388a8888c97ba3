// The stretch a trim removes, on straight paths crossed by straight cutters where every crossing
// is known: which crossings bound it on open and closed paths, the path's own ends, crossings
// at anchors and the same crossing reported twice.
#include "geometry/trim_span.h"

#include "kernel_test_support.h"

#include <optional>
#include <string>
#include <vector>

namespace cwtest {
namespace {

using geometry::PathPosition;
using geometry::PathSegment;
using geometry::TrimCutter;
using geometry::TrimSpan;

// Positions are checked to this; crossings of straight lines refine far closer.
constexpr double kTSlack = 1e-6;
constexpr double kEnd = geometry::kPathEndT;

std::vector<PathSegment> Polyline(const std::vector<Point2>& points) {
    std::vector<PathSegment> anchors;
    for (const Point2& p : points) anchors.push_back(geometry::MakePathSegment(p, p, p));
    return anchors;
}

std::vector<CubicSegment> Pieces(const std::vector<PathSegment>& anchors, bool closed) {
    std::vector<CubicSegment> pieces;
    const int count = static_cast<int>(anchors.size()) - (closed ? 0 : 1);
    for (int i = 0; i < count; ++i) pieces.push_back(geometry::BezierFromSegments(anchors, i));
    return pieces;
}

// A vertical cutter at x from y = −100 to 200.
std::vector<PathSegment> Post(double x) { return Polyline({{x, -100}, {x, 200}}); }

std::optional<TrimSpan> SpanOf(const std::vector<PathSegment>& path, bool closed, PathPosition at,
                               const std::vector<std::vector<PathSegment>>& cutters) {
    std::vector<TrimCutter> views;
    for (const auto& cutter : cutters) views.push_back({cutter, false, false});
    return geometry::ComputeTrimSpan(Pieces(path, closed), closed, at, views);
}

std::string Describe(const geometry::TrimEnd& end) {
    return "(" + std::to_string(end.index) + ", " + std::to_string(end.t) + ")";
}

// One end: piece and t, or kEnd for the path's own end (then the piece is not compared).
struct End {
    int index;
    double t;
};

void ExpectEnd(const geometry::TrimEnd& actual, End expected) {
    if (expected.t == kEnd) {
        EXPECT_FALSE(geometry::IsCrossing(actual)) << Describe(actual);
        return;
    }
    EXPECT_TRUE(geometry::IsCrossing(actual));
    EXPECT_EQ(actual.index, expected.index) << Describe(actual);
    EXPECT_NEAR(actual.t, expected.t, kTSlack) << Describe(actual);
}

// An open line of four pieces along the x axis, anchors every 100 points from 0 to 400.
TEST(TrimSpan, OpenPathBetweenTheNearestCrossings) {
    const std::vector<PathSegment> line = Polyline({{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}});
    struct Case {
        const char* name;
        std::vector<double> posts;
        PathPosition at;
        std::optional<std::pair<End, End>> span;
    };
    const std::vector<Case> cases = {
        {"no cutter meets the path", {500}, {1, 0.5}, std::nullopt},
        {"crossing before: to the path's end", {250}, {3, 0.5}, {{{2, 0.5}, {0, kEnd}}}},
        {"crossing after: from the path's start", {250}, {0, 0.5}, {{{0, kEnd}, {2, 0.5}}}},
        {"between two crossings", {150, 350}, {2, 0.5}, {{{1, 0.5}, {3, 0.5}}}},
        {"the nearest of several on each side", {50, 150, 250, 350}, {2, 0.1}, {{{1, 0.5}, {2, 0.5}}}},
        {"a crossing at an anchor is taken there, once", {200}, {2, 0.5}, {{{2, 0}, {0, kEnd}}}},
        {"crossings at the path's own ends are no cut points", {0, 400}, {1, 0.5}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<PathSegment>> cutters;
        for (const double x : c.posts) cutters.push_back(Post(x));
        const std::optional<TrimSpan> span = SpanOf(line, false, c.at, cutters);
        ASSERT_EQ(span.has_value(), c.span.has_value());
        if (!span) continue;
        ExpectEnd(span->start, c.span->first);
        ExpectEnd(span->end, c.span->second);
    }
}

// The square (0, 0), (100, 0), (100, 100), (0, 100), closed: piece 0 along the bottom, piece 3
// the closing one down the left side.
TEST(TrimSpan, ClosedPathNeedsTwoDistinctCrossings) {
    const std::vector<PathSegment> square = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    struct Case {
        const char* name;
        std::vector<std::vector<PathSegment>> cutters;
        PathPosition at;
        std::optional<std::pair<End, End>> span;
    };
    // A vertical line through x = 50 crosses the bottom at (0, 0.5) and the top at (2, 0.5).
    const std::vector<std::vector<PathSegment>> across = {Post(50)};
    // A line from the centre out through the bottom crosses once.
    const std::vector<std::vector<PathSegment>> spoke = {Polyline({{50, 50}, {50, -50}})};
    // The same, its two pieces meeting on the bottom: the crossing is reported by both.
    const std::vector<std::vector<PathSegment>> bentSpoke = {Polyline({{50, 50}, {50, 0}, {60, -50}})};
    const std::vector<Case> cases = {
        {"between the crossings on either side", across, {1, 0.5}, {{{0, 0.5}, {2, 0.5}}}},
        {"both crossings after: over the closing point", across, {0, 0.2}, {{{2, 0.5}, {0, 0.5}}}},
        {"both crossings before: over the closing point", across, {3, 0.5}, {{{2, 0.5}, {0, 0.5}}}},
        {"one crossing", spoke, {1, 0.5}, std::nullopt},
        {"one crossing reported twice", bentSpoke, {2, 0.5}, std::nullopt},
        {"one crossing reported twice, the pointer before it", bentSpoke, {0, 0.2}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TrimSpan> span = SpanOf(square, true, c.at, c.cutters);
        ASSERT_EQ(span.has_value(), c.span.has_value());
        if (!span) continue;
        ExpectEnd(span->start, c.span->first);
        ExpectEnd(span->end, c.span->second);
    }
}

// The cutter met at each end is named with its piece and the parameter of the crossing on it.
TEST(TrimSpan, EndsNameTheCutterPieceAndParameter) {
    const std::vector<PathSegment> line = Polyline({{0, 0}, {400, 0}});
    const std::vector<std::vector<PathSegment>> cutters = {Polyline({{100, -100}, {100, -50}, {100, 100}}), Post(300)};
    const std::optional<TrimSpan> span = SpanOf(line, false, {0, 0.5}, cutters);
    ASSERT_TRUE(span);
    const auto cutPoint = [&](const geometry::TrimEnd& end) {
        const std::vector<PathSegment>& cutter = cutters[static_cast<size_t>(end.cutter)];
        return geometry::PointAt(geometry::BezierFromSegments(cutter, end.cutIndex), end.cutT);
    };
    EXPECT_EQ(span->start.cutter, 0);
    EXPECT_EQ(span->start.cutIndex, 1);
    EXPECT_TRUE(PointsNear(cutPoint(span->start), {100, 0}, kTSlack));
    EXPECT_EQ(span->end.cutter, 1);
    EXPECT_EQ(span->end.cutIndex, 0);
    EXPECT_TRUE(PointsNear(cutPoint(span->end), {300, 0}, kTSlack));
}

// Cutters far from the path change nothing, however many there are: they are never searched,
// and the crossings of the near ones are found as before.
TEST(TrimSpan, FarCuttersChangeNothing) {
    const std::vector<PathSegment> line = Polyline({{0, 0}, {200, 0}, {400, 0}});
    std::vector<std::vector<PathSegment>> cutters = {Post(150), Post(250)};
    const std::optional<TrimSpan> alone = SpanOf(line, false, {1, 0.0}, cutters);
    for (int k = 0; k < 200; ++k) {
        cutters.insert(cutters.begin(), Polyline({{k * 10.0, 1000}, {k * 10.0 + 5, 1200}}));
    }
    const std::optional<TrimSpan> crowded = SpanOf(line, false, {1, 0.0}, cutters);
    ASSERT_TRUE(alone && crowded);
    EXPECT_EQ(crowded->start.index, alone->start.index);
    EXPECT_EQ(crowded->start.t, alone->start.t);
    EXPECT_EQ(crowded->end.t, alone->end.t);
    EXPECT_EQ(crowded->start.cutter, 200);
    EXPECT_EQ(crowded->end.cutter, 201);
}

}  // namespace
}  // namespace cwtest
