/*
 * Replays a gesture script on the workbench and records, under the number of the script line, each
 * trace record and a copy of the paths at that moment. run() comes first and fills the recordings;
 * the queries by line then read only those, so they can look back at any step. The final* methods
 * and view() ask the live workbench instead and see the state the run left behind.
 */
#include "script_case.h"

#include "script/script.h"
#include "svg/svg_reader.h"

#include <cstring>
#include <filesystem>

namespace cwtest {

namespace {

const std::filesystem::path kCases = CW_GOLDEN_CASES;

bool Shown(const wb::Primitive& p) {
    return p.kind != wb::Primitive::Kind::Clip && p.kind != wb::Primitive::Kind::Color &&
           p.kind != wb::Primitive::Kind::ColorCode;
}

}  // namespace

std::map<std::string, std::vector<CWPathSegment>> ScriptCase::snapshot() const {
    // Art without an SVG id is left out, since a test could not name it; if two paths share an id,
    // the one visited last stands.
    std::map<std::string, std::vector<CWPathSegment>> paths;
    for (const auto& [id, art] : workbench_->document().art) {
        if (art.type == CW_ART_PATH && !art.svgId.empty()) paths[art.svgId] = art.segments;
    }
    return paths;
}

void ScriptCase::run(const std::string& name) {
    const std::filesystem::path input = kCases / (name + ".in.svg");
    if (std::filesystem::exists(input)) bench().setDocument(wb::ReadSvgFile(input));
    // The fixture's SetUp switched snapping off, so it has to be switched on again here.
    bench().setSnapping(true);
    // Taken after the drawing is loaded and before any step runs; original() depends on that
    // order.
    before_ = snapshot();
    const wb::Script script = wb::ReadScriptFile(kCases / (name + ".cws"));
    for (const wb::ScriptStep& step : script.steps) script_.emplace_back(step.line, step.source);
    wb::ScriptObserver observer;
    observer.trace = [&](int line, const wb::TraceRecord& record) {
        // Only a line that sends a message gets an entry, which is how the queries tell a silent
        // or unknown line.
        Step& step = steps_[line];
        step.records.push_back(record);
        // Overwritten with each record, so a line with several messages keeps the paths as they
        // were at its last one.
        step.paths = snapshot();
        // A later selection replaces an earlier one; drawnAt() filters by the tool that stands
        // here when the run is over.
        if (record.selector == "AI Select") tool_ = record.target;
    };
    for (const wb::StepProblem& problem : wb::RunScript(bench(), script, observer)) {
        ADD_FAILURE() << name << ":" << problem.line << ": " << problem.message;
    }
}

int ScriptCase::lineOf(const std::string& step, int nth) const {
    // nth is counted down only on a match: with nth = 2 the first match leaves 1 and the second
    // reaches 0 and returns.
    for (const auto& [line, source] : script_)
        if (source == step && --nth == 0) return line;
    ADD_FAILURE() << "no step \"" << step << "\" in the script";
    return -1;
}

std::vector<wb::Primitive> ScriptCase::drawnAt(int line) const {
    std::vector<wb::Primitive> shown;
    const auto step = steps_.find(line);
    if (step == steps_.end() || step->second.records.empty()) {
        ADD_FAILURE() << "line " << line << " sent no message";
        return shown;
    }
    // Earlier messages of the same line are ignored; only the drawing after the last one counts.
    for (const wb::AnnotationDrawing& drawing : step->second.records.back().annotations) {
        if (drawing.annotator != tool_) continue;
        for (const wb::Primitive& p : drawing.primitives)
            if (Shown(p)) shown.push_back(p);
    }
    return shown;
}

int32_t ScriptCase::cursorAt(int line) const {
    const auto step = steps_.find(line);
    if (step == steps_.end() || step->second.records.empty()) {
        ADD_FAILURE() << "line " << line << " sent no message";
        return 0;
    }
    return step->second.records.back().cursor;
}

bool ScriptCase::existsAt(const std::string& svgId, int line) const {
    // Adds no failure, so a test can assert absence; a line that sent no message also gives false.
    const auto step = steps_.find(line);
    return step != steps_.end() && step->second.paths.count(svgId) != 0;
}

const std::vector<CWPathSegment>& ScriptCase::pathAt(const std::string& svgId, int line) const {
    // Static because the function returns a reference, which must outlive the call when there is
    // no path to refer to.
    static const std::vector<CWPathSegment> kNone;
    const auto step = steps_.find(line);
    if (step == steps_.end() || step->second.paths.count(svgId) == 0) {
        ADD_FAILURE() << "no path " << svgId << " after line " << line;
        return kNone;
    }
    return step->second.paths.at(svgId);
}

const std::vector<CWPathSegment>& ScriptCase::path(const std::string& svgId) const {
    static const std::vector<CWPathSegment> kNone;
    // With nothing recorded this returns the empty list without a failure; callers notice it by
    // the size.
    if (steps_.empty()) return kNone;
    // The map is ordered by line, so its last key is the highest script line that sent a message.
    return pathAt(svgId, steps_.rbegin()->first);
}

const std::vector<CWPathSegment>& ScriptCase::original(const std::string& svgId) const {
    static const std::vector<CWPathSegment> kNone;
    const auto found = before_.find(svgId);
    if (found == before_.end()) {
        ADD_FAILURE() << "no path " << svgId << " in the drawing";
        return kNone;
    }
    return found->second;
}

const wb::Art& ScriptCase::finalArt(const std::string& svgId) {
    // Looks at art of every type, not just paths as snapshot() does, and takes the first match.
    for (const auto& [id, art] : bench().document().art)
        if (art.svgId == svgId) return art;
    ADD_FAILURE() << "no art " << svgId;
    static const wb::Art kNone;
    return kNone;
}

const wb::SelectionMark& ScriptCase::finalMark(const std::string& svgId) {
    return bench().document().art.mark(finalArt(svgId).id);
}

std::vector<int16_t> ScriptCase::finalAnchorStates(const std::string& svgId) {
    return cwtest::anchorStates(bench().document(), finalArt(svgId).id);
}

P ScriptCase::view(P artwork) const {
    const CWViewPoint v = workbench_->artworkToView(static_cast<float>(artwork.x), static_cast<float>(artwork.y));
    return {static_cast<double>(v.x), static_cast<double>(v.y)};
}

void ExpectNear(P actual, P expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kFloatSlack) << what;
    EXPECT_NEAR(actual.y, expected.y, kFloatSlack) << what;
}

bool SameSegments(const std::vector<CWPathSegment>& a, const std::vector<CWPathSegment>& b) {
    // The sizes are compared first so that memcmp stays within both arrays, and empty vectors skip
    // it because their data() may be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(CWPathSegment)) == 0);
}

bool HasText(const std::vector<wb::Primitive>& primitives, const std::string& prefix, std::string* found) {
    for (const wb::Primitive& p : primitives) {
        // rfind from position 0 can match only at the very start, so this is a prefix test that
        // does not search the rest of the text.
        if (p.kind == wb::Primitive::Kind::Text && p.text.rfind(prefix, 0) == 0) {
            if (found != nullptr) *found = p.text;
            return true;
        }
    }
    return false;
}

}  // namespace cwtest
