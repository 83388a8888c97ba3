// The orient tool: moves, turns and (optionally) scales the selection by the map that carries a
// reference axis, stored in the document, onto an axis the user drags out.
#pragma once

#include "framework/fsm_tool.h"
#include "framework/notify.h"
#include "geometry/affine.h"
#include "geometry/point.h"
#include "tools/tool_descriptions.h"

#include <optional>
#include <vector>

namespace Tools {

class ToolOrient final : public Described<FSMTool<ToolOrient>, ToolId::Orient> {
public:
    enum State : int32_t {
        Idle = 0,
        Pressed = 1,
        TransformDrag = 2,  // the selection follows a new axis from the press point
        AxisEndDrag = 3,    // an end of the stored axis follows the pointer
        NewAxis = 4,        // a new axis is drawn from the press point
    };

    ToolOrient();

    bool hasAnnotator() override { return true; }
    const char* snapControl() override { return description().snapControl; }
    int cursorId() { return kCursorTool; }

    // Also listens to the modifier keys while the tool is selected.
    void select(CWToolMessage* message) override;
    void deselect(CWToolMessage* message) override;
    void reselect(CWToolMessage* message) override;
    void editOptions(CWToolMessage* message) override;
    void mouseUp(CWToolMessage* message) override;

    // Preview copies live only until the next event.
    void beforeEvent() override;
    void onEvent(ToolEvent& event) override;

    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    static const FsmState<ToolOrient> kStates[];
    static const FsmTransition<ToolOrient> kTransitions[];

    // Entry and during actions.
    void clearAction(const ToolEvent& event);
    void recordPress(const ToolEvent& event);
    void setSnapGuides(const ToolEvent& event);
    void drawNewAxis(const ToolEvent& event);
    void beginTransformDrag(const ToolEvent& event);
    void trackTransformDrag(const ToolEvent& event);
    void beginAxisEndDrag(const ToolEvent& event);
    void trackAxisEndDrag(const ToolEvent& event);
    void commit(const ToolEvent& event);

    // Guards of the first drag after the press.
    bool nearAxisEnd(const ToolEvent& event);
    bool selectionAndAxis(const ToolEvent& event);
    bool movedFromPress(const ToolEvent& event);

    // Whether the press was within reach of an end of the stored axis, and of which: true for
    // the start (the end wins a tie); nothing when the axis is absent or out of reach.
    std::optional<bool> pressedAxisEnd();
    // Whether the constraint key turns the event's pointer into a 45° step from the press.
    bool runsIn45DegreeSteps(const ToolEvent& event);

    // The map from the stored axis onto p0→p1 into transform_; transformValid_ tells whether
    // there is one that keeps every target within the coordinates a path can hold.
    void computeTransform(geometry::Point2 p0, geometry::Point2 p1, bool uniform);
    void collectTargets();
    void makeCopies();
    void deletePreviewCopies();
    void clear();
    void reselectTargets();
    void onModifiersChanged(const CWNotifierMessage* message);

    NotifyHandler<ToolOrient> modifierHandler_;
    geometry::Point2 editStart_;  // the axis being edited in AxisEndDrag
    geometry::Point2 editEnd_;
    geometry::Point2 pressPoint_;
    CWViewPoint pressPixel_{0, 0};
    geometry::Point2 dragEnd_;  // the pointer during a transform drag
    bool moveStart_ = false;    // AxisEndDrag moves the axis start (else its end)
    bool makeCopy_ = false;     // the release leaves transformed copies, the originals stay
    geometry::Affine2 transform_;
    bool transformValid_ = false;
    std::vector<CWArt> targets_;  // the selected objects the gesture transforms
    std::vector<CWArt> copies_;   // preview copies of the targets (or the final ones)
};

}  // namespace Tools
