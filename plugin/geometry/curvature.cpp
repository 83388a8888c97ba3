/*
 * Evaluates both derivatives once at t; the 1.5 power of the squared speed is the speed cubed.
 */
#include "geometry/curvature.h"

#include <cmath>

namespace geometry {

double CurvatureAt(const CubicSegment& segment, double t) {
    const Point2 d1 = DerivativeAt(segment, t);
    const Point2 d2 = SecondDerivativeAt(segment, t);
    return Cross(d1, d2) / std::pow(LengthSquared(d1), 1.5);
}

}  // namespace geometry
