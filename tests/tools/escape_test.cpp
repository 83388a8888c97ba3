// Escape during a press, and a new document under a tool in the middle of a gesture, through the
// real module: each case is a golden script played once as it is and once with a cancelled
// gesture (or a document opened) inserted; what follows must make exactly what it made without.
#include "script/script.h"
#include "svg/svg_reader.h"
#include "workbench.h"
#include "workbench_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCases = CW_GOLDEN_CASES;

// The drawing as the user sees and the module reads it: layers, art in paint order with their
// geometry, attributes (the selection too), paint and names, the dictionary. With identities,
// also the art ids and id attributes, which a replayed gesture gives its new art afresh.
std::string Picture(const wb::Document& document, bool identities) {
    std::ostringstream out;
    out.precision(9);
    const auto visit = [&](const auto& self, wb::ArtId id, int depth) -> void {
        const wb::Art& art = document.art.at(id);
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << "type " << art.type << " attr "
            << (art.userAttributes | document.art.mark(id).bits) << (art.closed ? " closed" : "") << " name '"
            << art.name << "'" << (art.centerPointVisible ? " centre" : "");
        if (identities) out << " #" << art.id << " '" << art.svgId << "'";
        for (const auto& [key, value] : art.paint.attributes()) out << " " << key << "=" << value;
        for (const CWPathSegment& s : art.segments)
            out << " [" << s.anchor.x << "," << s.anchor.y << " " << s.in.x << "," << s.in.y << " " << s.out.x << ","
                << s.out.y << " " << int{s.corner} << "]";
        out << " anchors";
        for (const int16_t state : cwtest::anchorStates(document, id)) out << " " << state;
        out << "\n";
        for (const wb::ArtId child : art.children) self(self, child, depth + 1);
    };
    for (const wb::Layer& layer : document.layers) {
        out << "layer '" << layer.name << "'" << (layer.locked ? " locked" : "") << (layer.visible ? "" : " hidden")
            << (layer.id == document.currentLayer ? " current" : "") << "\n";
        for (const wb::ArtId id : layer.art) visit(visit, id, 1);
    }
    for (const auto& [key, value] : document.dictionary) out << "dictionary " << key << " = " << value << "\n";
    return out.str();
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(no file)");
}

// The state of a session the user can see or get back to.
struct State {
    std::string picture;
    std::vector<std::string> undo, redo;
    std::string preferences;  // the store's file
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const State& state) {
    out << state.picture << "undo:";
    for (const std::string& text : state.undo) out << " '" << text << "'";
    out << "\nredo:";
    for (const std::string& text : state.redo) out << " '" << text << "'";
    return out << "\npreferences: " << state.preferences << "\n";
}

// One run of a script on its drawing in a workbench of its own, with its own preference store.
class Session {
public:
    Session(const fs::path& folder, const std::string& name, const std::string& run)
        : preferences_(folder / (name + "." + run + ".preferences.json")),
          bench_(std::make_unique<wb::Workbench>(cwtest::testOptions(preferences_))) {
        bench_->loadModule(cwtest::modulePath());
        const fs::path input = kCases / (name + ".in.svg");
        if (fs::exists(input)) bench_->setDocument(wb::ReadSvgFile(input));
    }

    wb::Workbench& bench() { return *bench_; }

    // Plays the steps; fails the test for every problem reported.
    void play(const std::vector<wb::ScriptStep>& steps, const std::string& what) {
        const wb::Script script{what, steps};
        for (const wb::StepProblem& problem : wb::RunScript(*bench_, script)) ADD_FAILURE() << problem.message;
    }

    State state(bool identities) const {
        return {Picture(bench_->document(), identities), bench_->undoTexts(), bench_->redoTexts(),
                FileText(preferences_)};
    }

private:
    fs::path preferences_;
    std::unique_ptr<wb::Workbench> bench_;
};

std::vector<wb::ScriptStep> Parsed(const std::string& text, const std::string& what) {
    return wb::ParseScript(text, what).steps;
}

// The steps of the golden script `name` split before the first step written exactly `before`.
std::pair<std::vector<wb::ScriptStep>, std::vector<wb::ScriptStep>> SplitCase(const std::string& name,
                                                                              const std::string& before) {
    const wb::Script script = wb::ReadScriptFile(kCases / (name + ".cws"));
    size_t at = 0;
    while (at < script.steps.size() && script.steps[at].source != before) ++at;
    EXPECT_LT(at, script.steps.size()) << "no step '" << before << "' in " << name;
    return {{script.steps.begin(), script.steps.begin() + static_cast<std::ptrdiff_t>(at)},
            {script.steps.begin() + static_cast<std::ptrdiff_t>(at), script.steps.end()}};
}

struct Case {
    const char* script;         // golden case
    const char* before;         // the step before which the user cancels a gesture of their own
    const char* cancelled;      // that gesture: its clicks, the press and drags; escape follows
    bool needsHistory = false;  // what follows undoes or redoes what came before
};

