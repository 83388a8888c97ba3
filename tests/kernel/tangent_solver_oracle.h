// The tangent-circle solver and its start grid as first written, one run after another with
// std::pow in the curvature and every value computed where it is used: the oracle the kernel's
// solver must match bit for bit.
#pragma once

#include "geometry/bezier.h"
#include "geometry/lines.h"
#include "geometry/point.h"
#include "geometry/tangent_circle.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace cwtest::oracle {

using geometry::CurvePair;
using geometry::Point2;
using geometry::TangentSolution;

// The common point of two lines, each coordinate divided on its own.
inline std::optional<Point2> IntersectLines(const geometry::ImplicitLine& first, const geometry::ImplicitLine& second) {
    // Cramer's rule on a·x + b·y + c = 0: x = 2 as (1, 0, -2) and y = 3 as (0, 1, -3) give
    // determinant 1 and the point (2, 3).
    const double determinant = first.a * second.b - first.b * second.a;
    if (std::abs(determinant) < geometry::kZeroProduct) return std::nullopt;
    return Point2{(first.b * second.c - second.b * first.c) / determinant,
                  (first.c * second.a - second.c * first.a) / determinant};
}

// The curve normals at both contacts are intersected as lines. Parallel velocities give none, and
// so does a vanishing velocity, since its cross product is zero too.
inline std::optional<Point2> MeetOfNormals(Point2 pointA, Point2 velocityA, Point2 pointB, Point2 velocityB) {
    if (std::abs(geometry::Cross(velocityA, velocityB)) < geometry::kZeroProduct) return std::nullopt;
    const auto normal = [](Point2 p, Point2 v) { return geometry::LineThrough(p, p + Point2{v.y, -v.x}); };
    return oracle::IntersectLines(normal(pointA, velocityA), normal(pointB, velocityB));
}

// Each contact moved by the radius along its normal towards the meeting point. When the two
// coincide, that point is the centre of the tangent circle.
struct OffsetPoints {
    Point2 a;
    Point2 b;
};

// For contacts (2, 0) and (5, 3), meeting point (2, 3) and radius 2 the result is (2, 2) and (3,
// 3). A meeting point on a contact leaves no direction to move in, and the division would be by
// zero.
inline std::optional<OffsetPoints> OffsetPointsOf(Point2 contactA, Point2 contactB, Point2 meet, double radius) {
    const Point2 towardsA = meet - contactA;
    const Point2 towardsB = meet - contactB;
    const double lengthA = geometry::Length(towardsA);
    const double lengthB = geometry::Length(towardsB);
    if (lengthA <= geometry::kZeroLength || lengthB <= geometry::kZeroLength) return std::nullopt;
    return OffsetPoints{contactA + towardsA * (radius / lengthA), contactB + towardsB * (radius / lengthB)};
}

// Signed curvature, d1 × d2 / |d1|³; the sign tells to which side the curve bends.
inline double Curvature(const geometry::CubicSegment& segment, double t) {
    const Point2 d1 = geometry::DerivativeAt(segment, t);
    const Point2 d2 = geometry::SecondDerivativeAt(segment, t);
    return geometry::Cross(d1, d2) / std::pow(geometry::LengthSquared(d1), 1.5);
}

// Ratio of the offset curve's speed to the curve's own at t. With a radius of curvature of 10, an
// offset of 2 towards the centre of curvature gives 8 / 10 = 0.8, and away from it 12 / 10 = 1.2.
inline double OffsetSpeedFactor(const geometry::CubicSegment& curve, double t, Point2 contact, Point2 velocity,
                                Point2 offset) {
    const double rho = 1 / Curvature(curve, t);
    // Zero curvature makes rho infinite; such pieces, and nearly straight ones, have an offset
    // that runs at the same speed.
    if (!std::isfinite(rho) || std::abs(rho) > 1e6) return 1;
    const Point2 centreOfCurvature = contact + rho * geometry::Normalize(geometry::LeftNormal(velocity));
    return geometry::Distance(centreOfCurvature, offset) / std::abs(rho);
}

inline bool InUnitRange(double t) { return t >= 0 && t <= 1; }

