// Interactive speed of the workbench on drawings of 100 to 100,000 paths: one hover, press, drag
// and release through PIMain for each landed tool, the hit test and snapping alone (through a
// small test module, timed inside the host call), and reading and writing SVG. Google Benchmark;
// nothing here passes or fails on time.
//
// Extra modes (one process each, so the peak resident memory is the mode's own):
//   workbench-bench --memory N          hold the N-path drawing with the module loaded, hover once
//   workbench-bench --svg N FILE        write the N-path line drawing to FILE
//   workbench-bench --io FILE [OUT]     read FILE and save it (to OUT, else to a temporary file)
#include "drawing.h"

#include "server/shown_document.h"
#include "svg/svg_reader.h"
#include "svg/svg_writer.h"
#include "test_module_protocol.h"
#include "workbench.h"

#include "cw_ai_suites.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<int> kSizes = {100, 1000, 10000, 100000};
constexpr int kPieces = 4;  // cubic pieces per path of the hover drawings
constexpr uint64_t kDrawingSeed = 14;
constexpr int kPositions = 509;        // pointer positions cycled through (a prime)
constexpr float kDragStep = 3.0f;      // points between press and drag: still a click
constexpr float kDragPast = 10.0f;     // a drag past the 3-pixel threshold at zoom 1
constexpr float kAxisLength = 40.0f;   // the orient tool's axis
constexpr size_t kTraceKept = 64;      // trace records kept before clearing (memory only)
constexpr int kGestureEvents = 40000;  // gestures per benchmark times paths, at least 3
constexpr int kFirstHovers = 50;       // first hovers at least, for a median worth reading
constexpr int kFirstLoads = 5;         // loads at least (each makes the whole drawing, untimed)

fs::path selfDir() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

wb::Options quietOptions() {
    wb::Options options;
    options.preferencesInMemory = true;
    options.diagnostic = [](const std::string&) {};
    return options;
}

const wb::Document& drawing(int paths) {
    static std::map<int, wb::Document> cache;
    auto it = cache.find(paths);
    if (it == cache.end()) it = cache.emplace(paths, cwbench::curveDrawing(paths, kPieces, kDrawingSeed)).first;
    return it->second;
}

const cwbench::Focus& focus(int paths) {
    static std::map<int, cwbench::Focus> cache;
    auto it = cache.find(paths);
    if (it == cache.end()) it = cache.emplace(paths, cwbench::focusOf(drawing(paths))).first;
    return it->second;
}

// Where the pointer goes: anywhere on the page, or around the focus (cwbench::Near).
enum class Where { Page, Around, Outlines, Ends };

const std::vector<CWRealPoint>& positions(int paths, Where where = Where::Page) {
    static std::map<std::pair<int, Where>, std::vector<CWRealPoint>> cache;
    const auto key = std::make_pair(paths, where);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const wb::Document& doc = drawing(paths);
        std::vector<CWRealPoint> at;
        if (where == Where::Page) {
            at = cwbench::pointerPositions(doc, kPositions, kDrawingSeed);
        } else {
            const cwbench::Near kind = where == Where::Around     ? cwbench::Near::Mixed
                                       : where == Where::Outlines ? cwbench::Near::Outlines
                                                                  : cwbench::Near::Ends;
            at = cwbench::pointerPositionsNear(doc, focus(paths), kind, kPositions, kDrawingSeed);
        }
        it = cache.emplace(key, std::move(at)).first;
    }
    return it->second;
}

// Only one Workbench may hold a module at a time: the one in use is kept here and replaced when a
// benchmark needs the other module.
struct Host {
    fs::path module;
    int paths = 0;
    std::unique_ptr<wb::Workbench> bench;
};
Host g_host;

wb::Workbench& hostWith(const fs::path& module, int paths) {
    if (g_host.module != module) {
        g_host.bench.reset();
        g_host.bench = std::make_unique<wb::Workbench>(quietOptions());
        g_host.bench->loadModule(module);
        g_host.module = module;
        g_host.paths = 0;
    }
    if (g_host.paths != paths) {
        g_host.bench->setDocument(drawing(paths));
        g_host.paths = paths;
    }
    return *g_host.bench;
}

