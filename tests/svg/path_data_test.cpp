// Path data against known cubic control points: every command, relative and absolute, implicit
// repeats, the number grammar, and the errors.
#include "svg/path_data.h"
#include "svg/svg_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace cwtest {

using namespace wb;
namespace {

// The parser computes in doubles; expected values below are given to ten digits.
constexpr double kTolerance = 1e-9;
// Bezier handle length of a unit quarter circle, 4/3 tan(pi/8).
const double kK = 4.0 / 3.0 * std::tan(std::acos(-1.0) / 8.0);
// A quadratic from p0 by c to p1 becomes a cubic with handles two thirds of the way from each end
// to c. From (0,0) by (10,10) to (20,0) the out handle is (20/3, 20/3) and the in handle is 20 -
// 20/3 = 40/3, again with y 20/3. The expected values are therefore written as multiples of a
// third.
constexpr double kThird = 1.0 / 3.0;

// Both handles lie on the anchor, which is what straight lines leave on either side of it.
PathNode Corner(double x, double y) { return {{x, y}, {x, y}, {x, y}}; }
// The arguments go anchor, in, out. The first anchor of an open subpath has no curve coming in, so
// its in handle is given as the anchor itself; the same holds for the out handle of the last.
PathNode Node(double x, double y, double inX, double inY, double outX, double outY) {
    return {{x, y}, {inX, inY}, {outX, outY}};
}

struct ExpectedSubPath {
    bool closed;
    std::vector<PathNode> nodes;
};

struct CommandCase {
    const char* name;
    const char* data;
    // Empty means that the data parses without an error and gives no subpath, as for white space
    // alone.
    std::vector<ExpectedSubPath> expected;
};

// to_string prints six decimals, so two points that fail the tolerance by very little can look the
// same in a message.
std::string Show(Point2d p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

void ExpectNear(Point2d actual, Point2d expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what << ": " << Show(actual) << " vs " << Show(expected);
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what << ": " << Show(actual) << " vs " << Show(expected);
}

const std::vector<CommandCase>& CommandCases() {
    // Some rows worked out. The quarter circle from (0,0) to (10,10) has its centre at (0,10), so
    // it leaves along x and arrives along y. The large arc between the same points has its centre
    // at (10,0) and passes (10,-10) and (20,0). Radius 1 cannot span a chord of 10, so it grows to
    // 5 and gives a half circle over (5,-5). In "0110" the two flags are one digit each, and the
    // 10 after them is x. After q10 10 20 0 the t reflects the control point (10,10) about (20,0)
    // to (30,-10).
    static const std::vector<CommandCase> cases = {
        {"M L absolute", "M 10 20 L 30 40", {{false, {Corner(10, 20), Corner(30, 40)}}}},
        {"m l relative", "m 10 20 l 5 5", {{false, {Corner(10, 20), Corner(15, 25)}}}},
        {"H V h v",
         "M10 20H30V40h-5v-5",
         {{false, {Corner(10, 20), Corner(30, 20), Corner(30, 40), Corner(25, 40), Corner(25, 35)}}}},
        {"C absolute", "M0 0C10 0 20 10 20 20", {{false, {Node(0, 0, 0, 0, 10, 0), Node(20, 20, 20, 10, 20, 20)}}}},
        {"c relative", "m1 1c10 0 20 10 20 20", {{false, {Node(1, 1, 1, 1, 11, 1), Node(21, 21, 21, 11, 21, 21)}}}},
        {"S reflects the previous handle",
         "M0 0C0 10 10 10 10 0S20 -10 20 0",
         {{false, {Node(0, 0, 0, 0, 0, 10), Node(10, 0, 10, 10, 10, -10), Node(20, 0, 20, -10, 20, 0)}}}},
        {"s relative",
         "m0 0c0 10 10 10 10 0s10 -10 10 0",
         {{false, {Node(0, 0, 0, 0, 0, 10), Node(10, 0, 10, 10, 10, -10), Node(20, 0, 20, -10, 20, 0)}}}},
        {"S without a cubic before starts at the point",
         "M0 0L5 0S10 10 20 0",
         {{false, {Corner(0, 0), Node(5, 0, 5, 0, 5, 0), Node(20, 0, 10, 10, 20, 0)}}}},
        {"Q is raised to a cubic",
         "M0 0Q10 10 20 0",
         {{false, {Node(0, 0, 0, 0, 20 * kThird, 20 * kThird), Node(20, 0, 40 * kThird, 20 * kThird, 20, 0)}}}},
        {"q t relative, T reflects the control point",
         "M0 0q10 10 20 0t20 0",
         {{false,
           {Node(0, 0, 0, 0, 20 * kThird, 20 * kThird),
            Node(20, 0, 40 * kThird, 20 * kThird, 80 * kThird, -20 * kThird),
            Node(40, 0, 100 * kThird, -20 * kThird, 40, 0)}}}},
        {"T without a quadratic before",
         "M0 0T20 0",
         {{false, {Node(0, 0, 0, 0, 0, 0), Node(20, 0, 20 * kThird, 0, 20, 0)}}}},
        {"A quarter circle",
         "M 0 0 A 10 10 0 0 1 10 10",
         {{false, {Node(0, 0, 0, 0, 10 * kK, 0), Node(10, 10, 10, 10 - 10 * kK, 10, 10)}}}},
        {"a relative",
         "M 0 0 a 10 10 0 0 1 10 10",
         {{false, {Node(0, 0, 0, 0, 10 * kK, 0), Node(10, 10, 10, 10 - 10 * kK, 10, 10)}}}},
        {"a with packed flags",
         "M0 0a10 10 0 0110 10",
         {{false, {Node(0, 0, 0, 0, 10 * kK, 0), Node(10, 10, 10, 10 - 10 * kK, 10, 10)}}}},
        {"A large arc in three quarters",
         "M 0 0 A 10 10 0 1 1 10 10",
         {{false,
           {Node(0, 0, 0, 0, 0, -10 * kK), Node(10, -10, 10 - 10 * kK, -10, 10 + 10 * kK, -10),
            Node(20, 0, 20, -10 * kK, 20, 10 * kK), Node(10, 10, 10 + 10 * kK, 10, 10, 10)}}}},
        {"A rotated ellipse",
         "M0 0A20 10 90 0 1 10 20",
         {{false, {Node(0, 0, 0, 0, 10 * kK, 0), Node(10, 20, 10, 20 - 20 * kK, 10, 20)}}}},
        {"A with radii too small is scaled up",
         "M0 0A1 1 0 0 1 10 0",
         {{false,
           {Node(0, 0, 0, 0, 0, -5 * kK), Node(5, -5, 5 - 5 * kK, -5, 5 + 5 * kK, -5),
            Node(10, 0, 10, -5 * kK, 10, 0)}}}},
        {"A with a zero radius is a line", "M0 0A0 5 0 0 1 10 0", {{false, {Corner(0, 0), Corner(10, 0)}}}},
        {"A with radii far beyond the chord has its handles on the chord",
         "M0 0A1e20 1e20 0 0 1 1 0",
         {{false, {Node(0, 0, 0, 0, kThird, 0), Node(1, 0, 2 * kThird, 0, 1, 0)}}}},
        {"A to the same point draws nothing", "M5 5A10 10 0 0 1 5 5", {{false, {Corner(5, 5)}}}},
        {"Z closes", "M0 0L10 0L10 10Z", {{true, {Corner(0, 0), Corner(10, 0), Corner(10, 10)}}}},
        {"z folds a last point on the first", "M0 0L10 0L0 0z", {{true, {Corner(0, 0), Corner(10, 0)}}}},
        {"Z folds a closing curve into the first anchor",
         "M0 0C0 5 5 10 10 10C10 5 5 0 0 0Z",
         {{true, {Node(0, 0, 5, 0, 0, 5), Node(10, 10, 5, 10, 10, 5)}}}},
        {"m after z is relative to the start",
         "M10 10l5 0zm5 5l1 0",
         {{true, {Corner(10, 10), Corner(15, 10)}}, {false, {Corner(15, 15), Corner(16, 15)}}}},
        {"a drawing command after Z starts at the closed start",
         "M10 10L20 10ZL20 20",
         {{true, {Corner(10, 10), Corner(20, 10)}}, {false, {Corner(10, 10), Corner(20, 20)}}}},
        {"M repeats as L", "M0 0 10 0 10 10", {{false, {Corner(0, 0), Corner(10, 0), Corner(10, 10)}}}},
        {"m repeats as l", "m1 1 2 2", {{false, {Corner(1, 1), Corner(3, 3)}}}},
        {"c repeats",
         "M0 0c1 0 2 0 3 0 1 0 2 0 3 0",
         {{false, {Node(0, 0, 0, 0, 1, 0), Node(3, 0, 2, 0, 4, 0), Node(6, 0, 5, 0, 6, 0)}}}},
        {"numbers run together", "M-.5.5L1e1-1E+1", {{false, {Corner(-0.5, 0.5), Corner(10, -10)}}}},
        {"signs and commas", "M0,0L+3,.5 10-5", {{false, {Corner(0, 0), Corner(3, 0.5), Corner(10, -5)}}}},
        {"several subpaths",
         "M0 0L1 1M5 5L6 6",
         {{false, {Corner(0, 0), Corner(1, 1)}}, {false, {Corner(5, 5), Corner(6, 6)}}}},
        {"white space only", " \t\n", {}},
    };
    return cases;
}

TEST(PathData, EveryCommandGivesItsCubicControlPoints) {
    for (const CommandCase& c : CommandCases()) {
        SCOPED_TRACE(std::string(c.name) + ": \"" + c.data + "\"");
        const PathData parsed = ParsePathData(c.data);
        ASSERT_FALSE(parsed.error) << parsed.error->message << " at " << parsed.error->position;
        // These size checks are ASSERTs because the loops below index both lists together; a
        // mismatch ends the test at this case instead of reading past the end of the shorter list.
        ASSERT_EQ(parsed.subpaths.size(), c.expected.size());
        for (size_t s = 0; s < c.expected.size(); ++s) {
            const SubPath& actual = parsed.subpaths[s];
            EXPECT_EQ(actual.closed, c.expected[s].closed);
            // A closed subpath whose last point falls on its first has one anchor fewer than
            // points written: M0 0L10 0L0 0z has two. When a curve closes it, the first anchor
            // takes over the in handle of the dropped point, as in the row where (0,0) gets the in
            // handle (5,0).
            ASSERT_EQ(actual.nodes.size(), c.expected[s].nodes.size());
            for (size_t n = 0; n < actual.nodes.size(); ++n) {
                const std::string where = "subpath " + std::to_string(s) + " anchor " + std::to_string(n);
                ExpectNear(actual.nodes[n].anchor, c.expected[s].nodes[n].anchor, where + " anchor");
                ExpectNear(actual.nodes[n].in, c.expected[s].nodes[n].in, where + " in");
                ExpectNear(actual.nodes[n].out, c.expected[s].nodes[n].out, where + " out");
            }
        }
    }
}

TEST(PathData, ArcPiecesLieOnTheEllipse) {
    // Independent of the expected table: every piece of an arc starts and ends on the circle and
    // its midpoint stays within the approximation's known error (0.03 % of the radius).
    const PathData parsed = ParsePathData("M 30 0 A 30 30 0 1 1 0 -30");
    ASSERT_FALSE(parsed.error);
    // With these flags the centre is the origin and the arc runs from (30,0) by (0,30) and (-30,0)
    // to (0,-30), so the distance of a point from the origin can be compared with the radius
    // directly.
    const auto& nodes = parsed.subpaths.at(0).nodes;
    ASSERT_EQ(nodes.size(), 4u);  // three quarter turns
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        // Piece i is controlled by the out handle of node i and the in handle of node i + 1, which
        // is why the loop stops one node before the end.
        const Point2d p0 = nodes[i].anchor, p1 = nodes[i].out, p2 = nodes[i + 1].in, p3 = nodes[i + 1].anchor;
        EXPECT_NEAR(std::hypot(p3.x, p3.y), 30, kTolerance);
        // The cubic at t = 1/2, with weights 1, 3, 3 and 1 over 8. For the first quarter x is (30
        // + 90 + 90 * 0.5523) / 8 = 21.213, and y is the same, which puts the midpoint 30 from the
        // centre.
        const Point2d mid{(p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8, (p0.y + 3 * p1.y + 3 * p2.y + p3.y) / 8};
        EXPECT_NEAR(std::hypot(mid.x, mid.y), 30, 30 * 3e-4);
    }
}

TEST(PathData, ArcsBeyondTheDoubleRangeStayFinite) {
    // Squared radii that overflow, radii that dwarf the chord, a chord that dwarfs the radii, a
    // rotation of a thousand digits: finite pieces ending on the written end point.
    const struct {
        const char* data;
        Point2d end;
    } cases[] = {
        {"M0 0A1 1 0 0 1 0 1e160", {0, 1e160}},
        {"M0 0A1e300 1e300 0 0 1 1 0", {1, 0}},
        {"M0 0A1e-300 1e-300 0 0 1 1e300 0", {1e300, 0}},
        {"M0 0A1 1 1e308 0 1 5 0", {5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const PathData parsed = ParsePathData(c.data);
        ASSERT_FALSE(parsed.error) << parsed.error->message;
        const auto& nodes = parsed.subpaths.at(0).nodes;
        // isfinite refuses infinity and NaN alike, so a division of two overflowed values is
        // caught as well as a plain overflow.
        for (const PathNode& node : nodes)
            for (const Point2d p : {node.anchor, node.in, node.out})
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << Show(p);
        // Compared exactly, without a tolerance: the last anchor has to be the end point as
        // written, not one worked out again from centre, radius and angle.
        EXPECT_EQ(nodes.back().anchor, c.end);
    }
}

struct ErrorCase {
    const char* data;
    // Counted from 0 in the data. An error at the end of the text has the length as its position:
    // "M 10" gives 4.
    size_t position;
    const char* message;
    size_t anchorsBefore;  // what the commands before the error drew
};

// The last three rows use numbers that fit a double, whose limit is about 1.8e308, while the
// arithmetic on them does not. In "M0 0h1e308 1e308" the first h draws an anchor at 1e308 and the
// repeated one would reach 2e308, so two anchors remain and the position is that of the second
// number. The Q row overflows on the distance from -1e308 to 1e308.
TEST(PathData, ErrorsNameTheCharacterAndKeepWhatCameBefore) {
    const ErrorCase cases[] = {
        {"L 10 10", 0, "must begin with a move-to", 0},
        {"M 10", 4, "expected a number, found the end", 0},
        {"M 10 10 L 5 x", 12, "expected a number", 1},
        {"M 0 0 X 5", 6, "unknown command 'X'", 1},
        {"M 0 0 A 5 5 0 2 1 3 3", 14, "expected an arc flag", 1},
        {"M 0 0 Z 5", 8, "expected a command letter after Z", 1},
        {"M 0 0 L 1e999 0", 8, "the number is beyond the range of double precision", 1},
        {"M 0 0 L 1,,2", 10, "expected a number", 1},
        {"m1e308 0 1e308 0", 9, "the coordinate is out of range", 1},
        {"M0 0h1e308 1e308", 11, "the coordinate is out of range", 2},
        {"M-1e308 0Q1e308 0 0 0", 10, "the coordinate is out of range", 1},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.data);
        const PathData parsed = ParsePathData(c.data);
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->position, c.position);
        // The table holds a part of the message, so wording around it may change without breaking
        // the test.
        EXPECT_NE(parsed.error->message.find(c.message), std::string::npos) << parsed.error->message;
        // Counted over the subpaths together. A command that breaks off between its numbers adds
        // nothing: "M 10 10 L 5 x" keeps the one anchor of the M.
        size_t anchors = 0;
        for (const SubPath& sub : parsed.subpaths) anchors += sub.nodes.size();
        EXPECT_EQ(anchors, c.anchorsBefore);
    }
}

TEST(SvgNumbers, ShortestTextReadsBackToTheSameValue) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{0, "0"},
                          {-0.0, "0"},
                          {100, "100"},
                          {0.1, "0.1"},
                          {-2.5, "-2.5"},
                          {1e-12, "1e-12"},
                          {123456.789, "123456.789"},
                          {1.0 / 3.0, "0.3333333333333333"}};
    // Negative zero is written without its sign; it still reads back as an equal value, because
    // -0.0 == 0.
    for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.value), c.text);
    // Single precision: the text must only bring back the same float.
    const float f = 0.1f;
    // Widened to double, 0.1f is about 0.100000001490116, and its own shortest text would carry
    // those digits. The callback accepts a candidate as soon as it narrows to the same float,
    // which 0.1 does.
    EXPECT_EQ(FormatShortest(f, [&](double back) { return static_cast<float>(back) == f; }), "0.1");
    // Nothing accepted: the double's own shortest text, as for any other number of the path.
    EXPECT_EQ(FormatShortest(835.65354330708647, [](double) { return false; }), "835.6535433070865");
}

}  // namespace
}  // namespace cwtest