// Damped Newton-like iteration: both offset curves are replaced by their tangents, and each
// parameter moves towards the point where these cross, until the offset points coincide.
inline TangentSolution SolveTangentCircle(const CurvePair& pair, double tA, double tB, double radius,
                                          double convergence, double acceptance) {
    using geometry::Distance;
    // Captures by reference, so a failure reports the parameters as they stand at that moment.
    const auto failure = [&](double gap) { return TangentSolution{false, tA, tB, gap}; };
    double damping = 0.99;
    double gap = geometry::kUnmetGap;
    for (int step = 1; step <= 50; ++step) {
        const Point2 pointA = geometry::PointAt(pair.a, tA);
        const Point2 pointB = geometry::PointAt(pair.b, tB);
        // The gap returned here is still that of an earlier step, or kUnmetGap on the first.
        if (Distance(pointA, pointB) < 0.001) return failure(gap);
        const Point2 velocityA = geometry::DerivativeAt(pair.a, tA);
        const Point2 velocityB = geometry::DerivativeAt(pair.b, tB);
        // Without a velocity there is no normal, so t is nudged inwards, 0 to 0.0025 and 1 to
        // 0.9975. The nudge uses up a step but leaves the damping alone.
        if (geometry::LengthSquared(velocityA) < 1e-8) {
            tA = tA * 0.995 + 0.0025;
            continue;
        }
        if (geometry::LengthSquared(velocityB) < 1e-8) {
            tB = tB * 0.995 + 0.0025;
            continue;
        }
        const std::optional<Point2> meet = MeetOfNormals(pointA, velocityA, pointB, velocityB);
        if (!meet) return failure(gap);
        const std::optional<OffsetPoints> offsets = OffsetPointsOf(pointA, pointB, *meet, radius);
        if (!offsets) return failure(gap);
        const Point2 offsetA = offsets->a;
        const Point2 offsetB = offsets->b;
        gap = Distance(offsetA, offsetB);
        if (gap <= convergence) {
            // The parameters may leave 0..1 on the way; the range is judged only on the final
            // contacts.
            if (Distance(pointA, pointB) < 0.001 || !InUnitRange(tA) || !InUnitRange(tB)) return failure(gap);
            return {true, tA, tB, gap};
        }
        // An offset curve runs parallel to its curve, so the curve's velocity also gives the
        // direction of the tangent at the offset point.
        const std::optional<Point2> target = oracle::IntersectLines(
            geometry::LineThrough(offsetA, offsetA + velocityA), geometry::LineThrough(offsetB, offsetB + velocityB));
        if (!target) return failure(gap);
        const double factorA = OffsetSpeedFactor(pair.a, tA, pointA, velocityA, offsetA);
        const double factorB = OffsetSpeedFactor(pair.b, tB, pointB, velocityB, offsetB);
        // The offset point sits at the centre of curvature, where the offset curve stalls and the
        // division below would blow up.
        if (factorA < geometry::kZeroRatio || factorB < geometry::kZeroRatio) return failure(gap);
        const double signA = geometry::Dot(*target - offsetA, velocityA) > 0 ? 1 : -1;
        const double signB = geometry::Dot(*target - offsetB, velocityB) > 0 ? 1 : -1;
        // Distance over speed gives the parameter change. If offset point (2, 2) aims at (3, 2)
        // with velocity (10, 0) and factor 1, the first step adds 0.99 · 1 / 10 = 0.099. The last
        // step does not move, so the gap just measured still belongs to tA and tB.
        if (step < 50) {
            tA += damping * signA * (Distance(*target, offsetA) / geometry::Length(velocityA)) / factorA;
            tB += damping * signB * (Distance(*target, offsetB) / geometry::Length(velocityB)) / factorB;
        }
        damping *= 0.99;
    }
    // Out of steps: a gap that missed convergence may still pass the looser acceptance limit.
    const bool accepted = gap < acceptance &&
                          Distance(geometry::PointAt(pair.a, tA), geometry::PointAt(pair.b, tB)) >= 0.001 &&
                          InUnitRange(tA) && InUnitRange(tB);
    return {accepted, tA, tB, gap};
}

// The gap the solver measures at the start of a step, without iterating; GridRuns ranks its starts
// by it.
inline double OffsetGap(const CurvePair& pair, double tA, double tB, double radius) {
    const Point2 pointA = geometry::PointAt(pair.a, tA);
    const Point2 pointB = geometry::PointAt(pair.b, tB);
    const std::optional<Point2> meet =
        MeetOfNormals(pointA, geometry::DerivativeAt(pair.a, tA), pointB, geometry::DerivativeAt(pair.b, tB));
    if (!meet) return geometry::kUnmetGap;
    const std::optional<OffsetPoints> offsets = OffsetPointsOf(pointA, pointB, *meet, radius);
    if (!offsets) return geometry::kUnmetGap;
    return geometry::Distance(offsets->a, offsets->b);
}

// The successful runs of the 32 best starts of the 9 × 9 grid (smallest |OffsetGap| first, ties
// in grid order), in that order, with the centre where each ended.
inline std::vector<geometry::SolverRun> GridRuns(const CurvePair& pair, double radius) {
    struct Start {
        double tA;
        double tB;
        double gap;
    };
    std::vector<Start> starts;
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            // Multiples of 0.125 are exact in binary, so the grid runs from 0 to exactly 1.
            const double tA = 0.125 * i;
            const double tB = 0.125 * j;
            starts.push_back({tA, tB, std::abs(oracle::OffsetGap(pair, tA, tB, radius))});
        }
    }
    // Insertion, stable: a NaN gap (a piece at infinity) leaves the order as it falls.
    for (std::size_t k = 1; k < starts.size(); ++k) {
        const Start value = starts[k];
        std::size_t hole = k;
        // The strict comparison keeps equal gaps in grid order. Comparing with NaN is false, so a
        // value never moves past one.
        for (; hole > 0 && value.gap < starts[hole - 1].gap; --hole) starts[hole] = starts[hole - 1];
        starts[hole] = value;
    }
    std::vector<geometry::SolverRun> runs;
    // Failed starts among the 32 are not replaced by later ones, so fewer runs may come back.
    for (int n = 0; n < 32; ++n) {
        // Qualified because the type of pair would otherwise bring in geometry::SolveTangentCircle
        // as well.
        const TangentSolution solution = oracle::SolveTangentCircle(
            pair, starts[static_cast<std::size_t>(n)].tA, starts[static_cast<std::size_t>(n)].tB, radius,
            geometry::kTangentConvergence, geometry::kTangentAcceptance);
        if (!solution.success) continue;
        const Point2 pointA = geometry::PointAt(pair.a, solution.tA);
        const Point2 pointB = geometry::PointAt(pair.b, solution.tB);
        // The centre is the meeting point of the normals at the final parameters, not an offset
        // point, as those two may still lie a small gap apart.
        runs.push_back({solution.tA, solution.tB,
                        MeetOfNormals(pointA, geometry::DerivativeAt(pair.a, solution.tA), pointB,
                                      geometry::DerivativeAt(pair.b, solution.tB))});
    }
    return runs;
}

}  // namespace cwtest::oracle
