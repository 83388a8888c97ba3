#include "geometry/chaining.h"

#include "geometry/tolerances.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace geometry {

double EndDistance(const ChainEnds& piece, Point2 p) {
    return std::min(Distance(piece.start, p), Distance(piece.end, p));
}

namespace {

// Joining at the chain's end: the piece comes reversed when its last anchor is strictly nearer.
bool ReversedAtEnd(const ChainEnds& piece, Point2 chainEnd) {
    return Distance(piece.start, chainEnd) > Distance(piece.end, chainEnd);
}
// Joining at the chain's start: reversed when its first anchor is strictly nearer.
bool ReversedAtStart(const ChainEnds& piece, Point2 chainStart) {
    return Distance(piece.end, chainStart) > Distance(piece.start, chainStart);
}

// The chain being grown: its current two ends and the plan it writes into.
struct GrowingChain {
    Chain chain;
    Point2 start;
    Point2 end;

    GrowingChain(JoinPlan& plan, const std::vector<ChainEnds>& pieces, std::size_t first)
        : start(pieces[first].start), end(pieces[first].end) {
        chain.first = first;
        chain.linkBegin = plan.links.size();
    }
    void Append(JoinPlan& plan, const std::vector<ChainEnds>& pieces, std::size_t piece) {
        const bool reversed = ReversedAtEnd(pieces[piece], end);
        plan.links.push_back({piece, false, reversed});
        end = reversed ? pieces[piece].start : pieces[piece].end;
    }
    void Prepend(JoinPlan& plan, const std::vector<ChainEnds>& pieces, std::size_t piece) {
        const bool reversed = ReversedAtStart(pieces[piece], start);
        plan.links.push_back({piece, true, reversed});
        start = reversed ? pieces[piece].end : pieces[piece].start;
    }
    void Finish(JoinPlan& plan, double radius) {
        chain.linkEnd = plan.links.size();
        chain.closes = Distance(start, end) < radius;
        plan.chains.push_back(chain);
    }
};

// ---- the reference: every join rescans the work list ----------------------------------------

// The best candidate for one end of the chain so far.
struct NearestCandidate {
    bool found = false;
    std::size_t position = 0;  // in the work list
    double distance = 0;

    void Offer(std::size_t candidatePosition, double candidateDistance) {
        if (!found || candidateDistance < distance) {
            found = true;
            position = candidatePosition;
            distance = candidateDistance;
        }
    }
};

}  // namespace

JoinPlan PlanChainsByScan(const std::vector<ChainEnds>& pieces, double radius) {
    JoinPlan plan;
    std::vector<std::size_t> work(pieces.size());
    std::iota(work.begin(), work.end(), std::size_t{0});
    while (!work.empty()) {
        GrowingChain chain(plan, pieces, work.front());
        work.erase(work.begin());
        for (;;) {
            NearestCandidate atEnd;
            NearestCandidate atStart;
            for (std::size_t position = 0; position < work.size(); ++position) {
                const ChainEnds& candidate = pieces[work[position]];
                atEnd.Offer(position, EndDistance(candidate, chain.end));
                atStart.Offer(position, EndDistance(candidate, chain.start));
            }
            const double gap = Distance(chain.start, chain.end);
            if (atEnd.found && (!atStart.found || atEnd.distance <= atStart.distance) && atEnd.distance < gap &&
                atEnd.distance < radius) {
                chain.Append(plan, pieces, work[atEnd.position]);
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(atEnd.position));
                continue;
            }
            if (atStart.found && (!atEnd.found || atStart.distance <= atEnd.distance) && atStart.distance < gap &&
                atStart.distance < radius) {
                chain.Prepend(plan, pieces, work[atStart.position]);
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(atStart.position));
                continue;
            }
            break;
        }
        chain.Finish(plan, radius);
    }
    return plan;
}

namespace {

// ---- the index: a k-d tree over both end points of every piece ------------------------------

// A static tree built once; removing a piece only marks its two entries dead and counts them off
// the nodes above, so that empty subtrees are skipped.
class EndPointIndex {
public:
    explicit EndPointIndex(const std::vector<ChainEnds>& pieces);

    void Remove(std::size_t piece);

