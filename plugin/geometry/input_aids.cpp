#include "geometry/input_aids.h"

#include "geometry/lines.h"

#include <array>
#include <cmath>

namespace geometry {

namespace {

// Directions snap to multiples of this.
const double kSnapAngle = kPi / 4;

// Points per unit by display unit code, searched in this order; the first match is used.
struct UnitScale {
    int code;
    double pointsPerUnit;
};
constexpr std::array<UnitScale, 6> kUnitScales{{
    {1, 1.0},
    {3, 2.834645669291339},
    {4, 28.346456692913385},
    {10, 1.0},
    {5, 1.0},
    {2, 72.0},
}};
constexpr double kDefaultPointsPerUnit = 1.0;

// Round steps in the ruler unit, increasing.
constexpr std::array<double, 18> kRoundSteps{0.00001, 0.0001, 0.001, 0.01, 0.1, 0.25, 0.5,  1,    2,
                                             5,       10,     50,    100,  200, 500,  1000, 5000, 10000};
// A step must exceed this many view pixels to be visible as a step while dragging.
constexpr double kVisibleStepPixels = 2;

}  // namespace

Point2 SnapDirection45(Point2 reference, Point2 p) {
    const Point2 d = p - reference;
    // On the reference point: no direction to snap.
    if (Length(d) < kRetractedLength) return p;
    // A direction just under 2π rounds up to 2π, the same line as 0.
    const double angle = std::floor(AngleOf(d) / kSnapAngle + 0.5) * kSnapAngle;
    const Point2 direction{std::cos(angle), std::sin(angle)};
    const std::optional<Point2> projected =
        IntersectLines(LineThrough(reference, reference + direction), LineThrough(p, p + LeftNormal(direction)));
    // A line and its perpendicular always meet; kept for rounding's sake.
    if (!projected) return p;
    return *projected;
}

double PointsPerUnit(int unitCode) {
    for (const UnitScale& scale : kUnitScales) {
        if (scale.code == unitCode) return scale.pointsPerUnit;
    }
    return kDefaultPointsPerUnit;
}

double RoundToUnitStep(double length, double zoom, int unitCode) {
    const double pointsPerUnit = PointsPerUnit(unitCode);
    const double visible = kVisibleStepPixels / zoom / pointsPerUnit;
    for (const double step : kRoundSteps) {
        if (step > visible) return std::floor(length / pointsPerUnit / step + 0.5) * step * pointsPerUnit;
    }
    // Zoomed out so far that even the largest step would not show.
    return length;
}

}  // namespace geometry
