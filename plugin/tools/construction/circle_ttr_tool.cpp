#include "tools/construction/circle_ttr_tool.h"

#include "framework/annotation.h"
#include "framework/path_access.h"
#include "framework/path_frame.h"
#include "framework/tangent_search.h"
#include "host/host_call.h"
#include "host/units.h"
#include "tools/construction/circle_path.h"

#include <array>
#include <string>
#include <utility>

namespace Tools {

using geometry::Point2;

namespace {

// Hit marker: the square and the ring around the point are this many pixels each side.
constexpr int kMarkerBoxHalfSize = 3;
// Host palette colour of the marker's square.
constexpr int kMarkerSquareColorCode = -1;
// Readout formatting: buffer size, decimals, with the unit's suffix.
constexpr int32_t kReadoutBufferSize = 127;
constexpr int32_t kReadoutPrecision = 3;

}  // namespace

ToolCircleTTR::ToolCircleTTR() = default;

// ---- events ------------------------------------------------------------------------------------

// The machine keeps its state: coming back to the tool continues the pick.
void ToolCircleTTR::deselect(CWToolMessage* /*message*/) { setAnnotatorActive(*this, false); }

// Choosing the tool again (as Escape does) starts the pick over.
void ToolCircleTTR::reselect(CWToolMessage* message) {
    invalidateToolAnnotations(*this);
    dropState();
    enterIdle(ToolEvent{TrackCursorEvent, message});
}

void ToolCircleTTR::editOptions(CWToolMessage* message) {
    ai::Check(RunRadiusOptions(nullptr, message->d.plugin, kCircleOptionsTitle, kCircleTTROptionKeys).failure);
}

int ToolCircleTTR::cursorId() const { return pickCursor(true); }

// ---- actions -----------------------------------------------------------------------------------

void ToolCircleTTR::seekSecond(const ToolEvent& event) {
    pointer_ = event.message->cursor;
    circleValid_ = false;
    secondHit_ = HitSecondPathAt(event.message->cursor, firstHit_);
    if (secondHit_.present != 0) solveAtPicks(readRealPref(Host(), prefs::kCircleTTRRadius));
}

// The circle nearest the pointer wins, so dragging also chooses among the candidates.
void ToolCircleTTR::dragRadius(const ToolEvent& event) {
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
            dropState();
        });
}

void ToolCircleTTR::commitDraggedRadius(const ToolEvent& /*event*/) { createCircle(); }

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
        DrawHitFrame(surface, *frame, zoom);
        const int previousCode = surface.getColorCode();
        surface.setColorCode(kMarkerSquareColorCode);
        surface.drawSquare(p, kMarkerBoxHalfSize);
        surface.setColorCode(previousCode);
        surface.drawCircle(p, kMarkerBoxHalfSize / zoom);
    }
    const int32_t state = currentStateId();
    if ((state == FirstChosen || state == DragToSecond) && firstHit_.present != 0) {
        surface.drawLine(geometry::ToPoint2(firstHit_.point), ToPoint2(pointer_));
    }
    drawRadiusDrag(surface, [&] {
        std::array<char, kReadoutBufferSize + 1> text{};
        ai::Check(host.admValueToText2(static_cast<float>(dragRadius_), text.data(), kReadoutBufferSize,
                                       displayUnitCode(), kReadoutPrecision, 1));
        return std::string(text.data());
    });
    if (circleValid_) {
        surface.drawCircle(circle_.center, circle_.radius);
        surface.drawPlus(circle_.center, kCentrePlusHalfSize);
    }
}

}  // namespace Tools
