// Points and vectors in artwork coordinates (document points, y up, angles in radians
// counter-clockwise from the x axis), the angle constants and the arithmetic on them.
#pragma once

#include "geometry/tolerances.h"

#include <cmath>

namespace geometry {

// π is taken from the arc cosine of −1 once, so no hand-typed digits can be wrong.
inline const double kPi = std::acos(-1.0);
inline const double kHalfPi = kPi / 2;
inline const double kTwoPi = 2 * kPi;

// A point or a vector.
struct Point2 {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point2&, const Point2&) = default;
};

inline Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
inline Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
inline Point2 operator-(Point2 v) { return {-v.x, -v.y}; }
inline Point2 operator*(Point2 v, double s) { return {v.x * s, v.y * s}; }
inline Point2 operator*(double s, Point2 v) { return {v.x * s, v.y * s}; }
inline Point2 operator/(Point2 v, double s) { return {v.x / s, v.y / s}; }
inline Point2& operator+=(Point2& a, Point2 b) { return a = a + b; }
inline Point2& operator-=(Point2& a, Point2 b) { return a = a - b; }
inline Point2& operator*=(Point2& v, double s) { return v = v * s; }

inline double Dot(Point2 u, Point2 v) { return u.x * v.x + u.y * v.y; }
// The z component of the three-dimensional cross product: positive when v lies counter-clockwise
// of u.
inline double Cross(Point2 u, Point2 v) { return u.x * v.y - u.y * v.x; }
inline double LengthSquared(Point2 v) { return v.x * v.x + v.y * v.y; }
inline double Length(Point2 v) { return std::sqrt(LengthSquared(v)); }
inline double Distance(Point2 a, Point2 b) { return Length(b - a); }

// v turned counter-clockwise by a right angle: (−v.y, v.x). The zero vector stays zero.
inline Point2 LeftNormal(Point2 v) { return {-v.y, v.x}; }

// v turned counter-clockwise by `angle` radians about the origin.
inline Point2 Rotate(Point2 v, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// v scaled to unit length. A vector of length kZeroLength or shorter (the zero vector
// included) gives the zero vector rather than a direction made of rounding noise.
// Inline with ScaleToLength: the tangent-circle solver calls both in its innermost loop.
inline Point2 Normalize(Point2 v) {
    const double length = Length(v);
    // Too short to have a direction worth trusting.
    if (length <= kZeroLength) return {0, 0};
    return v / length;
}

// v scaled to the given length; a vector of length kZeroLength or shorter gives the zero vector.
inline Point2 ScaleToLength(Point2 v, double length) {
    const double current = Length(v);
    // Too short to have a direction worth trusting.
    if (current <= kZeroLength) return {0, 0};
    return v * (length / current);
}

// The angle of v in [0, 2π] (NormalizeAngle2Pi of atan2). The zero vector gives 0.
double AngleOf(Point2 v);

// Brings an angle into [0, 2π] by whole turns: 2π itself stays 2π (callers use it as "a full
// turn"), −0.5 becomes 2π − 0.5. An infinite or NaN angle gives NaN; an angle of more than a
// thousand turns is first reduced with fmod (peeling turns off one by one would take forever).
double NormalizeAngle2Pi(double angle);

// Brings an angle into [−π, π] by whole turns; π and −π stay as they are. Non-finite and huge
// angles as in NormalizeAngle2Pi.
double NormalizeAnglePi(double angle);

// a ≥ b and a ≤ b up to kLineSlack.
inline bool GreaterOrNear(double a, double b) { return a - b >= -kLineSlack; }
inline bool LessOrNear(double a, double b) { return a - b <= kLineSlack; }

}  // namespace geometry
