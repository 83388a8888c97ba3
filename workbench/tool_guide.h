// What each of the module's tools wants from a newcomer: what its clicks do, what each held key
// changes, and what it waits for while it shows each of its cursors (the cursor is how the tool
// tells where it is in its clicks). `curvewright info` prints it; the web page shows it in the
// tooltips and on its status line. Keyed by the tool's title; a tool without rows is shown
// without a guide.
#pragma once

#include "cw_base.h"
#include "resource_ids.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace wb {

// Guides are found by comparing titles as text, here and in the two tables below, so a tool's
// title must be spelt the same way in each table. A misspelt title still compiles; its row is
// simply not found. The views point at string literals, which live as long as the program.
struct ToolGuide {
    std::string_view title;
    // The letters in kToolGuides are all different, so that a key picks one tool; a new row needs
    // a letter none of the others uses.
    char letter;  // the key that picks the tool in the web page
    std::string_view clicks;
};

// One held key (or any of several: `keys` is a mask of CW_MOD_* bits) and what it changes;
// `held` says the key the way the user reads it, with when it counts.
struct KeyGuide {
    // Repeats from row to row: a tool has one row for each effect, and matches by the exact text
    // of its title.
    std::string_view title;
    // Test it with & rather than ==: the first Straighten row holds both shift and command, and
    // either one alone brings its effect. One key can also match two rows of a tool, as shift does
    // for Straighten.
    uint16_t keys;
    // Carries what the mask cannot: "option while dragging" and plain "option" have the same bits
    // in `keys`, and only this text says when the key counts.
    std::string_view held;
    // A fragment without a full stop or a semicolon, because KeysText puts it after "held: " and
    // separates the rows with "; ".
    std::string_view effect;
};

// What the tool expects while it shows `cursor`. A row with an empty title holds for every tool
// that has no row of its own for that cursor.
struct StepGuide {
    // Look for the tool's own row before falling back on an empty title. The general rows stand
    // first in kStepGuides, so a search that took the first row with either an equal or an empty
    // title would tell a Trim user about a locked layer instead of the missing cutters.
    std::string_view title;
    // A cursor resource id, of the same type as the one Workbench::cursor() returns.
    int32_t cursor;
    // Says only what to do next, while ToolGuide::clicks describes the whole sequence.
    std::string_view expects;
};

// Titles must be unique here, since FindToolGuide stops at the first match and a second row with
// the same title would never be reached. The order of the rows does not matter to the lookup.
// Being inline, the table is one object for the whole program, so a row has the same address
// wherever the header is included.
inline constexpr ToolGuide kToolGuides[] = {
    {"CWR Circle by 2 or 3 points", 'C',
     "two clicks (or a press, drag and release) give the circle on that diameter; a click, then a press, drag "
     "and release through a third point give the circle through the three points"},
    {"CWR Tangent Circle", 'G',
     "click a first path, then a second: the circle of the set radius touching both (the options dialog asks "
     "the radius when Ask is on); press on the second path and drag to give the radius"},
    {"CWR Fillet", 'F',
     "click a first path, then a second: their meeting is rounded with an arc of the set radius (the options "
     "dialog asks it when Ask is on); press on the second path and drag to give the radius"},
    {"CWR Curvature circle", 'K',
     "move along a path to see its circle of curvature and radius; a click on the path adds that circle"},
    {"CWR Extend curve with line", 'E',
     "pick an open path near one of its ends, then click where it should reach: a straight piece along the "
     "end's direction"},
    {"CWR Extend curve with arc", 'R',
     "pick an open path near one of its ends, then click where it should reach: an arc that leaves the end "
     "smoothly and passes through the pointer"},
    {"CWR Extend curve smoothly", 'M',
     "pick an open path near one of its ends, then click where it should reach: one curve that leaves the end "
     "smoothly and arrives at the pointer"},
    {"CWR Connect", 'J',
     "click one path end, then another: a curve leaving each end smoothly joins them (two ends of one path close "
     "it); press on the second end and drag to change the curve's tension and balance"},
    {"CWR Trim", 'T',
     "select the cutting paths, then move over a path: the stretch between the crossings nearest the pointer "
     "is highlighted; a click removes it"},
    {"CWR Arc center-start-end", 'A',
     "click the centre, the start (it sets the radius), then a point in the direction of the end"},
    {"CWR Arc by three points", 'P', "click the start, the end, then a point the arc passes through"},
    {"CWR Arc start-end-direction", 'D',
     "click the start, the end, then a point giving the arc's direction at the start"},
    {"CWR Orient", 'O',
     "with nothing selected a drag draws the axis (kept in the document); with art selected a drag from A to B "
     "moves, turns and scales the art as the axis onto A to B"},
    {"CWR Straighten", 'S',
     "click a segment: it becomes horizontal or vertical, whichever is nearer; drag a segment: the same at the "
     "pointer's level; press on an anchor and drag: its segment turns"},
};

