// Straight-line primitives: implicit lines, their intersection, straight segments crossing, the
// orientation of three points and the projection of a point onto a line.
#pragma once

#include "geometry/paired.h"
#include "geometry/point.h"

#include <optional>

namespace geometry {

// The line a·x + b·y + c = 0.
struct ImplicitLine {
    double a = 0;
    double b = 0;
    double c = 0;
};

// The line through u and v: a = u.y − v.y, b = v.x − u.x, c = u.x·v.y − v.x·u.y. Equal points
// give a = b = c = 0, a "line" that every intersection rejects as parallel.
// Inline, as is IntersectLines: the tangent-circle solver calls both in its innermost loop.
inline ImplicitLine LineThrough(Point2 u, Point2 v) { return {u.y - v.y, v.x - u.x, u.x * v.y - v.x * u.y}; }

// The common point of two lines; nothing when the determinant a1·b2 − b1·a2 is below
// kZeroProduct in magnitude (parallel or coincident lines, or a degenerate line).
inline std::optional<Point2> IntersectLines(const ImplicitLine& first, const ImplicitLine& second) {
    const double determinant = first.a * second.b - first.b * second.a;
    // Parallel or degenerate lines have no single common point.
    if (std::abs(determinant) < kZeroProduct) return std::nullopt;
    const DoublePair meet = DividePair(first.b * second.c - second.b * first.c, determinant,
                                       first.c * second.a - second.c * first.a, determinant);
    return Point2{meet.first, meet.second};
}

// Where the straight segments A–B and P–Q meet, judged with the slack kLineSlack so that
// segments touching at an end point meet. Parallel segments never meet, not even collinear
// overlapping ones; a zero-length segment never meets anything.
std::optional<Point2> LineSegmentsIntersection(Point2 a, Point2 b, Point2 p, Point2 q);

// Whether LineSegmentsIntersection finds a meeting point.
bool LineSegmentsCross(Point2 a, Point2 b, Point2 p, Point2 q);

// The side of P relative to the directed line A→B, from
// s = (P.x − A.x)·(B.y − A.y) − (P.y − A.y)·(B.x − A.x): +1 for s > 0 (P to the right when y
// points up), −1 for s < 0, 0 when |s| < kZeroProduct (collinear, or A = B).
int Orientation(Point2 a, Point2 b, Point2 p);

// The foot of the perpendicular from P on the line through X and Y; P itself when X and Y are
// no more than kZeroLength apart (the line has no direction).
Point2 ProjectOntoLine(Point2 p, Point2 x, Point2 y);

}  // namespace geometry
