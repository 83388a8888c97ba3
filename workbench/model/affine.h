// The one transform type of the workbench: an affine map in double precision, used to place SVG
// geometry in artwork coordinates and back.
#pragma once

#include <optional>

namespace wb {

struct Point2d {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point2d&, const Point2d&) = default;
};

// x' = a*x + c*y + e, y' = b*x + d*y + f (the order of SVG's matrix(a b c d e f)).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    friend bool operator==(const Affine&, const Affine&) = default;
};

inline constexpr Affine kIdentity{};

// The map that applies `inner` first, then `outer`.
Affine Compose(const Affine& outer, const Affine& inner);

inline Point2d Apply(const Affine& m, Point2d p) { return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f}; }

// The inverse map; none when the determinant is zero or not finite (the map flattens the plane,
// so no point can be brought back).
std::optional<Affine> Invert(const Affine& m);

// The matrix does not mix x and y: each output coordinate depends on one input coordinate only.
inline bool IsAxisAligned(const Affine& m) { return m.b == 0 && m.c == 0; }

}  // namespace wb
