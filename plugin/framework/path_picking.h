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

// The path art whose selected attribute is set, in paint order; the host's list is released.
std::vector<CWArt> SelectedPathArt(HostServices& host);

}  // namespace Tools