void keepTraceSmall(wb::Workbench& bench) {
    if (bench.trace().size() > kTraceKept) bench.clearTrace();
}

// ---- events through PIMain --------------------------------------------------------------------

// FirstHover: the first hover after the prepare, with nothing kept from hovers before it.
enum class Event { Hover, FirstHover, Press, Drag, Release };
const char* eventName(Event e) {
    switch (e) {
        case Event::Hover:
            return "hover";
        case Event::FirstHover:
            return "hover/first";
        case Event::Press:
            return "press";
        case Event::Drag:
            return "drag";
        default:
            return "release";
    }
}

// ---- the tools ----------------------------------------------------------------------------------

// Each prepare puts the tool, just selected, in the state where its hover and drag do their real
// work, with the messages a user would send; untimed.
void pickFirstPath(wb::Workbench& bench, const cwbench::Focus& f) {
    bench.trackCursor(f.onPath.x, f.onPath.y);
    bench.click(f.onPath.x, f.onPath.y);
}

void pickFirstEnd(wb::Workbench& bench, const cwbench::Focus& f) {
    bench.trackCursor(f.end.x, f.end.y);
    bench.click(f.end.x, f.end.y);
}

// The end picked, then a click on nothing: the extension follows the pointer.
void followFromEnd(wb::Workbench& bench, const cwbench::Focus& f) {
    pickFirstEnd(bench, f);
    bench.trackCursor(f.empty.x, f.empty.y);
    bench.click(f.empty.x, f.empty.y);
}

void selectCutters(wb::Workbench& bench, const cwbench::Focus& f) {
    bench.selectNone();
    bench.select(f.near);
}

// An axis drawn from the empty point with nothing selected, then the paths near selected.
void axisAndSelection(wb::Workbench& bench, const cwbench::Focus& f) {
    const CWRealPoint a = f.empty;
    bench.selectNone();
    bench.trackCursor(a.x, a.y);
    bench.mouseDown(a.x, a.y);
    bench.mouseDrag(a.x + kAxisLength / 2, a.y);
    bench.mouseDrag(a.x + kAxisLength, a.y);
    bench.mouseUp(a.x + kAxisLength, a.y);
    bench.select(f.near);
}

struct ToolCase {
    const char* tool;
    void (*prepare)(wb::Workbench&, const cwbench::Focus&) = nullptr;  // null: the tool as selected
    Where hover = Where::Page;
    Where press = Where::Page;
    float drag = kDragStep;   // points right of the press the drag and release go; 0: no drag
    bool firstHover = false;  // the tool keeps work from hover to hover: time the first one too
};

// Every tool; the five first need no picks before them.
const ToolCase kTools[] = {
    {"CWR Curvature circle"},
    {"CWR Arc by three points"},
    {"CWR Arc center-start-end"},
    {"CWR Arc start-end-direction"},
    {"CWR Circle by 2 or 3 points"},
    // The second path under the pointer, the circle solved; the press on it drags the radius out.
    {"CWR Tangent Circle", pickFirstPath, Where::Outlines, Where::Outlines, kDragPast, true},
    {"CWR Fillet", pickFirstPath, Where::Outlines, Where::Outlines, kDragPast, true},
    // The extension follows the pointer; the press and drag place it.
    {"CWR Extend curve with line", followFromEnd, Where::Around, Where::Around, kDragPast},
    {"CWR Extend curve with arc", followFromEnd, Where::Around, Where::Around, kDragPast},
    {"CWR Extend curve smoothly", followFromEnd, Where::Around, Where::Around, kDragPast},
    // The bridge to the end under the pointer; the press on it and the drag adjust the bridge.
    {"CWR Connect", pickFirstEnd, Where::Ends, Where::Ends, kDragPast},
    // The stretch between the cutters' crossings under the pointer; a drag is refused.
    {"CWR Trim", selectCutters, Where::Outlines, Where::Outlines, 0.0f},
    // Segment detection; a press on a segment and a drag level it at the pointer.
    {"CWR Straighten", nullptr, Where::Outlines, Where::Outlines, kDragPast},
    // The axis ends as snap guides; a drag moves the selection by the axis.
    {"CWR Orient", axisAndSelection, Where::Around, Where::Around, kDragPast},
};

