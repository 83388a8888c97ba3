// What the tools that pick two paths and a radius (tangent circle, fillet) share: their state
// machine, the picks they hold, and the drawing of picks and radius.
#pragma once

#include "framework/annotation.h"
#include "framework/fsm_tool.h"
#include "framework/path_access.h"
#include "framework/path_frame.h"
#include "framework/path_picking.h"
#include "framework/tangent_search.h"
#include "framework/tool_support.h"
#include "geometry/path_segments.h"
#include "geometry/tangent_circle.h"
#include "host/host_call.h"

#include <cstdint>
#include <string>

namespace Tools {

namespace two_path {
enum State : int32_t {
    Idle = 0,
    PressedOffPath = 1,    // a press off any path
    FirstDown = 2,         // pressed on the first path
    FirstChosen = 3,       // first path picked by a click; seeking the second
    DragToSecond = 4,      // dragging from the first path; seeking the second
    PressedOffSecond = 5,  // a press off any acceptable second path
    SecondDown = 6,        // pressed on the second path
    DragRadius = 7,        // dragging the radius out from that press
};
}  // namespace two_path

// Runs what follows the user's answer in a tool's options dialog. The answer is spent once
// given, so a failure there ends the pick (`abandon` takes the tool back to the start, leaving
// what it made in the document to undo) instead of waiting for a release that would ask again;
// the failure is thrown on.
template <class Steps, class Abandon>
void AfterDialogAnswer(Steps&& steps, Abandon&& abandon) {
    try {
        steps();
    } catch (...) {
        abandon();
        throw;
    }
}

// The skeleton of the tools that pick two paths and a radius: their state machine, the picks
// and press records, and the drawing of what they share. The tool supplies what happens with the
// picks through the hooks below.
template <class T>
class TwoPathTool : public FSMTool<T> {
public:
    using enum two_path::State;

    bool hasAnnotator() override { return true; }

    // Takes whatever the tool's previews put in the document out again; the first refusal.
    virtual CWResult removePreview() = 0;

protected:
    TwoPathTool() : FSMTool<T>(kStates, kTransitions) {}

    // With the first pick held, the pointer moves (clicked first) or drags (pressed there).
    virtual void seekSecond(const ToolEvent& event) = 0;
    // The radius is dragged out from the press on the second path.
    virtual void dragRadius(const ToolEvent& event) = 0;
    // A release that ends the pick with both paths: the radius is asked for or taken as set.
    virtual void finish(const ToolEvent& event) = 0;
    // The release after dragging the radius.
    virtual void commitDraggedRadius(const ToolEvent& event) = 0;

    // The cursor for the present state: on a path while one is under the pointer to be picked
    // (the second path too when `secondShows`), refused after a press off any path, the radius
    // while it is dragged out.
    int pickCursor(bool secondShows) const {
        switch (this->currentStateId()) {
            case Idle:
                return firstHit_.present != 0 ? kCursorOnPath : kCursorTool;
            case FirstChosen:
            case DragToSecond:
                return secondShows && secondHit_.present != 0 ? kCursorOnPath : kCursorTool;
            case PressedOffPath:
            case PressedOffSecond:
                return kCursorCannotEdit;
            case DragRadius:
                return kCursorRadius;
            default:
                return kCursorTool;
        }
    }

    // Entering Idle forgets the picks and the construction and takes any preview out of the
    // document, however the pick ended.
    void enterIdle(const ToolEvent& /*event*/) {
        clearPicks();
        circleValid_ = false;
        ai::Check(removePreview());
    }
    void firstHitTest(const ToolEvent& event) { firstHit_ = HitPathElement(Host(), event.message->cursor); }
    void storeFirstPress(const ToolEvent& event) { firstPressView_ = ArtworkToView(event.message->cursor); }
    void storeSecondPress(const ToolEvent& event) {
        secondPress_ = event.message->cursor;
        secondPressView_ = ArtworkToView(event.message->cursor);
    }
    bool firstHitHeld(const ToolEvent& /*event*/) { return firstHit_.present != 0; }
    bool secondHitHeld(const ToolEvent& /*event*/) { return secondHit_.present != 0; }
    // Moved means more than 3 pixels from the press: a drag of exactly 3 pixels is still a click.
    bool movedFromFirst(const ToolEvent& event) {
        return SquaredViewDistance(ArtworkToView(event.message->cursor), firstPressView_) > kDragThresholdSquared;
    }
    bool movedFromSecond(const ToolEvent& event) {
        return SquaredViewDistance(ArtworkToView(event.message->cursor), secondPressView_) > kDragThresholdSquared;
    }
    void clearPicks() {
        firstHit_ = {};
        secondHit_ = {};
    }
    // The first pick's art is gone (undone, or its document closed): the pick cannot go on.
    bool firstPickGone() { return firstHit_.present != 0 && !IsLivePathArt(Host(), static_cast<CWArt>(firstHit_.art)); }

