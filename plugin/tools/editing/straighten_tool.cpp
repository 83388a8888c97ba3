#include "tools/editing/straighten_tool.h"

#include "framework/path_access.h"
#include "framework/path_picking.h"
#include "host/error.h"
#include "host/host_call.h"
#include "resource_ids.h"

#include <cmath>
#include <utility>

namespace Tools {

using geometry::FloatPoint;
using geometry::PathSegment;
using geometry::Point2;
using geometry::SegmentArray;
using TS = ToolStraighten;

namespace {

// A press counts as dragged once the pointer is more than 6 view pixels away: dx² + dy² > 36.
constexpr double kMovedSquared = 36;
// A dragged segment snaps to the level of an anchor of its own closer than this, in view pixels.
constexpr double kAnchorSnapPixels = 16;
// Rotation with the constraint key turns in steps of an eighth of a turn.
constexpr double kRotationSteps = 8;
// The triple square marking the anchor whose level the drag snapped to.
constexpr int kSnapMarkOuter = 5;
constexpr int kSnapMarkMiddle = 4;
constexpr int kSnapMarkInner = 3;
constexpr int kSurfaceColorCode = 1;

constexpr uint16_t kKeepHandlesKeys = CW_MOD_COMMAND | CW_MOD_SHIFT;

FloatPoint Moved(FloatPoint p, Point2 by) { return geometry::ToFloatPoint(geometry::ToPoint2(p) + by); }

FloatPoint RotatedAbout(FloatPoint p, Point2 centre, double angle) {
    return geometry::ToFloatPoint(centre + geometry::Rotate(geometry::ToPoint2(p) - centre, angle));
}

// Moves the anchors of the segment from a to b to a2 and b2. The neighbouring segments keep
// their handle offsets; the segment itself keeps its handles, carried along, or becomes straight
// with corners at both ends.
void MoveSegmentEnds(PathSegment& a, PathSegment& b, Point2 a2, Point2 b2, bool keepHandles) {
    const Point2 byA = a2 - geometry::ToPoint2(a.anchor);
    const Point2 byB = b2 - geometry::ToPoint2(b.anchor);
    a.in = Moved(a.in, byA);
    b.out = Moved(b.out, byB);
    a.anchor = geometry::ToFloatPoint(a2);
    b.anchor = geometry::ToFloatPoint(b2);
    if (keepHandles) {
        a.out = Moved(a.out, byA);
        b.in = Moved(b.in, byB);
    } else {
        a.out = a.anchor;
        b.in = b.anchor;
        a.corner = 1;
        b.corner = 1;
    }
}

// Horizontal: both anchors take the level's y; vertical: its x. Any other mode leaves them.
void LevelSegment(PathSegment& a, PathSegment& b, ToolStraighten::Mode mode, Point2 level, bool keepHandles) {
    Point2 a2 = geometry::ToPoint2(a.anchor);
    Point2 b2 = geometry::ToPoint2(b.anchor);
    if (mode == ToolStraighten::MakeHorizontal) {
        a2.y = b2.y = level.y;
    } else if (mode == ToolStraighten::MakeVertical) {
        a2.x = b2.x = level.x;
    }
    MoveSegmentEnds(a, b, a2, b2, keepHandles);
}

void DrawSegments(AII::IAnnoSurface& surface, const SegmentArray& segments, bool closed) {
    const int pieces = static_cast<int>(segments.size()) - (closed ? 0 : 1);
    for (int k = 0; k < pieces; ++k) surface.drawCubic(geometry::BezierFromSegments(segments, k));
}

}  // namespace

// ---- state table -------------------------------------------------------------------------------

const FsmState<TS> TS::kStates[] = {
    {Idle, &TS::reset, &TS::detectAndUpdateMode, nullptr},
    {PressedOnSegment, &TS::storePressPoint, &TS::updateMode, nullptr},
    {DraggingSegment, nullptr, &TS::previewDrag, nullptr},
    {PressedOnAnchor, &TS::storePressPoint, nullptr, nullptr},
    {Rotating, nullptr, &TS::previewRotation, nullptr},
};

// ---- transition table --------------------------------------------------------------------------

// A press on neither a segment nor an anchor leaves the tool idle. Every release returns to Idle.
const FsmTransition<TS> TS::kTransitions[] = {
    {Idle, MouseDownEvent, &TS::pressedOnSegment, nullptr, PressedOnSegment},
    {PressedOnSegment, MouseUpEvent, nullptr, &TS::straightenByClick, Idle},
    {PressedOnSegment, MouseDragEvent, &TS::moved, nullptr, DraggingSegment},
    {DraggingSegment, MouseUpEvent, nullptr, &TS::straightenByDrag, Idle},
    {Idle, MouseDownEvent, &TS::pressedOnAnchor, nullptr, PressedOnAnchor},
    {PressedOnAnchor, MouseUpEvent, nullptr, nullptr, Idle},
    {PressedOnAnchor, MouseDragEvent, &TS::moved, &TS::chooseRotatedSegment, Rotating},
    {Rotating, MouseUpEvent, nullptr, &TS::rotate, Idle},
};

ToolStraighten::ToolStraighten() : Described(kStates, kTransitions) {}

// Anchors while waiting, everything while dragging; a press is taken where it is.
const char* ToolStraighten::snapControl() {
    switch (currentStateId()) {
        case PressedOnSegment:
        case PressedOnAnchor:
            return nullptr;
        case DraggingSegment:
        case Rotating:
            return kSnapPlacing;
        default:
            return kSnapAnchors;
    }
}

void ToolStraighten::mouseDown(CWToolMessage* message) {
    Described::mouseDown(message);
    (void)Host().docRedraw();  // an old picture on screen until the next redraw; the document is right
}

// The preview of the hit segment is redrawn after every message, undo and redo included, before
// the next event can detect a new hit; one that names a segment no longer there would fail every
// message from then on.
void ToolStraighten::beforeEvent() {
    if (hit_.present != 0 && !hitStillOnPath()) {
        hit_ = geometry::PathHit{};
        mode_ = NoMode;
        segments_.clear();
    }
}

bool ToolStraighten::hitStillOnPath() {
    HostServices& host = Host();
    if (!IsLivePathArt(host, hitPath())) return false;
    if (hit_.kind == geometry::kHitAnchor) return hit_.index >= 0 && hit_.index < AnchorCount(host, hitPath());
    return PathPositionOfHit(host, hit_).has_value();
}

// ---- actions -----------------------------------------------------------------------------------

void ToolStraighten::reset(const ToolEvent& /*event*/) {
    hit_ = geometry::PathHit{};
    mode_ = NoMode;
    keepHandles_ = false;
    swapDirection_ = false;
}

void ToolStraighten::detectHit(CWRealPoint point) {
    hit_ = HitTestPath(Host(), point, CW_HIT_REQUEST_ALL);
    if (hit_.kind != geometry::kHitAnchor && hit_.kind != geometry::kHitCurve) hit_ = geometry::PathHit{};
}

void ToolStraighten::detectAndUpdateMode(const ToolEvent& event) {
    detectHit(event.message->cursor);
    updateMode(event);
}

// A segment closer to horizontal is made horizontal, else vertical; the alternate key swaps.
void ToolStraighten::updateMode(const ToolEvent& event) {
    const uint16_t modifiers = EventModifiers(event.message);
    keepHandles_ = (modifiers & kKeepHandlesKeys) != 0;
    swapDirection_ = (modifiers & CW_MOD_OPTION) != 0;
    if (hit_.present == 0) {
        mode_ = NoMode;
    } else if (hit_.kind == geometry::kHitAnchor) {
        mode_ = RotateAboutAnchor;
    } else {
        const HitSegment segment = hitSegment();
        const SegmentArray a = ReadSegments(Host(), hitPath(), segment.first, 1);
        const SegmentArray b = ReadSegments(Host(), hitPath(), segment.second, 1);
        const bool horizontal = std::abs(b[0].anchor.y - a[0].anchor.y) < std::abs(b[0].anchor.x - a[0].anchor.x);
        mode_ = horizontal != swapDirection_ ? MakeHorizontal : MakeVertical;
    }
}

void ToolStraighten::storePressPoint(const ToolEvent& event) { pressPoint_ = ToPoint2(event.message->cursor); }

ToolStraighten::HitSegment ToolStraighten::hitSegment() {
    HostServices& host = Host();
    const int first = HitToPathPosition(host, hit_).index;
    return {first, (first + 1) % AnchorCount(host, hitPath())};
}

SegmentArray ToolStraighten::clickResult() {
    const HitSegment segment = hitSegment();
    SegmentArray segments = ReadAllSegments(Host(), hitPath());
    PathSegment& a = segments[segment.first];
    PathSegment& b = segments[segment.second];
    const Point2 mean = (geometry::ToPoint2(a.anchor) + geometry::ToPoint2(b.anchor)) * 0.5;
    LevelSegment(a, b, mode_, mean, keepHandles_);
    return segments;
}

SegmentArray ToolStraighten::dragResult(Point2 pointer) {
    HostServices& host = Host();
    const HitSegment segment = hitSegment();
    SegmentArray segments = ReadAllSegments(host, hitPath());
    PathSegment& a = segments[segment.first];
    PathSegment& b = segments[segment.second];
    const double zoom = CurrentZoom();
    const double toA = geometry::Distance(pointer, geometry::ToPoint2(a.anchor)) * zoom;
    const double toB = geometry::Distance(pointer, geometry::ToPoint2(b.anchor)) * zoom;
    const bool nearerB = toB < toA;
    snapped_ = (nearerB ? toB : toA) < kAnchorSnapPixels && host.snapQuery(CurrentView()) == 0;
    snapIndex_ = nearerB ? segment.second : segment.first;
    const Point2 level = snapped_ ? geometry::ToPoint2((nearerB ? b : a).anchor) : pointer;
    LevelSegment(a, b, mode_, level, keepHandles_);
    return segments;
}

// The rotated segment keeps its length; its far anchor ends on the ray from the pivot towards
// the pointer. Turning backward is the forward case with the handles of both anchors swapped.
SegmentArray ToolStraighten::rotationResult(Point2 pointer, uint16_t modifiers) {
    SegmentArray segments = ReadAllSegments(Host(), hitPath());
    const int n = static_cast<int>(segments.size());
    if (n < 2) return segments;  // a lone anchor has no segment to turn
    const int pivot = hit_.index;
    PathSegment& p = segments[pivot];
    PathSegment& q = segments[rotateForward_ ? (pivot + 1) % n : (pivot - 1 + n) % n];
    if (!rotateForward_) {
        std::swap(p.in, p.out);
        std::swap(q.in, q.out);
    }
    const Point2 centre = geometry::ToPoint2(p.anchor);
    const double current = geometry::AngleOf(geometry::ToPoint2(q.anchor) - centre);
    double wanted = geometry::AngleOf(pointer - centre);
    if ((modifiers & CW_MOD_SHIFT) != 0) {
        wanted = std::floor(wanted * kRotationSteps / geometry::kTwoPi + 0.5) * geometry::kTwoPi / kRotationSteps;
    }
    const double turn = wanted - current;
    q.anchor = RotatedAbout(q.anchor, centre, turn);
    q.in = RotatedAbout(q.in, centre, turn);
    q.out = RotatedAbout(q.out, centre, turn);
    p.out = RotatedAbout(p.out, centre, turn);
    if (p.corner == 0 && (modifiers & CW_MOD_OPTION) == 0) {
        p.in = RotatedAbout(p.in, centre, turn);  // the pivot stays smooth
    } else {
        p.corner = 1;
    }
    if ((modifiers & CW_MOD_COMMAND) == 0) {
        p.out = p.anchor;
        q.in = q.anchor;
        p.corner = 1;
        q.corner = 1;
    }
    if (!rotateForward_) {
        std::swap(p.in, p.out);
        std::swap(q.in, q.out);
    }
    return segments;
}

void ToolStraighten::previewDrag(const ToolEvent& event) {
    segments_.clear();
    updateMode(event);
    if (hit_.kind != geometry::kHitCurve) return;
    segments_ = dragResult(ToPoint2(event.message->cursor));
}

void ToolStraighten::previewRotation(const ToolEvent& event) {
    segments_.clear();
    segments_ = rotationResult(ToPoint2(event.message->cursor), EventModifiers(event.message));
}

// Mode and keepHandles are those of the last mode update while pressed.
void ToolStraighten::straightenByClick(const ToolEvent& /*event*/) {
    if (hit_.present == 0 || hit_.kind != geometry::kHitCurve) return;
    WriteSegments(Host(), hitPath(), clickResult());
}

// Mode and keepHandles stay those of the last drag step; the anchor snap is judged again at the
// release position.
void ToolStraighten::straightenByDrag(const ToolEvent& event) {
    segments_.clear();
    if (hit_.present == 0 || hit_.kind != geometry::kHitCurve) return;
    WriteSegments(Host(), hitPath(), dragResult(ToPoint2(event.message->cursor)));
}

// The first anchor of an open path has only the segment after it, the last only the one before;
// elsewhere the segment whose direction the drag follows more closely.
void ToolStraighten::chooseRotatedSegment(const ToolEvent& event) {
    HostServices& host = Host();
    const int b = hit_.index;
    const int m = BezierCount(host, hitPath());
    if (!IsClosedPath(host, hitPath()) && (b == 0 || b == m)) {
        rotateForward_ = b == 0;
        return;
    }
    const Point2 next = geometry::Normalize(geometry::StartTangent(GetBezier(host, hitPath(), b)));
    const Point2 previous = -geometry::Normalize(geometry::EndTangent(GetBezier(host, hitPath(), (m + b - 1) % m)));
    const Point2 drag = geometry::Normalize(ToPoint2(event.message->cursor) - pressPoint_);
    rotateForward_ = geometry::Dot(drag, previous) < geometry::Dot(drag, next);
}

void ToolStraighten::rotate(const ToolEvent& event) {
    segments_.clear();
    if (hit_.present == 0 || hit_.kind != geometry::kHitAnchor) return;
    WriteSegments(Host(), hitPath(), rotationResult(ToPoint2(event.message->cursor), EventModifiers(event.message)));
}

bool ToolStraighten::pressedOnSegment(const ToolEvent& event) {
    updateMode(event);
    return hit_.present != 0 && hit_.kind == geometry::kHitCurve;
}

bool ToolStraighten::pressedOnAnchor(const ToolEvent& event) {
    detectHit(event.message->cursor);
    return hit_.present != 0 && hit_.kind == geometry::kHitAnchor;
}

bool ToolStraighten::moved(const ToolEvent& event) {
    const CWViewPoint press = ArtworkToView(ToRealPoint(pressPoint_));
    return SquaredViewDistance(ArtworkToView(event.message->cursor), press) > kMovedSquared;
}

int ToolStraighten::cursorId() {
    // The cursor of each mode, in the order of Mode.
    constexpr int32_t kModeCursors[] = {resources::kCursorStraightenNoMode, resources::kCursorStraightenHorizontal,
                                        resources::kCursorStraightenVertical, resources::kCursorStraightenRotate};
    return currentStateId() == Idle ? kModeCursors[mode_] : resources::kCursorStraightenNoMode;
}

// ---- drawing -----------------------------------------------------------------------------------

// While waiting: the hit segment as a click would leave it; while pressed: the whole path so;
// while dragging or rotating: the whole result, with the anchor whose level the drag took marked.
void ToolStraighten::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    const int32_t state = currentStateId();
    if (hit_.present != 0 && !hitStillOnPath()) return;
    const bool segmentHit = hit_.present != 0 && hit_.kind == geometry::kHitCurve;
    if ((state == Idle || state == PressedOnSegment) && segmentHit) {
        surface.useArtLayerColor(hitPath());
        const SegmentArray segments = clickResult();
        if (state == Idle) {
            const HitSegment segment = hitSegment();
            const PathSegment& a = segments[segment.first];
            const PathSegment& b = segments[segment.second];
            surface.drawCubic(geometry::MakeCubic(geometry::ToPoint2(a.anchor), geometry::ToPoint2(a.out),
                                                  geometry::ToPoint2(b.in), geometry::ToPoint2(b.anchor)));
        } else {
            DrawSegments(surface, segments, IsClosedPath(Host(), hitPath()));
        }
        return;
    }
    if ((state != DraggingSegment && state != Rotating) || segments_.empty()) return;
    surface.useArtLayerColor(hitPath());
    DrawSegments(surface, segments_, IsClosedPath(Host(), hitPath()));
    if (state == DraggingSegment && snapped_) {
        const Point2 mark = geometry::ToPoint2(segments_[snapIndex_].anchor);
        surface.drawSquare(mark, kSnapMarkOuter);
        surface.setColorCode(kSurfaceColorCode);
        surface.drawSquare(mark, kSnapMarkMiddle);
        surface.useArtLayerColor(hitPath());
        surface.drawSquare(mark, kSnapMarkInner);
    }
}

}  // namespace Tools
