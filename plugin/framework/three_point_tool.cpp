/*
 * Two static tables drive the construction: the transitions pick the next state from mouse events,
 * and the state handlers record presses and track points as the pointer moves. Positions flow from
 * the message cursor through constrainPoint, for the second and third points, into the point
 * fields. isConstructible, which a derived tool supplies, then turns those fields into a result.
 * The modifier flags are shared by the trackers, the notifier handler and the cursor choice, so
 * they must be current before a point is constrained. The last release calls commit and returns to
 * Idle, where resetInput clears the derived tool's input.
 */
#include "framework/three_point_tool.h"

#include "host/host_call.h"

namespace Tools {

using TP = ThreePointTool;

// ---- state table -------------------------------------------------------------------------------

const FsmState<TP> TP::kStates[] = {
    {Idle, &TP::enterIdle, &TP::recordIdleModifiers, nullptr},
    {FirstPress, &TP::recordPress, nullptr, nullptr},
    {DragSecond, nullptr, &TP::trackPoint2, nullptr},
    {MoveSecond, nullptr, &TP::trackPoint2, nullptr},
    {SecondPress, &TP::recordPress, nullptr, nullptr},
    {MoveThird, &TP::beginThirdPoint, &TP::trackPoint3, nullptr},
    {DragThird, &TP::beginThirdPoint, &TP::trackPoint3, nullptr},
    {ThirdPress, &TP::recordPress, nullptr, nullptr},
};

// ---- transition table --------------------------------------------------------------------------

// Three clicks, or a drag to the second point and a click or drag for the third; a drag that
// starts at the second or third click places the third point while dragging.
const FsmTransition<TP> TP::kTransitions[] = {
    {Idle, MouseDownEvent, &TP::editable, &TP::setPoint1, FirstPress},
    {FirstPress, MouseDragEvent, &TP::movedFromPress, nullptr, DragSecond},
    {FirstPress, MouseUpEvent, nullptr, &TP::setPoint1, MoveSecond},
    {DragSecond, MouseUpEvent, nullptr, nullptr, MoveThird},
    {MoveSecond, MouseDownEvent, nullptr, nullptr, SecondPress},
    {SecondPress, MouseDragEvent, &TP::movedFromPress, nullptr, DragThird},
    {SecondPress, MouseUpEvent, nullptr, &TP::trackPoint2, MoveThird},
    {MoveThird, MouseDownEvent, nullptr, nullptr, ThirdPress},
    {ThirdPress, MouseDragEvent, &TP::movedFromPress, nullptr, DragThird},
    {ThirdPress, MouseUpEvent, nullptr, &TP::commitAction, Idle},
    {DragThird, MouseUpEvent, nullptr, &TP::commitAction, Idle},
};

ThreePointTool::ThreePointTool()
    : FSMTool<ThreePointTool>(kStates, kTransitions), modifierHandler_(this, &ThreePointTool::onModifiersChanged) {}

void ThreePointTool::select(CWToolMessage* message) {
    FSMTool<ThreePointTool>::select(message);
    // Without a modifier subscriber list the tool still works, but flag800_ then changes only with
    // pointer events.
    if (SubscriberList* modifiers = Notifiers().modifier) subscribe(&modifierHandler_, *modifiers, Host());
}

// ---- actions -----------------------------------------------------------------------------------

void ThreePointTool::enterIdle(const ToolEvent& /*event*/) { resetInput(); }

void ThreePointTool::recordIdleModifiers(const ToolEvent& event) {
    flag800_ = (EventModifiers(event.message) & CW_MOD_OPTION) != 0;
}

// One field serves all three presses, as each is over before the next begins. View pixels keep the
// drag threshold the same at every zoom.
void ThreePointTool::recordPress(const ToolEvent& event) { pressPoint_ = ArtworkToView(event.message->cursor); }

// The first point is never constrained.
void ThreePointTool::setPoint1(const ToolEvent& event) { point1_ = ToPoint2(event.message->cursor); }

// A message without an event record yields a modifier word of 0, which clears all three flags.
void ThreePointTool::recordFlags(const ToolEvent& event) {
    const uint16_t modifiers = EventModifiers(event.message);
    flag200_ = (modifiers & CW_MOD_SHIFT) != 0;
    flag800_ = (modifiers & CW_MOD_OPTION) != 0;
    flag100_ = (modifiers & CW_MOD_COMMAND) != 0;
}

void ThreePointTool::trackPoint2(const ToolEvent& event) {
    // The flags come first because constrainPoint may depend on them; the other order would
    // constrain with the keys of the previous event.
    recordFlags(event);
    point2_ = constrainPoint(ToPoint2(event.message->cursor));
}

void ThreePointTool::trackPoint3(const ToolEvent& event) {
    recordFlags(event);
    point3_ = constrainPoint(ToPoint2(event.message->cursor));
    // Must follow the assignment of point3_, since this call also recomputes the result geometry
    // from the points.
    constructible_ = isConstructible();
}

// constructible_ is not consulted here, so an override of commit has to cope with points that
// define no result.
void ThreePointTool::commitAction(const ToolEvent& /*event*/) { commit(); }

bool ThreePointTool::editable(const ToolEvent& /*event*/) { return canEditDocument(); }

bool ThreePointTool::movedFromPress(const ToolEvent& event) {
    // An offset of (2, 2) pixels gives 8 and stays a click; (3, 0) gives 9 and starts a drag.
    return SquaredViewDistance(ArtworkToView(event.message->cursor), pressPoint_) >= kDragThresholdSquared;
}

// Pressing or releasing the alternate key while the third point is placed updates the preview
// without a mouse move.
void ThreePointTool::onModifiersChanged(const CWNotifierMessage* message) {
    // The notifier has its own bit constants, distinct from the event modifiers. The shift and
    // command flags keep their values from the last tracked pointer event.
    flag800_ = (message->data & CW_NOTIFY_MOD_OPTION) != 0;
    const int32_t state = currentStateId();
    if (state == MoveThird || state == DragThird) {
        // Invalidating before and after the recompute covers both the old preview's area and the
        // new one's.
        invalidateToolAnnotations(*this);
        constructible_ = isConstructible();
        invalidateToolAnnotations(*this);
    }
}

int ThreePointTool::cursorId() {
    switch (currentStateId()) {
        case kNoState:
            return kCursorTool;
        case Idle:
            return canEditDocument() ? kCursorFirstPoint : kCursorCannotEdit;
        case FirstPress:
            return kCursorFirstPoint;
        case DragSecond:
        case MoveSecond:
        case SecondPress:
            return kCursorSecondPoint;
        case MoveThird:
        case DragThird:
        case ThirdPress:
            return flag100_ ? kCursorThirdPointPie : kCursorThirdPoint;
        default:
            return kCursorTool;
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void ThreePointTool::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    surface.useCurrentLayerColor();
    switch (currentStateId()) {
        case DragSecond:
        case MoveSecond:
        case SecondPress:
            surface.drawPlus(point1_, kMarkerHalfSize);
            surface.drawLine(point1_, point2_);
            break;
        case MoveThird:
        case DragThird:
        case ThirdPress:
            surface.drawPlus(point1_, kMarkerHalfSize);
            surface.drawPlus(point2_, kMarkerHalfSize);
            break;
        // In FirstPress point2_ has not yet been tracked for this construction, so there is no
        // line to draw.
        default:
            break;
    }
}

}  // namespace Tools
