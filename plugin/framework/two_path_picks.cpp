/*
 * Records the path hits and press positions of a two-path pick; the guards compare the pointer
 * with a stored press in view pixels, so each press must be stored before its guard is asked.
 */
#include "framework/two_path_picks.h"

#include "framework/tangent_search.h"
#include "framework/tool_support.h"

namespace Tools {

void TwoPathPicks::firstHitTest(const ToolEvent& event) { firstHit_ = HitPathAt(event.message->cursor); }

void TwoPathPicks::storeFirstPress(const ToolEvent& event) {
    firstPressView_ = ArtworkToView(event.message->cursor);
}

void TwoPathPicks::storeSecondPress(const ToolEvent& event) {
    secondPress_ = event.message->cursor;
    secondPressView_ = ArtworkToView(event.message->cursor);
}

bool TwoPathPicks::firstHitHeld(const ToolEvent& /*event*/) { return firstHit_.present != 0; }
bool TwoPathPicks::secondHitHeld(const ToolEvent& /*event*/) { return secondHit_.present != 0; }

bool TwoPathPicks::movedFromFirst(const ToolEvent& event) {
    // An offset of (2, 2) gives 8 and is still a click; (3, 1) gives 10 and is a drag.
    return SquaredViewDistance(ArtworkToView(event.message->cursor), firstPressView_) > kDragThresholdSquared;
}

bool TwoPathPicks::movedFromSecond(const ToolEvent& event) {
    return SquaredViewDistance(ArtworkToView(event.message->cursor), secondPressView_) > kDragThresholdSquared;
}

// The press positions keep their old values until the next press overwrites them.
void TwoPathPicks::clearPicks() {
    firstHit_ = {};
    secondHit_ = {};
}

}  // namespace Tools
