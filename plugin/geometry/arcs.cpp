#include "geometry/arcs.h"

#include "geometry/lines.h"
#include "geometry/tolerances.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace geometry {

namespace {

Point2 Rotated(Point2 p, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The line through p along `direction`.
ImplicitLine LineAlong(Point2 p, Point2 direction) { return LineThrough(p, p + direction); }

}  // namespace

CubicSegment ArcToCubic(double radius, double startAngle, double sweep, Point2 center) {
    const double half = sweep / 2;
    const double co = std::cos(half);
    const double si = std::sin(half);
    // No sweep: the handle formula divides by sin(0); the arc is its start point.
    if (std::abs(si) < kZeroRatio) {
        const Point2 start = center + radius * Point2{std::cos(startAngle), std::sin(startAngle)};
        return MakeCubic(start, start, start, start);
    }
    // The unit arc from −half to +half, symmetric about the x axis.
    const double handleX = (4 - co) / 3;
    const double handleY = (1 - co) * (3 - co) / (3 * si);
    const double turn = startAngle + half;
    const auto place = [&](Point2 p) { return center + radius * Rotated(p, turn); };
    return MakeCubic(place({co, -si}), place({handleX, -handleY}), place({handleX, handleY}), place({co, si}));
}

int ArcToCubics(Point2 center, double radius, double startAngle, double endAngle, ArcDirection direction,
                CubicReceiver receiver) {
    double a = NormalizeAngle2Pi(startAngle);
    double b = NormalizeAngle2Pi(endAngle);
    if (direction == ArcDirection::CounterClockwise) {
        if (b < a) b += kTwoPi;
        const double sweep = b - a;
        const int count = static_cast<int>(std::ceil(sweep / kMaxArcPieceSweep));
        // Equal angles: no sweep, no segment.
        if (count < 1) return 0;
        const double step = sweep / count;
        for (int i = 0; i < count; ++i) {
            receiver(ArcToCubic(radius, a, step, center));
            a += step;
        }
        return count;
    }
    if (b > a) a += kTwoPi;
    const double sweep = a - b;
    const int count = static_cast<int>(std::ceil(sweep / kMaxArcPieceSweep));
    // Equal angles: no sweep, no segment.
    if (count < 1) return 0;
    const double step = sweep / count;
    for (int i = 0; i < count; ++i) {
        receiver(ArcToCubic(radius, a, -step, center));
        a -= step;
    }
    return count;
}

std::optional<Circle> FitCircleToSegment(const CubicSegment& s) {
    // A retracted handle gives no end direction to take a normal of.
    if (Distance(s.p0, s.p1) < kRetractedLength || Distance(s.p2, s.p3) < kRetractedLength) {
        return std::nullopt;
    }
    const std::optional<Point2> center =
        IntersectLines(LineAlong(s.p0, LeftNormal(s.p1 - s.p0)), LineAlong(s.p3, LeftNormal(s.p2 - s.p3)));
    // Parallel end normals: a straight segment (or an S whose ends point the same way).
    if (!center) return std::nullopt;
    const double r0 = Distance(*center, s.p0);
    const double r3 = Distance(*center, s.p3);
    const double rm = Distance(*center, PointAt(s, 0.5));
    const double tolerance = kArcFitTolerance * kPi * (r0 + r3);
    if (std::abs(r0 - r3) > tolerance || std::abs(r0 - rm) > tolerance) return std::nullopt;
    return Circle{*center, (r0 + r3 + rm) / 3};
}

std::optional<Circle> CircleThrough3Points(Point2 a, Point2 b, Point2 c) {
    // Collinear points, or two that coincide, lie on no circle.
    if (std::abs(Cross(a - b, b - c)) < kCollinearCross) return std::nullopt;
    // The centre from the two chords at the vertex facing the longest side (its angle is the
    // largest), relative to that vertex. Intersecting bisector lines instead goes wrong when two
    // points nearly coincide: their bisectors are then those of almost the same chord, meeting
    // at a grazing angle, and the point found drifts along them off the circle through the third
    // point. Taken from the far point, the two chords run nearly parallel and their cross
    // product loses its digits the same way.
    const std::array<Point2, 3> points{a, b, c};
    const std::array<double, 3> facing{LengthSquared(c - b), LengthSquared(a - c), LengthSquared(b - a)};
    const std::size_t k = facing[0] >= facing[1] && facing[0] >= facing[2] ? 0 : facing[1] >= facing[2] ? 1 : 2;
    const Point2 origin = points[k];
    const Point2 u = points[(k + 1) % 3] - origin;
    const Point2 v = points[(k + 2) % 3] - origin;
    const double twiceArea = 2 * Cross(u, v);
    const double uu = LengthSquared(u);
    const double vv = LengthSquared(v);
    const Point2 center = origin + Point2{(v.y * uu - u.y * vv) / twiceArea, (u.x * vv - v.x * uu) / twiceArea};
    // Points so nearly collinear that the centre lies beyond the double range.
    if (!std::isfinite(center.x) || !std::isfinite(center.y)) return std::nullopt;
    return Circle{center, Distance(center, c)};
}

}  // namespace geometry
