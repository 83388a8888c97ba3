// The straighten tool edits one segment of a path at a time. A click on a segment makes it
// horizontal or vertical, whichever it is closer to, about the mean of its two anchors; a drag
// places it at the pointer's height (or abscissa), snapping to the level of either anchor when
// the pointer comes near one. A press on an anchor and a drag rotate one of the two segments that
// meet there about that anchor, towards the pointer. The edited segment becomes a straight line
// unless the handles are kept.
#pragma once

#include "framework/fsm_tool.h"
#include "geometry/path_segments.h"
#include "tools/tool_descriptions.h"

namespace Tools {

class ToolStraighten final : public Described<FSMTool<ToolStraighten>, ToolId::Straighten> {
public:
    enum State : int32_t {
        Idle = 0,
        PressedOnSegment = 1,
        DraggingSegment = 2,
        PressedOnAnchor = 3,
        Rotating = 4,
    };

    enum Mode : int32_t {
        NoMode = 0,
        MakeHorizontal = 1,
        MakeVertical = 2,
        RotateAboutAnchor = 3,
    };

    ToolStraighten();

    bool hasAnnotator() override { return true; }
    const char* snapControl() override;
    // The host redraws the document after every press.
    void mouseDown(CWToolMessage* message) override;
    // A hit whose segment undo or redo took away is dropped before the event is handled.
    void beforeEvent() override;

    int cursorId();

    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    static const FsmState<ToolStraighten> kStates[];
    static const FsmTransition<ToolStraighten> kTransitions[];

    void reset(const ToolEvent& event);
    void detectAndUpdateMode(const ToolEvent& event);
    void updateMode(const ToolEvent& event);
    void storePressPoint(const ToolEvent& event);
    void previewDrag(const ToolEvent& event);
    void previewRotation(const ToolEvent& event);
    void straightenByClick(const ToolEvent& event);
    void straightenByDrag(const ToolEvent& event);
    void chooseRotatedSegment(const ToolEvent& event);
    void rotate(const ToolEvent& event);
    bool pressedOnSegment(const ToolEvent& event);
    bool pressedOnAnchor(const ToolEvent& event);
    bool moved(const ToolEvent& event);

    void detectHit(CWRealPoint point);
    // Whether the hit's path still exists and still has the hit's anchor or segment; host errors
    // count as no.
    bool hitStillOnPath();
    // The hit segment's index and its two anchors' indices in the path.
    struct HitSegment {
        int first = 0;
        int second = 0;
    };
    HitSegment hitSegment();
    CWArt hitPath() const { return static_cast<CWArt>(hit_.art); }
    // All anchors of the hit path with the hit segment levelled about its anchors' mean.
    geometry::SegmentArray clickResult();
    // All anchors with the hit segment levelled at the pointer, or at a nearby anchor's level.
    geometry::SegmentArray dragResult(geometry::Point2 pointer);
    // All anchors with the chosen segment at the pressed anchor turned towards the pointer.
    geometry::SegmentArray rotationResult(geometry::Point2 pointer, uint16_t modifiers);

    geometry::PathHit hit_;  // an anchor or a segment of path art; present 0: none
    Mode mode_ = NoMode;
    bool keepHandles_ = false;
    bool swapDirection_ = false;
    geometry::SegmentArray segments_;  // the path as the drag or rotation would leave it
    geometry::Point2 pressPoint_;
    bool rotateForward_ = true;  // the segment after the pressed anchor, else the one before
    bool snapped_ = false;       // the last drag step snapped to an anchor's level
    int snapIndex_ = 0;
};

}  // namespace Tools
