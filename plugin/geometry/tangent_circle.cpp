#include "geometry/tangent_circle.h"

#include "geometry/curvature.h"
#include "geometry/errors.h"
#include "geometry/lines.h"
#include "geometry/paired.h"
#include "geometry/small_sort.h"
#include "geometry/tolerances.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iostream>
#include <string_view>
#include <vector>

namespace geometry {

namespace {

// A parameter at a retracted handle (kMinDerivativeSquared) is nudged towards the middle,
// t·0.995 + 0.0025 (0 becomes 0.0025, 1 becomes 0.9975).
constexpr double kNudgeScale = 0.995;
constexpr double kNudgeOffset = 0.0025;
// Solver steps, and their damping: it starts just under a full step and shrinks every step so
// the iteration cannot keep jumping between two states.
constexpr int kMaxSolverSteps = 50;
constexpr double kInitialDamping = 0.99;
constexpr double kDampingDecay = 0.99;
// Start grid: parameters 0, 0.125, ..., 1 on each curve, of which the best pairs are tried.
constexpr int kGridSize = 9;
constexpr double kGridStep = 0.125;
constexpr int kGridTries = 32;
// Grid runs advanced side by side: enough independent work to hide a step's latency.
constexpr std::size_t kGridLanes = 2;
// Above (2c)² (c the convergence gap), with room for the rounding of the square, a gap exceeds c
// whatever its root rounds to: its root need not be taken to see that.
constexpr double kConvergenceRoom = 4 * (1 + 1e-6);
// Piece pairs whose grid runs a TangentGridCache keeps at most.
constexpr std::size_t kCachedPairs = 1024;
// Whole-path search: candidate piece pairs tried at most, and successful ones that end the walk.
constexpr int kMaxCandidatePairs = 50;
constexpr int kMaxSuccessfulPairs = 10;

bool InUnitRange(double t) { return t >= 0 && t <= 1; }

// The normal line through p of a curve moving with `velocity`.
ImplicitLine NormalLine(Point2 p, Point2 velocity) { return LineThrough(p, p + Point2{velocity.y, -velocity.x}); }

// The helpers of a solver step are always inlined: called, they pass their values through memory,
// which lengthens the step's chain of dependent operations by a good tenth.
[[gnu::always_inline]] inline std::optional<Point2> MeetOfNormals(Point2 pointA, Point2 velocityA, Point2 pointB,
                                                                  Point2 velocityB) {
    // Parallel directions have parallel normals (a zero derivative included).
    if (std::abs(Cross(velocityA, velocityB)) < kZeroProduct) return std::nullopt;
    return IntersectLines(NormalLine(pointA, velocityA), NormalLine(pointB, velocityB));
}

// The points at distance R from each contact, on its normal, towards where the normals meet.
struct OffsetPoints {
    Point2 a;
    Point2 b;
};

// Nothing when the normals meet on a contact itself: no direction leads from it to a centre,
// and a circle of radius R > 0 is never centred on its own contact. (Taking the contact as its
// own offset point would let the solver settle on a circle that passes through a crossing of
// the two curves and cuts one of them.)
[[gnu::always_inline]] inline std::optional<OffsetPoints> OffsetPointsOf(Point2 contactA, Point2 contactB, Point2 meet,
                                                                         double radius) {
    const Point2 towardsA = meet - contactA;
    const Point2 towardsB = meet - contactB;
    const DoublePair lengths = SqrtPair(LengthSquared(towardsA), LengthSquared(towardsB));
    if (lengths.first <= kZeroLength || lengths.second <= kZeroLength) return std::nullopt;
    // ScaleToLength, with the lengths already at hand.
    const DoublePair scales = DividePair(radius, lengths.first, radius, lengths.second);
    return OffsetPoints{contactA + towardsA * scales.first, contactB + towardsB * scales.second};
}

// Distance(a, b) < kMinContactDistance, and Distance(a, b) >= kMinContactDistance (not the same
// where a coordinate is NaN), with the root taken only where the squared distance leaves the
// answer open: at or above this the distance is at least 0.002 before rounding.
constexpr double kClearlyApartSquared = 4 * kMinContactDistance * kMinContactDistance;
[[gnu::always_inline]] inline bool ContactsMeet(Point2 a, Point2 b) {
    const double squared = LengthSquared(b - a);
    return squared < kClearlyApartSquared && std::sqrt(squared) < kMinContactDistance;
}
bool ContactsApart(Point2 a, Point2 b) {
    const double squared = LengthSquared(b - a);
    return squared >= kClearlyApartSquared || std::sqrt(squared) >= kMinContactDistance;
}

// One contact as the step's speed factor reads it.
struct Contact {
    const CubicSegment* curve;
    double t;
    Point2 point;
    Point2 velocity;
    double speed;  // Length(velocity)
    Point2 offset;
};

// Ratio of the offset curve's speed to the curve's speed at each contact: the distance from the
// centre of curvature to the offset point over the radius of curvature. The curvature and the
// normal's direction share the contact's velocity and speed; the operations are those of
// CurvatureAt and Normalize, the two contacts' divisions and roots made in pairs.
[[gnu::always_inline]] inline DoublePair OffsetSpeedFactors(const Contact& a, const Contact& b) {
    const DoublePair curvatures = DividePair(
        Cross(a.velocity, SecondDerivativeAt(*a.curve, a.t)), PowThreeHalves(LengthSquared(a.velocity), a.speed),
        Cross(b.velocity, SecondDerivativeAt(*b.curve, b.t)), PowThreeHalves(LengthSquared(b.velocity), b.speed));
    const DoublePair rho = DividePair(1, curvatures.first, 1, curvatures.second);
    // Normalize(LeftNormal(velocity)): the left normal is as long as the velocity.
    const DoublePair directionX = DividePair(-a.velocity.y, a.speed, -b.velocity.y, b.speed);
    const DoublePair directionY = DividePair(a.velocity.x, a.speed, b.velocity.x, b.speed);
    const auto direction = [](const Contact& c, double x, double y) {
        return c.speed <= kZeroLength ? Point2{0, 0} : Point2{x, y};
    };
    const Point2 centreA = a.point + rho.first * direction(a, directionX.first, directionY.first);
    const Point2 centreB = b.point + rho.second * direction(b, directionX.second, directionY.second);
    const DoublePair distances = SqrtPair(LengthSquared(a.offset - centreA), LengthSquared(b.offset - centreB));
    const DoublePair factors = DividePair(distances.first, std::abs(rho.first), distances.second, std::abs(rho.second));
    // Straight there (or nearly): the offset runs parallel at the same speed.
    const auto straight = [](double r) { return !std::isfinite(r) || std::abs(r) > kMaxRadiusOfCurvature; };
    return {straight(rho.first) ? 1 : factors.first, straight(rho.second) ? 1 : factors.second};
}

// The box of every edge end of a hull (at least one edge).
Box BoxOfEdges(const OffsetHull& hull) {
    Box box{hull.edges[0].start.x, hull.edges[0].start.y, hull.edges[0].start.x, hull.edges[0].start.y};
    for (int i = 0; i < hull.count; ++i) {
        for (const Point2 p : {hull.edges[i].start, hull.edges[i].end}) {
            box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x), std::max(box.maxY, p.y)};
        }
    }
    return box;
}

