// Circle by two or three points: press-drag-release or two clicks give the circle on a diameter;
// a click and then a press-drag-release through a third point give the circle through all three.
#pragma once

#include "framework/fsm_tool.h"
#include "geometry/arcs.h"
#include "tools/tool_descriptions.h"

#include <optional>

namespace Tools {

class ToolCircle23 final : public Described<FSMTool<ToolCircle23>, ToolId::Circle23> {
public:
    enum State : int32_t {
        Idle = 0,
        PressedBlocked = 1,  // pressed where no art can be placed
        FirstDown = 2,
        DragSecond = 3,  // dragging out the second point
        MoveSecond = 4,  // the first point was clicked; the second follows the pointer
        SecondDown = 5,
        DragThird = 6,  // dragging out the third point
    };

    ToolCircle23();

    bool hasAnnotator() override { return true; }
    const char* snapControl() override { return description().snapControl; }
    // The 45° constraint of the second point, applied to the event itself.
    void onEvent(ToolEvent& event) override;

    int cursorId();

    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    static const FsmState<ToolCircle23> kStates[];
    static const FsmTransition<ToolCircle23> kTransitions[];

    void recordFirstPoint(const ToolEvent& event);
    void recordSecondPoint(const ToolEvent& event);
    void updateSecondPoint(const ToolEvent& event);
    void recordThirdPoint(const ToolEvent& event);
    void createTwoPointCircle(const ToolEvent& event);
    void createThreePointCircle(const ToolEvent& event);
    bool editable(const ToolEvent& event);
    bool movedFromFirst(const ToolEvent& event);
    bool movedFromSecond(const ToolEvent& event);

    geometry::Point2 first() const { return {firstX_, firstY_}; }
    geometry::Point2 second() const { return {secondX_, secondY_}; }
    geometry::Point2 third() const { return {thirdX_, thirdY_}; }
    // The circle on the diameter first–second; nothing while the two points coincide.
    std::optional<geometry::Circle> twoPointCircle() const;
    void writeCircle(geometry::Point2 centre, std::span<const geometry::Point2> onCircle);

    // Points as the host keeps them (single precision), with the view positions that the drag
    // threshold is measured from.
    float firstX_ = 0;
    float firstY_ = 0;
    CWViewPoint firstView_{0, 0};
    float secondX_ = 0;
    float secondY_ = 0;
    CWViewPoint secondView_{0, 0};
    float thirdX_ = 0;
    float thirdY_ = 0;
};

}  // namespace Tools
