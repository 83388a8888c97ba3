// Undo steps: one per transaction that changed the artwork, named by undoSetText; undoChanges
// reverts what the message being handled changed.
#include "bench_test.h"

namespace cwtest {
namespace {

class UndoTest : public BenchTest {
protected:
    void SetUp() override
    {
        BenchTest::SetUp();
        handle([&](const Message& m, Suites& s) {
            auto it = actions_.find(m.selector);
            return it == actions_.end() ? CW_OK : it->second(s);
        });
        bench().selectTool(TM_TOOL_LINE);
    }

    // Makes a path through the points above the insertion point.
    static CWArt newPath(Suites& s, std::vector<CWRealPoint> points)
    {
        CWArt art = nullptr;
        EXPECT_EQ(s.art().artNew(CW_ART_PATH, CW_PLACE_ABOVE, nullptr, &art), CW_OK);
        std::vector<CWPathSegment> segments;
        for (CWRealPoint p : points)
            segments.push_back(corner(p.x, p.y));
        s.path().pathSetSegmentCount(art, static_cast<int16_t>(segments.size()));
        s.path().pathSetSegments(art, 0, static_cast<int16_t>(segments.size()), segments.data());
        return art;
    }

    size_t artCount() const { return workbench_->document().art.size(); }

    std::map<std::string, std::function<CWResult(Suites&)>> actions_;
    bool commit_ = true;
};

TEST_F(UndoTest, AMessageThatChangesArtworkIsOneNamedStep)
{
    CWArt made = nullptr;
    actions_[CW_SEL_GO] = [&](Suites& s) {
        made = newPath(s, {{10, 10}, {20, 20}});
        return s.undo().undoSetText("Undo Line", "Redo Line");
    };
    ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
    EXPECT_EQ(bench().undoTexts(), std::vector<std::string>{"Undo Line"});
    EXPECT_EQ(bench().trace().back().undoStep, "Undo Line");
    EXPECT_EQ(bench().trace().back().undoText, "Undo Line");
    ASSERT_EQ(artCount(), 1u);
    ASSERT_TRUE(bench().undo());
    EXPECT_EQ(artCount(), 0u);
    EXPECT_EQ(bench().redoTexts(), std::vector<std::string>{"Redo Line"});
    ASSERT_TRUE(bench().redo());
    ASSERT_EQ(artCount(), 1u);
    EXPECT_EQ(artOf(bench(), idOf(made)).segments.size(), 2u);
    EXPECT_FALSE(bench().redo());
}

TEST_F(UndoTest, WithoutATextTheStepHasTheGenericName)
{
    actions_[CW_SEL_GO] = [&](Suites& s) { return newPath(s, {{1, 1}}) ? CW_OK : CW_ERR_BAD_PARAMETER; };
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(bench().undoTexts(), std::vector<std::string>{"Undo"});
}

TEST_F(UndoTest, ASelectionChangeAloneIsNoStep)
{
    setDocument([](wb::Document& d) { addPath(d, {{1, 1}, {2, 2}}); });
    bench().selectAll();
    actions_[CW_SEL_GO] = [&](Suites& s) { return s.match().matchDeselectAll(); };
    bench().runMenu(TM_MENU_NAME);
    EXPECT_TRUE(bench().selection().empty());
    EXPECT_TRUE(bench().undoTexts().empty());
}

TEST_F(UndoTest, AGestureIsOneStepAndItsPreviewsLeaveNoTrace)
{
    CWArt preview = nullptr;
    auto replacePreview = [&](Suites& s) {
        if (preview != nullptr)
            s.art().artDispose(preview);
        preview = newPath(s, {{0, 0}, {5, 5}});
        return CW_OK;
    };
    actions_[CW_SEL_MOUSE_DOWN] = replacePreview;
    actions_[CW_SEL_MOUSE_DRAG] = replacePreview;
    actions_[CW_SEL_MOUSE_UP] = [&](Suites& s) {
        s.art().artDispose(preview);
        preview = nullptr;
        if (commit_)
            newPath(s, {{0, 0}, {50, 50}});
        return s.undo().undoSetText("Undo Drag", "Redo Drag");
    };
    bench().mouseDown(0, 0);
    bench().mouseDrag(10, 10);
    bench().mouseDrag(20, 20);
    EXPECT_TRUE(bench().undoTexts().empty());  // the gesture is still going on
    bench().mouseUp(20, 20);
    EXPECT_EQ(bench().undoTexts(), std::vector<std::string>{"Undo Drag"});
    EXPECT_EQ(artCount(), 1u);
    bench().undo();
    EXPECT_EQ(artCount(), 0u);

    commit_ = false;  // previews only: no net change, no step
    bench().mouseDown(0, 0);
    bench().mouseDrag(10, 10);
    bench().mouseUp(10, 10);
    EXPECT_TRUE(bench().undoTexts().empty());
}

TEST_F(UndoTest, UndoChangesRevertsOnlyTheCurrentMessage)
{
    int round = 0;
    actions_[CW_SEL_GO] = [&](Suites& s) {
        ++round;
        newPath(s, {{1, 1}});
        if (round == 2) {
            s.undo().undoChanges();
            newPath(s, {{2, 2}});  // changes after the revert count again
            s.undo().undoChanges();
        }
        return CW_OK;
    };
    bench().runMenu(TM_MENU_NAME);
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(artCount(), 1u);
    EXPECT_EQ(bench().undoTexts().size(), 1u);  // the second message left no change
    round = 0;
    actions_[CW_SEL_GO] = [&](Suites& s) {
        newPath(s, {{3, 3}});  // a preview...
        s.undo().undoChanges();  // ...removed...
        newPath(s, {{4, 4}});  // ...and the result
        return CW_OK;
    };
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(artCount(), 2u);
    EXPECT_EQ(bench().undoTexts().size(), 2u);
    bench().undo();
    EXPECT_EQ(artCount(), 1u);
}

TEST_F(UndoTest, ArtIdsAreNeverReusedAfterUndo)
{
    std::vector<CWArt> made;
    actions_[CW_SEL_GO] = [&](Suites& s) {
        made.push_back(newPath(s, {{1, 1}}));
        return CW_OK;
    };
    bench().runMenu(TM_MENU_NAME);
    bench().undo();
    bench().runMenu(TM_MENU_NAME);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0], made[1]);
    // The dead handle is recognised as such.
    int16_t type = 0;
    actions_[CW_SEL_GO] = [&](Suites& s) { return s.art().artGetType(made[0], &type); };
    EXPECT_EQ(bench().runMenu(TM_MENU_NAME), CW_ERR_NOT_FOUND);
}

}  // namespace
}  // namespace cwtest
