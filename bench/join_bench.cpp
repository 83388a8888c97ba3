// Chaining speed on shuffled chains of two-anchor pieces (bench/gen_chains.py): the indexed
// PlanChains against the rescanning reference PlanChainsByScan, at 1k, 10k and 100k pieces.
// Before timing, each set is checked: both plans agree (where the reference is run) and the
// chains found match the generator's truth file.
#include "geometry/chaining.h"
#include "geometry/path_join.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The weld threshold a user starts with, and the tolerance the generator's truth is made for.
constexpr double kDefaultRadius = 0.28;
constexpr double kTruthRadius = 0.05;
// The reference rescans everything per join: beyond this many pieces a run takes minutes.
constexpr long kLargestReferenceSet = 10000;

std::string SetPath(long count) {
    return std::string(CW_BENCH_CHAINS_DIR) + "/chains_" + std::to_string(count) + ".txt";
}

const std::vector<geometry::ChainEnds>& Pieces(long count) {
    static std::map<long, std::vector<geometry::ChainEnds>> loaded;
    auto [it, fresh] = loaded.try_emplace(count);
    if (!fresh) return it->second;
    std::ifstream in(SetPath(count));
    if (!in) {
        std::fprintf(stderr, "cannot read %s (made by bench/gen_chains.py at build time)\n", SetPath(count).c_str());
        std::exit(1);
    }
    double x0, y0, x1, y1;
    while (in >> x0 >> y0 >> x1 >> y1) {
        // The host keeps anchors in single precision.
        it->second.push_back(
            {{static_cast<float>(x0), static_cast<float>(y0)}, {static_cast<float>(x1), static_cast<float>(y1)}});
    }
    return it->second;
}

// The generator's chains as sets of line numbers.
std::set<std::set<std::size_t>> TruthChains(long count) {
    std::ifstream in(SetPath(count) + ".truth");
    std::map<long, std::set<std::size_t>> chains;
    long chain, position, reversed, closed;
    for (std::size_t line = 0; in >> chain >> position >> reversed >> closed; ++line) chains[chain].insert(line);
    std::set<std::set<std::size_t>> result;
    for (auto& [id, pieces] : chains) result.insert(std::move(pieces));
    return result;
}

std::set<std::set<std::size_t>> PlannedChains(const geometry::JoinPlan& plan) {
    std::set<std::set<std::size_t>> result;
    for (const geometry::Chain& chain : plan.chains) {
        std::set<std::size_t> pieces{chain.first};
        for (std::size_t i = chain.linkBegin; i < chain.linkEnd; ++i) pieces.insert(plan.links[i].piece);
        result.insert(std::move(pieces));
    }
    return result;
}

void CheckSets() {
    for (const long count : {1000L, 10000L, 100000L}) {
        const auto& pieces = Pieces(count);
        const geometry::JoinPlan plan = geometry::PlanChains(pieces, kTruthRadius);
        const bool truth = PlannedChains(plan) == TruthChains(count);
        std::string agree = "not run";
        if (count <= kLargestReferenceSet) {
            agree = geometry::PlanChains(pieces, kDefaultRadius) == geometry::PlanChainsByScan(pieces, kDefaultRadius)
                        ? "same plan"
                        : "DIFFERENT PLANS";
        }
        std::printf("%6ld pieces: %zu chains at %.2f pt, %s the truth file; reference at %.2f pt: %s\n", count,
                    plan.chains.size(), kTruthRadius, truth ? "as in" : "NOT as in", kDefaultRadius, agree.c_str());
    }
}

void BM_PlanChains(benchmark::State& state) {
    const auto& pieces = Pieces(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(geometry::PlanChains(pieces, kDefaultRadius));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlanChains)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// Everything the command computes itself for a run: the plan, then every chain's anchors built
// from its pieces' two-anchor records (reversed where needed, welded, closed). What is left are
// the host's calls that read and write the records.
void BM_JoinChains(benchmark::State& state) {
    const auto& pieces = Pieces(state.range(0));
    std::vector<geometry::SegmentArray> records;
    for (const geometry::ChainEnds& p : pieces) {
        geometry::SegmentArray piece(2);
        piece[0].anchor = geometry::ToFloatPoint(p.start);
        piece[1].anchor = geometry::ToFloatPoint(p.end);
        for (geometry::PathSegment& s : piece) s.in = s.out = s.anchor;
        records.push_back(piece);
    }
    const geometry::GapRules rules{kDefaultRadius, false, 10, true};
    for (auto _ : state) {
        const geometry::JoinPlan plan = geometry::PlanChains(pieces, geometry::SearchRadius(rules));
        std::size_t anchors = 0;
        for (const geometry::Chain& chain : plan.chains) {
            geometry::ChainSegments segments(records[chain.first].begin(), records[chain.first].end());
            for (std::size_t i = chain.linkBegin; i < chain.linkEnd; ++i) {
                geometry::SegmentArray piece = records[plan.links[i].piece];
                if (plan.links[i].reversed) geometry::ReverseSegments(piece);
                if (plan.links[i].atStart) {
                    geometry::PrependPiece(segments, piece, rules);
                } else {
                    geometry::AppendPiece(segments, piece, rules);
                }
            }
            if (chain.closes) geometry::CloseChain(segments, rules);
            const geometry::SegmentArray written(segments.begin(), segments.end());
            anchors += written.size();
        }
        benchmark::DoNotOptimize(anchors);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JoinChains)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PlanChainsByScan(benchmark::State& state) {
    const auto& pieces = Pieces(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(geometry::PlanChainsByScan(pieces, kDefaultRadius));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlanChainsByScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckSets();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
