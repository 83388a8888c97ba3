#include "geometry/intersection.h"

#include "geometry/lines.h"
#include "geometry/small_sort.h"
#include "geometry/tolerances.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace geometry {

namespace {

// When clipping keeps more than this fraction of a piece it no longer pays; pieces are halved.
constexpr double kClipRatioForHalving = 0.8;
// Newton iteration on A(tA) − B(tB): its steps (the gaps it aims for are in tolerances.h).
constexpr int kNewtonSteps = 24;
// Cones of tangent directions narrower than this (in diamond-angle units: 1 is a right angle,
// about 11° here) make a piece flat enough for the separation along a common axis to be a
// function with one extremum at most.
constexpr double kNarrowCone = 0.2;
// Flat pairs: samples of the separation's slope (ends included).
constexpr int kSlopeSamples = 5;
// Samples added towards an end where the slope vanishes (halving the distance each time).
constexpr int kEndSlopeSamples = 24;
// Where a flat pair's separation vanishes at an end of its range, it is probed this fraction of
// the range inside.
constexpr double kEndProbe = 1e-4;
// Root finding along the separation: iterations of the bracketing solver.
constexpr int kBracketSteps = 60;
// Starting parameters tried when projecting a point onto a piece.
constexpr int kProjectionStarts = 5;

using Controls = ControlPoints;

// A piece of a base curve in the search: its control points and its base parameter range.
struct Piece {
    Controls p;
    double t0 = 0;
    double t1 = 1;
};

struct PiecePair {
    Piece a;
    Piece b;
    // The pieces lie on a stretch the curves share (see Search::MeetFlat).
    bool shared = false;
};

Controls ControlsOf(const CubicSegment& c) { return {c.p0, c.p1, c.p2, c.p3}; }

// The control points of the local range [a, b]. b ≤ a or a = 1 gives a point or non-finite
// points, as ClipCurveTo documents.
Controls RestrictControls(const Controls& p, double a, double b) {
    const Controls tail = a > 0 ? SplitControlPoints(p, a).right : p;
    return b < 1 || a >= 1 ? SplitControlPoints(tail, 1 - (1 - b) / (1 - a)).left : tail;
}

Piece Restrict(const Piece& piece, double a, double b) {
    const double width = piece.t1 - piece.t0;
    return {RestrictControls(piece.p, a, b), piece.t0 + width * a, piece.t1 - width * (1 - b)};
}

std::pair<Piece, Piece> Halve(const Piece& piece) {
    const ControlHalves halves = SplitControlPoints(piece.p, 0.5);
    const double middle = (piece.t0 + piece.t1) / 2;
    return {{halves.left, piece.t0, middle}, {halves.right, middle, piece.t1}};
}

Box BoxOf(const Controls& p) {
    return {std::min({p[0].x, p[1].x, p[2].x, p[3].x}), std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
            std::max({p[0].x, p[1].x, p[2].x, p[3].x}), std::max({p[0].y, p[1].y, p[2].y, p[3].y})};
}

// Whether the boxes come within `gap` of each other (on each axis).
bool BoxesWithin(const Box& first, const Box& second, double gap) {
    return first.minX - second.maxX <= gap && second.minX - first.maxX <= gap && first.minY - second.maxY <= gap &&
           second.minY - first.maxY <= gap;
}

bool IsPointBox(const Box& box) { return std::hypot(box.maxX - box.minX, box.maxY - box.minY) < kPointPieceSize; }

bool AllFinite(const Controls& p) {
    for (const Point2 q : p) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    }
    return true;
}

bool NearCurveEndAt(const CubicSegment& base, double t0, double t1, Point2 start, Point2 end, double tolerance) {
    if (t0 > kEndZoneStart && Distance(start, base.p3) < tolerance) return true;
    if (t1 < kEndZoneEnd && Distance(end, base.p0) < tolerance) return true;
    return false;
}

bool AtCurveEnd(const CubicSegment& base, const Piece& piece) {
    return NearCurveEndAt(base, piece.t0, piece.t1, piece.p[0], piece.p[3], kEndPointTolerance);
}

// Whether every point of the piece lies within the end-point tolerance of the anchor that
// NearEndPoint compares it with, so that no meeting in it would be reported if the other piece
// is the same: a whole curve smaller than the tolerance, for instance.
bool WithinEndTolerance(const CubicSegment& base, const Piece& piece) {
    const auto near = [&](Point2 anchor) {
        for (const Point2 q : piece.p) {
            if (Distance(q, anchor) >= kEndPointTolerance) return false;
        }
        return true;
    };
    if (piece.t1 <= 0.5) return near(base.p0);
    if (piece.t0 > 0.5) return near(base.p3);
    return near(base.p0) && near(base.p3);
}

