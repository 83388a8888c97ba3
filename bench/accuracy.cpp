/*
 * Measures how well each curve intersector finds the crossings of the corpus pairs, with a
 * reference result as the truth. RunAccuracy walks the chosen pairs, computes the reference once
 * per pair and has Evaluate judge every intersector against it. Pairs of the category overlap go
 * through EvaluateOverlap instead, which checks reports against the labelled stretch. Both split a
 * run into groups of reports that count as one crossing and add to that intersector's Tables. The
 * tables are printed after the last pair, while example lines appear during evaluation.
 * Intersectors and tables are parallel vectors, so one index must serve both.
 */
#include "accuracy.h"

#include "peers.h"
#include "reference.h"

#include "geometry/intersection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace cwbench {

namespace {

// A reported point matches a reference crossing this close in both parameters; the same
// threshold that makes reports distinct.
constexpr double kMatchThreshold = kDistinctThreshold;
// A reference root whose parameter box reaches this close to an end of both curves is a shared
// anchor (neighbouring pieces of one path), which the kernel leaves out by design.
constexpr double kSharedAnchorParameter = 1e-12;
// The kernel also ignores meetings whose points lie this close to an anchor on both curves
// (its end-point tolerance); misses of that kind are counted apart.
constexpr double kEndPointDistance = 0.01;
// The headline recall: a reference crossing counts as found when a report lies this close, in
// both parameters, to its parameter box; pairs with a curve smaller than kMinCurveSize are left
// out of it (their crossings are below the resolution that matters).
constexpr double kRecallThreshold = 1e-3;
constexpr double kMinCurveSize = 1e-3;
// No report may put the curves farther apart than the acceptance distance of the kernel.
constexpr double kFarReport = 0.005;

// Counts for one pair or, after Add, for many. Each group of reports is either accepted or extra,
// so found = accepted + extra. The count accepted is of groups while missed is of reference
// crossings, so the two need not add up to ref: two groups can match one crossing, and one group
// can match two.
struct Row {
    long pairs = 0;
    long budgetPairs = 0;
    long refCapped = 0;
    long sharedAnchors = 0;
    long refFine = 0;
    long ref = 0;
    long raw = 0;
    long found = 0;
    long accepted = 0;
    long missed = 0;
    long missedInBudgetPairs = 0;
    long missedNearEnds = 0;
    long extra = 0;
    double worstAccepted = 0;
    double worstExtra = 0;
    double refSeconds = 0;
    // Headline figures: eligible reference crossings, those found within kRecallThreshold,
    // reports farther than kFarReport, and reports of a reference root already reported.
    long eligible = 0;
    long recalled = 0;
    long far = 0;
    long duplicates = 0;

