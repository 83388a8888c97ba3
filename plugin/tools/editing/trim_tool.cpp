#include "tools/editing/trim_tool.h"

#include "framework/path_access.h"
#include "framework/path_picking.h"
#include "host/host_call.h"

#include <algorithm>

namespace Tools {

using geometry::CubicSegment;
using geometry::PathPosition;
using geometry::Point2;
using geometry::SegmentArray;
using TT = ToolTrim;

namespace {

constexpr const char* kUndoTrim = "Undo Trim";
constexpr const char* kRedoTrim = "Redo Trim";

// The second piece of a cut path takes the first's paint and name.
constexpr int32_t kTransferPaintAndName = 2;

// Markers at both ends of the highlighted stretch: a cross and a two-tone square.
constexpr int kEndSquareHalfSize = 4;
constexpr int kEndSquareInnerHalfSize = 3;
constexpr int kLightColorCode = 1;

PathPosition PositionOf(const TrimEnd& end) { return {end.index, end.t}; }

// False where the stretch runs to the path's own end.
bool AtCrossing(const TrimEnd& end) { return end.t > geometry::kCrossingTFloor; }

// Where the cutter passes through the crossing: the trimmed path's new end lies exactly there.
Point2 CutPoint(HostServices& host, const TrimEnd& end) {
    return geometry::PointAt(GetBezier(host, end.cutPath, end.cutIndex), end.cutT);
}

// Every record alike, field by field (the padding bytes are not compared).
bool SameAnchors(const SegmentArray& a, const SegmentArray& b) {
    const auto same = [](geometry::FloatPoint p, geometry::FloatPoint q) { return p.x == q.x && p.y == q.y; };
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [&](const geometry::PathSegment& s, const geometry::PathSegment& t) {
            return same(s.anchor, t.anchor) && same(s.in, t.in) && same(s.out, t.out) && s.corner == t.corner;
        });
}

// The outer handle is left where it was: only the anchor lands on the cutter.
void MoveFirstAnchor(SegmentArray& segments, Point2 to) { segments.front().anchor = geometry::ToFloatPoint(to); }
void MoveLastAnchor(SegmentArray& segments, Point2 to) { segments.back().anchor = geometry::ToFloatPoint(to); }

}  // namespace

// ---- state table -------------------------------------------------------------------------------

// Entering Idle forgets the stretch, and Idle's during action finds it again for the geometry as
// it is now, so the highlight after a click already shows what the next click would remove.
const FsmState<TT> TT::kStates[] = {
    {Idle, &TT::clearSpan, &TT::trackSpan, nullptr},
    {Pressed, nullptr, nullptr, nullptr},
    {Dragged, nullptr, nullptr, nullptr},
};

// ---- transition table --------------------------------------------------------------------------

// The release removes the stretch found at the last event before the press; a drag is refused,
// so dragging changes nothing.
const FsmTransition<TT> TT::kTransitions[] = {
    {Idle, MouseDownEvent, &TT::hasCutters, nullptr, Pressed},
    {Pressed, MouseDragEvent, &TT::refuse, nullptr, Dragged},
    {Pressed, MouseUpEvent, nullptr, &TT::commitTrim, Idle},
    {Dragged, MouseUpEvent, nullptr, nullptr, Idle},
};

ToolTrim::ToolTrim() : Described(kStates, kTransitions), selectionHandler_(this, &ToolTrim::onSelectionChanged) {}

// No notification may reach a destroyed tool. At unload the lists have been emptied already;
// at shutdown the host call is still active.
ToolTrim::~ToolTrim() {
    SubscriberList* selection = Notifiers().selection;
    if (selection == nullptr) return;
    INotifyHandler* const handler = &selectionHandler_;
    if (std::find(selection->items, selection->items + selection->count, handler) ==
        selection->items + selection->count) {
        return;
    }
    try {
        unsubscribe(*selection, handler, Host());
    } catch (...) {
        // Without a host the notifier cannot be switched off; the handler is gone from the list.
    }
}

// ---- selection ---------------------------------------------------------------------------------

void ToolTrim::select(CWToolMessage* message) {
    FSMTool::select(message);
    collectCutters();
    if (SubscriberList* selection = Notifiers().selection) {
        subscribe(&selectionHandler_, *selection, Host());
    }
}

// The stretch and the hit are forgotten too: the next selection of the tool must not show a
// highlight of art that may have changed or gone meanwhile.
void ToolTrim::deselect(CWToolMessage* message) {
    FSMTool::deselect(message);
    spanValid_ = false;
    hit_ = geometry::PathHit{};
    cutters_.clear();
    if (SubscriberList* selection = Notifiers().selection) {
        unsubscribe(*selection, &selectionHandler_, Host());
    }
}

void ToolTrim::reselect(CWToolMessage* /*message*/) { onSelectionChanged(nullptr); }

