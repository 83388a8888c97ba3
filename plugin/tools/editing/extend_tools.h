// The extend tools: continue a path beyond one of its end anchors, towards the pointer, with a
// straight piece along the end tangent, a circular arc that leaves the end tangentially through
// the pointer, or one smooth cubic arriving at the pointer. ToolExtend owns the state machine, the
// choice of the path and its end, the hit test and the cursor; each variant computes, previews
// and commits its own extension.
#pragma once

#include "framework/fsm_tool.h"
#include "geometry/bezier.h"
#include "geometry/path_segments.h"
#include "tools/tool_descriptions.h"

namespace Tools {

class ToolExtend : public FSMTool<ToolExtend> {
public:
    enum State : int32_t {
        Idle = 0,
        PressedOff = 1,  // pressed with nothing to extend
        PressedOnPath = 2,
        PressedWithEnd = 3,  // pressed off any path while one end anchor is selected
        SecondPress = 4,     // pressed again while following
        Following = 5,       // the extension follows the pointer after a click
        DragExtend = 6,      // the extension follows a drag
    };

    bool hasAnnotator() override { return true; }
    const char* snapControl() override;
    // Leaving the tool in the middle of an extension also ends it, so that nothing it gave the
    // host (the tangent snap line) outlives the tool.
    void deselect(CWToolMessage* message) override;

    int cursorId();

    // Recomputes the extension at the up event's position and writes it into the path.
    virtual void commitExtension(const ToolEvent& event) = 0;
    // Called on entering and on leaving Following or DragExtend.
    virtual void beginExtension() {}
    virtual void endExtension() {}
    // The extension for the event's position; whether it is valid. An invalid extension leaves
    // the last valid one in place.
    virtual bool computeExtension(const ToolEvent& event) = 0;

protected:
    ToolExtend();

    // The end anchor E and the outward tangent d at it (E minus the end's inner handle, or the
    // neighbour's facing handle when that one is retracted). False without a path to extend or
    // with fewer than 2 anchors.
    struct EndTangent {
        geometry::Point2 end;
        geometry::Point2 direction;
    };
    bool endTangent(EndTangent& tangent);
    bool extending() const;
    // Whether there is a path to extend: one was chosen and undo or redo has not taken it away
    // since (a click starts following it, and the user may undo before the second click).
    bool havePath();

    CWArt extendedPath_ = nullptr;
    bool atStart_ = false;  // extend before the first anchor; otherwise after the last
    bool extensionValid_ = false;
    geometry::Point2 pointer_;  // the pointer at the last event handled while extending

private:
    static const FsmState<ToolExtend> kStates[];
    static const FsmTransition<ToolExtend> kTransitions[];

    void resetIdle(const ToolEvent& event);
    void hitTest(const ToolEvent& event);
    void storePressView(const ToolEvent& event);
    void begin(const ToolEvent& event);
    void end(const ToolEvent& event);
    void update(const ToolEvent& event);
    void commit(const ToolEvent& event);
    void chooseHitPath(const ToolEvent& event);
    bool hitHeld(const ToolEvent& event);
    bool selectedEnd(const ToolEvent& event);
    bool moved(const ToolEvent& event);

    geometry::PathHit hit_;
    CWViewPoint pressView_{0, 0};
};

// A straight piece along the end tangent up to the pointer's foot on it; a straight end piece is
// lengthened instead. The length can be rounded to ruler steps and is shown next to the pointer.
class ToolExtendLine final : public Described<ToolExtend, ToolId::ExtendLine> {
public:
    void commitExtension(const ToolEvent& event) override;
    void beginExtension() override;
    void endExtension() override;
    bool computeExtension(const ToolEvent& event) override;
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    geometry::Point2 endPoint_;  // the end anchor E
    geometry::Point2 tip_;       // the new end
};

// A circular arc leaving the end tangentially and passing through the pointer.
class ToolExtendArc final : public Described<ToolExtend, ToolId::ExtendArc> {
public:
    void commitExtension(const ToolEvent& event) override;
    bool computeExtension(const ToolEvent& event) override;
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    geometry::Point2 centre_;
    double radius_ = 0;
    double startAngle_ = 0;  // of E about the centre, in [0, 2π]
    double endAngle_ = 0;    // of the pointer
    bool counterClockwise_ = false;
};

// One cubic from the end to the pointer, leaving along the end tangent and arriving along that
// tangent mirrored about the chord, so that both joints are smooth.
class ToolExtendSmooth final : public Described<ToolExtend, ToolId::ExtendSmooth> {
public:
    void commitExtension(const ToolEvent& event) override;
    bool computeExtension(const ToolEvent& event) override;
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    geometry::CubicSegment extension_{};  // from E to the pointer
};

}  // namespace Tools
