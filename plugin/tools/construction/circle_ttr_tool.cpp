#include "tools/construction/circle_ttr_tool.h"

#include "framework/annotation.h"
#include "framework/path_access.h"
#include "framework/path_frame.h"
#include "framework/tangent_search.h"
#include "host/host_call.h"
#include "host/units.h"
#include "tools/construction/circle_path.h"

#include <array>
#include <utility>

namespace Tools {

using geometry::Point2;
using TTR = ToolCircleTTR;

namespace {

// Hit marker: the tangent line reaches this many view pixels each side of the point, the normal
// line half as far; the square and the ring around the point are this many pixels each side.
constexpr double kMarkerTangentPixels = 20;
constexpr double kMarkerNormalPixels = 10;
constexpr int kMarkerBoxHalfSize = 3;
// Host palette colour of the marker's square.
constexpr int kMarkerSquareColorCode = -1;
// Half-size of the plus at the circle's centre, in view pixels.
constexpr int kCentrePlusHalfSize = 10;
// The radius readout sits this far right of and above the pointer, in view pixels.
constexpr int kReadoutOffset = 5;
// Readout formatting: buffer size, decimals, with the unit's suffix.
constexpr int32_t kReadoutBufferSize = 127;
constexpr int32_t kReadoutPrecision = 3;

}  // namespace

// ---- state table -------------------------------------------------------------------------------

// Entering Idle removes any preview circle, so every way back (finishing, a cancelled dialog, a
// release off a path) leaves none in the document.
const FsmState<TTR> TTR::kStates[] = {
    {Idle, &TTR::enterIdle, &TTR::firstHitTest, nullptr},
    {PressedOffPath, nullptr, nullptr, nullptr},
    {FirstDown, &TTR::storeFirstPress, nullptr, nullptr},
    {FirstChosen, nullptr, &TTR::secondHitTestAndSolve, nullptr},
    {DragToSecond, nullptr, &TTR::secondHitTestAndSolve, nullptr},
    {PressedOffSecond, nullptr, nullptr, nullptr},
    {SecondDown, &TTR::storeSecondPress, nullptr, nullptr},
    {DragRadius, nullptr, &TTR::dragRadiusAndSolve, nullptr},
};

// ---- transition table --------------------------------------------------------------------------

const FsmTransition<TTR> TTR::kTransitions[] = {
    {Idle, MouseDownEvent, nullptr, nullptr, PressedOffPath},
    {Idle, MouseDownEvent, &TTR::firstHitHeld, nullptr, FirstDown},
    {PressedOffPath, MouseUpEvent, nullptr, nullptr, Idle},
    {FirstDown, MouseDragEvent, &TTR::movedFromFirst, nullptr, DragToSecond},
    {FirstDown, MouseUpEvent, nullptr, nullptr, FirstChosen},
    {DragToSecond, MouseUpEvent, nullptr, &TTR::finish, Idle},
    {FirstChosen, MouseUpEvent, nullptr, nullptr, Idle},
    {FirstChosen, MouseDownEvent, &TTR::secondHitHeld, nullptr, SecondDown},
    {FirstChosen, MouseDownEvent, nullptr, nullptr, PressedOffSecond},
    {PressedOffSecond, MouseUpEvent, nullptr, nullptr, FirstChosen},
    {SecondDown, MouseDragEvent, &TTR::movedFromSecond, nullptr, DragRadius},
    {SecondDown, MouseUpEvent, nullptr, &TTR::finish, Idle},
    {DragRadius, MouseUpEvent, nullptr, &TTR::createCircleAction, Idle},
};

ToolCircleTTR::ToolCircleTTR() : stateMachine_{this, &KindOfEvent, kStates, kTransitions} {}

// ---- events ------------------------------------------------------------------------------------

// The pointer is used as it is: no snapping. A pick kept across a deselect may have outlived its
// art; the tool then starts over with this event.
void ToolCircleTTR::handleEvent(int32_t kind, CWToolMessage* message) {
    const ToolEvent event{kind, message};
    invalidateToolAnnotations(*this);
    if (stateMachine_.current != nullptr && firstPickGone()) stateMachine_.current = nullptr;
    if (stateMachine_.current == nullptr) stateMachine_.enterFirstState(event);
    stateMachine_.dispatch(event);
    stateMachine_.runDuring(event);
    setToolCursor(cursorId(), message);
    invalidateToolAnnotations(*this);
}

void ToolCircleTTR::select(CWToolMessage* /*message*/) { setAnnotatorActive(*this, true); }

// The machine keeps its state: coming back to the tool continues the pick.
void ToolCircleTTR::deselect(CWToolMessage* /*message*/) { setAnnotatorActive(*this, false); }

// Choosing the tool again (as Escape does) starts the pick over.
void ToolCircleTTR::reselect(CWToolMessage* message) {
    invalidateToolAnnotations(*this);
    stateMachine_.current = nullptr;
    enterIdle(ToolEvent{TrackCursorEvent, message});
}

void ToolCircleTTR::editOptions(CWToolMessage* message) {
    ai::Check(RunRadiusOptions(nullptr, message->d.plugin, kCircleOptionsTitle, kCircleTTROptionKeys).failure);
}

int ToolCircleTTR::cursorId() const {
    if (stateMachine_.current == nullptr) return kCursorTool;
    switch (stateMachine_.current->id) {
    case Idle: return firstHit_.present != 0 ? kCursorOnPath : kCursorTool;
    case FirstChosen:
    case DragToSecond: return secondHit_.present != 0 ? kCursorOnPath : kCursorTool;
    case PressedOffPath:
    case PressedOffSecond: return kCursorCannotEdit;
    case DragRadius: return kCursorRadius;
    default: return kCursorTool;
    }
}

// ---- actions -----------------------------------------------------------------------------------

void ToolCircleTTR::enterIdle(const ToolEvent& /*event*/) {
    clearPicks();
    circleValid_ = false;
    ai::Check(removePreview());
}

void ToolCircleTTR::secondHitTestAndSolve(const ToolEvent& event) {
    pointer_ = event.message->cursor;
    circleValid_ = false;
    secondHit_ = HitSecondPathAt(event.message->cursor, firstHit_);
    if (secondHit_.present != 0) solveAtPicks(readRealPref(Host(), prefs::kCircleTTRRadius));
}

// The circle nearest the pointer wins, so dragging also chooses among the candidates.
void ToolCircleTTR::dragRadiusAndSolve(const ToolEvent& event) {
    dragPointer_ = event.message->cursor;
    dragRadius_ = DraggedRadius(ToPoint2(secondPress_), ToPoint2(dragPointer_), EventModifiers(event.message));
    solve(dragRadius_, ToPoint2(dragPointer_));
}

void ToolCircleTTR::finish(const ToolEvent& event) {
    if (!AsksForRadius(prefs::kCircleTTRAsk, event.message)) {
        createCircle();
        return;
    }
    const RadiusOptionsAnswer answer =
        AskForRadius(*this, dialogOpen_, event.message, kCircleOptionsTitle, kCircleTTROptionKeys);
    AfterDialogAnswer(
        [&] {
            ai::Check(answer.failure);
            if (!answer.radius) return;
            solveAtPicks(*answer.radius);
            createCircle();
        },
        [this] {
            // Should the removal fail as well, the first failure is the one reported.
            (void)removePreview();
            stateMachine_.current = nullptr;
        });
}

void ToolCircleTTR::createCircleAction(const ToolEvent& /*event*/) { createCircle(); }

void ToolCircleTTR::solve(double radius, Point2 reference) {
    const std::optional<geometry::TangentCircle> found =
        FindTangentCircle(Host(), firstHit_, secondHit_, reference, false, radius, gridCache_);
    circleValid_ = found.has_value();
    if (found) circle_ = *found;
    circle_.radius = radius;
}

void ToolCircleTTR::solveAtPicks(double radius) { solve(radius, MidpointOfHits(firstHit_, secondHit_)); }

// The circle has anchors at the two contacts. Nothing is written without a circle or where the
// document takes no new art.
CWArt ToolCircleTTR::createCircle() {
    if (!circleValid_) return nullptr;
    HostServices& host = Host();
    const auto contact = [&host](void* path, int index, double t) {
        return geometry::PointAt(GetBezier(host, static_cast<CWArt>(path), index), t);
    };
    const std::array<Point2, 2> contacts{contact(circle_.pathA, circle_.indexA, circle_.tA),
                                         contact(circle_.pathB, circle_.indexB, circle_.tB)};
    geometry::SegmentArray segments = CirclePathFromPoints(contacts, circle_.center, 0);
    CloseCirclePath(segments);
    return WriteNewCirclePath(host, segments, false);
}

// Forgotten even when the removal is refused: the preview was made in the gesture that removes
// it, so undoing that gesture takes it, and a handle kept would outlive its art.
CWResult ToolCircleTTR::removePreview() {
    const CWArt art = std::exchange(previewArt_, nullptr);
    return art != nullptr ? Host().artDispose(art) : CW_OK;
}

CWResult ToolCircleTTR::preview(double radius, bool on) {
    invalidateToolAnnotations(*this);
    ai::Check(removePreview());
    if (on) {
        solveAtPicks(radius);
        previewArt_ = createCircle();
    }
    invalidateToolAnnotations(*this);
    return Host().docRedraw();
}

// ---- drawing -----------------------------------------------------------------------------------

// Nothing is drawn while the dialog is open: the document shows the preview circle then.
void ToolCircleTTR::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    if (dialogOpen_) return;
    HostServices& host = Host();
    surface.useCurrentLayerColor();
    const double zoom = surface.zoom();
    for (const geometry::PathHit* hit : {&firstHit_, &secondHit_}) {
        const std::optional<PathFrame> frame = TangentAtHit(host, *hit);
        if (!frame) continue;
        const Point2 p = frame->point;
        surface.drawLine(p - frame->tangent * (kMarkerTangentPixels / zoom), p + frame->tangent * (kMarkerTangentPixels / zoom));
        surface.drawLine(p - frame->normal * (kMarkerNormalPixels / zoom), p + frame->normal * (kMarkerNormalPixels / zoom));
        const int previousCode = surface.getColorCode();
        surface.setColorCode(kMarkerSquareColorCode);
        surface.drawSquare(p, kMarkerBoxHalfSize);
        surface.setColorCode(previousCode);
        surface.drawCircle(p, kMarkerBoxHalfSize / zoom);
    }
    const int32_t state = stateMachine_.current != nullptr ? stateMachine_.current->id : kNoState;
    if ((state == FirstChosen || state == DragToSecond) && firstHit_.present != 0) {
        surface.drawLine(geometry::ToPoint2(firstHit_.point), ToPoint2(pointer_));
    }
    if (state == DragRadius && secondHit_.present != 0) {
        surface.drawLine(geometry::ToPoint2(secondHit_.point), ToPoint2(dragPointer_));
        std::array<char, kReadoutBufferSize + 1> text{};
        ai::Check(host.admValueToText2(static_cast<float>(dragRadius_), text.data(), kReadoutBufferSize,
                                       displayUnitCode(), kReadoutPrecision, 1));
        surface.drawText(AII::OffsetView(surface.toView(ToPoint2(dragPointer_)), kReadoutOffset, -kReadoutOffset),
                         text.data());
    }
    if (circleValid_) {
        surface.drawCircle(circle_.center, circle_.radius);
        surface.drawPlus(circle_.center, kCentrePlusHalfSize);
    }
}

}  // namespace Tools
