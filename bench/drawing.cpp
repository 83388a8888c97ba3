/*
 * Builds seeded drawings and picks pointer positions for them. curveDrawing turns random walks
 * into open cubic paths and lineDrawingSvg writes straight ones as SVG text, both on a page sized
 * by pageSide. pointerPositions samples a whole drawing, while focusOf finds one isolated open end
 * and pointerPositionsNear samples around it, so the Focus must come from the same drawing. Random
 * draws move an Rng's state, so adding, dropping or reordering a draw changes what follows it.
 */
#include "drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace cwbench {

// The state advances by a fixed step and the mixing works on a copy, relying on unsigned
// wraparound, so the stream depends only on the seed.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform(double low, double high) {
    // Dropping 11 of the 64 bits leaves 53, which a double holds exactly, and scaling by 2^-53
    // gives a fraction below 1. A draw of 2^52 is one half, so the range 10 to 40 gives 25.
    return low + (high - low) * static_cast<double>(next() >> 11) * 0x1.0p-53;
}

namespace {
constexpr double kPathsPerMillionSquarePoints = 1000.0;
constexpr double kStepMin = 10.0;
constexpr double kStepMax = 40.0;
constexpr double kMaxTurn = std::numbers::pi / 3;
// Pointer positions "a little off" an outline lie this far from it (points): inside the snap
// and hit radius at zoom 1.
constexpr double kNearOutline = 2.0;

// A focus end has no other path within this many points (clear of the hit and snap radius at zoom
// 1), and its empty point none within kEmptyClearance; distances to a path are measured on this
// many points of each piece.
constexpr double kEndClearance = 8.0;
constexpr double kEmptyClearance = 12.0;
constexpr int kSamplesPerPiece = 32;
// The empty point is sought on rings around the end this far apart.
constexpr double kEmptyStep = 4.0;

CWRealPoint point(double x, double y) { return CWRealPoint{static_cast<float>(x), static_cast<float>(y)}; }

// Piece k runs from segment k-1 to segment k, so k starts at 1 and must stay below
// segments.size(). The four Bernstein weights apply to anchor, out handle, in handle and anchor; t
// = 0 and t = 1 give the anchors.
CWRealPoint pointOnPiece(const wb::Art& a, size_t k, double t) {
    const CWPathSegment& s0 = a.segments[k - 1];
    const CWPathSegment& s1 = a.segments[k];
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return point(b0 * s0.anchor.x + b1 * s0.out.x + b2 * s1.in.x + b3 * s1.anchor.x,
                 b0 * s0.anchor.y + b1 * s0.out.y + b2 * s1.in.y + b3 * s1.anchor.y);
}

// A point of a random piece of the path, pushed kNearOutline off the outline sideways.
CWRealPoint offOutline(const wb::Art& a, Rng& rng) {
    // With 5 segments the remainder is 0 to 3 and the piece 1 to 4. The path needs at least two
    // segments, which openPaths ensures.
    const size_t k = 1 + rng.next() % (a.segments.size() - 1);
    const CWRealPoint p = pointOnPiece(a, k, rng.uniform(0.1, 0.9));
    const double angle = rng.uniform(0, 2 * std::numbers::pi);
    return point(p.x + kNearOutline * std::cos(angle), p.y + kNearOutline * std::sin(angle));
}

double distance(CWRealPoint a, CWRealPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Takes the nearest sampled point, so the result can exceed the true distance a little. The first
// anchor seeds the minimum; after that i starts at 1 because each piece begins where the previous
// one ended.
double distanceToPath(const wb::Art& a, CWRealPoint p) {
    double best = distance(a.segments.front().anchor, p);
    for (size_t k = 1; k < a.segments.size(); ++k)
        for (int i = 1; i <= kSamplesPerPiece; ++i)
            best = std::min(best, distance(pointOnPiece(a, k, static_cast<double>(i) / kSamplesPerPiece), p));
    return best;
}

std::vector<const wb::Art*> openPaths(const wb::Document& drawing) {
    std::vector<const wb::Art*> paths;
    for (const auto& [id, art] : drawing.art)
        if (art.type == CW_ART_PATH && art.segments.size() >= 2 && !art.closed) paths.push_back(&art);
    return paths;
}
}  // namespace

// Area grows in step with the path count, so the side grows with its root: 4,000 paths give 1000 *
// sqrt(4) = 2,000 points.
double pageSide(int paths) { return 1000.0 * std::sqrt(paths / kPathsPerMillionSquarePoints); }

wb::Document curveDrawing(int paths, int pieces, uint64_t seed) {
    // Mixing in the path count gives each size its own stream: seed 1 with 1,000 paths starts at
    // 1,001,003.
    Rng rng(seed * 1000003 + static_cast<uint64_t>(paths));
    wb::Document doc = wb::newDocument();
    const double side = pageSide(paths);
    doc.page = CWRealRect{0.0f, static_cast<float>(side), static_cast<float>(side), 0.0f};
    for (int n = 0; n < paths; ++n) {
        double x = rng.uniform(0, side), y = rng.uniform(0, side);
        double angle = rng.uniform(0, 2 * std::numbers::pi);
        wb::Art art;
        art.type = CW_ART_PATH;
        art.paint = wb::defaultPaint();
        for (int k = 0; k <= pieces; ++k) {
            const double step = rng.uniform(kStepMin, kStepMax);
            // Both handles lie on one line through the anchor, which keeps the joint smooth, and
            // measure a third of the step leaving it. They use the angle before the turn below, so
            // the next anchor can lie up to 60 degrees off the out handle.
            const double hx = std::cos(angle) * step / 3, hy = std::sin(angle) * step / 3;
            CWPathSegment s{};
            s.anchor = point(x, y);
            s.in = point(x - hx, y - hy);
            s.out = point(x + hx, y + hy);
            s.corner = 0;
            art.segments.push_back(s);
            angle += rng.uniform(-kMaxTurn, kMaxTurn);
            x += std::cos(angle) * step;
            y += std::sin(angle) * step;
        }
        art.svgId = "p" + std::to_string(n + 1);
        wb::addArt(doc, std::move(art), doc.currentLayer);
    }
    return doc;
}

std::vector<CWRealPoint> pointerPositions(const wb::Document& drawing, int count, uint64_t seed) {
    Rng rng(seed);
    const std::vector<const wb::Art*> paths = openPaths(drawing);
    const CWRealRect page = drawing.page;
    std::vector<CWRealPoint> out;
    for (int i = 0; i < count; ++i) {
        const int kind = i % 3;
        if (kind == 2 || paths.empty()) {
            out.push_back(point(rng.uniform(page.left, page.right), rng.uniform(page.bottom, page.top)));
            continue;
        }
        const wb::Art& a = *paths[rng.next() % paths.size()];
        if (kind == 0)
            out.push_back(a.segments[1 + rng.next() % (a.segments.size() - 1)].anchor);
        else
            out.push_back(offOutline(a, rng));
    }
    return out;
}

Focus focusOf(const wb::Document& drawing) {
    const std::vector<const wb::Art*> paths = openPaths(drawing);
    const CWRealPoint centre =
        point((drawing.page.left + drawing.page.right) / 2, (drawing.page.bottom + drawing.page.top) / 2);
    std::vector<const wb::Art*> byEnd = paths;
    std::sort(byEnd.begin(), byEnd.end(), [&](const wb::Art* a, const wb::Art* b) {
        return distance(a->segments.back().anchor, centre) < distance(b->segments.back().anchor, centre);
    });
    // Whatever lies near a point lies within a path's reach of it: no piece is longer than kStepMax.
    auto pathsWithin = [&](CWRealPoint p, double radius) {
        std::vector<const wb::Art*> found;
        for (const wb::Art* a : paths)
            for (const CWPathSegment& s : a->segments)
                if (distance(s.anchor, p) <= radius) {
                    found.push_back(a);
                    break;
                }
        return found;
    };
    // The anchor search is widened by kStepMax because an outline can pass close by while its
    // anchors are farther off: a clearance of 8 considers paths with an anchor within 48. Only
    // those get the costlier sampled distance. A null except makes every open path count.
    auto clearOf = [&](CWRealPoint p, double clearance, const wb::Art* except) {
        for (const wb::Art* a : pathsWithin(p, clearance + kStepMax))
            if (a != except && distanceToPath(*a, p) < clearance) return false;
        return true;
    };
    Focus focus;
    for (const wb::Art* a : byEnd) {
        if (!clearOf(a->segments.back().anchor, kEndClearance, a)) continue;
        focus.path = a->id;
        focus.end = a->segments.back().anchor;
        // Piece 2 reads segments 1 and 2, so the path needs at least three anchors.
        focus.onPath = pointOnPiece(*a, 2, 0.5);
        break;
    }
    if (focus.path == 0) throw std::runtime_error("no open end in the drawing is clear of the other paths");
    auto emptyNear = [&](CWRealPoint c) -> std::optional<CWRealPoint> {
        for (double r = kEmptyStep; r <= kFocusRadius; r += kEmptyStep) {
            // Points sit about 4 apart along each ring: 6 at radius 4, 12 at radius 8. Those two
            // rings cannot succeed, since the focus end itself is closer than kEmptyClearance; the
            // search goes on outwards to 60.
            const int steps = static_cast<int>(2 * std::numbers::pi * r / kEmptyStep);
            for (int i = 0; i < steps; ++i) {
                const double angle = 2 * std::numbers::pi * i / steps;
                const CWRealPoint p = point(c.x + r * std::cos(angle), c.y + r * std::sin(angle));
                if (clearOf(p, kEmptyClearance, nullptr)) return p;
            }
        }
        return std::nullopt;
    };
    const std::optional<CWRealPoint> empty = emptyNear(focus.end);
    if (!empty) throw std::runtime_error("no point near the focus end is clear of every path");
    focus.empty = *empty;
    // The end is an anchor of its own path, so this list includes the focus path.
    for (const wb::Art* a : pathsWithin(focus.end, kFocusRadius)) focus.near.push_back(a->id);
    return focus;
}

// At least one path must remain after the filter, because the draw takes a remainder by
// near.size(); for Near::Ends that means a neighbour besides the focus path.
std::vector<CWRealPoint> pointerPositionsNear(const wb::Document& drawing, const Focus& focus, Near kind, int count,
                                              uint64_t seed) {
    Rng rng(seed);
    std::vector<const wb::Art*> near;
    for (wb::ArtId id : focus.near)
        if (kind != Near::Ends || id != focus.path) near.push_back(wb::findArt(drawing, id));
    std::vector<CWRealPoint> out;
    for (int i = 0; i < count; ++i) {
        const wb::Art& a = *near[rng.next() % near.size()];
        // Mixed cycles through 0, 1 and 2, Outlines stays at 1, and Ends uses 3, the last branch.
        const int third = kind == Near::Mixed ? i % 3 : kind == Near::Outlines ? 1 : 3;
        if (third == 0) {
            out.push_back(a.segments[rng.next() % a.segments.size()].anchor);
        } else if (third == 1) {
            out.push_back(offOutline(a, rng));
        } else if (third == 2) {
            // The root spreads points evenly over the disc: a draw of 0.25 gives radius 30, and
            // the disc of that radius has a quarter of the full area.
            const double r = kFocusRadius * std::sqrt(rng.uniform(0, 1));
            const double angle = rng.uniform(0, 2 * std::numbers::pi);
            out.push_back(point(focus.end.x + r * std::cos(angle), focus.end.y + r * std::sin(angle)));
        } else {
            out.push_back(rng.next() % 2 == 0 ? a.segments.front().anchor : a.segments.back().anchor);
        }
    }
    return out;
}

std::string lineDrawingSvg(int paths, uint64_t seed) {
    Rng rng(seed * 1000003 + static_cast<uint64_t>(paths));
    const double side = pageSide(paths);
    std::string out;
    out.reserve(static_cast<size_t>(paths) * 130 + 512);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                  "viewBox=\"0 0 %.0f %.0f\">\n  <g id=\"layer1\">\n",
                  side, side, side, side);
    out += buffer;
    for (int n = 0; n < paths; ++n) {
        // The start lies on the page, but the far end may reach up to kStepMax beyond it.
        const double x = rng.uniform(0, side), y = rng.uniform(0, side);
        const double angle = rng.uniform(0, 2 * std::numbers::pi);
        const double length = rng.uniform(kStepMin, kStepMax);
        std::snprintf(buffer, sizeof buffer,
                      "    <path id=\"path%d\" d=\"M %.3f,%.3f L %.3f,%.3f\" "
                      "style=\"fill:none;stroke:#000000;stroke-width:0.26458px\"/>\n",
                      n + 1, x, y, x + length * std::cos(angle), y + length * std::sin(angle));
        out += buffer;
    }
    out += "  </g>\n</svg>\n";
    return out;
}

}  // namespace cwbench
