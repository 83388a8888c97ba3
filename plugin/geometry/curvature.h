// Signed curvature of a cubic segment.
#pragma once

#include "geometry/bezier.h"

namespace geometry {

// x^1.5, bit for bit what std::pow(x, 1.5) returns, at a fraction of its cost where the C library's
// pow is known to be accurate to 0.54 ULP (glibc's): x·√x is formed to twice double precision and
// kept when it lies clearly nearer one double than any other, which pow then returns as well;
// otherwise, and elsewhere, std::pow itself.
double PowThreeHalves(double x);
// The same with √x at hand (std::sqrt(x), as the caller computed it anyway).
double PowThreeHalves(double x, double root);

// κ from the first and second derivatives at a point and the first one's length (Length(d1)):
// (x′·y″ − y′·x″) / (x′² + y′²)^1.5.
inline double CurvatureOf(Point2 d1, Point2 d2, double speed) {
    return Cross(d1, d2) / PowThreeHalves(LengthSquared(d1), speed);
}

// κ = (x′·y″ − y′·x″) / (x′² + y′²)^1.5: positive where the curve turns left (towards the left
// normal of its direction), negative where it turns right. Deliberately unguarded: a straight
// piece or an inflection gives 0 (so the radius 1/κ is infinite), and a zero derivative (a
// retracted handle at an end) gives a non-finite value. Callers test the result for finiteness.
double CurvatureAt(const CubicSegment& segment, double t);

}  // namespace geometry
