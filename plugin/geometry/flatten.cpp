#include "geometry/flatten.h"

#include "geometry/tolerances.h"

#include <cmath>

namespace geometry {

namespace {

double SquaredDistance(Point2 a, Point2 b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return dx * dx + dy * dy;
}

struct Flattener {
    double toleranceSquared;
    FunctionRef<void(Point2)> vertex;

    void Subdivide(Point2 p1, Point2 p2, Point2 p3, Point2 p4, int level) const {
        if (level > kFlattenRecursionLimit) return;

        const Point2 p12{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
        const Point2 p23{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
        const Point2 p34{(p3.x + p4.x) / 2, (p3.y + p4.y) / 2};
        const Point2 p123{(p12.x + p23.x) / 2, (p12.y + p23.y) / 2};
        const Point2 p234{(p23.x + p34.x) / 2, (p23.y + p34.y) / 2};
        const Point2 p1234{(p123.x + p234.x) / 2, (p123.y + p234.y) / 2};

        const double dx = p4.x - p1.x;
        const double dy = p4.y - p1.y;
        // Twice the areas of the triangles each inner control point makes with the chord.
        double d2 = std::fabs((p2.x - p4.x) * dy - (p2.y - p4.y) * dx);
        double d3 = std::fabs((p3.x - p4.x) * dy - (p3.y - p4.y) * dx);
        const bool p2Off = d2 > kCollinearityEpsilon;
        const bool p3Off = d3 > kCollinearityEpsilon;
        const double chordSquared = dx * dx + dy * dy;

        if (!p2Off && !p3Off) {
            // All four collinear, or the ends coincide.
            if (chordSquared == 0) {
                d2 = SquaredDistance(p1, p2);
                d3 = SquaredDistance(p4, p3);
            } else {
                // Positions of the inner points along the chord, 0 at p1 and 1 at p4.
                d2 = ((p2.x - p1.x) * dx + (p2.y - p1.y) * dy) / chordSquared;
                d3 = ((p3.x - p1.x) * dx + (p3.y - p1.y) * dy) / chordSquared;
                // Both between the ends: the chord itself is the curve.
                if (d2 > 0 && d2 < 1 && d3 > 0 && d3 < 1) return;
                d2 = d2 <= 0   ? SquaredDistance(p2, p1)
                     : d2 >= 1 ? SquaredDistance(p2, p4)
                               : SquaredDistance(p2, {p1.x + d2 * dx, p1.y + d2 * dy});
                d3 = d3 <= 0   ? SquaredDistance(p3, p1)
                     : d3 >= 1 ? SquaredDistance(p3, p4)
                               : SquaredDistance(p3, {p1.x + d3 * dx, p1.y + d3 * dy});
            }
            // The inner point that overshoots the chord most is kept once it is close enough.
            if (d2 > d3) {
                if (d2 < toleranceSquared) {
                    vertex(p2);
                    return;
                }
            } else if (d3 < toleranceSquared) {
                vertex(p3);
                return;
            }
        } else {
            // One or both inner points off the chord: flat enough when their distance from it is
            // within the tolerance (compared as squares, scaled by the chord).
            const double off = p2Off && p3Off ? d2 + d3 : p2Off ? d2 : d3;
            if (off * off <= toleranceSquared * chordSquared) {
                vertex(p23);
                return;
            }
        }

        Subdivide(p1, p12, p123, p1234, level + 1);
        Subdivide(p1234, p234, p34, p4, level + 1);
    }
};

}  // namespace

void FlattenCubic(Point2 p0, Point2 p1, Point2 p2, Point2 p3, FunctionRef<void(Point2)> vertex, double tolerance) {
    vertex(p0);
    const Flattener flattener{tolerance * tolerance, vertex};
    flattener.Subdivide(p0, p1, p2, p3, 0);
    vertex(p3);
}

}  // namespace geometry
