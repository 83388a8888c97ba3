// Golden gesture scripts replayed in-process: the drawing each one starts from, every trace
// record with the script line that caused it, and the paths after each line, so that a test can
// check what the golden trace summary leaves out (annotations, readouts) and the geometry by its
// meaning at any step.
#pragma once

#include "tool_test.h"

#include <map>
#include <string>
#include <vector>

namespace cwtest {

class ScriptCase : public ToolTest {
protected:
    // Runs cases/NAME.cws on NAME.in.svg (or the empty page) with snapping on, as the command
    // line does; fails the test when a step reports a problem.
    void run(const std::string& name);

    // The script line of the nth step written exactly so (from 1); fails the test when there is
    // none.
    int lineOf(const std::string& step, int nth = 1) const;

    // The primitives the current tool drew after the last message of script line `line`, without
    // the clip and colour records.
    std::vector<wb::Primitive> drawnAt(int line) const;
    // Cursor after the last message of the line.
    int32_t cursorAt(int line) const;
    // The path with this SVG id after line `line` (the last line: after the run); fails the test
    // when there is none.
    const std::vector<CWPathSegment>& pathAt(const std::string& svgId, int line) const;
    const std::vector<CWPathSegment>& path(const std::string& svgId) const;
    bool existsAt(const std::string& svgId, int line) const;
    // The path as the drawing had it before the first step.
    const std::vector<CWPathSegment>& original(const std::string& svgId) const;
    const wb::Art& finalArt(const std::string& svgId);
    // What is selected of that art in the final document, and the states of its anchors.
    const wb::SelectionMark& finalMark(const std::string& svgId);
    std::vector<int16_t> finalAnchorStates(const std::string& svgId);

    P view(P artwork) const;

private:
    struct Step {
        std::vector<wb::TraceRecord> records;
        std::map<std::string, std::vector<CWPathSegment>> paths;  // by SVG id
    };
    std::map<std::string, std::vector<CWPathSegment>> snapshot() const;

    std::vector<std::pair<int, std::string>> script_;  // line, step as written
    std::map<int, Step> steps_;
    std::map<std::string, std::vector<CWPathSegment>> before_;
    std::string tool_;
};

inline P AnchorOf(const CWPathSegment& s) { return Of(s.anchor); }
// Positions agree to the workbench's single precision.
void ExpectNear(P actual, P expected, const char* what);
// The same records byte for byte.
bool SameSegments(const std::vector<CWPathSegment>& a, const std::vector<CWPathSegment>& b);

// Whether the primitives hold a text starting with `prefix`; the text in *found.
bool HasText(const std::vector<wb::Primitive>& primitives, const std::string& prefix, std::string* found = nullptr);

}  // namespace cwtest
