// Signed curvature of a cubic segment.
#pragma once

#include "geometry/bezier.h"

namespace geometry {

// κ = (x′·y″ − y′·x″) / (x′² + y′²)^1.5: positive where the curve turns left (towards the left
// normal of its direction), negative where it turns right. Deliberately unguarded: a straight
// piece or an inflection gives 0 (so the radius 1/κ is infinite), and a zero derivative (a
// retracted handle at an end) gives a non-finite value. Callers test the result for finiteness.
double CurvatureAt(const CubicSegment& segment, double t);

}  // namespace geometry
