// Circles of a given radius touching two curves: the solver on one pair of Bezier pieces, the
// offset hulls that rule out piece pairs cheaply, and the scoring and storing of solutions that
// the search over whole paths builds on. Distances are document points; the radius R > 0.
#pragma once

#include "geometry/bezier.h"
#include "geometry/path_segments.h"
#include "geometry/point.h"
#include "geometry/tolerances.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace geometry {

// The gap reported when the normal lines never meet.
inline constexpr double kUnmetGap = 1e38;

// The end state of a solver run.
struct TangentSolution {
    bool success = false;
    double tA = 0;
    double tB = 0;
    double gap = kUnmetGap;  // the last gap computed (kUnmetGap if none was)
};

// A straight edge of an offset hull.
struct OffsetEdge {
    Point2 start;
    Point2 end;
};

// The region a curve's offset by R can reach, as a closed polygon of at most 8 edges (a straight
// curve gives its two offset sides only, open at the ends).
struct OffsetHull {
    std::array<OffsetEdge, 8> edges{};
    int count = 0;
};

// Where the normal lines of a at tA and of b at tB meet. Nothing when the derivatives are
// parallel (|Cross| < kZeroProduct), which includes a zero derivative on either curve.
std::optional<Point2> NormalsMeet(const CurvePair& pair, double tA, double tB);

// How far apart the points at distance R from each contact are, each on its normal towards
// where the normals meet; 0 means a circle of radius R centred there touches both curves.
// kUnmetGap when the normals are parallel, or meet on one of the contacts (no direction leads
// from there to a centre).
double OffsetGap(const CurvePair& pair, double tA, double tB, double radius);

// Moves tA and tB (at most 50 steps, damped, not clamped) until the two offset points coincide.
// Succeeds when the gap falls to `convergence`, or is below `acceptance` after the last step,
// with both parameters in [0, 1] (a circle touching the extension of a piece is no solution)
// and the contacts at least 0.001 apart. Fails at once where the curves meet (contacts closer
// than 0.001), where the normals or the offset tangents are parallel (parallel lines have no
// solution at all), where the normals meet on a contact, and where an offset point lands on a
// centre of curvature (the offset curve has a cusp there and gives no step). A parameter whose
// derivative vanishes (a retracted handle at an end) is nudged into the piece, t·0.995 + 0.0025,
// instead of failing.
TangentSolution SolveTangentCircle(const CurvePair& pair, double tA, double tB, double radius, double convergence,
                                   double acceptance);

// The offset hull of a segment: for a straight segment (IsStraight) its two sides offset by R
// (two edges; a segment whose ends coincide gives two edges of zero length on its anchors);
// otherwise every edge of the control polygon's convex hull pushed outwards by R, joined by
// straight edges that cut the corners (twice the hull's vertex count; a hull that rounding
// collapsed to one or two vertices gives a flat, degenerate polygon).
OffsetHull BuildOffsetHull(const CubicSegment& segment, double radius);

// Whether the offset hulls of a and b can touch: their edges cross, or one contains the other's
// start point. Boxes that are apart are rejected first, writing "BBOXes do not intersect" to
// standard output (the plug-in's one diagnostic line). Straight segments take part only through
// their edges crossing.
bool OffsetHullsOverlap(const CurvePair& pair, double radius);

// The smallest squared distance from the point to a corner of the segment's control box.
double BoxCornerDistanceSq(Point2 point, const CubicSegment& segment);

// A circle touching two paths. The art handles are opaque to the kernel. The search fills every
// field but the radius, which the caller writes.
struct TangentCircle {
    void* pathA = nullptr;
    int indexA = 0;  // Bezier piece of the contact on the first path
    double tA = 0;
    void* pathB = nullptr;
    int indexB = 0;  // Bezier piece of the contact on the second path
    double tB = 0;
    Point2 center;
    double radius = 0;
};

