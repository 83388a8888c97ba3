// Geometry the host needs for hit tests and snapping: the pieces of a path as cubics, the nearest
// point of one, and the order in which targets are found.
//
// Invariant: offered targets in any order, NearestTarget keeps the one a scan in the set order
// would find (paths by paint order, each by increasing index, the first nearest winning).
#pragma once

#include "model/art_index.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace wb {

struct HostState;

struct Cubic {
    CWRealPoint p0, p1, p2, p3;
};
CWRealPoint cubicPoint(const Cubic& c, double t);
// The nearest point of the cubic to p: parameter and squared distance (sampling, then Newton).
std::pair<double, double> nearestOnCubic(const Cubic& c, CWRealPoint p);
// Piece k of a path (anchor k-1 to anchor k; piece 0 closes a closed path).
std::optional<Cubic> pathPiece(const Art& path, int k);
// The box of the artwork points within radiusPixels view pixels of p at this zoom (a little
// wider, for rounding); the whole plane when the zoom gives no finite radius.
Box searchBox(CWRealPoint p, double radiusPixels, double zoom);

// Hit tests and snapping look at path elements (anchor k and the piece ending there) in a set
// order: paths by paint order (from the top down, or from the bottom up), each by increasing
// index, the first target nearest within the radius winning. Offered the targets in any order,
// this keeps the one that scan would find.
struct NearestTarget {
    HostState& host;
    bool topFirst;
    double radius;  // view pixels
    bool found = false;
    double distance = 0.0;
    ArtId art = 0;
    int32_t index = 0;
    // True when the target at view distance d becomes the nearest.
    bool offer(double d, ArtId art, int32_t index);
};

}  // namespace wb
