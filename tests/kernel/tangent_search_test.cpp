// The whole-path tangent circle search against a plain implementation of the same walk that
// tests every piece pair with OffsetHullsOverlap and sorts them stably: the pruned search must
// give the very same answer, bit for bit, on seeded random paths.
#include "geometry/tangent_circle.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace {

using geometry::CubicSegment;
using geometry::Point2;
using geometry::TangentPath;
using geometry::TangentSearch;

// The walk as first written: every pair tested, a stable sort, at most 50 visited or 10
// successful, then the rest until one succeeds when nothing was found.
bool PlainSearch(TangentSearch& search, const TangentPath& first, const TangentPath& second, Point2 reference,
                 double radius) {
    const auto pieceOf = [](const TangentPath& path, int index) { return path.pieces[static_cast<size_t>(index)]; };
    const geometry::PiecePair picked{first.path, first.pick.index, second.path, second.pick.index};
    const geometry::CurvePair pickedPair{pieceOf(first, first.pick.index), pieceOf(second, second.pick.index)};
    geometry::SolveFromStart(search, pickedPair, picked, first.pick.t, second.pick.t, radius);
    if (geometry::OffsetHullsOverlap(pickedPair, radius)) geometry::SolveFromGrid(search, pickedPair, picked, radius);
    struct Candidate {
        geometry::PiecePair pieces;
        double score;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < static_cast<int>(first.pieces.size()); ++i) {
        for (int j = 0; j < static_cast<int>(second.pieces.size()); ++j) {
            if (i == first.pick.index && j == second.pick.index) continue;
            const geometry::CurvePair pair{pieceOf(first, i), pieceOf(second, j)};
            const double score =
                geometry::BoxCornerDistanceSq(reference, pair.b) + geometry::BoxCornerDistanceSq(reference, pair.a);
            if (geometry::OffsetHullsOverlap(pair, radius))
                candidates.push_back({{first.path, i, second.path, j}, score});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.score < y.score; });
    const auto solve = [&](const Candidate& c) {
        const geometry::CurvePair pair{pieceOf(first, c.pieces.indexA), pieceOf(second, c.pieces.indexB)};
        return geometry::SolveFromGrid(search, pair, c.pieces, radius) > 0;
    };
    size_t next = 0;
    int successes = 0;
    for (int visited = 0; next < candidates.size() && visited < 50 && successes < 10; ++visited, ++next)
        if (solve(candidates[next])) ++successes;
    if (!search.found)
        for (; next < candidates.size() && successes == 0; ++next)
            if (solve(candidates[next])) ++successes;
    return search.found;
}

// A path of joined random cubics wandering through a square: anchors a random step apart.
std::vector<CubicSegment> RandomPath(std::mt19937& engine, int pieces, double size, double step) {
    std::uniform_real_distribution<double> start(0, size);
    std::uniform_real_distribution<double> offset(-step, step);
    std::vector<CubicSegment> path;
    Point2 at{start(engine), start(engine)};
    for (int k = 0; k < pieces; ++k) {
        const auto near = [&](Point2 p) { return Point2{p.x + offset(engine), p.y + offset(engine)}; };
        const Point2 p1 = near(at), p2 = near(at), p3 = near(at);
        path.push_back(geometry::MakeCubic(at, p1, p2, p3));
        at = p3;
    }
    return path;
}

