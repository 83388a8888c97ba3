// Undo steps: one per transaction that changed the artwork, named by undoSetText; undoChanges
// reverts what the message being handled changed.
#include "bench_test.h"

#include <set>
#include <sstream>

namespace cwtest {
namespace {

// Checks what becomes an undo step and what undo, redo and undoChanges bring back. A test puts a
// function into actions_ under a selector; the handler from SetUp looks the message up there and
// runs the function inside the module, so artwork changes happen while a message is being handled.
// The tests then send menu commands or mouse events and look at the bench's undo texts, redo texts
// and document. The long case table compares whole documents as text, so that a field undo failed
// to restore shows as a difference.
class UndoTest : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
        handle([&](const Message& m, Suites& s) {
            // The map is searched by selector alone. Messages without an entry, such as the tool
            // selection below, are answered with CW_OK and change nothing.
            auto it = actions_.find(m.selector);
            return it == actions_.end() ? CW_OK : it->second(s);
        });
        bench().selectTool(TM_TOOL_LINE);
    }

    // Makes a path through the points above the insertion point.
    static CWArt newPath(Suites& s, std::vector<CWRealPoint> points) {
        CWArt art = nullptr;
        EXPECT_EQ(s.art().artNew(CW_ART_PATH, CW_PLACE_ABOVE, nullptr, &art), CW_OK);
        std::vector<CWPathSegment> segments;
        for (CWRealPoint p : points) segments.push_back(corner(p.x, p.y));
        // The count is set before the segments are written to indices 0 to count - 1. Both calls
        // take an int16_t, so the list may have at most 32767 points.
        s.path().pathSetSegmentCount(art, static_cast<int16_t>(segments.size()));
        s.path().pathSetSegments(art, 0, static_cast<int16_t>(segments.size()), segments.data());
        return art;
    }

    size_t artCount() const { return workbench_->document().art.size(); }

    std::map<std::string, std::function<CWResult(Suites&)>> actions_;
    bool commit_ = true;
};

TEST_F(UndoTest, AMessageThatChangesArtworkIsOneNamedStep) {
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
    // The handle from before the undo still finds the path, so redo must bring art back under its
    // old id.
    EXPECT_EQ(artOf(bench(), idOf(made)).segments.size(), 2u);
    EXPECT_FALSE(bench().redo());
}

TEST_F(UndoTest, WithoutATextTheStepHasTheGenericName) {
    actions_[CW_SEL_GO] = [&](Suites& s) { return newPath(s, {{1, 1}}) ? CW_OK : CW_ERR_BAD_PARAMETER; };
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(bench().undoTexts(), std::vector<std::string>{"Undo"});
}

TEST_F(UndoTest, ASelectionChangeAloneIsNoStep) {
    setDocument([](wb::Document& d) { addPath(d, {{1, 1}, {2, 2}}); });
    bench().selectAll();
    actions_[CW_SEL_GO] = [&](Suites& s) { return s.match().matchDeselectAll(); };
    bench().runMenu(TM_MENU_NAME);
    EXPECT_TRUE(bench().selection().empty());
    EXPECT_TRUE(bench().undoTexts().empty());
}

TEST_F(UndoTest, AGestureIsOneStepAndItsPreviewsLeaveNoTrace) {
    CWArt preview = nullptr;
    // Disposes the preview left by the previous message before making a new one, so at most one
    // exists at a time. After a press and two drags, three have been made and two disposed, across
    // three messages of one gesture.
    auto replacePreview = [&](Suites& s) {
        if (preview != nullptr) s.art().artDispose(preview);
        preview = newPath(s, {{0, 0}, {5, 5}});
        return CW_OK;
    };
    actions_[CW_SEL_MOUSE_DOWN] = replacePreview;
    actions_[CW_SEL_MOUSE_DRAG] = replacePreview;
    actions_[CW_SEL_MOUSE_UP] = [&](Suites& s) {
        s.art().artDispose(preview);
        preview = nullptr;
        if (commit_) newPath(s, {{0, 0}, {50, 50}});
        // The text is set with or without a result; a text alone must not make a step.
        return s.undo().undoSetText("Undo Drag", "Redo Drag");
    };
    bench().mouseDown(0, 0);
    bench().mouseDrag(10, 10);
    bench().mouseDrag(20, 20);
    EXPECT_TRUE(bench().undoTexts().empty());  // the gesture is still going on
    bench().mouseUp(20, 20);
    EXPECT_EQ(bench().undoTexts(), std::vector<std::string>{"Undo Drag"});
    EXPECT_EQ(artCount(), 1u);
    // Takes the first drag back, so that an empty list at the end shows that the second drag added
    // no step.
    bench().undo();
    EXPECT_EQ(artCount(), 0u);

    commit_ = false;  // previews only: no net change, no step
    bench().mouseDown(0, 0);
    bench().mouseDrag(10, 10);
    bench().mouseUp(10, 10);
    EXPECT_TRUE(bench().undoTexts().empty());
}