// Whether p lies on the same side of every edge of a closed hull: inside it.
bool HullContains(const OffsetHull& hull, Point2 p) {
    const int side = Orientation(hull.edges[0].start, p, hull.edges[0].end);
    for (int i = 1; i < hull.count; ++i) {
        if (Orientation(hull.edges[i].start, p, hull.edges[i].end) != side) return false;
    }
    return true;
}

Box BoxOfEdge(const OffsetEdge& edge) {
    return {std::min(edge.start.x, edge.end.x), std::min(edge.start.y, edge.end.y), std::max(edge.start.x, edge.end.x),
            std::max(edge.start.y, edge.end.y)};
}

// LineSegmentsCross puts a meeting point within kLineSlack of both edges' coordinate ranges, so
// edges whose boxes are further apart than twice that in x or in y never cross. (The differences
// it compares are rounded relative to their own size, so a hair more than twice the slack is
// room enough; a NaN is never apart and goes on to the exact test.)
bool EdgeBoxesApart(const Box& a, const Box& b) {
    constexpr double gap = 2 * kLineSlack * (1 + kEdgeGapRoom);
    return a.minX - b.maxX > gap || b.minX - a.maxX > gap || a.minY - b.maxY > gap || b.minY - a.maxY > gap;
}

bool AnyEdgesCross(const OffsetHull& first, const OffsetHull& second) {
    std::array<Box, 8> boxes{};
    for (int j = 0; j < second.count; ++j) boxes[static_cast<std::size_t>(j)] = BoxOfEdge(second.edges[j]);
    for (int i = 0; i < first.count; ++i) {
        const Box box = BoxOfEdge(first.edges[i]);
        for (int j = 0; j < second.count; ++j) {
            if (EdgeBoxesApart(box, boxes[static_cast<std::size_t>(j)])) continue;
            if (LineSegmentsCross(first.edges[i].start, first.edges[i].end, second.edges[j].start,
                                  second.edges[j].end)) {
                return true;
            }
        }
    }
    return false;
}