    // Evaluate fills a fresh Row per pair and the tables receive it only through this method, so a
    // new field that is not added here stays at zero in the printout. Counts and seconds are
    // summed, but the two worst distances take the maximum.
    void Add(const Row& r) {
        eligible += r.eligible, recalled += r.recalled, far += r.far, duplicates += r.duplicates;
        pairs += r.pairs, budgetPairs += r.budgetPairs, refCapped += r.refCapped;
        sharedAnchors += r.sharedAnchors, refFine += r.refFine, ref += r.ref, raw += r.raw;
        found += r.found, accepted += r.accepted, missed += r.missed;
        missedInBudgetPairs += r.missedInBudgetPairs, missedNearEnds += r.missedNearEnds, extra += r.extra;
        worstAccepted = std::max(worstAccepted, r.worstAccepted);
        worstExtra = std::max(worstExtra, r.worstExtra);
        refSeconds += r.refSeconds;
    }
};

// Counterpart of Row for pairs that share a stretch. There is no list of crossings to miss here,
// so each group is only sorted into on or off the stretch, and found = onOverlap + offOverlap.
struct OverlapRow {
    long pairs = 0;
    long budgetPairs = 0;
    long raw = 0;
    long found = 0;
    long onOverlap = 0;
    long offOverlap = 0;
    double worst = 0;
};

// One intersector's result for one pair. The vector group runs parallel to reports and holds
// numbers from 0 to groups - 1, so it can index vectors of size groups directly.
struct KernelRun {
    int steps = 0;
    std::vector<Report> reports;
    std::vector<std::size_t> group;
    std::size_t groups = 0;
};

KernelRun RunIntersector(const Intersector& intersector, std::size_t index) {
    KernelRun run;
    run.steps = intersector.Intersect(index, run.reports);
    run.groups = GroupReports(run.reports, kDistinctThreshold, run.group);
    return run;
}

// Diagonal of the box that ControlBox gives for the curve: a box 3 wide and 4 high gives 5, and a
// curve shrunk to one point gives 0.
double CurveSize(const geometry::CubicSegment& c) {
    const geometry::Box box = geometry::ControlBox(c);
    return std::hypot(box.maxX - box.minX, box.maxY - box.minY);
}

// Measures in the plane, not in the parameter, so a point in the middle of a curve that bends back
// to its own first or last anchor also counts as near.
bool NearAnchor(const geometry::CubicSegment& curve, double t) {
    const geometry::Point2 p = ReferencePoint(curve, t);
    return geometry::Distance(p, curve.p0) < kEndPointDistance || geometry::Distance(p, curve.p3) < kEndPointDistance;
}

// Takes the low and high ends of a parameter interval. It is enough that the interval touches an
// end: 0.3 to 1 qualifies through its high end, 0.3 to 0.9 does not.
bool ReachesEnd(double t0, double t1) { return t0 <= kSharedAnchorParameter || t1 >= 1 - kSharedAnchorParameter; }

// Both curves must be at an end, in any combination of start and finish. A crossing where one
// curve ends in the middle of the other stays an ordinary crossing that has to be found.
bool SharedAnchor(const ReferenceRoot& root) {
    return ReachesEnd(root.tA0, root.tA1) && ReachesEnd(root.tB0, root.tB1);
}

// The column order and widths must be kept in step with PrintRow, whose arguments do not follow
// the field order of Row.
void PrintHeader() {
    std::printf("%-30s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %9s %9s %6s %8s\n", "category", "pairs", "ref",
                "fine", "shared", "found", "accept", "missed", "m@bud", "m@end", "extra", "raw", "budget", "worst_d",
                "extra_d", "capped", "ref_s");
}

void PrintRow(const std::string& name, const Row& r) {
    std::printf("%-30s %6ld %6ld %6ld %6ld %6ld %6ld %6ld %6ld %6ld %6ld %6ld %6ld %9.2e %9.2e %6ld %8.2f\n",
                name.c_str(), r.pairs, r.ref, r.refFine, r.sharedAnchors, r.found, r.accepted, r.missed,
                r.missedInBudgetPairs, r.missedNearEnds, r.extra, r.raw, r.budgetPairs, r.worstAccepted, r.worstExtra,
                r.refCapped, r.refSeconds);
}

// Whether (tA, tB) lies within the threshold, in both parameters, of the labelled overlap: the
// straight parameter segment from (tA0, uB0) to (tA1, uB1).
bool OnOverlap(const CorpusPair& pair, const Report& r) {
    // Without exactly four label numbers there is no stretch to compare with, so every report of
    // such a pair counts as off the overlap.
    if (pair.extra.size() != 4) return false;
    // The label order is tA, tB of one end, then tA, tB of the other. With 0.5, 0, 1, 0.5 a report
    // at (0.75, 0.25) has gap 0 at s = 0.5 and lies on the overlap.
    const double a0 = pair.extra[0], b0 = pair.extra[1], a1 = pair.extra[2], b1 = pair.extra[3];
    const auto gap = [&](double s) {
        return std::max(std::abs(a0 + s * (a1 - a0) - r.tA), std::abs(b0 + s * (b1 - b0) - r.tB));
    };
    // The gap is convex along the segment: a ternary search finds its least value.
    double lo = 0, hi = 1;
    // Each round keeps two thirds of the interval. After 100 rounds about 2.5e-18 of it would be
    // left, finer than doubles near 1 can resolve, so no separate stopping test is needed.
    for (int i = 0; i < 100; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (gap(m1) < gap(m2))
            hi = m2;
        else
            lo = m1;
    }
    return gap((lo + hi) / 2) <= kMatchThreshold;
}

void EvaluateOverlap(const Intersector& intersector, std::size_t index, const CorpusPair& pair, OverlapRow& row) {
    const KernelRun run = RunIntersector(intersector, index);
    ++row.pairs;
    // Only a step count above the budget marks the pair; a run that ends exactly on the budget is
    // not counted.
    if (run.steps > geometry::kClipStepBudget) ++row.budgetPairs;
    row.raw += static_cast<long>(run.reports.size());
    row.found += static_cast<long>(run.groups);
    std::vector<bool> on(run.groups, false);
    for (std::size_t i = 0; i < run.reports.size(); ++i) {
        // One report on the stretch is enough to put its whole group on it, and later reports of
        // the group never take that back.
        if (OnOverlap(pair, run.reports[i])) on[run.group[i]] = true;
        row.worst = std::max(row.worst, ReferenceDistance(pair.a, pair.b, run.reports[i].tA, run.reports[i].tB));
    }
    for (const bool o : on) ++(o ? row.onOverlap : row.offOverlap);
}

// Limits the example lines. Each key has its own count, so with a limit of 2 the first two
// requests for a key are granted and the third is refused; a limit of 0 prints nothing.
struct Listing {
    std::size_t limit = 0;
    std::map<std::string, std::size_t> printed;

