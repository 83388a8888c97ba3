// The pointer as a real one moves: it passes through every position on its way, so a press, a
// click or a release away from where it is first moves it there (drags it, while the button is
// down), as a host reports it. What drives the workbench from outside (gesture scripts, the
// page's server) sends its pointer steps through one of these.
#pragma once

#include "workbench.h"

#include <cstdint>
#include <optional>

namespace wb {

class PointerTrail {
public:
    CWResult move(Workbench& bench, float x, float y, uint16_t modifiers);
    CWResult down(Workbench& bench, float x, float y, uint16_t modifiers);
    CWResult drag(Workbench& bench, float x, float y, uint16_t modifiers);
    CWResult up(Workbench& bench, float x, float y, uint16_t modifiers);
    CWResult click(Workbench& bench, float x, float y, uint16_t modifiers);
    // Any other step ends a gesture in the workbench: the button is up from then on.
    void gestureEnded() noexcept { pressed_ = false; }

private:
    // Brings the pointer to (x, y) unless it is there, then runs `then`, after which the button
    // is down or not as `pressedAfter` says; the first result of the two that is not CW_OK.
    template <class Then>
    CWResult reachThen(Workbench& bench, float x, float y, uint16_t modifiers, bool pressedAfter, Then&& then);

    std::optional<CWRealPoint> at_;
    bool pressed_ = false;
};

}  // namespace wb
