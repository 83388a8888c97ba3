#include "geometry/point.h"

#include <limits>

namespace geometry {

namespace {

// Beyond this many whole turns an angle is reduced with fmod before the turn-by-turn
// normalisation: peeling 2π off a huge value one turn at a time is slow and, once 2π drops
// below the value's rounding step, never ends.
constexpr double kMaxPeeledTurns = 1024;

// Shared start of both normalisations: NaN for an unusable angle, a reduced one for a huge one.
double ReduceHugeAngle(double angle) {
    if (!std::isfinite(angle)) return std::numeric_limits<double>::quiet_NaN();
    if (std::abs(angle) > kMaxPeeledTurns * kTwoPi) return std::fmod(angle, kTwoPi);
    return angle;
}

}  // namespace

double AngleOf(Point2 v) { return NormalizeAngle2Pi(std::atan2(v.y, v.x)); }

double NormalizeAngle2Pi(double angle) {
    angle = ReduceHugeAngle(angle);
    while (angle < 0) angle += kTwoPi;
    while (angle > kTwoPi) angle -= kTwoPi;
    return angle;
}

double NormalizeAnglePi(double angle) {
    angle = ReduceHugeAngle(angle);
    while (angle > kPi) angle -= kTwoPi;
    while (angle < -kPi) angle += kTwoPi;
    return angle;
}

}  // namespace geometry
