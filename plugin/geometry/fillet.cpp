#include "geometry/fillet.h"

#include "geometry/arcs.h"
#include "geometry/errors.h"
#include "geometry/lines.h"

#include <utility>

namespace geometry {

namespace {

int PieceCount(FilletSource source) {
    const int anchors = static_cast<int>(source.anchors.size());
    const int pieces = source.closed ? anchors : anchors - 1;
    return pieces < 0 ? 0 : pieces;
}

CubicSegment PieceOf(FilletSource source, int index) {
    if (index < 0 || index >= PieceCount(source)) {
        throw InvalidArgument("BuildFilletPath: contact piece out of range");
    }
    return BezierFromSegments(source.anchors, index);
}

PathSegment AnchorOf(FilletSource source, int index) { return source.anchors[static_cast<std::size_t>(index)]; }

CubicSegment Reversed(const CubicSegment& s) { return MakeCubic(s.p3, s.p2, s.p1, s.p0); }

PathSegment Reversed(PathSegment s) {
    std::swap(s.in, s.out);
    return s;
}

std::uint8_t CornerOf(const PathSegment& s) { return s.corner != 0 ? 1 : 0; }

// Appends a kept part of a piece unless it is too short to be a segment: the anchor already at
// its start then stands in for its end as well.
void AppendPart(SegmentArray& out, const CubicSegment& part, std::uint8_t corner) {
    if (Distance(part.p0, part.p3) < kRetractedLength) return;
    AppendCubic(out, part, corner);
}

void AppendArc(SegmentArray& out, const TangentCircle& circle, double from, double to, bool counterClockwise) {
    ArcToCubics(circle.center, circle.radius, from, to,
                counterClockwise ? ArcDirection::CounterClockwise : ArcDirection::Clockwise,
                [&out](const CubicSegment& cubic) { AppendCubic(out, cubic, 0); });
}

// Whether a path run in its own direction reaches the contact turning as the arc turns: then
// the part before the contact is the one that leads into the arc.
bool RunsIntoArc(const CubicSegment& piece, double t, Point2 center, bool counterClockwise) {
    const Point2 contact = PointAt(piece, t);
    const int side = Orientation(contact, center, contact + DerivativeAt(piece, t));
    return counterClockwise ? side >= 0 : side < 0;
}

// Makes `closing` the closing piece from the last anchor to the first; when it is too short
// to be a segment, the last anchor (which then lies on the first) is folded into the first.
void CloseWith(SegmentArray& out, const CubicSegment& closing) {
    if (out.size() < 2) return;
    if (Distance(closing.p0, closing.p3) < kRetractedLength) {
        out.front().in = out.back().in;
        out.pop_back();
        return;
    }
    out.back().out = ToFloatPoint(closing.p1);
    out.front().in = ToFloatPoint(closing.p2);
}

std::optional<FilletPath> TwoPaths(const TangentCircle& circle, bool counterClockwise, double angleA, double angleB,
                                   FilletSource a, FilletSource b) {
    const CubicSegment pieceA = PieceOf(a, circle.indexA);
    const CubicSegment pieceB = PieceOf(b, circle.indexB);
    FilletPath result;
    SegmentArray& out = result.anchors;

    if (!a.closed) {
        if (RunsIntoArc(pieceA, circle.tA, circle.center, counterClockwise)) {
            for (int i = 0; i <= circle.indexA && circle.indexA > 0; ++i) out.push_back(AnchorOf(a, i));
            AppendPart(out, SplitAt(pieceA, circle.tA).left, CornerOf(AnchorOf(a, circle.indexA)));
        } else {
            const int last = static_cast<int>(a.anchors.size()) - 1;
            if (circle.indexA < PieceCount(a) - 1) {
                for (int i = last; i > circle.indexA; --i) out.push_back(Reversed(AnchorOf(a, i)));
            }
            AppendPart(out, Reversed(SplitAt(pieceA, circle.tA).right), CornerOf(AnchorOf(a, circle.indexA + 1)));
        }
    }

    AppendArc(out, circle, angleA, angleB, counterClockwise);

    if (!b.closed) {
        // Path B leaves the arc forwards when, run in its own direction, it turns as the arc does.
        if (RunsIntoArc(pieceB, circle.tB, circle.center, counterClockwise)) {
            AppendPart(out, SplitAt(pieceB, circle.tB).right, 0);
            for (int i = circle.indexB + 1; i < PieceCount(b); ++i) {
                AppendCubic(out, PieceOf(b, i), CornerOf(AnchorOf(b, i)));
            }
        } else {
            AppendPart(out, Reversed(SplitAt(pieceB, circle.tB).left), 0);
            for (int i = circle.indexB - 1; i >= 0; --i) {
                AppendCubic(out, Reversed(PieceOf(b, i)), CornerOf(AnchorOf(b, i + 1)));
            }
        }
    }
    // Two closed sources and contacts at one angle: no path at all.
    if (out.size() < 2) return std::nullopt;
    return result;
}

std::optional<FilletPath> OnePath(const TangentCircle& circle, bool counterClockwise, double angleA, double angleB,
                                  FilletSource path) {
    if (circle.indexA == circle.indexB) return std::nullopt;
    struct Contact {
        int index;
        double t;
        double angle;
    };
    const Contact a{circle.indexA, circle.tA, angleA};
    const Contact b{circle.indexB, circle.tB, angleB};
    const bool aIsLo = a.index < b.index;
    const Contact lo = aIsLo ? a : b;
    const Contact hi = aIsLo ? b : a;
    const CubicSegment pieceLo = PieceOf(path, lo.index);
    const CubicSegment pieceHi = PieceOf(path, hi.index);
    const int n = static_cast<int>(path.anchors.size());
    const bool runsIntoArc = RunsIntoArc(PieceOf(path, circle.indexA), circle.tA, circle.center, counterClockwise);

    FilletPath result;
    SegmentArray& out = result.anchors;
    if (runsIntoArc == aIsLo) {
        // Outer: from the path's start to lo, the arc, from hi to the path's end. An open source
        // stays open: closing it would add a segment from its end back to its start.
        result.closed = path.closed;
        for (int i = 0; i <= lo.index; ++i) out.push_back(AnchorOf(path, i));
        AppendPart(out, SplitAt(pieceLo, lo.t).left, CornerOf(AnchorOf(path, lo.index)));
        AppendArc(out, circle, lo.angle, hi.angle, aIsLo ? counterClockwise : !counterClockwise);
        if (path.closed && hi.index == n - 1) {
            CloseWith(out, SplitAt(pieceHi, hi.t).right);
        } else {
            AppendPart(out, SplitAt(pieceHi, hi.t).right, 0);
            // The anchor after hi keeps its out handle and its corner flag.
            const PathSegment& next = AnchorOf(path, (hi.index + 1) % n);
            out.back().out = next.out;
            out.back().corner = next.corner;
            for (int i = hi.index + 2; i < n; ++i) out.push_back(AnchorOf(path, i));
        }
    } else {
        // Inner: the loop from lo to hi along the path, closed by the arc.
        result.closed = true;
        for (int i = lo.index + 1; i <= hi.index; ++i) out.push_back(AnchorOf(path, i));
        AppendPart(out, SplitAt(pieceHi, hi.t).left, CornerOf(AnchorOf(path, hi.index)));
        AppendArc(out, circle, hi.angle, lo.angle, aIsLo ? !counterClockwise : counterClockwise);
        CloseWith(out, SplitAt(pieceLo, lo.t).right);
    }
    return result;
}

}  // namespace

std::optional<FilletPath> BuildFilletPath(const TangentCircle& circle, bool counterClockwise, double angleA,
                                          double angleB, FilletSource first, FilletSource second) {
    if (circle.pathA != circle.pathB) {
        return TwoPaths(circle, counterClockwise, angleA, angleB, first, second);
    }
    return OnePath(circle, counterClockwise, angleA, angleB, first);
}

}  // namespace geometry
