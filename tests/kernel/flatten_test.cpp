// The flattener of the builds without Anti-Grain Geometry must draw exactly what the library's
// curve4_div draws with the settings the annotation surfaces use (scale 1, no angle tolerance,
// no cusp limit): the same vertices in the same order.
#include "geometry/flatten.h"
#include "kernel_test_support.h"

#include <agg_curves.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using cwtest::Describe;
using geometry::Point2;

// One cubic with the name that failure messages print. p0 and p3 are its ends, p1 and p2 its
// handles.
struct Curve {
    const char* name;
    Point2 p0, p1, p2, p3;
};

// The reference vertices. The settings come before init because init subdivides the curve at once,
// with the values in force at that moment; vertex then hands out the stored points until it
// returns the stop command.
std::vector<Point2> ByAgg(const Curve& c) {
    agg::curve4_div curve;
    curve.approximation_scale(1.0);
    curve.angle_tolerance(0.0);
    curve.cusp_limit(0.0);
    curve.init(c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y);
    curve.rewind(0);
    std::vector<Point2> vertices;
    double x = 0;
    double y = 0;
    while (!agg::is_stop(curve.vertex(&x, &y))) vertices.push_back({x, y});
    return vertices;
}

std::vector<Point2> Ours(const Curve& c) {
    std::vector<Point2> vertices;
    // The callback appends in order of emission, which the comparison by index relies on.
    geometry::FlattenCubic(c.p0, c.p1, c.p2, c.p3, [&](Point2 p) { vertices.push_back(p); });
    return vertices;
}

void ExpectSameVertices(const Curve& c) {
    const std::vector<Point2> expected = ByAgg(c);
    const std::vector<Point2> actual = Ours(c);
    // A difference in count ends this helper before the loop could index past the shorter list;
    // the caller still carries on.
    ASSERT_EQ(actual.size(), expected.size()) << c.name;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Same arithmetic in the same order: equal to the last bit.
        EXPECT_EQ(actual[i].x, expected[i].x) << c.name << " vertex " << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << c.name << " vertex " << i;
    }
}

TEST(FlattenCubic, GivesTheVerticesOfTheLibraryOnHandMadeCurves) {
    // Degenerate curves stand beside plain ones. Near 2e9 adjacent doubles are about 2.4e-7 apart,
    // so in the last row a different order of operations could change the vertices.
    const Curve cases[] = {
        {"arch", {0, 0}, {0, 100}, {100, 100}, {100, 0}},
        {"straight, handles on the chord", {0, 0}, {30, 0}, {60, 0}, {90, 0}},
        {"straight, handles beyond the ends", {0, 0}, {-20, 0}, {120, 0}, {100, 0}},
        {"collinear, handles reversed", {0, 0}, {70, 0}, {30, 0}, {100, 0}},
        {"a point", {5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {"closed loop, ends together", {0, 0}, {100, 100}, {-100, 100}, {0, 0}},
        {"cusp", {0, 0}, {100, 100}, {0, 100}, {100, 0}},
        {"self-crossing loop", {0, 0}, {150, 100}, {-50, 100}, {100, 0}},
        {"one handle retracted", {0, 0}, {0, 0}, {100, 100}, {100, 0}},
        {"tiny", {1, 1}, {1.2, 1.3}, {1.4, 1.1}, {1.5, 1}},
        {"huge", {-1e6, 0}, {-1e6, 2e6}, {1e6, 2e6}, {1e6, 0}},
        {"shallow s", {0, 0}, {33, 0.4}, {66, -0.4}, {100, 0}},
        {"view pixels far off", {2e9, 2e9}, {2e9 + 500, 2e9}, {2e9, 2e9 + 500}, {2e9 + 300, 2e9 + 300}},
    };
    for (const Curve& c : cases) ExpectSameVertices(c);
}

TEST(FlattenCubic, GivesTheVerticesOfTheLibraryOnRandomCurves) {
    std::mt19937 random(20261223);
    std::uniform_real_distribution<double> coordinate(-400, 400);
    for (int i = 0; i < 500; ++i) {
        // Braced initialisers are evaluated left to right, so the draws fill p0.x, p0.y, p1.x and
        // so on in a fixed order and the seed reproduces a failing curve.
        const Curve c{"random",
                      {coordinate(random), coordinate(random)},
                      {coordinate(random), coordinate(random)},
                      {coordinate(random), coordinate(random)},
                      {coordinate(random), coordinate(random)}};
        ExpectSameVertices(c);
        // HasFailure also counts non-fatal failures, so one differing coordinate stops the loop
        // instead of flooding the log.
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << "first differing curve, as a table row: {\"random\", {" << c.p0.x << ", " << c.p0.y
                          << "}, {" << c.p1.x << ", " << c.p1.y << "}, {" << c.p2.x << ", " << c.p2.y << "}, {"
                          << c.p3.x << ", " << c.p3.y << "}},";
            return;
        }
    }
}

}  // namespace
