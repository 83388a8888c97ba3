#include "geometry/bezier.h"

#include "geometry/small_sort.h"
#include "geometry/tolerances.h"

#include <algorithm>

namespace geometry {

namespace {

Point2 Lerp(Point2 a, Point2 b, double t) { return (1 - t) * a + t * b; }

// Working record of ConvexHull: a control point and its angle around the pivot.
struct HullPoint {
    Point2 point;
    double angle = 0;
};

// The angle of p around the pivot, growing counter-clockwise from the downward direction, so
// that around the lowest point the others are ordered from the right, through up, to the left.
double HullAngle(Point2 pivot, Point2 p) {
    const double dx = p.x - pivot.x;
    const double dy = p.y - pivot.y;
    // A point on the pivot has no angle of its own; it sorts first and the scan skips it.
    if (dx == 0 && dy == 0) return 0;
    // Straight above the pivot (the pivot is the lowest point, so dy > 0).
    if (dx == 0) return kPi;
    if (dx > 0) return std::atan(dy / dx) + kHalfPi;
    return std::atan(dy / dx) + 3 * kHalfPi;
}

}  // namespace

CubicSegment MakeCubic(Point2 p0, Point2 p1, Point2 p2, Point2 p3) {
    CubicSegment s{p0, p1, p2, p3};
    s.ax = -p0.x + 3 * p1.x - 3 * p2.x + p3.x;
    s.bx = 3 * p0.x - 6 * p1.x + 3 * p2.x;
    s.cx = 3 * p1.x - 3 * p0.x;
    s.dx = p0.x;
    s.ay = -p0.y + 3 * p1.y - 3 * p2.y + p3.y;
    s.by = 3 * p0.y - 6 * p1.y + 3 * p2.y;
    s.cy = 3 * p1.y - 3 * p0.y;
    s.dy = p0.y;
    return s;
}

CubicSegment MakeCubic(const std::array<Point2, 4>& points) {
    return MakeCubic(points[0], points[1], points[2], points[3]);
}

ControlHalves SplitControlPoints(const ControlPoints& p, double t) {
    const Point2 q01 = Lerp(p[0], p[1], t);
    const Point2 q12 = Lerp(p[1], p[2], t);
    const Point2 q23 = Lerp(p[2], p[3], t);
    const Point2 q012 = Lerp(q01, q12, t);
    const Point2 q123 = Lerp(q12, q23, t);
    const Point2 q = Lerp(q012, q123, t);
    return {{p[0], q01, q012, q}, {q, q123, q23, p[3]}};
}

SplitHalves SplitAtPlain(const CubicSegment& s, double t) {
    const ControlHalves halves = SplitControlPoints({s.p0, s.p1, s.p2, s.p3}, t);
    return {MakeCubic(halves.left), MakeCubic(halves.right)};
}

SplitHalves SplitAt(const CubicSegment& s, double t) {
    const SplitHalves plain = SplitAtPlain(s, t);
    const bool startRetracted = Distance(s.p0, s.p1) < kRetractedLength;
    const bool endRetracted = Distance(s.p2, s.p3) < kRetractedLength;
    // A straight host segment: keep both halves free of handles, split at the curve point.
    if (startRetracted && endRetracted) {
        const Point2 q = plain.left.p3;
        return {MakeCubic(s.p0, s.p0, q, q), MakeCubic(q, q, s.p3, s.p3)};
    }
    return plain;
}

CubicSegment SubSegment(const CubicSegment& segment, double t0, double t1) {
    // Nothing of the curve lies in an empty range but the point where it starts.
    if (t1 <= t0) {
        const Point2 q = SplitAt(segment, t0).right.p0;
        return MakeCubic(q, q, q, q);
    }
    const CubicSegment tail = SplitAt(segment, t0).right;
    return SplitAt(tail, 1 - (1 - t1) / (1 - t0)).left;
}

Point2 StartTangent(const CubicSegment& s) {
    if (LengthSquared(s.p1 - s.p0) >= kMinTangentLengthSquared) return s.p1 - s.p0;
    // Retracted start handle: the end handle gives the direction.
    if (LengthSquared(s.p2 - s.p0) >= kMinTangentLengthSquared) return s.p2 - s.p0;
    // Both handles on the start anchor: the chord is all that is left.
    return s.p3 - s.p0;
}

Point2 EndTangent(const CubicSegment& s) {
    if (LengthSquared(s.p3 - s.p2) >= kMinTangentLengthSquared) return s.p3 - s.p2;
    // Retracted end handle: the start handle gives the direction.
    if (LengthSquared(s.p3 - s.p1) >= kMinTangentLengthSquared) return s.p3 - s.p1;
    // Both handles on the end anchor: the chord is all that is left.
    return s.p3 - s.p0;
}

bool IsStraight(const CubicSegment& s) {
    const Point2 middle = s.p2 - s.p1;
    return std::abs(Cross(s.p1 - s.p0, middle)) < kZeroProduct && std::abs(Cross(middle, s.p3 - s.p2)) < kZeroProduct;
}

Box ControlBox(const CubicSegment& s) {
    return {std::min({s.p0.x, s.p1.x, s.p2.x, s.p3.x}), std::min({s.p0.y, s.p1.y, s.p2.y, s.p3.y}),
            std::max({s.p0.x, s.p1.x, s.p2.x, s.p3.x}), std::max({s.p0.y, s.p1.y, s.p2.y, s.p3.y})};
}

Hull ConvexHull(const CubicSegment& s) {
    // R0 is the pivot, R1..R3 the others by angle, R4 a copy of the pivot closing the polygon.
    std::array<HullPoint, 5> r{{{s.p0}, {s.p1}, {s.p2}, {s.p3}, {}}};
    StableInsertionSort(r.begin(), r.begin() + 4, [](const HullPoint& a, const HullPoint& b) {
        return a.point.y < b.point.y || (a.point.y == b.point.y && a.point.x < b.point.x);
    });
    const Point2 pivot = r[0].point;
    for (int i = 1; i < 4; ++i) r[i].angle = HullAngle(pivot, r[i].point);
    StableInsertionSort(r.begin() + 1, r.begin() + 4,
                        [](const HullPoint& a, const HullPoint& b) { return a.angle < b.angle; });
    r[4] = r[0];

    Hull hull;
    hull.points[0] = pivot;
    hull.count = 1;
    int i = 1;
    while (i < 4 && hull.count < 4) {
        const Point2 last = hull.points[hull.count - 1];
        // Skip candidates that do not turn left on the way to the next one (collinear or inside).
        while (i < 4 && Cross(r[i].point - last, r[i + 1].point - last) <= kZeroProduct) ++i;
        if (i < 4) hull.points[hull.count++] = r[i++].point;
    }
    return hull;
}

double ChordDistance(const CubicSegment& segment, double s, double t) {
    return Distance(PointAt(segment, s), PointAt(segment, t));
}

}  // namespace geometry
