// The host's own selection tools and edits: the direct selection by area, moving and deleting the
// selection, and the layer states; each edit one named undo step.
#include "bench_test.h"

#include <limits>

namespace cwtest {
namespace {

using Pick = wb::Workbench::Pick;

// The line and the box stand on the first layer and one path stands alone on 'Ink', so a change to
// the state of 'Ink' can be checked against that single path.
class HostEditsTest : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
        // The result of artNew is passed on as it is, so a refusal shows in what runMenu returns.
        // Other selectors are answered with CW_OK.
        handle([&](const Message& m, Suites& s) {
            // The menu item makes a path on the current layer, as a drawing tool would.
            if (m.selector != std::string(CW_SEL_GO)) return CW_OK;
            CWArt art = nullptr;
            return s.art().artNew(CW_ART_PATH, CW_PLACE_ABOVE, nullptr, &art);
        });
        setDocument([&](wb::Document& d) {
            first_ = d.currentLayer;
            // The handles sit one unit to either side of their anchors, so that a move can show
            // that they travel along.
            line_ = addSegments(d, {smooth({0, 0}, {-1, 0}, {1, 0}), smooth({10, 0}, {9, 0}, {11, 0}), corner(20, 0)});
            box_ = addPath(d, {{0, 20}, {10, 20}, {10, 30}}, true);
            second_ = wb::addLayer(d, "Ink");
            inked_ = addPath(d, {{0, 40}, {10, 40}}, false, second_);
        });
    }

    std::vector<int16_t> anchorsOf(wb::ArtId id) const { return anchorStates(workbench_->document(), id); }

    wb::LayerId first_ = 0, second_ = 0;
    wb::ArtId line_ = 0, box_ = 0, inked_ = 0;
};

constexpr int16_t N = CW_SEGSEL_NONE;
constexpr int16_t A = CW_SEGSEL_ANCHOR;