// ---- Fat lines ----------------------------------------------------------------------------

// The range of `clipped`'s local parameter whose points can lie within the band around the
// chord of `line` that holds the whole curve, widened by `margin`; nothing when no point can.
// The band is the tight one of a cubic: 3/4 of the control points' distances when both handles
// lie on one side of the chord, 4/9 when they lie on opposite sides. A chord of no length (a
// closed loop, a point) gives no band and keeps the whole range.
std::optional<ClipRange> ClipToBand(const Controls& line, const Controls& clipped, double margin) {
    const Point2 chord = line[3] - line[0];
    const double length = Length(chord);
    if (length < kZeroLength) return ClipRange{0, 1};
    const Point2 normal = LeftNormal(chord) / length;
    const auto distance = [&](Point2 p) { return Dot(p - line[0], normal); };
    const double d1 = distance(line[1]);
    const double d2 = distance(line[2]);
    const double factor = d1 * d2 > 0 ? 3.0 / 4.0 : 4.0 / 9.0;
    const double low = factor * std::min({0.0, d1, d2}) - margin;
    const double high = factor * std::max({0.0, d1, d2}) + margin;

    // The distance curve has control points (i/3, e[i]); its hull meets the band between the
    // least and the greatest abscissa of the control points inside the band and of the
    // crossings of the band's edges with the segments joining them.
    std::array<double, 4> e{};
    for (int i = 0; i < 4; ++i) e[i] = distance(clipped[i]);
    double tmin = 2;
    double tmax = -1;
    const auto add = [&](double t) {
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
    };
    for (int i = 0; i < 4; ++i) {
        if (e[i] >= low && e[i] <= high) add(i / 3.0);
        for (int j = i + 1; j < 4; ++j) {
            for (const double edge : {low, high}) {
                if ((e[i] - edge) * (e[j] - edge) < 0) add((i + (edge - e[i]) / (e[j] - e[i]) * (j - i)) / 3.0);
            }
        }
    }
    if (tmin > tmax) return std::nullopt;
    return ClipRange{std::clamp(tmin, 0.0, 1.0), std::clamp(tmax, 0.0, 1.0)};
}

// ---- Cones of directions ------------------------------------------------------------------

// Whether q's nearest point found at t on the piece of `curve` belongs to the piece: inside it,
// at an end of the curve, or at the piece's start when the distance does not fall before it.
// Neighbouring pieces share their inner ends, and a nearest point clamped to an inner end lies
// in the neighbouring piece.
bool Owns(const CubicSegment& curve, const Piece& piece, double t, Point2 q) {
    if ((t > piece.t0 && t < piece.t1) || t == 0 || t == 1) return true;
    if (t != piece.t0) return false;
    const Point2 velocity = DerivativeAt(curve, t);
    return Dot(velocity, PointAt(curve, t) - q) <= kFootSlack * Length(velocity);
}

// A monotone stand-in for the angle of v in [0, 4) (4 is a full turn), without trigonometry.
double DiamondAngle(Point2 v) {
    if (v.y >= 0) return v.x >= 0 ? v.y / (v.x + v.y) : 1 - v.x / (v.y - v.x);
    return v.x < 0 ? 2 - v.y / (-v.x - v.y) : 3 + v.x / (v.x - v.y);
}

// The arc of directions the tangent of a piece takes: the derivative is a positive combination
// of the three legs of the control polygon, so it stays in the least arc holding them. Empty
// for a piece without legs; `width` 4 when the legs do not lie in one half-plane.
struct Cone {
    double start = 0;
    double width = 0;
    bool empty = true;
};

Cone ConeOf(const Controls& p) {
    std::array<double, 3> angles{};
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const Point2 leg = p[i + 1] - p[i];
        if (LengthSquared(leg) > kZeroLegSquared) angles[count++] = DiamondAngle(leg);
    }
    if (count == 0) return {};
    StableInsertionSort(angles.begin(), angles.begin() + count, [](double l, double r) { return l < r; });
    // The least arc is the circle less its largest gap between neighbouring directions.
    double largestGap = angles[0] + 4 - angles[count - 1];
    double start = angles[0];
    for (int i = 1; i < count; ++i) {
        if (angles[i] - angles[i - 1] > largestGap) {
            largestGap = angles[i] - angles[i - 1];
            start = angles[i];
        }
    }
    const double width = 4 - largestGap;
    return {start, width < 2 ? width : 4, false};
}