TangentSolution Failure(double tA, double tB, double gap) { return {false, tA, tB, gap}; }

// A piece's offset hull with the box of its edges: what the overlap test of two pieces needs of
// each, computed once per piece when a search tests it against many others.
struct PieceHull {
    OffsetHull hull;
    Box box;
    bool usable = false;  // more than one edge: a region at all
};

PieceHull HullOfPiece(const CubicSegment& piece, double radius) {
    PieceHull result;
    result.hull = BuildOffsetHull(piece, radius);
    result.usable = result.hull.count > 1;
    if (result.usable) result.box = BoxOfEdges(result.hull);
    return result;
}

bool BoxesApart(const Box& a, const Box& b) {
    return a.minX > b.maxX || b.maxY < a.minY || b.minX > a.maxX || b.minY > a.maxY;
}

// The rest of the overlap test once the boxes meet: the edges cross, or one hull holds the other
// curve's start point. Two edges (a straight segment) enclose nothing.
// The containment tests come first only because they are cheaper; the answer is the same.
bool HullsMeet(const PieceHull& a, const CubicSegment& curveA, const PieceHull& b, const CubicSegment& curveB) {
    if (a.hull.count > 2 && HullContains(a.hull, curveB.p0)) return true;
    if (b.hull.count > 2 && HullContains(b.hull, curveA.p0)) return true;
    return AnyEdgesCross(a.hull, b.hull);
}

}  // namespace

std::optional<Point2> NormalsMeet(const CurvePair& pair, double tA, double tB) {
    return MeetOfNormals(PointAt(pair.a, tA), DerivativeAt(pair.a, tA), PointAt(pair.b, tB), DerivativeAt(pair.b, tB));
}

double OffsetGap(const CurvePair& pair, double tA, double tB, double radius) {
    const std::optional<Point2> meet = NormalsMeet(pair, tA, tB);
    // Parallel normals: no circle centre on both.
    if (!meet) return kUnmetGap;
    const std::optional<OffsetPoints> offsets = OffsetPointsOf(PointAt(pair.a, tA), PointAt(pair.b, tB), *meet, radius);
    // The normals meet on a contact: no circle is centred there either.
    if (!offsets) return kUnmetGap;
    return Distance(offsets->a, offsets->b);
}

namespace {

// One solver run, advanced a step at a time: a run's steps form one long chain of dependent
// divisions and roots, so a grid interleaves several runs to keep the processor busy. Each run
// makes exactly the operations of a run on its own, in the same order.
class SolverState {
public:
    SolverState(const CurvePair& pair, double tA, double tB, double radius, double convergence, double acceptance)
        : pair_(&pair),
          tA_(tA),
          tB_(tB),
          radius_(radius),
          convergence_(convergence),
          convergedAtMostSquared_(kConvergenceRoom * convergence * convergence),
          acceptance_(acceptance) {}

    // One step; false once the run has ended, with its end state in result().
    bool advance();
    const TangentSolution& result() const { return result_; }

private:
    bool finish(TangentSolution solution) {
        result_ = solution;
        return false;
    }
    bool fail() { return finish(Failure(tA_, tB_, gap())); }
    // The last gap measured: Distance of the offset points, whose root is taken only when asked.
    double gap() const { return gapMeasured_ ? std::sqrt(gapSquared_) : kUnmetGap; }

