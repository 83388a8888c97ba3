// Crossings of two cubic segments, and of one segment with itself.
//
// The search keeps a queue of pairs of pieces, one of each curve, and takes them first in, first
// out, so that its budget of kClipStepBudget steps is spread over every open region before any
// region is refined further. Each step drops a pair whose control boxes lie apart, cuts both
// pieces down by fat-line clipping to where they can still meet, and then looks at the cones of
// their tangent directions:
// - cones that share no direction (as lines) allow one crossing at most, which Newton's method
//   finds inside the pair (or, failing that, an end of a curve lying near the other);
// - two flat pieces whose directions overlap run side by side: their separation along a common
//   axis has one extremum, its sign changes are the crossings, and the extremum is reported as
//   a touch or near miss only when no crossing lies beside it;
// - otherwise the clipped pair goes back into the queue, or its pieces are halved where
//   clipping no longer narrows them.
// Nothing is allocated (the queue and the reports live in the search's fixed arrays). Crossings
// at end points of both curves (the shared anchor of neighbouring pieces of one path) are
// ignored; every other crossing, touch or near miss within kIntersectionAcceptance is handed to
// the sink once.
#pragma once

#include "geometry/bezier.h"
#include "geometry/function_ref.h"
#include "geometry/tolerances.h"

#include <optional>

namespace geometry {

// Pairs of pieces one search may examine after the first: the bound on its work.
inline constexpr int kClipStepBudget = 50;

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

// Hands every crossing of a and b to the sink once (parameters on a and b, each pair within
// kIntersectionAcceptance of meeting; a crossing reached from neighbouring pieces is merged) and
// returns the number of steps used; a value above kClipStepBudget means the budget ran out
// (identical or overlapping curves, whose shared stretch has no finite set of crossings, for
// instance). Curves that share only an end point, or that never come within the acceptance
// distance, report nothing.
int IntersectCurves(const CubicSegment& a, const CubicSegment& b, IntersectionSink sink);

// Hands the sink parameter pairs (t, u), t < u, where the segment crosses itself. A segment
// whose first and last control legs do not cross has no loop and reports nothing (a cusp
// included). The search halves the segment while a half's legs still cross, then clips the two
// halves of that piece against each other; the loop test is the legs crossing, so a loop lying
// within one such half whose own legs do not cross goes unseen. Points less than 0.2 apart
// along the curve are neighbours, never a crossing (so loops shorter than that are not
// reported); a cusp whose legs cross may be reported at the cusp. The two halves are searched
// against each other as two curves are, so the pairs are refined crossings. The search shares one
// budget of kClipStepBudget steps.
void FindSelfIntersections(const CubicSegment& curve, IntersectionSink sink);

// The range of `clipped`'s parameter in which it can lie inside the fat line of `fatLine` (the
// band around its chord that holds the curve: 3/4 of its handles' distances when they lie on one
// side, 4/9 when on opposite sides, widened by a margin), or (−1, −1) when `clipped` lies wholly
// outside it. A fat-line curve whose chord has zero length (a loop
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

// Polishes a candidate by Newton's method on A(tA) − B(tB), the parameters kept in [0, 1].
// Nothing when it ends on end points of both curves, or with the points farther apart than
// kIntersectionAcceptance. Parallel tangents (a touching or overlapping pair) stop the iteration
// and leave the decision to the distance reached.
std::optional<ParameterPair> RefineIntersection(const CurvePair& pair, double tA, double tB);

}  // namespace geometry