// What std::cout receives meanwhile: the search writes its diagnostic line there.
class CapturedOutput {
public:
    CapturedOutput() : saved_(std::cout.rdbuf(sink_.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(saved_); }
    // Everything written since the last take.
    std::string take() {
        std::string text = sink_.str();
        sink_.str({});
        return text;
    }

private:
    std::ostringstream sink_;
    std::streambuf* saved_;
};

// The pruned search, checking what it printed: the diagnostic line when the picked pieces' boxes
// are apart, as the overlap test prints it for them, and nothing for the pairs it skips unseen.
// Counts the diagnostic lines in `printed`.
bool SearchCheckingItsOutput(CapturedOutput& output, TangentSearch& search, const TangentPath& first,
                             const TangentPath& second, Point2 reference, double radius, int& printed,
                             geometry::TangentGridCache* cache = nullptr) {
    output.take();
    const bool found = geometry::SearchTangentCircle(search, first, second, reference, radius, cache);
    const std::string written = output.take();
    const geometry::CurvePair picked{first.pieces[static_cast<size_t>(first.pick.index)],
                                     second.pieces[static_cast<size_t>(second.pick.index)]};
    geometry::OffsetHullsOverlap(picked, radius);
    EXPECT_EQ(written, output.take());
    if (written == "BBOXes do not intersect\n") ++printed;
    return found;
}

// Bit for bit the circle and score of the plain walk.
void ExpectSameCircle(const TangentSearch& actual, const TangentSearch& expected) {
    EXPECT_EQ(actual.circle.indexA, expected.circle.indexA);
    EXPECT_EQ(actual.circle.indexB, expected.circle.indexB);
    EXPECT_EQ(actual.circle.tA, expected.circle.tA);
    EXPECT_EQ(actual.circle.tB, expected.circle.tB);
    EXPECT_EQ(actual.circle.center, expected.circle.center);
    EXPECT_EQ(actual.bestScore, expected.bestScore);
}

TEST(SearchTangentCircle, GivesExactlyTheAnswerOfTheWalkOverEveryPair) {
    std::mt19937 engine(20261223);
    std::uniform_int_distribution<int> pieceCount(1, 30);
    std::uniform_real_distribution<double> unit(0, 1);
    CapturedOutput output;
    int found = 0, printed = 0;
    for (int run = 0; run < 300; ++run) {
        const bool onePath = run % 5 == 0;
        std::vector<CubicSegment> a = RandomPath(engine, pieceCount(engine), 100, 15);
        std::vector<CubicSegment> b = onePath ? a : RandomPath(engine, pieceCount(engine), 100, 15);
        // Now and then a piece whose box cannot be ordered: a handle at infinity.
        if (run % 7 == 3) {
            CubicSegment& odd = (run % 2 == 0 ? a : b)[static_cast<size_t>(run) % (run % 2 == 0 ? a : b).size()];
            odd = geometry::MakeCubic(odd.p0, {std::numeric_limits<double>::infinity(), odd.p1.y}, odd.p2, odd.p3);
        }
        const double radius = 1 + 20 * unit(engine);
        const Point2 reference{100 * unit(engine), 100 * unit(engine)};
        const bool useHits = run % 2 == 1;
        const Point2 hitA{100 * unit(engine), 100 * unit(engine)}, hitB{100 * unit(engine), 100 * unit(engine)};
        const auto pick = [&](const std::vector<CubicSegment>& path) {
            return geometry::PathPosition{
                static_cast<int>(unit(engine) * static_cast<double>(path.size())) % static_cast<int>(path.size()),
                unit(engine)};
        };
        int pathA = 0, pathB = 0;
        const TangentPath first{&pathA, a, pick(a)};
        const TangentPath second{onePath ? &pathA : &pathB, b, pick(b)};
        TangentSearch expected = useHits ? geometry::StartTangentSearch(hitA, hitB, true)
                                         : geometry::StartTangentSearch(reference, reference, false);
        TangentSearch actual = expected;
        SCOPED_TRACE("run " + std::to_string(run));
        const bool foundHere = SearchCheckingItsOutput(output, actual, first, second, reference, radius, printed);
        ASSERT_EQ(foundHere, PlainSearch(expected, first, second, reference, radius));
        ASSERT_EQ(actual.found, expected.found);
        if (!expected.found) continue;
        ++found;
        ExpectSameCircle(actual, expected);
    }
    // The cases must exercise the search, not only its failures, and its diagnostic line.
    EXPECT_GT(found, 100);
    EXPECT_GT(printed, 100);
}

// A tool hovering keeps one cache for every search: pairs met before are answered from it, and
// the answer must be that of the plain walk for every reference, with the pieces edited between
// searches (the same pair moved by a hair is another pair).
TEST(SearchTangentCircle, ACacheOfGridRunsChangesNoAnswer) {
    std::mt19937 engine(1224);
    std::uniform_int_distribution<int> pieceCount(1, 12);
    std::uniform_real_distribution<double> unit(0, 1);
    CapturedOutput output;
    geometry::TangentGridCache cache;
    int found = 0, printed = 0;
    for (int run = 0; run < 120; ++run) {
        std::vector<CubicSegment> a = RandomPath(engine, pieceCount(engine), 100, 15);
        std::vector<CubicSegment> b = RandomPath(engine, pieceCount(engine), 100, 15);
        const double radius = 1 + 20 * unit(engine);
        int pathA = 0, pathB = 0;
        for (int hover = 0; hover < 4; ++hover) {
            if (hover == 3) {
                const CubicSegment& moved = b.front();
                b.front() = geometry::MakeCubic(moved.p0, {moved.p1.x + 1e-9, moved.p1.y}, moved.p2, moved.p3);
            }
            const bool useHits = hover % 2 == 1;
            const Point2 reference{100 * unit(engine), 100 * unit(engine)};
            const Point2 hitA{100 * unit(engine), 100 * unit(engine)}, hitB{100 * unit(engine), 100 * unit(engine)};
            const TangentPath first{&pathA, a, {0, unit(engine)}};
            const TangentPath second{&pathB, b, {static_cast<int>(b.size()) - 1, unit(engine)}};
            TangentSearch expected = useHits ? geometry::StartTangentSearch(hitA, hitB, true)
                                             : geometry::StartTangentSearch(reference, reference, false);
            TangentSearch actual = expected;
            SCOPED_TRACE("run " + std::to_string(run) + ", hover " + std::to_string(hover));
            const bool foundHere =
                SearchCheckingItsOutput(output, actual, first, second, reference, radius, printed, &cache);
            ASSERT_EQ(foundHere, PlainSearch(expected, first, second, reference, radius));
            if (!expected.found) continue;
            ++found;
            ExpectSameCircle(actual, expected);
        }
    }
    EXPECT_GT(found, 150);
    EXPECT_GT(printed, 100);
    EXPECT_GT(cache.size(), 0u);
}

}  // namespace
