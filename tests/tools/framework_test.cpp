// The tool framework through the real module: registration of the fourteen tools, the first
// event after selection, deselection, the drag threshold, the non-editable document, and the
// modifier notification that refreshes an arc preview while the pointer rests.
#include "tool_test.h"

#include <algorithm>
#include <limits>

namespace cwtest {
namespace {

struct Registration {
    const char* title;
    const char* tooltip;
    const char* iconName;
    int iconNumber;
    int toolsetLeader;  // registration number of the tool set's leader, -2 for none
};

// The palette as the host sees it: every tool in the group of tool 0, tool sets led by the first
// tool with the same key.
const Registration kRegistrations[] = {
    {"CWR Circle by 2 or 3 points", "Circle by 2 or 3 points", "ToolCircleTTR", 2, -2},
    {"CWR Tangent Circle", "Tangent Circle", "ToolCircleTTR", 1, 0},
    {"CWR Fillet", "Fillet", "ToolCircleTTR", 3, -2},
    {"CWR Curvature circle", "Curvature circle", "ToolCircleTTR", 4, 0},
    {"CWR Extend curve with line", "Extend curve with line", "ToolExtendLine", 5, -2},
    {"CWR Extend curve with arc", "Extend curve with arc", "ToolExtendArc", 6, 4},
    {"CWR Extend curve smoothly", "Extend curve smoothly", "ToolExtendSmooth", 7, 4},
    {"CWR Connect", "Connect", "ToolJoin", 8, 2},
    {"CWR Trim", "Trim", "ToolTrim", 9, -2},
    {"CWR Arc center-start-end", "Arc center-start-end", "ToolArcCSE", 10, -2},
    {"CWR Arc by three points", "Arc by three points", "ToolArc3Pt", 11, 9},
    {"CWR Arc start-end-direction", "Arc start-end-direction", "ToolArcSED", 12, 9},
    {"CWR Orient", "Orient", "ToolJoin", 13, -2},
    {"CWR Straighten", "Straighten", "ToolJoin", 14, 2},
};

using Framework = ToolTest;

TEST_F(Framework, RegistersTheFourteenToolsWithTheirDescriptions) {
    const std::vector<wb::ToolInfo>& tools = bench().tools();
    ASSERT_EQ(tools.size(), std::size(kRegistrations));
    for (size_t i = 0; i < tools.size(); ++i) {
        const Registration& expected = kRegistrations[i];
        SCOPED_TRACE(expected.title);
        EXPECT_EQ(tools[i].title, expected.title);
        EXPECT_EQ(tools[i].tooltip, expected.tooltip);
        EXPECT_EQ(tools[i].iconName, expected.iconName);
        EXPECT_EQ(tools[i].iconBase, resources::kIconBase);
        EXPECT_EQ(tools[i].iconNumber, expected.iconNumber);
        EXPECT_EQ(tools[i].options, 1);
        EXPECT_EQ(tools[i].groupLeader, i == 0 ? CW_NO_TOOL_LEADER : 0);
        EXPECT_EQ(tools[i].toolsetLeader, expected.toolsetLeader);
    }
    // The annotators carry the tools' titles and stay off until a tool is selected.
    for (const Registration& expected : kRegistrations) {
        const auto found =
            std::find_if(bench().annotators().begin(), bench().annotators().end(),
                         [&expected](const wb::AnnotatorInfo& info) { return info.name == expected.title; });
        ASSERT_NE(found, bench().annotators().end()) << expected.title;
        EXPECT_FALSE(found->active) << expected.title;
    }
}

TEST_F(Framework, SelectingAToolSwitchesOnlyItsAnnotatorOn) {
    select(kArc3Pt);
    for (const wb::AnnotatorInfo& info : bench().annotators()) {
        EXPECT_EQ(info.active, info.name == kArc3Pt) << info.name;
    }
    select(kCircle23);
    for (const wb::AnnotatorInfo& info : bench().annotators()) {
        EXPECT_EQ(info.active, info.name == kCircle23) << info.name;
    }
}

// The first event after selection enters the idle state, whose entry clears the result, so a
// preview left from before the tool was deselected does not come back.
TEST_F(Framework, DeselectInTheMiddleDiscardsThePoints) {
    select(kArc3Pt);
    move({200, 200});
    click({200, 200});
    move({400, 200});
    click({400, 200});
    move({300, 100});
    ASSERT_EQ(bench().cursor(), kCursorThirdPoint);
    ASSERT_FALSE(OfKind(drawn(kArc3Pt), wb::Primitive::Kind::Line).empty());

    select(kCircle23);
    select(kArc3Pt);
    move({250, 250});
    EXPECT_EQ(bench().cursor(), kCursorFirstPoint);
    EXPECT_TRUE(OfKind(drawn(kArc3Pt), wb::Primitive::Kind::Line).empty());

    // The next click is a first point again: three new clicks make an arc of their own.
    const std::vector<wb::ArtId> before = allArt();
    click({250, 250});
    move({450, 250});
    click({450, 250});
    move({350, 150});
    click({350, 150});
    const std::vector<wb::ArtId> added = artAddedSince(before);
    ASSERT_EQ(added.size(), 1u);
    const wb::Art& arc = art(added.front());
    EXPECT_EQ(Of(arc.segments.front().anchor).x, 250);
    EXPECT_EQ(Of(arc.segments.back().anchor).x, 450);
}

struct DragCase {
    const char* tool;
    int dx;
    int dy;
    bool leavesPress;
};
void PrintTo(const DragCase& c, std::ostream* out) {
    *out << "{" << c.tool << ", " << c.dx << ", " << c.dy << ", " << c.leavesPress << "}";
}

class DragThreshold : public ToolTest, public ::testing::WithParamInterface<DragCase> {};

// The arc tools leave the first press at 3 pixels (dx² + dy² ≥ 9); the circle tool wants more
// than 3 pixels (> 9). The view is at zoom 1, so points are pixels.
TEST_P(DragThreshold, PressIsLeftOnlyBeyondTheThreshold) {
    const DragCase& c = GetParam();
    select(c.tool);
    const P press{300, 300};
    move(press);
    down(press);
    ASSERT_EQ(bench().cursor(), kCursorFirstPoint);
    drag({press.x + c.dx, press.y - c.dy});
    EXPECT_EQ(bench().cursor(), c.leavesPress ? kCursorSecondPoint : kCursorFirstPoint);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragThreshold,
                         ::testing::Values(DragCase{kArc3Pt, 2, 2, false}, DragCase{kArc3Pt, 3, 0, true},
                                           DragCase{kArc3Pt, 0, 3, true}, DragCase{kArcCSE, 2, 2, false},
                                           DragCase{kArcSED, 3, 1, true}, DragCase{kCircle23, 2, 2, false},
                                           DragCase{kCircle23, 3, 0, false}, DragCase{kCircle23, 3, 1, true}));

// The arc tools' press is guarded by the insertion point: on a locked layer the press stays in
// the idle state and the cursor says so until the document can take art again.
TEST_F(Framework, LockedLayerKeepsThreePointToolIdle) {
    lockCurrentLayer(true);
    select(kArc3Pt);
    move({200, 200});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
    click({200, 200});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
    move({400, 200});
    click({400, 200});
    move({300, 100});
    click({300, 100});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
    EXPECT_TRUE(bench().document().art.empty());
    EXPECT_TRUE(OfKind(drawn(kArc3Pt), wb::Primitive::Kind::Line).empty());

    lockCurrentLayer(false);
    move({200, 200});
    EXPECT_EQ(bench().cursor(), kCursorFirstPoint);
}

// Holding the alternate key while the third point is placed shows the other arc of the circle
// at once, without a pointer move: the tool-modifiers notification reaches the arc tool.
TEST_F(Framework, ModifierNotificationRefreshesTheArcPreview) {
    select(kArcCSE);
    move({300, 300});
    click({300, 300});
    move({400, 300});
    click({400, 300});
    move({300, 400});

    auto leftmostLine = [this] {
        int left = std::numeric_limits<int>::max();
        for (const wb::Primitive& line : OfKind(drawn(kArcCSE), wb::Primitive::Kind::Line)) {
            for (const CWViewPoint point : line.points) left = std::min(left, point.x);
        }
        return left;
    };
    // The quarter arc from (400, 300) to (300, 400) stays right of the centre's marker, which
    // reaches 10 pixels left of x = 300.
    EXPECT_GE(leftmostLine(), 290);
    ASSERT_EQ(bench().setModifiers(CW_MOD_OPTION), CW_OK);
    // The complementary arc sweeps through (200, 300).
    EXPECT_LE(leftmostLine(), 201);
    expectDrawnInsideInvalidated(kArcCSE);
    ASSERT_EQ(bench().setModifiers(0), CW_OK);
    EXPECT_GE(leftmostLine(), 290);
}

TEST_F(Framework, ModifierNotifierIsOnWhileAnArcToolListens) {
    auto notifierActive = [this] {
        for (const wb::NotifierInfo& info : bench().notifiers()) {
            if (info.type == CW_NOTIFY_TOOL_MODIFIERS_CHANGED) return info.active;
        }
        return false;
    };
    EXPECT_FALSE(notifierActive());
    select(kArc3Pt);
    EXPECT_TRUE(notifierActive());
    select(kCircle23);
    select(kArc3Pt);
    EXPECT_TRUE(notifierActive());
}

}  // namespace
}  // namespace cwtest
