// Which open paths join into which chains, decided from their end points alone.
//
// The pieces are taken in their given order. A chain starts from the first piece not yet used
// and grows at either end by the piece with the nearest end point, strictly nearer winning and,
// between pieces equally near, the earlier one. A piece is joined only when it is nearer than the
// search radius, nearer than the chain's own gap between its two ends, and at least as near to
// its end of the chain as the best piece at the other end is to that one (the end of the chain
// is served first). When no piece qualifies the chain is closed if its gap is below the radius.
//
// Two implementations decide exactly the same chains: PlanChainsByScan rescans every remaining
// piece for each join (quadratic; kept as the reference the tests compare with), PlanChains
// searches a spatial index over the end points (n log n for chains of bounded length).
// Coordinates are assumed finite.
#pragma once

#include "geometry/point.h"

#include <cstddef>
#include <vector>

namespace geometry {

// The two end points of one open path.
struct ChainEnds {
    Point2 start;  // its first anchor
    Point2 end;    // its last anchor
};

// The distance of a piece to p: the nearer of its two ends. Every comparison of the chaining is
// made on values computed by this one function, so that ties are ties in both implementations.
double EndDistance(const ChainEnds& piece, Point2 p);

// One piece joined onto a chain.
struct ChainLink {
    std::size_t piece = 0;
    bool atStart = false;   // prepended before the chain's start (else appended after its end)
    bool reversed = false;  // joined with its last anchor first
    friend bool operator==(const ChainLink&, const ChainLink&) = default;
};

// One chain: the piece it starts from, the links in the order they were made, and whether it is
// closed at the end.
struct Chain {
    std::size_t first = 0;
    std::size_t linkBegin = 0;  // [linkBegin, linkEnd) in JoinPlan::links
    std::size_t linkEnd = 0;
    bool closes = false;
    friend bool operator==(const Chain&, const Chain&) = default;
};

// Every piece lies in exactly one chain; chains are in the order they were started.
struct JoinPlan {
    std::vector<Chain> chains;
    std::vector<ChainLink> links;
    friend bool operator==(const JoinPlan&, const JoinPlan&) = default;
};

// The reference: a work list rescanned for every join. A radius of 0 or less (or NaN) joins
// nothing and closes nothing.
JoinPlan PlanChainsByScan(const std::vector<ChainEnds>& pieces, double radius);

// The same plan through a spatial index over the end points.
JoinPlan PlanChains(const std::vector<ChainEnds>& pieces, double radius);

}  // namespace geometry