// The stretch depends on the cutters, so while the pointer rests it is found again for the new
// ones; otherwise a click without a move would still cut at paths no longer selected. During a
// press the stretch found before it stays. The path last under the pointer may be gone (an undo
// that changed the selection removed it): then there is no stretch until the pointer moves.
void ToolTrim::onSelectionChanged(const CWNotifierMessage* /*message*/) {
    invalidateToolAnnotations(*this);
    collectCutters();
    if (currentStateId() == Idle) {
        try {
            computeTrimSpan();
        } catch (const ai::Error&) {
            spanValid_ = false;
        }
    }
    invalidateToolAnnotations(*this);
}

// A host error leaves no cutters.
void ToolTrim::collectCutters() {
    cutters_.clear();
    try {
        cutters_ = SelectedPaths(Host());
    } catch (const ai::Error&) {
        cutters_.clear();
    }
}

// ---- actions -----------------------------------------------------------------------------------

void ToolTrim::clearSpan(const ToolEvent& /*event*/) { spanValid_ = false; }

void ToolTrim::trackSpan(const ToolEvent& event) {
    hitTest(event);
    computeTrimSpan();
}

bool ToolTrim::hasCutters(const ToolEvent& /*event*/) { return !cutters_.empty(); }

bool ToolTrim::refuse(const ToolEvent& /*event*/) { return false; }

void ToolTrim::hitTest(const ToolEvent& event) { hit_ = HitPathElement(Host(), event.message->cursor); }

// Every piece of the path under the pointer against every piece of every cutter (the path's own
// loops where it is a cutter itself). Every cutter is read afresh: its geometry may have changed
// since it was collected (an undo, a trim of a selected path) without the selection changing.
void ToolTrim::computeTrimSpan() {
    spanValid_ = false;
    if (hit_.present == 0 || cutters_.empty()) return;
    HostServices& host = Host();
    const auto path = static_cast<CWArt>(hit_.art);
    const PathPosition at = HitToPathPosition(host, hit_);
    const std::vector<CubicSegment> pieces = GetAllBeziers(host, path);
    const bool closed = IsClosedPath(host, path);
    SegmentArray pathAnchors = ReadAllSegments(host, path);

    // The anchors first, the views into them once the buffer has stopped growing.
    cutterAnchors_.clear();
    cutterViews_.clear();
    std::vector<size_t> starts;
    starts.reserve(cutters_.size() + 1);
    for (const CWArt cutter : cutters_) {
        starts.push_back(cutterAnchors_.size());
        AppendAllSegments(host, cutter, cutterAnchors_);
        cutterViews_.push_back({{}, IsClosedPath(host, cutter), cutter == path});
    }
    starts.push_back(cutterAnchors_.size());
    const std::span<const geometry::PathSegment> all(cutterAnchors_);
    for (size_t k = 0; k < cutterViews_.size(); ++k) {
        cutterViews_[k].anchors = all.subspan(starts[k], starts[k + 1] - starts[k]);
    }

    const std::optional<geometry::TrimSpan> span = geometry::ComputeTrimSpan(pieces, closed, at, cutterViews_);
    if (!span) return;
    const auto toEnd = [&](const geometry::TrimEnd& end) {
        const CWArt cutPath = end.cutter >= 0 ? cutters_[static_cast<size_t>(end.cutter)] : nullptr;
        return TrimEnd{path, end.index, end.t, cutPath, end.cutIndex, end.cutT};
    };
    spanStart_ = toEnd(span->start);
    spanEnd_ = toEnd(span->end);
    spanPathAnchors_ = std::move(pathAnchors);
    spanPathClosed_ = closed;
    spanValid_ = true;
}

// The stretch is kept from one event to the next, but the host may change the document between
// them without telling the tool (an undo, say): a stretch of a path that has changed or gone
// since is neither drawn nor cut. Any other failure of the host is raised.
std::optional<SegmentArray> ToolTrim::pathOfSpan(HostServices& host) const {
    if (!IsLivePathArt(host, spanStart_.path)) return std::nullopt;
    SegmentArray anchors = ReadAllSegments(host, spanStart_.path);
    if (IsClosedPath(host, spanStart_.path) != spanPathClosed_ || !SameAnchors(anchors, spanPathAnchors_)) {
        return std::nullopt;
    }
    return anchors;
}

