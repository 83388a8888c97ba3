// The connect tool: links two path ends with a curve that leaves each end along that end's own
// direction, so both joints are smooth. Click one end and then the other, or drag from one to the
// other; pressing on the second end and dragging adjusts the curve's tension and balance. The
// first path is extended by the curve and the second path, which is deleted; two ends of one path
// close it.
#pragma once

#include "framework/fsm_tool.h"
#include "geometry/bezier.h"
#include "geometry/path_segments.h"
#include "tools/tool_descriptions.h"

#include <array>
#include <memory>

class HostServices;

namespace Tools {

class ToolJoin final : public Described<FSMTool<ToolJoin>, ToolId::Join> {
public:
    enum State : int32_t {
        Idle = 0,
        PressedOnNothing = 1,
        PressedNothingWhileWaiting = 2,
        PressedOnFirstEnd = 3,
        PressedOnSecondEnd = 4,
        WaitingForSecondEnd = 5,
        DraggingFromFirstEnd = 6,
        Adjusting = 7,  // tension and balance follow the pointer
    };

    // Room for the curves of one connection.
    static constexpr int kMaxCurves = 4;
    using Curves = std::array<geometry::CubicSegment, kMaxCurves>;

    // The shape of the connecting curve.
    class Joiner {
    public:
        virtual ~Joiner() = default;
        // Writes the curves from firstEnd's anchor to secondEnd's anchor; their number, or −1 when
        // either end holds no hit or the curves would not fit the path's single precision. Host
        // errors are thrown.
        virtual int Join(const geometry::PathHit& firstEnd, const geometry::PathHit& secondEnd, double tension,
                         double balance, Curves& curves, HostServices& host) = 0;
    };

    ToolJoin();

    bool hasAnnotator() override { return true; }
    const char* snapControl() override { return description().snapControl; }
    // A first end that undo or redo took away (or made a middle anchor) is dropped before the
    // event is handled.
    void beforeEvent() override;

    int cursorId();

    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    static const FsmState<ToolJoin> kStates[];
    static const FsmTransition<ToolJoin> kTransitions[];

    void reset(const ToolEvent& event);
    void detectFirstEnd(const ToolEvent& event);
    void storePressPixel(const ToolEvent& event);
    void track(const ToolEvent& event);
    void startAdjusting(const ToolEvent& event);
    void adjust(const ToolEvent& event);
    void stopAdjusting(const ToolEvent& event);
    void selectFirstEnd(const ToolEvent& event);
    void commit(const ToolEvent& event);
    bool firstEndHeld(const ToolEvent& event);
    bool secondEndHeld(const ToolEvent& event);
    bool moved(const ToolEvent& event);

    // The end of an open path under the pointer, or the empty hit.
    geometry::PathHit detectEnd(const ToolEvent& event);
    void joinEnds();

    geometry::PathHit firstEnd_;
    geometry::PathHit secondEnd_;
    CWViewPoint pressPixel_{0, 0};
    geometry::Point2 cursorPoint_;
    double dragScale_ = 0;  // artwork units
    double tension_ = 0;    // exponent of the handle length factor
    double balance_ = 0;    // in [−1, 1]: share of handle length moved from the second end to the first
    geometry::Point2 pivot_;
    geometry::Point2 gapAxis_;
    geometry::Point2 crossAxis_;
    double tensionProjection_ = 0;  // along crossAxis, in axis lengths, unclamped
    double balanceProjection_ = 0;  // along gapAxis
    std::unique_ptr<Joiner> joiner_;
    int curveCount_ = -1;  // −1: no connection
    Curves curves_{};
};

namespace ToolJoinExtra {

// One cubic whose handles lie along the two end directions, each a third of the gap long at
// rest: 5^tension / 3 of the gap, with balance moving length from the second handle to the first.
class TangentJoiner final : public ToolJoin::Joiner {
public:
    int Join(const geometry::PathHit& firstEnd, const geometry::PathHit& secondEnd, double tension, double balance,
             ToolJoin::Curves& curves, HostServices& host) override;
};

}  // namespace ToolJoinExtra

}  // namespace Tools