    // The hit's tangent line, kMarkerTangentPixels each side of the point, and its normal half as
    // far, whatever the zoom.
    static void DrawHitFrame(AII::IAnnoSurface& surface, const PathFrame& frame, double zoom) {
        const geometry::Point2 p = frame.point;
        surface.drawLine(p - frame.tangent * (kMarkerTangentPixels / zoom),
                         p + frame.tangent * (kMarkerTangentPixels / zoom));
        surface.drawLine(p - frame.normal * (kMarkerNormalPixels / zoom),
                         p + frame.normal * (kMarkerNormalPixels / zoom));
    }
    // While the radius is dragged: the line from the second hit to the pointer, and the readout
    // `text()` there.
    template <class Text>
    void drawRadiusDrag(AII::IAnnoSurface& surface, Text&& text) {
        if (this->currentStateId() != DragRadius || secondHit_.present == 0) return;
        surface.drawLine(geometry::ToPoint2(secondHit_.point), ToPoint2(dragPointer_));
        const std::string readout = text();
        AII::DrawReadout(surface, surface.toView(ToPoint2(dragPointer_)), readout.c_str());
    }

    // Half-size of the plus at the circle's centre, in view pixels.
    static constexpr int kCentrePlusHalfSize = 10;

    geometry::PathHit firstHit_;
    geometry::PathHit secondHit_;
    CWViewPoint firstPressView_{0, 0};
    CWViewPoint secondPressView_{0, 0};
    CWRealPoint secondPress_{0, 0};         // artwork position of the press on the second path
    geometry::TangentGridCache gridCache_;  // the solver's work on the pieces hovered so far
    CWRealPoint pointer_{0, 0};             // where the second path was last sought
    CWRealPoint dragPointer_{0, 0};
    double dragRadius_ = 0;
    geometry::TangentCircle circle_;
    bool circleValid_ = false;
    bool dialogOpen_ = false;

private:
    // Hit marker: the tangent line reaches this many view pixels each side of the point, the
    // normal line half as far.
    static constexpr double kMarkerTangentPixels = 20;
    static constexpr double kMarkerNormalPixels = 10;

    static const FsmState<T> kStates[];
    static const FsmTransition<T> kTransitions[];
};

template <class T>
const FsmState<T> TwoPathTool<T>::kStates[] = {
    {Idle, &TwoPathTool::enterIdle, &TwoPathTool::firstHitTest, nullptr},
    {PressedOffPath, nullptr, nullptr, nullptr},
    {FirstDown, &TwoPathTool::storeFirstPress, nullptr, nullptr},
    {FirstChosen, nullptr, &TwoPathTool::seekSecond, nullptr},
    {DragToSecond, nullptr, &TwoPathTool::seekSecond, nullptr},
    {PressedOffSecond, nullptr, nullptr, nullptr},
    {SecondDown, &TwoPathTool::storeSecondPress, nullptr, nullptr},
    {DragRadius, nullptr, &TwoPathTool::dragRadius, nullptr},
};

template <class T>
const FsmTransition<T> TwoPathTool<T>::kTransitions[] = {
    {Idle, MouseDownEvent, nullptr, nullptr, PressedOffPath},
    {Idle, MouseDownEvent, &TwoPathTool::firstHitHeld, nullptr, FirstDown},
    {PressedOffPath, MouseUpEvent, nullptr, nullptr, Idle},
    {FirstDown, MouseDragEvent, &TwoPathTool::movedFromFirst, nullptr, DragToSecond},
    {FirstDown, MouseUpEvent, nullptr, nullptr, FirstChosen},
    {DragToSecond, MouseUpEvent, nullptr, &TwoPathTool::finish, Idle},
    {FirstChosen, MouseDownEvent, &TwoPathTool::secondHitHeld, nullptr, SecondDown},
    {FirstChosen, MouseDownEvent, nullptr, nullptr, PressedOffSecond},
    {FirstChosen, MouseUpEvent, nullptr, nullptr, Idle},
    {SecondDown, MouseDragEvent, &TwoPathTool::movedFromSecond, nullptr, DragRadius},
    {SecondDown, MouseUpEvent, nullptr, &TwoPathTool::finish, Idle},
    {PressedOffSecond, MouseUpEvent, nullptr, nullptr, FirstChosen},
    {DragRadius, MouseUpEvent, nullptr, &TwoPathTool::commitDraggedRadius, Idle},
};

}  // namespace Tools
