// Helpers shared by the kernel tests: point comparison, seeded random curves and a brute-force
// crossing oracle.
#pragma once

#include "geometry/bezier.h"
#include "geometry/point.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace cwtest {

using geometry::CubicSegment;
using geometry::Point2;

// Agreement expected of values computed in double precision along different routes.
inline constexpr double kExact = 1e-9;

inline std::string Describe(Point2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.9g, %.9g)", p.x, p.y);
    return text;
}

inline std::string Describe(const CubicSegment& c) {
    char text[256];
    std::snprintf(text, sizeof text, "%.9g %.9g  %.9g %.9g  %.9g %.9g  %.9g %.9g", c.p0.x, c.p0.y, c.p1.x, c.p1.y,
                  c.p2.x, c.p2.y, c.p3.x, c.p3.y);
    return text;
}

inline testing::AssertionResult PointsNear(Point2 actual, Point2 expected, double tolerance) {
    if (geometry::Distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Describe(actual) << " is " << geometry::Distance(actual, expected) << " from "
                                       << Describe(expected) << " (tolerance " << tolerance << ")";
}

// Random control points in a square of the given size, from a seeded engine.
inline CubicSegment RandomCubic(std::mt19937& engine, double size) {
    std::uniform_real_distribution<double> coordinate(0, size);
    const auto point = [&] { return Point2{coordinate(engine), coordinate(engine)}; };
    const Point2 p0 = point();
    const Point2 p1 = point();
    const Point2 p2 = point();
    const Point2 p3 = point();
    return geometry::MakeCubic(p0, p1, p2, p3);
}

// A crossing found by the oracle, as parameters on both curves.
struct OracleCrossing {
    double tA;
    double tB;
};

// Crossings of two curves by plain recursive subdivision on control boxes, independent of the
// clipping search. Pieces shrink until their boxes are below `resolution`; results closer than
// `merge` (in artwork points) are one crossing. Meant for transversal crossings only: tangent
// or overlapping curves make it slow and imprecise.
inline std::vector<OracleCrossing> SubdivisionCrossings(const CubicSegment& a, const CubicSegment& b,
                                                        double resolution = 1e-7, double merge = 0.01) {
    std::vector<OracleCrossing> found;
    struct Piece {
        CubicSegment curve;
        double t0, t1;
    };
    const auto size = [](const geometry::Box& box) { return std::max(box.maxX - box.minX, box.maxY - box.minY); };
    const auto recurse = [&](const auto& self, const Piece& pa, const Piece& pb, int depth) -> void {
        const geometry::Box boxA = geometry::ControlBox(pa.curve);
        const geometry::Box boxB = geometry::ControlBox(pb.curve);
        if (boxA.minX > boxB.maxX || boxB.minX > boxA.maxX || boxA.minY > boxB.maxY || boxB.minY > boxA.maxY) return;
        constexpr int kMaxDepth = 60;
        if ((size(boxA) < resolution && size(boxB) < resolution) || depth > kMaxDepth) {
            const OracleCrossing crossing{(pa.t0 + pa.t1) / 2, (pb.t0 + pb.t1) / 2};
            const Point2 p = geometry::PointAt(a, crossing.tA);
            for (const OracleCrossing& known : found) {
                if (geometry::Distance(geometry::PointAt(a, known.tA), p) < merge) return;
            }
            found.push_back(crossing);
            return;
        }
        const auto split = [](const Piece& piece) {
            const geometry::SplitHalves halves = geometry::SplitAtPlain(piece.curve, 0.5);
            const double middle = (piece.t0 + piece.t1) / 2;
            return std::pair<Piece, Piece>{{halves.left, piece.t0, middle}, {halves.right, middle, piece.t1}};
        };
        const auto [a0, a1] = split(pa);
        const auto [b0, b1] = split(pb);
        self(self, a0, b0, depth + 1);
        self(self, a0, b1, depth + 1);
        self(self, a1, b0, depth + 1);
        self(self, a1, b1, depth + 1);
    };
    recurse(recurse, Piece{a, 0, 1}, Piece{b, 0, 1}, 0);
    return found;
}

}  // namespace cwtest
