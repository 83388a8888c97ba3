// The straighten tool through the workbench: the golden gesture scripts replayed to check the
// levelled and rotated segments by meaning (anchors on the level, lengths kept, neighbours' handle
// offsets kept), the cursors that show the mode, and the anchor snap of a drag, which the host's
// own snapping switches off and so is tested here with it off.
#include "script_case.h"

namespace cwtest {
namespace {

inline constexpr const char* kStraighten = "CWR Straighten";

// r runs through (100, 500), (200, 500) and (300, 600).
const P kR0{100, 500};
const P kR1{200, 500};
const P kR2{300, 600};

void ExpectStraight(const CWPathSegment& a, const CWPathSegment& b) {
    ExpectNear(Of(a.out), Of(a.anchor), "out handle retracted");
    ExpectNear(Of(b.in), Of(b.anchor), "in handle retracted");
    EXPECT_NE(a.corner, 0);
    EXPECT_NE(b.corner, 0);
}

class Straighten : public ScriptCase {};

TEST_F(Straighten, AClickLevelsASegmentAboutTheMeanOfItsAnchors) {
    run("straighten-click");
    EXPECT_EQ(cursorAt(lineOf("move 50 50")), resources::kCursorStraightenNoMode);
    EXPECT_EQ(cursorAt(lineOf("move 5 1")), resources::kCursorStraightenHorizontal);
    EXPECT_FALSE(drawnAt(lineOf("move 5 1")).empty()) << "the segment as a click would leave it";
    const std::vector<CWPathSegment>& s = path("s");
    ASSERT_EQ(s.size(), 2u);
    ExpectNear(AnchorOf(s[0]), {0, 1}, "start");
    ExpectNear(AnchorOf(s[1]), {10, 1}, "end");
    ExpectStraight(s[0], s[1]);
}

TEST_F(Straighten, TheAlternateKeyMakesItVerticalInstead) {
    run("straighten-click-swap");
    EXPECT_EQ(cursorAt(lineOf("move 5 1 0x800")), resources::kCursorStraightenVertical);
    const std::vector<CWPathSegment>& s = path("s");
    ExpectNear(AnchorOf(s[0]), {5, 0}, "start");
    ExpectNear(AnchorOf(s[1]), {5, 2}, "end");
}

TEST_F(Straighten, TheCommandKeyKeepsTheHandlesAndNeighboursKeepTheirOffsets) {
    run("straighten-click-keep-handles");
    const std::vector<CWPathSegment>& before = original("k");
    const std::vector<CWPathSegment>& k = path("k");
    ASSERT_EQ(k.size(), 3u);
    ExpectNear(AnchorOf(k[0]), {100, 120}, "first anchor");
    ExpectNear(AnchorOf(k[1]), {300, 120}, "second anchor");
    ExpectNear(Of(k[0].out), {150, 170}, "handle carried along");
    ExpectNear(Of(k[1].in), {250, 170}, "handle carried along");
    ExpectNear(Of(k[1].out), {350, 70}, "the next segment's handle keeps its offset");
    ExpectNear(AnchorOf(k[2]), AnchorOf(before[2]), "the far anchor stays");
    for (size_t i = 0; i < k.size(); ++i) EXPECT_EQ(k[i].corner, before[i].corner) << i;
}

TEST_F(Straighten, ADragLevelsTheSegmentAtThePointersHeight) {
    run("straighten-drag");
    EXPECT_FALSE(drawnAt(lineOf("drag 180 340")).empty());
    const std::vector<CWPathSegment>& d = path("d");
    ExpectNear(AnchorOf(d[0]), {100, 340}, "start");
    ExpectNear(AnchorOf(d[1]), {300, 340}, "end");
}

TEST_F(Straighten, FromTheFirstAnchorOfAnOpenPathTheFirstSegmentTurns) {
    run("straighten-rotate-first-anchor");
    EXPECT_EQ(cursorAt(lineOf("move 100 500")), resources::kCursorStraightenRotate);
    EXPECT_FALSE(drawnAt(lineOf("drag 100 650")).empty());
    const std::vector<CWPathSegment>& r = path("r");
    ExpectNear(AnchorOf(r[0]), kR0, "pivot");
    ExpectNear(AnchorOf(r[1]), {100, 600}, "on the ray towards the pointer, length kept");
    ExpectNear(AnchorOf(r[2]), kR2, "the other segment's far end");
    ExpectStraight(r[0], r[1]);
}

TEST_F(Straighten, TheConstraintKeyTurnsInStepsOf45Degrees) {
    run("straighten-rotate-45");
    const std::vector<CWPathSegment>& r = path("r");
    ExpectNear(AnchorOf(r[2]), kR2, "pivot");
    ExpectNear(AnchorOf(r[1]), {200, 700}, "at 135 degrees, length kept");
    ExpectNear(AnchorOf(r[0]), kR0, "the other segment's far end");
}

TEST_F(Straighten, APressOnAnAnchorReleasedInPlaceChangesNothing) {
    run("straighten-anchor-press-in-place");
    EXPECT_TRUE(SameSegments(path("r"), original("r")));
}

TEST_F(Straighten, UndoRestoresTheSegmentAndRedoLevelsItAgain) {
    run("straighten-undo-redo");
    const std::vector<CWPathSegment> levelled = pathAt("s", lineOf("click 5 1"));
    EXPECT_FALSE(SameSegments(levelled, original("s")));
    EXPECT_TRUE(SameSegments(pathAt("s", lineOf("undo")), original("s")));
    EXPECT_TRUE(SameSegments(pathAt("s", lineOf("redo")), levelled));
}

// ---- cases without a golden file ---------------------------------------------------------------

class StraightenTool : public ToolTest {};

// With the host's snapping off, a drag within 16 pixels of one of the segment's anchors takes that
// anchor's level and marks it with the triple square; 20 pixels away it follows the pointer.
TEST_F(StraightenTool, ADragNearAnAnchorSnapsToItsLevel) {
    const wb::ArtId d = addPath({Corner({100, 300}), Corner({300, 320})}, false);
    select(kStraighten);
    move({200, 310});
    down({200, 310});
    drag({200, 330});
    drag({120, 300});
    EXPECT_TRUE(OfKind(drawn(kStraighten), wb::Primitive::Kind::Rect).empty()) << "20 pixels away";
    drag({110, 310});
    EXPECT_EQ(OfKind(drawn(kStraighten), wb::Primitive::Kind::Rect).size(), 3u) << "the triple square";
    up({110, 310});
    const std::vector<CWPathSegment>& s = art(d).segments;
    ExpectNear(AnchorOf(s[0]), {100, 300}, "start at its own level");
    ExpectNear(AnchorOf(s[1]), {300, 300}, "end at the start's level");
}

// The closing segment of a closed path runs from the last anchor back to the first.
TEST_F(StraightenTool, AClickOnTheClosingSegmentLevelsTheLastAndFirstAnchors) {
    const wb::ArtId t = addPath({Corner({100, 100}), Corner({300, 300}), Corner({90, 300})}, true);
    select(kStraighten);
    move({95, 200});
    EXPECT_EQ(bench().cursor(), resources::kCursorStraightenVertical);
    click({95, 200});
    const std::vector<CWPathSegment>& s = art(t).segments;
    ExpectNear(AnchorOf(s[0]), {95, 100}, "first anchor");
    ExpectNear(AnchorOf(s[2]), {95, 300}, "last anchor");
    ExpectNear(AnchorOf(s[1]), {300, 300}, "the third stays");
}

// A press on a middle anchor turns the segment whose direction the drag follows more closely.
TEST_F(StraightenTool, FromAMiddleAnchorTheSegmentAlongTheDragTurns) {
    const wb::ArtId r = addPath({Corner(kR0), Corner(kR1), Corner(kR2)}, false);
    select(kStraighten);
    move(kR1);
    down(kR1);
    drag({230, 540});  // along the segment towards (300, 600)
    drag({200, 650});
    up({200, 650});
    const std::vector<CWPathSegment>& s = art(r).segments;
    ExpectNear(AnchorOf(s[0]), kR0, "the segment before stays");
    ExpectNear(AnchorOf(s[2]), kR1 + P{0, Distance(kR1, kR2)}, "the segment after turned");
}

// A rotation about a smooth anchor turns its other handle too, so that it stays smooth; the
// alternate key makes it a corner and leaves that handle.
TEST_F(StraightenTool, ASmoothPivotStaysSmoothUnlessTheAlternateKeyIsHeld) {
    for (const uint16_t modifiers : {uint16_t{0}, uint16_t{CW_MOD_OPTION}}) {
        SCOPED_TRACE("modifiers " + std::to_string(modifiers));
        bench().newDocument();
        const wb::ArtId r = addPath({Anchor({200, 500}, {150, 500}, {250, 500}), Corner({300, 500})}, false);
        select(kStraighten);
        move({200, 500});
        down({200, 500}, modifiers);
        drag({210, 520}, modifiers);
        drag({200, 600}, modifiers);
        up({200, 600}, modifiers);
        const std::vector<CWPathSegment>& s = art(r).segments;
        ExpectNear(AnchorOf(s[1]), {200, 600}, "turned a quarter");
        if (modifiers == 0) {
            ExpectNear(Of(s[0].in), {200, 450}, "the other handle turned along");
        } else {
            ExpectNear(Of(s[0].in), {150, 500}, "the other handle stays");
        }
        EXPECT_NE(s[0].corner, 0) << "the straight rotated segment ends in corners";
    }
}

// The segment under the pointer can vanish between two events: here redo joins its path into
// another again. The tool drops that segment and goes on with the next event.
TEST_F(StraightenTool, ASegmentThatRedoTakesAwayIsDroppedFromThePreview) {
    const wb::ArtId a = addPath({Corner({100, 100}), Corner({300, 140})}, false);
    addPath({Corner({400, 200}), Corner({600, 230})}, false);
    connectEnds({300, 140}, {400, 200});
    ASSERT_TRUE(bench().undo());
    select("CWR Straighten");
    move({500, 215});
    ASSERT_TRUE(bench().redo());
    move({200, 120});
    click({200, 120});
    const std::vector<CWPathSegment>& s = art(a).segments;
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].anchor.y, 120.0f);
    EXPECT_EQ(s[1].anchor.y, 120.0f);
}

}  // namespace
}  // namespace cwtest
