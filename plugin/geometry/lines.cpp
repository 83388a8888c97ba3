/*
 * Tests how straight segments, lines and points lie relative to each other. Segments are
 * intersected as infinite lines first, and the point is then kept only if it falls within both
 * segments. Degenerate input is caught before any division.
 */
#include "geometry/lines.h"

#include <algorithm>

namespace geometry {

std::optional<Point2> LineSegmentsIntersection(Point2 a, Point2 b, Point2 p, Point2 q) {
    const std::optional<Point2> meet = IntersectLines(LineThrough(p, q), LineThrough(a, b));
    // Parallel (also collinear overlapping) segments count as not meeting.
    if (!meet) return std::nullopt;
    const auto [x, y] = *meet;
    // The point already lies on both lines, so comparing coordinate ranges is enough to place it
    // on both segments.
    const bool inside = GreaterOrNear(x, std::min(p.x, q.x)) && GreaterOrNear(x, std::min(a.x, b.x)) &&
                        LessOrNear(x, std::max(p.x, q.x)) && LessOrNear(x, std::max(a.x, b.x)) &&
                        GreaterOrNear(y, std::min(p.y, q.y)) && GreaterOrNear(y, std::min(a.y, b.y)) &&
                        LessOrNear(y, std::max(p.y, q.y)) && LessOrNear(y, std::max(a.y, b.y));
    if (!inside) return std::nullopt;
    return meet;
}

bool LineSegmentsCross(Point2 a, Point2 b, Point2 p, Point2 q) {
    return LineSegmentsIntersection(a, b, p, q).has_value();
}

int Orientation(Point2 a, Point2 b, Point2 p) {
    const double s = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
    // Collinear within rounding.
    if (std::abs(s) < kZeroProduct) return 0;
    return s < 0 ? -1 : 1;
}

Point2 ProjectOntoLine(Point2 p, Point2 x, Point2 y) {
    const Point2 direction = y - x;
    const double lengthSquared = LengthSquared(direction);
    // No direction: there is no line to project onto.
    if (lengthSquared <= kZeroLength * kZeroLength) return p;
    // The factor is not clamped: p (3, 4) on the line (0, 0) to (2, 0) gives 6 / 4 = 1.5, foot (3,
    // 0).
    return x + direction * (Dot(p - x, direction) / lengthSquared);
}

}  // namespace geometry
