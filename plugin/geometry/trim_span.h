// The stretch of a path that a trim removes: the crossings with the cutting paths nearest before
// and after a position on the path, and where they lie on the cutters.
//
// Positions on the trimmed path are ordered by (piece index, t). A crossing lies before the
// position when it comes strictly earlier, otherwise after (equality included). On an open path
// a side without a crossing runs to the path's own end; a closed path needs two crossings, and
// the stretch may run over its closing point.
#pragma once

#include "geometry/bezier.h"
#include "geometry/path_segments.h"
#include "geometry/tolerances.h"

#include <optional>
#include <span>
#include <vector>

namespace geometry {

// The t of a stretch end without a crossing: the stretch runs to the path's own end there.
inline constexpr double kPathEndT = -1;

// One end of the stretch: the crossing on the trimmed path (piece index, t) and the cutter met
// there (its position in the cutter list, its piece, the crossing's t on that piece).
struct TrimEnd {
    int index = 0;
    double t = kPathEndT;
    int cutter = -1;
    int cutIndex = 0;
    double cutT = 0;
};

inline bool IsCrossing(const TrimEnd& end) { return end.t > kCrossingTFloor; }

// The stretch from start forward (in the path's direction) to end.
struct TrimSpan {
    TrimEnd start;
    TrimEnd end;
};

// A cutting path as the host stores it: its anchors (piece j runs from anchor j to anchor j + 1,
// the closing piece of a closed path back to anchor 0), and whether it is the trimmed path itself
// (then each piece is searched for a loop of its own instead of against itself).
struct TrimCutter {
    std::span<const PathSegment> anchors;
    bool closed = false;
    bool isTrimmedPath = false;
};

// The stretch around `at` on the path made of `pieces`, cut by every crossing with the cutters,
// or nothing when there is none to remove: no crossing at all, or a closed path that the
// crossings do not cut in two places. A crossing within kSameCrossingDistance of an anchor of
// the path is taken at the anchor. Crossings at an open path's own end anchors are not cut
// points (the path already ends there; a stretch up to them would leave nothing behind), and a
// closed path's stretch whose two ends are one crossing reported twice is not offered. Pairs of
// pieces whose control boxes lie too far apart to meet are not searched at all, so only the
// cutters near the path cost more than a look at their anchors.
std::optional<TrimSpan> ComputeTrimSpan(std::span<const CubicSegment> pieces, bool closed, PathPosition at,
                                        std::span<const TrimCutter> cutters);

}  // namespace geometry
