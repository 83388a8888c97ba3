/*
 * Finds a circle of a given radius tangent to two picked paths, and supplies the picks and the
 * radius that lead to it. FindTangentCircle turns each hit into a position on its path, reads the
 * pieces of both paths and hands them to the kernel's search together with the caller's cache. An
 * empty result means there is no circle for these picks, while host failures are thrown.
 */
#include "framework/tangent_search.h"

#include "framework/path_picking.h"

#include "framework/path_access.h"
#include "framework/tool_support.h"
#include "geometry/errors.h"
#include "geometry/input_aids.h"
#include "host/error.h"
#include "host/host_call.h"
#include "host/units.h"

#include <vector>

namespace Tools {

namespace {

// Every Bezier piece of the path, read in one request.
std::vector<geometry::CubicSegment> ReadPieces(HostServices& host, CWArt path) {
    // Does not check the art's type; FindTangentCircle has done so through IsLivePathArt.
    const bool closed = IsClosedPath(host, path);
    const geometry::SegmentArray anchors = ReadAllSegments(host, path);
    const int count = closed ? static_cast<int>(anchors.size()) : static_cast<int>(anchors.size()) - 1;
    std::vector<geometry::CubicSegment> pieces;
    // An open path without anchors gives a count of -1, which as size_t would be a huge
    // reservation.
    pieces.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int i = 0; i < count; ++i) pieces.push_back(geometry::BezierFromSegments(anchors, i));
    return pieces;
}

}  // namespace

geometry::Point2 MidpointOfHits(const geometry::PathHit& a, const geometry::PathHit& b) {
    return (geometry::ToPoint2(a.point) + geometry::ToPoint2(b.point)) * 0.5;
}

geometry::PathHit HitSecondPathAt(CWRealPoint point, const geometry::PathHit& first) {
    const geometry::PathHit hit = HitPathElement(Host(), point);
    // Another index on the same path is kept, so both picks may lie on one path. When `first` is
    // empty there is nothing to compare and the hit is returned as found.
    if (hit.present != 0 && first.present != 0 && hit.art == first.art && hit.index == first.index) return {};
    return hit;
}

double DraggedRadius(geometry::Point2 from, geometry::Point2 to, uint16_t modifiers) {
    const double radius = geometry::Distance(from, to);
    if ((modifiers & CW_MOD_SHIFT) == 0) return radius;
    float zoom = 1.0f;
    // Without a zoom from the host the rounding goes on at 1.0; the value is set again in case the
    // failed call changed it.
    if (Host().viewGetZoom(CurrentView(), &zoom) != CW_OK) zoom = 1.0f;
    return geometry::RoundToUnitStep(radius, zoom, displayUnitCode());
}

std::optional<geometry::TangentCircle> FindTangentCircle(HostServices& host, const geometry::PathHit& hitA,
                                                         const geometry::PathHit& hitB, geometry::Point2 reference,
                                                         bool useHits, double radius,
                                                         geometry::TangentGridCache& cache) {
    const auto pathA = static_cast<CWArt>(hitA.art);
    const auto pathB = static_cast<CWArt>(hitB.art);
    // A pick whose art is gone (undone since) or that names no piece has no circle; a host read
    // that fails is no answer at all and is thrown.
    if (hitA.present == 0 || hitB.present == 0) return std::nullopt;
    // Must precede PathPositionOfHit, which throws for art that is gone or not a path instead of
    // giving no position.
    if (!IsLivePathArt(host, pathA) || !IsLivePathArt(host, pathB)) return std::nullopt;
    const std::optional<geometry::PathPosition> pickA = PathPositionOfHit(host, hitA);
    const std::optional<geometry::PathPosition> pickB = PathPositionOfHit(host, hitB);
    if (!pickA || !pickB) return std::nullopt;
    const std::vector<geometry::CubicSegment> piecesA = ReadPieces(host, pathA);
    const std::vector<geometry::CubicSegment> otherPieces =
        pathB == pathA ? std::vector<geometry::CubicSegment>{} : ReadPieces(host, pathB);
    // With both picks on one path the pieces are read once and shared; `otherPieces` then stays
    // empty.
    const std::vector<geometry::CubicSegment>& piecesB = pathB == pathA ? piecesA : otherPieces;

    // The search starts from the two picked points, or with `useHits` false from `reference` for
    // both sides.
    geometry::TangentSearch search =
        useHits ? geometry::StartTangentSearch(geometry::ToPoint2(hitA.point), geometry::ToPoint2(hitB.point), true)
                : geometry::StartTangentSearch(reference, reference, false);
    // The host reads stay outside this block, and only InvalidArgument is turned into an empty
    // result; anything else reaches the caller.
    try {
        if (!geometry::SearchTangentCircle(search, {pathA, piecesA, *pickA}, {pathB, piecesB, *pickB}, reference,
                                           radius, &cache)) {
            return std::nullopt;
        }
    } catch (const geometry::InvalidArgument&) {
        // Pieces the kernel cannot work on: no circle.
        return std::nullopt;
    }
    return search.circle;
}

}  // namespace Tools
