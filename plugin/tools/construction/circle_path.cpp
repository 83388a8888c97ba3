#include "tools/construction/circle_path.h"

#include "framework/path_access.h"
#include "geometry/arcs.h"
#include "geometry/tolerances.h"
#include "host/error.h"
#include "host/host_services.h"

#include <algorithm>
#include <vector>

namespace Tools {

using geometry::Point2;

geometry::SegmentArray CirclePathFromPoints(std::span<const Point2> points, Point2 centre, std::uint8_t corner) {
    geometry::SegmentArray segments;
    if (points.empty()) return segments;
    const double radius = geometry::Distance(points.front(), centre);

    struct OnCircle {
        Point2 point;
        double angle;
    };
    std::vector<OnCircle> sorted;
    sorted.reserve(points.size());
    for (const Point2 point : points) sorted.push_back({point, geometry::AngleOf(point - centre)});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const OnCircle& a, const OnCircle& b) { return a.angle < b.angle; });

    double angle = sorted.front().angle;
    double remaining = geometry::kTwoPi;
    size_t next = 1;
    while (remaining >= geometry::kFullTurnRemainder) {
        const double quarter = angle + geometry::kHalfPi;
        geometry::CubicSegment arc;
        double sweep = 0;
        if (next < sorted.size() && sorted[next].angle - quarter <= geometry::kQuarterTurnSlack) {
            // The arc runs to the next given point, which becomes its exact end.
            sweep = std::min(geometry::NormalizeAngle2Pi(sorted[next].angle - angle), remaining);
            const geometry::CubicSegment piece = geometry::ArcToCubic(radius, angle, sweep, centre);
            arc = geometry::MakeCubic(piece.p0, piece.p1, piece.p2, sorted[next].point);
            angle = sorted[next].angle;
            ++next;
        } else {
            sweep = std::min(geometry::NormalizeAngle2Pi(quarter - angle), remaining);
            arc = geometry::ArcToCubic(radius, angle, sweep, centre);
            angle = geometry::NormalizeAngle2Pi(quarter);
        }
        // A circle beyond the host's single precision is no circle the document can hold.
        if (!geometry::FitsFloatCubic(arc)) return {};
        geometry::AppendCubic(segments, arc, corner);
        remaining -= sweep;
    }
    return segments;
}

void CloseCirclePath(geometry::SegmentArray& segments) {
    if (segments.size() < 2) return;
    segments.front().in = segments.back().in;
    segments.pop_back();
}

CWArt WriteNewCirclePath(HostServices& host, const geometry::SegmentArray& closedCircle, bool deselectOthers) {
    if (closedCircle.empty()) return nullptr;
    CWArt reference = nullptr;
    int16_t paintOrder = 0;
    int32_t editable = 0;
    ai::Check(host.artGetInsertionPoint(&reference, &paintOrder, &editable));
    if (editable == 0) return nullptr;
    // Made whole or not at all: an empty or open path left behind would be no circle yet trip
    // every tool that reads it.
    const CWArt path = NewPathArt(host, paintOrder, reference, [&](CWArt made) {
        ai::Check(host.pathSetClosed(made, 1));
        WriteSegments(host, made, closedCircle);
    });
    // The circle exists now; a refused selection or centre mark only leaves it looking
    // unselected, so the tool goes on.
    if (deselectOthers) (void)host.matchDeselectAll();
    (void)host.artSetUserAttr(path, CW_ATTR_FULLY_SELECTED, CW_ATTR_FULLY_SELECTED);
    (void)host.artSetCenterPointVisible(path, 1);
    return path;
}

}  // namespace Tools
