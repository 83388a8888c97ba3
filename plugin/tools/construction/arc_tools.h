// The three arc tools: a circular arc (or, with the command key, a closed pie) from three points
// placed by clicks or drags. ToolArcsBase turns the points into centre, start, end and turning
// direction, previews the arc and writes it; each tool says how its points define the arc.
#pragma once

#include "framework/three_point_tool.h"
#include "geometry/arcs.h"
#include "tools/tool_descriptions.h"

namespace Tools {

class ToolArcsBase : public ThreePointTool {
public:
    void resetInput() override;
    bool isConstructible() override { return false; }
    // Writes the arc as a new path at the insertion point and selects it alone.
    void commit() override;
    // The point markers, then the arc and its centre.
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

protected:
    ToolArcsBase() = default;

    // While the constraint key is held in one of `states`, the point is projected onto the
    // nearest 45° line through point1.
    Point2 snapIn45(Point2 point, std::initializer_list<int32_t> states);
    bool placingThirdPoint();
    // Hands the arc's cubics, in order from arcStart to arcEnd, to the receiver.
    int arcCubics(geometry::CubicReceiver receiver);

    Point2 arcStart_;
    Point2 arcEnd_;
    Point2 arcCenter_;
    bool counterClockwise_ = false;
};

// Centre, start point, then a point in the direction of the end.
class ToolArcCSE final : public Described<ToolArcsBase, ToolId::ArcCSE> {
public:
    bool isConstructible() override;
    Point2 constrainPoint(Point2 point) override;
    void beginThirdPoint(const ToolEvent& event) override;
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    // Whether the end direction lies on the counter-clockwise side of the start radius (or on
    // it), for the current arcCenter, arcStart and arcEnd.
    bool endOnCounterClockwiseSide() const;
    void placeEndOnCircle();

    bool lastSide_ = false;    // side of the end direction at the last evaluation
    bool chosenSide_ = false;  // turning direction chosen (true: counter-clockwise)
};

// Start point, end point, then a point the arc passes through.
class ToolArc3Pt final : public Described<ToolArcsBase, ToolId::Arc3Pt> {
public:
    bool isConstructible() override;
    Point2 constrainPoint(Point2 point) override;
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;
};

// Start point, end point, then a point giving the tangent direction at the start (at the end
// while the alternate key is held).
class ToolArcSED final : public Described<ToolArcsBase, ToolId::ArcSED> {
public:
    bool isConstructible() override;
    Point2 constrainPoint(Point2 point) override;
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;
};

}  // namespace Tools