void BM_ToolEvent(benchmark::State& state, const ToolCase& tc, Event event) {
    const int paths = static_cast<int>(state.range(0));
    wb::Workbench& bench = hostWith(selfDir() / "curvewright-plugin.so", paths);
    const cwbench::Focus& f = focus(paths);
    // A prepared tool keeps its picks across selections: a fresh module brings it back to rest.
    auto toRest = [&] {
        if (tc.prepare == nullptr) return;
        bench.reloadModule();
        bench.selectTool(tc.tool);
    };
    const size_t undoStart = bench.undoTexts().size();
    bench.selectTool(tc.tool);
    const bool hover = event == Event::Hover || event == Event::FirstHover;
    const std::vector<CWRealPoint>& at = positions(paths, hover ? tc.hover : tc.press);
    if (tc.prepare != nullptr) tc.prepare(bench, f);
    bench.trackCursor(at.back().x, at.back().y);  // what the host builds on first use is not timed
    size_t i = 0;
    int made = 0;  // gestures that made an undo step
    for (auto _ : state) {
        const CWRealPoint p = at[i++ % at.size()];
        const CWRealPoint q{p.x + tc.drag, p.y};
        if (event == Event::Hover) {
            bench.trackCursor(p.x, p.y);
        } else if (event == Event::FirstHover) {
            state.PauseTiming();
            toRest();
            tc.prepare(bench, f);
            state.ResumeTiming();
            bench.trackCursor(p.x, p.y);
        } else {
            // One whole gesture per iteration; only the event named is timed.
            state.PauseTiming();
            const size_t undoBefore = bench.undoTexts().size();
            toRest();
            if (tc.prepare != nullptr) tc.prepare(bench, f);
            bench.trackCursor(p.x, p.y);
            if (event != Event::Press) {
                bench.mouseDown(p.x, p.y);
                if (event == Event::Release && tc.drag != 0) bench.mouseDrag(q.x, q.y);
            }
            state.ResumeTiming();
            if (event == Event::Press)
                bench.mouseDown(p.x, p.y);
            else if (event == Event::Drag)
                bench.mouseDrag(q.x, q.y);
            else
                bench.mouseUp(q.x, q.y);
            state.PauseTiming();
            if (event == Event::Press && tc.drag != 0) bench.mouseDrag(q.x, q.y);
            if (event != Event::Release) bench.mouseUp(q.x, q.y);
            // Take back what the gesture and the prepare made, so the drawing stays the same.
            made += bench.undoTexts().size() > undoBefore ? 1 : 0;
            while (bench.undoTexts().size() > undoBefore) bench.undo();
            state.ResumeTiming();
        }
        keepTraceSmall(bench);
    }
    while (bench.undoTexts().size() > undoStart) bench.undo();
    bench.selectNone();
    toRest();
    state.counters["paths"] = paths;
    if (tc.prepare != nullptr) state.counters["near"] = static_cast<double>(f.near.size());  // cutters, selected paths
    if (!hover)
        state.counters["made%"] = state.iterations() > 0 ? 100.0 * made / static_cast<double>(state.iterations()) : 0;
}

// ---- the hit test and snapping alone ----------------------------------------------------------

enum class Query { HitAll, HitPaths, SnapPoints, SnapOutlines, SnapAnchors };
const char* queryName(Query q) {
    switch (q) {
        case Query::HitAll:
            return "hitTest/all";
        case Query::HitPaths:
            return "hitTest/paths";
        case Query::SnapPoints:
            return "snapTrack/points";
        case Query::SnapOutlines:
            return "snapTrack/outlines";
        default:
            return "snapTrack/anchors";
    }
}

// The control strings the tools pass (framework/tool_support.h).
const char* snapControl(Query q) {
    switch (q) {
        case Query::SnapPoints:
            return "ATFPLM v i o";
        case Query::SnapOutlines:
            return "ATFPv i o";
        default:
            return "Av";
    }
}