    const CurvePair* pair_;
    double tA_;
    double tB_;
    double radius_;
    double convergence_;
    double convergedAtMostSquared_;  // a squared gap above this has not converged
    double acceptance_;
    double damping_ = kInitialDamping;
    double gapSquared_ = 0;
    bool gapMeasured_ = false;
    int step_ = 1;
    TangentSolution result_;
};

bool SolverState::advance() {
    const CurvePair& pair = *pair_;
    if (step_ > kMaxSolverSteps) {
        const double gap = this->gap();
        const bool accepted = gap < acceptance_ && ContactsApart(PointAt(pair.a, tA_), PointAt(pair.b, tB_)) &&
                              InUnitRange(tA_) && InUnitRange(tB_);
        return finish({accepted, tA_, tB_, gap});
    }
    const int step = step_++;
    const Point2 pointA = PointAt(pair.a, tA_);
    const Point2 pointB = PointAt(pair.b, tB_);
    // The curves meet here: a circle cannot touch both at one point.
    if (ContactsMeet(pointA, pointB)) return fail();

    const Point2 velocityA = DerivativeAt(pair.a, tA_);
    const Point2 velocityB = DerivativeAt(pair.b, tB_);
    // A retracted handle stops the curve at its end; step into the piece and look again.
    if (LengthSquared(velocityA) < kMinDerivativeSquared) {
        tA_ = tA_ * kNudgeScale + kNudgeOffset;
        return true;
    }
    if (LengthSquared(velocityB) < kMinDerivativeSquared) {
        tB_ = tB_ * kNudgeScale + kNudgeOffset;
        return true;
    }

    const std::optional<Point2> meet = MeetOfNormals(pointA, velocityA, pointB, velocityB);
    // Parallel normals: no centre lies on both.
    if (!meet) return fail();
    const std::optional<OffsetPoints> offsets = OffsetPointsOf(pointA, pointB, *meet, radius_);
    // The normals meet on a contact: this is no circle, nor the way to one.
    if (!offsets) return fail();
    const Point2 offsetA = offsets->a;
    const Point2 offsetB = offsets->b;
    gapSquared_ = LengthSquared(offsetB - offsetA);
    gapMeasured_ = true;

    if (gapSquared_ <= convergedAtMostSquared_ && gap() <= convergence_) {
        if (ContactsMeet(pointA, pointB) || !InUnitRange(tA_) || !InUnitRange(tB_)) return fail();
        return finish({true, tA_, tB_, gap()});
    }

    // Where the tangents of the two offset curves meet: each offset point moves towards it.
    const std::optional<Point2> target =
        IntersectLines(LineThrough(offsetA, offsetA + velocityA), LineThrough(offsetB, offsetB + velocityB));
    if (!target) return fail();

    const DoublePair speeds = SqrtPair(LengthSquared(velocityA), LengthSquared(velocityB));
    const DoublePair factors = OffsetSpeedFactors({&pair.a, tA_, pointA, velocityA, speeds.first, offsetA},
                                                  {&pair.b, tB_, pointB, velocityB, speeds.second, offsetB});
    // An offset point on the centre of curvature: the offset curve stands still there (a
    // cusp), so no parameter step can be derived from its motion.
    if (factors.first < kZeroRatio || factors.second < kZeroRatio) return fail();

    const double signA = Dot(*target - offsetA, velocityA) > 0 ? 1 : -1;
    const double signB = Dot(*target - offsetB, velocityB) > 0 ? 1 : -1;
    // The last step only measures: its gap belongs to the parameters returned.
    if (step < kMaxSolverSteps) {
        // t += damping · sign · (Distance(target, offset) / speed) / factor on each curve.
        const DoublePair reach = SqrtPair(LengthSquared(offsetA - *target), LengthSquared(offsetB - *target));
        const DoublePair perSpeed = DividePair(reach.first, speeds.first, reach.second, speeds.second);
        const DoublePair moves = DividePair(damping_ * signA * perSpeed.first, factors.first,
                                            damping_ * signB * perSpeed.second, factors.second);
        tA_ += moves.first;
        tB_ += moves.second;
    }
    damping_ *= kDampingDecay;
    return true;
}

}  // namespace

TangentSolution SolveTangentCircle(const CurvePair& pair, double tA, double tB, double radius, double convergence,
                                   double acceptance) {
    SolverState run(pair, tA, tB, radius, convergence, acceptance);
    while (run.advance()) {}
    return run.result();
}