    bool Want(const std::string& key) {
        std::size_t& count = printed[key];
        if (count >= limit) return false;
        ++count;
        return true;
    }
};

// Compares one run with the reference in three stages: reports are matched to crossings under the
// tight threshold, groups without a match are listed as extra, then the headline figures and the
// missed crossings are counted. The caller passes an empty row and decides which intersector is
// charged with the reference time.
void Evaluate(const Intersector& intersector, std::size_t index, const CorpusPair& pair,
              const ReferenceResult& reference, double referenceSeconds, Row& row, Listing& listing) {
    const KernelRun run = RunIntersector(intersector, index);
    const bool budget = run.steps > geometry::kClipStepBudget;
    row.refSeconds += referenceSeconds;

    std::vector<ReferenceRoot> fine;
    for (const ReferenceRoot& root : reference.roots) {
        if (SharedAnchor(root)) {
            ++row.sharedAnchors;
        } else {
            fine.push_back(root);
        }
    }
    // Merged with the same threshold that groups the reports, so both sides are counted at one
    // resolution. The unmerged list is kept because the duplicate count below needs it.
    const std::vector<ReferenceRoot> roots = MergeRoots(fine, kDistinctThreshold);

    ++row.pairs;
    if (budget) ++row.budgetPairs;
    if (reference.capped) ++row.refCapped;
    row.refFine += static_cast<long>(fine.size());
    row.ref += static_cast<long>(roots.size());
    row.raw += static_cast<long>(run.reports.size());
    row.found += static_cast<long>(run.groups);

    std::vector<bool> groupAccepted(run.groups, false);
    std::vector<bool> rootFound(roots.size(), false);
    // There is no early exit: a report may lie within the threshold of several crossings, and it
    // marks each of them as found.
    for (std::size_t i = 0; i < run.reports.size(); ++i) {
        for (std::size_t k = 0; k < roots.size(); ++k) {
            if (ParameterGap(roots[k], run.reports[i].tA, run.reports[i].tB) <= kMatchThreshold) {
                groupAccepted[run.group[i]] = true;
                rootFound[k] = true;
            }
        }
    }
    // This needs a pass of its own after the matching, because a later report can still make its
    // group accepted. The distance is then filed by the fate of the group, even for a member that
    // matched nothing itself.
    for (std::size_t i = 0; i < run.reports.size(); ++i) {
        const double d = ReferenceDistance(pair.a, pair.b, run.reports[i].tA, run.reports[i].tB);
        double& worst = groupAccepted[run.group[i]] ? row.worstAccepted : row.worstExtra;
        worst = std::max(worst, d);
    }
    for (std::size_t g = 0; g < run.groups; ++g) {
        if (groupAccepted[g]) {
            ++row.accepted;
            continue;
        }
        ++row.extra;
        // Intersector, category and kind together form the key, so a noisy intersector cannot use
        // up the examples of another. Only the first report of the group is printed.
        if (listing.Want(intersector.Name() + pair.category + "/extra")) {
            for (std::size_t i = 0; i < run.reports.size(); ++i) {
                if (run.group[i] != g) continue;
                std::printf("  %s extra  pair %zu (%s %s): tA=%.9f tB=%.9f distance %.3e, steps %d\n",
                            intersector.Name().c_str(), index, pair.category.c_str(), pair.subkind.c_str(),
                            run.reports[i].tA, run.reports[i].tB,
                            ReferenceDistance(pair.a, pair.b, run.reports[i].tA, run.reports[i].tB), run.steps);
                break;
            }
        }
    }
    // Headline figures.
    const bool eligible = CurveSize(pair.a) >= kMinCurveSize && CurveSize(pair.b) >= kMinCurveSize;
    // Uses the looser recall threshold and single reports rather than groups. A crossing counts
    // once however many reports lie near it, and a pair with a tiny curve adds nothing to recall.
    for (const ReferenceRoot& root : roots) {
        if (!eligible) break;
        ++row.eligible;
        for (const Report& r : run.reports) {
            if (ParameterGap(root, r.tA, r.tB) <= kRecallThreshold) {
                ++row.recalled;
                break;
            }
        }
    }
    // Duplicates are counted against the unmerged roots, so two crossings lying very close
    // together may each be reported once without one of them being taken for a repeat.
    std::vector<int> reportsOfRoot(fine.size(), 0);
    for (const Report& r : run.reports) {
        // Counted per report and also for pairs with a tiny curve, unlike recall.
        if (ReferenceDistance(pair.a, pair.b, r.tA, r.tB) > kFarReport) ++row.far;
        std::size_t nearest = fine.size();
        double nearestGap = kRecallThreshold;
        for (std::size_t k = 0; k < fine.size(); ++k) {
            const double gap = ParameterGap(fine[k], r.tA, r.tB);
            // Each report is given to its nearest root within 1e-3. If no root is that close,
            // nearest keeps the value fine.size() and the report cannot be a duplicate.
            if (gap <= nearestGap) nearest = k, nearestGap = gap;
        }
        // The first report of a root is free and each further one counts, so three reports of one
        // root give two duplicates. The bounds test must come first, since it guards the index.
        if (nearest < fine.size() && ++reportsOfRoot[nearest] > 1) {
            ++row.duplicates;
            if (listing.Want(intersector.Name() + pair.category + "/dup")) {
                std::printf("  %s dup    pair %zu (%s %s): tA=%.9f tB=%.9f, root tA=%.9f tB=%.9f\n",
                            intersector.Name().c_str(), index, pair.category.c_str(), pair.subkind.c_str(), r.tA, r.tB,
                            fine[nearest].bestA, fine[nearest].bestB);
            }
        }
    }
    for (std::size_t k = 0; k < roots.size(); ++k) {
        if (rootFound[k]) continue;
        ++row.missed;
        if (budget) ++row.missedInBudgetPairs;
        // These stay in missed as well; the column only shows how many of the misses lie near an
        // anchor on both curves.
        if (NearAnchor(pair.a, roots[k].bestA) && NearAnchor(pair.b, roots[k].bestB)) ++row.missedNearEnds;
        if (listing.Want(intersector.Name() + pair.category + "/missed")) {
            std::printf("  %s missed pair %zu (%s %s): tA=%.9f tB=%.9f (box %.1e x %.1e), steps %d, %zu reports\n",
                        intersector.Name().c_str(), index, pair.category.c_str(), pair.subkind.c_str(), roots[k].bestA,
                        roots[k].bestB, roots[k].tA1 - roots[k].tA0, roots[k].tB1 - roots[k].tB0, run.steps,
                        run.reports.size());
        }
    }
}

// Results of one intersector. The subkind table is keyed by category/subkind and the overlap table
// by subkind alone; overlap pairs never enter the first two maps.
struct Tables {
    std::map<std::string, Row> byCategory;
    std::map<std::string, Row> bySubkind;
    std::map<std::string, OverlapRow> overlap;
};

void PrintTables(const std::string& name, const Corpus& corpus, const Tables& tables, bool bySubkind) {
    std::printf("\n%s against the subdivision reference (tolerance %.0e), distinct crossings\n", name.c_str(),
                kReferenceTolerance);
    PrintHeader();
    Row total;
    for (const std::string& category : corpus.categories) {
        const auto it = tables.byCategory.find(category);
        // Overlap pairs and categories left out by the options have no entry here and get no line.
        if (it == tables.byCategory.end()) continue;
        PrintRow(category, it->second);
        total.Add(it->second);
    }
    PrintRow("all but overlap", total);

    if (bySubkind) {
        std::printf("\nby subkind\n");
        PrintHeader();
        for (const std::string& category : corpus.categories) {
            for (const auto& [subkind, row] : tables.bySubkind) {
                // The slash is part of the comparison, so a category whose name merely begins
                // another one's name does not pick up that one's rows.
                if (subkind.compare(0, category.size() + 1, category + "/") == 0) PrintRow(subkind, row);
            }
        }
    }

    if (!tables.overlap.empty()) {
        std::printf(
            "\noverlap pairs (a shared stretch, no finite reference): reports on and off the labelled overlap\n");
        std::printf("%-30s %6s %6s %6s %6s %6s %6s %9s\n", "subkind", "pairs", "budget", "raw", "found", "on", "off",
                    "worst_d");
        OverlapRow sum;
        for (const auto& [subkind, row] : tables.overlap) {
            std::printf("%-30s %6ld %6ld %6ld %6ld %6ld %6ld %9.2e\n", subkind.c_str(), row.pairs, row.budgetPairs,
                        row.raw, row.found, row.onOverlap, row.offOverlap, row.worst);
            sum.pairs += row.pairs, sum.budgetPairs += row.budgetPairs, sum.raw += row.raw, sum.found += row.found;
            sum.onOverlap += row.onOverlap, sum.offOverlap += row.offOverlap,
                sum.worst = std::max(sum.worst, row.worst);
        }
        std::printf("%-30s %6ld %6ld %6ld %6ld %6ld %6ld %9.2e\n", "overlap", sum.pairs, sum.budgetPairs, sum.raw,
                    sum.found, sum.onOverlap, sum.offOverlap, sum.worst);
    }
}

void PrintHeadline(const Corpus& corpus, const std::vector<std::unique_ptr<Intersector>>& intersectors,
                   const std::vector<Tables>& tables) {
    std::printf(
        "\nrecall within %.0e in both parameters (shared anchors and curves under %.0e left out), reports "
        "farther than %.3g, reports of a crossing already reported\n",
        kRecallThreshold, kMinCurveSize, kFarReport);
    std::printf("%-16s", "category");
    for (const auto& intersector : intersectors) {
        std::printf(" | %-15s %7s %6s %6s %5s", intersector->Name().c_str(), "recall", "missed", "far", "dup");
    }
    std::printf("\n");
    // The added last name acts as a wildcard in the loop below and sums every category of the
    // table.
    std::vector<std::string> names = corpus.categories;
    names.push_back("all but overlap");
    for (const std::string& category : names) {
        if (category == "overlap") continue;
        std::vector<Row> rows(intersectors.size());
        for (std::size_t i = 0; i < intersectors.size(); ++i) {
            for (const auto& [name, r] : tables[i].byCategory) {
                if (name == category || category == "all but overlap") rows[i].Add(r);
            }
        }
        // Every intersector is given the same pairs, so the first row tells whether the category
        // has any.
        if (rows.front().pairs == 0) continue;
        std::printf("%-16s", category.c_str());
        for (const Row& row : rows) {
            // With no eligible crossing nothing could be missed, so recall is set to 1 instead of
            // dividing by zero. With 198 of 200 recalled it prints 0.9900 and 2 missed.
            const double recall =
                row.eligible > 0 ? static_cast<double>(row.recalled) / static_cast<double>(row.eligible) : 1;
            std::printf(" | %-15ld %7.4f %6ld %6ld %5ld", row.eligible, recall, row.eligible - row.recalled, row.far,
                        row.duplicates);
        }
        std::printf("\n");
    }
    std::printf("(the first number of each block is the count of eligible reference crossings)\n");
}

}  // namespace

