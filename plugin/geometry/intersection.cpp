#include "geometry/intersection.h"

#include "geometry/lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace geometry {

namespace {

// How close to an anchor a point must be to count as lying at that end of its curve, for
// pieces in the clipping and for parameters in the refinement.
constexpr double kEndPointTolerance = 0.01;
// A piece only counts as lying at an end of its base curve when it sits in the first or last
// quarter of the base's parameter range.
constexpr double kEndZoneStart = 0.75;
constexpr double kEndZoneEnd = 0.25;
// Candidate pairs: both intervals narrower than this, and their middle points closer than the
// candidate distance.
constexpr double kCandidateWidth = 0.5;
constexpr double kCandidateDistance = 0.1;
// Self search: points closer than this along the curve are neighbours, however close they
// come; a loop shorter than this is below the resolution of the candidates anyway.
constexpr double kMinLoopLength = 2 * kCandidateDistance;
// Half-width added to the band of control-point distances, so that curves touching the band
// edge are not clipped away by rounding; rejection needs a second margin on top of it.
constexpr double kFatLineMargin = 0.005;
// A clip range below these bounds means the curves cannot meet. The first clip tolerates
// rounding just below 0; the second, run on the already clipped piece, does not.
constexpr double kFirstClipRejection = -1e-8;
constexpr double kSecondClipRejection = 0;
// When clipping keeps at least this fraction of both pieces it no longer pays; the pieces are
// halved instead.
constexpr double kClipRatioForHalving = 0.8;
// Tangent-line refinement: step limit, damping of each step (a full step overshoots on
// curves), the distance at which it has converged, and the shortest derivative that still gives
// a step.
constexpr int kRefineSteps = 100;
constexpr double kRefineDamping = 0.66;
constexpr double kRefineConvergence = 1e-8;
constexpr double kMinDerivativeLength = 1e-6;

// How a refinement ended: within the acceptance distance, on the shared anchor of both curves,
// or with the points still farther apart than the acceptance distance.
enum class RefinementOutcome { Accepted, AtSharedAnchor, TooFar };

struct Refinement {
    RefinementOutcome outcome;
    ParameterPair pair;
};

// RefineIntersection, telling how it ended. Parameters that drift onto ends of both curves are
// the shared anchor only when those ends meet; onto ends lying apart, the iteration has merely
// been clamped there (it diverged), which decides nothing about the pieces it started from.
Refinement Refine(const CurvePair& pair, double tA, double tB) {
    const auto bothAtEnds = [&](double a, double b) {
        return NearEndPoint(pair.a, a, kEndPointTolerance) && NearEndPoint(pair.b, b, kEndPointTolerance);
    };
    // Ends closer than the end-point tolerance are one anchor.
    const auto endsOutcome = [&](double a, double b) {
        const Point2 endA = a <= 0.5 ? pair.a.p0 : pair.a.p3;
        const Point2 endB = b <= 0.5 ? pair.b.p0 : pair.b.p3;
        return Distance(endA, endB) < kEndPointTolerance ? RefinementOutcome::AtSharedAnchor
                                                          : RefinementOutcome::TooFar;
    };
    double distance = PairDistance(pair, tA, tB);
    for (int step = 0; step < kRefineSteps; ++step) {
        // Drifted onto ends of both curves: not a crossing.
        if (bothAtEnds(tA, tB)) return {endsOutcome(tA, tB), {tA, tB}};
        if (distance <= kRefineConvergence) return {RefinementOutcome::Accepted, {tA, tB}};

        const Point2 pointA = PointAt(pair.a, tA);
        const Point2 pointB = PointAt(pair.b, tB);
        const Point2 velocityA = DerivativeAt(pair.a, tA);
        const Point2 velocityB = DerivativeAt(pair.b, tB);
        const std::optional<Point2> meet = IntersectLines(LineThrough(pointA, pointA + velocityA),
                                                          LineThrough(pointB, pointB + velocityB));
        // Parallel tangents give no step; the distance reached decides.
        if (!meet) break;

        // A vanishing derivative (a retracted handle at an end) gives no step on that curve.
        const double stepA =
            Length(velocityA) < kMinDerivativeLength ? 0 : Length(*meet - pointA) / Length(velocityA);
        const double stepB =
            Length(velocityB) < kMinDerivativeLength ? 0 : Length(*meet - pointB) / Length(velocityB);
        const double signA = Dot(*meet - pointA, velocityA) >= 0 ? 1 : -1;
        const double signB = Dot(*meet - pointB, velocityB) >= 0 ? 1 : -1;
        const double nextA = std::clamp(tA + signA * stepA * kRefineDamping, 0.0, 1.0);
        const double nextB = std::clamp(tB + signB * stepB * kRefineDamping, 0.0, 1.0);

        const double nextDistance = PairDistance(pair, nextA, nextB);
        // Moving away from a pair that is already close enough: keep it.
        if (nextDistance > distance && distance < kIntersectionAcceptance) {
            return {RefinementOutcome::Accepted, {tA, tB}};
        }
        tA = nextA;
        tB = nextB;
        distance = nextDistance;
    }
    if (bothAtEnds(tA, tB)) return {endsOutcome(tA, tB), {tA, tB}};
    if (distance <= kIntersectionAcceptance) return {RefinementOutcome::Accepted, {tA, tB}};
    return {RefinementOutcome::TooFar, {tA, tB}};
}

// What travels down the recursion by value.
struct ClipContext {
    CurvePair base;
    IntersectionSink sink;
    // A self-intersection search clips the two halves of one curve against each other and hands
    // its candidates over as they are; two different curves get their candidates refined.
    bool selfSearch;
};

// The shortest distance between two boxes; 0 when they overlap.
double BoxGap(const Box& first, const Box& second) {
    const double dx = std::max({0.0, first.minX - second.maxX, second.minX - first.maxX});
    const double dy = std::max({0.0, first.minY - second.maxY, second.minY - first.maxY});
    return std::sqrt(dx * dx + dy * dy);
}

// An upper bound of the length of the curve from t0 to t1 (t0 ≤ t1): its control polygon.
double StretchLength(const CubicSegment& curve, double t0, double t1) {
    const CubicSegment stretch = ClipCurveTo(ClipCurve{curve, 0, 1}, t0, t1).curve;
    return Distance(stretch.p0, stretch.p1) + Distance(stretch.p1, stretch.p2) + Distance(stretch.p2, stretch.p3);
}

// Self search: whether the curve from t0 to t1 is shorter than kMinLoopLength. The two halves
// run into each other where they were split, as neighbouring pieces of a path do at their
// shared anchor; points that near along the curve are close because the curve passes by, not
// because it crosses itself.
bool NeighboursAlongTheCurve(const CubicSegment& curve, double t0, double t1) {
    return StretchLength(curve, t0, t1) < kMinLoopLength;
}

// The chord of a curve as a normalised implicit line, and the least and greatest signed
// distances of its control points from it (0 for the end points): the curve lies in that band.
struct FatLine {
    double u = 0;
    double v = 0;
    double w = 0;
    double chord = 0;
    double low = 0;
    double high = 0;

