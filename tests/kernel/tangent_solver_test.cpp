// The kernel's tangent-circle solver against the oracle of tangent_solver_oracle.h: the same
// runs, bit for bit, on a seeded table of piece pairs and radii, with the degenerate and
// near-parallel pieces where the solver takes its rarer turns.
#include "geometry/curvature.h"
#include "geometry/tangent_circle.h"

#include "tangent_solver_oracle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace cwtest {
namespace {

using geometry::CubicSegment;
using geometry::CurvePair;
using geometry::MakeCubic;
using geometry::Point2;

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Equal to the last bit (a NaN equals a NaN of the same bits).
testing::AssertionResult SameBits(double actual, double expected) {
    if (Bits(actual) == Bits(expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}

TEST(PowThreeHalves, IsStdPowToTheLastBit) {
    std::mt19937_64 engine(31415);
    std::uniform_int_distribution<int> exponent(-1100, 1100);
    std::vector<double> table{0.0,
                              -0.0,
                              1.0,
                              4.0,
                              2.25,
                              1e-8,
                              0x1p-500,
                              0x1p500,
                              std::nextafter(0x1p-500, 0.0),
                              std::nextafter(0x1p500, 1e308),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              -1.0};
    for (int k = 0; k < 200000; ++k) {
        // Squares and their neighbours (exact and nearly exact powers), and any double.
        const double root = std::ldexp(static_cast<double>(engine() >> 11), -40 + k % 60);
        table.push_back(root * root);
        table.push_back(std::nextafter(root * root, k % 2 == 0 ? 0.0 : 1e308));
        table.push_back(std::ldexp(1 + static_cast<double>(engine() >> 12) * 0x1p-52, exponent(engine)));
    }
    for (const double x : table) {
        ASSERT_TRUE(SameBits(geometry::PowThreeHalves(x), std::pow(x, 1.5))) << "x = " << std::hexfloat << x;
        ASSERT_TRUE(SameBits(geometry::PowThreeHalves(x, std::sqrt(x)), std::pow(x, 1.5)))
            << "x = " << std::hexfloat << x;
    }
}

CubicSegment Line(Point2 a, Point2 b) { return MakeCubic(a, a + (b - a) / 3, a + 2 * (b - a) / 3, b); }

CubicSegment Moved(const CubicSegment& c, Point2 by) { return MakeCubic(c.p0 + by, c.p1 + by, c.p2 + by, c.p3 + by); }

// A piece of a random walk: anchors and handles within `step` of the start.
CubicSegment RandomPiece(std::mt19937& engine, double size, double step) {
    std::uniform_real_distribution<double> at(0, size);
    std::uniform_real_distribution<double> offset(-step, step);
    const Point2 start{at(engine), at(engine)};
    const auto near = [&] { return Point2{start.x + offset(engine), start.y + offset(engine)}; };
    const Point2 p1 = near(), p2 = near(), p3 = near();
    return MakeCubic(start, p1, p2, p3);
}

struct Case {
    std::string what;
    CurvePair pair;
    double radius;
};

// The seeded table: random neighbouring pieces at several scales, and the shapes where the solver
// nudges, fails at once, or runs all its steps.
std::vector<Case> Cases() {
    std::mt19937 engine(20260321);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Case> cases;
    for (int k = 0; k < 300; ++k) {
        const double scale = k % 3 == 0 ? 10 : k % 3 == 1 ? 100 : 1000;
        const CubicSegment a = RandomPiece(engine, scale, scale / 4);
        const CubicSegment b = RandomPiece(engine, scale, scale / 4);
        cases.push_back({"random " + std::to_string(k), {a, b}, scale * (0.01 + 0.5 * unit(engine))});
    }
    for (int k = 0; k < 40; ++k) {
        const CubicSegment a = RandomPiece(engine, 100, 30);
        const double radius = 1 + 20 * unit(engine);
        // Nearly parallel: the piece moved by about two radii, or turned a hair.
        const double tilt = 1e-9 * (k % 5);
        cases.push_back(
            {"translate " + std::to_string(k), {a, Moved(a, {tilt, 2 * radius * (1 + 1e-7 * (k % 3))})}, radius});
        cases.push_back({"parallel lines " + std::to_string(k),
                         {Line({0, 0}, {50, tilt * 50}), Line({0, 2 * radius + tilt}, {50, 2 * radius})},
                         radius});
        // The same piece twice, and a piece against a point piece.
        cases.push_back({"same piece " + std::to_string(k), {a, a}, radius});
        const Point2 p = a.p3 + Point2{radius, 0};
        cases.push_back({"point piece " + std::to_string(k), {a, MakeCubic(p, p, p, p)}, radius});
        // Retracted handles (the host's straight pieces), a cusp, a crossing line.
        cases.push_back(
            {"retracted " + std::to_string(k),
             {MakeCubic(a.p0, a.p0, a.p3, a.p3), MakeCubic(a.p3, a.p3, a.p1 + Point2{40, 5}, a.p1 + Point2{40, 5})},
             radius});
        cases.push_back({"cusp " + std::to_string(k),
                         {MakeCubic(a.p0, a.p2, a.p1, a.p3), Line(a.p0 + Point2{-30, 10}, a.p3 + Point2{30, 10})},
                         radius});
    }
    // Far from the origin and tiny: the products leave the range where x^1.5 is formed exactly.
    for (const double scale : {1e-160, 1e-120, 1e120, 1e160}) {
        const CubicSegment a =
            MakeCubic(Point2{0, 0} * scale, Point2{1, 2} * scale, Point2{3, 2} * scale, Point2{4, 0} * scale);
        const CubicSegment b =
            MakeCubic(Point2{0, 3} * scale, Point2{1, 1.5} * scale, Point2{3, 1.5} * scale, Point2{4, 3} * scale);
        cases.push_back({"scale " + std::to_string(std::log10(scale)), {a, b}, 0.4 * scale});
    }
    const double infinity = std::numeric_limits<double>::infinity();
    cases.push_back(
        {"handle at infinity", {MakeCubic({0, 0}, {infinity, 1}, {3, 2}, {4, 0}), Line({0, 3}, {4, 3})}, 1});
    return cases;
}

TEST(SolveTangentCircle, EveryRunIsTheOraclesToTheLastBit) {
    std::mt19937 engine(77);
    std::uniform_real_distribution<double> start(-0.1, 1.1);
    int successes = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 8; ++k) {
            const double tA = k == 0 ? 0 : start(engine);
            const double tB = k == 0 ? 1 : start(engine);
            const geometry::TangentSolution actual = geometry::SolveTangentCircle(
                c.pair, tA, tB, c.radius, geometry::kTangentConvergence, geometry::kTangentAcceptance);
            const geometry::TangentSolution expected = oracle::SolveTangentCircle(
                c.pair, tA, tB, c.radius, geometry::kTangentConvergence, geometry::kTangentAcceptance);
            ASSERT_EQ(actual.success, expected.success);
            ASSERT_TRUE(SameBits(actual.tA, expected.tA));
            ASSERT_TRUE(SameBits(actual.tB, expected.tB));
            ASSERT_TRUE(SameBits(actual.gap, expected.gap));
            successes += expected.success ? 1 : 0;
        }
    }
    EXPECT_GT(successes, 200);
}

TEST(TangentGridCache, GridRunsAreTheOraclesToTheLastBit) {
    int runs = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        geometry::TangentGridCache cache;
        const std::vector<geometry::SolverRun>& actual = cache.runs(c.pair, c.radius);
        const std::vector<geometry::SolverRun> expected = oracle::GridRuns(c.pair, c.radius);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            ASSERT_TRUE(SameBits(actual[k].tA, expected[k].tA));
            ASSERT_TRUE(SameBits(actual[k].tB, expected[k].tB));
            ASSERT_EQ(actual[k].center.has_value(), expected[k].center.has_value());
            if (!expected[k].center) continue;
            ASSERT_TRUE(SameBits(actual[k].center->x, expected[k].center->x));
            ASSERT_TRUE(SameBits(actual[k].center->y, expected[k].center->y));
        }
        runs += static_cast<int>(expected.size());
    }
    EXPECT_GT(runs, 1000);
}

}  // namespace
}  // namespace cwtest
