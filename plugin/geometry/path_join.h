// Joining open paths end to end: welding two end anchors into one, bridging a gap with a
// straight or smooth segment, and closing a chain on itself. Which paths join in which order is
// decided by geometry/chaining.h; this is what a join does to the anchors.
//
// Computed in doubles from the host's single-precision records and stored back in single
// precision after every step, exactly as if each step were written to the host and read again.
#pragma once

#include "geometry/path_segments.h"
#include "geometry/tolerances.h"

#include <deque>

namespace geometry {

// How gaps between end points are closed.
struct GapRules {
    double weldThreshold = 0;     // end points at most this far apart become one anchor
    bool connectActive = false;   // wider gaps may be bridged
    double connectThreshold = 0;  // widest gap bridged while connectActive
    bool connectSmooth = false;   // bridge with a curve along the end directions, else a line
};

// Pieces nearer than this are joined: the weld threshold, or the larger of both thresholds
// while connecting.
double SearchRadius(const GapRules& rules);

// Reverses the anchors' order and swaps every anchor's two handles: the same curve run backwards.
void ReverseSegments(SegmentArray& segments);

// Moves both anchors, each with its two handles, onto their midpoint.
void WeldSegments(PathSegment& a, PathSegment& b);

// A chain's anchors while it is built; both ends grow.
using ChainSegments = std::deque<PathSegment>;

// Joins `piece` (at least two anchors, its first anchor the one nearest the chain's end) after
// the chain's last anchor: welded when the gap is at most the weld threshold, otherwise bridged
// by a new segment. The chain must have at least two anchors.
void AppendPiece(ChainSegments& chain, const SegmentArray& piece, const GapRules& rules);
// The mirror: `piece`'s last anchor is the one nearest the chain's first anchor.
void PrependPiece(ChainSegments& chain, const SegmentArray& piece, const GapRules& rules);

// Closes the chain on itself when its ends can be welded or (while connecting) bridged; returns
// whether it did. A weld drops the last anchor, whose place the first one takes, so a chain of
// two anchors welds into a closed path of one.
bool CloseChain(ChainSegments& chain, const GapRules& rules);

}  // namespace geometry
