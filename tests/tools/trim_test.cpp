// The trim tool through the workbench: which stretch it offers under the pointer, what a click
// leaves of open and closed paths (new ends exactly on the cutters, paint kept), and that undo
// and redo give the drawing before and after.
#include "tool_test.h"

#include <algorithm>
#include <map>

namespace cwtest {
namespace {

using Kind = wb::Primitive::Kind;

// Crossings of unrefined self-intersection candidates agree only to this.
constexpr double kLoopSlack = 0.1;

P First(const wb::Art& path) { return Of(path.segments.front().anchor); }
P Last(const wb::Art& path) { return Of(path.segments.back().anchor); }

// A full circle as four quarter arcs, anchors at `rotation` + k·90°.
std::vector<CWPathSegment> Circle(P centre, double radius, double rotation) {
    std::vector<CWPathSegment> anchors;
    for (int k = 0; k < 4; ++k) {
        const double angle = rotation + k * Pi() / 2;
        const Cubic before = ArcCubic(centre, radius, angle - Pi() / 2, angle);
        const Cubic after = ArcCubic(centre, radius, angle, angle + Pi() / 2);
        anchors.push_back(Anchor(after.p0, before.p2, after.p1));
    }
    return anchors;
}

class Trim : public ToolTest {
protected:
    // An empty document again, for the next case of a table.
    void startOver() {
        bench().newDocument();
        bench().setSnapping(false);
    }
    wb::ArtId line(P a, P b) { return addPath({Corner(a), Corner(b)}, false); }
    wb::ArtId polyline(const std::vector<P>& points, bool closed = false) {
        std::vector<CWPathSegment> anchors;
        for (const P& p : points) anchors.push_back(Corner(p));
        return addPath(anchors, closed);
    }

    // Every path of the document by id (closed flag and coordinates), for comparing drawings.
    using Drawing = std::map<wb::ArtId, std::pair<bool, std::vector<float>>>;
    Drawing drawing() {
        Drawing paths;
        for (const auto& [id, art] : bench().document().art) {
            auto& [closed, coordinates] = paths[id];
            closed = art.closed;
            for (const CWPathSegment& s : art.segments) {
                coordinates.insert(coordinates.end(), {s.in.x, s.in.y, s.anchor.x, s.anchor.y, s.out.x, s.out.y});
            }
        }
        return paths;
    }

    // The highlight: end markers (the outer squares) centred on the two points, in view pixels.
    void expectHighlightBetween(P a, P b) {
        std::vector<P> centres;
        for (const wb::Primitive& rect : OfKind(drawn(kTrim), Kind::Rect)) {
            if (rect.colorCode != 0) continue;  // the light inner squares
            centres.push_back({(rect.rect.left + rect.rect.right) / 2.0, (rect.rect.top + rect.rect.bottom) / 2.0});
        }
        ASSERT_EQ(centres.size(), 2u);
        const auto view = [&](P p) {
            const CWViewPoint v = bench().artworkToView(static_cast<float>(p.x), static_cast<float>(p.y));
            return P{static_cast<double>(v.x), static_cast<double>(v.y)};
        };
        EXPECT_LE(Distance(centres[0], view(a)), 1.0);
        EXPECT_LE(Distance(centres[1], view(b)), 1.0);
        EXPECT_FALSE(OfKind(drawn(kTrim), Kind::Line).empty());
        expectDrawnInsideInvalidated(kTrim);
    }
    void expectNoHighlight() {
        EXPECT_TRUE(OfKind(drawn(kTrim), Kind::Line).empty());
        EXPECT_TRUE(OfKind(drawn(kTrim), Kind::Rect).empty());
    }