struct Probe {
    Query query = Query::HitAll;
    double seconds = 0.0;  // time inside the host call of the last message
    bool hit = false;
};

CWResult probeHandler(void* context, const char* caller, const char* selector, void* message) {
    auto* probe = static_cast<Probe*>(context);
    if (std::strcmp(caller, CW_CALLER_TOOL) != 0 || std::strcmp(selector, CW_SEL_TRACK_CURSOR) != 0) return CW_OK;
    auto* tool = static_cast<CWToolMessage*>(message);
    const CWBasicSuite* basic = tool->d.basic;
    const bool hit = probe->query == Query::HitAll || probe->query == Query::HitPaths;
    const char* name = hit ? CW_HIT_SUITE_NAME : CW_SNAP_SUITE_NAME;
    const int32_t version = hit ? CW_HIT_SUITE_VERSION : CW_SNAP_SUITE_VERSION;
    const void* table = nullptr;
    if (basic->basicAcquireSuite(name, version, &table) != CW_OK) return CW_ERR_NOT_FOUND;
    using Clock = std::chrono::steady_clock;
    CWResult result = CW_OK;
    if (hit) {
        const auto& suite = *static_cast<const CWHitTestSuite*>(table);
        CWHitRef ref = nullptr;
        const int32_t request = probe->query == Query::HitAll ? CW_HIT_REQUEST_ALL : CW_HIT_REQUEST_PATHS;
        const auto start = Clock::now();
        result = suite.hitTest(nullptr, &tool->cursor, request, &ref);
        probe->seconds = std::chrono::duration<double>(Clock::now() - start).count();
        probe->hit = result == CW_OK && suite.hitIsHit(ref) != 0;
        if (result == CW_OK) suite.hitRelease(ref);
    } else {
        const auto& suite = *static_cast<const CWCursorSnapSuite*>(table);
        // The view handle is the host's; a tool gets it from the view suite, the host accepts the
        // one it hands out.
        const void* viewTable = nullptr;
        basic->basicAcquireSuite(CW_VIEW_SUITE_NAME, CW_VIEW_SUITE_VERSION, &viewTable);
        CWDocumentView view = nullptr;
        static_cast<const CWDocumentViewSuite*>(viewTable)->viewGetCurrent(nullptr, &view);
        basic->basicReleaseSuite(CW_VIEW_SUITE_NAME, CW_VIEW_SUITE_VERSION);
        CWRealPoint snapped{};
        const auto start = Clock::now();
        result = suite.snapTrack(view, &tool->cursor, tool->event, snapControl(probe->query), &snapped);
        probe->seconds = std::chrono::duration<double>(Clock::now() - start).count();
        probe->hit = snapped.x != tool->cursor.x || snapped.y != tool->cursor.y;
    }
    basic->basicReleaseSuite(name, version);
    return result;
}

// What happens to the document before each query: nothing, an edit made directly, or the
// drawing made anew in its place, as a load hands the host a document of objects it has not met.
enum class Before { Nothing, Edit, Load };

void BM_Query(benchmark::State& state, Query query, Before before) {
    const int paths = static_cast<int>(state.range(0));
    wb::Workbench& bench = hostWith(CW_BENCH_TEST_MODULE, paths);
    static Probe probe;
    probe.query = query;
    TMInstall install{};
    install.d = bench.hostMessage();
    install.handler = probeHandler;
    install.context = &probe;
    bench.callPIMain(TM_CALLER, TM_SEL_INSTALL, &install);
    bench.selectTool(TM_TOOL_PROBE);
    const std::vector<CWRealPoint>& at = positions(paths);
    bench.trackCursor(at.back().x, at.back().y);  // what the host builds on first use is not timed
    size_t i = 0;
    int moved = 0;  // hits, or snaps that moved the pointer
    for (auto _ : state) {
        const CWRealPoint p = at[i++ % at.size()];
        if (before == Before::Edit) {
            // The document was edited directly: the host rebuilds what it derives from it.
            state.PauseTiming();
            bench.mutableDocument();
            state.ResumeTiming();
        } else if (before == Before::Load) {
            state.PauseTiming();
            bench.setDocument(cwbench::curveDrawing(paths, kPieces, kDrawingSeed));
            state.ResumeTiming();
        }
        bench.trackCursor(p.x, p.y);
        state.SetIterationTime(probe.seconds);
        moved += probe.hit ? 1 : 0;
        keepTraceSmall(bench);
    }
    state.counters["paths"] = paths;
    state.counters["moved%"] = state.iterations() > 0 ? 100.0 * moved / static_cast<double>(state.iterations()) : 0;
}