TEST_F(HostEditsTest, AnAreaPicksTheAnchorsInItReplacingAddingOrToggling) {
    // The steps build on one another: each starts from the selection the one before left. An area
    // is given as left, top, right, bottom, with top the larger y. In the toggle step, x from -1
    // to 11 and y from -1 to 21 take in (0, 0), (10, 0), (0, 20) and (10, 20), so found is 4 and
    // the line goes from A, N, A to N, A, A; the box's (10, 30) stays outside.
    const struct {
        const char* what;
        CWRealRect area;
        Pick pick;
        size_t found;
        std::vector<int16_t> line, box;
        std::vector<wb::ArtId> selected;
    } steps[] = {
        {"the line's end", {19, 1, 21, -1}, Pick::Replace, 1, {N, N, A}, {N, N, N}, {line_}},
        {"its start as well", {-1, 1, 1, -1}, Pick::Add, 1, {A, N, A}, {N, N, N}, {line_}},
        {"a row across both paths, toggled", {-1, 21, 11, -1}, Pick::Toggle, 4, {N, A, A}, {A, A, N}, {line_, box_}},
        {"nothing: the selection is emptied", {100, 101, 101, 100}, Pick::Replace, 0, {N, N, N}, {N, N, N}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The count is of the anchors inside the area, not of those selected afterwards: the
        // second step finds 1 while two are selected, and toggling one off still counts it.
        EXPECT_EQ(bench().selectAnchorsIn(step.area, step.pick), step.found);
        EXPECT_EQ(anchorsOf(line_), step.line);
        EXPECT_EQ(anchorsOf(box_), step.box);
        EXPECT_EQ(bench().selection(), step.selected);
    }
    EXPECT_TRUE(bench().undoTexts().empty());
}

TEST_F(HostEditsTest, AnAreaPassesOverArtOnLockedOrHiddenLayers) {
    const CWRealRect row{-1, 41, 1, 39};  // only the inked line's start
    bench().setLayerLocked(second_, true);
    EXPECT_EQ(bench().selectAnchorsIn(row, Pick::Replace), 0u);
    bench().setLayerLocked(second_, false);
    bench().setLayerVisible(second_, false);
    EXPECT_EQ(bench().selectAnchorsIn(row, Pick::Replace), 0u);
    bench().setLayerVisible(second_, true);
    // With the layer unlocked and shown again the same area finds its anchor, so the zeros above
    // came from the layer's state and not from the area.
    EXPECT_EQ(bench().selectAnchorsIn(row, Pick::Replace), 1u);
    EXPECT_EQ(bench().selection(), std::vector<wb::ArtId>{inked_});
}

// What is selected is kept beside the art: a selection of every object, its anchors, and none
// again copies no art object, so a large selection costs no copy of the drawing.
TEST_F(HostEditsTest, SelectingWritesNoArt) {
    // Each check compares with this copy from before the first command, not with the state after
    // the previous one.
    const wb::Document before = bench().document();
    const auto writtenArt = [&] {
        size_t written = 0;
        forEachDifference(before.art, bench().document().art, [&](wb::ArtId, const wb::Art*, const wb::Art*) {
            ++written;
            return true;
        });
        return written;
    };
    bench().selectAll();
    // With nothing selected, the count of zero below would prove nothing.
    ASSERT_FALSE(bench().selection().empty());
    EXPECT_EQ(writtenArt(), 0u);
    bench().selectAnchorsIn({9, 1, 11, -1}, Pick::Toggle);
    EXPECT_EQ(writtenArt(), 0u);
    bench().selectNone();
    EXPECT_TRUE(bench().selection().empty());
    EXPECT_EQ(writtenArt(), 0u);
}

TEST_F(HostEditsTest, AMoveTakesTheSelectedAnchorsWithTheirHandlesAsOneStep) {
    bench().selectAnchorsIn({9, 1, 11, -1}, Pick::Replace);  // the line's middle anchor
    bench().select({box_});
    // Added after the box is selected, so that the move covers one anchor of the line and the
    // whole box. The area ends at y 1, well short of the box's (10, 20).
    bench().selectAnchorsIn({9, 1, 11, -1}, Pick::Add);
    bench().moveSelection(5, -2);
    const wb::Art& line = artOf(bench(), line_);
    // The unselected neighbour stays put. The middle anchor goes from (10, 0) to (10 + 5, 0 - 2) =
    // (15, -2), and its handles from x 9 and 11 to 14 and 16.
    EXPECT_EQ(line.segments[0].anchor.x, 0);
    EXPECT_EQ(line.segments[1].anchor.x, 15);
    EXPECT_EQ(line.segments[1].anchor.y, -2);
    EXPECT_EQ(line.segments[1].in.x, 14);
    EXPECT_EQ(line.segments[1].out.x, 16);
    EXPECT_EQ(artOf(bench(), box_).segments[2].anchor.y, 28);  // the whole box
    EXPECT_EQ(bench().undoTexts(), std::vector<std::string>{"Undo Move"});
    EXPECT_EQ(bench().trace().back().undoStep, "Undo Move");
    // One undo must put back both objects, since the move was a single step for the whole
    // selection.
    ASSERT_TRUE(bench().undo());
    EXPECT_EQ(artOf(bench(), line_).segments[1].anchor.x, 10);
    EXPECT_EQ(artOf(bench(), box_).segments[2].anchor.y, 30);
    EXPECT_EQ(bench().redoTexts(), std::vector<std::string>{"Redo Move"});
}

TEST_F(HostEditsTest, DeleteRemovesTheSelectedArtAsOneStep) {
    bench().selectAnchorsIn({-1, 1, 21, -1}, Pick::Replace);  // every anchor: the object goes whole
    bench().selectAnchorsIn({-1, 31, 11, 19}, Pick::Add);
    bench().deleteSelection();
    EXPECT_EQ(findArt(bench().document(), line_), nullptr);
    EXPECT_EQ(findArt(bench().document(), box_), nullptr);
    EXPECT_NE(findArt(bench().document(), inked_), nullptr);
    EXPECT_EQ(bench().undoTexts(), std::vector<std::string>{"Undo Delete"});
    ASSERT_TRUE(bench().undo());
    EXPECT_EQ(artOf(bench(), line_).segments.size(), 3u);
    // Undo brings back the selection together with the art.
    EXPECT_EQ(bench().selection(), (std::vector<wb::ArtId>{line_, box_}));
}

// The paths of the first layer in paint order, each as its anchors and whether it is closed.
std::vector<std::string> PathsOf(const wb::Workbench& bench) {
    std::vector<std::string> paths;
    // Only art listed directly in the first layer is walked. Coordinates are cut to whole numbers
    // in the text, so a fractional difference would not show.
    for (wb::ArtId id : bench.document().layers.front().art) {
        const wb::Art& path = artOf(bench, id);
        std::string text;
        for (const CWPathSegment& s : path.segments)
            text +=
                std::to_string(static_cast<int>(s.anchor.x)) + "," + std::to_string(static_cast<int>(s.anchor.y)) + " ";
        paths.push_back(text + (path.closed ? "closed" : "open"));
    }
    return paths;
}

TEST_F(HostEditsTest, DeletingSomeAnchorsOfAPathTakesOnlyThoseAsOneStep) {
    const std::vector<std::string> drawing = {"0,0 10,0 20,0 30,0 40,0 open", "0,20 10,20 10,30 0,30 closed"};
    // A run left with a single anchor is dropped: taking 1 and 3 of the line's five leaves 0, 2
    // and 4 each alone, so nothing of it remains. A closed path opens at the gap and starts with
    // the anchor after it: taking 1 of the square's four leaves 2, 3, 0 in that order. Taking 0
    // and 2 leaves 1 and 3 alone, so the square goes too. Pieces of a split stand where the old
    // path stood in the paint order.
    const struct {
        const char* what;
        bool ofTheSquare;
        std::vector<int> anchors;
        std::vector<std::string> left;
    } cases[] = {
        {"an end of an open path", false, {4}, {"0,0 10,0 20,0 30,0 open", drawing[1]}},
        {"an inner anchor splits it", false, {2}, {"0,0 10,0 open", "30,0 40,0 open", drawing[1]}},
        {"a piece of one anchor goes", false, {1}, {"20,0 30,0 40,0 open", drawing[1]}},
        {"two apart: three pieces", false, {1, 3}, {drawing[1]}},
        {"an anchor of a closed path opens it there", true, {1}, {drawing[0], "10,30 0,30 0,20 open"}},
        {"its first anchor", true, {0}, {drawing[0], "10,20 10,30 0,30 open"}},
        {"two of a closed path split it", true, {0, 2}, {drawing[0]}},
        {"every anchor: the path goes", false, {0, 1, 2, 3, 4}, {drawing[1]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wb::ArtId line = 0, square = 0;
        // The new document also starts without undo steps, which is why exactly one is expected
        // after the delete.
        setDocument([&](wb::Document& d) {
            line = addPath(d, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, false);
            square = addPath(d, {{0, 20}, {10, 20}, {10, 30}, {0, 30}}, true);
        });
        ASSERT_EQ(PathsOf(bench()), drawing);
        bench().selectAnchors(c.ofTheSquare ? square : line, c.anchors);
        bench().deleteSelection();
        EXPECT_EQ(PathsOf(bench()), c.left);
        EXPECT_TRUE(bench().selection().empty());
        EXPECT_EQ(bench().undoTexts(), std::vector<std::string>{"Undo Delete"});
        ASSERT_TRUE(bench().undo());
        EXPECT_EQ(PathsOf(bench()), drawing);
        // The path comes back under its old id, even where the delete had split it or removed it
        // whole.
        EXPECT_EQ(bench().selection(), std::vector<wb::ArtId>{c.ofTheSquare ? square : line});
    }
}

// What would change nothing is refused, and makes no step.
TEST_F(HostEditsTest, EditsThatWouldDoNothingAreRefused) {
    const float huge = std::numeric_limits<float>::max();
    // The order of the entries matters, because they share one document: the first two need an
    // empty selection, and later ones select the line.
    const struct {
        const char* message;
        std::function<void(wb::Workbench&)> edit;
    } refused[] = {
        {"nothing is selected to move", [](wb::Workbench& b) { b.moveSelection(1, 0); }},
        {"nothing is selected to delete", [](wb::Workbench& b) { b.deleteSelection(); }},
        {"a move by no distance changes nothing",
         [&](wb::Workbench& b) {
             b.select({line_});
             b.moveSelection(0, 0);
         }},
        {"the move would take a point beyond the range of artwork coordinates",
         [&](wb::Workbench& b) {
             // The first move takes the anchors to about the largest float and is accepted. Adding
             // the same distance again would overflow, so the second move is the one that throws.
             b.select({line_});
             b.moveSelection(huge, 0);
             b.moveSelection(huge, 0);
         }},
        {"the layer 'Ink' is shown already", [&](wb::Workbench& b) { b.setLayerVisible(second_, true); }},
        {"the layer 'Ink' is unlocked already", [&](wb::Workbench& b) { b.setLayerLocked(second_, false); }},
        {"the layer 'Layer 1' is the current layer already", [&](wb::Workbench& b) { b.setCurrentLayer(first_); }},
        {"no layer with id 99", [](wb::Workbench& b) { b.setCurrentLayer(99); }},
    };
    for (const auto& [message, edit] : refused) {
        SCOPED_TRACE(message);
        const size_t steps = bench().undoTexts().size();
        // An edit that returns normally is recorded as a failure, and the text of the error must
        // match exactly, not just in part.
        try {
            edit(bench());
            ADD_FAILURE() << "done";
        } catch (const wb::Error& error) {
            EXPECT_EQ(error.what(), std::string(message));
        }
        EXPECT_LE(bench().undoTexts().size(), steps + 1);  // the first of two huge moves stands
    }
}

// Each layer change is a named step; hiding or locking deselects the layer's art; new art goes to
// the current layer and is refused there when it is locked.
TEST_F(HostEditsTest, LayerStatesAreNamedStepsAndRuleWhereArtCanGo) {
    const struct {
        const char* step;
        std::function<void(wb::Workbench&)> change;
        bool deselects;
    } changes[] = {
        {"Undo Hide Layer", [&](wb::Workbench& b) { b.setLayerVisible(second_, false); }, true},
        {"Undo Lock Layer", [&](wb::Workbench& b) { b.setLayerLocked(second_, true); }, true},
        {"Undo Change Current Layer", [&](wb::Workbench& b) { b.setCurrentLayer(second_); }, false},
    };
    for (const auto& [step, change, deselects] : changes) {
        SCOPED_TRACE(step);
        // The path is selected anew in each round, because hiding or locking its layer empties the
        // selection. The undo at the end of the round restores the layer, so the changes do not
        // combine.
        bench().select({inked_});
        const wb::Document before = bench().document();
        change(bench());
        EXPECT_EQ(bench().undoTexts().back(), step);
        EXPECT_EQ(bench().selection().empty(), deselects);
        ASSERT_TRUE(bench().undo());
        EXPECT_EQ(bench().document().currentLayer, before.currentLayer);
        EXPECT_EQ(wb::findLayer(bench().document(), second_)->visible, true);
        EXPECT_EQ(wb::findLayer(bench().document(), second_)->locked, false);
    }

    bench().setCurrentLayer(second_);
    ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
    // second_ was added last, so it is layers.back(), and the path the menu item makes is placed
    // on top, at the end of the layer's art.
    const wb::ArtId made = bench().document().layers.back().art.back();
    EXPECT_EQ(artOf(bench(), made).layer, second_);
    bench().setLayerLocked(second_, true);
    // 'Ink' is still the current layer, so the handler's artNew is refused and the menu item
    // fails; the reason in words comes from takeRefusals.
    EXPECT_NE(bench().runMenu(TM_MENU_NAME), CW_OK);
    EXPECT_EQ(bench().takeRefusals(), std::vector<std::string>{"the current layer 'Ink' is locked"});
}

}  // namespace
}  // namespace cwtest
