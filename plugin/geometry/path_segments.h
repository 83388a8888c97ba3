// The host's path records (anchors with handles, hit data) and the operations on segment arrays
// that need no host: reading pieces, appending cubics, copying a stretch of a path.
//
// A path with n anchors has n − 1 Bezier pieces when open and n when closed. Piece i runs from
// anchor i (its out handle) to anchor i + 1 (its in handle); the closing piece of a closed path
// ends at anchor 0.
#pragma once

#include "geometry/bezier.h"
#include "geometry/point.h"
#include "geometry/tolerances.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

namespace geometry {

// A single-precision point as the host stores it.
struct FloatPoint {
    float x = 0;
    float y = 0;
};

// One anchor of a host path with its two handles, 28 bytes exchanged with the host byte for
// byte. A retracted handle equals its anchor.
struct PathSegment {
    FloatPoint anchor;
    FloatPoint in;            // handle on the side of the previous anchor
    FloatPoint out;           // handle on the side of the next anchor
    std::uint8_t corner = 0;  // 0 smooth, otherwise a corner
    std::uint8_t padding[3] = {0, 0, 0};
};
static_assert(std::is_standard_layout_v<PathSegment>);
static_assert(sizeof(FloatPoint) == 8);
static_assert(sizeof(PathSegment) == 28, "the host's anchor record is 28 bytes");
static_assert(offsetof(PathSegment, anchor) == 0);
static_assert(offsetof(PathSegment, in) == 8);
static_assert(offsetof(PathSegment, out) == 16);
static_assert(offsetof(PathSegment, corner) == 24);

// A growable array of anchors, contiguous as the host reads and writes it in one call.
using SegmentArray = std::vector<PathSegment>;

// A position on a path: the Bezier piece and the parameter on it (0 ≤ t ≤ 1).
struct PathPosition {
    int index = 0;
    double t = 0;
};

// Hit kinds of PathHit::kind.
inline constexpr std::int16_t kHitAnchor = 0;
inline constexpr std::int16_t kHitCurve = 3;

// The host's hit data record as tools keep it. For a curve hit, index k names the host segment
// ending at anchor k (segment 0 is the closing segment of a closed path).
struct PathHit {
    std::int32_t present = 0;  // 0: nothing was hit
    std::int16_t kind = 0;     // kHitAnchor or kHitCurve
    std::int16_t index = 0;    // the anchor, or the host segment
    void* art = nullptr;       // the art hit; opaque to the kernel
    std::int32_t unused = 0;
    FloatPoint point;  // the point hit, artwork coordinates
    float t = 0;       // parameter on the segment for a curve hit
};
static_assert(std::is_standard_layout_v<PathHit>);
static_assert(offsetof(PathHit, present) == 0);
static_assert(offsetof(PathHit, kind) == 4);
static_assert(offsetof(PathHit, index) == 6);
static_assert(offsetof(PathHit, art) == 8);
static_assert(offsetof(PathHit, unused) == 8 + sizeof(void*));
static_assert(offsetof(PathHit, point) == 12 + sizeof(void*));
static_assert(offsetof(PathHit, t) == 20 + sizeof(void*));

// Widening on reading, narrowing to single precision on writing.
inline Point2 ToPoint2(FloatPoint p) { return {p.x, p.y}; }
inline FloatPoint ToFloatPoint(Point2 p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
// Whether p can be stored in single precision: both coordinates finite and within the range of a
// float (beyond it the conversion above is undefined).
inline bool FitsFloatPoint(Point2 p) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    return std::abs(p.x) <= kLargest && std::abs(p.y) <= kLargest;
}
// Whether all four control points of the piece fit (AppendCubic narrows them).
inline bool FitsFloatCubic(const CubicSegment& c) {
    return FitsFloatPoint(c.p0) && FitsFloatPoint(c.p1) && FitsFloatPoint(c.p2) && FitsFloatPoint(c.p3);
}

// The first anchor of the array. An empty array throws InvalidArgument.
PathSegment FirstSegment(const SegmentArray& segments);

// An anchor with these points and corner flag 0.
PathSegment MakePathSegment(Point2 anchor, Point2 in, Point2 out);

// Appends a cubic so that consecutive cubics share anchors. Into an empty array: the start
// anchor (in handle retracted, out handle p1, the given corner flag) and the end anchor (in
// handle p2, out handle retracted, corner 0). Otherwise the last anchor becomes the joint: its
// out handle becomes p1 and it takes the corner flag; then the end anchor is appended. The
// cubic's p0 is assumed to be the last anchor and is not compared with it.
void AppendCubic(SegmentArray& segments, const CubicSegment& segment, std::uint8_t corner);

// The direction in which a path leaves through an end anchor, pointing away from the path: the
// anchor minus its inner handle (the out handle at the start, the in handle at the end), or minus
// the neighbour's handle that faces the end when the inner one lies within kEndHandleSlack of
// the anchor. Not normalised; zero when both handles sit on the end anchor.
Point2 OutwardEndDirection(const PathSegment& end, const PathSegment& neighbour, bool atStart);

// The same anchors walked the other way: their order reversed and each anchor's in and out
// handles exchanged, so every piece keeps its shape.
void ReverseAnchors(std::span<PathSegment> segments);

// Piece i of the array, ending at anchor (i + 1) mod length, so the last index gives the
// closing piece of a closed path. An index outside [0, length) throws InvalidArgument (an empty
// array has no pieces).
CubicSegment BezierFromSegments(const SegmentArray& segments, int index);

// Appends the stretch of the path from `from` forward to `to` (AppendCubic joints, unchanged
// copies of the anchors passed). On one piece with from.t < to.t it is that sub-curve alone;
// otherwise the walk runs forward and wraps past the last anchor, so for an open path the
// caller keeps `from` before `to`, while a closed path may be copied across anchor 0. from.t
// at the very end of its piece starts with an unchanged copy of the next anchor; to.t at the
// very start of its piece ends with an unchanged copy of anchor to.index. An empty array or a
// piece index outside [0, length) throws InvalidArgument before anything is appended.
void CopyPathPortion(PathPosition from, const SegmentArray& segments, PathPosition to, SegmentArray& output);

}  // namespace geometry
