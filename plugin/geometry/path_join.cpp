#include "geometry/path_join.h"

#include "geometry/errors.h"
#include "geometry/tolerances.h"

#include <algorithm>
#include <utility>

namespace geometry {

namespace {

constexpr std::uint8_t kCorner = 1;
constexpr std::uint8_t kSmooth = 0;
// A smooth bridge's handles reach a third of the way across the gap, like the handles of a
// straight cubic.
constexpr double kBridgeHandleShare = 1.0 / 3.0;

void Shift(FloatPoint& p, Point2 by) { p = ToFloatPoint(ToPoint2(p) + by); }

// The outward direction at an end anchor: from `handle` (the handle on the path's side) to the
// anchor, or from `neighbourHandle` when that handle is (nearly) retracted.
Point2 EndDirection(FloatPoint anchor, FloatPoint handle, FloatPoint neighbourHandle) {
    const Point2 a = ToPoint2(anchor);
    const Point2 direction = a - ToPoint2(handle);
    if (Length(direction) >= kEndDirectionMinLength) return direction;
    return a - ToPoint2(neighbourHandle);
}

// The handle of a smooth bridge: along the end direction, a third of the gap long (on the anchor
// when the direction is zero).
FloatPoint BridgeHandle(FloatPoint anchor, Point2 direction, double gap) {
    return ToFloatPoint(ToPoint2(anchor) + ScaleToLength(direction, gap * kBridgeHandleShare));
}

// Shapes the two anchors on either side of a bridge from `from` to `to`. The fallback handles are
// those of the neighbouring anchors: the one before `from` and the one after `to`.
void ShapeBridge(PathSegment& from, FloatPoint beforeFromOut, PathSegment& to, FloatPoint afterToIn, double gap,
                 bool smooth) {
    if (!smooth) {
        from.out = from.anchor;
        to.in = to.anchor;
        from.corner = kCorner;
        to.corner = kCorner;
        return;
    }
    from.out = BridgeHandle(from.anchor, EndDirection(from.anchor, from.in, beforeFromOut), gap);
    to.in = BridgeHandle(to.anchor, EndDirection(to.anchor, to.out, afterToIn), gap);
    from.corner = kSmooth;
    to.corner = kSmooth;
}

double Gap(const PathSegment& a, const PathSegment& b) { return Distance(ToPoint2(a.anchor), ToPoint2(b.anchor)); }

void RequireJoinable(std::size_t chainLength, std::size_t pieceLength) {
    if (chainLength < 2 || pieceLength < 2) throw InvalidArgument("joining needs paths of at least two anchors");
}

}  // namespace

double SearchRadius(const GapRules& rules) {
    return rules.connectActive ? std::max(rules.weldThreshold, rules.connectThreshold) : rules.weldThreshold;
}

void ReverseSegments(SegmentArray& segments) {
    std::reverse(segments.begin(), segments.end());
    for (PathSegment& s : segments) std::swap(s.in, s.out);
}

void WeldSegments(PathSegment& a, PathSegment& b) {
    const Point2 pa = ToPoint2(a.anchor);
    const Point2 pb = ToPoint2(b.anchor);
    const Point2 middle = (pa + pb) * 0.5;
    for (const auto& [segment, by] : {std::pair{&a, middle - pa}, std::pair{&b, middle - pb}}) {
        Shift(segment->anchor, by);
        Shift(segment->in, by);
        Shift(segment->out, by);
    }
}

void AppendPiece(ChainSegments& chain, const SegmentArray& piece, const GapRules& rules) {
    RequireJoinable(chain.size(), piece.size());
    PathSegment last = chain.back();
    PathSegment near = piece.front();
    const double gap = Gap(near, last);
    if (gap <= rules.weldThreshold) {
        WeldSegments(last, near);
        last.out = near.out;
        last.corner = kCorner;
        chain.back() = last;
        chain.insert(chain.end(), piece.begin() + 1, piece.end());
        return;
    }
    ShapeBridge(last, chain[chain.size() - 2].out, near, piece[1].in, gap, rules.connectSmooth);
    chain.back() = last;
    chain.push_back(near);
    chain.insert(chain.end(), piece.begin() + 1, piece.end());
}

void PrependPiece(ChainSegments& chain, const SegmentArray& piece, const GapRules& rules) {
    RequireJoinable(chain.size(), piece.size());
    PathSegment first = chain.front();
    PathSegment near = piece.back();
    const double gap = Gap(near, first);
    if (gap <= rules.weldThreshold) {
        WeldSegments(near, first);
        first.in = near.in;
        first.corner = kCorner;
        chain.front() = first;
        chain.insert(chain.begin(), piece.begin(), piece.end() - 1);
        return;
    }
    ShapeBridge(near, piece[piece.size() - 2].out, first, chain[1].in, gap, rules.connectSmooth);
    chain.front() = first;
    chain.push_front(near);
    chain.insert(chain.begin(), piece.begin(), piece.end() - 1);
}

bool CloseChain(ChainSegments& chain, const GapRules& rules) {
    const std::size_t count = chain.size();
    if (count < 2) return false;
    PathSegment first = chain.front();
    PathSegment last = chain.back();
    // With two anchors the neighbours are the ends themselves, as they were before this step.
    const FloatPoint beforeLastOut = chain[count - 2].out;
    const FloatPoint afterFirstIn = chain[1].in;
    const double gap = Gap(last, first);
    if (gap <= rules.weldThreshold) {
        WeldSegments(last, first);
        first.in = last.in;
        first.corner = kCorner;
        chain.front() = first;
        chain.pop_back();
        return true;
    }
    if (!rules.connectActive || !(gap <= rules.connectThreshold)) return false;
    ShapeBridge(last, beforeLastOut, first, afterFirstIn, gap, rules.connectSmooth);
    chain.front() = first;
    chain.back() = last;
    return true;
}

}  // namespace geometry
