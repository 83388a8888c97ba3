#include "geometry/trim_span.h"

#include "geometry/intersection.h"
#include "geometry/tolerances.h"

#include <algorithm>

namespace geometry {

namespace {

bool MayMeet(const Box& a, const Box& b) {
    return a.minX - b.maxX <= kCullDistance && b.minX - a.maxX <= kCullDistance && a.minY - b.maxY <= kCullDistance &&
           b.minY - a.maxY <= kCullDistance;
}

void Extend(Box& box, FloatPoint p) {
    box.minX = std::min(box.minX, static_cast<double>(p.x));
    box.minY = std::min(box.minY, static_cast<double>(p.y));
    box.maxX = std::max(box.maxX, static_cast<double>(p.x));
    box.maxY = std::max(box.maxY, static_cast<double>(p.y));
}

Box PointBox(FloatPoint p) { return {p.x, p.y, p.x, p.y}; }

int PieceCount(const TrimCutter& cutter) {
    const int anchors = static_cast<int>(cutter.anchors.size());
    return cutter.closed ? anchors : std::max(anchors - 1, 0);
}

const PathSegment& EndAnchor(const TrimCutter& cutter, int piece) {
    return cutter.anchors[(static_cast<size_t>(piece) + 1) % cutter.anchors.size()];
}

// The control box of piece j, from the two anchor records it is made of.
Box PieceBox(const TrimCutter& cutter, int j) {
    const PathSegment& start = cutter.anchors[static_cast<size_t>(j)];
    const PathSegment& end = EndAnchor(cutter, j);
    Box box = PointBox(start.anchor);
    Extend(box, start.out);
    Extend(box, end.in);
    Extend(box, end.anchor);
    return box;
}

CubicSegment Piece(const TrimCutter& cutter, int j) {
    const PathSegment& start = cutter.anchors[static_cast<size_t>(j)];
    const PathSegment& end = EndAnchor(cutter, j);
    return MakeCubic(ToPoint2(start.anchor), ToPoint2(start.out), ToPoint2(end.in), ToPoint2(end.anchor));
}

// Every point of every anchor record, so it holds all of the cutter's pieces (and perhaps the
// unused outer handles of an open path).
Box WholeBox(const TrimCutter& cutter) {
    if (cutter.anchors.empty()) return {};
    Box box = PointBox(cutter.anchors.front().anchor);
    for (const PathSegment& anchor : cutter.anchors) {
        Extend(box, anchor.in);
        Extend(box, anchor.anchor);
        Extend(box, anchor.out);
    }
    return box;
}

bool Earlier(const TrimEnd& a, const TrimEnd& b) { return a.index < b.index || (a.index == b.index && a.t < b.t); }

// The best crossing so far for one role: the first candidate is taken, a later one only when
// strictly better, so a crossing reported twice at the same position keeps its first report.
struct Tracker {
    bool found = false;
    TrimEnd best;

    void keepEarliest(const TrimEnd& candidate) {
        if (!found || Earlier(candidate, best)) take(candidate);
    }
    void keepLatest(const TrimEnd& candidate) {
        if (!found || Earlier(best, candidate)) take(candidate);
    }
    void take(const TrimEnd& candidate) {
        best = candidate;
        found = true;
    }
};

class SpanSearch {
public:
    SpanSearch(std::span<const CubicSegment> pieces, bool closed, PathPosition at)
        : pieces_(pieces), closed_(closed), at_{at.index, at.t} {}

    void offer(TrimEnd crossing) {
        snapToAnchor(crossing);
        if (!closed_ && atOwnEnd(crossing)) return;
        if (Earlier(crossing, at_)) {
            firstBefore_.keepEarliest(crossing);
            lastBefore_.keepLatest(crossing);
        } else {
            firstAfter_.keepEarliest(crossing);
            lastAfter_.keepLatest(crossing);
        }
    }

