// One hover of the trim tool through PIMain, as the host sends it: "AI Track Cursor" over a path
// of 10 pieces while 1,000 selected cutter paths of 10 pieces each lie around it, then the
// workbench's draw round. Each hover finds the stretch afresh (hit test, every cutter read, the
// crossings searched, the highlight measured and drawn).
//
// The drawing is seeded: cutters are random walks of cubic pieces over the 1000 by 1000 page, so
// about a tenth of them cross the trimmed path. Before timing, the program prints the highlight's
// end points at every hover position: a change that makes hovering faster must leave them as
// they were.
#include "workbench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kCutters = 1000;
constexpr int kPiecesPerPath = 10;
constexpr uint64_t kSeed = 20261223;
constexpr const char* kTrim = "CWR Trim";
constexpr const char* kCurvature = "CWR Curvature circle";

// splitmix64, as in /work/shared/bench/gen_corpus.py.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform(double a, double b) {
        return a + (b - a) * static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    uint64_t state_;
};

CWPathSegment Smooth(double x, double y, double dx, double dy) {
    CWPathSegment s{};
    s.anchor = {static_cast<float>(x), static_cast<float>(y)};
    s.in = {static_cast<float>(x - dx), static_cast<float>(y - dy)};
    s.out = {static_cast<float>(x + dx), static_cast<float>(y + dy)};
    return s;
}

wb::ArtId AddPath(wb::Document& document, std::vector<CWPathSegment> segments) {
    wb::Art art;
    art.type = CW_ART_PATH;
    art.segments = std::move(segments);
    art.paint = wb::defaultPaint();
    return wb::addArt(document, std::move(art), document.currentLayer);
}

// The trimmed path: a gentle wave across the page at y = 500, anchors every 90 points.
std::vector<CWPathSegment> Wave() {
    std::vector<CWPathSegment> anchors;
    for (int k = 0; k <= kPiecesPerPath; ++k) {
        const double x = 50 + 90.0 * k;
        anchors.push_back(Smooth(x, 500 + 20 * std::sin(k), 30, 0));
    }
    return anchors;
}

// A random walk of smooth cubic pieces, 10 to 40 points per step, turning up to 60 degrees.
std::vector<CWPathSegment> Walk(Rng& rng) {
    std::vector<CWPathSegment> anchors;
    double x = rng.uniform(0, 1000);
    double y = rng.uniform(0, 1000);
    double heading = rng.uniform(0, 2 * M_PI);
    for (int k = 0; k <= kPiecesPerPath; ++k) {
        const double handle = rng.uniform(3, 12);
        anchors.push_back(Smooth(x, y, handle * std::cos(heading), handle * std::sin(heading)));
        heading += rng.uniform(-M_PI / 3, M_PI / 3);
        const double step = rng.uniform(10, 40);
        x += step * std::cos(heading);
        y += step * std::sin(heading);
    }
    return anchors;
}

// Points on the wave where the pointer rests: the middle of each piece, found by the host's hit
// test on the path's outline.
std::vector<CWRealPoint> HoverPoints() {
    std::vector<CWRealPoint> points;
    const std::vector<CWPathSegment> wave = Wave();
    for (size_t k = 0; k + 1 < wave.size(); ++k) {
        const CWPathSegment& a = wave[k];
        const CWPathSegment& b = wave[k + 1];
        points.push_back({(a.anchor.x + 3 * a.out.x + 3 * b.in.x + b.anchor.x) / 8,
                          (a.anchor.y + 3 * a.out.y + 3 * b.in.y + b.anchor.y) / 8});
    }
    return points;
}

struct Scene {
    std::unique_ptr<wb::Workbench> bench;
    std::vector<CWRealPoint> hovers;
};

Scene& TheScene() {
    static Scene scene = [] {
        Scene s;
        wb::Options options;
        options.preferencesInMemory = true;
        s.bench = std::make_unique<wb::Workbench>(options);
        s.bench->loadModule(CW_MODULE_PATH);
        wb::Document& document = s.bench->mutableDocument();
        AddPath(document, Wave());
        Rng rng(kSeed);
        std::vector<wb::ArtId> cutters;
        for (int i = 0; i < kCutters; ++i) cutters.push_back(AddPath(document, Walk(rng)));
        s.bench->setSnapping(false);
        s.bench->selectTool(kTrim);
        s.bench->select(cutters);
        s.hovers = HoverPoints();
        return s;
    }();
    return scene;
}

// The ends of the highlight as drawn (centres of the outer end squares), view pixels.
std::string Highlight(const wb::Workbench& bench) {
    const std::vector<wb::Primitive>* drawn = bench.annotationsOf(kTrim);
    std::string text;
    if (drawn == nullptr) return "none";
    for (const wb::Primitive& p : *drawn) {
        if (p.kind != wb::Primitive::Kind::Rect || p.colorCode != 0) continue;
        text += " (" + std::to_string((p.rect.left + p.rect.right) / 2) + ", " +
                std::to_string((p.rect.top + p.rect.bottom) / 2) + ")";
    }
    return text.empty() ? "none" : text;
}

void PrintResults() {
    Scene& scene = TheScene();
    std::printf("trim hover: %d cutters of %d pieces; highlight ends per hover point:\n", kCutters, kPiecesPerPath);
    for (const CWRealPoint& at : scene.hovers) {
        scene.bench->trackCursor(at.x, at.y);
        std::printf("  at (%.2f, %.2f): cursor %d,%s\n", at.x, at.y, scene.bench->cursor(),
                    Highlight(*scene.bench).c_str());
    }
    std::fflush(stdout);
}

// One hover per iteration, going round the hover points.
void Hover(benchmark::State& state, Scene& scene) {
    size_t next = 0;
    for (auto _ : state) {
        const CWRealPoint at = scene.hovers[next];
        next = (next + 1) % scene.hovers.size();
        benchmark::DoNotOptimize(scene.bench->trackCursor(at.x, at.y));
    }
    // The trace grows by a record per hover; keep it from piling up across benchmarks.
    scene.bench->clearTrace();
}

void BM_TrimHover(benchmark::State& state) { Hover(state, TheScene()); }
BENCHMARK(BM_TrimHover)->Unit(benchmark::kMillisecond);

// The same hovers with the curvature circle tool, which only hit-tests the path under the
// pointer: what the host's side of a hover costs in this drawing (hit test among 1,001 paths,
// draw round, trace record), the floor under the trim hover.
void BM_HitTestingHoverForComparison(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.bench->selectTool(kCurvature);
    Hover(state, scene);
    scene.bench->selectTool(kTrim);
}
BENCHMARK(BM_HitTestingHoverForComparison)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    PrintResults();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
