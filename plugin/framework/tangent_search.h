// The tangent circle of a radius touching two picked paths, as the tangent circle and fillet
// tools search for it: the kernel's whole-path search over the pieces the host holds.
#pragma once

#include "cw_base.h"
#include "geometry/path_segments.h"
#include "geometry/tangent_circle.h"

#include <cstdint>
#include <optional>

class HostServices;

namespace Tools {

// Halfway between the points the host reported for the two hits.
geometry::Point2 MidpointOfHits(const geometry::PathHit& a, const geometry::PathHit& b);

// The second pick of a two-path tool: as HitPathElement, except that the first hit's own anchor or
// segment (same art, same index) is no second pick; another part of the same path is.
geometry::PathHit HitSecondPathAt(CWRealPoint point, const geometry::PathHit& first);

// The radius dragged out from `from` to `to`; with the shift bit among the modifiers, rounded to
// a step of the ruler unit still visible at the current zoom (zoom 1 when the view has none).
double DraggedRadius(geometry::Point2 from, geometry::Point2 to, uint16_t modifiers);

// The circle of the radius touching the paths of the two hits near where they were picked.
// With useHits each solution is scored by the distances of its contacts from the two hit
// points; otherwise by the distance of its centre from `reference`, and the nearest wins. The
// result's radius is left for the caller. Nothing when there is no such circle, a hit is missing
// or names no piece, or its art is gone; a host error reading the paths is thrown as ai::Error.
// The cache, kept by the tool, carries the solver's work from one search to the next over the
// same pieces.
std::optional<geometry::TangentCircle> FindTangentCircle(HostServices& host, const geometry::PathHit& hitA,
                                                         const geometry::PathHit& hitB, geometry::Point2 reference,
                                                         bool useHits, double radius,
                                                         geometry::TangentGridCache& cache);

}  // namespace Tools
