// Cubic Bezier segments: construction, evaluation, splitting, end tangents, the control box and
// the convex hull of the control polygon.
#pragma once

#include "geometry/point.h"

#include <array>

namespace geometry {

// One cubic Bezier segment: its four control points and, next to them, the power-basis
// coefficients x(t) = ax·t³ + bx·t² + cx·t + dx (likewise y). Build it with MakeCubic, which
// fills both; evaluation uses the coefficients, splitting, hulls and tangents use the points.
struct CubicSegment {
    Point2 p0;  // start anchor
    Point2 p1;  // start handle
    Point2 p2;  // end handle
    Point2 p3;  // end anchor
    double ax = 0, bx = 0, cx = 0, dx = 0;
    double ay = 0, by = 0, cy = 0, dy = 0;
};

// Two curves read side by side: the two curves of an intersection search, or the pieces of the
// first and the second path in a tangent-circle search.
struct CurvePair {
    CubicSegment a;
    CubicSegment b;
};

// The two parts of a split, each reparameterised to [0, 1].
struct SplitHalves {
    CubicSegment left;
    CubicSegment right;
};

// An axis-aligned box; the control box of a segment holds its four control points.
struct Box {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

// The convex hull of a control polygon: up to four vertices counter-clockwise, starting at the
// lowest (then leftmost) control point.
struct Hull {
    std::array<Point2, 4> points{};
    int count = 0;
};

CubicSegment MakeCubic(Point2 p0, Point2 p1, Point2 p2, Point2 p3);
CubicSegment MakeCubic(const std::array<Point2, 4>& points);

// The evaluations are inline: the searches call them in their innermost loops.
inline Point2 PointAt(const CubicSegment& s, double t) {
    return {((s.ax * t + s.bx) * t + s.cx) * t + s.dx, ((s.ay * t + s.by) * t + s.cy) * t + s.dy};
}
// dP/dt. Zero at an end whose handle is retracted.
inline Point2 DerivativeAt(const CubicSegment& s, double t) {
    return {(3 * s.ax * t + 2 * s.bx) * t + s.cx, (3 * s.ay * t + 2 * s.by) * t + s.cy};
}
inline Point2 SecondDerivativeAt(const CubicSegment& s, double t) {
    return {6 * s.ax * t + 2 * s.bx, 6 * s.ay * t + 2 * s.by};
}

// De Casteljau split at t into [0, t] and [t, 1]. When both handles are retracted (each closer
// than kRetractedLength to its anchor) the halves keep retracted handles, (p0, p0, q, q) and
// (q, q, p3, p3) with q the curve point at t, so straight host segments stay free of handles.
// t = 0 or 1 gives a point segment as one half.
SplitHalves SplitAt(const CubicSegment& segment, double t);

// De Casteljau split at t without the retracted-handle rule: the halves trace exactly the
// original parameterisation, as curve intersection needs.
SplitHalves SplitAtPlain(const CubicSegment& segment, double t);

// Bare control points p0..p3, for searches that split pieces many times and never evaluate
// them (no power basis is built).
using ControlPoints = std::array<Point2, 4>;
struct ControlHalves {
    ControlPoints left;
    ControlPoints right;
};
// SplitAtPlain on bare control points.
ControlHalves SplitControlPoints(const ControlPoints& points, double t);

// The part [t0, t1] reparameterised to [0, 1] (two SplitAt calls, so the retracted-handle rule
// applies). An empty range (t1 ≤ t0) gives the point segment at t0.
CubicSegment SubSegment(const CubicSegment& segment, double t0, double t1);

// A start direction, not normalised: p1 − p0, or p2 − p0 when the start handle is retracted,
// or p3 − p0 when p2 coincides with p0 as well. Zero only when all four points coincide.
Point2 StartTangent(const CubicSegment& segment);
// The end direction likewise: p3 − p2, else p3 − p1, else p3 − p0.
Point2 EndTangent(const CubicSegment& segment);

// Whether the control points are collinear, judged against the middle leg p1→p2 (cross products
// below kZeroProduct). Coinciding handles (p1 = p2) therefore count as straight, whatever the
// anchors; so does a segment whose four points coincide.
bool IsStraight(const CubicSegment& segment);

// The box of the four control points.
Box ControlBox(const CubicSegment& segment);

// The convex hull of the four control points, counter-clockwise from the lowest (then leftmost)
// point. Collinear or coinciding points are skipped, so four collinear points give the pivot
// alone (count 1); callers treat straight segments separately.
Hull ConvexHull(const CubicSegment& segment);

// Distance(PointAt(s), PointAt(t)).
double ChordDistance(const CubicSegment& segment, double s, double t);

}  // namespace geometry
