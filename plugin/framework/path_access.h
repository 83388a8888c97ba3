// The bridges between host path art and the kernel's segment records: reading anchors and Bezier
// pieces, turning host hits into positions on a path, and writing segment arrays back. Host
// errors are thrown as ai::Error with the host's code; arguments the path cannot satisfy (art
// that is not a path, an index out of range, an empty array, a missing hit or one of another
// kind) as ai::Error(errBadParameter). Nothing is written before a check fails.
#pragma once

#include "cw_base.h"
#include "geometry/bezier.h"
#include "geometry/function_ref.h"
#include "geometry/path_segments.h"

#include <optional>
#include <vector>

class HostServices;

namespace Tools {

// Whether the art is a path (not a group or compound path).
bool IsPathArt(HostServices& host, CWArt art);
// The same for art a tool picked earlier: false also when the art is gone (undone since); any
// other failure of the host throws.
bool IsLivePathArt(HostServices& host, CWArt art);
// Number of anchors; the art must be a path.
int AnchorCount(HostServices& host, CWArt path);
bool IsClosedPath(HostServices& host, CWArt path);
// Number of Bezier pieces: anchors − 1 when open, anchors when closed; never below 0, so a path
// without anchors has none. The art must be a path.
int BezierCount(HostServices& host, CWArt path);
// Piece `index` (0 ≤ index < BezierCount); the closing piece of a closed path ends at anchor 0.
geometry::CubicSegment GetBezier(HostServices& host, CWArt path, int index);
// Every Bezier piece of the path in order, read with one request for all anchors (BezierCount
// pieces; none for a path of fewer than two anchors, unless closed with one).
std::vector<geometry::CubicSegment> GetAllBeziers(HostServices& host, CWArt path);

// The position on the hit path: an anchor hit on anchor k is (k, 0), except that the last anchor
// is the end of the piece before it (n − 2, 1); a curve hit on host segment k is (k − 1, t), and
// host segment 0 is the closing piece (BezierCount − 1, t). A position that names no piece (an
// anchor hit on a path of one anchor) is rejected like a missing hit.
geometry::PathPosition HitToPathPosition(HostServices& host, const geometry::PathHit& hit);
// The same without the rejection: none for a missing hit or one that names no piece; a host
// failure still throws.
std::optional<geometry::PathPosition> PathPositionOfHit(HostServices& host, const geometry::PathHit& hit);
// The hit as the host reported it, in the kernel's record.
geometry::PathHit ToPathHit(const CWHitData& data) noexcept;
// Anchors whose selection state is "anchor selected"; the art must be a path.
int CountSelectedAnchors(HostServices& host, CWArt path);
bool IsFirstAnchorSelected(HostServices& host, CWArt path);
bool IsLastAnchorSelected(HostServices& host, CWArt path);

// Anchors [first, first + count) in one request; count 0 reads nothing.
geometry::SegmentArray ReadSegments(HostServices& host, CWArt path, int first, int count);
geometry::SegmentArray ReadAllSegments(HostServices& host, CWArt path);
// Appends all the path's anchors to `segments`, in one request; the art is not checked to be a
// path (the host refuses other art).
void AppendAllSegments(HostServices& host, CWArt path, geometry::SegmentArray& segments);
// Overwrites anchor `index` with one record.
void ReplaceSegment(HostServices& host, CWArt path, int index, const geometry::PathSegment& segment);
// Inserts one record so that it becomes anchor `index`; the following anchors move up.
void InsertSegment(HostServices& host, CWArt path, int index, const geometry::PathSegment& segment);
// Inserts all records so that the first becomes anchor `index`; an empty array inserts nothing.
void InsertSegments(HostServices& host, CWArt path, int index, const geometry::SegmentArray& segments);
// Makes the path's anchors exactly `segments` (the anchor count first, then all records in one
// request). An empty array is rejected and the path left untouched; if the second request fails
// the anchor count has already changed.
void WriteSegments(HostServices& host, CWArt path, const geometry::SegmentArray& segments);

// New path art (artNew at `paintOrder` relative to `reference`), handed to `build` to be given
// its anchors and whatever else makes it whole. Should the making or the building fail, the art
// is removed again and the failure thrown: no empty or half-built path is left behind. The first
// failure is the one reported; should the removal fail too, undo takes the art away.
CWArt NewPathArt(HostServices& host, int16_t paintOrder, CWArt reference, geometry::FunctionRef<void(CWArt)> build);

}  // namespace Tools