// The order of a tool's rows is the order in which KeysText writes them: for Fillet that is
// option, shift, then command. Curvature circle, Extend curve with arc, Extend curve smoothly,
// Connect and Trim have no rows, so their text comes out empty.
inline constexpr KeyGuide kKeyGuides[] = {
    {"CWR Circle by 2 or 3 points", CW_MOD_SHIFT, "shift", "the diameter in 45 degree steps"},
    {"CWR Circle by 2 or 3 points", CW_MOD_OPTION, "option while dragging", "the diameter rounded to the unit step"},
    {"CWR Tangent Circle", CW_MOD_SHIFT, "shift while dragging", "the radius rounded to the unit step"},
    {"CWR Tangent Circle", CW_MOD_COMMAND, "command at the release", "the dialog skipped (or shown, when Ask is off)"},
    {"CWR Fillet", CW_MOD_OPTION, "option", "the longer arc"},
    {"CWR Fillet", CW_MOD_SHIFT, "shift while dragging", "the radius rounded to the unit step"},
    {"CWR Fillet", CW_MOD_COMMAND, "command at the release", "the dialog skipped (or shown, when Ask is off)"},
    {"CWR Extend curve with line", CW_MOD_SHIFT, "shift", "the length rounded to the unit step"},
    {"CWR Arc center-start-end", CW_MOD_SHIFT, "shift", "the second and third points in 45 degree steps"},
    {"CWR Arc center-start-end", CW_MOD_OPTION, "option", "the other arc of the circle"},
    {"CWR Arc center-start-end", CW_MOD_COMMAND, "command at the last release", "a closed pie"},
    {"CWR Arc by three points", CW_MOD_SHIFT, "shift", "the second and third points in 45 degree steps"},
    {"CWR Arc by three points", CW_MOD_COMMAND, "command at the last release", "a closed pie"},
    {"CWR Arc start-end-direction", CW_MOD_SHIFT, "shift", "the second and third points in 45 degree steps"},
    {"CWR Arc start-end-direction", CW_MOD_COMMAND, "command at the last release", "a closed pie"},
    {"CWR Orient", CW_MOD_SHIFT, "shift", "45 degree steps"},
    {"CWR Orient", CW_MOD_OPTION, "option", "a transformed copy"},
    {"CWR Orient", CW_MOD_COMMAND, "command", "scaling that is not uniform"},
    {"CWR Orient", CW_MOD_CAPSLOCK, "caps lock and a press", "the axis deleted"},
    {"CWR Straighten", CW_MOD_SHIFT | CW_MOD_COMMAND, "shift or command", "the handles kept"},
    {"CWR Straighten", CW_MOD_OPTION, "option", "the other direction"},
    {"CWR Straighten", CW_MOD_SHIFT, "shift while turning", "45 degree steps"},
};

// The module's cursor resources, as its tools set them.
using resources::kCursorTool, resources::kCursorOnPath, resources::kCursorRadius, resources::kCursorFirstPoint,
    resources::kCursorSecondPoint, resources::kCursorThirdPoint, resources::kCursorThirdPointPie,
    resources::kCursorCannotEdit;

