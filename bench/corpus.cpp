/*
 * Finds and reads the corpus of curve pairs and offers two helpers for working with it.
 * ResolveCorpusPath picks the file, and LoadCorpus reads it in step with a labels file whose path
 * is derived from the corpus path. Any problem with the input ends the program through Fail, so
 * callers never see a partly read corpus. PairsOf selects pairs by category, and GroupReports
 * joins reports that lie close together into one crossing.
 */
#include "corpus.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>

#ifndef CW_BENCH_DEFAULT_CORPUS
#define CW_BENCH_DEFAULT_CORPUS ""
#endif
#ifndef CW_BENCH_PYTHON_FOUND
// While this is 0, ResolveCorpusPath stops with instructions unless a path comes from the argument
// or the environment, even if a default path was compiled in.
#define CW_BENCH_PYTHON_FOUND 0
#endif

namespace cwbench {

namespace {

// Exits with status 2. It does not return, which is why callers carry on after a failed check
// without an else branch.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "intersection-bench: %s\n", message.c_str());
    std::exit(2);
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

std::string LabelsPathFor(const std::string& corpusPath) {
    // Same rule as the generator: replace the last extension.
    const std::size_t dot = corpusPath.rfind('.');
    const std::size_t slash = corpusPath.rfind('/');
    // A dot counts only after the last slash: /tmp/corpus.txt becomes /tmp/corpus.labels, while
    // /data.v/corpus has no extension and becomes /data.v/corpus.labels.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? corpusPath.substr(0, dot) : corpusPath) + ".labels";
}

// strtod reads back the shortest round-trip text exactly, so every harness sees the same bits.
bool ParseDouble(const std::string& text, double& value) {
    // The strtod function sets errno on a range error but does not clear it on success, so an
    // older error would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be used up: 1.5x fails because end stops at the x.
    return errno == 0 && end != text.c_str() && *end == '\0';
}

// Needs eight readable values: x and y of the four control points in order.
geometry::CubicSegment CurveFrom(const double* v) {
    return geometry::MakeCubic({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]});
}

}  // namespace

// The argument wins over the environment variable, which wins over the built default. A named file
// that cannot be read is an error and never falls through to the next choice.
std::string ResolveCorpusPath(const std::optional<std::string>& argument) {
    if (argument) {
        if (!Exists(*argument)) Fail("cannot read corpus file '" + *argument + "' (given as an argument)");
        return *argument;
    }
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("CW_INTERSECTION_CORPUS"); env && *env) {
        if (!Exists(env)) Fail(std::string("cannot read corpus file '") + env + "' (from CW_INTERSECTION_CORPUS)");
        return env;
    }
    const std::string fallback = CW_BENCH_DEFAULT_CORPUS;
    if (!CW_BENCH_PYTHON_FOUND) {
        Fail(
            "python3 was not found when the build was configured, so no corpus was generated.\n"
            "  Install python3 and re-run cmake, or generate one yourself:\n"
            "    python3 bench/gen_corpus.py --out /tmp/corpus.txt\n"
            "  and pass it with --corpus /tmp/corpus.txt or CW_INTERSECTION_CORPUS=/tmp/corpus.txt.");
    }
    if (fallback.empty() || !Exists(fallback)) {
        Fail("the generated corpus '" + fallback + "' is missing; build the target intersection-bench " +
             "(it runs bench/gen_corpus.py with python3), or pass --corpus FILE.");
    }
    return fallback;
}

Corpus LoadCorpus(const std::string& path) {
    Corpus corpus;
    corpus.path = path;
    std::ifstream numbers(path);
    const std::string labelsPath = LabelsPathFor(path);
    std::ifstream labels(labelsPath);
    if (!numbers) Fail("cannot read '" + path + "'");
    if (!labels) Fail("cannot read the labels file '" + labelsPath + "' that belongs to '" + path + "'");

    std::string numberLine;
    std::string labelLine;
    std::size_t lineNumber = 0;
    while (std::getline(numbers, numberLine)) {
        ++lineNumber;
        // Blank lines are skipped before a label is read, so they use up no label line, though
        // they still count in lineNumber.
        if (numberLine.empty()) continue;
        if (!std::getline(labels, labelLine)) Fail(labelsPath + " has fewer lines than " + path);
        std::istringstream fields(numberLine);
        std::string field;
        double v[16];
        int count = 0;
        while (fields >> field) {
            // The count is tested first, so a seventeenth field is refused before anything is
            // written past the end of v.
            if (count == 16 || !ParseDouble(field, v[count])) {
                Fail(path + ":" + std::to_string(lineNumber) + ": expected 16 numbers");
            }
            ++count;
        }
        if (count != 16) Fail(path + ":" + std::to_string(lineNumber) + ": expected 16 numbers");

        CorpusPair pair;
        pair.a = CurveFrom(v);
        pair.b = CurveFrom(v + 8);
        std::istringstream labelFields(labelLine);
        if (!(labelFields >> pair.category >> pair.subkind)) {
            Fail(labelsPath + ":" + std::to_string(lineNumber) + ": expected '<category> <subkind>'");
        }
        while (labelFields >> field) {
            double value = 0;
            if (!ParseDouble(field, value)) Fail(labelsPath + ":" + std::to_string(lineNumber) + ": bad number");
            pair.extra.push_back(value);
        }
        // Categories keep the order of their first appearance, which the accuracy tables follow
        // when printing.
        bool known = false;
        for (const std::string& c : corpus.categories) known = known || c == pair.category;
        if (!known) corpus.categories.push_back(pair.category);
        // The pair is moved from here, so its category has to be recorded before this line.
        corpus.pairs.push_back(std::move(pair));
    }
    if (corpus.pairs.empty()) Fail("'" + path + "' holds no pairs");
    return corpus;
}

// Returns positions in corpus.pairs, not copies. A category that does not occur gives an empty
// list.
std::vector<std::size_t> PairsOf(const Corpus& corpus, const std::string& category) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < corpus.pairs.size(); ++i) {
        if (category == "all" || corpus.pairs[i].category == category) indices.push_back(i);
    }
    return indices;
}

std::size_t GroupReports(const std::vector<Report>& reports, double threshold, std::vector<std::size_t>& group) {
    const std::size_t n = reports.size();
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto find = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    // Few reports per pair: the quadratic pass is cheaper than anything clever.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (std::abs(reports[i].tA - reports[j].tA) < threshold &&
                std::abs(reports[i].tB - reports[j].tB) < threshold) {
                parent[find(i)] = find(j);
            }
        }
    }
    group.assign(n, 0);
    // The value n means that a root has no number yet. Groups are numbered by first appearance, so
    // if the first and third of three reports belong together, group becomes 0, 1, 0 and the
    // result is 2.
    std::vector<std::size_t> id(n, n);
    std::size_t groups = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t root = find(i);
        if (id[root] == n) id[root] = groups++;
        group[i] = id[root];
    }
    return groups;
}

}  // namespace cwbench