OffsetHull BuildOffsetHull(const CubicSegment& s, double radius) {
    OffsetHull hull;
    // Straight: the two sides of the chord, ends left open.
    if (IsStraight(s)) {
        const Point2 shift = ScaleToLength(Normalize({s.p3.y - s.p0.y, -(s.p3.x - s.p0.x)}), radius);
        hull.edges[0] = {s.p0 + shift, s.p3 + shift};
        hull.edges[1] = {s.p3 - shift, s.p0 - shift};
        hull.count = 2;
        return hull;
    }
    const Hull polygon = ConvexHull(s);
    const int k = polygon.count;
    std::array<Point2, 4> outward{};
    for (int i = 0; i < k; ++i) {
        const Point2 from = polygon.points[i];
        const Point2 to = polygon.points[(i + 1) % k];
        // The right normal of a counter-clockwise edge points out of the polygon.
        outward[i] = Normalize({to.y - from.y, -(to.x - from.x)});
    }
    for (int i = 0; i < k; ++i) {
        const int next = (i + 1) % k;
        const Point2 corner = polygon.points[next];
        hull.edges[2 * i] = {polygon.points[i] + radius * outward[i], corner + radius * outward[i]};
        hull.edges[2 * i + 1] = {corner + radius * outward[i], corner + radius * outward[next]};
    }
    hull.count = 2 * k;
    return hull;
}

bool OffsetHullsOverlap(const CurvePair& pair, double radius) {
    const PieceHull a = HullOfPiece(pair.a, radius);
    const PieceHull b = HullOfPiece(pair.b, radius);
    // Not a region at all.
    if (!a.usable || !b.usable) return false;
    if (BoxesApart(a.box, b.box)) {
        std::cout << "BBOXes do not intersect" << std::endl;
        return false;
    }
    return HullsMeet(a, pair.a, b, pair.b);
}

double BoxCornerDistanceSq(Point2 point, const CubicSegment& segment) {
    const Box box = ControlBox(segment);
    const std::array<Point2, 4> corners{
        {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}}};
    double best = LengthSquared(corners[0] - point);
    for (const Point2 corner : corners) best = std::min(best, LengthSquared(corner - point));
    return best;
}

TangentSearch StartTangentSearch(Point2 referenceA, Point2 referenceB, bool useHits) {
    TangentSearch search;
    search.referenceA = referenceA;
    search.referenceB = referenceB;
    search.useHits = useHits;
    return search;
}

double ScoreTangentSolution(const TangentSearch& search, Point2 contactA, Point2 contactB, Point2 center) {
    if (search.useHits) {
        return Distance(contactA, search.referenceA) + Distance(contactB, search.referenceB);
    }
    return Distance(center, search.referenceA);
}

void StoreTangentSolution(TangentSearch& search, const PiecePair& pieces, double tA, double tB, Point2 center,
                          double score) {
    // Both contacts at one point of one piece: no circle between them.
    if (pieces.pathA == pieces.pathB && pieces.indexA == pieces.indexB && std::abs(tA - tB) < kSamePointParameter) {
        return;
    }
    if (search.found && score >= search.bestScore) return;
    search.circle.pathA = pieces.pathA;
    search.circle.indexA = pieces.indexA;
    search.circle.tA = tA;
    search.circle.pathB = pieces.pathB;
    search.circle.indexB = pieces.indexB;
    search.circle.tB = tB;
    search.circle.center = center;
    search.found = true;
    search.bestScore = score;
}