// Where the two curves of a pair come from: path and Bezier piece of each.
struct PiecePair {
    void* pathA = nullptr;
    int indexA = 0;
    void* pathB = nullptr;
    int indexB = 0;
};

// The working record of one search: the best circle so far and what it is scored against.
struct TangentSearch {
    TangentCircle circle;
    bool found = false;
    Point2 referenceA;
    Point2 referenceB;
    bool useHits = false;  // score by the contacts' distances to the two references
    double bestScore = 0;
};

// An empty search. Without useHits both references should be the same point.
TangentSearch StartTangentSearch(Point2 referenceA, Point2 referenceB, bool useHits);

// Lower is better: with useHits, the distances of the contacts from their references; otherwise
// the distance of the centre from reference A.
double ScoreTangentSolution(const TangentSearch& search, Point2 contactA, Point2 contactB, Point2 center);

// Keeps the solution when the search has none yet or it scores better. Two contacts on the same
// piece of the same path less than 0.001 apart in t are one point, not a circle: dropped.
void StoreTangentSolution(TangentSearch& search, const PiecePair& pieces, double tA, double tB, Point2 center,
                          double score);

// One solver run from (tA, tB) with the search tolerances; a solution is scored and offered to
// the search. Returns whether the solver succeeded (stored or not).
bool SolveFromStart(TangentSearch& search, const CurvePair& pair, const PiecePair& pieces, double tA, double tB,
                    double radius);

// A successful solver run: where it ended, and the centre there (none when rounding made the
// normals parallel at the end after all; such a run counts as a success but offers nothing).
struct SolverRun {
    double tA = 0;
    double tB = 0;
    std::optional<Point2> center;
};

// The successful runs of a pair's start grid depend on the two pieces and the radius alone, not on
// the search they serve (its references only score them), and they are most of a search's cost. A
// tool moving over the same two paths meets the same pairs hover after hover: this keeps their
// runs, keyed by every bit of both pieces and the radius, so an edited piece is never answered
// from what was solved before it changed.
class TangentGridCache {
public:
    // The runs of the pair's grid, solved on first use.
    const std::vector<SolverRun>& runs(const CurvePair& pair, double radius);
    std::size_t size() const { return entries_.size(); }

private:
    // Every double of both pieces (control points and coefficients) and the radius.
    using Key = std::array<double, 2 * sizeof(CubicSegment) / sizeof(double) + 1>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    // Bit for bit: -0 is not 0, and a NaN finds itself (or is solved again, as it would be).
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const;
    };
    std::unordered_map<Key, std::vector<SolverRun>, KeyHash, KeyEqual> entries_;
};

// Solver runs from the 32 best of a 9 × 9 grid of start pairs (smallest |OffsetGap| first);
// every solution is scored and offered to the search, in grid order. Returns how many runs
// succeeded. With a cache the runs are taken from it when it holds the pair.
int SolveFromGrid(TangentSearch& search, const CurvePair& pair, const PiecePair& pieces, double radius,
                  TangentGridCache* cache = nullptr);

// One path as the whole-path search reads it.
struct TangentPath {
    void* path = nullptr;
    std::span<const CubicSegment> pieces;  // every Bezier piece of the path, in order
    PathPosition pick;                     // where the user picked the path
};

// The search over whole paths once their pieces are read: first the picked pair (from the picked
// parameters, then from the grid if the offset hulls overlap), then the other piece pairs whose
// offset hulls overlap, nearest to `reference` first (by control-box corners), until 10 have
// given solutions or 50 have been tried; if nothing was found by then, the remaining ones until
// one gives a solution. Returns whether the search holds a circle. A pick outside its path's
// pieces throws InvalidArgument. A cache (kept by the caller across searches) gives the same
// answer, bit for bit, sooner.
bool SearchTangentCircle(TangentSearch& search, const TangentPath& first, const TangentPath& second, Point2 reference,
                         double radius, TangentGridCache* cache = nullptr);

}  // namespace geometry
