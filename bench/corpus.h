// The benchmark corpus (pairs of cubic segments written by gen_corpus.py) and the bookkeeping
// shared by the timing and the accuracy modes.
#pragma once

#include "geometry/bezier.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cwbench {

struct CorpusPair {
    geometry::CubicSegment a;
    geometry::CubicSegment b;
    std::string category;
    std::string subkind;
    // The label's trailing numbers: for 'overlap', tA0 uB0 tA1 uB1 (the overlapping stretch).
    std::vector<double> extra;
};

struct Corpus {
    std::string path;
    std::vector<CorpusPair> pairs;
    // Categories in the order they first appear, so tables follow the generator's plan.
    std::vector<std::string> categories;
};

// The corpus file to read: the argument if given, else $CW_INTERSECTION_CORPUS, else the one the
// build generated. Exits with a message saying what is missing (python3 at configure time, or the
// file) when there is nothing to read.
std::string ResolveCorpusPath(const std::optional<std::string>& argument);

// Reads corpus.txt and the .labels file beside it; exits with a message on malformed input.
Corpus LoadCorpus(const std::string& path);

// Indices of the pairs of one category, or of all pairs for "all".
std::vector<std::size_t> PairsOf(const Corpus& corpus, const std::string& category);

struct Report {
    double tA = 0;
    double tB = 0;
};

// Groups reports closer than `threshold` in both parameters (single linkage); returns one group
// index per report and the number of groups.
std::size_t GroupReports(const std::vector<Report>& reports, double threshold, std::vector<std::size_t>& group);

// Reports closer than this in both parameters count as one crossing.
inline constexpr double kDistinctThreshold = 0.01;

}  // namespace cwbench
