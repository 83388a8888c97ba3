// The extend tools through the workbench: the golden gesture scripts replayed to check what the
// tools previewed (the piece, the readout, the centre mark) and what they wrote, by meaning: the
// line runs along the end tangent, the arc leaves the end tangentially on the circle through the
// pointer, the smooth cubic leaves and arrives smoothly.
#include "script_case.h"

namespace cwtest {
namespace {

inline constexpr const char* kExtendLine = "CWR Extend curve with line";

// The curve of the extend cases ends at (300, 200) heading along +x and starts at (100, 100)
// heading along −y.
const P kCurveEnd{300, 200};
const P kCurveStart{100, 100};

P ViewOf(CWViewPoint v) { return {static_cast<double>(v.x), static_cast<double>(v.y)}; }

double CrossOf(P u, P v) { return u.x * v.y - u.y * v.x; }
double DotOf(P u, P v) { return u.x * v.x + u.y * v.y; }

// Every anchor and every handle of the anchors from `first` on lies on the circle, and each
// anchor's handles are tangent to it.
void ExpectArcAnchors(const std::vector<CWPathSegment>& path, size_t first, size_t last, P centre, double radius) {
    for (size_t i = first; i <= last; ++i) {
        SCOPED_TRACE("anchor " + std::to_string(i));
        EXPECT_NEAR(Distance(AnchorOf(path[i]), centre), radius, 0.01);
        const P radial = AnchorOf(path[i]) - centre;
        for (const P handle : {Of(path[i].in), Of(path[i].out)}) {
            EXPECT_NEAR(DotOf(handle - AnchorOf(path[i]), radial), 0, 0.05 * radius);
        }
    }
}

class Extend : public ScriptCase {};

TEST_F(Extend, LineFromACurvedEndAddsAnAnchorOnTheTangentAndShowsItsLength) {
    run("extend-line-curved-end");
    EXPECT_EQ(cursorAt(lineOf("move 300 200")), kCursorOnPath);
    const int dragged = lineOf("drag 400 230");
    const std::vector<wb::Primitive> preview = drawnAt(dragged);
    const std::vector<wb::Primitive> lines = OfKind(preview, wb::Primitive::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    ExpectNear(ViewOf(lines[0].points[0]), view(kCurveEnd), "preview start");
    ExpectNear(ViewOf(lines[0].points[1]), view({400, 200}), "preview tip");
    std::string readout;
    EXPECT_TRUE(HasText(preview, "Length: ", &readout));
    EXPECT_NE(readout.find("100"), std::string::npos) << readout;
    EXPECT_EQ(cursorAt(dragged), kCursorOnPath);

    const std::vector<CWPathSegment>& curve = path("curve");
    ASSERT_EQ(curve.size(), 3u);
    ExpectNear(AnchorOf(curve[2]), {400, 200}, "new end");
    ExpectNear(Of(curve[2].in), {400, 200}, "new end's in handle");
    ExpectNear(Of(curve[1].out), kCurveEnd, "old end's out handle retracted");
    ExpectNear(Of(curve[1].in), Of(original("curve")[1].in), "old end's in handle kept");
    EXPECT_TRUE(drawnAt(lineOf("up 400 230")).empty());
}

TEST_F(Extend, LineOnAStraightEndMovesTheEndAnchor) {
    run("extend-line-straight-end");
    const std::vector<CWPathSegment>& line = path("line");
    ASSERT_EQ(line.size(), 2u);
    ExpectNear(AnchorOf(line[1]), {380, 500}, "end");
    ExpectNear(Of(line[1].in), {380, 500}, "in handle on the end");
    ExpectNear(AnchorOf(line[0]), {100, 500}, "start unchanged");
}

TEST_F(Extend, TheConstraintKeyRoundsTheLengthToTheRulerStep) {
    run("extend-line-rounded-length");
    std::string readout;
    EXPECT_TRUE(HasText(drawnAt(lineOf("drag 383.4 505 0x200")), "Length: ", &readout));
    EXPECT_EQ(readout, "Length: 85.000 pt");
    ExpectNear(AnchorOf(path("line")[1]), {385, 500}, "rounded end");
}

TEST_F(Extend, APointerBehindTheEndShowsAndCommitsNothing) {
    run("extend-line-behind-end");
    EXPECT_FALSE(drawnAt(lineOf("drag 330 200")).empty());
    EXPECT_TRUE(drawnAt(lineOf("drag 250 240")).empty());
    EXPECT_TRUE(SameSegments(path("curve"), original("curve")));
    EXPECT_EQ(cursorAt(lineOf("move 50 50")), kCursorTool);
}

TEST_F(Extend, ArcLeavesTheEndTangentiallyThroughThePointer) {
    run("extend-arc-curved-end");
    const std::vector<wb::Primitive> preview = drawnAt(lineOf("drag 400 300"));
    std::string readout;
    EXPECT_TRUE(HasText(preview, "Radius: ", &readout));
    EXPECT_NE(readout.find("100"), std::string::npos) << readout;
    // The centre cross: its two strokes meet at the centre.
    const P centreView = view({300, 300});
    int crossing = 0;
    for (const wb::Primitive& line : OfKind(preview, wb::Primitive::Kind::Line)) {
        const P a = ViewOf(line.points[0]);
        const P b = ViewOf(line.points[1]);
        if (Distance((a + b) * 0.5, centreView) < 1 && Distance(a, b) > 15) ++crossing;
    }
    EXPECT_EQ(crossing, 2);

    const std::vector<CWPathSegment>& curve = path("curve");
    ASSERT_GE(curve.size(), 3u);
    ExpectNear(AnchorOf(curve.back()), {400, 300}, "end at the pointer");
    ExpectArcAnchors(curve, 1, curve.size() - 1, {300, 300}, 100);
    const P leaving = Of(curve[1].out) - kCurveEnd;
    EXPECT_GT(leaving.x, 0);
    EXPECT_NEAR(leaving.y, 0, kFloatSlack);
    EXPECT_EQ(curve[1].corner, 0);
    const std::vector<int16_t> selection = finalAnchorStates("curve");
    for (size_t i = 0; i + 1 < selection.size(); ++i) EXPECT_EQ(selection[i], CW_SEGSEL_NONE) << i;
    EXPECT_EQ(selection.back(), CW_SEGSEL_ANCHOR);
}

TEST_F(Extend, APressOnAnchorZeroExtendsTheStart) {
    run("extend-arc-start");
    const std::vector<CWPathSegment>& curve = path("curve");
    ASSERT_GE(curve.size(), 3u);
    ExpectNear(AnchorOf(curve[0]), {0, 0}, "new start at the pointer");
    const size_t oldStart = curve.size() - 2;
    ExpectNear(AnchorOf(curve[oldStart]), kCurveStart, "old start");
    ExpectNear(AnchorOf(curve.back()), kCurveEnd, "end unchanged");
    ExpectArcAnchors(curve, 0, oldStart, {0, 100}, 100);
    // The arc arrives at the old start along the path's own direction there (+y).
    const P arriving = kCurveStart - Of(curve[oldStart].in);
    EXPECT_GT(arriving.y, 0);
    EXPECT_NEAR(arriving.x, 0, kFloatSlack);
    const std::vector<int16_t> selection = finalAnchorStates("curve");
    EXPECT_EQ(selection.front(), CW_SEGSEL_ANCHOR);
    for (size_t i = 1; i < selection.size(); ++i) EXPECT_EQ(selection[i], CW_SEGSEL_NONE) << i;
}

TEST_F(Extend, SmoothAddsASmoothAnchorAtThePointer) {
    run("extend-smooth-curved-end");
    EXPECT_EQ(OfKind(drawnAt(lineOf("drag 400 300")), wb::Primitive::Kind::Text).size(), 0u);
    EXPECT_FALSE(drawnAt(lineOf("drag 400 300")).empty());
    const std::vector<CWPathSegment>& curve = path("curve");
    ASSERT_EQ(curve.size(), 3u);
    const double third = Distance(kCurveEnd, {400, 300}) / 3;
    ExpectNear(AnchorOf(curve[2]), {400, 300}, "new anchor");
    ExpectNear(Of(curve[1].out), kCurveEnd + P{third, 0}, "leaves along the end tangent");
    ExpectNear(Of(curve[2].in), P{400, 300} - P{0, third}, "arrives along the mirrored tangent");
    EXPECT_NEAR(CrossOf(Of(curve[2].in) - AnchorOf(curve[2]), Of(curve[2].out) - AnchorOf(curve[2])), 0, 0.01);
    EXPECT_EQ(curve[1].corner, 0);
    EXPECT_EQ(curve[2].corner, 0);
}

TEST_F(Extend, ASelectedEndIsExtendedByAPressAnywhereAndADrag) {
    run("extend-selected-end-drag");
    EXPECT_TRUE(HasText(drawnAt(lineOf("drag 450 260")), "Length: "));
    ExpectNear(AnchorOf(path("curve").back()), {450, 200}, "new end");
}

TEST_F(Extend, ASelectedEndIsExtendedByClickThenClickWithoutPreviewBetween) {
    run("extend-selected-end-clicks");
    EXPECT_EQ(cursorAt(lineOf("move 430 280")), kCursorOnPath);
    EXPECT_TRUE(drawnAt(lineOf("move 430 280")).empty());
    EXPECT_TRUE(drawnAt(lineOf("move 420 250")).empty());
    const std::vector<CWPathSegment>& curve = path("curve");
    ASSERT_EQ(curve.size(), 3u);
    ExpectNear(AnchorOf(curve.back()), {420, 200}, "committed at the second click");
}

TEST_F(Extend, UndoRestoresThePathAndRedoBringsTheExtensionBack) {
    run("extend-undo-redo");
    const std::vector<CWPathSegment> extended = pathAt("curve", lineOf("up 400 300"));
    EXPECT_EQ(extended.size(), 3u);
    EXPECT_TRUE(SameSegments(pathAt("curve", lineOf("undo")), original("curve")));
    EXPECT_TRUE(SameSegments(pathAt("curve", lineOf("redo")), extended));
}

// ---- cases without a golden file ---------------------------------------------------------------

class ExtendTool : public ToolTest {};

// The closed path's last piece is the closing one; the smooth extension still leaves from the
// last anchor along the piece that ends there.
TEST_F(ExtendTool, SmoothOnAClosedPathLeavesTheLastAnchorAlongItsOwnPiece) {
    const wb::ArtId id = addPath(
        {Corner({100, 100}), Anchor({200, 100}, {150, 100}, {200, 100}), Anchor({200, 200}, {200, 150}, {200, 200})},
        true);
    select("CWR Extend curve smoothly");
    move({200, 200});
    down({200, 200});
    drag({230, 260});
    drag({260, 300});
    up({260, 300});
    const std::vector<CWPathSegment>& s = art(id).segments;
    ASSERT_EQ(s.size(), 4u);
    ExpectNear(AnchorOf(s[3]), {260, 300}, "new anchor");
    const P leaving = Of(s[2].out) - P{200, 200};
    EXPECT_NEAR(leaving.x, 0, kFloatSlack);
    EXPECT_GT(leaving.y, 0);
}

// A lone anchor has no end piece to continue: the smooth drag from it does nothing, and the
// release still ends the drag, so the next gesture extends another path as usual.
TEST_F(ExtendTool, SmoothFromALoneAnchorAddsNothingAndTheToolGoesOn) {
    const wb::ArtId lone = addPath({Corner({100, 100})}, false);
    const wb::ArtId id = addPath({Corner({100, 500}), Corner({300, 500})}, false);
    select("CWR Extend curve smoothly");
    move({100, 100});
    down({100, 100});
    drag({130, 160});
    up({130, 160});
    EXPECT_EQ(art(lone).segments.size(), 1u);
    move({300, 500});
    down({300, 500});
    drag({330, 560});
    up({330, 560});
    ASSERT_EQ(art(id).segments.size(), 3u);
    ExpectNear(AnchorOf(art(id).segments[2]), {330, 560}, "new anchor");
}

// A click starts following the selected end; undo can take the path away before the second
// click, which then adds nothing, and the tool is ready for the next extension.
TEST_F(ExtendTool, APathUndoTookAwayWhileFollowingIsNotExtended) {
    const wb::ArtId a = addPath({Corner({100, 100}), Corner({300, 100})}, false);
    const wb::ArtId b = addPath({Corner({400, 200}), Corner({600, 200})}, false);
    connectEnds({300, 100}, {400, 200});
    ASSERT_TRUE(bench().undo());
    select(kExtendLine);
    bench().selectAnchors(b, {1});
    move({700, 500});
    click({700, 500});
    ASSERT_TRUE(bench().redo());
    ASSERT_EQ(bench().document().art.count(b), 0u);
    move({700, 220});
    click({700, 220});
    const std::vector<CWPathSegment> joined = art(a).segments;
    ASSERT_EQ(joined.size(), 4u);
    move({600, 200});
    down({600, 200});
    drag({650, 200});
    drag({700, 200});
    up({700, 200});
    ASSERT_EQ(art(a).segments.size(), 4u);
    ExpectNear(AnchorOf(art(a).segments[3]), {700, 200}, "the joined path's end lengthened");
}

// A press on the curve, not on an anchor, extends the path's end, whichever end is nearer.
TEST_F(ExtendTool, APressOnTheCurveExtendsTheEnd) {
    const wb::ArtId id = addPath({Corner({100, 500}), Corner({200, 500}), Corner({300, 500})}, false);
    select(kExtendLine);
    move({120, 500});
    down({120, 500});
    drag({200, 530});
    drag({400, 530});
    up({400, 530});
    const std::vector<CWPathSegment>& s = art(id).segments;
    ASSERT_EQ(s.size(), 3u);
    ExpectNear(AnchorOf(s[0]), {100, 500}, "start unchanged");
    ExpectNear(AnchorOf(s[2]), {400, 500}, "end lengthened");
}

// A pointer on the end's tangent line has no circle through it that leaves the end tangentially.
TEST_F(ExtendTool, AnArcWithThePointerOnTheTangentLineIsNeitherDrawnNorAdded) {
    const wb::ArtId id = addPath({Corner({100, 500}), Corner({300, 500})}, false);
    select("CWR Extend curve with arc");
    move({300, 500});
    down({300, 500});
    drag({350, 520});
    EXPECT_FALSE(OfKind(drawn("CWR Extend curve with arc"), wb::Primitive::Kind::Line).empty());
    drag({400, 500});
    EXPECT_TRUE(OfKind(drawn("CWR Extend curve with arc"), wb::Primitive::Kind::Line).empty());
    EXPECT_TRUE(OfKind(drawn("CWR Extend curve with arc"), wb::Primitive::Kind::Text).empty());
    up({400, 500});
    EXPECT_EQ(art(id).segments.size(), 2u);
    ExpectNear(AnchorOf(art(id).segments[1]), {300, 500}, "end unchanged");
}

// Leaving the tool in the middle of a line extension takes its tangent snap line away.
TEST_F(ExtendTool, DeselectingDuringADragClearsTheTangentSnapLine) {
    addPath({Corner({100, 500}), Corner({300, 500})}, false);
    select(kExtendLine);
    move({300, 500});
    down({300, 500});
    drag({340, 500});
    select(kCurvature);
    bench().setSnapping(false);
    move({400, 502});
    EXPECT_FALSE(bench().lastSnap().snapped);
}

}  // namespace
}  // namespace cwtest
