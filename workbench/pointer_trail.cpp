/*
 * Turns pointer steps into workbench calls, remembering the last position and whether the button
 * is down. down, up and click go through reachThen, which adds the missing movement; move and drag
 * make their one call whatever the position.
 */
#include "pointer_trail.h"

namespace wb {

template <class Then>
CWResult PointerTrail::reachThen(Workbench& bench, float x, float y, uint16_t modifiers, bool pressedAfter,
                                 Then&& then) {
    // Before the first step the position is unknown, so a movement is sent. After a press at (60,
    // 60), a release at (120, 80) sends mouseDrag and then mouseUp.
    CWResult first = CW_OK;
    if (!at_ || at_->x != x || at_->y != y)
        first = pressed_ ? bench.mouseDrag(x, y, modifiers) : bench.trackCursor(x, y, modifiers);
    // Runs even when the movement got a bad result.
    const CWResult second = then();
    at_ = CWRealPoint{x, y};
    pressed_ = pressedAfter;
    return first != CW_OK ? first : second;
}

CWResult PointerTrail::move(Workbench& bench, float x, float y, uint16_t modifiers) {
    const CWResult result = bench.trackCursor(x, y, modifiers);
    at_ = CWRealPoint{x, y};
    pressed_ = false;
    return result;
}

CWResult PointerTrail::down(Workbench& bench, float x, float y, uint16_t modifiers) {
    return reachThen(bench, x, y, modifiers, true, [&] { return bench.mouseDown(x, y, modifiers); });
}

CWResult PointerTrail::drag(Workbench& bench, float x, float y, uint16_t modifiers) {
    const CWResult result = bench.mouseDrag(x, y, modifiers);
    at_ = CWRealPoint{x, y};
    return result;
}

CWResult PointerTrail::up(Workbench& bench, float x, float y, uint16_t modifiers) {
    return reachThen(bench, x, y, modifiers, false, [&] { return bench.mouseUp(x, y, modifiers); });
}

CWResult PointerTrail::click(Workbench& bench, float x, float y, uint16_t modifiers) {
    return reachThen(bench, x, y, modifiers, false, [&] { return bench.click(x, y, modifiers); });
}

}  // namespace wb