TEST_F(UndoTest, UndoChangesRevertsOnlyTheCurrentMessage) {
    int round = 0;
    actions_[CW_SEL_GO] = [&](Suites& s) {
        ++round;
        newPath(s, {{1, 1}});
        if (round == 2) {
            // Reverts this message's path but not the one from the first round, which is already a
            // step of its own.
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
        newPath(s, {{3, 3}});    // a preview...
        s.undo().undoChanges();  // ...removed...
        newPath(s, {{4, 4}});    // ...and the result
        return CW_OK;
    };
    bench().runMenu(TM_MENU_NAME);
    // One path is left from the first command and one is the result at (4, 4); the preview at (3,
    // 3) is gone.
    EXPECT_EQ(artCount(), 2u);
    EXPECT_EQ(bench().undoTexts().size(), 2u);
    bench().undo();
    EXPECT_EQ(artCount(), 1u);
}

// Everything undo must give back of a document, as text: every field of every art and layer.
std::string picture(const wb::Document& doc) {
    std::ostringstream out;
    // Nine significant digits tell any two different floats apart, so a tiny change of a
    // coordinate cannot vanish in the text.
    out.precision(9);
    for (const wb::Layer& l : doc.layers) {
        out << "layer " << l.id << " " << l.name << " changed " << l.changed << " art";
        for (wb::ArtId id : l.art) out << " " << id;
        out << "\n";
    }
    // Attribute bits come from two places, the art itself and its mark in the container. They are
    // joined here, so the text shows a bit whichever of the two holds it.
    for (const auto& [id, a] : doc.art) {
        out << "art " << id << " type " << a.type << " layer " << a.layer << " parent " << a.parent << " attributes "
            << (a.userAttributes | doc.art.mark(id).bits) << " closed " << a.closed << " centre "
            << a.centerPointVisible << " name '" << a.name << "' svg " << a.svgId << " source " << a.sourceNode
            << " changed " << a.changed << "\n  children";
        for (wb::ArtId child : a.children) out << " " << child;
        out << "\n  segments";
        for (const CWPathSegment& g : a.segments)
            out << " (" << g.anchor.x << " " << g.anchor.y << " " << g.in.x << " " << g.in.y << " " << g.out.x << " "
                << g.out.y << " " << int{g.corner} << ")";
        out << "\n  anchors";
        for (int16_t state : anchorStates(doc, id)) out << " " << state;
        out << "\n  paint";
        for (const auto& [name, value] : a.paint.attributes()) out << " " << name << "=" << value;
        out << "\n";
    }
    return out.str();
}

// Undo snapshots share the art they have in common with the document: each kind of change must
// leave every earlier snapshot as it was taken, and the selection must follow. Each change runs in two undo steps with a
// selection change between them (no step of its own), then the steps are walked both ways.
TEST_F(UndoTest, UndoAndRedoGiveBackExactlyTheDocumentOfEachStep) {
    struct Handles {
        CWArt a, b, group;
    };
    struct Case {
        const char* name;
        // Runs three times in a case: for the first step, in a message that takes it back, and for
        // the second step. It must alter the document on its first run and still work on the
        // result of that run.
        std::function<void(Suites&, const Handles&)> change;
    };
    // A plain move by (5, -3), so running it again changes the coordinates again.
    const CWRealMatrix shift{1, 0, 0, 1, 5, -3};
    const std::vector<Case> cases = {
        {"set segments",
         [](Suites& s, const Handles& art) {
             CWPathSegment first{};
             s.path().pathGetSegments(art.a, 0, 1, &first);
             // Relative changes add up: the first anchor's x goes from 0 to 5 and then 10 over the
             // two steps.
             first.anchor.x += 5;
             first.out.y -= 2;
             s.path().pathSetSegments(art.a, 0, 1, &first);
         }},
        {"segment count and closing",
         [](Suites& s, const Handles& art) {
             int16_t count = 0;
             s.path().pathGetSegmentCount(art.a, &count);
             // The path grows from 3 segments to 4 and then 5, while the closed state of the other
             // path flips in both steps.
             s.path().pathSetSegmentCount(art.a, static_cast<int16_t>(count + 1));
             int32_t closed = 0;
             s.path().pathGetClosed(art.b, &closed);
             s.path().pathSetClosed(art.b, closed == 0 ? 1 : 0);
         }},
        {"transform",
         [&](Suites& s, const Handles& art) {
             s.transform().transformArt(art.group, &shift, 2.0f, CW_TRANSFORM_OBJECTS);
         }},
        {"attributes",
         [](Suites& s, const Handles& art) {
             int32_t hidden = 0;
             s.art().artGetUserAttr(art.b, CW_ATTR_HIDDEN, &hidden);
             // Flips the bit under the mask, so the path is hidden by the first step and visible
             // again after the second.
             s.art().artSetUserAttr(art.b, CW_ATTR_HIDDEN, hidden ^ CW_ATTR_HIDDEN);
             s.art().artTransferAttributes(art.a, art.b, 0x2);
             s.art().artSetCenterPointVisible(art.a, 1);
         }},
        {"reorder",
         [](Suites& s, const Handles& art) {
             // The bottom member of the group goes to its top.
             CWArt bottom = nullptr, moved = nullptr;
             s.art().artFirstChild(art.group, &bottom);
             // The copy is made before the original goes, so the group ends with two members
             // again, but the moved one has a new id.
             s.art().artDuplicate(bottom, CW_PLACE_INSIDE_ON_TOP, art.group, &moved);
             s.art().artDispose(bottom);
         }},
        {"dispose",
         [](Suites& s, const Handles& art) {
             CWArt bottom = nullptr;
             // One member goes in each lasting step, so the group of two is empty after the
             // second.
             s.art().artFirstChild(art.group, &bottom);
             s.art().artDispose(bottom);
         }},
        {"duplicate",
         [](Suites& s, const Handles& art) {
             CWArt copy = nullptr;
             s.art().artDuplicate(art.group, CW_PLACE_BELOW, art.a, &copy);
             s.art().artSetUserAttr(copy, CW_ATTR_SELECTED, CW_ATTR_SELECTED);
         }},
        {"new art",
         [](Suites& s, const Handles&) {
             newPath(s, {{7, 7}, {8, 9}});
         }},
        {"selection with a change",
         [](Suites& s, const Handles& art) {
             s.match().matchDeselectAll();
             // The selection changes in the same message as a segment, so here it belongs to a
             // step. Index 1 is the last of this path's two segments.
             s.path().pathSetSegmentSelected(art.b, 1, CW_SEGSEL_ANCHOR);
             s.art().artSetUserAttr(art.group, CW_ATTR_SELECTED, CW_ATTR_SELECTED);
             CWPathSegment last{};
             s.path().pathGetSegments(art.b, 1, 1, &last);
             last.anchor.y += 1;
             s.path().pathSetSegments(art.b, 1, 1, &last);
         }},
    };
    // The document and the selection the host reports.
    const auto now = [&] {
        std::string state = picture(bench().document()) + "selection";
        for (wb::ArtId id : bench().selection()) state += " " + std::to_string(id);
        return state;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends its case only.
        [&] {
            wb::ArtId a = 0, b = 0, group = 0;
            setDocument([&](wb::Document& d) {
                a = addPath(d, {{0, 0}, {10, 0}, {10, 10}});
                b = addPath(d, {{20, 0}, {30, 5}});
                const wb::ArtId c1 = addPath(d, {{40, 0}, {50, 0}});
                const wb::ArtId c2 = addPath(d, {{40, 10}, {50, 10}});
                group = addContainer(d, CW_ART_GROUP, {c1, c2});
            });
            // Handles name art of the document set, so they are taken once it is.
            const Handles art{toHandle(a), toHandle(b), toHandle(group)};
            bench().select({idOf(art.a)});
            actions_[CW_SEL_GO] = [&](Suites& s) {
                c.change(s, art);
                return CW_OK;
            };
            // Four states are kept for comparison: start, first after the first change, selected
            // after the selection change, and second after the last change.
            const std::string start = now();
            ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
            const std::string first = now();
            ASSERT_NE(first, start);
            // A message that changes only the selection, and one that takes back its own change.
            actions_[CW_SEL_GO] = [&](Suites& s) {
                s.path().pathSetSegmentSelected(art.a, 0, CW_SEGSEL_NONE);
                return s.art().artSetUserAttr(art.b, CW_ATTR_SELECTED, CW_ATTR_SELECTED);
            };
            ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
            const std::string selected = now();
            ASSERT_NE(selected, first);
            // Changes both artwork and selection and takes them back, so the state must equal
            // selected again and no step may appear.
            actions_[CW_SEL_GO] = [&](Suites& s) {
                c.change(s, art);
                s.path().pathSetSegmentSelected(art.b, 0, CW_SEGSEL_NONE);
                return s.undo().undoChanges();
            };
            ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
            EXPECT_EQ(now(), selected) << "undoChanges";
            actions_[CW_SEL_GO] = [&](Suites& s) {
                c.change(s, art);
                return CW_OK;
            };
            ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
            const std::string second = now();
            // The two lasting changes are steps; the selection change and the reverted message
            // between them are not.
            ASSERT_EQ(bench().undoTexts().size(), 2u);

            // Undo goes back to what stood just before the second step, including the selection
            // change that made no step. The undo after it passes over that change, straight to
            // start.
            ASSERT_TRUE(bench().undo());
            EXPECT_EQ(now(), selected) << "first undo";
            ASSERT_TRUE(bench().undo());
            EXPECT_EQ(now(), start) << "second undo";
            // Redo gives the state right after the first step, so the text must match first and
            // not selected.
            ASSERT_TRUE(bench().redo());
            EXPECT_EQ(now(), first) << "first redo";
            ASSERT_TRUE(bench().redo());
            EXPECT_EQ(now(), second) << "second redo";
            ASSERT_TRUE(bench().undo());
            ASSERT_TRUE(bench().undo());
            EXPECT_EQ(now(), start) << "undo after redo";
        }();
    }
}

TEST_F(UndoTest, NewArtGetsAnUnusedSvgIdAfterUndoAndRedo) {
    // Art whose id attribute has the form of the fresh ids: the new art that would get it next
    // gets another, whether undo or redo took it away or brought it back.
    wb::ArtId taken = 0;
    setDocument([&](wb::Document& d) {
        taken = addPath(d, {{0, 0}, {1, 1}});
        // New art takes nextArtId as its id. If that is 2 here, the first new path becomes 2 and
        // the second 3, so cw-path-3 is occupied in advance.
        d.art.at(taken).svgId = "cw-path-" + std::to_string(d.nextArtId + 1);
    });
    std::vector<CWArt> made;
    actions_[CW_SEL_GO] = [&](Suites& s) {
        made.push_back(newPath(s, {{2, 2}, {3, 3}}));
        return CW_OK;
    };
    ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);  // the id before the one taken
    actions_[CW_SEL_GO] = [&](Suites& s) { return s.art().artDispose(toHandle(taken)); };
    ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
    // The disposal freed the name for a moment; undoing it brings the path back with its old id
    // attribute, so the name must count as used again.
    ASSERT_TRUE(bench().undo());  // the taken id is back
    actions_[CW_SEL_GO] = [&](Suites& s) {
        made.push_back(newPath(s, {{4, 4}, {5, 5}}));
        return CW_OK;
    };
    ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
    ASSERT_EQ(made.size(), 2u);
    const std::string second = "cw-path-" + std::to_string(idOf(made[1]));
    EXPECT_EQ(artOf(bench(), taken).svgId, second);
    // The name that follows from the new path's id is occupied, so it gets -2 added: cw-path-3-2
    // in the example.
    EXPECT_EQ(artOf(bench(), idOf(made[1])).svgId, second + "-2");
    std::set<std::string> ids;
    // The second member of insert's result is false for a value already in the set, so a repeated
    // id attribute fails here.
    for (const auto& [id, a] : bench().document().art) EXPECT_TRUE(ids.insert(a.svgId).second) << a.svgId;
}

TEST_F(UndoTest, ArtIdsAreNeverReusedAfterUndo) {
    std::vector<CWArt> made;
    actions_[CW_SEL_GO] = [&](Suites& s) {
        made.push_back(newPath(s, {{1, 1}}));
        return CW_OK;
    };
    bench().runMenu(TM_MENU_NAME);
    bench().undo();
    bench().runMenu(TM_MENU_NAME);
    ASSERT_EQ(made.size(), 2u);
    // With a reused id, the handle from before the undo would name the new path instead of being
    // reported as not found.
    EXPECT_NE(made[0], made[1]);
    // The dead handle is recognised as such.
    int16_t type = 0;
    actions_[CW_SEL_GO] = [&](Suites& s) { return s.art().artGetType(made[0], &type); };
    EXPECT_EQ(bench().runMenu(TM_MENU_NAME), CW_ERR_NOT_FOUND);
}

}  // namespace
}  // namespace cwtest
