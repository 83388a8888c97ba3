// The annotation surfaces through the tools that use them: the invalidated area is measured with
// the very drawing code that draws, so whatever is drawn lies inside what was invalidated.
#include "tool_test.h"

namespace cwtest {
namespace {

using Annotation = ToolTest;

bool Contains(const std::vector<CWViewRect>& rects, const CWViewRect& wanted) {
    for (const CWViewRect& rect : rects) {
        if (rect.left == wanted.left && rect.top == wanted.top && rect.right == wanted.right &&
            rect.bottom == wanted.bottom) {
            return true;
        }
    }
    return false;
}

std::string DescribeAll(const std::vector<CWViewRect>& rects) {
    std::string text;
    for (const CWViewRect& rect : rects) text += cwtest::Describe(rect) + " ";
    return text;
}

TEST_F(Annotation, NothingDrawnNothingInvalidated) {
    select(kArc3Pt);
    move({300, 300});
    EXPECT_TRUE(bench().invalidated().empty()) << DescribeAll(bench().invalidated());
    down({300, 300});  // the first press draws nothing either
    EXPECT_TRUE(bench().invalidated().empty()) << DescribeAll(bench().invalidated());
}

// A first point clicked with the circle tool and the pointer resting on it: one plus marker of
// half-size 10 at view (100, 50), plus the 2-pixel margin.
TEST_F(Annotation, PlusMarkerInvalidatesItsBoxWithTheMargin) {
    select(kCircle23);
    const CWRealPoint at = bench().viewToArtwork({100, 50});
    const P point{at.x, at.y};
    move(point);
    down(point);
    up(point);
    const std::vector<wb::Primitive> lines = OfKind(drawn(kCircle23), wb::Primitive::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_FALSE(bench().invalidated().empty());
    for (const CWViewRect& rect : bench().invalidated()) {
        EXPECT_EQ(Describe(rect), "{88, 38, 112, 62}");
    }
}

// A text readout is taken to reach 20 pixels above its base line and up to the view's right
// edge. The curvature readout of a radius too large to draw is the only thing drawn: at view
// (10, 100) in a view 800 pixels wide it invalidates {8, 78, 802, 102}.
TEST_F(Annotation, TextReadoutInvalidatesToTheRightEdge) {
    bench().setView({{0, 1000, 800, 200}, 1.0f, 800, 800});
    const CWRealPoint at = bench().viewToArtwork({5, 105});
    const P anchor{at.x, at.y};
    const double radius = 10000;
    const P centre{anchor.x, anchor.y - radius};
    const Cubic arc = ArcCubic(centre, radius, Pi() / 2, Pi() / 2 - 0.01);
    addPath({Anchor(arc.p0, arc.p0, arc.p1), Anchor(arc.p3, arc.p2, arc.p3)}, false);

    select(kCurvature);
    move(anchor);
    ASSERT_EQ(bench().cursor(), kCursorOnPath);
    const std::vector<wb::Primitive> primitives = drawn(kCurvature);
    EXPECT_TRUE(OfKind(primitives, wb::Primitive::Kind::Ellipse).empty());
    const std::vector<wb::Primitive> texts = OfKind(primitives, wb::Primitive::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points.front().x, 10);
    EXPECT_EQ(texts[0].points.front().y, 100);
    EXPECT_TRUE(Contains(bench().invalidated(), {8, 78, 802, 102})) << DescribeAll(bench().invalidated());
}

// A circle of radius 5 points at zoom 2 is an ellipse of about 20 pixels each way, and its
// invalidation keeps the 2-pixel margin around it.
TEST_F(Annotation, CircleScalesWithTheZoom) {
    bench().setZoom(2.0f);
    select(kCircle23);
    const P first{480, 480};
    move(first);
    down(first);
    drag({490, 480});
    const std::vector<wb::Primitive> ellipses = OfKind(drawn(kCircle23), wb::Primitive::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    const CWViewRect box = ellipses[0].rect;
    EXPECT_NEAR(box.right - box.left, 20, 1);
    EXPECT_NEAR(box.bottom - box.top, 20, 1);
    bool enclosed = false;
    for (const CWViewRect& rect : bench().invalidated()) {
        enclosed = enclosed || (rect.left <= box.left - 2 && rect.top <= box.top - 2 && rect.right >= box.right + 2 &&
                                rect.bottom >= box.bottom + 2);
    }
    EXPECT_TRUE(enclosed) << DescribeAll(bench().invalidated());
}

// One gesture per tool, with the modifier keys the tools read, at two zooms: after every event
// each drawn point lies in an invalidated rectangle.
struct Step {
    enum Kind { Move, Down, Drag, Up } kind;
    P at;
    uint16_t modifiers = 0;
};

struct Gesture {
    const char* tool;
    std::vector<Step> steps;
};

std::vector<Gesture> Gestures() {
    constexpr uint16_t kShift = CW_MOD_SHIFT;
    constexpr uint16_t kOption = CW_MOD_OPTION;
    constexpr uint16_t kCommand = CW_MOD_COMMAND;
    const std::vector<Step> threePoints = {
        {Step::Move, {300, 300}},
        {Step::Down, {300, 300}},
        {Step::Up, {300, 300}},
        {Step::Move, {350, 320}, kShift},
        {Step::Move, {420, 310}},
        {Step::Down, {420, 310}},
        {Step::Up, {420, 310}},
        {Step::Move, {380, 400}},
        {Step::Move, {250, 420}, kOption},
        {Step::Move, {200, 300}, kCommand},
        {Step::Down, {200, 300}},
        {Step::Drag, {210, 250}, kCommand},
        {Step::Drag, {320, 180}, kOption},
        {Step::Up, {320, 180}},
    };
    const std::vector<Step> circle = {
        {Step::Move, {300, 300}},         {Step::Down, {300, 300}},
        {Step::Drag, {340, 330}},         {Step::Drag, {380, 310}, kOption},
        {Step::Drag, {390, 360}, kShift}, {Step::Up, {390, 360}},
        {Step::Move, {320, 320}},         {Step::Down, {320, 320}},
        {Step::Up, {320, 320}},           {Step::Move, {400, 330}, kOption},
        {Step::Down, {400, 330}},         {Step::Drag, {380, 420}},
        {Step::Up, {380, 420}},
    };
    const std::vector<Step> curvature = {
        {Step::Move, {100, 100}}, {Step::Move, {360, 300}}, {Step::Down, {360, 300}},
        {Step::Drag, {300, 360}}, {Step::Up, {300, 360}},   {Step::Move, {500, 500}},
    };
    return {{kArcCSE, threePoints},
            {kArc3Pt, threePoints},
            {kArcSED, threePoints},
            {kCircle23, circle},
            {kCurvature, curvature}};
}

struct ContainmentCase {
    Gesture gesture;
    float zoom;
};
void PrintTo(const ContainmentCase& c, std::ostream* out) { *out << c.gesture.tool << " at zoom " << c.zoom; }

class DrawnInsideInvalidated : public ToolTest, public ::testing::WithParamInterface<ContainmentCase> {};

TEST_P(DrawnInsideInvalidated, AfterEveryEvent) {
    const ContainmentCase& c = GetParam();
    // An arc of radius 60 about (300, 300) for the curvature tool to find.
    const Cubic arc = ArcCubic({300, 300}, 60, 0, Pi() / 2);
    addPath({Anchor(arc.p0, arc.p0, arc.p1), Anchor(arc.p3, arc.p2, arc.p3)}, false);
    bench().setZoom(c.zoom);
    select(c.gesture.tool);
    size_t index = 0;
    for (const Step& step : c.gesture.steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        switch (step.kind) {
            case Step::Move:
                move(step.at, step.modifiers);
                break;
            case Step::Down:
                down(step.at, step.modifiers);
                break;
            case Step::Drag:
                drag(step.at, step.modifiers);
                break;
            case Step::Up:
                up(step.at, step.modifiers);
                break;
        }
        expectDrawnInsideInvalidated(c.gesture.tool);
    }
}

std::vector<ContainmentCase> ContainmentCases() {
    std::vector<ContainmentCase> cases;
    for (const Gesture& gesture : Gestures()) {
        cases.push_back({gesture, 1.0f});
        cases.push_back({gesture, 3.0f});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tools, DrawnInsideInvalidated, ::testing::ValuesIn(ContainmentCases()));

}  // namespace
}  // namespace cwtest
