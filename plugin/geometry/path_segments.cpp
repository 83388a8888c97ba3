/*
 * Converts between anchor arrays and cubic pieces, and copies or reverses stretches of them. A
 * piece is read from two neighbouring anchors into doubles, split there if needed, and written
 * back as single-precision anchors that share their joints. Indices wrap modulo the array length,
 * so nothing here knows whether a path is open; the caller must.
 */
#include "geometry/path_segments.h"

#include "geometry/errors.h"
#include "geometry/tolerances.h"

#include <algorithm>
#include <utility>

namespace geometry {

namespace {

bool IsPieceIndex(const SegmentArray& segments, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < segments.size();
}

}  // namespace

Point2 OutwardEndDirection(const PathSegment& end, const PathSegment& neighbour, bool atStart) {
    const Point2 anchor = ToPoint2(end.anchor);
    Point2 inner = ToPoint2(atStart ? end.out : end.in);
    // With every handle retracted, the neighbour's handle sits on its anchor, so the result is the
    // chord direction.
    if (Distance(anchor, inner) < kEndHandleSlack) inner = ToPoint2(atStart ? neighbour.in : neighbour.out);
    return anchor - inner;
}

void ReverseAnchors(std::span<PathSegment> segments) {
    std::reverse(segments.begin(), segments.end());
    // Reversal alone would leave each out handle facing the previous anchor, and pieces would be
    // read with the wrong handles.
    for (PathSegment& segment : segments) std::swap(segment.in, segment.out);
}

PathSegment FirstSegment(const SegmentArray& segments) {
    if (segments.empty()) throw InvalidArgument("FirstSegment: the segment array is empty");
    return segments.front();
}

PathSegment MakePathSegment(Point2 anchor, Point2 in, Point2 out) {
    PathSegment segment;
    segment.anchor = ToFloatPoint(anchor);
    segment.in = ToFloatPoint(in);
    segment.out = ToFloatPoint(out);
    return segment;
}

void AppendCubic(SegmentArray& segments, const CubicSegment& segment, std::uint8_t corner) {
    // A fresh array needs the start anchor too.
    if (segments.empty()) {
        PathSegment start = MakePathSegment(segment.p0, segment.p0, segment.p1);
        start.corner = corner;
        segments.push_back(start);
    } else {
        // The joint keeps its anchor and in handle, so the piece before it is unchanged. The
        // reference must not be used after the push_back below, which may reallocate.
        PathSegment& joint = segments.back();
        joint.out = ToFloatPoint(segment.p1);
        joint.corner = corner;
    }
    segments.push_back(MakePathSegment(segment.p3, segment.p2, segment.p3));
}

CubicSegment BezierFromSegments(const SegmentArray& segments, int index) {
    if (!IsPieceIndex(segments, index)) {
        throw InvalidArgument("BezierFromSegments: piece index out of range");
    }
    const PathSegment& start = segments[static_cast<std::size_t>(index)];
    // With a single anchor this is the start anchor again, giving a loop.
    const PathSegment& end = segments[(static_cast<std::size_t>(index) + 1) % segments.size()];
    return MakeCubic(ToPoint2(start.anchor), ToPoint2(start.out), ToPoint2(end.in), ToPoint2(end.anchor));
}

void CopyPathPortion(PathPosition from, const SegmentArray& segments, PathPosition to, SegmentArray& output) {
    // The walk below would never reach a piece that is not in the array.
    if (!IsPieceIndex(segments, from.index) || !IsPieceIndex(segments, to.index)) {
        throw InvalidArgument("CopyPathPortion: piece index out of range");
    }
    const int count = static_cast<int>(segments.size());

    // Both ends on one piece, in order: just the sub-curve.
    if (from.index == to.index && from.t < to.t) {
        AppendCubic(output, SubSegment(BezierFromSegments(segments, from.index), from.t, to.t), 0);
        return;
    }

    // k is the anchor last written. With four anchors, from.index 2 and to.index 1, the copy
    // passes anchors 3, 0 and 1.
    int k = (from.index + 1) % count;
    if (from.t < 1 - kPieceEndSlack) {
        AppendCubic(output, SplitAt(BezierFromSegments(segments, from.index), from.t).right, 0);
        PathSegment& joint = output.back();
        // The split gave this anchor its shortened in handle but a retracted out handle; the
        // source's out handle and corner flag are restored for the next piece.
        joint.corner = segments[static_cast<std::size_t>(k)].corner;
        joint.out = segments[static_cast<std::size_t>(k)].out;
    } else {
        // `from` sits on the end anchor of its piece.
        output.push_back(segments[static_cast<std::size_t>(k)]);
    }

    while (k != to.index) {
        k = (k + 1) % count;
        output.push_back(segments[static_cast<std::size_t>(k)]);
    }

    // `to` at the start of its piece ends the copy on anchor to.index as it is.
    if (to.t > kPieceEndSlack) {
        const CubicSegment left = SplitAt(BezierFromSegments(segments, to.index), to.t).left;
        // The last anchor written is to.index; its out handle must shrink to match the cut piece.
        output.back().out = ToFloatPoint(left.p1);
        output.push_back(MakePathSegment(left.p3, left.p2, left.p3));
    }
}

}  // namespace geometry