bool IsNarrow(const Cone& cone) { return !cone.empty && cone.width <= kNarrowCone; }

// Whether no tangent line of one piece is parallel to one of the other: then they cross at
// most once (two crossings would give each a tangent parallel to the chord joining them).
// Lines have no sense, so the arcs are compared half a turn (2) apart.
bool ConesDisjoint(const Cone& first, const Cone& second) {
    if (first.width >= 2 || second.width >= 2) return false;
    double offset = std::fmod(second.start - first.start, 2.0);
    if (offset < 0) offset += 2;
    return offset > first.width + kConeSlack && offset < 2 - second.width - kConeSlack;
}

// ---- Iterations on the base curves --------------------------------------------------------

struct Root {
    double tA = 0;
    double tB = 0;
    double distance = 0;
};

// Newton's method on A(tA) − B(tB) = 0 from (tA, tB), each parameter kept within its range.
Root NewtonInRange(const CurvePair& pair, double tA, double tB, double a0, double a1, double b0, double b1) {
    Point2 gap = PointAt(pair.a, tA) - PointAt(pair.b, tB);
    for (int step = 0; step < kNewtonSteps && Length(gap) > kNewtonTarget; ++step) {
        const Point2 velocityA = DerivativeAt(pair.a, tA);
        const Point2 velocityB = DerivativeAt(pair.b, tB);
        // Solve velocityA·dA − velocityB·dB = −gap.
        const double det = Cross(velocityB, velocityA);
        if (std::abs(det) < kZeroProduct) break;
        const double nextA = std::clamp(tA + Cross(gap, velocityB) / det, a0, a1);
        const double nextB = std::clamp(tB + Cross(gap, velocityA) / det, b0, b1);
        const bool stalled = std::abs(nextA - tA) < kParameterStall && std::abs(nextB - tB) < kParameterStall;
        tA = nextA;
        tB = nextB;
        gap = PointAt(pair.a, tA) - PointAt(pair.b, tB);
        if (stalled) break;
    }
    return {tA, tB, Length(gap)};
}