    // The click left the drawing `after`; undo gives `before` back, redo `after` again.
    void expectUndoRedo(const Drawing& before) {
        ASSERT_FALSE(bench().undoTexts().empty());
        EXPECT_EQ(bench().undoTexts().back(), "Undo Trim");
        const auto after = drawing();
        ASSERT_TRUE(bench().undo());
        EXPECT_EQ(drawing(), before);
        ASSERT_TRUE(bench().redo());
        EXPECT_EQ(drawing(), after);
    }
};

bool Near(P a, P b, double slack = kFloatSlack) { return Distance(a, b) <= slack; }

TEST_F(Trim, NothingSelectedOffersNothing) {
    const wb::ArtId target = line({100, 500}, {500, 500});
    line({300, 300}, {300, 700});
    select(kTrim);
    move({400, 500});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
    expectNoHighlight();
    const auto before = drawing();
    click({400, 500});
    EXPECT_EQ(drawing(), before);
    EXPECT_TRUE(bench().undoTexts().empty());
    EXPECT_EQ(art(target).segments.size(), 2u);
}

TEST_F(Trim, CursorFollowsTheCuttersAndThePathUnderThePointer) {
    line({100, 500}, {500, 500});
    const wb::ArtId cutter = line({300, 300}, {300, 700});
    select(kTrim);
    bench().select({cutter});
    move({400, 500});
    EXPECT_EQ(bench().cursor(), kCursorOnPath);
    move({400, 600});
    EXPECT_EQ(bench().cursor(), kCursorTool);
    expectNoHighlight();
    // Deselecting the cutters is heard at once: the highlight goes without a move.
    move({400, 500});
    bench().selectNone();
    expectNoHighlight();
    move({400, 500});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
}

// Either side of the one crossing: the stretch from the crossing to the nearer end goes, and the
// new end lies exactly on the cutter.
TEST_F(Trim, LineCrossedOnceIsShortenedToTheCutter) {
    struct Case {
        P pointer;
        P removedEnd;
        P keptEnd;
    };
    for (const Case& c : {Case{{400, 500}, {500, 500}, {100, 500}}, Case{{200, 500}, {100, 500}, {500, 500}}}) {
        SCOPED_TRACE("pointer x = " + std::to_string(c.pointer.x));
        startOver();
        const wb::ArtId target = line({100, 500}, {500, 500});
        const wb::ArtId cutter = line({300, 300}, {300, 700});
        select(kTrim);
        bench().select({cutter});
        const auto before = drawing();
        move(c.pointer);
        EXPECT_EQ(bench().cursor(), kCursorOnPath);
        if (c.pointer.x > 300) {
            expectHighlightBetween({300, 500}, c.removedEnd);
        } else {
            expectHighlightBetween(c.removedEnd, {300, 500});
        }
        click(c.pointer);
        const wb::Art& trimmed = art(target);
        ASSERT_EQ(trimmed.segments.size(), 2u);
        EXPECT_FALSE(trimmed.closed);
        const P cut = c.pointer.x > 300 ? Last(trimmed) : First(trimmed);
        const P kept = c.pointer.x > 300 ? First(trimmed) : Last(trimmed);
        EXPECT_EQ(cut.x, 300);  // exactly on the cutting line, in single precision
        EXPECT_EQ(cut.y, 500);
        EXPECT_TRUE(Near(kept, c.keptEnd));
        EXPECT_EQ(bench().trace().back().undoText, "Undo Trim");
        EXPECT_EQ(bench().trace().back().redoText, "Redo Trim");
        // The pointer is now off the path: nothing more to offer there.
        expectNoHighlight();
        expectUndoRedo(before);
    }
}

TEST_F(Trim, LineCrossedTwiceIsCutInTwoKeepingItsPaint) {
    const wb::ArtId target = line({100, 500}, {500, 500});
    bench().mutableDocument().art.at(target).paint = wb::Paint({{"stroke", "#c00"}, {"stroke-width", "3"}});
    const wb::ArtId left = line({200, 300}, {200, 700});
    const wb::ArtId right = line({400, 300}, {400, 700});
    select(kTrim);
    bench().select({left, right});
    const auto before = drawing();
    const std::vector<wb::ArtId> artBefore = allArt();
    move({300, 500});
    expectHighlightBetween({200, 500}, {400, 500});
    click({300, 500});

    const wb::Art* second = created(artBefore);
    ASSERT_NE(second, nullptr);
    const wb::Art& first = art(target);
    EXPECT_EQ(Of(first.segments.front().anchor).x, 100);
    EXPECT_EQ(Last(first).x, 200);
    EXPECT_EQ(Last(first).y, 500);
    EXPECT_EQ(First(*second).x, 400);
    EXPECT_EQ(First(*second).y, 500);
    EXPECT_EQ(Last(*second).x, 500);
    EXPECT_FALSE(second->closed);
    EXPECT_EQ(second->paint, first.paint);
    EXPECT_EQ(second->layer, first.layer);
    // Right above the first piece in paint order.
    const std::vector<wb::ArtId> order = wb::paintOrder(bench().document());
    const auto at = std::find(order.begin(), order.end(), target);
    ASSERT_NE(at + 1, order.end());
    EXPECT_EQ(*(at + 1), second->id);
    expectUndoRedo(before);
}

// The second piece stays in the layer of the path it came from, whatever layer is current.
TEST_F(Trim, SecondPieceStaysInTheLayerOfThePathCut) {
    const wb::ArtId target = line({100, 500}, {500, 500});
    const wb::ArtId left = line({200, 300}, {200, 700});
    const wb::ArtId right = line({400, 300}, {400, 700});
    wb::Document& document = bench().mutableDocument();
    const wb::LayerId original = document.art.at(target).layer;
    wb::Layer other;
    other.id = original + 100;
    other.name = "Other";
    document.layers.push_back(other);
    document.currentLayer = other.id;
    lockCurrentLayer(true);
    select(kTrim);
    bench().select({left, right});
    const std::vector<wb::ArtId> artBefore = allArt();
    move({300, 500});
    click({300, 500});
    const wb::Art* second = created(artBefore);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->layer, original);
}

// A circle crossed by one line: the arc under the pointer goes, one open arc is left whose ends
// lie on the line. With anchors where the line crosses, and with the crossings inside pieces.
TEST_F(Trim, CircleCrossedByALineIsOpened) {
    const P centre{500, 500};
    for (const double rotation : {0.0, Pi() / 4}) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        startOver();
        const wb::ArtId circle = addPath(Circle(centre, 100, rotation), true);
        const wb::ArtId cutter = line({300, 500}, {700, 500});
        select(kTrim);
        bench().select({cutter});
        const auto before = drawing();
        const P top = OnCircle(centre, 100, 1.2);
        move(top);
        expectHighlightBetween({600, 500}, {400, 500});
        click(top);
        const wb::Art& arc = art(circle);
        EXPECT_FALSE(arc.closed);
        EXPECT_TRUE(Near(First(arc), {400, 500})) << First(arc).x << ", " << First(arc).y;
        EXPECT_TRUE(Near(Last(arc), {600, 500})) << Last(arc).x << ", " << Last(arc).y;
        EXPECT_EQ(First(arc).y, 500);
        EXPECT_EQ(Last(arc).y, 500);
        for (const CWPathSegment& s : arc.segments) {
            EXPECT_LE(s.anchor.y, 500 + kFloatSlack);  // the upper half is gone
            EXPECT_NEAR(Distance(Of(s.anchor), centre), 100, 0.01);
        }
        expectUndoRedo(before);
    }
}

