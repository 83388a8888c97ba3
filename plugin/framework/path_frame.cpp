/*
 * Resolves a host hit in two steps, first to a piece index and parameter, then to the piece
 * itself, and evaluates that piece for the frame. ReadPieceAtHit lets errors through; TangentAtHit
 * builds on it and turns them into an empty result.
 */
#include "framework/path_frame.h"

#include "framework/path_access.h"
#include "geometry/errors.h"
#include "host/error.h"

namespace Tools {

PieceAtHit ReadPieceAtHit(HostServices& host, const geometry::PathHit& hit) {
    const geometry::PathPosition position = HitToPathPosition(host, hit);
    return {GetBezier(host, static_cast<CWArt>(hit.art), position.index), position.t};
}

std::optional<PathFrame> TangentAtHit(HostServices& host, const geometry::PathHit& hit) {
    if (hit.present == 0) return std::nullopt;
    try {
        const PieceAtHit at = ReadPieceAtHit(host, hit);
        const geometry::Point2 derivative = geometry::DerivativeAt(at.piece, at.t);
        // A derivative of (3, 4) has length 5, giving tangent (0.6, 0.8) and normal (−0.8, 0.6).
        const geometry::Point2 tangent = derivative / geometry::Length(derivative);
        return PathFrame{geometry::PointAt(at.piece, at.t), tangent, geometry::LeftNormal(tangent)};
    } catch (const ai::Error&) {
        return std::nullopt;
    } catch (const geometry::InvalidArgument&) {
        return std::nullopt;
    }
}

}  // namespace Tools
