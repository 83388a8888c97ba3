// "AI Hit Test Suite" and the curve geometry the host needs for it.
//
// Hit rules of this host:
//  - request 8 (CW_HIT_REQUEST_ALL) and request 2 (CW_HIT_REQUEST_PATHS) both look at the paths
//    of the document (inside groups and compound paths too; a group has no outline of its own),
//    or of the given art and its descendants;
//  - first the nearest anchor within kHitRadiusPixels view pixels: kind CW_HIT_ANCHOR, its index;
//  - otherwise the nearest outline point within that radius: kind CW_HIT_SEGMENT with the piece
//    k that ends at anchor k (piece 0 is the closing piece of a closed path) and t on that piece;
//  - hidden and locked art (or art on a hidden or locked layer) is never hit;
//  - between equally near targets the topmost art wins, and within one path the lower index.
#include "suites/host_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wb {

namespace {

constexpr double kHitRadiusPixels = 4.0;
// Samples per piece before refining the nearest point with Newton steps: enough to land in the
// right basin for any cubic with at most one loop.
constexpr int kNearestSamples = 48;
constexpr int kNewtonSteps = 8;
// A Newton denominator below this means the curve is flat there: stop refining.
constexpr double kFlatDenominator = 1e-18;

struct Vec {
    double x, y;
};
Vec vec(CWRealPoint p) { return Vec{p.x, p.y}; }

Vec bezier(const Cubic& c, double t) {
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return Vec{b0 * c.p0.x + b1 * c.p1.x + b2 * c.p2.x + b3 * c.p3.x,
               b0 * c.p0.y + b1 * c.p1.y + b2 * c.p2.y + b3 * c.p3.y};
}

Vec derivative(const Cubic& c, double t) {
    const double u = 1.0 - t;
    const Vec d0{c.p1.x - c.p0.x, c.p1.y - c.p0.y};
    const Vec d1{c.p2.x - c.p1.x, c.p2.y - c.p1.y};
    const Vec d2{c.p3.x - c.p2.x, c.p3.y - c.p2.y};
    return Vec{3 * (u * u * d0.x + 2 * u * t * d1.x + t * t * d2.x),
               3 * (u * u * d0.y + 2 * u * t * d1.y + t * t * d2.y)};
}

Vec secondDerivative(const Cubic& c, double t) {
    const double u = 1.0 - t;
    const Vec e0{c.p2.x - 2 * c.p1.x + c.p0.x, c.p2.y - 2 * c.p1.y + c.p0.y};
    const Vec e1{c.p3.x - 2 * c.p2.x + c.p1.x, c.p3.y - 2 * c.p2.y + c.p1.y};
    return Vec{6 * (u * e0.x + t * e1.x), 6 * (u * e0.y + t * e1.y)};
}

double squaredDistance(Vec a, Vec b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

}  // namespace

CWRealPoint cubicPoint(const Cubic& c, double t) {
    const Vec p = bezier(c, t);
    return CWRealPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
}

std::pair<double, double> nearestOnCubic(const Cubic& c, CWRealPoint target) {
    const Vec p = vec(target);
    double bestT = 0.0;
    double best = squaredDistance(bezier(c, 0.0), p);
    for (int i = 1; i <= kNearestSamples; ++i) {
        const double t = static_cast<double>(i) / kNearestSamples;
        const double d = squaredDistance(bezier(c, t), p);
        if (d < best) {
            best = d;
            bestT = t;
        }
    }
    double t = bestT;
    for (int step = 0; step < kNewtonSteps; ++step) {
        const Vec b = bezier(c, t);
        const Vec d1 = derivative(c, t);
        const Vec d2 = secondDerivative(c, t);
        const Vec r{b.x - p.x, b.y - p.y};
        const double f = r.x * d1.x + r.y * d1.y;
        const double df = d1.x * d1.x + d1.y * d1.y + r.x * d2.x + r.y * d2.y;
        if (std::abs(df) < kFlatDenominator) break;
        const double next = std::clamp(t - f / df, 0.0, 1.0);
        const double d = squaredDistance(bezier(c, next), p);
        if (d >= best) break;
        best = d;
        t = bestT = next;
    }
    return {bestT, best};
}

namespace {

// Distances are measured in double precision and curve points rounded to single precision, so
// the search box is wider than the radius by this share of the coordinates' size.
constexpr double kSearchMargin = 1e-6;

float below(double v) {
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return std::nextafter(static_cast<float>(std::min<double>(v, std::numeric_limits<float>::max())),
                          -std::numeric_limits<float>::infinity());
}

float above(double v) { return -below(-v); }

}  // namespace

Box searchBox(CWRealPoint p, double radiusPixels, double zoom) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const double r = radiusPixels / zoom;
    if (!std::isfinite(r) || r < 0 || !std::isfinite(p.x) || !std::isfinite(p.y))
        return Box{-kInfinity, -kInfinity, kInfinity, kInfinity};
    const double reach = r + kSearchMargin * (r + std::abs(p.x) + std::abs(p.y));
    return Box{below(p.x - reach), below(p.y - reach), above(p.x + reach), above(p.y + reach)};
}

