#include "drawing.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace cwbench {

uint64_t Rng::next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform(double low, double high)
{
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

CWRealPoint point(double x, double y) { return CWRealPoint{static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

double pageSide(int paths)
{
    return 1000.0 * std::sqrt(paths / kPathsPerMillionSquarePoints);
}

wb::Document curveDrawing(int paths, int pieces, uint64_t seed)
{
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

std::vector<CWRealPoint> pointerPositions(const wb::Document& drawing, int count, uint64_t seed)
{
    Rng rng(seed);
    std::vector<const wb::Art*> paths;
    for (const auto& [id, art] : drawing.art)
        if (art.type == CW_ART_PATH && art.segments.size() >= 2)
            paths.push_back(&art);
    const CWRealRect page = drawing.page;
    std::vector<CWRealPoint> out;
    for (int i = 0; i < count; ++i) {
        const int kind = i % 3;
        if (kind == 2 || paths.empty()) {
            out.push_back(point(rng.uniform(page.left, page.right), rng.uniform(page.bottom, page.top)));
            continue;
        }
        const wb::Art& a = *paths[rng.next() % paths.size()];
        const size_t k = 1 + rng.next() % (a.segments.size() - 1);
        if (kind == 0) {
            out.push_back(a.segments[k].anchor);
            continue;
        }
        // A point of piece k (anchor k-1 to k), pushed off the outline sideways.
        const CWPathSegment& s0 = a.segments[k - 1];
        const CWPathSegment& s1 = a.segments[k];
        const double t = rng.uniform(0.1, 0.9), u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        const double px = b0 * s0.anchor.x + b1 * s0.out.x + b2 * s1.in.x + b3 * s1.anchor.x;
        const double py = b0 * s0.anchor.y + b1 * s0.out.y + b2 * s1.in.y + b3 * s1.anchor.y;
        const double angle = rng.uniform(0, 2 * std::numbers::pi);
        out.push_back(point(px + kNearOutline * std::cos(angle), py + kNearOutline * std::sin(angle)));
    }
    return out;
}

std::string lineDrawingSvg(int paths, uint64_t seed)
{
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