// Every tool with a drag; the release where each press began would commit something (an arc, a
// circle, an extension, a connection, a straightened or transformed path, an axis) or open a
// dialog.
const Case kCancelled[] = {
    {"arc-center-start-end-quarter", "move 400 400", "click 400 400\nclick 500 400\ndown 400 480\ndrag 430 470"},
    {"arc-three-points-drag", "move 300 400", "click 300 400\nclick 500 400\ndown 400 300\ndrag 420 310"},
    {"arc-start-end-direction", "move 300 400", "click 300 400\nclick 500 400\ndown 300 300\ndrag 320 310"},
    {"circle-two-points", "move 300 400", "down 300 400\ndrag 320 402\ndrag 500 400"},
    {"circle-three-points", "move 460 480", "click 460 480\ndown 340 480\ndrag 370 390\ndrag 400 300"},
    {"extend-line-straight-end", "move 300 500", "down 300 500\ndrag 340 510\ndrag 380 520"},
    {"extend-arc-start", "move 100 100", "down 100 100\ndrag 90 80\ndrag 0 0"},
    {"extend-smooth-curved-end", "move 300 200", "down 300 200\ndrag 350 220\ndrag 400 300"},
    {"connect-drag-end-to-end", "move 300 100", "down 300 100\ndrag 320 130\ndrag 400 200"},
    {"straighten-drag", "move 200 310", "down 200 310\ndrag 200 325\ndrag 180 340"},
    // The axis a drag draws is written to the document's dictionary as it goes.
    {"orient-move-scale", "move 0 0", "down 0 0\ndrag 5 0\ndrag 10 0"},
    {"orient-move-scale", "move 100 100", "down 100 100\ndrag 100 110\ndrag 100 120"},
    {"orient-copy", "move 100 100", "down 100 100 option\ndrag 100 110 option\ndrag 100 120 option"},
    {"orient-edit-axis", "move 10 0", "down 10 0\ndrag 20 10\ndrag 40 30"},
    {"ttr-drag-radius", "move 250 200", "click 250 200\ndown 350 300\ndrag 340 300\ndrag 310 300"},
    // The release of a first pick dragged to the second asks for the radius (Ask is on).
    {"ttr-drag-radius", "move 250 200", "down 250 200\ndrag 300 250\ndrag 350 300"},
    {"fillet-two-lines", "move 250 200", "click 250 200\ndown 350 300\ndrag 340 300\ndrag 310 300"},
    // A first pick made by a click, which the tool keeps across a deselection: Escape or a new
    // drawing (whose art has the same ids) starts it over, so the next click is a first pick.
    {"ttr-drag-radius", "move 250 200", "click 350 300"},
    // The user has a redo to keep.
    {"arc-undo-redo", "redo", "click 300 400\nclick 500 400\ndown 400 300\ndrag 420 310", true},
};

class EscapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (cwtest::modulePath().empty()) GTEST_SKIP() << "the build has no plug-in module";
    }
    // The script played as it is: the state it ends in.
    State Plain(const std::string& name) {
        Session plain(temp_.path(), name, "plain");
        plain.play(wb::ReadScriptFile(kCases / (name + ".cws")).steps, name);
        return plain.state(false);
    }
    cwtest::TempDir temp_;
};

TEST_F(EscapeTest, ACancelledGestureLeavesNothingAndTheNextWorksAsWithoutIt) {
    for (const Case& c : kCancelled) {
        SCOPED_TRACE(std::string(c.script) + ", before '" + c.before + "': " + c.cancelled);
        const State expected = Plain(c.script);
        const auto [head, tail] = SplitCase(c.script, c.before);
        Session session(temp_.path(), c.script, "escaped");
        session.play(head, "head");
        const State before = session.state(true);
        const size_t dialogs = session.bench().dialogsShown().size();
        session.play(Parsed(c.cancelled + std::string("\nescape\n"), "cancelled"), "cancelled");
        EXPECT_EQ(session.state(true), before);
        for (size_t d = dialogs; d < session.bench().dialogsShown().size(); ++d)
            EXPECT_EQ(session.bench().dialogsShown()[d].closedBy, CW_ITEM_CANCEL)
                << session.bench().dialogsShown()[d].name;
        session.play(tail, "tail");
        EXPECT_EQ(session.state(false), expected);
    }
}

// A drawing opened while the button is down (or a construction of several clicks goes on) in
// another: the tool starts afresh on it, so the first clicks make what they make in a new session.
TEST_F(EscapeTest, ANewDocumentStartsTheToolAfresh) {
    for (const Case& c : kCancelled) {
        if (c.needsHistory) continue;  // a new document has none
        SCOPED_TRACE(std::string(c.script) + ", before '" + c.before + "': " + c.cancelled);
        const State expected = Plain(c.script);
        const auto [head, tail] = SplitCase(c.script, c.before);
        Session session(temp_.path(), c.script, "reopened");
        session.play(head, "head");
        const wb::Document opened = session.bench().document();
        session.play(Parsed(c.cancelled, "interrupted"), "interrupted");
        session.bench().setDocument(opened);
        EXPECT_TRUE(session.bench().undoTexts().empty());
        session.play(tail, "tail");
        EXPECT_EQ(session.state(false).picture, expected.picture);
    }
}

}  // namespace