// A pair of title and cursor appears only once, so the order of a tool's own rows carries no
// meaning. Orient and Straighten have no rows of their own, which leaves them the two general
// ones. Both of those are for cursors that can come up in several tools.
inline constexpr StepGuide kStepGuides[] = {
    {"", kCursorRadius, "drag to give the radius; release to make it"},
    {"", kCursorCannotEdit, "nothing can be drawn here: the current layer is locked or hidden"},
    {"CWR Circle by 2 or 3 points", kCursorFirstPoint, "click (or press and drag) the first end of the diameter"},
    {"CWR Circle by 2 or 3 points", kCursorSecondPoint,
     "click the other end of the diameter, or press there and drag through a third point"},
    {"CWR Circle by 2 or 3 points", kCursorThirdPoint, "release at the third point the circle passes through"},
    {"CWR Arc center-start-end", kCursorFirstPoint, "click the centre"},
    {"CWR Arc center-start-end", kCursorSecondPoint, "click the start (it sets the radius)"},
    {"CWR Arc center-start-end", kCursorThirdPoint, "click a point in the direction of the end"},
    {"CWR Arc center-start-end", kCursorThirdPointPie, "click a point in the direction of the end: a closed pie"},
    {"CWR Arc by three points", kCursorFirstPoint, "click the start"},
    {"CWR Arc by three points", kCursorSecondPoint, "click the end"},
    {"CWR Arc by three points", kCursorThirdPoint, "click a point the arc passes through"},
    {"CWR Arc by three points", kCursorThirdPointPie, "click a point the arc passes through: a closed pie"},
    {"CWR Arc start-end-direction", kCursorFirstPoint, "click the start"},
    {"CWR Arc start-end-direction", kCursorSecondPoint, "click the end"},
    {"CWR Arc start-end-direction", kCursorThirdPoint, "click a point giving the arc's direction at the start"},
    {"CWR Arc start-end-direction", kCursorThirdPointPie,
     "click a point giving the direction at the start: a closed pie"},
    {"CWR Tangent Circle", kCursorTool, "move over a path: the first, then the second the circle touches"},
    {"CWR Tangent Circle", kCursorOnPath, "click this path, or press on the second path and drag the radius"},
    {"CWR Fillet", kCursorTool, "click a first path, then a second: their meeting is rounded"},
    {"CWR Fillet", kCursorOnPath, "click this path, then the second (or press on it and drag the radius)"},
    {"CWR Curvature circle", kCursorTool, "move along a path to see its circle of curvature"},
    {"CWR Curvature circle", kCursorOnPath, "click to add this circle of curvature"},
    {"CWR Extend curve with line", kCursorTool, "move near an end of an open path"},
    {"CWR Extend curve with arc", kCursorTool, "move near an end of an open path"},
    {"CWR Extend curve smoothly", kCursorTool, "move near an end of an open path"},
    {"CWR Extend curve with line", kCursorOnPath, "click near the end to pick it, then click where it should reach"},
    {"CWR Extend curve with arc", kCursorOnPath, "click near the end to pick it, then click where it should reach"},
    {"CWR Extend curve smoothly", kCursorOnPath, "click near the end to pick it, then click where it should reach"},
    {"CWR Connect", kCursorTool, "move to a path end: click it, then another end"},
    {"CWR Connect", kCursorOnPath, "click this end (or press on the second end and drag)"},
    {"CWR Trim", kCursorCannotEdit, "Trim needs cutters: select the cutting paths first, with the Selection tool"},
    {"CWR Trim", kCursorOnPath, "click: the highlighted stretch is removed"},
};

// Compares the whole title, case included. The pointer leads into the constant table, so it stays
// valid for the whole run and must not be freed; it is null for a tool without a row, which the
// caller has to test.
inline const ToolGuide* FindToolGuide(std::string_view title) {
    // Taken by reference because the address of the row is returned: the address of a loop copy
    // would dangle.
    for (const ToolGuide& guide : kToolGuides)
        if (guide.title == title) return &guide;
    return nullptr;
}

// "shift: ...; option: ..." in the guide's order; empty when the tool reads no keys.
inline std::string KeysText(std::string_view title) {
    // The parts are copied into this string, so the result does not depend on `title` or on the
    // table.
    std::string text;
    // Goes through the whole table instead of stopping after the first group, so a tool's rows
    // need not stand together.
    for (const KeyGuide& key : kKeyGuides) {
        if (key.title != title) continue;
        // The separator goes before every entry but the first, so the text never ends in "; " and
        // a single row has none.
        if (!text.empty()) text += "; ";
        // For Arc by three points the two rows give "shift: the second and third points in 45
        // degree steps; command at the last release: a closed pie".
        text.append(key.held).append(": ").append(key.effect);
    }
    return text;
}

}  // namespace wb
