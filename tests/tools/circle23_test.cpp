// The circle by two or three points through the workbench: the closed path it writes has its
// anchors at the given points (exactly) and on the circle, at most a quarter turn apart.
#include "tool_test.h"

#include <algorithm>

namespace cwtest {
namespace {

// The handle length of a quarter-circle cubic, per unit of radius: (4/3)·tan(π/8).
constexpr double kQuarterHandle = 0.5522847498;
constexpr double kOnCircle = 0.01;

double AngleAbout(P centre, P point) {
    const double angle = std::atan2(point.y - centre.y, point.x - centre.x);
    return angle < 0 ? angle + 2 * Pi() : angle;
}

class Circle23 : public ToolTest {
protected:
    // A closed, fully selected path with its centre point shown, whose anchors all lie on the
    // circle, at most a quarter turn apart, with handles tangent to the circle.
    void expectCircle(const wb::Art& circle, P centre, double radius) {
        EXPECT_TRUE(circle.closed);
        EXPECT_TRUE(circle.centerPointVisible);
        EXPECT_NE(bench().document().art.mark(circle.id).bits & CW_ATTR_FULLY_SELECTED, 0);
        std::vector<double> angles;
        for (const CWPathSegment& anchor : circle.segments) {
            EXPECT_NEAR(Distance(Of(anchor.anchor), centre), radius, kOnCircle);
            EXPECT_EQ(anchor.corner, 0);
            angles.push_back(AngleAbout(centre, Of(anchor.anchor)));
        }
        // Counter-clockwise from the first anchor, all the way round.
        double turned = 0;
        for (size_t i = 0; i < angles.size(); ++i) {
            double gap = angles[(i + 1) % angles.size()] - angles[i];
            if (gap <= 0) gap += 2 * Pi();
            EXPECT_LE(gap, Pi() / 2 + 1e-4) << "gap after anchor " << i;
            turned += gap;
        }
        EXPECT_NEAR(turned, 2 * Pi(), 1e-4);
    }

