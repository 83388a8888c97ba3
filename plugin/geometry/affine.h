// Affine maps of the plane in the host's matrix layout (a, b, c, d, tx, ty).
#pragma once

#include "geometry/point.h"
#include "geometry/tolerances.h"

#include <cmath>
#include <optional>

namespace geometry {

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty): the columns (a, b) and (c, d) are the images
// of the unit vectors, (tx, ty) the image of the origin. Default: the identity.
struct Affine2 {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    friend bool operator==(const Affine2&, const Affine2&) = default;
};

// The map whose unit vectors go to u and v and whose origin goes to origin.
inline Affine2 FrameOf(Point2 u, Point2 v, Point2 origin) { return {u.x, u.y, v.x, v.y, origin.x, origin.y}; }

inline Point2 Apply(const Affine2& m, Point2 p) { return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty}; }

// First `first`, then `second`: Apply(Then(first, second), p) = Apply(second, Apply(first, p)).
inline Affine2 Then(const Affine2& first, const Affine2& second) {
    return {second.a * first.a + second.c * first.b,
            second.b * first.a + second.d * first.b,
            second.a * first.c + second.c * first.d,
            second.b * first.c + second.d * first.d,
            second.a * first.tx + second.c * first.ty + second.tx,
            second.b * first.tx + second.d * first.ty + second.ty};
}

// The inverse map; nothing when |a·d − b·c| < kSingularDeterminant.
inline std::optional<Affine2> Invert(const Affine2& m) {
    const double det = m.a * m.d - m.b * m.c;
    if (!(std::abs(det) >= kSingularDeterminant)) return std::nullopt;
    const double a = m.d / det;
    const double b = -m.b / det;
    const double c = -m.c / det;
    const double d = m.a / det;
    return Affine2{a, b, c, d, -(a * m.tx + c * m.ty), -(b * m.tx + d * m.ty)};
}

}  // namespace geometry