// ---- SVG --------------------------------------------------------------------------------------

const std::string& lineSvg(int paths) {
    static std::map<int, std::string> cache;
    auto it = cache.find(paths);
    if (it == cache.end()) it = cache.emplace(paths, cwbench::lineDrawingSvg(paths, kDrawingSeed)).first;
    return it->second;
}

void BM_ReadSvg(benchmark::State& state) {
    const int paths = static_cast<int>(state.range(0));
    const std::string& text = lineSvg(paths);
    for (auto _ : state) {
        wb::Document doc = wb::ReadSvgText(text, "bench.svg");
        benchmark::DoNotOptimize(doc.art.size());
    }
    state.counters["paths"] = paths;
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// Writes the drawing as read (every path kept as it was) or with every path changed (every d
// written anew).
void BM_WriteSvg(benchmark::State& state, bool allChanged) {
    const int paths = static_cast<int>(state.range(0));
    wb::Document doc = wb::ReadSvgText(lineSvg(paths), "bench.svg");
    if (allChanged) doc.art.editAll([](wb::Art& art) { art.changed = true; });
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = wb::WriteSvgText(doc);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["paths"] = paths;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// What the web page is sent after an edit: the shown document brought up to a copy of the drawing
// with one new path on top (an arc made), or back from it (its undo), as the server does after
// each event.
void BM_ShownUpdate(benchmark::State& state, bool undo) {
    const int paths = static_cast<int>(state.range(0));
    const wb::Document base = wb::ReadSvgText(lineSvg(paths), "bench.svg");
    wb::Document withArc = base;
    wb::Art arc;
    arc.segments = {wb::cornerSegment(100, 100), wb::cornerSegment(150, 140), wb::cornerSegment(200, 100)};
    arc.segments[1].in = {130, 140};
    arc.segments[1].out = {170, 140};
    arc.paint = wb::defaultPaint();
    arc.svgId = "cw-path-arc";  // as the host names what it makes
    wb::addArt(withArc, arc, withArc.layers.back().id);
    wb::ShownDocument shown;
    shown.update(base);
    for (auto _ : state) {
        if (undo) shown.update(withArc);
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(shown.update(undo ? base : withArc));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!undo) shown.update(base);
    }
    state.counters["paths"] = paths;
}

void registerAll() {
    for (const ToolCase& tc : kTools)
        for (Event e : {Event::Hover, Event::FirstHover, Event::Press, Event::Drag, Event::Release}) {
            if ((e == Event::Drag && tc.drag == 0) || (e == Event::FirstHover && !tc.firstHover)) continue;
            const std::string name = std::string("event/") + tc.tool + "/" + eventName(e);
            if (e == Event::Hover) {
                auto* b = benchmark::RegisterBenchmark(name.c_str(), BM_ToolEvent, tc, e);
                for (int n : kSizes) b->Arg(n);
                b->Unit(benchmark::kMicrosecond);
                continue;
            }
            // A gesture's untimed rest (the other events, the undo of what the tool made) costs
            // far more than the event timed: a fixed count keeps the run short.
            for (int n : kSizes)
                benchmark::RegisterBenchmark(name.c_str(), BM_ToolEvent, tc, e)
                    ->Arg(n)
                    ->Iterations(std::max(e == Event::FirstHover ? kFirstHovers : 3, kGestureEvents / n))
                    ->Unit(benchmark::kMicrosecond);
        }
    for (Query q : {Query::HitAll, Query::HitPaths, Query::SnapPoints, Query::SnapOutlines, Query::SnapAnchors}) {
        auto* b = benchmark::RegisterBenchmark(queryName(q), BM_Query, q, Before::Nothing);
        for (int n : kSizes) b->Arg(n);
        b->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
    // The first hit test after the document was edited directly, or loaded from its file.
    auto* first =
        benchmark::RegisterBenchmark("hitTest/all/first after an edit", BM_Query, Query::HitAll, Before::Edit);
    for (int n : kSizes) first->Arg(n);
    first->UseManualTime()->Unit(benchmark::kMicrosecond);
    // Each load makes the whole drawing, untimed: a fixed count keeps the run short.
    for (int n : kSizes)
        benchmark::RegisterBenchmark("hitTest/all/first after a load", BM_Query, Query::HitAll, Before::Load)
            ->Arg(n)
            ->Iterations(std::max(kFirstLoads, kGestureEvents / n))
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    auto* read = benchmark::RegisterBenchmark("svg/read", BM_ReadSvg);
    auto* kept = benchmark::RegisterBenchmark("svg/write/kept", BM_WriteSvg, false);
    auto* rewritten = benchmark::RegisterBenchmark("svg/write/changed", BM_WriteSvg, true);
    auto* made = benchmark::RegisterBenchmark("shown/arc made", BM_ShownUpdate, false);
    auto* undone = benchmark::RegisterBenchmark("shown/arc undone", BM_ShownUpdate, true);
    for (auto* b : {made, undone}) {
        for (int n : kSizes) b->Arg(n);
        b->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (auto* b : {read, kept, rewritten}) {
        for (int n : kSizes) b->Arg(n);
        b->Unit(benchmark::kMillisecond);
    }
}

// ---- the one-process modes --------------------------------------------------------------------

int memoryMode(int paths) {
    const long before = peakResidentKiB();
    {
        wb::Workbench bench(quietOptions());
        bench.loadModule(selfDir() / "curvewright-plugin.so");
        bench.setDocument(cwbench::curveDrawing(paths, kPieces, kDrawingSeed));
        bench.selectTool(kTools[0].tool);
        const CWRealPoint p = positions(paths).front();
        bench.trackCursor(p.x, p.y);
        std::printf("paths %d: peak resident %.1f MB (%.1f MB before the drawing)\n", paths, peakResidentKiB() / 1024.0,
                    before / 1024.0);
    }
    return 0;
}

int svgMode(int paths, const fs::path& file) {
    std::ofstream(file, std::ios::binary) << cwbench::lineDrawingSvg(paths, kDrawingSeed);
    std::printf("%s: %d paths, %.2f MB\n", file.c_str(), paths, fs::file_size(file) / 1e6);
    return 0;
}

int ioMode(const fs::path& in, fs::path out) {
    const bool temporary = out.empty();
    if (temporary) out = fs::temp_directory_path() / ("workbench-bench-" + std::to_string(getpid()) + ".svg");
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const wb::Document doc = wb::ReadSvgFile(in);
    const auto read = Clock::now();
    wb::SaveSvgFile(doc, out);
    const auto saved = Clock::now();
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("read %.1f ms  save %.1f ms  total %.1f ms  peak resident %.1f MB  (%zu art)\n", ms(start, read),
                ms(read, saved), ms(start, saved), peakResidentKiB() / 1024.0, doc.art.size());
    if (temporary) fs::remove(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 3 && std::strcmp(argv[1], "--memory") == 0) return memoryMode(std::stoi(argv[2]));
        if (argc >= 4 && std::strcmp(argv[1], "--svg") == 0) return svgMode(std::stoi(argv[2]), argv[3]);
        if (argc >= 3 && std::strcmp(argv[1], "--io") == 0)
            return ioMode(argv[2], argc >= 4 ? fs::path(argv[3]) : fs::path());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workbench-bench: %s\n", e.what());
        return 1;
    }
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    g_host.bench.reset();
    benchmark::Shutdown();
    return 0;
}