// One crossing cannot cut a closed path in two: nothing is offered, wherever the pointer is;
// also when the crossing is reported twice (the cutter's two pieces meet on the circle).
TEST_F(Trim, ClosedPathCrossedOnceOffersNothing) {
    const P centre{500, 500};
    const P onCircle = OnCircle(centre, 100, Pi() / 5);
    const std::vector<std::vector<P>> cutters = {
        {centre, OnCircle(centre, 150, Pi() / 5)},
        {centre, onCircle, OnCircle(centre, 150, Pi() / 5)},
    };
    for (const std::vector<P>& points : cutters) {
        SCOPED_TRACE("cutter of " + std::to_string(points.size() - 1) + " pieces");
        startOver();
        addPath(Circle(centre, 100, 0.3), true);
        const wb::ArtId cutter = polyline(points);
        select(kTrim);
        bench().select({cutter});
        const auto before = drawing();
        for (const double angle : {0.2, 1.5, 3.0, 4.5, 6.0}) {
            move(OnCircle(centre, 100, angle));
            EXPECT_EQ(bench().cursor(), kCursorOnPath);
            expectNoHighlight();
            click(OnCircle(centre, 100, angle));
        }
        EXPECT_EQ(drawing(), before);
        EXPECT_TRUE(bench().undoTexts().empty());
    }
}

