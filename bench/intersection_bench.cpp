// Timing and load-independent counts of IntersectCurves over the generated corpus, per category;
// --accuracy compares its crossings with a brute-force reference instead.
#include "accuracy.h"
#include "corpus.h"
#include "peers.h"

#include "geometry/intersection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using cwbench::Corpus;
using cwbench::CorpusPair;

// Totals over one selection of pairs. The step fields tell how much work the kernel did, whatever
// the machine load; raw counts each report, and distinct what is left once close reports are
// merged.
struct Counts {
    long pairs = 0;
    long steps = 0;
    int maxSteps = 0;
    long budgetPairs = 0;
    long raw = 0;
    long distinct = 0;
};

Counts CountCategory(const Corpus& corpus, const std::vector<std::size_t>& indices) {
    Counts c;
    std::vector<cwbench::Report> reports;
    std::vector<std::size_t> group;
    reports.reserve(256);
    for (const std::size_t i : indices) {
        const CorpusPair& pair = corpus.pairs[i];
        // The buffer is reused to save allocations, so it must be emptied or one pair's crossings
        // would be counted again with the next.
        reports.clear();
        const int steps = geometry::IntersectCurves(pair.a, pair.b, [&](double tA, double tB) {
            reports.push_back({tA, tB});
        });
        ++c.pairs;
        c.steps += steps;
        c.maxSteps = std::max(c.maxSteps, steps);
        // A pair that ends exactly on the budget is not counted.
        if (steps > geometry::kClipStepBudget) ++c.budgetPairs;
        c.raw += static_cast<long>(reports.size());
        // Grouping is by single linkage: reports at tA 0.500, 0.508 and 0.516 with equal tB add 3
        // to raw but 1 to distinct, since each is within 0.01 of its neighbour.
        c.distinct += static_cast<long>(cwbench::GroupReports(reports, cwbench::kDistinctThreshold, group));
    }
    return c;
}

// A single name is passed through unchecked, since main has already looked it up; for "all" the
// overall total comes last, after the categories.
std::vector<std::string> Selected(const Corpus& corpus, const std::string& category) {
    if (category != "all") return {category};
    std::vector<std::string> names = corpus.categories;
    names.push_back("all");
    return names;
}

void PrintCounts(const Corpus& corpus, const std::string& category) {
    std::printf("corpus %s: %zu pairs; step budget %d\n", corpus.path.c_str(), corpus.pairs.size(),
                geometry::kClipStepBudget);
    std::printf("%-14s %6s %9s %9s %7s %8s %7s %8s %8s\n", "category", "pairs", "steps_avg", "steps_max", "budget",
                "budget%", "raw", "distinct", "dist/pr");
    for (const std::string& name : Selected(corpus, category)) {
        const Counts c = CountCategory(corpus, cwbench::PairsOf(corpus, name));
        // An empty selection would divide by zero in the averages below.
        if (c.pairs == 0) continue;
        const double n = static_cast<double>(c.pairs);
        std::printf("%-14s %6ld %9.2f %9d %7ld %7.2f%% %7ld %8ld %8.3f\n", name.c_str(), c.pairs,
                    static_cast<double>(c.steps) / n, c.maxSteps, c.budgetPairs,
                    100.0 * static_cast<double>(c.budgetPairs) / n, c.raw, c.distinct,
                    static_cast<double>(c.distinct) / n);
    }
    std::fflush(stdout);
}