    bool hasAnchorAt(const wb::Art& circle, P point) {
        return std::any_of(circle.segments.begin(), circle.segments.end(), [point](const CWPathSegment& anchor) {
            return anchor.anchor.x == static_cast<float>(point.x) && anchor.anchor.y == static_cast<float>(point.y);
        });
    }
};

TEST_F(Circle23, DragGivesTheCircleOnTheDiameterWithFourAnchors) {
    const wb::ArtId other = addPath({Corner({100, 100}), Corner({150, 120})}, false);
    bench().select({other});
    const std::vector<wb::ArtId> before = allArt();
    select(kCircle23);
    move({300, 300});
    down({300, 300});
    drag({350, 320});
    drag({400, 300});
    up({400, 300});
    const wb::Art* circle = created(before);
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(circle->segments.size(), 4u);
    expectCircle(*circle, {350, 300}, 50);
    EXPECT_TRUE(hasAnchorAt(*circle, {300, 300}));
    EXPECT_TRUE(hasAnchorAt(*circle, {400, 300}));
    // Quarter arcs: every handle is tangent and (4/3)·tan(π/8) of the radius long.
    for (const CWPathSegment& anchor : circle->segments) {
        EXPECT_NEAR(Distance(Of(anchor.anchor), Of(anchor.out)), kQuarterHandle * 50, 0.01);
        EXPECT_NEAR(Distance(Of(anchor.anchor), Of(anchor.in)), kQuarterHandle * 50, 0.01);
    }
    // The rest of the selection is cleared; the tool names no undo step of its own.
    EXPECT_EQ(bench().document().art.mark(other).bits, 0);
    EXPECT_EQ(bench().trace().back().undoText, "");
}

TEST_F(Circle23, TwoClicksGiveTheTwoPointCircle) {
    const std::vector<wb::ArtId> before = allArt();
    select(kCircle23);
    move({300, 300});
    down({300, 300});
    drag({302, 302});  // not beyond 3 pixels: still a click
    up({302, 302});
    EXPECT_EQ(bench().cursor(), kCursorSecondPoint);
    move({300, 420});
    click({300, 420});
    const wb::Art* circle = created(before);
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(circle->segments.size(), 4u);
    expectCircle(*circle, {300, 360}, 60);
    EXPECT_TRUE(hasAnchorAt(*circle, {300, 300}));
    EXPECT_TRUE(hasAnchorAt(*circle, {300, 420}));
}

TEST_F(Circle23, ClickThenDragGivesTheThreePointCircle) {
    const P centre{300, 300};
    const double radius = 100;
    const P first = OnCircle(centre, radius, 0);
    const P second = OnCircle(centre, radius, Pi() / 6);
    const P third = OnCircle(centre, radius, Pi() / 3);
    const std::vector<wb::ArtId> before = allArt();
    select(kCircle23);
    move(first);
    click(first);
    move(second);
    down(second);
    drag(OnCircle(centre, radius, Pi() / 4));
    EXPECT_EQ(bench().cursor(), kCursorThirdPoint);
    drag(third);
    up(third);
    const wb::Art* circle = created(before);
    ASSERT_NE(circle, nullptr);
    expectCircle(*circle, centre, radius);
    EXPECT_TRUE(hasAnchorAt(*circle, first));
    EXPECT_TRUE(hasAnchorAt(*circle, second));
    EXPECT_TRUE(hasAnchorAt(*circle, third));
    // 0°, 30° and 60°, then quarter turns through the wide gap: 150°, 240° and 330°.
    EXPECT_EQ(circle->segments.size(), 6u);
}

// The circle goes through the release position, and that position is its anchor, also when the
// host reports the release somewhere else than the last drag.
TEST_F(Circle23, ThirdPointIsTheReleasePosition) {
    const P centre{300, 300};
    const double radius = 100;
    const P first = OnCircle(centre, radius, 0);
    const P second = OnCircle(centre, radius, Pi() / 2);
    const P release = OnCircle(centre, radius, Pi());
    const std::vector<wb::ArtId> before = allArt();
    select(kCircle23);
    move(first);
    click(first);
    move(second);
    down(second);
    drag({220, 390});
    up(release);
    const wb::Art* circle = created(before);
    ASSERT_NE(circle, nullptr);
    expectCircle(*circle, centre, radius);
    EXPECT_TRUE(hasAnchorAt(*circle, release));
}

// A circle whose segments cannot be written leaves no empty path behind.
TEST_F(Circle23, FailedWriteLeavesNothing) {
    bench().failOperation({"pathSetSegments", 42, 1, true, nullptr});
    select(kCircle23);
    move({300, 300});
    down({300, 300});
    drag({400, 300});
    EXPECT_EQ(bench().mouseUp(400, 300), 42);  // reported, not taken for success
    EXPECT_TRUE(bench().document().art.empty());
}

// A circle the host would not close is no circle: it goes, and the failure is reported.
TEST_F(Circle23, FailedCloseLeavesNothing) {
    bench().failOperation({"pathSetClosed", 42, 1, true, nullptr});
    select(kCircle23);
    move({300, 300});
    down({300, 300});
    drag({400, 300});
    EXPECT_EQ(bench().mouseUp(400, 300), 42);
    EXPECT_TRUE(bench().document().art.empty());
}

TEST_F(Circle23, CoincidentPointsCreateNothing) {
    select(kCircle23);
    move({300, 300});
    click({300, 300});
    click({300, 300});
    EXPECT_TRUE(bench().document().art.empty());
}

TEST_F(Circle23, ConstraintKeyKeepsTheDiameterAtMultiplesOf45Degrees) {
    struct Case {
        P pointer;
        P second;  // the pointer projected onto the nearest 45° line through the first point
    };
    const P first{300, 300};
    for (const Case& c : {Case{{400, 320}, {400, 300}}, Case{{380, 370}, {375, 375}}, Case{{290, 410}, {300, 410}}}) {
        const std::vector<wb::ArtId> before = allArt();
        select(kCircle23);
        move(first);
        down(first);
        // A single drag: the one that leaves the press is constrained as well.
        drag(c.pointer, CW_MOD_SHIFT);
        up(c.pointer, CW_MOD_SHIFT);
        const wb::Art* circle = created(before);
        ASSERT_NE(circle, nullptr);
        const P centre = (first + c.second) * 0.5;
        expectCircle(*circle, centre, Distance(first, c.second) / 2);
        EXPECT_TRUE(hasAnchorAt(*circle, first));
        const bool onSecond = std::any_of(
            circle->segments.begin(), circle->segments.end(),
            [&c](const CWPathSegment& anchor) { return Distance(Of(anchor.anchor), c.second) < kFloatSlack; });
        EXPECT_TRUE(onSecond) << c.second.x << ", " << c.second.y;
    }
}

// The rounding key rounds the dragged diameter to the step visible at the zoom: 5 points at
// zoom 1, 0.5 points at zoom 8.
TEST_F(Circle23, RoundingKeyRoundsTheDraggedDiameter) {
    struct Case {
        float zoom;
        P first;
        double dragged;
        double rounded;
    };
    for (const Case& c :
         {Case{1.0f, {300, 300}, 62.3, 60}, Case{1.0f, {300, 300}, 63.0, 65}, Case{8.0f, {500, 500}, 12.3, 12.5}}) {
        bench().setZoom(c.zoom);
        const std::vector<wb::ArtId> before = allArt();
        select(kCircle23);
        move(c.first);
        down(c.first);
        drag({c.first.x + c.dragged, c.first.y}, CW_MOD_OPTION);
        const std::vector<wb::Primitive> texts = OfKind(drawn(kCircle23), wb::Primitive::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].text.find(std::to_string(static_cast<int>(c.rounded))), std::string::npos) << texts[0].text;
        up({c.first.x + c.dragged, c.first.y}, CW_MOD_OPTION);
        const wb::Art* circle = created(before);
        ASSERT_NE(circle, nullptr);
        expectCircle(*circle, {c.first.x + c.rounded / 2, c.first.y}, c.rounded / 2);
        EXPECT_TRUE(hasAnchorAt(*circle, {c.first.x + c.rounded, c.first.y}));
    }
}

// After a click the preview shows the rounded diameter, but the second click is taken where it
// is.
TEST_F(Circle23, SecondClickIsTakenUnrounded) {
    const std::vector<wb::ArtId> before = allArt();
    select(kCircle23);
    move({300, 300});
    click({300, 300});
    move({362.25, 300}, CW_MOD_OPTION);
    const std::vector<wb::Primitive> ellipses = OfKind(drawn(kCircle23), wb::Primitive::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].rect.right - ellipses[0].rect.left, 60);
    click({362.25, 300}, CW_MOD_OPTION);
    const wb::Art* circle = created(before);
    ASSERT_NE(circle, nullptr);
    expectCircle(*circle, {331.125, 300}, 31.125);
    EXPECT_TRUE(hasAnchorAt(*circle, {362.25, 300}));
}

// A press where no art can go is blocked; in MoveSecond it keeps the first point.
TEST_F(Circle23, LockedLayerBlocksThePress) {
    select(kCircle23);
    lockCurrentLayer(true);
    move({300, 300});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
    down({300, 300});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
    up({300, 300});
    EXPECT_TRUE(bench().document().art.empty());

    lockCurrentLayer(false);
    move({300, 300});
    click({300, 300});
    lockCurrentLayer(true);
    move({400, 300});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
    click({400, 300});
    EXPECT_TRUE(bench().document().art.empty());
    lockCurrentLayer(false);
    move({300, 400});
    const std::vector<wb::ArtId> before = allArt();
    click({300, 400});
    const wb::Art* circle = created(before);
    ASSERT_NE(circle, nullptr);
    expectCircle(*circle, {300, 350}, 50);
}

}  // namespace
}  // namespace cwtest
