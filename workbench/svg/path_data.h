// SVG path data: the parser (every command, relative and absolute, with implicit repeats; arcs
// and quadratics become cubics) and the anchors it yields.
#pragma once

#include "model/affine.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// One anchor with its handles, in the coordinates of the path data. A retracted handle equals
// its anchor: the first anchor's `in` of an open subpath and every end of a straight piece.
struct PathNode {
    Point2d anchor;
    Point2d in;
    Point2d out;
    friend bool operator==(const PathNode&, const PathNode&) = default;
};

struct SubPath {
    std::vector<PathNode> nodes;
    bool closed = false;
    // End points the data names for this subpath (the move-to included). For a closed subpath
    // whose last end point lies exactly on its first, that last point is folded into the first
    // anchor (its in handle comes along), so nodes has one fewer.
    size_t writtenPoints = 0;
    bool foldedClosingPoint = false;
};

struct PathDataError {
    size_t position = 0;  // index of the offending character in the data
    std::string message;
};

struct PathData {
    std::vector<SubPath> subpaths;
    // The first error; the subpaths hold what the commands before it drew (SVG renders a path
    // up to its first error).
    std::optional<PathDataError> error;
};

PathData ParsePathData(std::string_view data);

// The cubic pieces of an elliptical arc from `from` to `to` with SVG's endpoint parameters
// (radii, x axis rotation in degrees, large-arc and sweep flags), each as its two control points
// and end point. Equal end points give no piece; a zero radius gives the straight line as a
// cubic with retracted handles. Radii too small to reach are scaled up, as SVG prescribes.
// Radii so large that the chord vanishes next to them in double precision, and arcs too large
// to compute within the double range, give that straight line too: the pieces are always finite.
struct CubicPiece {
    Point2d c1, c2, end;
};
std::vector<CubicPiece> ArcToCubicPieces(Point2d from, double rx, double ry, double rotationDeg, bool largeArc,
                                         bool sweep, Point2d to);

}  // namespace wb