// One iteration is one pass over the category; the counters are taken from an untimed pass.
// Every intersector gets its own benchmark per category, named "<intersector>/<category>", with
// pairs per second as `pairs/s`.
void RegisterCategory(const Corpus& corpus, const std::vector<std::unique_ptr<cwbench::Intersector>>& intersectors,
                      const std::string& name) {
    std::vector<std::size_t> indices = cwbench::PairsOf(corpus, name);
    if (indices.empty()) return;
    const Counts c = CountCategory(corpus, indices);
    for (const auto& intersector : intersectors) {
        // The benchmark body runs after this function has returned, so it captures copies of the
        // indices and counts. The intersector is held by bare pointer and must live until the
        // benchmarks have run; main's vector sees to that.
        const cwbench::Intersector* run = intersector.get();
        // The counts come from geometry::IntersectCurves, so they are attached to the first
        // intersector alone; MakeIntersectors has to list the kernel first.
        const bool kernel = run == intersectors.front().get();
        benchmark::RegisterBenchmark((run->Name() + "/" + name).c_str(), [run, indices, c,
                                                                          kernel](benchmark::State& state) {
            long count = 0;
            for (auto _ : state) {
                count += run->Run(indices);
                benchmark::DoNotOptimize(count);
            }
            const double n = static_cast<double>(c.pairs);
            state.counters["pairs"] = n;
            // The library multiplies by the iterations and divides by the measured time: 200 pairs
            // in a 2 ms pass show as 100,000 pairs/s, and the inverted counter below as 10
            // microseconds a pair.
            state.counters["pairs/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
            state.counters["per_pair"] =
                benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
            if (kernel) {
                state.counters["steps_avg"] = static_cast<double>(c.steps) / n;
                state.counters["budget_share"] = static_cast<double>(c.budgetPairs) / n;
                state.counters["raw"] = static_cast<double>(c.raw);
                state.counters["distinct"] = static_cast<double>(c.distinct);
            }
        })->Unit(benchmark::kMillisecond);
    }
}

void Usage() {
    std::printf(
        "usage: intersection-bench [CORPUS | --corpus CORPUS] [--category NAME] [benchmark flags]\n"
        "       intersection-bench --counts   [--corpus CORPUS] [--category NAME]\n"
        "       intersection-bench --accuracy [--corpus CORPUS] [--category NAME] [--subkinds] [--list N]\n"
        "CORPUS defaults to $CW_INTERSECTION_CORPUS, else to the corpus the build generated.\n");
}

}  // namespace

// This program's own options are taken out first and the rest kept for the benchmark library. The
// corpus is loaded before any mode starts; accuracy wins over counts when both are given, and
// timing runs when neither is.
int main(int argc, char** argv) {
    std::optional<std::string> corpusPath;
    std::string category = "all";
    bool accuracy = false;
    bool countsOnly = false;
    cwbench::AccuracyOptions accuracyOptions;
    // benchmark::Initialize expects the program name in the first place.
    std::vector<char*> rest{argv[0]};

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Accepts both --flag=value and --flag value. The second form moves i on, so the value is
        // not read again as an argument of its own; with nothing after the flag the program exits
        // with code 2.
        const auto value = [&](const char* flag) -> std::optional<std::string> {
            const std::string prefix = std::string(flag) + "=";
            if (arg.compare(0, prefix.size(), prefix) == 0) return arg.substr(prefix.size());
            if (arg == flag) {
                if (i + 1 >= argc) {
                    std::fprintf(stderr, "intersection-bench: %s needs a value\n", flag);
                    std::exit(2);
                }
                return std::string(argv[++i]);
            }
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--accuracy") {
            accuracy = true;
        } else if (arg == "--counts") {
            countsOnly = true;
        } else if (arg == "--subkinds") {
            accuracyOptions.bySubkind = true;
        } else if (auto v = value("--corpus")) {
            corpusPath = *v;
        } else if (auto c = value("--category")) {
            category = *c;
        } else if (auto n = value("--list")) {
            // Text that does not start with a number gives 0.
            accuracyOptions.listLimit = static_cast<std::size_t>(std::strtoul(n->c_str(), nullptr, 10));
        } else if (arg.compare(0, 2, "--") != 0 && !corpusPath) {
            // A bare argument is taken only while no corpus is set; in timing mode a further one
            // ends up with the benchmark library, whose check rejects it.
            corpusPath = arg;
        } else {
            rest.push_back(argv[i]);
        }
    }

    const Corpus corpus = cwbench::LoadCorpus(cwbench::ResolveCorpusPath(corpusPath));
    if (category != "all" &&
        std::find(corpus.categories.begin(), corpus.categories.end(), category) == corpus.categories.end()) {
        std::fprintf(stderr, "intersection-bench: no category '%s' in %s\n", category.c_str(), corpus.path.c_str());
        return 2;
    }
    if (accuracy) {
        accuracyOptions.category = category;
        return cwbench::RunAccuracy(corpus, accuracyOptions);
    }
    if (countsOnly) {
        PrintCounts(corpus, category);
        return 0;
    }

    // Initialize lowers this count as it removes the flags it knows, so whatever is left over is
    // reported and ends the run before any timing.
    int benchArgc = static_cast<int>(rest.size());
    benchmark::Initialize(&benchArgc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, rest.data())) return 1;
    PrintCounts(corpus, category);
    const std::vector<std::unique_ptr<cwbench::Intersector>> intersectors = cwbench::MakeIntersectors(corpus);
    // Registration has to come before RunSpecifiedBenchmarks, which runs only what is registered
    // by then.
    for (const std::string& name : Selected(corpus, category)) RegisterCategory(corpus, intersectors, name);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
