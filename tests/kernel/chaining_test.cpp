// Chaining by end points: the indexed search against the rescanning reference on seeded random
// sets full of ties, equal distances, zero gaps and closing chains, plus the rules on small cases.
#include "geometry/chaining.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace geometry {
namespace {

// A failing case as lines that paste back into a table of pieces.
std::string Describe(const std::vector<ChainEnds>& pieces, double radius) {
    std::ostringstream text;
    text.precision(17);
    text << "radius " << radius << "\n";
    for (const ChainEnds& p : pieces) {
        text << "{{" << p.start.x << ", " << p.start.y << "}, {" << p.end.x << ", " << p.end.y << "}},\n";
    }
    return text.str();
}

// Every piece in exactly one chain.
void ExpectEveryPieceOnce(const JoinPlan& plan, std::size_t count) {
    std::vector<int> seen(count, 0);
    for (const Chain& chain : plan.chains) {
        ++seen.at(chain.first);
        for (std::size_t i = chain.linkBegin; i < chain.linkEnd; ++i) ++seen.at(plan.links.at(i).piece);
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

void ExpectSamePlans(const std::vector<ChainEnds>& pieces, double radius) {
    const JoinPlan reference = PlanChainsByScan(pieces, radius);
    const JoinPlan indexed = PlanChains(pieces, radius);
    ASSERT_TRUE(indexed == reference) << Describe(pieces, radius);
    ExpectEveryPieceOnce(indexed, pieces.size());
}

// Ends on a coarse grid: many pieces share end points, many distances are equal.
std::vector<ChainEnds> GridPieces(std::mt19937_64& random, int count, int cells, double step) {
    std::uniform_int_distribution<int> cell(0, cells);
    const auto point = [&] { return Point2{cell(random) * step, cell(random) * step}; };
    std::vector<ChainEnds> pieces;
    for (int i = 0; i < count; ++i) pieces.push_back({point(), point()});
    return pieces;
}

// Random walks cut into pieces whose ends lie within `gap` of each other (0: shared exactly),
// some closing on themselves, shuffled and half of them reversed; coordinates in single
// precision as the host stores them.
std::vector<ChainEnds> ChainPieces(std::mt19937_64& random, int count, double gap) {
    std::uniform_real_distribution<double> unit(0, 1);
    const auto single = [](Point2 p) { return Point2{static_cast<float>(p.x), static_cast<float>(p.y)}; };
    std::vector<ChainEnds> pieces;
    while (static_cast<int>(pieces.size()) < count) {
        const int length = 1 + static_cast<int>(unit(random) * 8);
        const bool closes = length >= 3 && unit(random) < 0.3;
        Point2 at{unit(random) * 200, unit(random) * 200};
        const Point2 origin = at;
        double angle = unit(random) * 6.28;
        for (int k = 0; k < length; ++k) {
            const Point2 from = at;
            angle += (unit(random) - 0.5) * 2;
            at = at + Point2{std::cos(angle), std::sin(angle)} * (1 + unit(random) * 10);
            if (closes && k == length - 1) at = origin;
            const double r = gap * unit(random);
            const double t = unit(random) * 6.28;
            pieces.push_back({single(from + Point2{std::cos(t), std::sin(t)} * r), single(at)});
        }
    }
    std::shuffle(pieces.begin(), pieces.end(), random);
    for (ChainEnds& p : pieces) {
        if (unit(random) < 0.5) std::swap(p.start, p.end);
    }
    return pieces;
}

TEST(ChainingDifferential, GridSetsFullOfTiesAndSharedEnds) {
    std::mt19937_64 random(20261223);
    const double radii[] = {0, 0.5, 1, 1.5, 2.5, 4, 1e9};
    for (int round = 0; round < 400; ++round) {
        const int count = 1 + round % 60;
        const std::vector<ChainEnds> pieces = GridPieces(random, count, 4 + round % 12, 0.5);
        for (const double radius : radii) ExpectSamePlans(pieces, radius);
        if (HasFatalFailure()) return;
    }
}

TEST(ChainingDifferential, ShuffledChainsWithSmallAndZeroGaps) {
    std::mt19937_64 random(7);
    const double radii[] = {0.05, 0.28, 3, 10};
    for (int round = 0; round < 120; ++round) {
        const double gap = round % 3 == 0 ? 0.0 : 0.02;
        const std::vector<ChainEnds> pieces = ChainPieces(random, 20 + round * 3, gap);
        for (const double radius : radii) ExpectSamePlans(pieces, radius);
        if (HasFatalFailure()) return;
    }
}

TEST(ChainingDifferential, PiecesWithBothEndsEquallyFar) {
    // Each piece is symmetric about a grid point, so its two ends tie for every point on the
    // perpendicular through the middle.
    std::mt19937_64 random(99);
    std::uniform_int_distribution<int> cell(0, 6);
    for (int round = 0; round < 200; ++round) {
        std::vector<ChainEnds> pieces;
        for (int i = 0; i < 2 + round % 30; ++i) {
            const Point2 middle{cell(random) * 1.0, cell(random) * 1.0};
            const Point2 half{cell(random) * 0.5, cell(random) * 0.5};
            pieces.push_back({middle - half, middle + half});
        }
        for (const double radius : {1.0, 2.0, 3.5}) ExpectSamePlans(pieces, radius);
        if (HasFatalFailure()) return;
    }
}

// ---- the rules on small cases --------------------------------------------------------------

TEST(Chaining, TheSamePieceNearestToBothEndsJoinsAtTheEndOnATie) {
    const std::vector<ChainEnds> pieces = {{{0, 0}, {1, 0}}, {{0.5, 0.3}, {0.5, 5}}};
    for (const auto& plan : {PlanChainsByScan(pieces, 1), PlanChains(pieces, 1)}) {
        ASSERT_EQ(plan.chains.size(), 1u);
        ASSERT_EQ(plan.links.size(), 1u);
        EXPECT_EQ(plan.links[0], (ChainLink{1, false, false}));
        EXPECT_FALSE(plan.chains[0].closes);
    }
}

TEST(Chaining, AStrictlyNearerStartIsServedAndReversedPiecesAreMarked) {
    // Piece 1 is nearer the chain's start and meets it with its first anchor, so it is
    // prepended reversed.
    const std::vector<ChainEnds> pieces = {{{0, 0}, {10, 0}}, {{0.1, 0}, {-10, 0}}, {{10.2, 0}, {20, 0}}};
    const JoinPlan plan = PlanChains(pieces, 0.28);
    ASSERT_EQ(plan.links.size(), 2u);
    EXPECT_EQ(plan.links[0], (ChainLink{1, true, true}));
    EXPECT_EQ(plan.links[1], (ChainLink{2, false, false}));
    EXPECT_TRUE(plan == PlanChainsByScan(pieces, 0.28));
}

TEST(Chaining, NoRadiusJoinsAndClosesNothing) {
    const std::vector<ChainEnds> pieces = {{{0, 0}, {0, 0}}, {{0, 0}, {1, 0}}};
    for (const double radius : {0.0, -1.0, std::nan("")}) {
        const JoinPlan plan = PlanChains(pieces, radius);
        EXPECT_EQ(plan.chains.size(), 2u);
        EXPECT_TRUE(plan.links.empty());
        EXPECT_FALSE(plan.chains[0].closes);
        EXPECT_TRUE(plan == PlanChainsByScan(pieces, radius));
    }
}

}  // namespace
}  // namespace geometry
