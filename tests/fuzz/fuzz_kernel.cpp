// The kernel on control points decoded from the bytes (finite, within ±1e4): curve
// intersection, self-intersection, the circle of a segment, the circle through three points and
// the tangent-circle solver. Results must be finite, the step budget must hold and every reported
// crossing must lie on both curves.
#include "fuzz_check.h"
#include "geometry/arcs.h"
#include "geometry/intersection.h"
#include "geometry/lines.h"
#include "geometry/tangent_circle.h"

#include <cmath>
#include <string>

namespace {

using geometry::CubicSegment;
using geometry::Point2;

// Coordinates stay within this, as on any drawing a person makes.
constexpr double kCoordinateRange = 1e4;
// Room for rounding when a result is compared with the tolerance it was accepted with.
constexpr double kRelativeSlack = 1e-9;
// A candidate of the self-intersection search: its two points are this close (the search's
// candidate distance).
constexpr double kSelfCandidateDistance = 0.1;
// The budget lets at most kClipStepBudget clipping steps start after the first, and each hands
// over at most one candidate. The count returned also takes in the pairs a halving round skips
// once the budget is spent (up to four per step), so it stays below four steps per step run.
constexpr int kMaxCandidates = geometry::kClipStepBudget + 1;
constexpr int kMaxStepsReported = 4 * kMaxCandidates;
// Three points on a circle are at its radius to this fraction of it.
constexpr double kCircleAgreement = 1e-6;

bool Finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::string Show(Point2 p) {
    char text[80];
    std::snprintf(text, sizeof text, "(%.17g, %.17g)", p.x, p.y);
    return text;
}

std::string Show(const CubicSegment& c) {
    return "{" + Show(c.p0) + " " + Show(c.p1) + " " + Show(c.p2) + " " + Show(c.p3) + "}";
}

// The first byte picks how coordinates are encoded: on a grid of eighths (coinciding and
// collinear points come easily), whole numbers, or any double brought into range.
class Decoder {
public:
    Decoder(const uint8_t* data, size_t size) : bytes_(data, size), mode_(bytes_.u8() % 3) {}

