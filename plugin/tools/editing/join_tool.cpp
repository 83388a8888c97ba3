#include "tools/editing/join_tool.h"

#include "framework/path_access.h"
#include "framework/path_picking.h"
#include "host/host_call.h"

#include <algorithm>
#include <cmath>

namespace Tools {

using geometry::PathHit;
using geometry::PathSegment;
using geometry::Point2;
using geometry::SegmentArray;
using TJ = ToolJoin;

namespace {

// The adjustment axes are at least this share of the smaller view dimension long, so that the
// drag's sensitivity does not depend on the gap.
constexpr double kDragScaleShare = 0.25;
// At tension t the handles are kTensionBase^t / 3 of the gap long.
constexpr double kTensionBase = 5;
constexpr double kRestHandleShare = 1.0 / 3.0;
constexpr int kArrowWidth = 4;
constexpr int kArrowLength = 10;
constexpr int kProjectionMarkerHalfSize = 2;

const double kDegreesPerRadian = 180.0 / geometry::kPi;

float DegreesOf(Point2 v) { return static_cast<float>(std::atan2(v.y, v.x) * kDegreesPerRadian); }

CWArt ArtOf(const PathHit& hit) { return static_cast<CWArt>(hit.art); }

// The signed position of p's foot on the axis through origin, in axis lengths; 0 on an axis of
// no length (two ends on the same spot), which has no direction to measure along.
double Projection(Point2 p, Point2 origin, Point2 axis) {
    const double squared = geometry::LengthSquared(axis);
    return squared > 0 ? geometry::Dot(p - origin, axis) / squared : 0;
}

// The anchor of an end and the direction in which the path leaves through it. Anchor 0 is the
// start; any other index, the end.
struct PathEnd {
    Point2 anchor;
    Point2 direction;
};
PathEnd ReadPathEnd(HostServices& host, const PathHit& hit) {
    const bool atStart = hit.index == 0;
    const SegmentArray pair = ReadSegments(host, ArtOf(hit), atStart ? 0 : hit.index - 1, 2);
    const PathSegment& end = atStart ? pair[0] : pair[1];
    const PathSegment& neighbour = atStart ? pair[1] : pair[0];
    return {geometry::ToPoint2(end.anchor), geometry::OutwardEndDirection(end, neighbour, atStart)};
}

// A path's anchors in the order that makes the hit end its last anchor.
SegmentArray AnchorsEndingAt(HostServices& host, const PathHit& hit) {
    SegmentArray segments = ReadAllSegments(host, ArtOf(hit));
    if (hit.index == 0) geometry::ReverseAnchors(segments);
    return segments;
}

}  // namespace

// ---- state table -------------------------------------------------------------------------------

const FsmState<TJ> TJ::kStates[] = {
    {Idle, &TJ::reset, &TJ::detectFirstEnd, nullptr},
    {PressedOnNothing, nullptr, nullptr, nullptr},
    {PressedOnFirstEnd, &TJ::storePressPixel, nullptr, nullptr},
    {WaitingForSecondEnd, nullptr, &TJ::track, nullptr},
    {PressedNothingWhileWaiting, nullptr, nullptr, nullptr},
    {DraggingFromFirstEnd, nullptr, &TJ::track, nullptr},
    {PressedOnSecondEnd, &TJ::storePressPixel, nullptr, nullptr},
    {Adjusting, &TJ::startAdjusting, &TJ::adjust, &TJ::stopAdjusting},
};

// ---- transition table --------------------------------------------------------------------------

// Click the first end and then the second, or press on the first end and drag to the second;
// pressing on the second end and dragging adjusts the curve before it is committed.
const FsmTransition<TJ> TJ::kTransitions[] = {
    {Idle, MouseDownEvent, nullptr, nullptr, PressedOnNothing},
    {Idle, MouseDownEvent, &TJ::firstEndHeld, &TJ::selectFirstEnd, PressedOnFirstEnd},
    {PressedOnNothing, MouseUpEvent, nullptr, nullptr, Idle},
    {PressedOnFirstEnd, MouseUpEvent, nullptr, nullptr, WaitingForSecondEnd},
    {PressedOnFirstEnd, MouseDragEvent, &TJ::moved, nullptr, DraggingFromFirstEnd},
    {DraggingFromFirstEnd, MouseUpEvent, nullptr, nullptr, Idle},
    {DraggingFromFirstEnd, MouseUpEvent, &TJ::secondEndHeld, &TJ::commit, Idle},
    {WaitingForSecondEnd, MouseDownEvent, nullptr, nullptr, PressedNothingWhileWaiting},
    {WaitingForSecondEnd, MouseDownEvent, &TJ::secondEndHeld, nullptr, PressedOnSecondEnd},
    {PressedOnSecondEnd, MouseUpEvent, &TJ::secondEndHeld, &TJ::commit, Idle},
    {PressedOnSecondEnd, MouseUpEvent, nullptr, nullptr, Idle},
    {PressedOnSecondEnd, MouseDragEvent, &TJ::moved, nullptr, Adjusting},
    {Adjusting, MouseUpEvent, nullptr, &TJ::commit, Idle},
    {PressedNothingWhileWaiting, MouseUpEvent, nullptr, nullptr, WaitingForSecondEnd},
};

ToolJoin::ToolJoin() : Described(kStates, kTransitions), joiner_(std::make_unique<ToolJoinExtra::TangentJoiner>()) {}

// The first end is kept from its click until the second; in between the user may undo or redo.
// Without it there is nothing to connect, and every later step reading it would fail.
void ToolJoin::beforeEvent() {
    if (firstEnd_.present != 0 && !IsOpenPathEndHit(Host(), firstEnd_)) {
        firstEnd_ = PathHit{};
        curveCount_ = -1;
    }
}

// ---- actions -----------------------------------------------------------------------------------

// Every connection starts at rest.
void ToolJoin::reset(const ToolEvent& /*event*/) {
    tension_ = 0;
    balance_ = 0;
    firstEnd_ = PathHit{};
    secondEnd_ = PathHit{};
    curveCount_ = -1;
}

// Only the first or last anchor of an open path is an end: a middle anchor or a point on the
// curve would join the curve to an anchor the user never picked.
PathHit ToolJoin::detectEnd(const ToolEvent& event) {
    HostServices& host = Host();
    const PathHit hit = HitTestPath(host, event.message->cursor, CW_HIT_REQUEST_PATHS);
    return IsOpenPathEndHit(host, hit) ? hit : PathHit{};
}

void ToolJoin::detectFirstEnd(const ToolEvent& event) { firstEnd_ = detectEnd(event); }

void ToolJoin::storePressPixel(const ToolEvent& event) { pressPixel_ = ArtworkToView(event.message->cursor); }

// The first end itself is no second end: joining an end to itself would fold the path back.
void ToolJoin::track(const ToolEvent& event) {
    secondEnd_ = detectEnd(event);
    if (secondEnd_.present != 0 && secondEnd_.art == firstEnd_.art && secondEnd_.index == firstEnd_.index) {
        secondEnd_ = PathHit{};
    }
    cursorPoint_ = ToPoint2(event.message->cursor);
    joinEnds();
}

void ToolJoin::joinEnds() { curveCount_ = joiner_->Join(firstEnd_, secondEnd_, tension_, balance_, curves_, Host()); }

// The view's bounds are the artwork rectangle it shows, so a quarter of its smaller side is
// already in artwork units.
void ToolJoin::startAdjusting(const ToolEvent& /*event*/) {
    HostServices& host = Host();
    CWRealRect bounds{};
    ai::Check(host.viewGetBounds(CurrentView(), &bounds));
    dragScale_ = std::min(std::abs(bounds.right - bounds.left), std::abs(bounds.top - bounds.bottom)) * kDragScaleShare;
    pivot_ = geometry::ToPoint2(secondEnd_.point);
    gapAxis_ = pivot_ - geometry::ToPoint2(firstEnd_.point);
    if (geometry::Length(gapAxis_) < dragScale_) gapAxis_ = geometry::ScaleToLength(gapAxis_, dragScale_);
    crossAxis_ = geometry::LeftNormal(gapAxis_);
    tensionProjection_ = 0;
    balanceProjection_ = 0;
    const CWSnapConstraint guides[] = {
        {CW_SNAP_LINE, 0, ToRealPoint(pivot_), DegreesOf(crossAxis_), "balance"},
        {CW_SNAP_LINE, 0, ToRealPoint(pivot_), DegreesOf(gapAxis_), "tension"},
    };
    (void)host.snapSetCustom(2, guides);  // without the guides the pointer only snaps less
}

// Moving the pointer one axis length across the gap multiplies both handles by 5; along the gap
// it moves handle length from one end to the other.
void ToolJoin::adjust(const ToolEvent& event) {
    const Point2 pointer = ToPoint2(event.message->cursor);
    tensionProjection_ = Projection(pointer, pivot_, crossAxis_);
    balanceProjection_ = Projection(pointer, pivot_, gapAxis_);
    tension_ = tensionProjection_;
    balance_ = std::clamp(balanceProjection_, -1.0, 1.0);
    joinEnds();
}

// The guides mean nothing once the adjustment is over; left in place they would keep pulling
// the pointer onto invisible lines.
void ToolJoin::stopAdjusting(const ToolEvent& /*event*/) { ai::Check(Host().snapClearCustom()); }

void ToolJoin::selectFirstEnd(const ToolEvent& /*event*/) {
    HostServices& host = Host();
    (void)host.matchDeselectAll();  // other art left selected is only shown so
    ai::Check(host.pathSetSegmentSelected(ArtOf(firstEnd_), firstEnd_.index, CW_SEGSEL_ANCHOR));
}

bool ToolJoin::firstEndHeld(const ToolEvent& /*event*/) { return firstEnd_.present != 0; }
bool ToolJoin::secondEndHeld(const ToolEvent& /*event*/) { return secondEnd_.present != 0; }

bool ToolJoin::moved(const ToolEvent& event) {
    return SquaredViewDistance(ArtworkToView(event.message->cursor), pressPixel_) > kDragThresholdSquared;
}

// The first path, walked so that its picked end comes last, takes the curves and then the second
// path's anchors from its picked end on; two ends of one path close it instead. The result keeps
// the first path's art object and attributes.
void ToolJoin::commit(const ToolEvent& /*event*/) {
    if (curveCount_ < 1) return;
    HostServices& host = Host();
    const CWArt first = ArtOf(firstEnd_);
    const CWArt second = ArtOf(secondEnd_);
    SegmentArray segments = AnchorsEndingAt(host, firstEnd_);
    for (int i = 0; i < curveCount_; ++i) geometry::AppendCubic(segments, curves_[i], 0);

    if (first == second) {
        // The last anchor now duplicates the first: it hands over its in handle and goes.
        segments.front().corner = 0;
        segments.front().in = segments.back().in;
        segments.pop_back();
        ai::Check(host.pathSetClosed(first, 1));
        WriteSegments(host, first, segments);
    } else {
        // The second path from its picked end on.
        SegmentArray tail = ReadAllSegments(host, second);
        if (secondEnd_.index != 0) geometry::ReverseAnchors(tail);
        segments.back().corner = 0;
        segments.back().out = tail.front().out;
        segments.insert(segments.end(), tail.begin() + 1, tail.end());
        WriteSegments(host, first, segments);
        ai::Check(host.artDispose(second));
    }
    (void)host.artSetUserAttr(first, CW_ATTR_SELECTED, CW_ATTR_SELECTED);  // the join is made; only shown unselected
}

int ToolJoin::cursorId() {
    switch (currentStateId()) {
        case kNoState:
            return kCursorTool;
        case Idle:
            return firstEnd_.present != 0 ? kCursorOnPath : kCursorTool;
        case PressedOnNothing:
        case PressedNothingWhileWaiting:
            return kCursorCannotEdit;
        case WaitingForSecondEnd:
        case DraggingFromFirstEnd:
            return secondEnd_.present != 0 ? kCursorOnPath : kCursorTool;
        default:
            return kCursorTool;
    }
}

// ---- drawing -----------------------------------------------------------------------------------

// In the default annotation colour: the rubber line while no curve can be made, the two
// adjustment axes with arrowheads and the pointer's feet on them while adjusting, and the curves.
void ToolJoin::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    const int32_t state = currentStateId();
    if ((state == WaitingForSecondEnd || state == DraggingFromFirstEnd) && curveCount_ < 1 && firstEnd_.present != 0) {
        surface.drawLine(geometry::ToPoint2(firstEnd_.point), cursorPoint_);
    }
    if (state == Adjusting) {
        surface.drawLine(pivot_ - gapAxis_, pivot_ + gapAxis_);
        surface.drawLine(pivot_ - crossAxis_, pivot_ + crossAxis_);
        surface.drawArrowHead(pivot_ + gapAxis_, pivot_, kArrowWidth, kArrowLength);
        surface.drawArrowHead(pivot_ + crossAxis_, pivot_, kArrowWidth, kArrowLength);
        surface.drawSquare(pivot_ + crossAxis_ * tensionProjection_, kProjectionMarkerHalfSize);
        surface.drawSquare(pivot_ + gapAxis_ * balanceProjection_, kProjectionMarkerHalfSize);
    }
    for (int i = 0; i < curveCount_; ++i) surface.drawCubic(curves_[i]);
}

// ---- the tangent joiner ------------------------------------------------------------------------

namespace ToolJoinExtra {

int TangentJoiner::Join(const PathHit& firstEnd, const PathHit& secondEnd, double tension, double balance,
                        ToolJoin::Curves& curves, HostServices& host) {
    if (firstEnd.present == 0 || secondEnd.present == 0) return -1;
    const PathEnd a = ReadPathEnd(host, firstEnd);
    const PathEnd b = ReadPathEnd(host, secondEnd);
    const double handle = geometry::Distance(a.anchor, b.anchor) * std::pow(kTensionBase, tension) * kRestHandleShare;
    const Point2 c1 = a.anchor + geometry::ScaleToLength(a.direction, handle * (1 + balance));
    const Point2 c2 = b.anchor + geometry::ScaleToLength(b.direction, handle * (1 - balance));
    // Tension is unbounded and grows the handles exponentially: past the range the path's
    // coordinates can hold there is no curve to offer.
    if (!geometry::FitsFloatPoint(c1) || !geometry::FitsFloatPoint(c2)) return -1;
    curves[0] = geometry::MakeCubic(a.anchor, c1, c2, b.anchor);
    return 1;
}

}  // namespace ToolJoinExtra

}  // namespace Tools
