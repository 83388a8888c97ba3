// Circular arcs as cubic segments, the circle a segment already is, and the circle through
// three points. Angles are radians counter-clockwise from the x axis; a positive sweep turns
// counter-clockwise.
#pragma once

#include "geometry/bezier.h"
#include "geometry/function_ref.h"
#include "geometry/point.h"

#include <optional>

namespace geometry {

struct Circle {
    Point2 center;
    double radius = 0;
};

// Turning direction of an arc from its start angle to its end angle.
enum class ArcDirection { CounterClockwise, Clockwise };

// The largest sweep one cubic of ArcToCubics covers: a quarter turn, with a little room so that
// an exact quarter circle stays one segment despite rounding.
inline const double kMaxArcPieceSweep = kHalfPi + 0.01;

// Receives each cubic of an arc in order along it: a preview drawer, or AppendCubic into a
// segment array.
using CubicReceiver = FunctionRef<void(const CubicSegment&)>;

// One cubic for the arc of the circle (center, radius) from the start angle over the sweep. The
// end points lie exactly on the circle and both handles are tangent to it, of length
// (4/3)·tan(sweep/4)·radius. A sweep of 0 gives the point segment at the start angle.
CubicSegment ArcToCubic(double radius, double startAngle, double sweep, Point2 center);

// Hands the receiver the arc from startAngle to endAngle turning in the given direction, as
// equal cubics of at most kMaxArcPieceSweep each, and returns how many it handed over. Both
// angles are first brought into [0, 2π]; equal angles give no segment at all (never a full
// circle), 0 to 2π counter-clockwise gives the full circle.
int ArcToCubics(Point2 center, double radius, double startAngle, double endAngle, ArcDirection direction,
                CubicReceiver receiver);

// Recovers the circle a segment is an arc of: the centre is where the end normals meet, and both
// end radii and the radius at t = 0.5 must agree to within a thousandth of the circumference.
// Nothing for a retracted handle (no end direction), parallel end normals (a straight segment)
// or a segment whose radii disagree. The radius is the mean of the three radii.
std::optional<Circle> FitCircleToSegment(const CubicSegment& segment);

// The circle through a, b and c (centre where the perpendicular bisectors of the chords meet,
// radius the distance to c). Nothing when the points are collinear or two coincide. Two points
// that nearly coincide still give the circle through all three, as near as the coordinates
// allow.
std::optional<Circle> CircleThrough3Points(Point2 a, Point2 b, Point2 c);

}  // namespace geometry
