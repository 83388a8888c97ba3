// Full circles as closed paths whose anchors include given points on the circle: shared by the
// circle by two or three points and the tangent circle tool.
#pragma once

#include "cw_base.h"
#include "geometry/path_segments.h"

#include <span>

class HostServices;

namespace Tools {

// The cubic segments of the full circle about `centre` through points[0], starting at the point
// of smallest angle and running counter-clockwise, with an anchor at every given point (taken
// exactly) and at most a quarter turn between anchors. The last anchor lies on the first (the
// array is not yet closed); every joint gets the corner flag `corner`. The points are expected
// on the circle; an empty span, or a circle reaching beyond single precision, gives an empty array.
geometry::SegmentArray CirclePathFromPoints(std::span<const geometry::Point2> points, geometry::Point2 centre,
                                            std::uint8_t corner);

// Folds the circle's last anchor, which lies on the first, into the first: the first takes the
// last's in-handle and the last is removed, ready for a closed path.
void CloseCirclePath(geometry::SegmentArray& segments);

// Writes the closed circle as a new path at the insertion point, fully selected, with its centre
// point shown; with `deselectOthers` the rest of the selection is cleared first. Nothing is
// written when the insertion point cannot be read, takes no art, or the new art cannot be made.
// Returns the new path or null.
CWArt WriteNewCirclePath(HostServices& host, const geometry::SegmentArray& closedCircle, bool deselectOthers);

}  // namespace Tools
