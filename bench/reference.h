// Brute-force crossings of two cubic segments, independent of the kernel: both curves are halved
// until their control boxes are smaller than a tolerance, pairs of pieces whose boxes lie apart
// are dropped, and the surviving leaves are merged into roots.
#pragma once

#include "geometry/bezier.h"

#include <vector>

namespace cwbench {

// One root: the box of parameters its leaves cover (a transversal crossing gives a tiny box, a
// tangential touch a longer one, a curve that is a single point the whole range of its
// parameter) and the leaf whose curve points were closest.
struct ReferenceRoot {
    double tA0 = 0, tA1 = 0;
    double tB0 = 0, tB1 = 0;
    double bestA = 0, bestB = 0;
    double bestDistance = 0;
};

struct ReferenceResult {
    std::vector<ReferenceRoot> roots;
    long nodes = 0;
    // The node cap was reached: the roots may be incomplete.
    bool capped = false;
};

inline constexpr double kReferenceTolerance = 1e-9;
// Leaves whose parameter boxes come this close belong to one root. Far below the spacing of the
// closest distinct crossings in the corpus (two crossings 1e-6 apart in height lie ~1e-4 apart in
// parameter), far above the gaps rounding leaves in a chain of leaves.
inline constexpr double kReferenceLeafMerge = 1e-7;

ReferenceResult ReferenceIntersections(const geometry::CubicSegment& a, const geometry::CubicSegment& b,
                                       double tolerance = kReferenceTolerance, long nodeCap = 200'000'000);

// The curve point by de Casteljau on the control points (not the kernel's power basis).
geometry::Point2 ReferencePoint(const geometry::CubicSegment& curve, double t);

// Distance between the two curves at (tA, tB), evaluated as above.
double ReferenceDistance(const geometry::CubicSegment& a, const geometry::CubicSegment& b, double tA, double tB);

// Merges roots whose parameter boxes lie closer than `threshold` in both parameters (single
// linkage); the merged root keeps the union box and the best leaf.
std::vector<ReferenceRoot> MergeRoots(std::vector<ReferenceRoot> roots, double threshold);

// How far (tA, tB) lies from the root's parameter box: the larger of the two parameter gaps.
double ParameterGap(const ReferenceRoot& root, double tA, double tB);

}  // namespace cwbench
