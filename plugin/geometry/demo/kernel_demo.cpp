// A short tour of the kernel on a small example: an arc as cubics, the circle through three
// points, and where two crossing cubics meet.
#include "geometry/arcs.h"
#include "geometry/bezier.h"
#include "geometry/intersection.h"
#include "geometry/point.h"

#include <cstdio>

namespace {

using geometry::CubicSegment;
using geometry::Point2;

// Control points go out in order p0 to p3, rounded to four decimals, so the text does not
// reproduce the doubles exactly.
void PrintCubic(const CubicSegment& c) {
    std::printf("  (%.4f, %.4f) (%.4f, %.4f) (%.4f, %.4f) (%.4f, %.4f)\n", c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x,
                c.p2.y, c.p3.x, c.p3.y);
}

}  // namespace

int main() {
    const Point2 center{50, 50};
    const double radius = 40;
    std::printf("Arc about (%.0f, %.0f), radius %.0f, from 0 to 3/4 of a turn, counter-clockwise:\n", center.x,
                center.y, radius);
    const int pieces =
        geometry::ArcToCubics(center, radius, 0, 3 * geometry::kHalfPi, geometry::ArcDirection::CounterClockwise,
                              [](const CubicSegment& c) { PrintCubic(c); });
    std::printf("  %d cubic segments\n\n", pieces);

    const Point2 a{0, 0};
    const Point2 b{40, 0};
    const Point2 c{10, 30};
    // The result is optional, and an empty one prints nothing. Here x = 20 is midway between a and
    // b, and 20² + y² = 10² + (30 − y)² gives y = 10, so the radius is √500 ≈ 22.3607.
    if (const auto circle = geometry::CircleThrough3Points(a, b, c)) {
        std::printf("Circle through (0, 0), (40, 0), (10, 30): centre (%.4f, %.4f), radius %.4f\n\n", circle->center.x,
                    circle->center.y, circle->radius);
    }

    // The first curve starts below the second (0 against 40) and ends above it (40 against 10), so
    // they must cross.
    const CubicSegment first = geometry::MakeCubic({0, 0}, {30, 90}, {70, -50}, {100, 40});
    const CubicSegment second = geometry::MakeCubic({0, 40}, {40, -30}, {60, 70}, {100, 10});
    std::printf("Crossings of\n");
    PrintCubic(first);
    std::printf("and\n");
    PrintCubic(second);
    // The sink runs during the search, so crossings print in the order found, not sorted by tA.
    const int steps = geometry::IntersectCurves(first, second, [&](double tA, double tB) {
        const Point2 pA = geometry::PointAt(first, tA);
        const Point2 pB = geometry::PointAt(second, tB);
        std::printf("  tA %.6f -> (%.4f, %.4f)   tB %.6f -> (%.4f, %.4f)\n", tA, pA.x, pA.y, tB, pB.x, pB.y);
    });
    // The starting pair is not counted; kClipStepBudget + 1 means pairs were still queued when the
    // budget ran out.
    std::printf("  (%d clipping steps)\n", steps);
    return 0;
}
