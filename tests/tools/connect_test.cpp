// The connect tool through the workbench: the golden gesture scripts replayed to check the
// connection by meaning (one path through both paths' anchors, the curve leaving each end along
// its own direction, handle lengths from tension and balance), the adjustment's annotation, and
// that only the ends of open paths can be picked.
#include "script_case.h"

namespace cwtest {
namespace {

const P kEndOfA{300, 100};
const P kStartOfB{400, 200};
const double kGap = Distance(kEndOfA, kStartOfB);

class Connect : public ScriptCase {
protected:
    // Path a now runs (100, 100), (300, 100), (400, 200), (600, 200); the connecting curve
    // leaves a's end along +x and enters b's start along +x, with handles of these lengths.
    void expectAJoinedToB(double firstHandle, double secondHandle) {
        EXPECT_FALSE(existsAt("b", lineOfLast()));
        const std::vector<CWPathSegment>& a = path("a");
        ASSERT_EQ(a.size(), 4u);
        ExpectNear(AnchorOf(a[0]), {100, 100}, "a's start");
        ExpectNear(AnchorOf(a[1]), kEndOfA, "a's end");
        ExpectNear(AnchorOf(a[2]), kStartOfB, "b's start");
        ExpectNear(AnchorOf(a[3]), {600, 200}, "b's end");
        ExpectNear(Of(a[1].out), kEndOfA + P{firstHandle, 0}, "first handle");
        ExpectNear(Of(a[2].in), kStartOfB - P{secondHandle, 0}, "second handle");
        EXPECT_EQ(a[1].corner, 0);
        EXPECT_EQ(a[2].corner, 0);
        EXPECT_NE(finalMark("a").bits & CW_ATTR_SELECTED, 0);
    }
    int lineOfLast() { return lineOf(lastStep_); }
    std::string lastStep_;
};

TEST_F(Connect, ClickingTwoEndsJoinsThePathsWithHandlesAThirdOfTheGap) {
    run("connect-two-lines-clicks");
    lastStep_ = "click 400 200";
    EXPECT_EQ(cursorAt(lineOf("move 300 100")), kCursorOnPath);
    EXPECT_EQ(cursorAt(lineOf("move 350 150")), kCursorTool);
    EXPECT_EQ(OfKind(drawnAt(lineOf("move 350 150")), wb::Primitive::Kind::Line).size(), 1u) << "the rubber line";
    EXPECT_EQ(cursorAt(lineOf("move 400 200")), kCursorOnPath);
    EXPECT_GT(OfKind(drawnAt(lineOf("move 400 200")), wb::Primitive::Kind::Line).size(), 1u) << "the curve";
    expectAJoinedToB(kGap / 3, kGap / 3);
}

TEST_F(Connect, DraggingFromOneEndToTheOtherJoinsThemToo) {
    run("connect-drag-end-to-end");
    lastStep_ = "up 400 200";
    expectAJoinedToB(kGap / 3, kGap / 3);
}

// One axis length across the gap multiplies both handles by 5, and the adjustment shows both
// axes with arrowheads and the pointer's feet on them.
TEST_F(Connect, DraggingOneAxisLengthAcrossTheGapGivesHandlesOfFiveThirds) {
    run("connect-adjust-tension");
    lastStep_ = "up 223.2233 376.7767";
    const std::vector<wb::Primitive> adjusting = drawnAt(lineOf("drag 223.2233 376.7767"));
    EXPECT_EQ(OfKind(adjusting, wb::Primitive::Kind::Polygon).size(), 2u) << "arrowheads";
    EXPECT_EQ(OfKind(adjusting, wb::Primitive::Kind::Rect).size(), 2u) << "feet on the axes";
    expectAJoinedToB(kGap * 5 / 3, kGap * 5 / 3);
}

TEST_F(Connect, BalanceStopsAtOneHoweverFarThePointerMovesAlongTheGap) {
    run("connect-adjust-balance");
    lastStep_ = "up 700 500";
    expectAJoinedToB(kGap * 2 / 3, 0);
}

TEST_F(Connect, TwoEndsOfOnePathCloseIt) {
    run("connect-closes-path");
    const wb::Art& c = finalArt("c");
    EXPECT_TRUE(c.closed);
    ASSERT_EQ(c.segments.size(), 3u);
    const double third = 200.0 / 3;
    const double diagonal = third / std::sqrt(2.0);
    ExpectNear(AnchorOf(c.segments[0]), {100, 500}, "start");
    ExpectNear(AnchorOf(c.segments[2]), {300, 500}, "end");
    ExpectNear(Of(c.segments[2].out), P{300, 500} + P{diagonal, -diagonal}, "leaves as c arrives");
    ExpectNear(Of(c.segments[0].in), P{100, 500} - P{diagonal, diagonal}, "enters as c leaves");
    EXPECT_EQ(c.segments[0].corner, 0);
}

TEST_F(Connect, AMiddleAnchorOrAPointOnTheCurveIsNoEnd) {
    run("connect-middle-anchor");
    EXPECT_EQ(cursorAt(lineOf("move 200 600")), kCursorTool);
    EXPECT_EQ(cursorAt(lineOf("move 200 100")), kCursorTool);
    for (const char* id : {"a", "b", "c"}) {
        EXPECT_TRUE(SameSegments(path(id), original(id))) << id;
    }
    EXPECT_FALSE(finalArt("c").closed);
}

TEST_F(Connect, ReleasingOverNothingChangesNothing) {
    run("connect-release-over-nothing");
    for (const char* id : {"a", "b", "c"}) {
        EXPECT_TRUE(SameSegments(path(id), original(id))) << id;
    }
    EXPECT_EQ(cursorAt(lineOf("move 50 50")), kCursorTool);
    EXPECT_TRUE(drawnAt(lineOf("move 50 50")).empty());
}

TEST_F(Connect, UndoBringsBothPathsBackAndRedoJoinsThemAgain) {
    run("connect-undo-redo");
    const int undone = lineOf("undo");
    ASSERT_TRUE(existsAt("b", undone));
    EXPECT_TRUE(SameSegments(pathAt("a", undone), original("a")));
    EXPECT_TRUE(SameSegments(pathAt("b", undone), original("b")));
    const int redone = lineOf("redo");
    EXPECT_FALSE(existsAt("b", redone));
    EXPECT_EQ(pathAt("a", redone).size(), 4u);
}

// ---- cases without a golden file ---------------------------------------------------------------

class ConnectTool : public ToolTest {
protected:
    // Paths a (100, 100)–(300, 100) and b (400, 200)–(600, 200); a's end clicked, then b's start
    // pressed and dragged into the adjustment.
    void startAdjustingAToB() {
        a_ = addPath({Corner({100, 100}), Corner({300, 100})}, false);
        b_ = addPath({Corner({400, 200}), Corner({600, 200})}, false);
        select("CWR Connect");
        move({300, 100});
        click({300, 100});
        move({400, 200});
        down({400, 200});
        drag({380, 230});
    }
    wb::ArtId a_ = 0;
    wb::ArtId b_ = 0;
};

// Ends closer than a quarter of the view still get axes of that quarter, so one axis length
// across the gap is a fixed distance on screen.
TEST_F(ConnectTool, CloseEndsStillGetAxesOfAQuarterOfTheView) {
    const wb::ArtId a = addPath({Corner({100, 100}), Corner({300, 100})}, false);
    const wb::ArtId b = addPath({Corner({310, 100}), Corner({500, 100})}, false);
    select("CWR Connect");
    move({300, 100});
    click({300, 100});
    move({310, 100});
    down({310, 100});
    const CWRealRect bounds = bench().view().bounds;
    const double quarter = std::min(bounds.right - bounds.left, bounds.top - bounds.bottom) / 4;
    drag({310, 110});
    drag({310, 100 + quarter});
    up({310, 100 + quarter});
    EXPECT_EQ(bench().document().art.count(b), 0u);
    const std::vector<CWPathSegment>& s = art(a).segments;
    ASSERT_EQ(s.size(), 4u);
    EXPECT_NEAR(Distance(Of(s[1].out), Of(s[1].anchor)), 10.0 * 5 / 3, 0.01);
}

// Picking the same end twice joins nothing: joining an end to itself would fold the path back.
TEST_F(ConnectTool, TheFirstEndIsNoSecondEnd) {
    const wb::ArtId a = addPath({Corner({100, 100}), Corner({200, 150}), Corner({300, 100})}, false);
    const std::vector<CWPathSegment> before = art(a).segments;
    select("CWR Connect");
    move({300, 100});
    click({300, 100});
    move({300, 100});
    EXPECT_EQ(bench().cursor(), kCursorTool);
    click({300, 100});
    EXPECT_FALSE(art(a).closed);
    EXPECT_TRUE(SameSegments(art(a).segments, before));
}

// The tension and balance guides go with the adjustment; left behind they would pull the pointer
// onto invisible lines.
TEST_F(ConnectTool, TheAdjustmentGuidesGoWhenItEnds) {
    startAdjustingAToB();
    up({380, 230});
    move({421, 181});  // a pixel off the balance guide through (400, 200) at 135 degrees
    EXPECT_FALSE(bench().lastSnap().snapped) << bench().lastSnap().target;
}

// A retracted end takes its direction from the neighbour's handle; with that retracted too the
// curve's handle there has no length.
TEST_F(ConnectTool, AnEndWithoutADirectionGetsAHandleOfNoLength) {
    const wb::ArtId a = addPath({Corner({100, 100}), Anchor({200, 100}, {200, 100}, {200, 100})}, false);
    const wb::ArtId b =
        addPath({Anchor({300, 200}, {300, 200}, {300, 200}), Anchor({400, 300}, {300, 300}, {400, 300})}, false);
    select("CWR Connect");
    move({200, 100});
    click({200, 100});
    move({300, 200});
    click({300, 200});
    EXPECT_EQ(bench().document().art.count(b), 0u);
    const std::vector<CWPathSegment>& s = art(a).segments;
    ASSERT_EQ(s.size(), 4u);
    const double third = Distance({200, 100}, {300, 200}) / 3;
    // a's end: its own in handle is retracted, so the direction comes from (100, 100): +x.
    EXPECT_NEAR(Distance(Of(s[1].out), P{200 + third, 100}), 0, kFloatSlack);
    // b's start: its out handle is retracted, the next anchor's in handle (300, 300) gives −y.
    EXPECT_NEAR(Distance(Of(s[2].in), P{300, 200 - third}), 0, kFloatSlack);
}

// Tension grows as a power of the drag, so a pointer dragged far enough across the gap asks for
// handles longer than any coordinate the path can hold: no connection is offered then, and the
// release leaves both paths as they were instead of writing infinite handles.
TEST_F(ConnectTool, HandlesBeyondTheCoordinateRangeConnectNothing) {
    startAdjustingAToB();
    const std::vector<CWPathSegment> before = art(a_).segments;
    drag({-1e6f, 1e6f});
    up({-1e6f, 1e6f});
    EXPECT_EQ(bench().document().art.count(b_), 1u);
    EXPECT_TRUE(SameSegments(art(a_).segments, before));
}

// Between the two clicks redo can take the first end's path away: the second click then
// connects nothing, and the next connection works as usual.
TEST_F(ConnectTool, AFirstEndThatRedoTakesAwayConnectsNothing) {
    const wb::ArtId a = addPath({Corner({100, 100}), Corner({300, 100})}, false);
    const wb::ArtId b = addPath({Corner({400, 200}), Corner({600, 200})}, false);
    connectEnds({300, 100}, {400, 200});
    ASSERT_TRUE(bench().undo());
    move({600, 200});
    click({600, 200});
    ASSERT_TRUE(bench().redo());
    ASSERT_EQ(bench().document().art.count(b), 0u);
    const std::vector<CWPathSegment> joined = art(a).segments;
    move({100, 100});
    click({100, 100});
    EXPECT_TRUE(SameSegments(art(a).segments, joined));
    EXPECT_FALSE(art(a).closed);
    move({100, 100});
    click({100, 100});
    move({600, 200});
    click({600, 200});
    EXPECT_TRUE(art(a).closed);
}

}  // namespace
}  // namespace cwtest
