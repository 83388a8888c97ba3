// A tangent circle pick between two long paths, through the real module in the workbench: the
// whole gesture (press and release on the first path, move onto the second, press and release
// there) as the host sends it to PIMain. The search walks every piece pair of the two paths, so
// this is where the cost of ruling pairs out shows.
//
//   build/bench/tangent-pick-bench --benchmark_out=FILE --benchmark_out_format=json >/dev/null
//
// (standard output also receives the module's diagnostic line for every piece pair whose boxes
// are apart, so send it elsewhere; the figures go to the --benchmark_out file.)
#include "workbench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kPieces = 1000;
// Each path runs 1000 points with a gentle wave, one piece per point: a horizontal one through
// (500, 500) and a vertical one through the same point, so the pieces near the crossing are the
// only ones whose offset regions meet.
constexpr double kLength = 1000;
constexpr double kWaveAmplitude = 5;
constexpr double kWaveLength = 40;
constexpr float kMiddle = 500;

CWPathSegment Smooth(double x, double y, double dx, double dy) {
    CWPathSegment s{};
    s.anchor = {static_cast<float>(x), static_cast<float>(y)};
    s.in = {static_cast<float>(x - dx), static_cast<float>(y - dy)};
    s.out = {static_cast<float>(x + dx), static_cast<float>(y + dy)};
    s.corner = 0;
    return s;
}

// Anchors along the wave; `vertical` swaps the axes.
std::vector<CWPathSegment> Wave(bool vertical) {
    std::vector<CWPathSegment> anchors;
    const double step = kLength / kPieces;
    const double k = 2 * std::acos(-1.0) / kWaveLength;
    for (int i = 0; i <= kPieces; ++i) {
        const double u = i * step;
        const double v = kMiddle + kWaveAmplitude * std::sin(k * u);
        // Handles a third of the step along the tangent (1, dv/du).
        const double du = step / 3;
        const double dv = kWaveAmplitude * k * std::cos(k * u) * du;
        anchors.push_back(vertical ? Smooth(v, u, dv, du) : Smooth(u, v, du, dv));
    }
    return anchors;
}

std::filesystem::path ModulePath() { return CW_BENCH_MODULE_PATH; }

class PickFixture {
public:
    explicit PickFixture(const char* tool) {
        wb::Options options;
        options.preferencesInMemory = true;
        bench_ = std::make_unique<wb::Workbench>(options);
        bench_->loadModule(ModulePath());
        bench_->setSnapping(false);
        wb::Document& document = bench_->mutableDocument();
        for (const bool vertical : {false, true}) addPath(document, Wave(vertical));
        bench_->setPreference("Curvewright", "CircleTTRAsk", false);
        bench_->setPreference("Curvewright", "FilletAsk", false);
        if (bench_->selectTool(tool) != CW_OK) throw std::runtime_error("cannot select the tool");
    }

    // One pick: the first path left of the crossing, the second above it.
    size_t pick() {
        const size_t before = bench_->document().art.size();
        check(bench_->trackCursor(450, wave(450)));
        check(bench_->click(450, wave(450)));
        check(bench_->trackCursor(wave(550), 550));
        check(bench_->click(wave(550), 550));
        return bench_->document().art.size() - before;
    }
    void undo() { bench_->undo(); }

private:
    static float wave(double u) {
        return static_cast<float>(kMiddle + kWaveAmplitude * std::sin(2 * std::acos(-1.0) / kWaveLength * u));
    }
    static void check(CWResult result) {
        if (result != CW_OK) throw std::runtime_error("the module answered " + std::to_string(result));
    }
    static void addPath(wb::Document& document, const std::vector<CWPathSegment>& anchors) {
        wb::Art art;
        art.type = CW_ART_PATH;
        art.segments = anchors;
        art.paint = wb::defaultPaint();
        wb::addArt(document, art, document.currentLayer);
    }

    std::unique_ptr<wb::Workbench> bench_;
};

void PickBetweenLongPaths(benchmark::State& state, const char* tool) {
    PickFixture fixture(tool);
    for (auto _ : state) {
        const size_t made = fixture.pick();
        state.PauseTiming();
        if (made == 0) {
            state.SkipWithError("the pick made no path");
            break;
        }
        fixture.undo();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(PickBetweenLongPaths, TangentCircle, "CWR Tangent Circle")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickBetweenLongPaths, Fillet, "CWR Fillet")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