namespace {

// What a solver run with the search tolerances gives the search: nothing when it failed.
std::optional<SolverRun> RunOf(const CurvePair& pair, const TangentSolution& solution) {
    if (!solution.success) return std::nullopt;
    // The solver just measured the normals meeting there; should rounding disagree, there is no
    // centre to score.
    return SolverRun{solution.tA, solution.tB, NormalsMeet(pair, solution.tA, solution.tB)};
}

// One solver run with the search tolerances: nothing when it fails.
std::optional<SolverRun> RunSolver(const CurvePair& pair, double tA, double tB, double radius) {
    return RunOf(pair, SolveTangentCircle(pair, tA, tB, radius, kTangentConvergence, kTangentAcceptance));
}

void OfferRun(TangentSearch& search, const CurvePair& pair, const PiecePair& pieces, const SolverRun& run) {
    if (!run.center) return;
    const double score = ScoreTangentSolution(search, PointAt(pair.a, run.tA), PointAt(pair.b, run.tB), *run.center);
    StoreTangentSolution(search, pieces, run.tA, run.tB, *run.center, score);
}

std::vector<SolverRun> SolveGrid(const CurvePair& pair, double radius) {
    struct GridStart {
        double tA;
        double tB;
        double gap;
    };
    std::array<GridStart, kGridSize * kGridSize> starts{};
    for (int i = 0; i < kGridSize; ++i) {
        for (int j = 0; j < kGridSize; ++j) {
            const double tA = kGridStep * i;
            const double tB = kGridStep * j;
            starts[static_cast<std::size_t>(i * kGridSize + j)] = {tA, tB, std::abs(OffsetGap(pair, tA, tB, radius))};
        }
    }
    StableInsertionSort(starts.begin(), starts.end(),
                        [](const GridStart& x, const GridStart& y) { return x.gap < y.gap; });
    // The runs go side by side, kGridLanes at a time, each lane taking the next start when its
    // run ends; the results are gathered in the order of the starts.
    std::array<std::optional<SolverState>, kGridLanes> lanes;
    std::array<int, kGridLanes> laneStart{};
    std::array<TangentSolution, kGridTries> solutions{};
    int nextStart = 0;
    const auto load = [&](std::size_t lane) {
        if (nextStart == kGridTries) {
            lanes[lane].reset();
            return;
        }
        const GridStart& start = starts[static_cast<std::size_t>(nextStart)];
        lanes[lane].emplace(pair, start.tA, start.tB, radius, kTangentConvergence, kTangentAcceptance);
        laneStart[lane] = nextStart++;
    };
    for (std::size_t lane = 0; lane < kGridLanes; ++lane) load(lane);
    for (bool running = true; running;) {
        running = false;
        for (std::size_t lane = 0; lane < kGridLanes; ++lane) {
            if (!lanes[lane]) continue;
            running = true;
            if (lanes[lane]->advance()) continue;
            solutions[static_cast<std::size_t>(laneStart[lane])] = lanes[lane]->result();
            load(lane);
        }
    }
    std::vector<SolverRun> runs;
    for (const TangentSolution& solution : solutions) {
        if (std::optional<SolverRun> run = RunOf(pair, solution)) runs.push_back(*run);
    }
    return runs;
}

}  // namespace

bool SolveFromStart(TangentSearch& search, const CurvePair& pair, const PiecePair& pieces, double tA, double tB,
                    double radius) {
    const std::optional<SolverRun> run = RunSolver(pair, tA, tB, radius);
    if (!run) return false;
    OfferRun(search, pair, pieces, *run);
    return true;
}

std::size_t TangentGridCache::KeyHash::operator()(const Key& key) const {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(key.data()), sizeof(Key)));
}

bool TangentGridCache::KeyEqual::operator()(const Key& a, const Key& b) const {
    return std::memcmp(a.data(), b.data(), sizeof(Key)) == 0;
}

const std::vector<SolverRun>& TangentGridCache::runs(const CurvePair& pair, double radius) {
    static_assert(sizeof(CurvePair) + sizeof(double) == sizeof(Key), "a piece is doubles only");
    Key key{};
    std::memcpy(key.data(), &pair, sizeof(CurvePair));
    key.back() = radius;
    auto it = entries_.find(key);
    if (it != entries_.end()) return it->second;
    // A hover meets at most 51 pairs: this holds those of a score of paths moved over, and
    // starting afresh when it is full keeps it from growing with a long session.
    if (entries_.size() >= kCachedPairs) entries_.clear();
    return entries_.emplace(key, SolveGrid(pair, radius)).first->second;
}

int SolveFromGrid(TangentSearch& search, const CurvePair& pair, const PiecePair& pieces, double radius,
                  TangentGridCache* cache) {
    std::vector<SolverRun> solved;
    const std::vector<SolverRun>& runs =
        cache != nullptr ? cache->runs(pair, radius) : (solved = SolveGrid(pair, radius));
    for (const SolverRun& run : runs) OfferRun(search, pair, pieces, run);
    return static_cast<int>(runs.size());
}