    std::optional<TrimSpan> span() const { return closed_ ? closedSpan() : openSpan(); }

private:
    Point2 pointOf(const TrimEnd& crossing) const {
        return PointAt(pieces_[static_cast<size_t>(crossing.index)], crossing.t);
    }
    bool sameCrossing(const TrimEnd& a, const TrimEnd& b) const {
        return Distance(pointOf(a), pointOf(b)) < kSameCrossingDistance;
    }
    // A crossing this close to an anchor is the anchor: cutting a hair's breadth beside it would
    // leave a stub piece shorter than the search's precision.
    void snapToAnchor(TrimEnd& crossing) const {
        const CubicSegment& piece = pieces_[static_cast<size_t>(crossing.index)];
        const Point2 point = PointAt(piece, crossing.t);
        if (Distance(point, piece.p0) < kSameCrossingDistance) {
            crossing.t = 0;
        } else if (Distance(point, piece.p3) < kSameCrossingDistance) {
            crossing.t = 1;
        }
    }
    bool atOwnEnd(const TrimEnd& crossing) const {
        const Point2 point = pointOf(crossing);
        return Distance(point, pieces_.front().p0) < kSameCrossingDistance ||
               Distance(point, pieces_.back().p3) < kSameCrossingDistance;
    }

    // Between the crossings on either side of the position; failing that, over the closing
    // point between the two outermost crossings of the one side that has any.
    std::optional<TrimSpan> closedSpan() const {
        if (lastBefore_.found && firstAfter_.found) {
            if (sameCrossing(lastBefore_.best, firstAfter_.best)) return std::nullopt;
            return TrimSpan{lastBefore_.best, firstAfter_.best};
        }
        if (firstAfter_.found && !sameCrossing(lastAfter_.best, firstAfter_.best)) {
            return TrimSpan{lastAfter_.best, firstAfter_.best};
        }
        if (lastBefore_.found && !sameCrossing(lastBefore_.best, firstBefore_.best)) {
            return TrimSpan{lastBefore_.best, firstBefore_.best};
        }
        return std::nullopt;
    }

    std::optional<TrimSpan> openSpan() const {
        if (!lastBefore_.found && !firstAfter_.found) return std::nullopt;
        TrimSpan span;
        span.start = lastBefore_.found ? lastBefore_.best : TrimEnd{0, kPathEndT};
        span.end = firstAfter_.found ? firstAfter_.best : TrimEnd{static_cast<int>(pieces_.size()) - 1, kPathEndT};
        return span;
    }

    std::span<const CubicSegment> pieces_;
    bool closed_;
    TrimEnd at_;
    Tracker firstBefore_;
    Tracker lastBefore_;
    Tracker firstAfter_;
    Tracker lastAfter_;
};

}  // namespace

std::optional<TrimSpan> ComputeTrimSpan(std::span<const CubicSegment> pieces, bool closed, PathPosition at,
                                        std::span<const TrimCutter> cutters) {
    if (pieces.empty()) return std::nullopt;
    SpanSearch search(pieces, closed, at);
    // Pairs that cannot meet are skipped; the others are searched in the same order as without
    // the skipping, so the trackers see the same crossings in the same order.
    std::vector<Box> cutterBoxes;
    cutterBoxes.reserve(cutters.size());
    for (const TrimCutter& cutter : cutters) cutterBoxes.push_back(WholeBox(cutter));
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        const CubicSegment& piece = pieces[static_cast<size_t>(i)];
        const Box pieceBox = ControlBox(piece);
        for (int k = 0; k < static_cast<int>(cutters.size()); ++k) {
            const TrimCutter& cutter = cutters[static_cast<size_t>(k)];
            // The trimmed path always meets its own piece i.
            if (!cutter.isTrimmedPath && !MayMeet(pieceBox, cutterBoxes[static_cast<size_t>(k)])) {
                continue;
            }
            const int cutterPieces = PieceCount(cutter);
            for (int j = 0; j < cutterPieces; ++j) {
                if (cutter.isTrimmedPath && j == i) {
                    // A loop's crossing lies at both of its parameters, and the path passes it
                    // twice: each is a cut point, so that the loop itself can be trimmed away.
                    FindSelfIntersections(piece, [&](double t, double u) {
                        search.offer({i, t, k, i, u});
                        search.offer({i, u, k, i, t});
                    });
                    continue;
                }
                if (!MayMeet(pieceBox, PieceBox(cutter, j))) continue;
                IntersectCurves(piece, Piece(cutter, j), [&](double tPath, double tCutter) {
                    search.offer({i, tPath, k, j, tCutter});
                });
            }
        }
    }
    return search.span();
}

}  // namespace geometry