    double Coordinate() {
        switch (mode_) {
            case 0:
                return bytes_.i16() / 8.0;
            case 1:
                return std::fmax(-kCoordinateRange, std::fmin(kCoordinateRange, static_cast<double>(bytes_.i16())));
            default: {
                const double value = bytes_.f64();
                if (!std::isfinite(value)) return 0;
                return std::fmod(value, kCoordinateRange);
            }
        }
    }
    Point2 Point() {
        const double x = Coordinate();
        return {x, Coordinate()};
    }
    CubicSegment Curve() {
        const Point2 p0 = Point(), p1 = Point(), p2 = Point();
        return geometry::MakeCubic(p0, p1, p2, Point());
    }
    double Unit() { return bytes_.u8() / 255.0; }
    double Radius() { return (bytes_.u16() + 1) / 16.0; }

private:
    cwtest::Bytes bytes_;
    int mode_;
};

void CheckIntersections(const CubicSegment& a, const CubicSegment& b) {
    const geometry::CurvePair pair{a, b};
    int reported = 0;
    const int steps = geometry::IntersectCurves(a, b, [&](double tA, double tB) {
        ++reported;
        const std::string where = Show(a) + " x " + Show(b) + " at " + std::to_string(tA) + ", " + std::to_string(tB);
        FUZZ_CHECK(tA >= 0 && tA <= 1 && tB >= 0 && tB <= 1, where);
        const double gap = geometry::PairDistance(pair, tA, tB);
        FUZZ_CHECK(gap <= geometry::kIntersectionAcceptance * (1 + kRelativeSlack),
                   where + ": gap " + std::to_string(gap));
        // A shared anchor is not a crossing.
        FUZZ_CHECK(!(geometry::NearEndPoint(a, tA, 0.01) && geometry::NearEndPoint(b, tB, 0.01)), where);
    });
    FUZZ_CHECK(steps >= 0 && steps <= kMaxStepsReported, std::to_string(steps) + " steps");
    FUZZ_CHECK(reported <= kMaxCandidates,
               std::to_string(reported) + " crossings in " + std::to_string(steps) + " steps");
}

void CheckSelfIntersections(const CubicSegment& c) {
    int reported = 0;
    geometry::FindSelfIntersections(c, [&](double t, double u) {
        ++reported;
        const std::string where = Show(c) + " at " + std::to_string(t) + ", " + std::to_string(u);
        FUZZ_CHECK(t >= 0 && t < u && u <= 1, where);
        const double gap = geometry::Distance(geometry::PointAt(c, t), geometry::PointAt(c, u));
        FUZZ_CHECK(gap < kSelfCandidateDistance * (1 + kRelativeSlack), where + ": gap " + std::to_string(gap));
    });
    // No crossing legs, no loop.
    if (!geometry::LineSegmentsCross(c.p0, c.p1, c.p2, c.p3))
        FUZZ_CHECK(reported == 0, Show(c) + ": a loop reported without crossing legs");
    // Halving rounds come first, then one clipping search within the budget.
    FUZZ_CHECK(reported <= kMaxCandidates, std::to_string(reported) + " self-crossings");
}

void CheckSegmentCircle(const CubicSegment& c) {
    const std::optional<geometry::Circle> circle = geometry::FitCircleToSegment(c);
    if (!circle) return;
    const std::string where =
        Show(c) + ": centre " + Show(circle->center) + " radius " + std::to_string(circle->radius);
    FUZZ_CHECK(Finite(circle->center) && std::isfinite(circle->radius) && circle->radius > 0, where);
    const double r0 = geometry::Distance(circle->center, c.p0);
    const double r3 = geometry::Distance(circle->center, c.p3);
    const double rm = geometry::Distance(circle->center, geometry::PointAt(c, 0.5));
    // The three radii agree to a thousandth of the circumference, so each is that near their mean.
    const double tolerance = (0.001 * geometry::kPi * (r0 + r3)) * (1 + kRelativeSlack) + 1e-12;
    for (const double r : {r0, r3, rm})
        FUZZ_CHECK(std::abs(r - circle->radius) <= tolerance, where + ": a point at " + std::to_string(r));
}

void CheckCircleThrough(Point2 a, Point2 b, Point2 c) {
    const std::optional<geometry::Circle> circle = geometry::CircleThrough3Points(a, b, c);
    if (!circle) return;
    const std::string where = Show(a) + " " + Show(b) + " " + Show(c) + ": centre " + Show(circle->center) +
                              " radius " + std::to_string(circle->radius);
    FUZZ_CHECK(Finite(circle->center) && std::isfinite(circle->radius) && circle->radius > 0, where);
    for (const Point2 p : {a, b, c}) {
        const double r = geometry::Distance(circle->center, p);
        FUZZ_CHECK(std::abs(r - circle->radius) <= kCircleAgreement * circle->radius,
                   where + ": " + Show(p) + " at " + std::to_string(r));
    }
}

void CheckTangentCircle(const CubicSegment& a, const CubicSegment& b, double tA, double tB, double radius) {
    const geometry::CurvePair pair{a, b};
    const geometry::TangentSolution solution =
        geometry::SolveTangentCircle(pair, tA, tB, radius, geometry::kTangentConvergence, geometry::kTangentAcceptance);
    if (solution.success) {
        const std::string where = Show(a) + " / " + Show(b) + " radius " + std::to_string(radius) + ": at " +
                                  std::to_string(solution.tA) + ", " + std::to_string(solution.tB);
        FUZZ_CHECK(solution.tA >= 0 && solution.tA <= 1 && solution.tB >= 0 && solution.tB <= 1, where);
        FUZZ_CHECK(solution.gap <= geometry::kTangentAcceptance, where + ": gap " + std::to_string(solution.gap));
        // The gap is what it measures at the parameters it returns: the two offset points meet.
        const double gap = geometry::OffsetGap(pair, solution.tA, solution.tB, radius);
        FUZZ_CHECK(gap <= geometry::kTangentAcceptance, where + ": measured gap " + std::to_string(gap));
        FUZZ_CHECK(geometry::PairDistance(pair, solution.tA, solution.tB) >= 0.001, where + ": contacts meet");
    }
    // The grid search offers every solution it finds to a search record; what it keeps is finite.
    geometry::TangentSearch search = geometry::StartTangentSearch(a.p0, a.p0, false);
    geometry::SolveFromGrid(search, pair, geometry::PiecePair{}, radius);
    if (search.found) {
        const geometry::TangentCircle& circle = search.circle;
        FUZZ_CHECK(Finite(circle.center) && circle.tA >= 0 && circle.tA <= 1 && circle.tB >= 0 && circle.tB <= 1,
                   Show(a) + " / " + Show(b) + ": grid circle at " + Show(circle.center));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Decoder in(data, size);
    const CubicSegment a = in.Curve();
    const CubicSegment b = in.Curve();
    const Point2 p = in.Point(), q = in.Point(), r = in.Point();
    const double tA = in.Unit(), tB = in.Unit();
    const double radius = in.Radius();

    CheckIntersections(a, b);
    CheckSelfIntersections(a);
    CheckSegmentCircle(a);
    CheckCircleThrough(p, q, r);
    CheckTangentCircle(a, b, tA, tB, radius);
    return 0;
}
