// Picking paths for the editing tools: the path element under the pointer as the host's hit test
// reports it, whether a hit names an end of an open path, and the selected path art.
#pragma once

#include "cw_base.h"
#include "geometry/path_segments.h"

#include <vector>

class HostServices;

namespace Tools {

// The host's hit at `point` for `request` (CW_HIT_REQUEST_*), kept only when its art is a path.
// A miss, art of another type or any host error gives the empty hit; the host's hit reference is
// always released.
geometry::PathHit HitTestPath(HostServices& host, CWRealPoint point, int32_t request);

// Whether the hit is an anchor hit on the first or the last anchor of an open path with at least
// two anchors: the only hits that name a path's end. Host errors count as no.
bool IsOpenPathEndHit(HostServices& host, const geometry::PathHit& hit);

// The anchor or piece of any art under the artwork point (the host's hit test of everything),
// or an empty hit (present 0) when nothing or something else is there. Host errors count as no
// hit; the host's hit reference is always released.
geometry::PathHit HitPathElement(HostServices& host, const CWRealPoint& point);

// The selected art of `type` (CW_ART_ANY for every type; selection attribute set), in the
// host's order; the host's list is released. Host errors are thrown.
std::vector<CWArt> SelectedArt(HostServices& host, int16_t type);
// SelectedArt of path art.
std::vector<CWArt> SelectedPaths(HostServices& host);

}  // namespace Tools
