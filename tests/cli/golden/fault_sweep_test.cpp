// Every host call of every golden script, failed one at a time.
//
// A fault-free run of a case records which host operations each step calls and the drawing after
// it. Then, for every step and every call it makes (the n-th call of an operation within the
// step), a fresh workbench plays the script up to that step with that one call failing, and the
// step must either report the failure or give exactly the fault-free drawing. Whatever it did,
// the drawing holds no path without anchors and no coordinate that is not finite; a step that
// reported the failure and changed the drawing is taken back by one undo; and the gesture the
// step belongs to, played again without the fault from where it began, gives the fault-free
// drawing (no tool is left stuck half way). Under the sanitizers the same runs look for leaks and
// undefined behaviour.
//
// Each case is split into shards of steps so that CTest spreads a long script over the cores.
//
//   CURVEWRIGHT_SWEEP_REPORT=1   print what each shard swept
#include "golden_cases.h"
#include "script/script.h"
#include "support/host_operations.h"
#include "support/workbench_fixture.h"
#include "svg/svg_reader.h"
#include "svg/svg_writer.h"
#include "workbench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCases = CW_GOLDEN_CASES;

// Shards per case: enough that the longest script does not hold up a parallel run.
constexpr int kShards = 4;

// What the failing call answers: an ordinary host error.
constexpr CWResult kInjectedCode = CW_ERR_BAD_PARAMETER;

using cwtest::kAnswerOperations;
using cwtest::kReleaseOperations;

using Calls = std::map<std::string, int, std::less<>>;

