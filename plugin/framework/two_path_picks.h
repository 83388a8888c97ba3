// What the tools that pick two paths and a radius (tangent circle, fillet) share: their states,
// the picks they hold, and the actions and guards of their state machines that touch only those.
#pragma once

#include "framework/fsm_tool.h"
#include "framework/path_access.h"
#include "framework/path_picking.h"
#include "framework/tangent_search.h"
#include "framework/tool_support.h"
#include "geometry/path_segments.h"
#include "host/host_call.h"

#include <cstdint>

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

// Sits between a tool and its base class (BaseTool or FSMTool), on the tool's main line of
// bases, so that its member functions go straight into the tool's state tables and are called on
// the tool object itself.
template <class Base>
class TwoPathPicks : public Base {
public:
    using Base::Base;

protected:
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
    bool firstPickGone() {
        return firstHit_.present != 0 && !IsLivePathArt(Host(), static_cast<CWArt>(firstHit_.art));
    }

    geometry::PathHit firstHit_;
    geometry::PathHit secondHit_;
    CWViewPoint firstPressView_{0, 0};
    CWViewPoint secondPressView_{0, 0};
    CWRealPoint secondPress_{0, 0};  // artwork position of the press on the second path
    geometry::TangentGridCache gridCache_;  // the solver's work on the pieces hovered so far
};

}  // namespace Tools