    struct Found {
        bool found = false;
        std::size_t piece = 0;
        double distance = 0;
    };
    // The live piece nearest to p with EndDistance below `bound`; between equally near pieces the
    // one with the lower index.
    Found Nearest(Point2 p, double bound) const;

private:
    struct Entry {
        Point2 point;
        std::uint32_t piece;
    };
    struct Node {
        Point2 low, high;  // bounding box of the node's entries
        std::uint32_t begin = 0, end = 0;
        std::uint32_t children = 0;  // index of the first child, the second follows; 0: a leaf
    };
    static constexpr std::uint32_t kNoNode = std::numeric_limits<std::uint32_t>::max();
    // Few enough entries that scanning them beats descending further.
    static constexpr std::uint32_t kLeafSize = 16;

    void Build(std::uint32_t node, std::uint32_t begin, std::uint32_t end);
    // The squared distance from p to the node's box: no entry of the node is nearer.
    static double LowerBoundSquared(const Node& node, Point2 p);

    std::vector<Entry> entries_;
    std::vector<std::uint8_t> live_;           // per entry
    std::vector<std::uint32_t> leafOf_;        // per entry: its leaf
    std::vector<std::uint32_t> entryOfPiece_;  // two per piece
    std::vector<Node> nodes_;
    // Per node, apart from the boxes so that removals touch little memory.
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint32_t> liveCount_;
};

EndPointIndex::EndPointIndex(const std::vector<ChainEnds>& pieces) {
    if (pieces.size() >= std::numeric_limits<std::uint32_t>::max() / 2)
        throw std::length_error("too many pieces to chain");
    const auto count = static_cast<std::uint32_t>(pieces.size());
    entries_.reserve(2 * std::size_t{count});
    for (std::uint32_t i = 0; i < count; ++i) {
        entries_.push_back({pieces[i].start, i});
        entries_.push_back({pieces[i].end, i});
    }
    live_.assign(entries_.size(), 1);
    leafOf_.assign(entries_.size(), kNoNode);
    nodes_.reserve(entries_.size() / (kLeafSize / 2) + 1);
    if (entries_.empty()) return;
    nodes_.emplace_back();
    parent_.push_back(kNoNode);
    liveCount_.push_back(0);
    Build(0, 0, static_cast<std::uint32_t>(entries_.size()));

    entryOfPiece_.assign(entries_.size(), kNoNode);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        std::uint32_t* slot = &entryOfPiece_[2 * std::size_t{entries_[i].piece}];
        slot[slot[0] == kNoNode ? 0 : 1] = i;
    }
}

