/*
 * Checks two drawing aids: snapping a point to the nearest multiple of 45° around a reference, and
 * rounding a length to a step that depends on zoom and display unit. Tables of worked cases feed
 * each function, and the snapping loop also tests the geometric properties of its result. The
 * cases share no state, so their order is free.
 */
#include "geometry/input_aids.h"

#include "kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using cwtest::PointsNear;
using geometry::kPi;
using geometry::Point2;

constexpr double kSnapped = 1e-9;
constexpr int kPoints = 1;
constexpr int kInches = 2;

// The point at a given length and angle from the origin, which lets cases sit just either side of
// the 22.5° boundary between two snap lines.
Point2 AtDegrees(Point2 origin, double length, double degrees) {
    const double a = degrees * kPi / 180;
    return origin + length * Point2{std::cos(a), std::sin(a)};
}

TEST(SnapDirection45, ProjectsOntoTheNearest45DegreeLine) {
    struct Case {
        const char* name;
        Point2 reference;
        Point2 p;
        Point2 expected;
    };
    const Point2 o{2, -3};
    // The expected point is a projection, so the length shrinks. For (10, 8), at about 38.7°, the
    // diagonal is nearest and both coordinates become (10 + 8) / 2 = 9.
    const Case cases[] = {
        {"shallow right", {0, 0}, {10, 3}, {10, 0}},
        {"near the diagonal", {0, 0}, {10, 8}, {9, 9}},
        {"just below 22.5°", o, AtDegrees(o, 10, 22.4), o + Point2{10 * std::cos(22.4 * kPi / 180), 0}},
        {"just above 22.5°", o, AtDegrees(o, 10, 22.6), AtDegrees(o, 10 * std::cos((45 - 22.6) * kPi / 180), 45)},
        {"350° snaps to the line of 0°", o, AtDegrees(o, 10, 350), o + Point2{10 * std::cos(10 * kPi / 180), 0}},
        {"straight down", {0, 0}, {0.5, -7}, {0, -7}},
        {"left and up", {1, 1}, {-5, 7.5}, {-5.25, 7.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point2 snapped = geometry::SnapDirection45(c.reference, c.p);
        EXPECT_TRUE(PointsNear(snapped, c.expected, kSnapped));
        // The snapped direction is a multiple of 45° and the snap moved P perpendicular to it.
        const Point2 d = snapped - c.reference;
        // The angle in units of 45°, a whole number when the direction lies on a snap line.
        const double eighths = geometry::AngleOf(d) / (kPi / 4);
        EXPECT_NEAR(eighths, std::round(eighths), 1e-9);
        EXPECT_NEAR(geometry::Dot(c.p - snapped, d), 0, 1e-9);
    }
}

TEST(SnapDirection45, PointsOnTheReferenceStayPut) {
    const Point2 r{4, 4};
    // Half the guard length away: the point must come back exactly as given, hence EXPECT_EQ
    // without a tolerance.
    const Point2 nearly{4 + geometry::kRetractedLength / 2, 4};
    EXPECT_EQ(geometry::SnapDirection45(r, nearly), nearly);
    EXPECT_EQ(geometry::SnapDirection45(r, r), r);
    // Just beyond the guard it snaps.
    const Point2 beyond{4 + 2 * geometry::kRetractedLength, 4 + geometry::kRetractedLength / 4};
    EXPECT_TRUE(PointsNear(geometry::SnapDirection45(r, beyond), {4 + 2 * geometry::kRetractedLength, 4}, 1e-12));
}

TEST(RoundToUnitStep, WorkedExamples) {
    struct Case {
        const char* name;
        double length;
        double zoom;
        int unit;
        double expected;
    };
    // The step must be strictly larger than two pixels. At zoom 8 these are 2 / 8 = 0.25 points,
    // so the step is 0.5 and 12.3 / 0.5 = 24.6 rounds to 25 steps, 12.5. At zoom 2 / 10000 they
    // equal 10000, the largest step, and the length stays as it is.
    const Case cases[] = {
        {"points at zoom 1 round down to the step of 5", 12.4, 1, kPoints, 10},
        {"points at zoom 1 round up", 12.6, 1, kPoints, 15},
        {"zoom 8: 0.25 is not strictly above two pixels, 0.5 is", 12.3, 8, kPoints, 12.5},
        {"zoom 8 rounding down", 12.2, 8, kPoints, 12},
        {"inches at zoom 1: a step of 0.1 inch", 100, 1, kInches, 100.8},
        {"unknown unit counts as points", 12.4, 1, 77, 10},
        {"display code 0 counts as points", 12.6, 1, 0, 15},
        {"centimetres at zoom 1: p = 0.07, step 0.1 cm", 100, 1, 4, 99.212598425196850},
        {"zoom so small that no step shows", 12345.678, 2.0 / 10000, kPoints, 12345.678},
        {"zoom 0 leaves the length alone", 12345.678, 0, kPoints, 12345.678},
        {"just zoomed in enough for the largest step", 12345.678, 2.0 / 9999, kPoints, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(geometry::RoundToUnitStep(c.length, c.zoom, c.unit), c.expected, 1e-9);
    }
}

TEST(RoundToUnitStep, PointsPerUnitTable) {
    EXPECT_EQ(geometry::PointsPerUnit(1), 1.0);
    EXPECT_EQ(geometry::PointsPerUnit(2), 72.0);
    // Code 4 is 72 / 2.54 points per centimetre and code 3 a tenth of that.
    EXPECT_EQ(geometry::PointsPerUnit(3), 2.834645669291339);
    EXPECT_EQ(geometry::PointsPerUnit(4), 28.346456692913385);
    EXPECT_EQ(geometry::PointsPerUnit(5), 1.0);
    EXPECT_EQ(geometry::PointsPerUnit(10), 1.0);
    EXPECT_EQ(geometry::PointsPerUnit(8), 1.0);
}

}  // namespace