// Returns 0 whatever the figures are; the outcome is the printed text alone.
int RunAccuracy(const Corpus& corpus, const AccuracyOptions& options) {
    const std::vector<std::unique_ptr<Intersector>> intersectors = MakeIntersectors(corpus);
    std::vector<Tables> tables(intersectors.size());
    Listing listing{options.listLimit, {}};

    std::printf("corpus %s: %zu pairs\n", corpus.path.c_str(), corpus.pairs.size());
    if (options.listLimit > 0) std::printf("examples (pair = 0-based line of the corpus):\n");
    for (const std::size_t i : PairsOf(corpus, options.category)) {
        const CorpusPair& pair = corpus.pairs[i];
        // Handled before the reference is computed, as a shared stretch has no finite set of
        // crossings to compare with.
        if (pair.category == "overlap") {
            for (std::size_t k = 0; k < intersectors.size(); ++k) {
                EvaluateOverlap(*intersectors[k], i, pair, tables[k].overlap[pair.subkind]);
            }
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        const ReferenceResult reference = ReferenceIntersections(pair.a, pair.b);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (std::size_t k = 0; k < intersectors.size(); ++k) {
            Row row;
            // The reference ran once for all intersectors, so its time is charged to the first
            // alone and shows as 0 in the tables of the others.
            Evaluate(*intersectors[k], i, pair, reference, k == 0 ? seconds : 0, row, listing);
            tables[k].byCategory[pair.category].Add(row);
            tables[k].bySubkind[pair.category + "/" + pair.subkind].Add(row);
        }
    }
    for (std::size_t k = 0; k < intersectors.size(); ++k) {
        PrintTables(intersectors[k]->Name(), corpus, tables[k], options.bySubkind);
    }
    PrintHeadline(corpus, intersectors, tables);
    return 0;
}

}  // namespace cwbench