// A closed path is opened at the stretch; an open one is cut in two or shortened. All geometry
// is read before anything is written, and the second piece is made whole before the first is
// cut, so a failure there changes nothing. The stretch stays until the cut is made: a release
// that failed leaves the press with it, and the next release tries again.
void ToolTrim::commitTrim(const ToolEvent& /*event*/) {
    if (!spanValid_) return;
    HostServices& host = Host();
    const CWArt path = spanStart_.path;
    const std::optional<SegmentArray> current = pathOfSpan(host);
    if (!current) return;
    const SegmentArray& segments = *current;
    const int anchors = static_cast<int>(segments.size());
    const PathPosition pathStart{0, 0};
    const PathPosition pathEnd{anchors - 1, 0};
    const bool cutBefore = AtCrossing(spanStart_);
    const bool cutAfter = AtCrossing(spanEnd_);

    if (IsClosedPath(host, path)) {
        // The rest runs from the end of the stretch forwards, over the closing point, to its start.
        SegmentArray rest;
        geometry::CopyPathPortion(PositionOf(spanEnd_), segments, PositionOf(spanStart_), rest);
        MoveFirstAnchor(rest, CutPoint(host, spanEnd_));
        MoveLastAnchor(rest, CutPoint(host, spanStart_));
        ai::Check(host.pathSetClosed(path, 0));
        WriteSegments(host, path, rest);
    } else if (cutBefore && cutAfter) {
        SegmentArray first;
        geometry::CopyPathPortion(pathStart, segments, PositionOf(spanStart_), first);
        MoveLastAnchor(first, CutPoint(host, spanStart_));
        SegmentArray second;
        geometry::CopyPathPortion(PositionOf(spanEnd_), segments, pathEnd, second);
        MoveFirstAnchor(second, CutPoint(host, spanEnd_));
        // Right above the first piece, so that both stay in its layer (or group) and paint order.
        (void)NewPathArt(host, CW_PLACE_ABOVE, path, [&](CWArt secondPath) {
            WriteSegments(host, secondPath, second);
            ai::Check(host.artTransferAttributes(path, secondPath, kTransferPaintAndName));
        });
        WriteSegments(host, path, first);
    } else {
        SegmentArray rest;
        if (cutBefore) {
            geometry::CopyPathPortion(pathStart, segments, PositionOf(spanStart_), rest);
            MoveLastAnchor(rest, CutPoint(host, spanStart_));
        } else {
            geometry::CopyPathPortion(PositionOf(spanEnd_), segments, pathEnd, rest);
            MoveFirstAnchor(rest, CutPoint(host, spanEnd_));
        }
        if (!rest.empty()) WriteSegments(host, path, rest);
    }
    ai::Check(host.undoSetText(kUndoTrim, kRedoTrim));
}

int ToolTrim::cursorId() {
    if (cutters_.empty()) return kCursorCannotEdit;
    return currentStateId() == Idle && hit_.present != 0 ? kCursorOnPath : kCursorTool;
}

// ---- drawing -----------------------------------------------------------------------------------

// The stretch in the current layer's colour, piece by piece from its start forwards (over the
// closing point of a closed path where it runs across it), with markers at both ends.
void ToolTrim::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    if (!spanValid_ || spanStart_.path == nullptr || spanEnd_.path == nullptr) return;
    if (!pathOfSpan(Host())) return;
    const int count = static_cast<int>(spanPathClosed_ ? spanPathAnchors_.size() : spanPathAnchors_.size() - 1);
    if (count <= 0) return;
    std::vector<CubicSegment> pieces;
    for (int i = 0; i < count; ++i) pieces.push_back(geometry::BezierFromSegments(spanPathAnchors_, i));
    surface.useCurrentLayerColor();
    const bool fromCrossing = AtCrossing(spanStart_);
    const bool toCrossing = AtCrossing(spanEnd_);
    const int first = fromCrossing ? spanStart_.index : 0;
    const double t0 = fromCrossing ? spanStart_.t : 0;
    const int last = toCrossing ? spanEnd_.index : count - 1;
    const double t1 = toCrossing ? spanEnd_.t : 1;
    const auto piece = [&](int index) -> const CubicSegment& { return pieces[static_cast<size_t>(index)]; };

    if (first == last && t0 <= t1) {
        surface.drawCubic(geometry::SubSegment(piece(first), t0, t1));
    } else {
        surface.drawCubic(geometry::SubSegment(piece(first), t0, 1));
        for (int k = (first + 1) % count; k != last; k = (k + 1) % count) {
            surface.drawCubic(piece(k));
        }
        surface.drawCubic(geometry::SubSegment(piece(last), 0, t1));
    }

    const Point2 start = geometry::PointAt(piece(first), t0);
    const Point2 end = geometry::PointAt(piece(last), t1);
    surface.drawCross(start, kMarkerHalfSize);
    surface.drawCross(end, kMarkerHalfSize);
    surface.drawSquare(start, kEndSquareHalfSize);
    surface.drawSquare(end, kEndSquareHalfSize);
    surface.setColorCode(kLightColorCode);
    surface.drawSquare(start, kEndSquareInnerHalfSize);
    surface.drawSquare(end, kEndSquareInnerHalfSize);
}

}  // namespace Tools