namespace {

// A piece pair of the walk: its score and the pieces of the first and the second path.
struct Candidate {
    double score;
    int indexA;
    int indexB;
};

// The piece pairs of the two paths, but the picked one, whose offset hulls may overlap, nearest
// to the reference first (by control-box corners; equal scores in the order of the pieces), with
// what the rest of the overlap test needs. Each piece's hull and box are built once, and for each
// piece of the first path a sweep visits only the pieces of the second whose boxes can meet its
// box along x or along y, whichever range is shorter; the box test is the one OffsetHullsOverlap
// makes, so no pair it accepts is lost. The rest of that test (HullsMeet) is left for the walk,
// which stops long before it has seen most pairs. (Pairs whose boxes are apart are skipped without
// the diagnostic line.)
class CandidatePairs {
public:
    CandidatePairs(const TangentPath& first, const TangentPath& second, Point2 reference, double radius)
        : first_(first),
          second_(second),
          piecesA_(prepare(first, reference, radius)),
          piecesB_(prepare(second, reference, radius)) {
        collect();
        // A heap, not a sorted list: the walk takes only the first few pairs.
        std::make_heap(pairs_.begin(), pairs_.end(), Later);
    }

    // The next pair in order whose offset hulls overlap, or nothing when there is none left.
    std::optional<PiecePair> next() {
        while (!pairs_.empty()) {
            std::pop_heap(pairs_.begin(), pairs_.end(), Later);
            const Candidate pair = pairs_.back();
            pairs_.pop_back();
            const std::size_t i = static_cast<std::size_t>(pair.indexA);
            const std::size_t j = static_cast<std::size_t>(pair.indexB);
            if (HullsMeet(piecesA_[i].hull, first_.pieces[i], piecesB_[j].hull, second_.pieces[j])) {
                return PiecePair{first_.path, pair.indexA, second_.path, pair.indexB};
            }
        }
        return std::nullopt;
    }

private:
    struct Piece {
        PieceHull hull;
        double cornerDistanceSq;
    };

    // The pieces of the second path with finite boxes, ordered by one lower edge of their boxes,
    // and the widest extent along that axis.
    struct Sweep {
        std::vector<int> order;
        double widest = 0;
    };

    // The order of the walk, reversed for the heap: x comes after y.
    static bool Later(const Candidate& x, const Candidate& y) {
        if (x.score != y.score) return x.score > y.score;
        if (x.indexA != y.indexA) return x.indexA > y.indexA;
        return x.indexB > y.indexB;
    }

    static std::vector<Piece> prepare(const TangentPath& path, Point2 reference, double radius) {
        std::vector<Piece> pieces;
        pieces.reserve(path.pieces.size());
        for (const CubicSegment& piece : path.pieces) {
            pieces.push_back(Piece{HullOfPiece(piece, radius), BoxCornerDistanceSq(reference, piece)});
        }
        return pieces;
    }

    static bool Finite(const Box& box) {
        return std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) && std::isfinite(box.maxY);
    }

    const Box& boxB(int j) const { return piecesB_[static_cast<std::size_t>(j)].hull.box; }

    void consider(int i, int j) {
        if (i == first_.pick.index && j == second_.pick.index) return;
        const Piece& a = piecesA_[static_cast<std::size_t>(i)];
        const Piece& b = piecesB_[static_cast<std::size_t>(j)];
        if (BoxesApart(a.hull.box, b.hull.box)) return;
        pairs_.push_back({b.cornerDistanceSq + a.cornerDistanceSq, i, j});
    }

    template <class Low, class High>
    Sweep sweepBy(const std::vector<int>& pieces, Low low, High high) const {
        Sweep sweep{pieces, 0};
        for (const int j : pieces) sweep.widest = std::max(sweep.widest, high(boxB(j)) - low(boxB(j)));
        std::sort(sweep.order.begin(), sweep.order.end(), [&](int x, int y) { return low(boxB(x)) < low(boxB(y)); });
        return sweep;
    }

    // The stretch of the sweep whose boxes can meet [from, to] along its axis: a box that meets
    // it starts no further left than `from` less the widest box (with room for rounding), and no
    // further right than `to`.
    template <class Low>
    std::pair<std::vector<int>::const_iterator, std::vector<int>::const_iterator> range(const Sweep& sweep, Low low,
                                                                                        double from, double to) const {
        const double start = from - sweep.widest - kSweepSlack * (std::abs(from) + sweep.widest + 1);
        const auto first = std::lower_bound(sweep.order.begin(), sweep.order.end(), start,
                                            [&](int j, double v) { return low(boxB(j)) < v; });
        const auto last =
            std::upper_bound(first, sweep.order.end(), to, [&](double v, int j) { return v < low(boxB(j)); });
        return {first, last};
    }

