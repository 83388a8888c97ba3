// The curvature circle tool: shows the osculating circle of the path under the pointer with a
// radius readout, and on a click adds that circle to the document.
#pragma once

#include "framework/fsm_tool.h"
#include "geometry/path_segments.h"
#include "tools/tool_descriptions.h"

#include <optional>

namespace Tools {

class ToolCurvature final : public Described<FSMTool<ToolCurvature>, ToolId::Curvature> {
public:
    enum State : int32_t {
        Idle = 0,
        PressedOffPath = 1,  // a press that started off a path never creates anything
        PressedOnPath = 2,
    };

    ToolCurvature();

    bool hasAnnotator() override { return true; }
    const char* snapControl() override { return description().snapControl; }

    int cursorId();

    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    static const FsmState<ToolCurvature> kStates[];
    static const FsmTransition<ToolCurvature> kTransitions[];

    // The osculating circle at the held hit: centre, the path point and the signed radius
    // (positive where the path bends towards its left normal).
    struct Osculation {
        geometry::Point2 centre;
        geometry::Point2 point;
        double radius = 0;
    };

    void clearHit(const ToolEvent& event);
    void hitTest(const ToolEvent& event);
    bool hitHeld(const ToolEvent& event);
    void createCircle(const ToolEvent& event);

    // Nothing when no hit is held, the curvature is zero or anything fails on the way.
    std::optional<Osculation> osculationAtHit();

    geometry::PathHit hit_;  // the last accepted hit; present 0: none
};

}  // namespace Tools
