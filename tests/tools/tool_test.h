// Shared pieces of the tool tests: the real module loaded in the workbench, paths made for a
// test, and checks of what a tool drew against what it invalidated.
#pragma once

#include "resource_ids.h"
#include "workbench.h"
#include "workbench_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace cwtest {

inline constexpr const char* kArcCSE = "CWR Arc center-start-end";
inline constexpr const char* kArc3Pt = "CWR Arc by three points";
inline constexpr const char* kArcSED = "CWR Arc start-end-direction";
inline constexpr const char* kCircle23 = "CWR Circle by 2 or 3 points";
inline constexpr const char* kCurvature = "CWR Curvature circle";
inline constexpr const char* kTrim = "CWR Trim";

// Cursor resources the tools show.
using resources::kCursorTool, resources::kCursorOnPath, resources::kCursorFirstPoint, resources::kCursorSecondPoint,
    resources::kCursorThirdPoint, resources::kCursorThirdPointPie, resources::kCursorCannotEdit;

// Coordinates from the workbench are single precision: positions agree to this.
inline constexpr double kFloatSlack = 1e-3;

struct P {
    double x = 0;
    double y = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(P a, double s) { return {a.x * s, a.y * s}; }
inline double Length(P v) { return std::hypot(v.x, v.y); }
inline double Distance(P a, P b) { return Length(b - a); }
inline P Of(CWRealPoint p) { return {p.x, p.y}; }
inline double Pi() { return std::acos(-1.0); }
inline P OnCircle(P centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// The control points of one cubic approximating the arc from angle a0 to a1 (counter-clockwise
// for a1 > a0): end points on the circle, handles tangent, of length (4/3)·tan(sweep/4)·r.
struct Cubic {
    P p0, p1, p2, p3;
};
Cubic ArcCubic(P centre, double radius, double a0, double a1);

// The workbench with the built module loaded and a temporary preference store, an empty document
// shown at zoom 1 (view x = x, view y = 1000 − y) and snapping to art switched off, so that
// pointer positions are taken as they are.
class ToolTest : public cwtest::ModuleTest {
protected:
    void SetUp() override;

    // Selects the tool; fails the test unless the module answers 0.
    void select(const char* title);
    // Sends the events and expects each to be answered with 0.
    void move(P at, uint16_t modifiers = 0);
    void down(P at, uint16_t modifiers = 0);
    void drag(P at, uint16_t modifiers = 0);
    void up(P at, uint16_t modifiers = 0);
    void click(P at, uint16_t modifiers = 0);
    // Joins the path ends at `first` and `second` with two clicks of the connect tool (an undo
    // step that takes the second path away, for tests of art that vanishes under a tool).
    void connectEnds(P first, P second);

    // A path in the current layer; returns its id.
    wb::ArtId addPath(const std::vector<CWPathSegment>& segments, bool closed);
    // Art that exists now and did not before `before`.
    std::vector<wb::ArtId> artAddedSince(const std::vector<wb::ArtId>& before);
    // The one art added since `before`, or null when the gesture added none or several.
    const wb::Art* created(const std::vector<wb::ArtId>& before);
    std::vector<wb::ArtId> allArt();
    const wb::Art& art(wb::ArtId id);
    void lockCurrentLayer(bool locked);

    // What the tool's annotator drew in the last draw round (empty when nothing).
    std::vector<wb::Primitive> drawn(const char* title);
    // Every point the primitives cover lies inside one of the rectangles invalidated during the
    // last message.
    void expectDrawnInsideInvalidated(const char* title);
};

// Segment helpers.
CWPathSegment Corner(P at);
CWPathSegment Anchor(P at, P in, P out);

std::vector<wb::Primitive> OfKind(const std::vector<wb::Primitive>& primitives, wb::Primitive::Kind kind);
bool Inside(CWViewPoint point, const CWViewRect& rect);
std::string Describe(const CWViewRect& rect);

}  // namespace cwtest
