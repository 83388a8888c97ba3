#include "tools/construction/fillet_tool.h"

#include "framework/annotation.h"
#include "framework/path_access.h"
#include "framework/path_frame.h"
#include "framework/tangent_search.h"
#include "geometry/arcs.h"
#include "geometry/fillet.h"
#include "host/host_call.h"
#include "host/units.h"

#include <string>
#include <utility>

namespace Tools {

using geometry::Point2;

namespace {

// Hit marker squares: an outer and an inner one in two colours mark the point itself.
constexpr int kMarkerOuterHalfSize = 3;
constexpr int kMarkerInnerHalfSize = 2;
// Host palette colour of the inner square.
constexpr int kMarkerInnerColorCode = 1;

geometry::ArcDirection DirectionOf(bool counterClockwise) {
    return counterClockwise ? geometry::ArcDirection::CounterClockwise : geometry::ArcDirection::Clockwise;
}

}  // namespace

ToolFillet::ToolFillet() = default;

void ToolFillet::editOptions(CWToolMessage* message) {
    ai::Check(RunRadiusOptions(nullptr, message->d.plugin, kFilletOptionsTitle, kFilletOptionKeys).failure);
}

// Unlike the tangent circle tool, a second path under the pointer does not change the cursor.
int ToolFillet::cursorId() { return pickCursor(false); }

// ---- actions -----------------------------------------------------------------------------------

// Each contact is scored against its own pick, so the arc rounds the corner the user pointed at.
void ToolFillet::seekSecond(const ToolEvent& event) {
    circleValid_ = false;
    secondHit_ = HitSecondPathAt(event.message->cursor, firstHit_);
    pointer_ = event.message->cursor;
    if (secondHit_.present == 0) return;
    filletSolve((EventModifiers(event.message) & CW_MOD_OPTION) != 0, true, readRealPref(Host(), prefs::kFilletRadius),
                MidpointOfHits(firstHit_, secondHit_));
}

// The radius runs from the last position where the second path was sought, normally the press.
void ToolFillet::dragRadius(const ToolEvent& event) {
    dragPointer_ = event.message->cursor;
    const uint16_t modifiers = EventModifiers(event.message);
    dragRadius_ = DraggedRadius(ToPoint2(pointer_), ToPoint2(dragPointer_), modifiers);
    filletSolve((modifiers & CW_MOD_OPTION) != 0, false, dragRadius_, ToPoint2(dragPointer_));
}

// After the dialog the arc is always the shorter one: the alternate key only reaches a fillet
// made without the dialog or by dragging the radius.
void ToolFillet::finish(const ToolEvent& event) {
    if (secondHit_.present == 0) return;
    invalidateToolAnnotations(*this);
    if (!AsksForRadius(prefs::kFilletAsk, event.message)) {
        commit();
        return;
    }
    const RadiusOptionsAnswer answer =
        AskForRadius(*this, dialogOpen_, event.message, kFilletOptionsTitle, kFilletOptionKeys);
    AfterDialogAnswer(
        [&] {
            ai::Check(answer.failure);
            ai::Check(removePreview());
            if (!answer.radius) return;
            filletSolve(false, true, *answer.radius, reference_);
            commit();
        },
        [this] {
            // Should the removal fail as well, the first failure is the one reported.
            (void)removePreview();
            dropState();
        });
}

void ToolFillet::commitDraggedRadius(const ToolEvent& /*event*/) { commit(); }

// The arc is the shorter of the two between the contacts unless `invert` asks for the longer.
void ToolFillet::filletSolve(bool invert, bool useHitPoints, double radius, Point2 reference) {
    reference_ = reference;
    HostServices& host = Host();
    const std::optional<geometry::TangentCircle> found =
        FindTangentCircle(host, firstHit_, secondHit_, reference, useHitPoints, radius, gridCache_);
    circleValid_ = found.has_value();
    if (!found) return;
    circle_ = *found;
    circle_.radius = radius;
    const Point2 a = geometry::PointAt(GetBezier(host, static_cast<CWArt>(circle_.pathA), circle_.indexA), circle_.tA);
    const Point2 b = geometry::PointAt(GetBezier(host, static_cast<CWArt>(circle_.pathB), circle_.indexB), circle_.tB);
    angleA_ = geometry::AngleOf(a - circle_.center);
    angleB_ = geometry::AngleOf(b - circle_.center);
    double sweep = angleB_ - angleA_;
    if (angleB_ <= angleA_) sweep += geometry::kTwoPi;
    counterClockwise_ = (sweep <= geometry::kPi) != invert;
}

CWArt ToolFillet::makeFilletArt() {
    HostServices& host = Host();
    const auto pathA = static_cast<CWArt>(circle_.pathA);
    const auto pathB = static_cast<CWArt>(circle_.pathB);
    const geometry::SegmentArray anchorsA = ReadAllSegments(host, pathA);
    const geometry::SegmentArray anchorsB = pathB == pathA ? anchorsA : ReadAllSegments(host, pathB);
    const std::optional<geometry::FilletPath> fillet =
        geometry::BuildFilletPath(circle_, counterClockwise_, angleA_, angleB_, {anchorsA, IsClosedPath(host, pathA)},
                                  {anchorsB, IsClosedPath(host, pathB)});
    if (!fillet || fillet->anchors.empty()) return nullptr;

    // Made whole or not at all: half-made art would be left behind as an empty or partial path.
    return NewPathArt(host, CW_PLACE_ABOVE, pathA, [&](CWArt art) {
        ai::Check(host.artTransferAttributes(pathA, art, -1));
        WriteSegments(host, art, fillet->anchors);
        if (fillet->closed) ai::Check(host.pathSetClosed(art, 1));
    });
}

// The open sources are replaced by the new path; a closed source that differs from the other
// stays in the document.
void ToolFillet::commit() {
    if (!circleValid_) return;
    HostServices& host = Host();
    const auto pathA = static_cast<CWArt>(circle_.pathA);
    const auto pathB = static_cast<CWArt>(circle_.pathB);
    const bool closedA = IsClosedPath(host, pathA);
    const bool closedB = IsClosedPath(host, pathB);
    const CWArt art = makeFilletArt();
    if (art == nullptr) return;
    (void)host.artSetUserAttr(art, CW_ATTR_SELECTED, CW_ATTR_SELECTED);  // only shown unselected
    if (!closedA || pathA == pathB) ai::Check(host.artDispose(pathA));
    if (!closedB && pathB != pathA) ai::Check(host.artDispose(pathB));
}

// All three are forgotten and each is undone even when another is refused: the preview was made
// in the gesture that removes it, so undoing that gesture takes what is left, and a handle kept
// would outlive its art. The answer is the first refusal.
CWResult ToolFillet::removePreview() {
    HostServices& host = Host();
    const CWArt art = std::exchange(previewArt_, nullptr);
    const CWArt hiddenA = std::exchange(hiddenA_, nullptr);
    const CWArt hiddenB = std::exchange(hiddenB_, nullptr);
    CWResult first = CW_OK;
    const auto keepFirst = [&first](CWResult result) {
        if (first == CW_OK) first = result;
    };
    if (art != nullptr) keepFirst(host.artDispose(art));
    if (hiddenA != nullptr) keepFirst(host.artSetUserAttr(hiddenA, CW_ATTR_HIDDEN, 0));
    if (hiddenB != nullptr) keepFirst(host.artSetUserAttr(hiddenB, CW_ATTR_HIDDEN, 0));
    return first;
}

// The document shows the whole result, with the sources it would replace hidden.
CWResult ToolFillet::preview(double radius, bool on) {
    HostServices& host = Host();
    invalidateToolAnnotations(*this);
    ai::Check(removePreview());
    if (on) {
        filletSolve(false, true, radius, reference_);
        if (circleValid_) previewArt_ = makeFilletArt();
        if (previewArt_ != nullptr) {
            const auto pathA = static_cast<CWArt>(circle_.pathA);
            const auto pathB = static_cast<CWArt>(circle_.pathB);
            hiddenA_ = pathA;
            hiddenB_ = pathB;
            if (!IsClosedPath(host, pathA) || pathA == pathB)
                ai::Check(host.artSetUserAttr(pathA, CW_ATTR_HIDDEN, CW_ATTR_HIDDEN));
            if (!IsClosedPath(host, pathB) && pathB != pathA)
                ai::Check(host.artSetUserAttr(pathB, CW_ATTR_HIDDEN, CW_ATTR_HIDDEN));
        }
    }
    invalidateToolAnnotations(*this);
    return host.docRedraw();
}

// ---- drawing -----------------------------------------------------------------------------------

// Only the picks and the arc: the dialog's preview shows the whole result in the document.
void ToolFillet::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    if (dialogOpen_) return;
    HostServices& host = Host();
    const double zoom = surface.zoom();
    for (const geometry::PathHit* hit : {&firstHit_, &secondHit_}) {
        const std::optional<PathFrame> frame = TangentAtHit(host, *hit);
        if (!frame) continue;
        const Point2 p = frame->point;
        surface.useCurrentLayerColor();
        DrawHitFrame(surface, *frame, zoom);
        surface.drawSquare(p, kMarkerOuterHalfSize);
        surface.setColorCode(kMarkerInnerColorCode);
        surface.drawSquare(p, kMarkerInnerHalfSize);
    }
    surface.useCurrentLayerColor();
    const int32_t state = currentStateId();
    if ((state == FirstChosen || state == DragToSecond) && !circleValid_ && firstHit_.present != 0) {
        surface.drawLine(ToPoint2(pointer_), geometry::ToPoint2(firstHit_.point));
    }
    drawRadiusDrag(surface, [this] { return formatLength(dragRadius_); });
    if (circleValid_) {
        surface.drawPlus(circle_.center, kCentrePlusHalfSize);
        geometry::ArcToCubics(circle_.center, circle_.radius, angleA_, angleB_, DirectionOf(counterClockwise_),
                              [&surface](const geometry::CubicSegment& cubic) { surface.drawCubic(cubic); });
    }
}

}  // namespace Tools
