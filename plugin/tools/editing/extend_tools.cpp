#include "tools/editing/extend_tools.h"

#include "framework/path_access.h"
#include "framework/path_picking.h"
#include "geometry/arcs.h"
#include "geometry/input_aids.h"
#include "geometry/lines.h"
#include "geometry/tolerances.h"
#include "host/error.h"
#include "host/host_call.h"
#include "host/units.h"

#include <cmath>
#include <string>

namespace Tools {

using geometry::PathSegment;
using geometry::Point2;
using geometry::SegmentArray;
using TE = ToolExtend;

namespace {

// Arcs with a radius outside (kMinArcRadius, kMaxArcRadius) are neither drawn nor added.
constexpr double kMinArcRadius = 0.00001;
constexpr double kMaxArcRadius = 16384;
// The readout's base line starts this far right of and below the pointer, in view pixels.
constexpr int kReadoutDx = 5;
constexpr int kReadoutDy = -10;
constexpr int kCentreMarkerHalfSize = 10;
constexpr const char* kLengthLabel = "Length: ";
constexpr const char* kRadiusLabel = "Radius: ";
// Measured in place of the readouts when only the area to invalidate is wanted.
constexpr const char* kLengthMeasure = "Length: 00000000000000000000";
constexpr const char* kRadiusMeasure = "Radius: 00000000000000000000000";
// Host selection states the line extension gives the old end anchor.
constexpr int16_t kOldStartSelection = CW_SEGSEL_IN;
constexpr int16_t kOldEndSelection = CW_SEGSEL_OUT;

const double kDegreesPerRadian = 180.0 / geometry::kPi;

geometry::CubicSegment Reversed(const geometry::CubicSegment& c) { return geometry::MakeCubic(c.p3, c.p2, c.p1, c.p0); }

PathSegment RetractedAt(Point2 point, std::uint8_t corner) {
    PathSegment segment = geometry::MakePathSegment(point, point, point);
    segment.corner = corner;
    return segment;
}

// After a commit the new end is the one selected anchor, ready for the next extension.
void SelectOnlyAnchor(HostServices& host, CWArt path, int index) {
    ai::Check(host.matchDeselectAll());
    ai::Check(host.pathSetSegmentSelected(path, static_cast<int16_t>(index), CW_SEGSEL_ANCHOR));
}

}  // namespace

// ---- state table -------------------------------------------------------------------------------

const FsmState<TE> TE::kStates[] = {
    {Idle, &TE::resetIdle, &TE::hitTest, nullptr},          {PressedOff, nullptr, nullptr, nullptr},
    {PressedOnPath, &TE::storePressView, nullptr, nullptr}, {PressedWithEnd, &TE::storePressView, nullptr, nullptr},
    {SecondPress, &TE::storePressView, nullptr, nullptr},   {Following, &TE::begin, &TE::update, &TE::end},
    {DragExtend, &TE::begin, &TE::update, &TE::end},
};

// ---- transition table --------------------------------------------------------------------------

// A click on a path only selects the anchor under it; when that is an end it then serves the
// selected-end routes (press anywhere and drag, or click and click).
const FsmTransition<TE> TE::kTransitions[] = {
    {Idle, MouseDownEvent, &TE::hitHeld, &TE::chooseHitPath, PressedOnPath},
    {Idle, MouseDownEvent, &TE::selectedEnd, nullptr, PressedWithEnd},
    {Idle, MouseDownEvent, nullptr, nullptr, PressedOff},
    {PressedOff, MouseUpEvent, nullptr, nullptr, Idle},
    {PressedOnPath, MouseUpEvent, nullptr, nullptr, Idle},
    {PressedOnPath, MouseDragEvent, &TE::moved, nullptr, DragExtend},
    {PressedWithEnd, MouseUpEvent, nullptr, nullptr, Following},
    {PressedWithEnd, MouseDragEvent, &TE::moved, nullptr, DragExtend},
    {DragExtend, MouseUpEvent, nullptr, &TE::commit, Idle},
    {Following, MouseDownEvent, nullptr, nullptr, SecondPress},
    {SecondPress, MouseUpEvent, nullptr, &TE::commit, Idle},
    {SecondPress, MouseDragEvent, &TE::moved, nullptr, DragExtend},
};

ToolExtend::ToolExtend() : FSMTool(kStates, kTransitions) {}

const char* ToolExtend::snapControl() { return kSnapOutlines; }

void ToolExtend::deselect(CWToolMessage* message) {
    if (extending()) endExtension();
    FSMTool::deselect(message);
}

// ---- actions -----------------------------------------------------------------------------------

void ToolExtend::resetIdle(const ToolEvent& /*event*/) {
    hit_ = geometry::PathHit{};
    extensionValid_ = false;
}

void ToolExtend::hitTest(const ToolEvent& event) {
    hit_ = HitTestPath(Host(), event.message->cursor, CW_HIT_REQUEST_PATHS);
}

void ToolExtend::storePressView(const ToolEvent& event) { pressView_ = ArtworkToView(event.message->cursor); }

void ToolExtend::begin(const ToolEvent& /*event*/) { beginExtension(); }
void ToolExtend::end(const ToolEvent& /*event*/) { endExtension(); }

void ToolExtend::update(const ToolEvent& event) {
    pointer_ = ToPoint2(event.message->cursor);
    extensionValid_ = computeExtension(event);
}

void ToolExtend::commit(const ToolEvent& event) { commitExtension(event); }

// Anchor 0 means the start; any other index, a curve hit included, the end.
void ToolExtend::chooseHitPath(const ToolEvent& /*event*/) {
    HostServices& host = Host();
    const auto path = static_cast<CWArt>(hit_.art);
    if (!IsPathArt(host, path)) return;
    ai::Check(host.matchDeselectAll());
    ai::Check(host.pathSetSegmentSelected(path, hit_.index, CW_SEGSEL_ANCHOR));
    extendedPath_ = path;
    atStart_ = hit_.index == 0;
}

bool ToolExtend::hitHeld(const ToolEvent& /*event*/) { return hit_.present != 0; }

// Exactly one selected path, open, with exactly one selected anchor, at one of its ends.
bool ToolExtend::selectedEnd(const ToolEvent& /*event*/) {
    HostServices& host = Host();
    const std::vector<CWArt> selected = SelectedPaths(host);
    if (selected.size() != 1) return false;
    const CWArt path = selected.front();
    if (!IsPathArt(host, path) || IsClosedPath(host, path)) return false;
    if (CountSelectedAnchors(host, path) != 1) return false;
    const bool first = IsFirstAnchorSelected(host, path);
    if (!first && !IsLastAnchorSelected(host, path)) return false;
    extendedPath_ = path;
    atStart_ = first;
    return true;
}

bool ToolExtend::moved(const ToolEvent& event) {
    return SquaredViewDistance(ArtworkToView(event.message->cursor), pressView_) > kDragThresholdSquared;
}

bool ToolExtend::extending() const {
    const int32_t state = currentStateId();
    return state == Following || state == DragExtend;
}

// Only art that is gone counts as no path; any other failure of the host is raised, or the
// commit would answer success for an extension it never made.
bool ToolExtend::havePath() { return extendedPath_ != nullptr && IsLivePathArt(Host(), extendedPath_); }

bool ToolExtend::endTangent(EndTangent& tangent) {
    if (!havePath()) return false;
    HostServices& host = Host();
    const int anchors = AnchorCount(host, extendedPath_);
    if (anchors < 2) return false;
    const SegmentArray ends = ReadSegments(host, extendedPath_, atStart_ ? 0 : anchors - 2, 2);
    const PathSegment& end = atStart_ ? ends[0] : ends[1];
    const PathSegment& neighbour = atStart_ ? ends[1] : ends[0];
    tangent = {geometry::ToPoint2(end.anchor), geometry::OutwardEndDirection(end, neighbour, atStart_)};
    return true;
}

int ToolExtend::cursorId() {
    switch (currentStateId()) {
        case kNoState:
            return kCursorTool;
        case Idle:
            return hit_.present != 0 ? kCursorOnPath : kCursorTool;
        case PressedOff:
            return kCursorCannotEdit;
        case Following:
        case DragExtend:
            return kCursorOnPath;
        default:
            return kCursorTool;
    }
}

// ---- line --------------------------------------------------------------------------------------

// The tip is the pointer's foot on the tangent line; a pointer behind the end gives nothing.
bool ToolExtendLine::computeExtension(const ToolEvent& event) {
    EndTangent tangent;
    if (!endTangent(tangent)) return false;
    const Point2 end = tangent.end;
    const Point2 d = tangent.direction;
    const Point2 pointer = ToPoint2(event.message->cursor);
    if (geometry::Dot(d, pointer - end) <= 0) return false;
    const std::optional<Point2> foot = geometry::IntersectLines(
        geometry::LineThrough(end, end + d), geometry::LineThrough(pointer, pointer + geometry::LeftNormal(d)));
    if (!foot) return false;
    Point2 tip = *foot;
    if ((EventModifiers(event.message) & CW_MOD_SHIFT) != 0) {
        const double length = geometry::RoundToUnitStep(geometry::Distance(end, tip), CurrentZoom(), displayUnitCode());
        tip = end + geometry::ScaleToLength(d, length);
    }
    endPoint_ = end;
    tip_ = tip;
    return true;
}

// A straight end piece is lengthened: its end anchor moves to the tip. Otherwise the end's outer
// handle is retracted and a new anchor at the tip continues the path along the tangent.
void ToolExtendLine::commitExtension(const ToolEvent& event) {
    computeExtension(event);
    if (!extensionValid_ || !havePath()) return;
    HostServices& host = Host();
    const int anchors = AnchorCount(host, extendedPath_);
    if (anchors < 2) return;
    SegmentArray ends = ReadSegments(host, extendedPath_, atStart_ ? 0 : anchors - 2, 2);
    const Point2 a = geometry::ToPoint2(ends[0].anchor);
    const Point2 chord = geometry::ToPoint2(ends[1].anchor) - a;
    // Handles on the chord: the line extension lengthens the piece instead of adding an anchor.
    const bool straight =
        std::abs(geometry::Cross(chord, geometry::ToPoint2(ends[0].out) - a)) <= geometry::kCollinearCross &&
        std::abs(geometry::Cross(chord, geometry::ToPoint2(ends[1].in) - a)) <= geometry::kCollinearCross;
    const int endIndex = atStart_ ? 0 : anchors - 1;
    PathSegment& end = atStart_ ? ends[0] : ends[1];
    const geometry::FloatPoint tip = geometry::ToFloatPoint(tip_);
    if (straight) {
        end.anchor = end.in = end.out = tip;
        ReplaceSegment(host, extendedPath_, endIndex, end);
        return;
    }
    // The new anchor first, so that a refused insertion leaves the path untouched.
    (atStart_ ? end.in : end.out) = end.anchor;
    InsertSegment(host, extendedPath_, atStart_ ? 0 : anchors, RetractedAt(tip_, 1));
    ReplaceSegment(host, extendedPath_, atStart_ ? 1 : endIndex, end);
    ai::Check(host.pathSetSegmentSelected(extendedPath_, static_cast<int16_t>(atStart_ ? 1 : anchors - 1),
                                          atStart_ ? kOldStartSelection : kOldEndSelection));
}

// The pointer snaps to the tangent line while the extension follows it.
void ToolExtendLine::beginExtension() {
    EndTangent tangent;
    if (!endTangent(tangent)) return;
    const CWSnapConstraint line{
        CW_SNAP_LINE, 0, ToRealPoint(tangent.end),
        static_cast<float>(std::atan2(tangent.direction.y, tangent.direction.x) * kDegreesPerRadian), "tangent"};
    ai::Check(Host().snapSetCustom(1, &line));
}

void ToolExtendLine::endExtension() { ai::Check(Host().snapClearCustom()); }

void ToolExtendLine::renderAnnotations(AII::IAnnoSurface& surface, int forArea) {
    if (currentStateId() != DragExtend || !extensionValid_) return;
    surface.useArtLayerColor(extendedPath_);
    surface.drawLine(endPoint_, tip_);
    const std::string text =
        forArea != 0 ? kLengthMeasure : kLengthLabel + formatLength(geometry::Distance(endPoint_, tip_));
    surface.drawText(AII::OffsetView(surface.toView(pointer_), kReadoutDx, kReadoutDy), text.c_str());
}

// ---- arc ---------------------------------------------------------------------------------------

// The centre lies on the end's normal and on the perpendicular bisector of the end and the
// pointer; a pointer on the tangent line has no such centre.
bool ToolExtendArc::computeExtension(const ToolEvent& event) {
    EndTangent tangent;
    if (!endTangent(tangent)) return false;
    const Point2 end = tangent.end;
    const Point2 d = tangent.direction;
    const Point2 pointer = ToPoint2(event.message->cursor);
    const Point2 middle = (end + pointer) * 0.5;
    const std::optional<Point2> centre =
        geometry::IntersectLines(geometry::LineThrough(end, end + geometry::LeftNormal(d)),
                                 geometry::LineThrough(middle, middle + geometry::LeftNormal(pointer - end)));
    if (!centre) return false;
    const double radius = geometry::Distance(pointer, *centre);
    if (!(radius > kMinArcRadius && radius < kMaxArcRadius)) return false;
    centre_ = *centre;
    radius_ = radius;
    startAngle_ = geometry::AngleOf(end - *centre);
    endAngle_ = geometry::AngleOf(pointer - *centre);
    counterClockwise_ = geometry::Orientation(end, *centre, end + d) >= 1;
    return true;
}

void ToolExtendArc::commitExtension(const ToolEvent& event) {
    computeExtension(event);
    if (!extensionValid_ || !havePath()) return;
    HostServices& host = Host();
    const auto forward =
        counterClockwise_ ? geometry::ArcDirection::CounterClockwise : geometry::ArcDirection::Clockwise;
    if (atStart_) {
        // Built from the pointer back to the start, so the new anchors read in path order.
        const auto backward =
            counterClockwise_ ? geometry::ArcDirection::Clockwise : geometry::ArcDirection::CounterClockwise;
        SegmentArray arc;
        geometry::ArcToCubics(centre_, radius_, endAngle_, startAngle_, backward,
                              [&](const geometry::CubicSegment& piece) { geometry::AppendCubic(arc, piece, 0); });
        if (arc.size() < 2) return;
        PathSegment first = ReadSegments(host, extendedPath_, 0, 1).front();
        first.in = arc.back().in;
        first.corner = 0;
        ReplaceSegment(host, extendedPath_, 0, first);
        arc.pop_back();
        InsertSegments(host, extendedPath_, 0, arc);
        SelectOnlyAnchor(host, extendedPath_, 0);
        return;
    }
    SegmentArray segments = ReadAllSegments(host, extendedPath_);
    geometry::ArcToCubics(centre_, radius_, startAngle_, endAngle_, forward,
                          [&](const geometry::CubicSegment& piece) { geometry::AppendCubic(segments, piece, 0); });
    WriteSegments(host, extendedPath_, segments);
    SelectOnlyAnchor(host, extendedPath_, static_cast<int>(segments.size()) - 1);
}

void ToolExtendArc::renderAnnotations(AII::IAnnoSurface& surface, int forArea) {
    surface.useCurrentLayerColor();
    if (currentStateId() != DragExtend || !extensionValid_) return;
    surface.useArtLayerColor(extendedPath_);
    geometry::ArcToCubics(
        centre_, radius_, startAngle_, endAngle_,
        counterClockwise_ ? geometry::ArcDirection::CounterClockwise : geometry::ArcDirection::Clockwise,
        [&](const geometry::CubicSegment& piece) { surface.drawCubic(piece); });
    surface.drawPlus(centre_, kCentreMarkerHalfSize);
    const std::string text = forArea != 0 ? kRadiusMeasure : kRadiusLabel + formatLength(radius_);
    surface.drawText(AII::OffsetView(surface.toView(pointer_), kReadoutDx, kReadoutDy), text.c_str());
}

// ---- smooth ------------------------------------------------------------------------------------

// The end piece is read so that E is its last point; the new cubic leaves E along the end's
// tangent and arrives at the pointer along that tangent mirrored about the chord, with handles a
// third of the chord long.
bool ToolExtendSmooth::computeExtension(const ToolEvent& event) {
    // No path (undo or redo may have taken it away) or a lone anchor: no end piece to continue.
    // Failing instead would fail every later event too, as the release that should end the drag
    // would throw before the tool could leave it.
    if (!havePath()) return false;
    HostServices& host = Host();
    if (AnchorCount(host, extendedPath_) < 2) return false;
    // The piece that ends at the last anchor is the one before it, also on a closed path, whose
    // last piece is the closing one.
    const geometry::CubicSegment endPiece = atStart_
                                                ? Reversed(GetBezier(host, extendedPath_, 0))
                                                : GetBezier(host, extendedPath_, AnchorCount(host, extendedPath_) - 2);
    const Point2 end = endPiece.p3;
    const Point2 tangent = geometry::EndTangent(endPiece);
    const Point2 pointer = ToPoint2(event.message->cursor);
    const Point2 chord = pointer - end;
    const double length = geometry::Length(chord);
    const double turn = geometry::NormalizeAnglePi(std::atan2(chord.y, chord.x)) -
                        geometry::NormalizeAnglePi(std::atan2(tangent.y, tangent.x));
    const Point2 arrival = geometry::Rotate(chord, turn);
    extension_ = geometry::MakeCubic(end, end + geometry::ScaleToLength(tangent, length / 3),
                                     pointer - geometry::ScaleToLength(arrival, length / 3), pointer);
    return true;
}

// Both the old end and the new anchor at the pointer are smooth.
void ToolExtendSmooth::commitExtension(const ToolEvent& event) {
    extensionValid_ = computeExtension(event);
    if (!extensionValid_) return;
    HostServices& host = Host();
    const Point2 tip = extension_.p3;
    if (atStart_) {
        const geometry::CubicSegment backward = Reversed(extension_);
        PathSegment first = ReadSegments(host, extendedPath_, 0, 1).front();
        first.in = geometry::ToFloatPoint(backward.p2);
        first.corner = 0;
        ReplaceSegment(host, extendedPath_, 0, first);
        InsertSegment(host, extendedPath_, 0, geometry::MakePathSegment(tip, 2 * tip - backward.p1, backward.p1));
        SelectOnlyAnchor(host, extendedPath_, 0);
        return;
    }
    const int last = AnchorCount(host, extendedPath_) - 1;
    PathSegment end = ReadSegments(host, extendedPath_, last, 1).front();
    end.out = geometry::ToFloatPoint(extension_.p1);
    end.corner = 0;
    ReplaceSegment(host, extendedPath_, last, end);
    InsertSegment(host, extendedPath_, last + 1,
                  geometry::MakePathSegment(tip, extension_.p2, 2 * tip - extension_.p2));
    SelectOnlyAnchor(host, extendedPath_, last + 1);
}

void ToolExtendSmooth::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    if (currentStateId() != DragExtend || !extensionValid_) return;
    surface.useArtLayerColor(extendedPath_);
    surface.drawCubic(extension_);
}

}  // namespace Tools