// Faults the sweep found that are not mended yet, one "CASE LINE OPERATION" a line: a fault
// listed there is counted, not failed; one no longer found must leave the list.
std::set<std::string> OpenFaults() {
    std::set<std::string> open;
    std::ifstream in(kCases.parent_path() / "sweep_open_faults.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.front() != '#') open.insert(line);
    return open;
}

std::vector<std::string> CaseNames() { return cwtest::GoldenCaseNames(kCases); }

wb::Document InputOf(const std::string& name) {
    const fs::path input = kCases / (name + ".in.svg");
    return fs::exists(input) ? wb::ReadSvgFile(input) : wb::ReadSvgText(wb::BlankSvgText(1000, 1000), "(new page)");
}

// The drawing as the user gets it, with the fresh ids of new art numbered in order of appearance
// so that art made under other numbers compares equal.
std::string Drawing(const wb::Workbench& bench) {
    static const std::regex kFreshId("cw-(path|group|compound)-[0-9]+(-[0-9]+)?");
    const std::string svg = wb::WriteSvgText(bench.document());
    std::string out;
    int fresh = 0;
    auto at = svg.cbegin();
    for (std::sregex_iterator it(svg.begin(), svg.end(), kFreshId), end; it != end; ++it) {
        out.append(at, (*it)[0].first);
        out += "cw-new-" + std::to_string(++fresh);
        at = (*it)[0].second;
    }
    out.append(at, svg.cend());
    return out;
}

// Half-made art: a path without anchors, a coordinate or dictionary value that is not finite.
std::optional<std::string> Damage(const wb::Document& document) {
    const auto finite = [](CWRealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (const auto& [id, art] : document.art) {
        if (art.type != CW_ART_PATH) continue;
        if (art.segments.empty()) return "path " + std::to_string(id) + " has no anchors";
        for (const CWPathSegment& s : art.segments)
            if (!finite(s.anchor) || !finite(s.in) || !finite(s.out))
                return "path " + std::to_string(id) + " has a coordinate that is not finite";
    }
    for (const auto& [key, value] : document.dictionary)
        if (!std::isfinite(value)) return "dictionary entry " + key + " is not finite";
    return std::nullopt;
}

// Steps that carry on what the user is doing with the current tool or command; any other step
// (a tool change, a selection, undo, a setting) begins a new gesture.
bool PartOfGesture(wb::ScriptStep::Kind kind) {
    using Kind = wb::ScriptStep::Kind;
    switch (kind) {
        case Kind::Move:
        case Kind::Down:
        case Kind::Drag:
        case Kind::Up:
        case Kind::Click:
        case Kind::Keys:
        case Kind::Dialog:
        case Kind::Menu:
        case Kind::Options:
        case Kind::Play:
            return true;
        default:
            return false;
    }
}

struct Session {
    std::vector<std::string> diagnostics;
    std::unique_ptr<wb::Workbench> bench;
};

std::unique_ptr<Session> Open(const std::string& name) {
    auto session = std::make_unique<Session>();
    wb::Options options;
    options.preferencesInMemory = true;
    std::vector<std::string>* diagnostics = &session->diagnostics;
    options.diagnostic = [diagnostics](const std::string& text) { diagnostics->push_back(text); };
    session->bench = std::make_unique<wb::Workbench>(options);
    session->bench->loadModule(cwtest::modulePath());
    session->bench->setDocument(InputOf(name));
    return session;
}

wb::Script Steps(const wb::Script& script, size_t from, size_t to) {
    wb::Script part{script.fileName, {}};
    part.steps.assign(script.steps.begin() + static_cast<std::ptrdiff_t>(from),
                      script.steps.begin() + static_cast<std::ptrdiff_t>(to));
    return part;
}

// What the fault-free run gives: per step, the calls it makes, the drawing before and after it
// and the problems it reports (some cases show a step that fails on purpose).
struct Reference {
    std::vector<Calls> calls;
    std::vector<std::string> before, after;
    std::vector<size_t> problems;
    int releases = 0;  // release calls, not swept
};

Reference FaultFree(const std::string& name, const wb::Script& script) {
    auto session = Open(name);
    wb::Workbench& bench = *session->bench;
    Reference reference;
    const size_t n = script.steps.size();
    reference.calls.resize(n);
    reference.before.resize(n);
    reference.after.resize(n);
    reference.problems.assign(n, 0);
    Calls start;
    wb::ScriptObserver observer;
    observer.beforeStep = [&](size_t step) {
        start = bench.callCounts();
        reference.before[step] = Drawing(bench);
    };
    observer.afterStep = [&](size_t step) {
        for (const auto& [operation, count] : bench.callCounts()) {
            const auto was = start.find(operation);
            const int made = count - (was == start.end() ? 0 : was->second);
            if (made <= 0 || kAnswerOperations.count(operation) != 0) continue;
            if (kReleaseOperations.count(operation) != 0)
                reference.releases += made;
            else
                reference.calls[step][operation] = made;
        }
        reference.after[step] = Drawing(bench);
    };
    for (const wb::StepProblem& problem : wb::RunScript(bench, script, observer))
        for (size_t i = 0; i < n; ++i)
            if (script.steps[i].line == problem.line) ++reference.problems[i];
    return reference;
}

// A fresh workbench played up to step s, with the nth call of `operation` in it failing; the
// drawing and view where the gesture of s began.
struct FaultedRun {
    std::unique_ptr<Session> session;
    size_t problems = 0;           // reported for step s
    size_t diagnosticsBefore = 0;  // the host's reports before step s
    std::optional<wb::Document> atGesture;
    std::optional<wb::View> viewAtGesture;
};

FaultedRun Faulted(const std::string& name, const wb::Script& script, size_t s, size_t gesture,
                   const std::string& operation, int nth) {
    FaultedRun run;
    run.session = Open(name);
    wb::Workbench& bench = *run.session->bench;
    wb::ScriptObserver observer;
    observer.beforeStep = [&](size_t step) {
        if (step == gesture) {
            run.atGesture = bench.document();
            run.viewAtGesture = bench.view();
        }
        if (step == s) {
            run.diagnosticsBefore = run.session->diagnostics.size();
            bench.failOperation({operation, kInjectedCode, nth, true});
        }
    };
    for (const wb::StepProblem& problem : wb::RunScript(bench, Steps(script, 0, s + 1), observer))
        if (problem.line == script.steps[s].line) ++run.problems;
    bench.clearFailures();
    return run;
}

class FaultSweep : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(FaultSweep, EveryFailedHostCallIsReportedOrHarmless) {
    const auto& [name, shard] = GetParam();
    if (cwtest::modulePath().empty()) GTEST_SKIP() << "the build has no plug-in module";
    const wb::Script script = wb::ReadScriptFile(kCases / (name + ".cws"));
    const Reference reference = FaultFree(name, script);
    std::vector<std::string> faults;
    const std::set<std::string> open = OpenFaults();
    std::set<std::string> openSeen, openHere;
    int swept = 0, known = 0;
    for (size_t s = static_cast<size_t>(shard); s < script.steps.size(); s += kShards) {
        size_t gesture = s;
        while (gesture > 0 && PartOfGesture(script.steps[s].kind) && PartOfGesture(script.steps[gesture - 1].kind))
            --gesture;
        size_t gestureEnd = s + 1;
        while (PartOfGesture(script.steps[s].kind) && gestureEnd < script.steps.size() &&
               PartOfGesture(script.steps[gestureEnd].kind))
            ++gestureEnd;
        // A drag or release belongs to the undo step its press began.
        size_t transaction = s;
        using Kind = wb::ScriptStep::Kind;
        if (script.steps[s].kind == Kind::Drag || script.steps[s].kind == Kind::Up)
            while (transaction > 0 && script.steps[transaction].kind != Kind::Down) --transaction;
        for (const auto& [operation, made] : reference.calls[s]) {
            for (int nth = 1; nth <= made; ++nth) {
                ++swept;
                const std::string key = name + " " + std::to_string(script.steps[s].line) + " " + operation;
                if (open.count(key) != 0) openHere.insert(key);
                const std::string where = script.fileName + ":" + std::to_string(script.steps[s].line) + " '" +
                                          script.steps[s].source + "', " + operation + " call " + std::to_string(nth) +
                                          " of " + std::to_string(made) + ": ";
                const auto fail = [&](const std::string& what) {
                    if (open.count(key) != 0) {
                        ++known;
                        openSeen.insert(key);
                    } else {
                        faults.push_back(where + what);
                    }
                };
                auto fault = Faulted(name, script, s, gesture, operation, nth);
                Session& session = *fault.session;
                wb::Workbench& bench = *session.bench;
                const bool reported = fault.problems > reference.problems[s];
                for (size_t d = fault.diagnosticsBefore; d < session.diagnostics.size(); ++d)
                    fail("the host was misused: " + session.diagnostics[d]);
                if (auto damage = Damage(bench.document())) fail(*damage);
                const std::string drawing = Drawing(bench);
                if (!reported && drawing != reference.after[s]) {
                    fail("reported success with another drawing than without the fault");
                    continue;
                }
                if (reported && drawing != reference.before[transaction]) {
                    if (!bench.undo() || Drawing(bench) != reference.before[transaction]) {
                        fail("undo did not give the drawing from before the step");
                        continue;
                    }
                }
                // Without the fault, the user carries on: after a failure reported, either the
                // step again (the tool kept its place in the gesture) or the whole gesture again
                // (the failure ended it) must give the fault-free drawing.
                const auto carriesOn = [&](wb::Workbench& on, size_t from) {
                    const std::vector<wb::StepProblem> again = wb::RunScript(on, Steps(script, from, gestureEnd));
                    size_t expected = 0;
                    for (size_t i = from; i < gestureEnd; ++i) expected += reference.problems[i];
                    return again.size() == expected && Drawing(on) == reference.after[gestureEnd - 1];
                };
                if (!reported) {
                    if (!carriesOn(bench, s + 1))
                        fail("the rest of the gesture gave another drawing than without the fault");
                    continue;
                }
                if (carriesOn(bench, s)) continue;
                fault.session.reset();  // one workbench holds the module at a time
                const auto anew = Faulted(name, script, s, gesture, operation, nth);
                wb::Workbench& other = *anew.session->bench;
                // The user first finishes the spoilt gesture (lets the button go), then starts over.
                // Answers queued for dialogs the spoilt attempt never opened are the script's, not
                // the user's: starting over queues them again.
                (void)wb::RunScript(other, Steps(script, s + 1, gestureEnd));
                other.setDocument(*anew.atGesture);
                other.setView(*anew.viewAtGesture);
                other.dropQueuedDialogs();
                if (!carriesOn(other, gesture))
                    fail("neither the step nor the gesture played again gave the fault-free drawing");
            }
        }
    }
    for (const std::string& key : openHere)
        if (openSeen.count(key) == 0) faults.push_back(key + ": listed as open but mended; take it off the list");
    if (const char* report = std::getenv("CURVEWRIGHT_SWEEP_REPORT"); report != nullptr && *report != '\0')
        std::cout << "sweep " << name << " shard " << shard << ": " << swept << " calls, " << faults.size()
                  << " new faults, " << known << " open (" << reference.releases << " releases not failed)\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << swept << " failed calls went wrong:\n"
                                << [&] {
                                       std::string all;
                                       for (const std::string& fault : faults) all += "  " + fault + "\n";
                                       return all;
                                   }();
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
    std::string name = std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultSweep,
                         ::testing::Combine(::testing::ValuesIn(CaseNames()), ::testing::Range(0, kShards)), TestName);

}  // namespace