// The parameter in [t0, t1] of the point of `curve` nearest q (Newton on the foot-point
// condition from several starts).
double ProjectOnto(const CubicSegment& curve, Point2 q, double t0, double t1) {
    double best = t0;
    double bestDistance = Distance(PointAt(curve, t0), q);
    for (int k = 0; k < kProjectionStarts; ++k) {
        double t = t0 + (t1 - t0) * k / (kProjectionStarts - 1);
        for (int step = 0; step < kNewtonSteps; ++step) {
            const Point2 offset = PointAt(curve, t) - q;
            const Point2 velocity = DerivativeAt(curve, t);
            const double slope = LengthSquared(velocity) + Dot(offset, SecondDerivativeAt(curve, t));
            if (std::abs(slope) < kZeroProduct) break;
            const double next = std::clamp(t - Dot(offset, velocity) / slope, t0, t1);
            const bool stalled = std::abs(next - t) < kParameterStall;
            t = next;
            if (stalled) break;
        }
        const double d = Distance(PointAt(curve, t), q);
        if (d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

// The root of a continuous function on [l, r] whose values fl and fr at the ends have opposite
// signs (regula falsi with the Illinois correction: superlinear, and never leaves the bracket).
template <typename F>
double BracketedRoot(F&& f, double l, double fl, double r, double fr) {
    int side = 0;
    for (int step = 0; step < kBracketSteps && r - l > kParameterStall; ++step) {
        const double m = (l * fr - r * fl) / (fr - fl);
        const double fm = f(m);
        if (fm == 0) return m;
        if ((fm < 0) == (fl < 0)) {
            l = m, fl = fm;
            if (side == -1) fr /= 2;
            side = -1;
        } else {
            r = m, fr = fm;
            if (side == 1) fl /= 2;
            side = 1;
        }
    }
    return std::abs(fl) < std::abs(fr) ? l : r;
}

// ---- The search ---------------------------------------------------------------------------

// An upper bound of the length of `curve` between t0 and t1 (t0 ≤ t1): its control polygon.
double StretchLength(const CubicSegment& curve, double t0, double t1) {
    const Controls stretch = RestrictControls(ControlsOf(curve), t0, t1);
    return Distance(stretch[0], stretch[1]) + Distance(stretch[1], stretch[2]) + Distance(stretch[2], stretch[3]);
}

// Self search: points so near along the curve that they meet as neighbours do, not because
// the curve crosses itself.
bool Neighbours(const CubicSegment& curve, double t0, double t1) {
    return StretchLength(curve, t0, t1) < kMinLoopLength;
}

// Reports handed to the sink so far; one crossing reached from several pairs is reported once.
class Reports {
public:
    Reports(const CurvePair& base, IntersectionSink sink, bool selfSearch)
        : base_(base), sink_(sink), selfSearch_(selfSearch) {}

    void Add(double tA, double tB) {
        if (NearEndPoint(base_.a, tA, kEndPointTolerance) && NearEndPoint(base_.b, tB, kEndPointTolerance)) return;
        if (PairDistance(base_, tA, tB) > kIntersectionAcceptance) return;
        if (selfSearch_ && Neighbours(base_.a, tA, tB)) return;
        const Point2 pointA = PointAt(base_.a, tA);
        const Point2 pointB = PointAt(base_.b, tB);
        for (int i = 0; i < count_; ++i) {
            if (Same(reported_[i], {tA, tB, pointA, pointB})) return;
        }
        if (count_ == kCapacity) return;
        reported_[count_++] = {tA, tB, pointA, pointB};
        sink_(tA, tB);
    }

private:
    // Two cubics cross nine times at most, and touches and near misses add few; a fixed record
    // keeps the search free of allocation (beyond it, reports are dropped).
    static constexpr int kCapacity = kClipStepBudget + 1;
    const CurvePair& base_;
    IntersectionSink sink_;
    bool selfSearch_;
    struct Report {
        double tA;
        double tB;
        Point2 pointA;
        Point2 pointB;
    };
    static bool Same(const Report& r, const Report& s) {
        const double dA = std::abs(r.tA - s.tA);
        const double dB = std::abs(r.tB - s.tB);
        if (dA <= kSameCrossingParameter && dB <= kSameCrossingParameter) return true;
        return dA <= kSameCrossingRange && dB <= kSameCrossingRange &&
               Distance(r.pointA, s.pointA) <= kSameCrossingPoints &&
               Distance(r.pointB, s.pointB) <= kSameCrossingPoints;
    }
    std::array<Report, kCapacity> reported_;
    int count_ = 0;
};

// The pairs still to search, first in first out, so that the budget is spread over all open
// regions level by level.
class PairQueue {
public:
    bool Empty() const { return size_ == 0; }
    void Push(const PiecePair& pair) {
        if (size_ == kCapacity) return;
        items_[(head_ + size_++) % kCapacity] = pair;
    }
    PiecePair Pop() {
        const PiecePair pair = items_[head_];
        head_ = (head_ + 1) % kCapacity;
        --size_;
        return pair;
    }

private:
    // Each step takes one pair and adds four at most.
    static constexpr int kCapacity = 3 * kClipStepBudget + 4;
    std::array<PiecePair, kCapacity> items_;
    int head_ = 0;
    int size_ = 0;
};

class Search {
public:
    Search(const CurvePair& base, IntersectionSink sink, bool selfSearch)
        : base_(base), reports_(base, sink, selfSearch), selfSearch_(selfSearch) {}

    int Run(const Piece& a, const Piece& b) {
        if (!AllFinite(a.p) || !AllFinite(b.p)) return 0;
        queue_.Push({a, b});
        int steps = 0;
        bool first = true;
        while (!queue_.Empty()) {
            if (!first) {
                if (steps == kClipStepBudget) return steps + 1;
                ++steps;
            }
            first = false;
            Step(queue_.Pop());
        }
        return steps;
    }

private:
    void Step(const PiecePair& pair) {
        const Piece& a = pair.a;
        const Piece& b = pair.b;
        if (pair.shared) {
            PushShared(a, b);
            return;
        }
        // Both pieces at ends of their curves: a shared anchor, not a crossing.
        if (AtCurveEnd(base_.a, a) && AtCurveEnd(base_.b, b)) return;
        if (WithinEndTolerance(base_.a, a) && WithinEndTolerance(base_.b, b)) return;
        // Self search: pieces so near along the curve that they only meet as neighbours.
        if (selfSearch_ && Neighbours(base_.a, a.t0, b.t1)) return;
        const Box boxA = BoxOf(a.p);
        const Box boxB = BoxOf(b.p);
        if (!BoxesWithin(boxA, boxB, kIntersectionAcceptance)) return;
        if (IsPointBox(boxA) || IsPointBox(boxB)) {
            MeetPoint(a, b, IsPointBox(boxA));
            return;
        }

        const std::optional<ClipRange> rangeA = ClipToBand(b.p, a.p, kFatLineMargin);
        if (!rangeA) return;
        const Piece clippedA = Restrict(a, rangeA->tmin, rangeA->tmax);
        const std::optional<ClipRange> rangeB = ClipToBand(clippedA.p, b.p, kFatLineMargin);
        if (!rangeB) return;
        const Piece clippedB = Restrict(b, rangeB->tmin, rangeB->tmax);
        if (!AllFinite(clippedA.p) || !AllFinite(clippedB.p)) return;

        const Cone coneA = ConeOf(clippedA.p);
        const Cone coneB = ConeOf(clippedB.p);
        if (coneA.empty || coneB.empty) {
            // A piece without legs is a point.
            MeetPoint(clippedA, clippedB, coneA.empty);
            return;
        }
        if (ConesDisjoint(coneA, coneB)) {
            MeetOnce(clippedA, clippedB);
            return;
        }
        if (IsNarrow(coneA) && IsNarrow(coneB)) {
            switch (MeetFlat(clippedA, clippedB)) {
                case Flat::Settled:
                    return;
                case Flat::Shared:
                    PushShared(clippedA, clippedB);
                    return;
                case Flat::Unsettled:
                    break;
            }
        }

        // Clipping still narrows: go on with the clipped pair.
        const bool narrowedA = rangeA->tmax - rangeA->tmin < kClipRatioForHalving;
        const bool narrowedB = rangeB->tmax - rangeB->tmin < kClipRatioForHalving;
        if (narrowedA || narrowedB) {
            queue_.Push({clippedA, clippedB});
            return;
        }
        // Halve what is not flat yet (both when both are flat, but unsettled).
        const bool halveA = !IsNarrow(coneA) || IsNarrow(coneB);
        const bool halveB = !IsNarrow(coneB) || IsNarrow(coneA);
        PushHalves(clippedA, clippedB, halveA, halveB);
    }

    // A shared stretch has no finite set of crossings: it is only halved, so that it keeps taking
    // its share of the budget (the bound of the work) without costing more than a split.
    void PushShared(const Piece& a, const Piece& b) {
        const auto [a1, a2] = Halve(a);
        queue_.Push({a1, b, true});
        queue_.Push({a2, b, true});
    }

    void PushHalves(const Piece& a, const Piece& b, bool halveA, bool halveB) {
        const auto [a1, a2] = Halve(a);
        const auto [b1, b2] = Halve(b);
        if (halveA && halveB) {
            queue_.Push({a1, b1});
            queue_.Push({a2, b1});
            queue_.Push({a1, b2});
            queue_.Push({a2, b2});
        } else if (halveA) {
            queue_.Push({a1, b});
            queue_.Push({a2, b});
        } else {
            queue_.Push({a, b1});
            queue_.Push({a, b2});
        }
    }

    // Pieces whose tangents are never parallel cross once at most: Newton's method within the
    // pair finds that crossing. Where it finds none, an end of a base curve in the pair may
    // still come within the acceptance distance of the other curve (a near miss, the only kind
    // such a pair can have).
    void MeetOnce(const Piece& a, const Piece& b) {
        const Root root = NewtonInRange(base_, (a.t0 + a.t1) / 2, (b.t0 + b.t1) / 2, a.t0, a.t1, b.t0, b.t1);
        if (root.distance <= kRootDistance) {
            reports_.Add(root.tA, root.tB);
            return;
        }
        for (const double end : {0.0, 1.0}) {
            if (a.t0 == end || a.t1 == end) EndNearCurve(base_.a, end, base_.b, b, false);
            if (b.t0 == end || b.t1 == end) EndNearCurve(base_.b, end, base_.a, a, true);
        }
    }

    // Reports the end `end` of `curve` where it lies within the acceptance distance of `other`
    // inside `piece`; `swapped` when `curve` is the search's curve B.
    void EndNearCurve(const CubicSegment& curve, double end, const CubicSegment& other, const Piece& piece,
                      bool swapped) {
        const Point2 q = PointAt(curve, end);
        const double t = ProjectOnto(other, q, piece.t0, piece.t1);
        if (!Owns(other, piece, t, q) || Distance(PointAt(other, t), q) > kIntersectionAcceptance) return;
        if (swapped) {
            reports_.Add(t, end);
        } else {
            reports_.Add(end, t);
        }
    }

    // A piece that is a single point meets the other piece where it lies within the acceptance
    // distance of it. The nearest point is only sought once the other piece is flat (a curve may
    // pass a point several times); it counts inside the piece or at an end of its curve, since
    // a nearest point at an inner end of a piece belongs to the neighbouring piece.
    void MeetPoint(const Piece& a, const Piece& b, bool pointIsA) {
        const Piece& point = pointIsA ? a : b;
        const Piece& other = pointIsA ? b : a;
        const CubicSegment& otherCurve = pointIsA ? base_.b : base_.a;
        const double pointT = (point.t0 + point.t1) / 2;
        const Box otherBox = BoxOf(other.p);
        double t = (other.t0 + other.t1) / 2;
        if (!IsPointBox(otherBox)) {
            const Cone cone = ConeOf(other.p);
            if (!cone.empty && !IsNarrow(cone)) {
                const auto [first, second] = Halve(other);
                queue_.Push(pointIsA ? PiecePair{point, first} : PiecePair{first, point});
                queue_.Push(pointIsA ? PiecePair{point, second} : PiecePair{second, point});
                return;
            }
            t = ProjectOnto(otherCurve, point.p[0], other.t0, other.t1);
            if (!Owns(otherCurve, other, t, point.p[0])) return;
        }
        if (pointIsA) {
            reports_.Add(pointT, t);
        } else {
            reports_.Add(t, pointT);
        }
    }

    // Two flat pieces running side by side (their tangent directions overlap, each within a
    // narrow cone). Along the chord of A both are graphs, and their separation (B above A) is a
    // function of B's parameter with one extremum at most. Crossings are its sign changes on
    // either side of the extremum; where it keeps its sign, the extremum is a touch or a near
    // miss, reported only when no crossing lies beside it. Unsettled: separation with more than
    // one extremum; Shared: the curves overlap.
    enum class Flat { Settled, Shared, Unsettled };
    Flat MeetFlat(const Piece& a, const Piece& b) {
        const Point2 chord = a.p[3] - a.p[0];
        if (Length(chord) < kZeroLength) return Flat::Unsettled;
        const Point2 axis = Normalize(chord);
        const Point2 normal = LeftNormal(axis);
        const Point2 origin = a.p[0];
        const auto x = [&](Point2 p) { return Dot(p - origin, axis); };
        const auto y = [&](Point2 p) { return Dot(p - origin, normal); };

        // The stretch of the axis both pieces cover, as a range of B's parameter.
        const bool bForward = Dot(b.p[3] - b.p[0], axis) >= 0;
        const double xLow = std::max(x(a.p[0]), std::min(x(b.p[0]), x(b.p[3])));
        const double xHigh = std::min(x(a.p[3]), std::max(x(b.p[0]), x(b.p[3])));
        if (xLow > xHigh) return Flat::Settled;  // end to end along the axis: the neighbours hold the rest
        const auto parameterAt = [&](const CubicSegment& curve, double t0, double t1, double target, double guess) {
            // x is monotone along a flat piece: Newton kept inside a bracket.
            double low = t0, high = t1;
            const bool increasing = x(PointAt(curve, t1)) >= x(PointAt(curve, t0));
            double t = std::clamp(guess, t0, t1);
            for (int step = 0; step < kBracketSteps; ++step) {
                const double f = x(PointAt(curve, t)) - target;
                if (f == 0) break;
                if ((f < 0) == increasing)
                    low = t;
                else
                    high = t;
                const double slope = Dot(DerivativeAt(curve, t), axis);
                double next = slope != 0 ? t - f / slope : (low + high) / 2;
                if (!(next > low && next < high)) next = (low + high) / 2;
                if (std::abs(next - t) < kParameterStall) {
                    t = next;
                    break;
                }
                t = next;
            }
            return t;
        };
        const double sStart = parameterAt(base_.b, b.t0, b.t1, bForward ? xLow : xHigh, b.t0);
        const double sEnd = parameterAt(base_.b, b.t0, b.t1, bForward ? xHigh : xLow, b.t1);
        const double sLow = std::min(sStart, sEnd);
        const double sHigh = std::max(sStart, sEnd);

        double lastA = (a.t0 + a.t1) / 2;
        const auto footA = [&](double s) {
            lastA = parameterAt(base_.a, a.t0, a.t1, x(PointAt(base_.b, s)), lastA);
            return lastA;
        };
        const auto separation = [&](double s) {
            const double t = footA(s);
            return y(PointAt(base_.b, s)) - y(PointAt(base_.a, t));
        };
        // d(separation)/ds = Cross(A', B') / (A' along the axis), and A moves along the axis.
        const auto slope = [&](double s) { return Cross(DerivativeAt(base_.a, footA(s)), DerivativeAt(base_.b, s)); };

        const double hLow = separation(sLow);
        const double hHigh = separation(sHigh);
        const double sMiddle = (sLow + sHigh) / 2;
        const double hMiddle = separation(sMiddle);
        if (std::abs(hLow) <= kOverlapSeparation && std::abs(hHigh) <= kOverlapSeparation &&
            std::abs(hMiddle) <= kOverlapSeparation && sHigh - sLow > kParameterStall) {
            return Flat::Shared;
        }
        // The slope's signs at the ends and the quarter points: one change brackets the
        // extremum, more than one means more extrema than this can handle. A slope that
        // vanishes at an end (a curve ending tangent to the other) tells nothing there, and an
        // extremum may sit right beside that end: there the samples close in on the end
        // geometrically.
        std::array<double, kSlopeSamples> quarters{};
        double largest = 0;
        for (int k = 0; k < kSlopeSamples; ++k) {
            quarters[k] = slope(sLow + (sHigh - sLow) * k / (kSlopeSamples - 1));
            largest = std::max(largest, std::abs(quarters[k]));
        }
        const auto vanishing = [&](double g) { return std::abs(g) <= largest * kVanishingSlope; };
        std::array<double, kSlopeSamples + 2 * kEndSlopeSamples> at{};
        std::array<double, kSlopeSamples + 2 * kEndSlopeSamples> slopes{};
        int samples = 0;
        const auto sample = [&](double s, double g) {
            at[samples] = s;
            slopes[samples++] = g;
        };
        const double width = sHigh - sLow;
        // The nearest geometric sample lies 2^-(kEndSlopeSamples + 2) of the range from its end.
        const auto endOffset = [&](int k) { return width * std::ldexp(1.0, -(k + 2)); };
        sample(sLow, quarters[0]);
        if (vanishing(quarters[0])) {
            for (int k = kEndSlopeSamples; k >= 1; --k) sample(sLow + endOffset(k), slope(sLow + endOffset(k)));
        }
        for (int k = 1; k + 1 < kSlopeSamples; ++k) sample(sLow + width * k / (kSlopeSamples - 1), quarters[k]);
        if (vanishing(quarters[kSlopeSamples - 1])) {
            for (int k = 1; k <= kEndSlopeSamples; ++k) sample(sHigh - endOffset(k), slope(sHigh - endOffset(k)));
        }
        sample(sHigh, quarters[kSlopeSamples - 1]);

        int changes = 0;
        int last = -1;
        double bracketLow = 0, bracketHigh = 0, gBracketLow = 0, gBracketHigh = 0;
        for (int k = 0; k < samples; ++k) {
            if (vanishing(slopes[k])) continue;
            if (last >= 0 && (slopes[k] < 0) != (slopes[last] < 0)) {
                ++changes;
                bracketLow = at[last], gBracketLow = slopes[last];
                bracketHigh = at[k], gBracketHigh = slopes[k];
            }
            last = k;
        }
        if (changes > 1) return Flat::Unsettled;
        const bool extremum = changes == 1;

        int found = 0;
        const auto report = [&](double s) {
            reports_.Add(footA(s), s);
            ++found;
        };
        // A range on which the separation is monotone holds one crossing at most, but a crossing
        // at an end may be a curve ending on the other, tangent to it, where the slope vanishes
        // and an extremum right beside it escapes the samples: the sign just inside that end
        // shows whether the curves cross once more in the range.
        const auto crossingsOn = [&](double l, double hl, double r, double hr) {
            const bool rootLow = std::abs(hl) <= kRootDistance;
            const bool rootHigh = std::abs(hr) <= kRootDistance;
            if (rootLow) report(l);
            if (rootHigh) report(r);
            if (rootLow && rootHigh) return;
            if (rootLow) {
                l += (r - l) * kEndProbe;
                hl = separation(l);
            } else if (rootHigh) {
                r -= (r - l) * kEndProbe;
                hr = separation(r);
            }
            if (std::abs(hl) > kRootDistance && std::abs(hr) > kRootDistance && (hl < 0) != (hr < 0)) {
                report(BracketedRoot(separation, l, hl, r, hr));
            }
        };
        // The closest approach: the extremum, or an end of the range.
        double sTouch = std::abs(hHigh) < std::abs(hLow) ? sHigh : sLow;
        double hTouch = std::min(std::abs(hLow), std::abs(hHigh));
        bool inside = false;
        if (extremum) {
            const double sExtremum = BracketedRoot(slope, bracketLow, gBracketLow, bracketHigh, gBracketHigh);
            const double hExtremum = separation(sExtremum);
            crossingsOn(sLow, hLow, sExtremum, hExtremum);
            crossingsOn(sExtremum, hExtremum, sHigh, hHigh);
            if (std::abs(hExtremum) <= hTouch) {
                sTouch = sExtremum;
                hTouch = std::abs(hExtremum);
                inside = true;
            }
        } else {
            crossingsOn(sLow, hLow, sHigh, hHigh);
        }
        if (found > 0 || hTouch > kIntersectionAcceptance) return Flat::Settled;
        // No crossing: the closest approach is a touch or a near miss. At an end of the range it
        // belongs to the neighbouring pair, unless a curve ends there.
        const double tTouch = footA(sTouch);
        const bool atCurveEnd = sTouch == 0 || sTouch == 1 || tTouch == 0 || tTouch == 1;
        if (inside || atCurveEnd) reports_.Add(tTouch, sTouch);
        return Flat::Settled;
    }

    const CurvePair& base_;
    Reports reports_;
    PairQueue queue_;
    bool selfSearch_;
};

// Whether the first control leg (p0–p1) crosses the last (p2–p3): the mark of a loop.
bool LegsCross(const CubicSegment& s) { return LineSegmentsCross(s.p0, s.p1, s.p2, s.p3); }

Piece WholePiece(const CubicSegment& c) { return {ControlsOf(c), 0, 1}; }

Piece PieceOf(const ClipCurve& c) { return {ControlsOf(c.curve), c.t0, c.t1}; }

}  // namespace

int IntersectCurves(const CubicSegment& a, const CubicSegment& b, IntersectionSink sink) {
    const CurvePair pair{a, b};
    Search search(pair, sink, false);
    return search.Run(WholePiece(a), WholePiece(b));
}

void FindSelfIntersections(const CubicSegment& curve, IntersectionSink sink) {
    ClipCurve piece{curve, 0, 1};
    // Each round halves the piece, so the legs shrink until they can no longer cross.
    while (LegsCross(piece.curve)) {
        const ClipHalves halves = SplitClipCurve(piece, 0.5);
        if (LegsCross(halves.first.curve)) {
            piece = halves.first;
        } else if (LegsCross(halves.second.curve)) {
            piece = halves.second;
        } else {
            // The loop spans the split point: search one half against the other.
            const CurvePair pair{curve, curve};
            Search search(pair, sink, true);
            search.Run(PieceOf(halves.first), PieceOf(halves.second));
            return;
        }
    }
}

ClipRange FatLineClip(const CubicSegment& fatLine, const CubicSegment& clipped) {
    const std::optional<ClipRange> range = ClipToBand(ControlsOf(fatLine), ControlsOf(clipped), kFatLineMargin);
    return range ? *range : ClipRange{-1, -1};
}

ClipCurve ClipCurveTo(const ClipCurve& piece, double a, double b) {
    const double width = piece.t1 - piece.t0;
    return {MakeCubic(RestrictControls(ControlsOf(piece.curve), a, b)), piece.t0 + width * a,
            piece.t1 - width * (1 - b)};
}

ClipHalves SplitClipCurve(const ClipCurve& piece, double s) {
    const SplitHalves halves = SplitAtPlain(piece.curve, s);
    const double split = piece.t0 + s * (piece.t1 - piece.t0);
    return {{halves.left, piece.t0, split}, {halves.right, split, piece.t1}};
}

bool IsFiniteCurve(const ClipCurve& piece) { return AllFinite(ControlsOf(piece.curve)); }

bool NearCurveEnd(const CubicSegment& base, const ClipCurve& piece, double tolerance) {
    return NearCurveEndAt(base, piece.t0, piece.t1, PointAt(base, piece.t0), PointAt(base, piece.t1), tolerance);
}

bool NearEndPoint(const CubicSegment& curve, double t, double tolerance) {
    const Point2 end = t <= 0.5 ? curve.p0 : curve.p3;
    return Distance(PointAt(curve, t), end) < tolerance;
}

double PairDistance(const CurvePair& pair, double tA, double tB) {
    return Distance(PointAt(pair.a, tA), PointAt(pair.b, tB));
}

std::optional<ParameterPair> RefineIntersection(const CurvePair& pair, double tA, double tB) {
    const Root root = NewtonInRange(pair, tA, tB, 0, 1, 0, 1);
    if (NearEndPoint(pair.a, root.tA, kEndPointTolerance) && NearEndPoint(pair.b, root.tB, kEndPointTolerance)) {
        return std::nullopt;
    }
    if (root.distance > kIntersectionAcceptance) return std::nullopt;
    return ParameterPair{root.tA, root.tB};
}

}  // namespace geometry
