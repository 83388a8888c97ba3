// Gesture scripts: one step per line, driving the workbench as a user would.
//
//   tool TITLE                      select the tool with that title (the rest of the line)
//   options                         "AI Edit Options" for the current tool
//   select ID... | all | none       select exactly these art objects (by id), every selectable path, nothing
//   select-anchors ID I...          select only these anchors (from 0) of the path ID
//   move|down|drag|up|click X Y [MODS]   a down, up or click away from the pointer first moves
//                                   (or, with the button down, drags) it there
//   escape                          cancel a press in progress; the tool starts over
//   keys MODS                       the modifier keys change while the pointer rests
//   menu NAME                       "AI Go" for the menu item registered under NAME
//   dialog NAME STEP...             answer the next dialog NAME: set ITEM NUMBER, check ITEM 0|1,
//                                   press ITEM (1 OK, 2 Cancel), in order
//   zoom Z | units pt|in|mm|cm|px|pc | pref KEY true|false|NUMBER
//   undo | redo | record on|off | play N [dialog] | snap on|off
//   fail OPERATION [AFTER [CODE]]   the next call of that host operation after AFTER calls that
//                                   succeed answers CODE (a number; 0x5041524D 'PARM' unless given)
//
// Coordinates are artwork points (y up); MODS is a number (0x200) or names joined by '+' (shift,
// option, command, capslock); '#' starts a comment.
#pragma once

#include "workbench.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// Scripts longer than this are refused before they are read.
inline constexpr size_t kMaxScriptBytes = 1u << 20;

// The preference prefix of the module's settings (`pref` steps).
inline constexpr std::string_view kModulePreferencePrefix = "Curvewright";

// A script that cannot be read or does not parse: "file:line:column: what".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptStep {
    enum class Kind {
        Tool,
        Options,
        Select,
        SelectAll,
        SelectNone,
        SelectAnchors,
        Move,
        Down,
        Drag,
        Up,
        Click,
        Escape,
        Keys,
        Menu,
        Dialog,
        Zoom,
        Units,
        Pref,
        Undo,
        Redo,
        Record,
        Play,
        Snap,
        Fail
    };
    Kind kind = Kind::Options;
    int line = 0;
    std::string source;            // the line as written, without comment and outer spaces
    std::string name;              // tool title, menu or dialog name, preference key, operation
    std::vector<std::string> ids;  // select, select-anchors (one id)
    std::vector<int> anchors;      // select-anchors
    float x = 0, y = 0;            // pointer steps
    uint16_t modifiers = 0;        // pointer steps and keys
    double number = 0;             // zoom, play (event number), fail (calls that succeed first)
    CWResult code = CW_OK;         // fail: what the failing call answers
    int16_t units = 0;             // units
    PrefValue preference;          // pref
    bool on = false;               // record, snap; play: with its dialog
    std::vector<DialogStep> dialogSteps;
};

// One step of the script language as the user reads about it (`curvewright help`, the README).
struct StepReference {
    std::string_view name;
    std::string_view arguments;
    std::string_view meaning;
    std::string_view example;
};
// Every step, in the order the reference lists them.
const std::vector<StepReference>& ScriptStepReference();

struct Script {
    std::string fileName;
    std::vector<ScriptStep> steps;
};

// Parses the whole script; the first line that does not parse throws ScriptError naming it.
Script ParseScript(std::string_view text, std::string fileName);
// Reads and parses a script file (at most kMaxScriptBytes).
Script ReadScriptFile(const std::filesystem::path& file);

// A step that went wrong: "file:line: STEP: what".
struct StepProblem {
    int line = 0;
    std::string message;
    bool endedRun = false;  // the workbench could not carry the step out: later steps did not run
};

struct ScriptObserver {
    // Every trace record of the run, with the line of the step that caused it.
    std::function<void(int line, const TraceRecord&)> trace;
    // Around every step (its index in Script::steps), e.g. to arm a failure or look at the
    // document in between.
    std::function<void(size_t step)> beforeStep;
    std::function<void(size_t step)> afterStep;
};

// Runs the steps in order. A step the module answers with a non-zero code, or one the host
// refused (new art on a locked or hidden layer), is reported and the run goes on; a step the
// workbench cannot carry out (an unknown tool, id or menu item, a dialog under another name,
// nothing to undo) is reported and ends the run. Empty: all went well. Tool titles match without
// regard to case; a menu item is named by its registered name or by its label.
std::vector<StepProblem> RunScript(Workbench& workbench, const Script& script, const ScriptObserver& observer = {});

}  // namespace wb