void EndPointIndex::Build(std::uint32_t node, std::uint32_t begin, std::uint32_t end) {
    Point2 low = entries_[begin].point;
    Point2 high = low;
    for (std::uint32_t i = begin + 1; i < end; ++i) {
        const Point2 p = entries_[i].point;
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    {
        Node& n = nodes_[node];
        n.low = low;
        n.high = high;
        n.begin = begin;
        n.end = end;
        liveCount_[node] = end - begin;
    }
    if (end - begin <= kLeafSize) {
        for (std::uint32_t i = begin; i < end; ++i) leafOf_[i] = node;
        return;
    }
    // Split the wider side at the median.
    const std::uint32_t middle = begin + (end - begin) / 2;
    const auto first = entries_.begin() + begin;
    if (high.x - low.x >= high.y - low.y) {
        std::nth_element(first, entries_.begin() + middle, entries_.begin() + end,
                         [](const Entry& a, const Entry& b) { return a.point.x < b.point.x; });
    } else {
        std::nth_element(first, entries_.begin() + middle, entries_.begin() + end,
                         [](const Entry& a, const Entry& b) { return a.point.y < b.point.y; });
    }
    const auto children = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    nodes_.emplace_back();
    parent_.insert(parent_.end(), {node, node});
    liveCount_.insert(liveCount_.end(), {0, 0});
    nodes_[node].children = children;
    Build(children, begin, middle);
    Build(children + 1, middle, end);
}

void EndPointIndex::Remove(std::size_t piece) {
    for (int k = 0; k < 2; ++k) {
        const std::uint32_t entry = entryOfPiece_[2 * piece + static_cast<std::size_t>(k)];
        if (live_[entry] == 0) continue;
        live_[entry] = 0;
        for (std::uint32_t n = leafOf_[entry]; n != kNoNode; n = parent_[n]) --liveCount_[n];
    }
}

double EndPointIndex::LowerBoundSquared(const Node& node, Point2 p) {
    const double dx = p.x < node.low.x ? node.low.x - p.x : (p.x > node.high.x ? p.x - node.high.x : 0.0);
    const double dy = p.y < node.low.y ? node.low.y - p.y : (p.y > node.high.y ? p.y - node.high.y : 0.0);
    return dx * dx + dy * dy;
}

EndPointIndex::Found EndPointIndex::Nearest(Point2 p, double bound) const {
    Found best;
    if (nodes_.empty() || !(bound > 0)) return best;  // no distance is below such a bound
    // Nodes are pruned on squared distances, which need no square root. A node is skipped only
    // when even its nearest possible entry is clearly beyond the bound or the best so far: the
    // slack is far above the rounding of a square and a root, so no entry that could be within
    // the bound, or tie with the best and win by its lower index, is ever skipped. The entries
    // themselves are compared on their exact distances.
    const double boundSquared = bound * bound * (1 + kPruneSlack);
    double bestSquared = boundSquared;
    const auto worthVisiting = [&](std::uint32_t node, double lowestSquared) {
        return liveCount_[node] != 0 && lowestSquared <= bestSquared;
    };
    struct Pending {
        std::uint32_t node;
        double lowestSquared;
    };
    // Depth of a balanced tree over 2^32 entries, with room for the far children waiting.
    Pending stack[128];
    int top = 0;
    stack[top++] = {0, LowerBoundSquared(nodes_[0], p)};
    while (top > 0) {
        const Pending pending = stack[--top];
        if (!worthVisiting(pending.node, pending.lowestSquared)) continue;
        const Node& node = nodes_[pending.node];
        if (node.children == 0) {
            for (std::uint32_t i = node.begin; i < node.end; ++i) {
                if (live_[i] == 0) continue;
                const double d = Distance(entries_[i].point, p);
                if (!(d < bound)) continue;
                const std::size_t piece = entries_[i].piece;
                if (!best.found || d < best.distance || (d == best.distance && piece < best.piece)) {
                    best = {true, piece, d};
                    bestSquared = d * d * (1 + kPruneSlack);
                }
            }
            continue;
        }
        // The nearer child goes on top so that it is searched first and tightens the bound.
        Pending a{node.children, LowerBoundSquared(nodes_[node.children], p)};
        Pending b{node.children + 1, LowerBoundSquared(nodes_[node.children + 1], p)};
        if (b.lowestSquared < a.lowestSquared) std::swap(a, b);
        if (worthVisiting(b.node, b.lowestSquared)) stack[top++] = b;
        if (worthVisiting(a.node, a.lowestSquared)) stack[top++] = a;
    }
    return best;
}

}  // namespace

JoinPlan PlanChains(const std::vector<ChainEnds>& pieces, double radius) {
    JoinPlan plan;
    EndPointIndex index(pieces);
    std::vector<std::uint8_t> used(pieces.size(), 0);
    std::size_t next = 0;  // every piece before it is used
    for (;;) {
        while (next < pieces.size() && used[next] != 0) ++next;
        if (next == pieces.size()) break;
        GrowingChain chain(plan, pieces, next);
        used[next] = 1;
        index.Remove(next);
        for (;;) {
            // A piece at least as far as the chain's own gap or the radius is never joined, and
            // the other end's best piece only matters when it is nearer than both, so searching
            // below the smaller of the two gives the same decisions as a search of everything.
            const double bound = std::min(radius, Distance(chain.start, chain.end));
            const EndPointIndex::Found atEnd = index.Nearest(chain.end, bound);
            const EndPointIndex::Found atStart = index.Nearest(chain.start, bound);
            std::size_t joined = 0;
            if (atEnd.found && (!atStart.found || atEnd.distance <= atStart.distance)) {
                joined = atEnd.piece;
                chain.Append(plan, pieces, joined);
            } else if (atStart.found) {
                joined = atStart.piece;
                chain.Prepend(plan, pieces, joined);
            } else {
                break;
            }
            used[joined] = 1;
            index.Remove(joined);
        }
        chain.Finish(plan, radius);
    }
    return plan;
}

}  // namespace geometry
