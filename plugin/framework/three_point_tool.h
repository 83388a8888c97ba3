// The base of the arc tools: collects three points by clicks or drags, follows the modifier keys
// (also while the pointer rests, through the tool-modifiers notifier), shows the cursor and the
// point markers. Derived tools say what the points construct.
#pragma once

#include "framework/fsm_tool.h"
#include "framework/notify.h"
#include "geometry/point.h"

namespace Tools {

using geometry::Point2;

class ThreePointTool : public FSMTool<ThreePointTool> {
public:
    // State ids of the machine.
    enum State : int32_t {
        Idle = 0,
        FirstPress = 1,
        DragSecond = 2,  // the second point follows a drag from the first press
        MoveSecond = 3,  // the first point was clicked; the second follows the pointer
        SecondPress = 4,
        MoveThird = 5,  // the third point follows the pointer
        DragThird = 6,  // the third point follows a drag from the second or third press
        ThirdPress = 7,
    };

    bool hasAnnotator() override { return true; }
    const char* snapControl() override { return kSnapPoints; }
    // Also subscribes to the tool-modifiers notifier (once; the subscription stays).
    void select(CWToolMessage* message) override;

    // Whether the points (and flags) define a result; recomputes the result geometry.
    virtual bool isConstructible() = 0;
    // The point the tool takes for a cursor position, given the modifier flags.
    virtual Point2 constrainPoint(Point2 point) { return point; }
    virtual void resetInput() {}
    // Builds the result into the document.
    virtual void commit() {}
    virtual void beginThirdPoint(const ToolEvent& /*event*/) {}

    // Cursor resource for the present state.
    int cursorId();

    // The markers of the points placed so far, in the current layer's colour.
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

protected:
    ThreePointTool();
    ~ThreePointTool() override = default;

    CWViewPoint pressPoint_{0, 0};  // where the button last went down, view pixels
    NotifyHandler<ThreePointTool> modifierHandler_;
    Point2 point1_;
    Point2 point2_;
    Point2 point3_;
    bool constructible_ = false;  // last answer of isConstructible
    bool flag800_ = false;        // CW_MOD_OPTION held
    bool flag200_ = false;        // CW_MOD_SHIFT held
    bool flag100_ = false;        // CW_MOD_COMMAND held

private:
    static const FsmState<ThreePointTool> kStates[];
    static const FsmTransition<ThreePointTool> kTransitions[];

    void enterIdle(const ToolEvent& event);
    void recordIdleModifiers(const ToolEvent& event);
    void recordPress(const ToolEvent& event);
    void setPoint1(const ToolEvent& event);
    void trackPoint2(const ToolEvent& event);
    void trackPoint3(const ToolEvent& event);
    void commitAction(const ToolEvent& event);
    bool editable(const ToolEvent& event);
    bool movedFromPress(const ToolEvent& event);

    void recordFlags(const ToolEvent& event);
    void onModifiersChanged(const CWNotifierMessage* message);
};

}  // namespace Tools