    double DistanceOf(Point2 p) const { return (u * p.x + v * p.y + w) / chord; }
};

// Nothing when the chord has no length (a closed loop, a point): there is no band.
std::optional<FatLine> FatLineOf(const CubicSegment& l) {
    FatLine line;
    line.u = l.p3.y - l.p0.y;
    line.v = l.p0.x - l.p3.x;
    line.chord = std::sqrt(line.u * line.u + line.v * line.v);
    if (line.chord < kNumericZero) return std::nullopt;
    line.w = l.p3.x * l.p0.y - l.p3.y * l.p0.x;
    const double d1 = line.DistanceOf(l.p1);
    const double d2 = line.DistanceOf(l.p2);
    line.low = std::min({0.0, d1, d2});
    line.high = std::max({0.0, d1, d2});
    return line;
}

// Whether every control point of `other` lies more than the acceptance distance beyond the band
// of `fatLine`, on one side: then no point of the one curve comes within that distance of the
// other. FatLineClip rejects only with a margin for rounding on top, so it keeps such pairs.
bool BeyondAcceptanceOfFatLine(const CubicSegment& fatLine, const CubicSegment& other) {
    const std::optional<FatLine> line = FatLineOf(fatLine);
    if (!line) return false;
    bool allAbove = true;
    bool allBelow = true;
    for (const Point2 p : {other.p0, other.p1, other.p2, other.p3}) {
        const double d = line->DistanceOf(p);
        allAbove = allAbove && d > line->high + kIntersectionAcceptance;
        allBelow = allBelow && d < line->low - kIntersectionAcceptance;
    }
    return allAbove || allBelow;
}

// Whether two pieces can still hold a meeting within the acceptance distance (what every
// crossing they hold needs): their control boxes come that close, and neither lies that far
// beyond the other's fat line. The box alone misses pieces running side by side at an angle,
// the fat line pieces lying apart along one line.
bool CanStillMeet(const CubicSegment& a, const CubicSegment& b) {
    return BoxGap(ControlBox(a), ControlBox(b)) <= kIntersectionAcceptance &&
           !BeyondAcceptanceOfFatLine(a, b) && !BeyondAcceptanceOfFatLine(b, a);
}

// A piece whose control box has a diagonal shorter than the acceptance distance: all its points
// are that close to each other, so it stands for a single point.
bool IsPointPiece(const CubicSegment& piece) {
    const Box box = ControlBox(piece);
    const double width = box.maxX - box.minX;
    const double height = box.maxY - box.minY;
    return width * width + height * height < kIntersectionAcceptance * kIntersectionAcceptance;
}

// Returns whether the candidate settles the pair of pieces it came from: false when the
// refinement ended with the points still too far apart, which says nothing about the rest of
// the pieces. Two humps crossing twice near their apexes give such a candidate: it starts
// where both tangents are parallel, between the two crossings.
bool HandOverCandidate(const ClipContext& context, double tA, double tB) {
    if (context.selfSearch) {
        if (NeighboursAlongTheCurve(context.base.a, tA, tB)) return true;
        // No refinement: it would slide both parameters onto the same point.
        context.sink(tA, tB);
        return true;
    }
    const Refinement refined = Refine(context.base, tA, tB);
    if (refined.outcome == RefinementOutcome::TooFar) return false;
    if (refined.outcome == RefinementOutcome::Accepted) context.sink(refined.pair.tA, refined.pair.tB);
    return true;
}

// LineAcross relies on FatLineClip's margin covering the acceptance distance.
static_assert(kFatLineMargin >= kIntersectionAcceptance, "the band must hold every acceptable point");

// The line through a point piece across the chord of `piece`, as a straight curve whose fat
// line is a band as wide as the point piece: every point of `piece` within the acceptance
// distance (FatLineClip's margin) of the point piece lies in it. Nothing when `piece` has no
// chord to cross.
std::optional<CubicSegment> LineAcross(const CubicSegment& piece, const CubicSegment& point) {
    const Point2 chord = piece.p3 - piece.p0;
    if (Length(chord) < kNumericZero) return std::nullopt;
    const Point2 along = Normalize(chord);
    const Point2 across{-along.y, along.x};
    const Box box = ControlBox(point);
    const Point2 centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    const double radius = std::hypot(box.maxX - box.minX, box.maxY - box.minY) / 2;
    return MakeCubic(centre - across, centre + radius * along, centre - radius * along, centre + across);
}

int Clip(ClipCurve a, ClipCurve b, int steps, ClipContext context);

// A point piece (see IsPointPiece) has no chord, or one so short that its direction is
// arbitrary, so its own fat line cannot be relied on to narrow the other piece: clipping
// against it would halve both pieces until the budget ran out. Instead the other piece is
// clipped against the line through the point across it (halved where that no longer narrows
// it) until it is a point too; that pair is a candidate.
int ClipAgainstPoint(const ClipCurve& a, const ClipCurve& b, int steps, const ClipContext& context) {
    if (!CanStillMeet(a.curve, b.curve)) return steps;
    const bool pointA = IsPointPiece(a.curve);
    const bool pointB = IsPointPiece(b.curve);
    if (pointA && pointB) {
        HandOverCandidate(context, (a.t0 + a.t1) / 2, (b.t0 + b.t1) / 2);
        return steps;
    }
    const ClipCurve& point = pointA ? a : b;
    const ClipCurve& other = pointA ? b : a;
    const auto recurse = [&](const ClipCurve& piece) {
        ++steps;
        if (steps > kClipStepBudget) return;
        steps = pointA ? Clip(point, piece, steps, context) : Clip(piece, point, steps, context);
    };
    const std::optional<CubicSegment> across = LineAcross(other.curve, point.curve);
    const ClipRange range = across ? FatLineClip(*across, other.curve) : ClipRange{};
    if (range.tmin < kFirstClipRejection && range.tmax < kFirstClipRejection) return steps;
    if (range.tmax - range.tmin < kClipRatioForHalving) {
        const ClipCurve clipped = ClipCurveTo(other, range.tmin, range.tmax);
        if (IsFiniteCurve(clipped)) recurse(clipped);
        return steps;
    }
    const ClipHalves halves = SplitClipCurve(other, 0.5);
    recurse(halves.first);
    recurse(halves.second);
    return steps;
}

// One clipping step on a pair of pieces; returns the shared step count it reached.
int Clip(ClipCurve a, ClipCurve b, int steps, ClipContext context) {
    // Both pieces at ends of their curves: a shared anchor, not a crossing.
    if (NearCurveEnd(context.base.a, a, kEndPointTolerance) &&
        NearCurveEnd(context.base.b, b, kEndPointTolerance)) {
        return steps;
    }
    // Pieces farther apart than the candidate distance can never yield a candidate (their
    // sub-pieces stay inside their control boxes). Fat-line clipping alone would not notice
    // pieces lying apart along one line (the two halves of a self search near their split
    // point) and would spend the whole budget narrowing them.
    if (BoxGap(ControlBox(a.curve), ControlBox(b.curve)) >= kCandidateDistance) return steps;
    // Self search: pieces on either side of the split, near enough along the curve to give
    // nothing but neighbours' candidates. (The first piece always precedes the second.)
    if (context.selfSearch && NeighboursAlongTheCurve(context.base.a, a.t0, b.t1)) return steps;

    const ClipRange rangeA = FatLineClip(b.curve, a.curve);
    if (rangeA.tmin < kFirstClipRejection && rangeA.tmax < kFirstClipRejection) return steps;
    const ClipCurve clippedA = ClipCurveTo(a, rangeA.tmin, rangeA.tmax);
    if (!IsFiniteCurve(clippedA)) return steps;

    const ClipRange rangeB = FatLineClip(clippedA.curve, b.curve);
    if (rangeB.tmin < kSecondClipRejection && rangeB.tmax < kSecondClipRejection) return steps;
    const ClipCurve clippedB = ClipCurveTo(b, rangeB.tmin, rangeB.tmax);
    if (!IsFiniteCurve(clippedB)) return steps;

    if (clippedA.t1 - clippedA.t0 < kCandidateWidth && clippedB.t1 - clippedB.t0 < kCandidateWidth) {
        const double middleA = (clippedA.t0 + clippedA.t1) / 2;
        const double middleB = (clippedB.t0 + clippedB.t1) / 2;
        if (Distance(PointAt(context.base.a, middleA), PointAt(context.base.b, middleB)) <
            kCandidateDistance) {
            if (HandOverCandidate(context, middleA, middleB)) return steps;
            // Rejected: search on as if there had been no candidate, while the pieces can still
            // hold a crossing.
            if (!CanStillMeet(clippedA.curve, clippedB.curve)) return steps;
        }
    }
    // A piece clipped down to a point, or a curve that is one: see ClipAgainstPoint.
    if (IsPointPiece(clippedA.curve) || IsPointPiece(clippedB.curve)) {
        return ClipAgainstPoint(clippedA, clippedB, steps, context);
    }

    // Clipping no longer narrows: search the four pairs of halves instead. They cover the whole
    // of both clipped pieces, so the clipped pair itself is not searched again (that would only
    // repeat the same halving until the shared budget ran out, before the other pieces had
    // their turn).
    if (rangeA.tmax - rangeA.tmin >= kClipRatioForHalving &&
        rangeB.tmax - rangeB.tmin >= kClipRatioForHalving) {
        const ClipHalves halvesA = SplitClipCurve(clippedA, 0.5);
        const ClipHalves halvesB = SplitClipCurve(clippedB, 0.5);
        const std::array<std::pair<const ClipCurve*, const ClipCurve*>, 4> quarters{{
            {&halvesA.first, &halvesB.first},
            {&halvesA.second, &halvesB.first},
            {&halvesA.first, &halvesB.second},
            {&halvesA.second, &halvesB.second},
        }};
        for (const auto& [pieceA, pieceB] : quarters) {
            ++steps;
            if (steps <= kClipStepBudget) steps = Clip(*pieceA, *pieceB, steps, context);
        }
        return steps;
    }

    ++steps;
    if (steps <= kClipStepBudget) steps = Clip(clippedA, clippedB, steps, context);
    return steps;
}

// Whether the first control leg (p0–p1) crosses the last (p2–p3): the mark of a loop.
bool LegsCross(const CubicSegment& s) { return LineSegmentsCross(s.p0, s.p1, s.p2, s.p3); }

// Smallest and largest abscissa of the crossings of a hull with one edge of the fat line.
struct CrossingRange {
    bool found = false;
    double min = 0;
    double max = 0;

