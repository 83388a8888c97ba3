#include "tools/construction/curvature_tool.h"

#include "framework/path_access.h"
#include "framework/path_frame.h"
#include "framework/path_picking.h"
#include "geometry/arcs.h"
#include "geometry/curvature.h"
#include "geometry/errors.h"
#include "host/host_call.h"
#include "host/units.h"

#include <cmath>
#include <string>

namespace Tools {

using geometry::Point2;
using TC = ToolCurvature;

namespace {

// Circles with a larger radius are neither drawn nor created: the host cannot hold them.
constexpr double kMaxRadius = 8191;
constexpr const char* kRadiusLabel = "Radius: ";

}  // namespace

// ---- state table -------------------------------------------------------------------------------

// Entering Idle clears the hit and Idle's during action tests again at once, so the preview comes
// back right after a click.
const FsmState<TC> TC::kStates[] = {
    {Idle, &TC::clearHit, &TC::hitTest, nullptr},
    {PressedOffPath, nullptr, nullptr, nullptr},
    {PressedOnPath, nullptr, &TC::hitTest, nullptr},
};

// ---- transition table --------------------------------------------------------------------------

// The down event's guard looks at the hit of the previous event; while the button is held the
// hit follows the pointer, and the release creates the circle of the hit held then.
const FsmTransition<TC> TC::kTransitions[] = {
    {Idle, MouseDownEvent, nullptr, nullptr, PressedOffPath},
    {Idle, MouseDownEvent, &TC::hitHeld, nullptr, PressedOnPath},
    {PressedOffPath, MouseUpEvent, nullptr, nullptr, Idle},
    {PressedOnPath, MouseUpEvent, &TC::hitHeld, &TC::createCircle, Idle},
    {PressedOnPath, MouseUpEvent, nullptr, nullptr, Idle},
};

ToolCurvature::ToolCurvature() : Described(kStates, kTransitions) {}

// ---- actions -----------------------------------------------------------------------------------

void ToolCurvature::clearHit(const ToolEvent& /*event*/) { hit_ = geometry::PathHit{}; }

// Errors and unreadable hits count as no hit.
void ToolCurvature::hitTest(const ToolEvent& event) { hit_ = HitPathElement(Host(), event.message->cursor); }

bool ToolCurvature::hitHeld(const ToolEvent& /*event*/) { return hit_.present != 0; }

void ToolCurvature::createCircle(const ToolEvent& /*event*/) {
    const std::optional<Osculation> circle = osculationAtHit();
    if (!circle || std::abs(circle->radius) > kMaxRadius) return;
    // The square is built with the signed radius; the host takes its corners in any order.
    const Point2 centre = circle->centre;
    const double r = circle->radius;
    int32_t unused = 0;
    CWArt oval = nullptr;
    ai::Check(Host().shapeNewOval(static_cast<float>(centre.x - r), static_cast<float>(centre.y - r),
                                  static_cast<float>(centre.x + r), static_cast<float>(centre.y + r), 0, 0, 0, 0, 0,
                                  &unused, &oval));
}

// A piece that already is a circular arc gives that arc's circle wherever the pointer is on it.
std::optional<ToolCurvature::Osculation> ToolCurvature::osculationAtHit() {
    if (hit_.present == 0) return std::nullopt;
    try {
        if (!IsLivePathArt(Host(), static_cast<CWArt>(hit_.art)) || !PathPositionOfHit(Host(), hit_))
            return std::nullopt;  // gone since it was hit, or no piece to measure
        const PieceAtHit at = ReadPieceAtHit(Host(), hit_);
        const Point2 point = geometry::PointAt(at.piece, at.t);
        if (const std::optional<geometry::Circle> arc = geometry::FitCircleToSegment(at.piece)) {
            return Osculation{arc->center, point, arc->radius};
        }
        const double radius = 1 / geometry::CurvatureAt(at.piece, at.t);
        if (!std::isfinite(radius)) return std::nullopt;
        const Point2 normal = geometry::LeftNormal(geometry::DerivativeAt(at.piece, at.t));
        return Osculation{point + geometry::ScaleToLength(normal, radius), point, radius};
    } catch (const ai::Error& error) {
        // A hit on art undone since has no circle; any other failure is the host's to report.
        if (error.code() != CW_ERR_NOT_FOUND) throw;
        return std::nullopt;
    } catch (const geometry::InvalidArgument&) {
        return std::nullopt;
    }
}

int ToolCurvature::cursorId() { return hit_.present != 0 ? kCursorOnPath : kCursorTool; }

// ---- drawing -----------------------------------------------------------------------------------

// The readout is drawn even when the circle is too large to draw.
void ToolCurvature::renderAnnotations(AII::IAnnoSurface& surface, int /*forArea*/) {
    const std::optional<Osculation> circle = osculationAtHit();
    if (!circle) return;
    surface.useCurrentLayerColor();
    const double radius = std::abs(circle->radius);
    if (radius < kMaxRadius) surface.drawCircle(circle->centre, radius);
    const std::string text = kRadiusLabel + formatLength(radius);
    const CWViewPoint at = surface.toView(circle->point);
    AII::DrawReadout(surface, at, text.c_str());
}

}  // namespace Tools
