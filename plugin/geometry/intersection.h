// Crossings of two cubic segments, and of one segment with itself, by fat-line Bezier clipping.
//
// Each curve is cut down to the parameter range where it can still meet the other; small ranges
// become candidate parameter pairs; candidates between two different curves are polished by a
// damped tangent-line iteration; every accepted pair goes to the caller's sink. The whole search
// allocates nothing (records are copied by value down the recursion) and is bounded by a budget
// of kClipStepBudget recursive steps. Where clipping stops narrowing, the pieces are halved and
// the four pairs of halves searched in turn. A candidate the refinement cannot bring within the
// acceptance distance does not end the search of its pieces, and a piece smaller than that
// distance counts as a point, across which the other piece is clipped. Crossings at end points
// of both curves (the shared anchor of neighbouring pieces of one path) are ignored. One
// crossing may be reported several times; the sink decides what to keep.
#pragma once

#include "geometry/bezier.h"
#include "geometry/function_ref.h"

#include <optional>

namespace geometry {

// Recursive clipping steps one search may take, shared by the whole recursion.
inline constexpr int kClipStepBudget = 50;
// Two curves closer than this (after refinement) count as meeting, so a near miss within it is
// reported as a crossing.
inline constexpr double kIntersectionAcceptance = 0.005;

// A piece of a base curve: the piece itself reparameterised to [0, 1], and the base curve's
// parameters where it starts and ends.
struct ClipCurve {
    CubicSegment curve;
    double t0 = 0;
    double t1 = 1;
};

// The two pieces of a ClipCurve split, with their intervals on the base curve.
struct ClipHalves {
    ClipCurve first;
    ClipCurve second;
};

// The range of a curve's own parameter that FatLineClip keeps.
struct ClipRange {
    double tmin = 0;
    double tmax = 1;
};

// A parameter pair (tA on curve A, tB on curve B).
struct ParameterPair {
    double tA = 0;
    double tB = 0;
};

// Receives (tA, tB) on the base curves; the callable carries whatever identifies the two curves
// for the caller.
using IntersectionSink = FunctionRef<void(double tA, double tB)>;

// Hands every crossing of a and b to the sink (parameters on a and b, each pair within
// kIntersectionAcceptance of meeting) and returns the number of steps used; a value above
// kClipStepBudget means the budget ran out (identical or overlapping curves, for instance).
// Curves that share only an end point, or that never come within the acceptance distance,
// report nothing.
int IntersectCurves(const CubicSegment& a, const CubicSegment& b, IntersectionSink sink);

// Hands the sink parameter pairs (t, u), t < u, where the segment crosses itself. A segment
// whose first and last control legs do not cross has no loop and reports nothing (a cusp
// included). The search halves the segment while a half's legs still cross, then clips the two
// halves of that piece against each other; the loop test is the legs crossing, so a loop lying
// within one such half whose own legs do not cross goes unseen. Points less than 0.2 apart
// along the curve are neighbours, never a crossing (so loops shorter than that are not
// reported); a cusp whose legs cross may be reported at the cusp. The pairs are the clipping's
// candidates as they are, unrefined: their points agree only to within the candidate distance
// (0.1). The search shares one budget of kClipStepBudget steps.
void FindSelfIntersections(const CubicSegment& curve, IntersectionSink sink);

// The range of `clipped`'s parameter in which it can lie inside the fat line of `fatLine` (the
// band around its chord holding its control points, widened by a margin), or (−1, −1) when
// `clipped` lies wholly on one side of it. A fat-line curve whose chord has zero length (a loop
// closing on itself, a point) has no band to clip with and keeps the whole range (0, 1).
ClipRange FatLineClip(const CubicSegment& fatLine, const CubicSegment& clipped);

// The piece restricted to its own local range [a, b], with the interval mapped onto the base
// curve. b ≤ a or a = 1 gives a piece that is a point or not finite (IsFiniteCurve catches it).
ClipCurve ClipCurveTo(const ClipCurve& piece, double a, double b);

// The piece split at local s into [0, s] and [s, 1].
ClipHalves SplitClipCurve(const ClipCurve& piece, double s);

// Whether all eight control coordinates are finite.
bool IsFiniteCurve(const ClipCurve& piece);

// Whether the piece lies at an end of the base curve: it starts beyond 0.75 on a point within
// `tolerance` of the base's end anchor, or ends before 0.25 on a point within `tolerance` of the
// start anchor.
bool NearCurveEnd(const CubicSegment& base, const ClipCurve& piece, double tolerance);

// Whether PointAt(t) lies within `tolerance` of the start anchor (t ≤ 0.5) or of the end anchor
// (t > 0.5).
bool NearEndPoint(const CubicSegment& curve, double t, double tolerance);

// Distance(PointAt(A, tA), PointAt(B, tB)).
double PairDistance(const CurvePair& pair, double tA, double tB);

// Polishes a candidate by a damped iteration towards the crossing of the two tangent lines.
// Nothing when both parameters drift onto end points of their curves, or when the points stay
// farther apart than kIntersectionAcceptance. Parallel tangents (a touching or overlapping
// pair) stop the iteration and leave the decision to the distance reached.
std::optional<ParameterPair> RefineIntersection(const CurvePair& pair, double tA, double tB);

}  // namespace geometry
