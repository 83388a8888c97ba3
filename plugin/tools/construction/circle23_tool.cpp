#include "tools/construction/circle23_tool.h"

#include "geometry/input_aids.h"
#include "geometry/tolerances.h"
#include "host/host_call.h"
#include "host/units.h"
#include "tools/construction/circle_path.h"

#include <string>

namespace Tools {

using geometry::Point2;
using C23 = ToolCircle23;

// ---- state table -------------------------------------------------------------------------------

const FsmState<C23> C23::kStates[] = {
    {Idle, nullptr, nullptr, nullptr},
    {PressedBlocked, nullptr, nullptr, nullptr},
    {FirstDown, &C23::recordFirstPoint, nullptr, nullptr},
    {DragSecond, nullptr, &C23::updateSecondPoint, nullptr},
    {MoveSecond, nullptr, &C23::updateSecondPoint, nullptr},
    {SecondDown, &C23::recordSecondPoint, nullptr, nullptr},
    {DragThird, nullptr, &C23::recordThirdPoint, nullptr},
};

// ---- transition table --------------------------------------------------------------------------

// The guarded transitions come first; the unguarded one of the same state and event is the
// fallback when the guard rejects.
const FsmTransition<C23> C23::kTransitions[] = {
    {Idle, MouseDownEvent, &C23::editable, nullptr, FirstDown},
    {Idle, MouseDownEvent, nullptr, nullptr, PressedBlocked},
    {PressedBlocked, MouseUpEvent, nullptr, nullptr, Idle},
    {FirstDown, MouseDragEvent, &C23::movedFromFirst, nullptr, DragSecond},
    {FirstDown, MouseUpEvent, nullptr, nullptr, MoveSecond},
    {DragSecond, MouseUpEvent, nullptr, &C23::createTwoPointCircle, Idle},
    {MoveSecond, MouseDownEvent, &C23::editable, nullptr, SecondDown},
    {MoveSecond, MouseDownEvent, nullptr, nullptr, MoveSecond},
    {SecondDown, MouseDragEvent, &C23::movedFromSecond, nullptr, DragThird},
    {SecondDown, MouseUpEvent, nullptr, &C23::createTwoPointCircle, Idle},
    {DragThird, MouseUpEvent, nullptr, &C23::createThreePointCircle, Idle},
};

ToolCircle23::ToolCircle23() : Described(kStates, kTransitions) {}

// ---- actions -----------------------------------------------------------------------------------

void ToolCircle23::onEvent(ToolEvent& event) {
    const int32_t state = currentStateId();
    if (state != DragSecond && state != MoveSecond) return;
    if ((EventModifiers(event.message) & CW_MOD_SHIFT) == 0) return;
    event.message->cursor = ToRealPoint(geometry::SnapDirection45(first(), ToPoint2(event.message->cursor)));
}

void ToolCircle23::recordFirstPoint(const ToolEvent& event) {
    firstX_ = event.message->cursor.x;
    firstY_ = event.message->cursor.y;
    firstView_ = ArtworkToView(event.message->cursor);
}

// A circle finished by the second click uses the clicked position even when the preview showed
// a rounded diameter.
void ToolCircle23::recordSecondPoint(const ToolEvent& event) {
    secondX_ = event.message->cursor.x;
    secondY_ = event.message->cursor.y;
    secondView_ = ArtworkToView(event.message->cursor);
}

// With the alternate key the diameter is rounded to a step of the ruler unit that is still
// visible at the current zoom. The constraint is applied here too: the drag that leaves the
// first press reaches the event hook while the press is still the state, so without this a quick
// press-drag-release would ignore the constraint key. Projecting a projected point again changes
// nothing.
void ToolCircle23::updateSecondPoint(const ToolEvent& event) {
    Point2 position = ToPoint2(event.message->cursor);
    const uint16_t modifiers = EventModifiers(event.message);
    if ((modifiers & CW_MOD_SHIFT) != 0) position = geometry::SnapDirection45(first(), position);
    if ((modifiers & CW_MOD_OPTION) != 0) {
        const Point2 offset = position - first();
        float zoom = 1.0f;
        if (Host().viewGetZoom(CurrentView(), &zoom) != CW_OK) zoom = 1.0f;
        const double diameter = geometry::RoundToUnitStep(geometry::Length(offset), zoom, displayUnitCode());
        position = first() + geometry::Normalize(offset) * diameter;
    }
    secondX_ = static_cast<float>(position.x);
    secondY_ = static_cast<float>(position.y);
}

void ToolCircle23::recordThirdPoint(const ToolEvent& event) {
    thirdX_ = event.message->cursor.x;
    thirdY_ = event.message->cursor.y;
}

bool ToolCircle23::editable(const ToolEvent& /*event*/) { return canEditDocument(); }

// Moved means more than 3 pixels away: a drag of exactly 3 pixels still counts as a click.
bool ToolCircle23::movedFromFirst(const ToolEvent& event) {
    return SquaredViewDistance(ArtworkToView(event.message->cursor), firstView_) > kDragThresholdSquared;
}

bool ToolCircle23::movedFromSecond(const ToolEvent& event) {
    return SquaredViewDistance(ArtworkToView(event.message->cursor), secondView_) > kDragThresholdSquared;
}

std::optional<geometry::Circle> ToolCircle23::twoPointCircle() const {
    const Point2 a = first();
    const Point2 b = second();
    if (geometry::Distance(a, b) < geometry::kCoincidentPoints) return std::nullopt;
    return geometry::Circle{(a + b) * 0.5, geometry::Distance(a, b) / 2};
}

void ToolCircle23::writeCircle(Point2 centre, std::span<const Point2> onCircle) {
    geometry::SegmentArray segments = CirclePathFromPoints(onCircle, centre, 0);
    CloseCirclePath(segments);
    WriteNewCirclePath(Host(), segments, true);
}

void ToolCircle23::createTwoPointCircle(const ToolEvent& /*event*/) {
    const std::optional<geometry::Circle> circle = twoPointCircle();
    if (!circle) return;
    const Point2 onCircle[] = {first(), second()};
    writeCircle(circle->center, onCircle);
}

// The release position is the third point: the circle's centre comes from it, so its anchor
// must be it too, or the anchor would sit off the circle when the release and the last drag
// position differ.
void ToolCircle23::createThreePointCircle(const ToolEvent& event) {
    recordThirdPoint(event);
    const std::optional<geometry::Circle> circle = geometry::CircleThrough3Points(first(), second(), third());
    if (!circle) return;
    const Point2 onCircle[] = {first(), second(), third()};
    writeCircle(circle->center, onCircle);
}

int ToolCircle23::cursorId() {
    switch (currentStateId()) {
        case kNoState:
            return kCursorTool;
        case Idle:
            return canEditDocument() ? kCursorFirstPoint : kCursorCannotEdit;
        case PressedBlocked:
            return kCursorCannotEdit;
        case FirstDown:
            return kCursorFirstPoint;
        case DragSecond:
        case SecondDown:
            return kCursorSecondPoint;
        case MoveSecond:
            return canEditDocument() ? kCursorSecondPoint : kCursorCannotEdit;
        case DragThird:
            return kCursorThirdPoint;
        default:
            return kCursorTool;
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void ToolCircle23::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    surface.useCurrentLayerColor();
    const int32_t state = currentStateId();
    switch (state) {
        case DragSecond:
        case MoveSecond:
        case SecondDown:
        case DragThird:
            surface.drawPlus(first(), kMarkerHalfSize);
            break;
        default:
            return;
    }
    if (state == DragThird) {
        const std::optional<geometry::Circle> circle = geometry::CircleThrough3Points(first(), second(), third());
        if (!circle) return;
        surface.drawCircle(circle->center, circle->radius);
        surface.drawPlus(circle->center, kMarkerHalfSize);
        surface.drawPlus(second(), kMarkerHalfSize);
        return;
    }
    const std::optional<geometry::Circle> circle = twoPointCircle();
    if (!circle) return;
    surface.drawCircle(circle->center, circle->radius);
    surface.drawPlus(circle->center, kMarkerHalfSize);
    surface.drawLine(first(), second());
    const std::string diameter = formatLength(2 * circle->radius);
    const CWViewPoint at = surface.toView(second());
    AII::DrawReadout(surface, at, diameter.c_str());
}

}  // namespace Tools
