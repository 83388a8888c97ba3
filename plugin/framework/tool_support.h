// What every tool gets from the framework besides the state machine: host snapping of the
// pointer, cursors, the insertion point test, the tool's annotator switch, and the fixed numbers
// all tools share (cursor resources, snap control strings, marker sizes, drag threshold).
#pragma once

#include "cw_base.h"
#include "geometry/point.h"
#include "resource_ids.h"

namespace Tools {

class BaseTool;

// The module's cursors every tool may show.
using resources::kCursorCannotEdit;  // the document takes no new art here
using resources::kCursorFirstPoint;
using resources::kCursorOnPath;  // a path is under the pointer
using resources::kCursorRadius;  // dragging out a radius
using resources::kCursorSecondPoint;
using resources::kCursorThirdPoint;
using resources::kCursorThirdPointPie;  // the result will be a closed pie
using resources::kCursorTool;           // no construction running / nothing under it

// Snap control strings, handed to the host unchanged.
inline constexpr const char* kSnapPoints = "ATFPLM v i o";
inline constexpr const char* kSnapOutlines = "ATFPv i o";
inline constexpr const char* kSnapAnchors = "Av";
inline constexpr const char* kSnapPlacing = "ATFPLMv o i";

// Half-size in view pixels of the point markers of every preview.
inline constexpr int kMarkerHalfSize = 10;
// A pressed pointer counts as dragged once it is 3 view pixels away: dx² + dy² against 9.
inline constexpr int kDragThresholdSquared = 9;

// Squared distance of two view points in pixels, whatever their distance.
double SquaredViewDistance(CWViewPoint a, CWViewPoint b) noexcept;

// Host points are single precision; the kernel works in doubles.
inline geometry::Point2 ToPoint2(CWRealPoint point) noexcept { return {point.x, point.y}; }
inline CWRealPoint ToRealPoint(geometry::Point2 point) noexcept {
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// The modifier word of the message's event record (0 when the host gave no event).
uint16_t EventModifiers(const CWToolMessage* message) noexcept;

// Replaces the message's cursor point by the host's snapped point; a null control string
// leaves the raw point.
void snapCursor(const char* control, CWToolMessage* message);

// Shows cursor resource `cursorId`; any failure on the way leaves the cursor as it was.
void setToolCursor(int cursorId, const CWToolMessage* message) noexcept;

// Whether the document accepts new art at the host's insertion point.
bool canEditDocument();

// Switches the tool's annotator on or off (handle 0 when the tool is not registered); the
// host's answer is not checked.
void setAnnotatorActive(const BaseTool& tool, bool on);

// The current view; throws the host's error.
CWDocumentView CurrentView();

// The current view's zoom (view pixels per point); 1 when the host cannot give it.
double CurrentZoom();

// Artwork point to view pixels in the current view; throws the host's error.
CWViewPoint ArtworkToView(CWRealPoint point);

}  // namespace Tools
