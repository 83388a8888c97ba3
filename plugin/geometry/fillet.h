// The path a fillet makes: the arc of a tangent circle between its two contacts, joined to the
// kept pieces of the source paths, cut exactly at the contacts. The sources are read, never
// changed.
#pragma once

#include "geometry/path_segments.h"
#include "geometry/tangent_circle.h"

#include <optional>

namespace geometry {

// A source path as its anchors and closed flag.
struct FilletSource {
    const SegmentArray& anchors;
    bool closed = false;
};

// The new path: its anchors and whether it is closed.
struct FilletPath {
    SegmentArray anchors;
    bool closed = false;
};

// The fillet of `circle` (its radius filled in), whose arc turns counter-clockwise from contact
// A to contact B when `counterClockwise` is set, angleA and angleB being the contacts' angles
// about the centre.
//
// Contacts on two paths (circle.pathA ≠ circle.pathB): each open source keeps the part on the
// side from which it runs into the arc; a closed source contributes only its contact. The result
// is open. Fails when nothing but an empty arc would be left.
//
// Both contacts on one path (`second` is then ignored): when the path runs from its start into
// the arc (the outer case) the result is the path outside the two contacts, closed exactly when
// the source is; otherwise (the inner case) it is the loop between the contacts closed by the
// arc. Fails when both contacts are on the same piece.
//
// Kept stretches of a piece shorter than kRetractedLength are left out, so a contact at the
// very end of a piece adds no degenerate segment. Throws InvalidArgument when a contact's piece
// is not one of its path's.
std::optional<FilletPath> BuildFilletPath(const TangentCircle& circle, bool counterClockwise, double angleA,
                                          double angleB, FilletSource first, FilletSource second);

}  // namespace geometry
