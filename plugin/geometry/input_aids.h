// Input aids shared by the tools: the 45° direction constraint and the rounding of dragged
// lengths to steps of the ruler unit that are still visible at the current zoom.
#pragma once

#include "geometry/point.h"

namespace geometry {

// P projected onto the nearest line through the reference point whose direction is a multiple
// of 45°. P closer than kRetractedLength to the reference has no direction and is returned as
// it is.
Point2 SnapDirection45(Point2 reference, Point2 p);

// Points per unit of a display unit code; a code without a table row counts as points (1.0).
double PointsPerUnit(int unitCode);

// The length (points) rounded to the nearest multiple of the smallest step of the unit's step
// table that is larger than two view pixels at this zoom (view pixels per point). A zoom so
// small that no step is large enough, or a zoom of 0, leaves the length unchanged. An unknown
// unit code counts as points.
double RoundToUnitStep(double length, double zoom, int unitCode);

}  // namespace geometry