    void collect() {
        // Boxes with a coordinate that is not finite cannot be ordered; they are tested against
        // every piece, as the pairwise test would.
        std::vector<int> ordered;
        std::vector<int> unordered;
        for (int j = 0; j < static_cast<int>(piecesB_.size()); ++j) {
            const PieceHull& hull = piecesB_[static_cast<std::size_t>(j)].hull;
            if (!hull.usable) continue;
            (Finite(hull.box) ? ordered : unordered).push_back(j);
        }
        const auto minX = [](const Box& box) { return box.minX; };
        const auto maxX = [](const Box& box) { return box.maxX; };
        const auto minY = [](const Box& box) { return box.minY; };
        const auto maxY = [](const Box& box) { return box.maxY; };
        const Sweep alongX = sweepBy(ordered, minX, maxX);
        const Sweep alongY = sweepBy(ordered, minY, maxY);

        // The stretch of the second path each piece of the first is tested against, counted
        // first so that the pairs are stored without growing the list again and again.
        using Stretch = std::pair<std::vector<int>::const_iterator, std::vector<int>::const_iterator>;
        std::vector<Stretch> stretches(piecesA_.size(), {ordered.end(), ordered.end()});
        std::size_t bound = 0;
        for (std::size_t i = 0; i < piecesA_.size(); ++i) {
            const PieceHull& a = piecesA_[i].hull;
            if (!a.usable) continue;
            if (!Finite(a.box)) {
                stretches[i] = {ordered.cbegin(), ordered.cend()};
            } else {
                const Stretch x = range(alongX, minX, a.box.minX, a.box.maxX);
                const Stretch y = range(alongY, minY, a.box.minY, a.box.maxY);
                stretches[i] = x.second - x.first <= y.second - y.first ? x : y;
            }
            bound += static_cast<std::size_t>(stretches[i].second - stretches[i].first) + unordered.size();
        }
        pairs_.reserve(bound);
        for (int i = 0; i < static_cast<int>(piecesA_.size()); ++i) {
            if (!piecesA_[static_cast<std::size_t>(i)].hull.usable) continue;
            for (const int j : unordered) consider(i, j);
            const Stretch& stretch = stretches[static_cast<std::size_t>(i)];
            for (auto it = stretch.first; it != stretch.second; ++it) consider(i, *it);
        }
    }

    const TangentPath& first_;
    const TangentPath& second_;
    std::vector<Piece> piecesA_;
    std::vector<Piece> piecesB_;
    std::vector<Candidate> pairs_;
};

}  // namespace

bool SearchTangentCircle(TangentSearch& search, const TangentPath& first, const TangentPath& second, Point2 reference,
                         double radius, TangentGridCache* cache) {
    const auto inRange = [](const TangentPath& path) {
        return path.pick.index >= 0 && static_cast<std::size_t>(path.pick.index) < path.pieces.size();
    };
    if (!inRange(first) || !inRange(second)) {
        throw InvalidArgument("SearchTangentCircle: picked piece out of range");
    }
    const auto pieceOf = [](const TangentPath& path, int index) {
        return path.pieces[static_cast<std::size_t>(index)];
    };

    const PiecePair picked{first.path, first.pick.index, second.path, second.pick.index};
    const CurvePair pickedPair{pieceOf(first, first.pick.index), pieceOf(second, second.pick.index)};
    SolveFromStart(search, pickedPair, picked, first.pick.t, second.pick.t, radius);
    if (OffsetHullsOverlap(pickedPair, radius)) SolveFromGrid(search, pickedPair, picked, radius, cache);

    CandidatePairs candidates(first, second, reference, radius);
    const auto solveCandidate = [&](const PiecePair& pieces) {
        const CurvePair pair{pieceOf(first, pieces.indexA), pieceOf(second, pieces.indexB)};
        return SolveFromGrid(search, pair, pieces, radius, cache) > 0;
    };
    int successfulPairs = 0;
    for (int visited = 0; visited < kMaxCandidatePairs && successfulPairs < kMaxSuccessfulPairs; ++visited) {
        const std::optional<PiecePair> candidate = candidates.next();
        if (!candidate) break;
        if (solveCandidate(*candidate)) ++successfulPairs;
    }
    // Nothing near the reference: go on through the rest until some pair gives a solution.
    if (!search.found) {
        while (successfulPairs == 0) {
            const std::optional<PiecePair> candidate = candidates.next();
            if (!candidate) break;
            if (solveCandidate(*candidate)) ++successfulPairs;
        }
    }
    return search.found;
}

}  // namespace geometry
