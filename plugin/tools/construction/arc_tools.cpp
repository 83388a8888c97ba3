#include "tools/construction/arc_tools.h"

#include "framework/path_access.h"
#include "geometry/input_aids.h"
#include "geometry/lines.h"
#include "geometry/path_segments.h"
#include "geometry/tolerances.h"
#include "host/host_call.h"

#include <algorithm>
#include <cmath>

namespace Tools {

namespace {

// Corner flag of the pie's centre anchor.
constexpr uint8_t kCornerAnchor = 1;

constexpr const char* kUndoArc = "Undo Arc";
constexpr const char* kRedoArc = "Redo Arc";

geometry::ArcDirection DirectionOf(bool counterClockwise) {
    return counterClockwise ? geometry::ArcDirection::CounterClockwise : geometry::ArcDirection::Clockwise;
}

}  // namespace

// ---- ToolArcsBase ------------------------------------------------------------------------------

void ToolArcsBase::resetInput() { constructible_ = false; }

Point2 ToolArcsBase::snapIn45(Point2 point, std::initializer_list<int32_t> states) {
    if (!flag200_) return point;
    const int32_t state = currentStateId();
    if (std::find(states.begin(), states.end(), state) == states.end()) return point;
    return geometry::SnapDirection45(point1_, point);
}

bool ToolArcsBase::placingThirdPoint() {
    const int32_t state = currentStateId();
    return state == MoveThird || state == DragThird;
}

int ToolArcsBase::arcCubics(geometry::CubicReceiver receiver) {
    const double radius = geometry::Distance(arcStart_, arcCenter_);
    return geometry::ArcToCubics(arcCenter_, radius, geometry::AngleOf(arcStart_ - arcCenter_),
                                 geometry::AngleOf(arcEnd_ - arcCenter_), DirectionOf(counterClockwise_), receiver);
}

// Every host failure is raised. The path is only made once the arc is known to fit, and a failure
// while it is written takes it away again; a failure after that leaves the finished arc.
void ToolArcsBase::commit() {
    if (!constructible_) return;
    geometry::SegmentArray segments;
    bool fits = true;
    arcCubics([&segments, &fits](const geometry::CubicSegment& piece) {
        fits = fits && geometry::FitsFloatCubic(piece);
        if (fits) geometry::AppendCubic(segments, piece, 0);
    });
    // An arc beyond the host's single precision is not built, like one the host cannot place.
    if (segments.empty() || !fits || (flag100_ && !geometry::FitsFloatPoint(arcCenter_))) return;

    // The ends are exactly the points the user placed, with the outer handles retracted.
    geometry::PathSegment& first = segments.front();
    first.anchor = geometry::ToFloatPoint(arcStart_);
    first.in = first.anchor;
    geometry::PathSegment& last = segments.back();
    last.anchor = geometry::ToFloatPoint(arcEnd_);
    last.out = last.anchor;

    const bool pie = flag100_;
    if (pie) {
        geometry::PathSegment centre = geometry::MakePathSegment(arcCenter_, arcCenter_, arcCenter_);
        centre.corner = kCornerAnchor;
        segments.push_back(centre);
    }

    HostServices& host = Host();
    CWArt reference = nullptr;
    int16_t paintOrder = 0;
    int32_t editable = 0;
    ai::Check(host.artGetInsertionPoint(&reference, &paintOrder, &editable));
    const CWArt path = NewPathArt(host, paintOrder, reference, [&](CWArt art) {
        WriteSegments(host, art, segments);
        if (pie) ai::Check(host.pathSetClosed(art, 1));
    });
    ai::Check(host.matchDeselectAll());
    ai::Check(host.artSetUserAttr(path, CW_ATTR_SELECTED, CW_ATTR_SELECTED));
    ai::Check(host.undoSetText(kUndoArc, kRedoArc));
}

void ToolArcsBase::renderAnnotations(AII::IAnnoSurface& surface, int forArea) {
    ThreePointTool::renderAnnotations(surface, forArea);
    if (!constructible_) return;
    arcCubics([&surface](const geometry::CubicSegment& piece) { surface.drawCubic(piece); });
    surface.drawPlus(arcCenter_, kMarkerHalfSize);
}

// ---- ToolArcCSE --------------------------------------------------------------------------------

Point2 ToolArcCSE::constrainPoint(Point2 point) {
    return snapIn45(point, {DragSecond, MoveSecond, MoveThird, DragThird});
}

bool ToolArcCSE::endOnCounterClockwiseSide() const {
    return !(geometry::Orientation(arcCenter_, arcEnd_, arcStart_) < 0);
}

// The end lies on the circle through the start, in the direction of point3.
void ToolArcCSE::placeEndOnCircle() {
    arcCenter_ = point1_;
    arcStart_ = point2_;
    const double radius = geometry::Distance(point2_, point1_);
    arcEnd_ = point1_ + geometry::ScaleToLength(point3_ - point1_, radius);
}

void ToolArcCSE::beginThirdPoint(const ToolEvent& event) {
    point3_ = ToPoint2(event.message->cursor);
    placeEndOnCircle();
    lastSide_ = chosenSide_ = endOnCounterClockwiseSide();
}

// The turning direction follows the side to which the user moves the end only while the end is
// within a quarter turn of the start; past that it stays, so the arc can grow beyond a half
// circle. The alternate key gives the complementary arc.
bool ToolArcCSE::isConstructible() {
    placeEndOnCircle();
    if (geometry::Distance(point2_, point1_) < geometry::kSmallestArcRadius) return false;
    // A direction point on the centre gives no direction: the end would land on the centre.
    if (geometry::Length(point3_ - point1_) <= geometry::kZeroLength) return false;
    const double startAngle = geometry::AngleOf(arcStart_ - arcCenter_);
    const double endAngle = geometry::AngleOf(arcEnd_ - arcCenter_);
    if (std::abs(startAngle - endAngle) < geometry::kSameAngle) return false;
    const bool side = endOnCounterClockwiseSide();
    const bool nearStart = geometry::Dot(arcEnd_ - arcCenter_, arcStart_ - arcCenter_) >= 0;
    if (nearStart && side != lastSide_) chosenSide_ = side;
    lastSide_ = side;
    counterClockwise_ = flag800_ ? !chosenSide_ : chosenSide_;
    return true;
}

void ToolArcCSE::renderAnnotations(AII::IAnnoSurface& surface, int forArea) {
    ToolArcsBase::renderAnnotations(surface, forArea);
    if (!placingThirdPoint() || !constructible_) return;
    surface.drawLine(arcCenter_, arcStart_);
    if (flag100_) {
        surface.drawLine(arcCenter_, arcEnd_);
    } else {
        surface.drawLine(arcEnd_, point3_);
    }
}

// ---- ToolArc3Pt --------------------------------------------------------------------------------

Point2 ToolArc3Pt::constrainPoint(Point2 point) { return snapIn45(point, {DragSecond, MoveSecond}); }

bool ToolArc3Pt::isConstructible() {
    const std::optional<geometry::Circle> circle = geometry::CircleThrough3Points(point3_, point2_, point1_);
    if (!circle) return false;
    arcCenter_ = circle->center;
    arcStart_ = point1_;
    arcEnd_ = point2_;
    // This direction makes the arc from point1 to point2 pass through point3.
    counterClockwise_ = geometry::Cross(point3_ - point1_, point2_ - point1_) >= 0;
    return true;
}

void ToolArc3Pt::renderAnnotations(AII::IAnnoSurface& surface, int forArea) {
    ToolArcsBase::renderAnnotations(surface, forArea);
    if (!placingThirdPoint() || !flag100_ || !constructible_) return;
    surface.drawLine(arcCenter_, arcStart_);
    surface.drawLine(arcCenter_, arcEnd_);
}

// ---- ToolArcSED --------------------------------------------------------------------------------

Point2 ToolArcSED::constrainPoint(Point2 point) {
    return snapIn45(point, {DragSecond, MoveSecond, MoveThird, DragThird});
}

// The centre lies on the normal to the tangent at the start and on the perpendicular bisector of
// start and end.
bool ToolArcSED::isConstructible() {
    const Point2 start = flag800_ ? point2_ : point1_;
    const Point2 end = flag800_ ? point1_ : point2_;
    const Point2 direction = point3_ - start;
    const Point2 middle = (start + end) * 0.5;
    const std::optional<Point2> centre =
        geometry::IntersectLines(geometry::LineThrough(start, start + geometry::LeftNormal(direction)),
                                 geometry::LineThrough(middle, middle + geometry::LeftNormal(end - start)));
    if (!centre) return false;
    arcCenter_ = *centre;
    arcStart_ = start;
    arcEnd_ = end;
    counterClockwise_ = geometry::Cross(direction, end - start) >= 0;
    return true;
}

void ToolArcSED::renderAnnotations(AII::IAnnoSurface& surface, int forArea) {
    ToolArcsBase::renderAnnotations(surface, forArea);
    if (!placingThirdPoint()) return;
    surface.drawLine(flag800_ ? point2_ : point1_, point3_);
    if (!flag100_ || !constructible_) return;
    surface.drawLine(arcCenter_, arcStart_);
    surface.drawLine(arcCenter_, arcEnd_);
}

}  // namespace Tools
