#include "geometry/trim_span.h"

#include "geometry/intersection.h"

namespace geometry {

namespace {

bool Earlier(const TrimEnd& a, const TrimEnd& b) {
    return a.index < b.index || (a.index == b.index && a.t < b.t);
}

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
        span.end = firstAfter_.found
                       ? firstAfter_.best
                       : TrimEnd{static_cast<int>(pieces_.size()) - 1, kPathEndT};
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

std::optional<TrimSpan> ComputeTrimSpan(std::span<const CubicSegment> pieces, bool closed,
                                        PathPosition at, std::span<const TrimCutter> cutters) {
    if (pieces.empty()) return std::nullopt;
    SpanSearch search(pieces, closed, at);
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        const CubicSegment& piece = pieces[static_cast<size_t>(i)];
        for (int k = 0; k < static_cast<int>(cutters.size()); ++k) {
            const TrimCutter& cutter = cutters[static_cast<size_t>(k)];
            for (int j = 0; j < static_cast<int>(cutter.pieces.size()); ++j) {
                if (cutter.isTrimmedPath && j == i) {
                    // A loop's crossing lies at both of its parameters, and the path passes it
                    // twice: each is a cut point, so that the loop itself can be trimmed away.
                    FindSelfIntersections(piece, [&](double t, double u) {
                        search.offer({i, t, k, i, u});
                        search.offer({i, u, k, i, t});
                    });
                    continue;
                }
                IntersectCurves(piece, cutter.pieces[static_cast<size_t>(j)],
                                [&](double tPath, double tCutter) {
                                    search.offer({i, tPath, k, j, tCutter});
                                });
            }
        }
    }
    return search.span();
}

}  // namespace geometry
