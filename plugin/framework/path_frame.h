// The local frame of a path at a host hit: the piece under the hit, the point, the direction of
// travel and the left normal there.
#pragma once

#include "geometry/bezier.h"
#include "geometry/path_segments.h"

#include <optional>

class HostServices;

namespace Tools {

// The Bezier piece a hit lies on and the parameter on it (HitToPathPosition, then GetBezier).
// Host errors and invalid hits (empty, not a path, index out of range) are thrown.
struct PieceAtHit {
    geometry::CubicSegment piece;
    double t = 0;
};
PieceAtHit ReadPieceAtHit(HostServices& host, const geometry::PathHit& hit);

// P, the unit tangent T (direction of increasing t) and N = (−T.y, T.x), to the left of travel.
struct PathFrame {
    geometry::Point2 point;
    geometry::Point2 tangent;
    geometry::Point2 normal;
};

// The frame at the hit, or nothing when the hit is empty (the host is not asked) or anything
// fails on the way: callers skip such hits. Not guarded against a zero derivative, where both
// the handle and the neighbouring control point sit on the anchor: the frame is then not finite.
std::optional<PathFrame> TangentAtHit(HostServices& host, const geometry::PathHit& hit);

}  // namespace Tools