    void Add(double x) {
        min = found ? std::min(min, x) : x;
        max = found ? std::max(max, x) : x;
        found = true;
    }
};

}  // namespace

int IntersectCurves(const CubicSegment& a, const CubicSegment& b, IntersectionSink sink) {
    const ClipContext context{{a, b}, sink, false};
    return Clip(ClipCurve{a, 0, 1}, ClipCurve{b, 0, 1}, 0, context);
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
            // The loop spans the split point: clip one half against the other.
            const ClipContext context{{curve, curve}, sink, true};
            Clip(halves.first, halves.second, 0, context);
            return;
        }
    }
}

ClipRange FatLineClip(const CubicSegment& fatLine, const CubicSegment& clipped) {
    const CubicSegment& k = clipped;
    const std::optional<FatLine> line = FatLineOf(fatLine);
    // No chord (a closed loop or a point): there is no band to clip with, so nothing of the
    // clipped curve can be ruled out.
    if (!line) return {0, 1};
    const auto distance = [&](Point2 p) { return line->DistanceOf(p); };

    const double dmin = line->low - kFatLineMargin;
    const double dmax = line->high + kFatLineMargin;

    const double d0 = distance(k.p0);
    const double d3 = distance(k.p3);
    const CubicSegment distanceCurve =
        MakeCubic({0, d0}, {1.0 / 3, distance(k.p1)}, {2.0 / 3, distance(k.p2)}, {1, d3});
    const Hull hull = ConvexHull(distanceCurve);

    CrossingRange low;
    CrossingRange high;
    for (int i = 0; i < hull.count; ++i) {
        const Point2 from = hull.points[i];
        const Point2 to = hull.points[(i + 1) % hull.count];
        if (const auto p = LineSegmentsIntersection(from, to, {1, dmin}, {0, dmin})) low.Add(p->x);
        if (const auto p = LineSegmentsIntersection(from, to, {1, dmax}, {0, dmax})) high.Add(p->x);
    }

    const bool anyCrossing = low.found || high.found;
    // Wholly above or wholly below the band.
    if (!anyCrossing && d0 > dmax + kFatLineMargin && d3 > dmax + kFatLineMargin) return {-1, -1};
    if (!anyCrossing && d0 < dmin - kFatLineMargin && d3 < dmin - kFatLineMargin) return {-1, -1};

    ClipRange range;
    if (d0 > dmax && high.found) range.tmin = high.min;
    if (d0 < dmin && low.found) range.tmin = low.min;
    if (d3 > dmax && high.found) range.tmax = high.max;
    if (d3 < dmin && low.found) range.tmax = low.max;
    return range;
}

