// What the tools that pick two paths and a radius (tangent circle, fillet) share: their states,
// the picks they hold, and the actions and guards of their state machines that touch only those.
#pragma once

#include "framework/fsm_tool.h"
#include "geometry/path_segments.h"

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

// A base of the two tools; its member functions go straight into their state tables.
class TwoPathPicks {
protected:
    void firstHitTest(const ToolEvent& event);
    void storeFirstPress(const ToolEvent& event);
    void storeSecondPress(const ToolEvent& event);
    bool firstHitHeld(const ToolEvent& event);
    bool secondHitHeld(const ToolEvent& event);
    // Moved means more than 3 pixels from the press: a drag of exactly 3 pixels is still a click.
    bool movedFromFirst(const ToolEvent& event);
    bool movedFromSecond(const ToolEvent& event);
    void clearPicks();

    geometry::PathHit firstHit_;
    geometry::PathHit secondHit_;
    CWViewPoint firstPressView_{0, 0};
    CWViewPoint secondPressView_{0, 0};
    CWRealPoint secondPress_{0, 0};  // artwork position of the press on the second path

    ~TwoPathPicks() = default;
};

}  // namespace Tools
