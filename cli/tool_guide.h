// What each tool's clicks do and what the modifier keys change, as `curvewright info` and
// `curvewright help TOOL` tell a newcomer. Keyed by the tool's title; a tool without an entry
// is shown without a guide.
#pragma once

#include <array>
#include <string_view>

namespace cli {

// One row of the table below. The fields are views that own no text, so a row may only refer to
// characters that outlive it; the string literals used here last for the whole program.
struct ToolGuide {
    std::string_view title;
    std::string_view clicks;
    // For example, the "CWR Trim" row has "" here, so code that prints a modifiers line has to
    // test for empty first.
    std::string_view modifiers;  // empty: the tool reads none
};

// The size is written out and must follow the number of rows. A row too many does not compile, but
// a row too few leaves a blank one at the end, whose empty title would match a search for "".
// Within a row, neighbouring literals join into one string, so the comma after the last piece of
// `clicks` is what separates it from `modifiers`.
inline constexpr std::array<ToolGuide, 14> kToolGuides = {{
    {"CWR Circle by 2 or 3 points",
     "two clicks (or a press, drag and release) give the circle on that diameter; a click, then a press, drag "
     "and release through a third point give the circle through the three points",
     "shift: the diameter in 45 degree steps; option while dragging: the diameter rounded to the unit step"},
    {"CWR Tangent Circle",
     "click a first path, then a second: the circle of the set radius touching both (the options dialog asks "
     "the radius when Ask is on); press on the second path and drag to give the radius",
     "shift while dragging: the radius rounded to the unit step; command at the release: the dialog skipped "
     "(or shown, when Ask is off)"},
    {"CWR Fillet",
     "click a first path, then a second: their meeting is rounded with an arc of the set radius (the options "
     "dialog asks it when Ask is on); press on the second path and drag to give the radius",
     "option: the longer arc; shift while dragging: the radius rounded to the unit step; command at the "
     "release: the dialog skipped (or shown, when Ask is off)"},
    {"CWR Curvature circle",
     "move along a path to see its circle of curvature and radius; a click on the path adds that circle", ""},
    {"CWR Extend curve with line",
     "pick an open path near one of its ends, then click where it should reach: a straight piece along the "
     "end's direction",
     "shift: the length rounded to the unit step"},
    {"CWR Extend curve with arc",
     "pick an open path near one of its ends, then click where it should reach: an arc that leaves the end "
     "smoothly and passes through the pointer",
     ""},
    {"CWR Extend curve smoothly",
     "pick an open path near one of its ends, then click where it should reach: one curve that leaves the end "
     "smoothly and arrives at the pointer",
     ""},
    {"CWR Connect",
     "click one path end, then another: a curve leaving each end smoothly joins them (two ends of one path close "
     "it); press on the second end and drag to change the curve's tension and balance",
     ""},
    {"CWR Trim",
     "select the cutting paths, then move over a path: the stretch between the crossings nearest the pointer "
     "is highlighted; a click removes it",
     ""},
    {"CWR Arc center-start-end",
     "click the centre, the start (it sets the radius), then a point in the direction of the end",
     "shift: the second and third points in 45 degree steps; option: the other arc of the circle; command at "
     "the last release: a closed pie"},
    {"CWR Arc by three points", "click the start, the end, then a point the arc passes through",
     "shift: the second and third points in 45 degree steps; command at the last release: a closed pie"},
    {"CWR Arc start-end-direction",
     "click the start, the end, then a point giving the arc's direction at the start",
     "shift: the second and third points in 45 degree steps; command at the last release: a closed pie"},
    {"CWR Orient",
     "with nothing selected a drag draws the axis (kept in the document); with art selected a drag from A to B "
     "moves, turns and scales the art as the axis onto A to B",
     "shift: 45 degree steps; option: a transformed copy; command: scaling that is not uniform; caps lock "
     "and a press: the axis deleted"},
    {"CWR Straighten",
     "click a segment: it becomes horizontal or vertical, whichever is nearer; drag a segment: the same at the "
     "pointer's level; press on an anchor and drag: its segment turns",
     "shift or command: the handles kept; option: the other direction; shift while turning: 45 degree steps"},
}};

// Compares whole titles, case included: "CWR Trim" finds its row, while "Trim" or "cwr trim" gives
// null. The result points into the table, so it stays valid after `title` is gone and must not be
// freed.
inline const ToolGuide* FindToolGuide(std::string_view title) {
    // The loop variable has to be a reference: with a copy, the returned address would be that of
    // a local that is gone after the return. The scan stops at the first match, so a second row
    // with the same title would never be found.
    for (const ToolGuide& guide : kToolGuides)
        if (guide.title == title) return &guide;
    // A missing title is an ordinary result, not an error; callers must test for null before
    // reading a field.
    return nullptr;
}

}  // namespace cli