ClipCurve ClipCurveTo(const ClipCurve& piece, double a, double b) {
    const double width = piece.t1 - piece.t0;
    const CubicSegment tail = SplitAtPlain(piece.curve, a).right;
    return {SplitAtPlain(tail, 1 - (1 - b) / (1 - a)).left, piece.t0 + width * a,
            piece.t1 - width * (1 - b)};
}

ClipHalves SplitClipCurve(const ClipCurve& piece, double s) {
    const SplitHalves halves = SplitAtPlain(piece.curve, s);
    const double split = piece.t0 + s * (piece.t1 - piece.t0);
    return {{halves.left, piece.t0, split}, {halves.right, split, piece.t1}};
}

bool IsFiniteCurve(const ClipCurve& piece) {
    const CubicSegment& c = piece.curve;
    for (const Point2 p : {c.p0, c.p1, c.p2, c.p3}) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

bool NearCurveEnd(const CubicSegment& base, const ClipCurve& piece, double tolerance) {
    if (piece.t0 > kEndZoneStart && Distance(PointAt(base, piece.t0), base.p3) < tolerance) return true;
    if (piece.t1 < kEndZoneEnd && Distance(PointAt(base, piece.t1), base.p0) < tolerance) return true;
    return false;
}

bool NearEndPoint(const CubicSegment& curve, double t, double tolerance) {
    const Point2 end = t <= 0.5 ? curve.p0 : curve.p3;
    return Distance(PointAt(curve, t), end) < tolerance;
}

double PairDistance(const CurvePair& pair, double tA, double tB) {
    return Distance(PointAt(pair.a, tA), PointAt(pair.b, tB));
}

std::optional<ParameterPair> RefineIntersection(const CurvePair& pair, double tA, double tB) {
    const Refinement refined = Refine(pair, tA, tB);
    if (refined.outcome != RefinementOutcome::Accepted) return std::nullopt;
    return refined.pair;
}

}  // namespace geometry
