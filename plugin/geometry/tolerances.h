// The kernel's tolerances, by the kind of quantity they bound. A value below (or within) one of
// them counts as zero, as equal or as met; compare each only with a quantity of its own kind.
// Limits on work (steps, samples, budgets) stay with the search they bound.
#pragma once

namespace geometry {

// ---- lengths, in document points ---------------------------------------------------------------

// A vector or distance this short has no length: far below what single-precision host
// coordinates can express, above the rounding noise of doubles on artwork-sized numbers.
inline constexpr double kZeroLength = 1e-15;
// Computed line intersections are compared with segment coordinate ranges with this slack, so
// segments touching at an end point still meet despite rounding.
inline constexpr double kLineSlack = 1e-7;
// A handle shorter than this is retracted onto its anchor; any offset this short carries no
// direction, and a piece this short is not worth keeping.
inline constexpr double kRetractedLength = 0.0001;
// An end handle this close to its anchor gives a path's end no direction of its own.
inline constexpr double kEndHandleSlack = 0.00001;
// A join direction shorter than this is taken from the neighbouring handle instead.
inline constexpr double kEndDirectionMinLength = 1e-6;
// Two picked points closer than this are one point: they span no circle.
inline constexpr double kCoincidentPoints = 1e-8;
// A start point closer to the arc's centre than this gives no circle to draw on.
inline constexpr double kSmallestArcRadius = 0.001;

// Curve intersection. Two curves closer than this after refinement meet: a near miss within it
// is a crossing.
inline constexpr double kIntersectionAcceptance = 0.005;
// A point this close to an anchor lies at that end of its curve (shared anchors of neighbouring
// pieces are no crossings).
inline constexpr double kEndPointTolerance = 0.01;
// Half-width added to the band of control-point distances, so curves touching its edge are not
// clipped away by rounding and near misses within the acceptance survive.
inline constexpr double kFatLineMargin = 0.005;
static_assert(kFatLineMargin >= kIntersectionAcceptance, "the band must hold every acceptable point");
// Newton on A(tA) − B(tB): the gap it aims for, and the gap at which the points count as one.
inline constexpr double kNewtonTarget = 1e-11;
inline constexpr double kRootDistance = 1e-8;
// A piece whose control box has a diagonal below this is a point (collapsed, or split down to
// rounding).
inline constexpr double kPointPieceSize = 1e-9;
// A separation below this at both ends and the middle of a flat pair: the curves share a stretch.
inline constexpr double kOverlapSeparation = 1e-9;
// Two reports of one crossing lie this close on both curves (with nearby parameters).
inline constexpr double kSameCrossingPoints = 1e-6;
// A nearest point may fall this far before a piece's start and still belong to it (rounding in
// the foot-point condition).
inline constexpr double kFootSlack = 1e-12;
// Self intersection: points closer than this along the curve are neighbours, not a loop.
inline constexpr double kMinLoopLength = 0.2;
// Trim: reports within this distance are one crossing. Each report lies within the acceptance
// of the true point, so two lie within twice it.
inline constexpr double kSameCrossingDistance = 2 * kIntersectionAcceptance;
// Trim: pieces whose control boxes lie farther apart than this cannot meet; both boxes are grown
// by the acceptance, so rounding drops no crossing.
inline constexpr double kCullDistance = 2 * kIntersectionAcceptance;

// Tangent circles. Contacts closer than this: the curves meet there and no circle touches both.
inline constexpr double kMinContactDistance = 0.001;
// Gaps between the two offset points: converged at the first, still accepted after the last step
// at the second.
inline constexpr double kTangentConvergence = 1e-8;
inline constexpr double kTangentAcceptance = 0.001;
// A radius of curvature beyond this counts as straight.
inline constexpr double kMaxRadiusOfCurvature = 1e6;

// ---- lengths in view pixels --------------------------------------------------------------------

// A flattened curve strays from the true one by half a pixel at most: below what can be seen.
inline constexpr double kFlattenPixelTolerance = 0.5;

// ---- squared lengths (document points²; per parameter² for derivatives) -------------------------

// A handle whose squared length is below this gives no reliable end direction.
inline constexpr double kMinTangentLengthSquared = 1e-10;
// A squared derivative below this is a retracted handle at an end: the solver nudges t inwards.
inline constexpr double kMinDerivativeSquared = 1e-8;
// A leg whose squared length is below this (kZeroLength squared) carries no direction.
inline constexpr double kZeroLegSquared = 1e-30;

// ---- curve parameters (t in [0, 1]) ------------------------------------------------------------

// A position this close to an end of its piece lies on that end's anchor: a copy takes the anchor
// instead of splitting off a piece of no length.
inline constexpr double kPieceEndSlack = 1e-8;
// Any trim end t above this names a crossing (a path's own end is marked by t = −1).
inline constexpr double kCrossingTFloor = -1e-8;
// Two tangent-circle contacts on one piece closer than this in t are the same point.
inline constexpr double kSamePointParameter = 0.001;
// Two reports are one crossing when both parameters differ by this little, or by up to
// kSameCrossingRange at points kSameCrossingPoints apart (a curve passing one point twice makes
// two crossings).
inline constexpr double kSameCrossingParameter = 1e-7;
inline constexpr double kSameCrossingRange = 1e-3;
// A Newton step in t smaller than this has stalled.
inline constexpr double kParameterStall = 1e-15;
// A piece lies at an end of its base curve only within the last or first quarter of the base's
// range.
inline constexpr double kEndZoneStart = 0.75;
inline constexpr double kEndZoneEnd = 0.25;

// ---- angles (radians unless named otherwise) ---------------------------------------------------

// Start and end angles closer than this give no arc.
inline constexpr double kSameAngle = 1e-6;
// What is left of a full turn below this is rounding, not another arc.
inline constexpr double kFullTurnRemainder = 1e-8;
// A point this far past a quarter turn is still reached in one arc piece.
inline constexpr double kQuarterTurnSlack = 0.00001;
// Direction arcs closer than this (diamond-angle units, 1 a right angle) overlap: rounding in the
// legs of a straight piece must not make parallel pieces look disjoint.
inline constexpr double kConeSlack = 1e-9;

// ---- products: cross products, determinants, dot products (document points²) -------------------

// A cross product, determinant or product of lengths below this is zero (parallel, collinear,
// singular). Fixed in absolute terms, so on artwork-sized numbers it means "exactly zero up to
// rounding".
inline constexpr double kZeroProduct = 1e-15;
// A transform whose determinant is below this is singular: its inverse would be rounding noise.
inline constexpr double kSingularDeterminant = 1e-17;
// Two chords whose cross product is below this are collinear: three points on one line, or a
// piece whose handles lie on its chord.
inline constexpr double kCollinearCross = 1e-8;
// A control point's cross product with the chord (view pixels²) below this lies on the chord.
inline constexpr double kCollinearityEpsilon = 1e-30;

// ---- relative (dimensionless) ------------------------------------------------------------------

// A ratio, sine or speed factor below this is zero (the rounding step of doubles near 1 is 1e-16).
inline constexpr double kZeroRatio = 1e-15;
// A circle fits a piece when its three radii differ by at most this share of π·(r0 + r3), a
// thousandth of the mean circumference.
inline constexpr double kArcFitTolerance = 0.001;
// A slope sample below this share of the largest one vanishes.
inline constexpr double kVanishingSlope = 1e-9;
// Rounding room, relative to the quantities compared: box sweeps, the gap between edge boxes
// (over twice kLineSlack), squared pruning distances.
inline constexpr double kSweepSlack = 1e-9;
inline constexpr double kEdgeGapRoom = 1e-9;
inline constexpr double kPruneSlack = 1e-12;

}  // namespace geometry
