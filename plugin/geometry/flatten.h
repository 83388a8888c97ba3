// Flattening a cubic Bezier curve into a polyline by adaptive subdivision, for drawing previews
// as one-pixel lines. The Linux module draws through Anti-Grain Geometry's curve4_div; this is the
// same subdivision (distance criterion only: no angle tolerance, no cusp limit) for builds where
// that library is not available, and gives the same vertices.
#pragma once

#include "geometry/function_ref.h"
#include "geometry/point.h"
#include "geometry/tolerances.h"

namespace geometry {

// The tolerance is the largest distance, in the curve's own units, that the polyline may stray
// from the curve (kFlattenPixelTolerance for view pixels at scale 1).

// Calls `vertex` with the first control point, the inner vertices in order, and the last control
// point (so at least two vertices, even for a point or a straight curve). A curve whose control
// points are collinear and ordered along the chord gives its two ends only; deeper than
// kFlattenRecursionLimit halvings a piece is given up (its inner vertex is not emitted).
void FlattenCubic(Point2 p0, Point2 p1, Point2 p2, Point2 p3, FunctionRef<void(Point2)> vertex,
                  double tolerance = kFlattenPixelTolerance);

inline constexpr int kFlattenRecursionLimit = 32;

}  // namespace geometry