bool NearestTarget::offer(double d, ArtId a, int32_t i) {
    if (!(d <= radius)) return false;
    if (found) {
        if (d > distance) return false;
        if (d == distance) {
            bool before = i < index;
            if (a != art)
                before = topFirst ? host.document.index.paintsBelow(host.document.doc, art, a)
                                  : host.document.index.paintsBelow(host.document.doc, a, art);
            if (!before) return false;
        }
    }
    found = true;
    distance = d;
    art = a;
    index = i;
    return true;
}

std::optional<Cubic> pathPiece(const Art& path, int k) {
    const int n = static_cast<int>(path.segments.size());
    if (n < 2 || k < 0 || k >= n || (k == 0 && !path.closed)) return std::nullopt;
    const CWPathSegment& from = path.segments[static_cast<size_t>(k == 0 ? n - 1 : k - 1)];
    const CWPathSegment& to = path.segments[static_cast<size_t>(k)];
    return Cubic{from.anchor, from.out, to.in, to.anchor};
}

namespace {

// True when art is `root` or lies inside it.
bool within(const Document& doc, const Art& art, ArtId root) {
    for (const Art* a = &art; a != nullptr; a = a->parent != 0 ? findArt(doc, a->parent) : nullptr)
        if (a->id == root) return true;
    return false;
}

CWHitData findHit(HostState& host, const Art* root, CWRealPoint point) {
    const double zoom = host.view.zoom;
    std::vector<ArtIndex::Element> elements;
    host.document.index.query(host.document.doc, searchBox(point, kHitRadiusPixels, zoom), elements);
    std::erase_if(elements, [&](const ArtIndex::Element& e) {
        const Art* a = host.document.find(e.art);
        return a == nullptr || host.hiddenOrLocked(*a, true) ||
               (root != nullptr && !within(host.document.doc, *a, root->id));
    });

    CWHitData hit{};
    // Only elements whose boxes lie within the radius can hold a target within it; among those,
    // the one a scan of the paths from the topmost down would find.
    NearestTarget anchors{host, true, kHitRadiusPixels};
    for (const ArtIndex::Element& e : elements) {
        const CWPathSegment& s = host.document.find(e.art)->segments[static_cast<size_t>(e.index)];
        const double d = std::sqrt(squaredDistance(vec(s.anchor), vec(point))) * zoom;
        if (anchors.offer(d, e.art, e.index))
            hit = CWHitData{1, CW_HIT_ANCHOR, static_cast<int16_t>(e.index), host.artHandle(e.art), 0, s.anchor, 0.0f};
    }
    if (anchors.found) return hit;
    NearestTarget outlines{host, true, kHitRadiusPixels};
    for (const ArtIndex::Element& e : elements) {
        const std::optional<Cubic> piece = pathPiece(*host.document.find(e.art), e.index);
        if (!piece) continue;
        const auto [t, squared] = nearestOnCubic(*piece, point);
        const double d = std::sqrt(squared) * zoom;
        if (outlines.offer(d, e.art, e.index))
            hit = CWHitData{1, CW_HIT_SEGMENT,        static_cast<int16_t>(e.index), host.artHandle(e.art),
                            0, cubicPoint(*piece, t), static_cast<float>(t)};
    }
    return hit;
}

CWResult hitTest(CWArt art, const CWRealPoint* point, int32_t request, CWHitRef* out) {
    return hostCall("hitTest", art, kInsideCall, [&](HostState& host) {
        if (point == nullptr || out == nullptr || (request != CW_HIT_REQUEST_ALL && request != CW_HIT_REQUEST_PATHS))
            return CW_ERR_BAD_PARAMETER;
        const Art* root = nullptr;
        if (art != nullptr) {
            root = host.art(art);
            if (root == nullptr) return CW_ERR_NOT_FOUND;
        }
        *out = toHandle<CWHitRef>(host.objects.hits.add(findHit(host, root, *point)));
        return CW_OK;
    });
}

CWResult hitRelease(CWHitRef hit) {
    return hostCall("hitRelease", hit, kInsideCall, [&](HostState& host) {
        if (!host.objects.hits.remove(hit)) {
            host.diagnose("hitRelease of a hit that is not live");
            return CW_ERR_BAD_PARAMETER;
        }
        return CW_OK;
    });
}

CWResult hitGetData(CWHitRef hit, CWHitData* data) {
    return hostCall("hitGetData", hit, kInsideCall, [&](HostState& host) {
        const CWHitData* found = host.objects.hits.find(hit);
        if (found == nullptr || data == nullptr) return CW_ERR_BAD_PARAMETER;
        *data = *found;
        return CW_OK;
    });
}

int32_t hitIsHit(CWHitRef hit) {
    return hostCall("hitIsHit", hit, kInsideCall, [&](HostState& host) -> CWResult {
        const CWHitData* found = host.objects.hits.find(hit);
        return found != nullptr && found->present != 0 ? 1 : 0;
    });
}

}  // namespace

const CWHitTestSuite kHitTestSuite{hitTest, hitRelease, hitGetData, hitIsHit};

}  // namespace wb