// A crossing at an anchor of the trimmed path is reported by both pieces meeting there, and a
// crossing where the cutter's two pieces meet by both of those: either way there is one cut.
TEST_F(Trim, CrossingReportedTwiceCutsOnce) {
    struct Case {
        const char* name;
        std::vector<P> target;
        std::vector<P> cutter;
    };
    const std::vector<Case> cases = {
        {"anchor of the trimmed path", {{100, 500}, {300, 500}, {500, 500}}, {{300, 300}, {300, 700}}},
        {"anchor of the cutter", {{100, 500}, {500, 500}}, {{300, 300}, {300, 500}, {300, 700}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        const wb::ArtId target = polyline(c.target);
        const wb::ArtId cutter = polyline(c.cutter);
        select(kTrim);
        bench().select({cutter});
        const auto before = drawing();
        const std::vector<wb::ArtId> artBefore = allArt();
        move({400, 500});
        expectHighlightBetween({300, 500}, {500, 500});
        click({400, 500});
        EXPECT_TRUE(artAddedSince(artBefore).empty());
        const wb::Art& trimmed = art(target);
        // No stub piece between the anchor and the cut point.
        EXPECT_EQ(trimmed.segments.size(), 2u);
        EXPECT_EQ(First(trimmed).x, 100);
        EXPECT_EQ(Last(trimmed).x, 300);
        EXPECT_EQ(Last(trimmed).y, 500);
        expectUndoRedo(before);
    }
}

// A trimmed end lies on the cutter; pointing at what is left offers nothing more, since the
// path already ends there.
TEST_F(Trim, PathEndingOnACutterOffersNothingThere) {
    const wb::ArtId target = line({100, 500}, {300, 500});
    const wb::ArtId cutter = line({300, 300}, {300, 700});
    select(kTrim);
    bench().select({cutter});
    move({200, 500});
    EXPECT_EQ(bench().cursor(), kCursorOnPath);
    expectNoHighlight();
    click({200, 500});
    EXPECT_EQ(art(target).segments.size(), 2u);
    EXPECT_TRUE(bench().undoTexts().empty());
}

// A selected path that crosses itself is its own cutter: across two of its pieces, and within
// one piece that loops.
TEST_F(Trim, SelectedPathCrossingItselfIsCutAtItsOwnCrossing) {
    {
        SCOPED_TRACE("crossing between pieces");
        const wb::ArtId zigzag = polyline({{100, 100}, {300, 300}, {300, 100}, {100, 300}});
        select(kTrim);
        bench().select({zigzag});
        const auto before = drawing();
        const std::vector<wb::ArtId> artBefore = allArt();
        move({300, 200});
        expectHighlightBetween({200, 200}, {200, 200});
        click({300, 200});
        const wb::Art* second = created(artBefore);
        ASSERT_NE(second, nullptr);
        const wb::Art& first = art(zigzag);
        ASSERT_EQ(first.segments.size(), 2u);
        EXPECT_TRUE(Near(Last(first), {200, 200}));
        ASSERT_EQ(second->segments.size(), 2u);
        EXPECT_TRUE(Near(First(*second), {200, 200}));
        EXPECT_TRUE(Near(Last(*second), {100, 300}));
        expectUndoRedo(before);
    }
    {
        SCOPED_TRACE("loop within one piece");
        startOver();
        const Cubic loop{{200, 100}, {600, 400}, {0, 400}, {400, 100}};
        const wb::ArtId path = addPath({Anchor(loop.p0, loop.p0, loop.p1), Anchor(loop.p3, loop.p2, loop.p3)}, false);
        select(kTrim);
        bench().select({path});
        const std::vector<wb::ArtId> artBefore = allArt();
        const P top{300, 325};  // the loop's far point, t = 0.5
        move(top);
        EXPECT_EQ(bench().cursor(), kCursorOnPath);
        click(top);
        const wb::Art* second = created(artBefore);
        ASSERT_NE(second, nullptr);
        const wb::Art& first = art(path);
        EXPECT_TRUE(Near(First(first), loop.p0));
        EXPECT_TRUE(Near(Last(*second), loop.p3));
        // Both new ends sit on the crossing, on the curve's axis of symmetry.
        EXPECT_NEAR(Last(first).x, 300, kLoopSlack);
        EXPECT_TRUE(Near(Last(first), First(*second), 2 * kLoopSlack));
        EXPECT_LT(Last(first).y, top.y - 50);
    }
}

// The release removes the stretch found before the press, wherever the pointer was dragged.
TEST_F(Trim, DragAfterThePressKeepsTheStretchFoundBeforeIt) {
    const wb::ArtId target = line({100, 500}, {500, 500});
    const wb::ArtId cutter = line({300, 300}, {300, 700});
    select(kTrim);
    bench().select({cutter});
    move({400, 500});
    down({400, 500});
    drag({200, 520});
    up({200, 520});
    EXPECT_EQ(First(art(target)).x, 100);
    EXPECT_EQ(Last(art(target)).x, 300);
}

// An undo changes the document without a message to the tool: the stretch found before it is
// neither drawn nor cut, and the tool goes on working on the drawing as it is now.
TEST_F(Trim, StretchFoundBeforeAnUndoIsNeitherDrawnNorCut) {
    const wb::ArtId target = line({100, 500}, {500, 500});
    const wb::ArtId near = line({150, 300}, {150, 700});
    const wb::ArtId left = line({200, 300}, {200, 700});
    const wb::ArtId right = line({400, 300}, {400, 700});
    const wb::ArtId far = line({470, 300}, {470, 700});
    select(kTrim);
    bench().select({near, left, right, far});
    move({300, 500});
    const std::vector<wb::ArtId> artBefore = allArt();
    click({300, 500});
    const wb::Art* second = created(artBefore);
    ASSERT_NE(second, nullptr);
    const wb::ArtId secondId = second->id;

    // Over the new piece, then undo: that piece is gone.
    move({485, 500});
    expectHighlightBetween({470, 500}, {500, 500});
    ASSERT_TRUE(bench().undo());
    EXPECT_EQ(bench().document().art.count(secondId), 0u);
    expectNoHighlight();
    move({485, 500});
    expectHighlightBetween({470, 500}, {500, 500});

    // Over the first piece, then undo: the path is whole again, and a click without a move
    // does not cut it with the stretch of its shorter self.
    ASSERT_TRUE(bench().redo());
    move({120, 500});
    expectHighlightBetween({100, 500}, {150, 500});
    ASSERT_TRUE(bench().undo());
    expectNoHighlight();
    const auto before = drawing();
    down({120, 500});
    up({120, 500});
    EXPECT_EQ(drawing(), before);
    EXPECT_EQ(Last(art(target)).x, 500);
    move({120, 500});
    expectHighlightBetween({100, 500}, {150, 500});
}

// The path under the pointer is gone after an undo that also changed the selection: the
// selection notification finds no stretch, and fails nothing.
TEST_F(Trim, UndoRemovingThePathUnderThePointerAndChangingTheSelection) {
    line({100, 500}, {500, 500});
    const wb::ArtId left = line({200, 300}, {200, 700});
    const wb::ArtId right = line({400, 300}, {400, 700});
    const wb::ArtId far = line({470, 300}, {470, 700});
    select(kTrim);
    bench().select({left, right, far});
    move({300, 500});
    const std::vector<wb::ArtId> artBefore = allArt();
    click({300, 500});
    const wb::Art* second = created(artBefore);
    ASSERT_NE(second, nullptr);
    bench().select({left, right, far, second->id});
    move({485, 500});
    expectHighlightBetween({470, 500}, {500, 500});
    ASSERT_TRUE(bench().undo());
    for (const wb::FollowUp& message : bench().trace().back().followUps) {
        EXPECT_EQ(message.result, CW_OK) << message.selector;
    }
    expectNoHighlight();
    move({485, 500});
    expectHighlightBetween({470, 500}, {500, 500});
}

// The selection notifier serves the tool only while it is selected; after undo and redo that
// change the selection the cutters are collected again.
TEST_F(Trim, CuttersFollowUndoAndRedoOfTheSelection) {
    line({100, 500}, {500, 500});
    const wb::ArtId cutter = line({300, 300}, {300, 700});
    select(kTrim);
    bench().select({cutter});
    move({400, 500});
    click({400, 500});
    bench().selectNone();
    move({200, 500});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
    ASSERT_TRUE(bench().undo());  // the drawing before the trim, cutter selected
    move({200, 500});
    EXPECT_EQ(bench().cursor(), kCursorOnPath);
    expectHighlightBetween({100, 500}, {300, 500});
    bench().selectNone();
    ASSERT_TRUE(bench().redo());
    move({200, 500});
    EXPECT_EQ(bench().cursor(), kCursorOnPath);

    const auto subscribed = [&] {
        for (const wb::NotifierInfo& n : bench().notifiers()) {
            if (n.type == CW_NOTIFY_SELECTION_CHANGED) return n.active;
        }
        return false;
    };
    EXPECT_TRUE(subscribed());
    select(kCurvature);
    EXPECT_FALSE(subscribed());
    select(kTrim);
    EXPECT_TRUE(subscribed());
}

}  // namespace
}  // namespace cwtest
