/*
 * Finds where two cubics meet by exhaustive subdivision, as a yardstick for faster searches.
 * ReferenceIntersections hands both curves to a Search, whose Visit recurses over pairs of pieces,
 * drops pairs whose boxes are apart and passes the small survivors to AddLeaf. AddLeaf groups
 * leaves into roots as they arrive, and MergeRoots joins the groups that still touch at the end.
 * The pieces carry their parameter ranges down the recursion, so a leaf knows where on the
 * original curves it lies.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cwbench {

namespace {

struct Piece {
    double x[4];
    double y[4];
    double t0;
    double t1;
};

struct Bounds {
    double minX, minY, maxX, maxY;
};

Piece PieceOf(const geometry::CubicSegment& c) {
    return {{c.p0.x, c.p1.x, c.p2.x, c.p3.x}, {c.p0.y, c.p1.y, c.p2.y, c.p3.y}, 0.0, 1.0};
}

// A Bézier curve stays inside the hull of its control points, so this box contains the whole
// piece, though it may be larger than the curve needs.
Bounds BoundsOf(const Piece& p) {
    return {std::min({p.x[0], p.x[1], p.x[2], p.x[3]}), std::min({p.y[0], p.y[1], p.y[2], p.y[3]}),
            std::max({p.x[0], p.x[1], p.x[2], p.x[3]}), std::max({p.y[0], p.y[1], p.y[2], p.y[3]})};
}

double Size(const Bounds& b) { return std::max(b.maxX - b.minX, b.maxY - b.minY); }

// Larger of the two axis gaps; 0 when the boxes overlap.
double Gap(const Bounds& p, const Bounds& q) {
    return std::max({0.0, p.minX - q.maxX, q.minX - p.maxX, p.minY - q.maxY, q.minY - p.maxY});
}

// De Casteljau at one half: both halves share mid, so no gap opens between them. For 0, 0, 8, 8
// the left half is 0, 0, 2, 4 and the right half 4, 6, 8, 8.
void Halve(const double (&c)[4], double (&l)[4], double (&r)[4]) {
    const double ab = (c[0] + c[1]) / 2, bc = (c[1] + c[2]) / 2, cd = (c[2] + c[3]) / 2;
    const double abc = (ab + bc) / 2, bcd = (bc + cd) / 2;
    const double mid = (abc + bcd) / 2;
    l[0] = c[0], l[1] = ab, l[2] = abc, l[3] = mid;
    r[0] = mid, r[1] = bcd, r[2] = cd, r[3] = c[3];
}

void Halve(const Piece& p, Piece& left, Piece& right) {
    Halve(p.x, left.x, right.x);
    Halve(p.y, left.y, right.y);
    const double mid = (p.t0 + p.t1) / 2;
    left.t0 = p.t0, left.t1 = mid;
    right.t0 = mid, right.t1 = p.t1;
}

// Distance between the intervals [a0, a1] and [b0, b1], with ends in ascending order; 0 when they
// touch or overlap. For [0.1, 0.2] and [0.5, 0.6] it is 0.3.
double BoxGap(double a0, double a1, double b0, double b1) { return std::max({0.0, b0 - a1, a0 - b1}); }

// Both parameters must be close: a curve passing twice through one point of the other gives two
// roots with equal tB but different tA. The comparison is strict, so a threshold of 0 merges
// nothing.
bool Near(const ReferenceRoot& p, const ReferenceRoot& q, double threshold) {
    return BoxGap(p.tA0, p.tA1, q.tA0, q.tA1) < threshold && BoxGap(p.tB0, p.tB1, q.tB0, q.tB1) < threshold;
}

void Absorb(ReferenceRoot& into, const ReferenceRoot& from) {
    into.tA0 = std::min(into.tA0, from.tA0), into.tA1 = std::max(into.tA1, from.tA1);
    into.tB0 = std::min(into.tB0, from.tB0), into.tB1 = std::max(into.tB1, from.tB1);
    // The three best values move together, and a tie keeps the earlier leaf.
    if (from.bestDistance < into.bestDistance) {
        into.bestA = from.bestA, into.bestB = from.bestB, into.bestDistance = from.bestDistance;
    }
}

class Search {
public:
    Search(const geometry::CubicSegment& a, const geometry::CubicSegment& b, double tolerance, long nodeCap)
        : a_(a), b_(b), tolerance_(tolerance), nodeCap_(nodeCap) {}

    // Call once per Search, since the result is moved out. A capped search still merges and
    // returns the roots found so far.
    ReferenceResult Run() {
        Visit(PieceOf(a_), PieceOf(b_));
        result_.roots = MergeRoots(std::move(result_.roots), kReferenceLeafMerge);
        return std::move(result_);
    }

private:
    void Visit(const Piece& p, const Piece& q) {
        if (result_.capped) return;
        // With a cap of 3 the fourth visit sets the flag, and the check above then unwinds the
        // remaining recursion without counting further nodes.
        if (++result_.nodes > nodeCap_) {
            result_.capped = true;
            return;
        }
        const Bounds bp = BoundsOf(p);
        const Bounds bq = BoundsOf(q);
        // The tolerance as slack: a point written from another evaluation of the curve lies
        // a rounding error off it, and must still meet it.
        if (Gap(bp, bq) > tolerance_) return;
        // Only a piece still larger than the tolerance is halved. A curve that is a single point
        // is therefore never split, and its leaves keep the full range 0 to 1.
        const bool splitP = Size(bp) > tolerance_;
        const bool splitQ = Size(bq) > tolerance_;
        if (!splitP && !splitQ) {
            AddLeaf(p, q);
            return;
        }
        Piece p1, p2, q1, q2;
        if (splitP && splitQ) {
            Halve(p, p1, p2);
            Halve(q, q1, q2);
            Visit(p1, q1);
            Visit(p1, q2);
            Visit(p2, q1);
            Visit(p2, q2);
        } else if (splitP) {
            Halve(p, p1, p2);
            Visit(p1, q);
            Visit(p2, q);
        } else {
            Halve(q, q1, q2);
            Visit(p, q1);
            Visit(p, q2);
        }
    }

    void AddLeaf(const Piece& p, const Piece& q) {
        const double tA = (p.t0 + p.t1) / 2;
        const double tB = (q.t0 + q.t1) / 2;
        // The distance is measured on the original curves, not on the halved control points.
        const ReferenceRoot leaf{p.t0, p.t1, q.t0, q.t1, tA, tB, ReferenceDistance(a_, b_, tA, tB)};
        // Leaves arrive in runs along a root: the most recent roots are the likely owners.
        for (auto it = result_.roots.rbegin(); it != result_.roots.rend(); ++it) {
            if (Near(*it, leaf, kReferenceLeafMerge)) {
                // Only the first near root takes the leaf. If the leaf bridges two roots, they
                // stay separate here until Run calls MergeRoots.
                Absorb(*it, leaf);
                return;
            }
        }
        result_.roots.push_back(leaf);
    }

    const geometry::CubicSegment& a_;
    const geometry::CubicSegment& b_;
    double tolerance_;
    long nodeCap_;
    ReferenceResult result_;
};

}  // namespace

ReferenceResult ReferenceIntersections(const geometry::CubicSegment& a, const geometry::CubicSegment& b,
                                       double tolerance, long nodeCap) {
    return Search(a, b, tolerance, nodeCap).Run();
}

geometry::Point2 ReferencePoint(const geometry::CubicSegment& curve, double t) {
    const auto lerp = [t](geometry::Point2 p, geometry::Point2 q) { return p + (q - p) * t; };
    const geometry::Point2 ab = lerp(curve.p0, curve.p1), bc = lerp(curve.p1, curve.p2), cd = lerp(curve.p2, curve.p3);
    return lerp(lerp(ab, bc), lerp(bc, cd));
}

double ReferenceDistance(const geometry::CubicSegment& a, const geometry::CubicSegment& b, double tA, double tB) {
    return geometry::Distance(ReferencePoint(a, tA), ReferencePoint(b, tB));
}

std::vector<ReferenceRoot> MergeRoots(std::vector<ReferenceRoot> roots, double threshold) {
    // Merging can bring a root near one it was not near before: repeat until nothing moves.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            for (std::size_t j = i + 1; j < roots.size();) {
                if (Near(roots[i], roots[j], threshold)) {
                    Absorb(roots[i], roots[j]);
                    // The next root slides into slot j, so j must not advance here.
                    roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                } else {
                    ++j;
                }
            }
        }
    }
    return roots;
}

// The point counts as an interval of zero length, so the result is 0 anywhere inside the root's
// box or on its edge.
double ParameterGap(const ReferenceRoot& root, double tA, double tB) {
    return std::max(BoxGap(root.tA0, root.tA1, tA, tA), BoxGap(root.tB0, root.tB1, tB, tB));
}

}  // namespace cwbench
