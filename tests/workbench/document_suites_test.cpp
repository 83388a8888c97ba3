// The document suites: placement, selection rules, matching art, duplicate and dispose,
// transforms, ovals, the dictionary, value formatting and the action recorder.
#include "bench_test.h"

#include <cmath>

namespace cwtest {
namespace {

// Drives the host's suites the way a loaded module does and compares the resulting document,
// selection and counters with expected values or a simple model. A test that needs art builds a
// document with setDocument and then hands a lambda to run, which sends a menu message; the
// handler installed in SetUp calls the lambda, so its suite calls happen inside a host call.
// Results leave the lambda through captured locals and are asserted once the message has returned.
// Playing back a recorded action goes through the same handler but ends in play_ instead of
// action_.
class DocumentSuitesTest : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
        // Both callbacks are looked up when a message arrives, not when SetUp runs, so a test can
        // set or replace them at any time. A message without a matching callback is answered with
        // CW_OK.
        handle([&](const Message& m, Suites& s) {
            if (m.is(CW_CALLER_MENU, CW_SEL_GO) && action_) return action_(s);
            // The caller and selector checked here are what make the cast valid: they tell which
            // type the record has.
            if (m.is(CW_CALLER_ACTION, CW_SEL_DO_ACTION) && play_)
                return play_(*static_cast<CWActionMessage*>(m.record), s);
            return CW_OK;
        });
    }

    // Stores the action, sends the menu message that makes the handler call it, and passes on the
    // result of runMenu. The action stays installed afterwards, so another menu message in the
    // same test would call it again, and whatever it captured by reference must still be alive
    // then.
    CWResult run(std::function<CWResult(Suites&)> action) {
        action_ = std::move(action);
        return bench().runMenu(TM_MENU_NAME);
    }

    std::function<CWResult(Suites&)> action_;
    std::function<CWResult(CWActionMessage&, Suites&)> play_;
};

// A new document numbers its art from 1 again: a handle kept from the old one names nothing
// there, even where the new document has art of the same id.
TEST_F(DocumentSuitesTest, AHandleFromAnEarlierDocumentNamesNoArt) {
    wb::ArtId old = 0;
    setDocument([&](wb::Document& d) { old = addPath(d, {{1, 1}, {2, 2}}); });
    // The handle has to be made while the first document is still current. Made after the second
    // setDocument, it would name the new art and equal toHandle(reused).
    const CWArt kept = toHandle(old);
    wb::ArtId reused = 0;
    setDocument([&](wb::Document& d) { reused = addPath(d, {{5, 5}, {6, 6}}); });
    // Without equal ids the test would show nothing, because a lookup could then fail simply for
    // want of that id.
    ASSERT_EQ(reused, old);
    int16_t type = -1, count = -1;
    // The results start as CW_OK, so a call that was never made cannot pass for a refusal.
    CWResult typeResult = CW_OK, countResult = CW_OK, disposed = CW_OK;
    run([&](Suites& s) {
        typeResult = s.art().artGetType(kept, &type);
        countResult = s.path().pathGetSegmentCount(kept, &count);
        disposed = s.art().artDispose(kept);
        return CW_OK;
    });
    EXPECT_EQ(typeResult, CW_ERR_NOT_FOUND);
    EXPECT_EQ(countResult, CW_ERR_NOT_FOUND);
    EXPECT_EQ(disposed, CW_ERR_NOT_FOUND);
    // The new document's art must survive the dispose made through the old handle, although both
    // have the same id.
    EXPECT_NE(wb::findArt(bench().document(), reused), nullptr);
    EXPECT_NE(toHandle(reused), kept);
}

// A layer's list runs from bottom to top. With one path in it, the insertion point names that path
// as the reference and the new art lands after it, while CW_PLACE_BELOW puts art before it, which
// gives the order below, first, made.
TEST_F(DocumentSuitesTest, NewArtGoesOnTopOfTheCurrentLayerUnlessTheLayerCannotTakeIt) {
    wb::ArtId first = 0;
    setDocument([&](wb::Document& d) { first = addPath(d, {{1, 1}}); });
    CWArt reference = nullptr, made = nullptr, below = nullptr;
    int16_t order = 0;
    int32_t editable = -1;
    run([&](Suites& s) {
        s.art().artGetInsertionPoint(&reference, &order, &editable);
        s.art().artNew(CW_ART_PATH, order, reference, &made);
        return s.art().artNew(CW_ART_PATH, CW_PLACE_BELOW, toHandle(first), &below);
    });
    EXPECT_EQ(reference, toHandle(first));
    EXPECT_EQ(editable, 1);
    const wb::Layer& layer = bench().document().layers[0];
    EXPECT_EQ(layer.art, (std::vector<wb::ArtId>{idOf(below), first, idOf(made)}));
    const wb::Art& art = artOf(bench(), idOf(made));
    EXPECT_EQ(art.paint, wb::defaultPaint());
    EXPECT_FALSE(art.svgId.empty());
    EXPECT_TRUE(art.changed);

    // The lock is set directly in the document, between two messages. The insertion point can
    // still be asked for then, but it reports editable as 0, and artNew answers with an error
    // instead of placing art.
    bench().mutableDocument().layers[0].locked = true;
    CWResult refused = CW_OK;
    run([&](Suites& s) {
        s.art().artGetInsertionPoint(&reference, &order, &editable);
        refused = s.art().artNew(CW_ART_PATH, order, nullptr, &made);
        return CW_OK;
    });
    EXPECT_EQ(editable, 0);
    EXPECT_EQ(refused, CW_ERR_CANT_EDIT);
}

// Selection shows on two levels, the anchors of a path and the attribute bits of the art, and a
// change on either one has to appear on the other. The three messages go from art to anchors, from
// an anchor to its art, and from a group down to its members.
TEST_F(DocumentSuitesTest, SelectingArtSelectsAllItsAnchorsAndContainersFollow) {
    wb::ArtId a = 0, b = 0, group = 0;
    setDocument([&](wb::Document& d) {
        a = addPath(d, {{1, 1}, {2, 2}, {3, 3}});
        b = addPath(d, {{5, 5}, {6, 6}});
        group = addContainer(d, CW_ART_GROUP, {a, b});
    });
    int32_t attributes = 0;
    int16_t state = -1;
    run([&](Suites& s) {
        s.art().artSetUserAttr(toHandle(a), CW_ATTR_SELECTED, CW_ATTR_SELECTED);
        s.art().artGetUserAttr(toHandle(group), CW_ATTR_SELECTED | CW_ATTR_FULLY_SELECTED, &attributes);
        return s.path().pathGetSegmentSelected(toHandle(a), 2, &state);
    });
    EXPECT_EQ(state, CW_SEGSEL_ANCHOR);
    EXPECT_EQ(markOf(bench(), a).bits & CW_ATTR_FULLY_SELECTED, CW_ATTR_FULLY_SELECTED);
    EXPECT_EQ(attributes, CW_ATTR_SELECTED);  // partly: b is not selected
    run([&](Suites& s) {
        s.match().matchDeselectAll();
        s.path().pathSetSegmentSelected(toHandle(b), 1, CW_SEGSEL_ANCHOR);
        // A mask of -1 has every bit set, so this asks for all attributes at once. The exact
        // comparison below therefore also shows that no other bit is on.
        return s.art().artGetUserAttr(toHandle(b), -1, &attributes);
    });
    EXPECT_EQ(attributes, CW_ATTR_SELECTED);  // one anchor: selected, not fully
    run([&](Suites& s) {
        // Setting the bit on the group reaches down to its members: both paths join the selection,
        // and b gets its first anchor back beside the second one.
        return s.art().artSetUserAttr(toHandle(group), CW_ATTR_FULLY_SELECTED, CW_ATTR_FULLY_SELECTED);
    });
    EXPECT_EQ(bench().selection(), (std::vector<wb::ArtId>{group, a, b}));
    EXPECT_EQ(anchorStates(bench().document(), b), (std::vector<int16_t>{CW_SEGSEL_ANCHOR, CW_SEGSEL_ANCHOR}));
}

// The user selects only art that is shown and unlocked on a shown and unlocked layer: select and
// select-anchors refuse the rest with the reason, select-all passes over it.
TEST_F(DocumentSuitesTest, OnlyShownAndUnlockedArtCanBeSelected) {
    wb::ArtId free = 0, hidden = 0, locked = 0, inHiddenGroup = 0, onLockedLayer = 0, onHiddenLayer = 0;
    setDocument([&](wb::Document& d) {
        free = addPath(d, {{0, 0}, {1, 1}});
        hidden = addPath(d, {{0, 2}, {1, 2}});
        d.art.at(hidden).userAttributes |= CW_ATTR_HIDDEN;
        locked = addPath(d, {{0, 3}, {1, 3}});
        d.art.at(locked).userAttributes |= CW_ATTR_LOCKED;
        inHiddenGroup = addPath(d, {{0, 4}, {1, 4}});
        const wb::ArtId group = addContainer(d, CW_ART_GROUP, {inHiddenGroup});
        d.art.at(group).userAttributes |= CW_ATTR_HIDDEN;
        d.art.at(group).svgId = "box";
        const wb::LayerId lockedLayer = wb::addLayer(d, "Ink");
        onLockedLayer = addPath(d, {{0, 5}, {1, 5}}, false, lockedLayer);
        wb::findLayer(d, lockedLayer)->locked = true;
        const wb::LayerId hiddenLayer = wb::addLayer(d, "Notes");
        onHiddenLayer = addPath(d, {{0, 6}, {1, 6}}, false, hiddenLayer);
        wb::findLayer(d, hiddenLayer)->visible = false;
        // Known ids make the messages predictable: the art with id 2 is called 'p2'. The hidden
        // group is left out of this loop because it already has the name 'box', which one message
        // quotes.
        for (const wb::ArtId id : {free, hidden, locked, inHiddenGroup, onLockedLayer, onHiddenLayer})
            d.art.at(id).svgId = "p" + std::to_string(id);
    });
    const auto named = [](wb::ArtId id) { return "'p" + std::to_string(id) + "'"; };
    const std::pair<wb::ArtId, std::string> refused[] = {
        {hidden, named(hidden) + " is hidden, so it cannot be selected"},
        {locked, named(locked) + " is locked, so it cannot be selected"},
        {inHiddenGroup, named(inHiddenGroup) + " lies in the hidden group 'box', so it cannot be selected"},
        {onLockedLayer, named(onLockedLayer) + " lies on the locked layer 'Ink', where nothing can be selected"},
        {onHiddenLayer, named(onHiddenLayer) + " lies on the hidden layer 'Notes', where nothing can be selected"},
    };
    // The refused attempts start from a known selection, which each of them must leave as it is.
    bench().select({free});
    for (const auto& [id, message] : refused) {
        SCOPED_TRACE(message);
        for (const auto& attempt :
             std::vector<std::function<void()>>{[&, id = id] {
                                                    // The list mixes a selectable id with the refused
                                                    // one: a single refused id is enough to make the
                                                    // whole call throw.
                                                    bench().select({free, id});
                                                },
                                                [&, id = id] { bench().selectAnchors(id, {0}); }}) {
            try {
                attempt();
                // Reached only if the attempt did not throw, so a missing refusal counts as a
                // failure instead of passing silently.
                ADD_FAILURE() << "selected";
            } catch (const wb::Error& error) {
                EXPECT_EQ(error.what(), message);
            }
            // Nothing changed.
            EXPECT_EQ(bench().selection(), (std::vector<wb::ArtId>{free}));
        }
    }
    // Clearing first makes sure that the selection checked below comes from select-all and is not
    // left over from the attempts above.
    bench().selectNone();
    bench().selectAll();
    EXPECT_EQ(bench().selection(), (std::vector<wb::ArtId>{free}));
}

// The bits a container should have: selected when a member is, fully when every member is fully.
int32_t RecountedSelection(const wb::Workbench& bench, const wb::Art& container) {
    // With one member fully selected and one not selected, any is true and all is false, which
    // leaves CW_ATTR_SELECTED alone. Without members all stays true, but any is false, so the
    // result is 0. Only the direct members are read, so a nested container must already have the
    // right bits itself.
    bool any = false, all = true;
    for (const wb::ArtId member : container.children) {
        const int32_t bits = markOf(bench, member).bits;
        any = any || (bits & CW_ATTR_SELECTED) != 0;
        all = all && (bits & CW_ATTR_FULLY_SELECTED) != 0;
    }
    return (any ? CW_ATTR_SELECTED : 0) | (any && all ? CW_ATTR_FULLY_SELECTED : 0);
}

// Containers follow each member's change without always counting the others: after every step
// of these batches each container has the bits a count of its members gives.
TEST_F(DocumentSuitesTest, ContainersFollowTheirMembersThroughBatchesOfChanges) {
    enum class Step { Select, Deselect, Dispose, DuplicateAbove };
    struct Case {
        const char* name;
        std::vector<std::pair<Step, int>> steps;  // a step on the member with that index
    };
    // The four members start unselected in each case. In the case that deselects from a full
    // selection, for example, the inner group has both bits after four selects, loses the full one
    // at the first deselect and the other one only at the last.
    const std::vector<Case> cases = {
        {"select one by one, then dispose them",
         {{Step::Select, 0},
          {Step::Select, 1},
          {Step::Select, 2},
          {Step::Select, 3},
          {Step::Dispose, 0},
          {Step::Dispose, 3},
          {Step::Dispose, 1},
          {Step::Dispose, 2}}},
        {"dispose the selected ones of a partial selection",
         {{Step::Select, 1}, {Step::Select, 2}, {Step::Dispose, 1}, {Step::Dispose, 2}}},
        {"dispose the unselected ones", {{Step::Select, 0}, {Step::Select, 2}, {Step::Dispose, 1}, {Step::Dispose, 3}}},
        {"deselect from a full selection",
         {{Step::Select, 0},
          {Step::Select, 1},
          {Step::Select, 2},
          {Step::Select, 3},
          {Step::Deselect, 3},
          {Step::Deselect, 0},
          {Step::Deselect, 1},
          {Step::Deselect, 2}}},
        {"a selected copy placed beside unselected members",
         {{Step::Select, 2},
          {Step::DuplicateAbove, 2},
          {Step::Deselect, 2},
          {Step::DuplicateAbove, 0},
          {Step::Dispose, 2}}},
        {"copies beside a full selection",
         {{Step::Select, 0},
          {Step::Select, 1},
          {Step::Select, 2},
          {Step::Select, 3},
          {Step::DuplicateAbove, 1},
          {Step::Deselect, 0},
          {Step::DuplicateAbove, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<wb::ArtId> members;
        wb::ArtId inner = 0, outer = 0, beside = 0;
        setDocument([&](wb::Document& d) {
            for (int i = 0; i < 4; ++i) members.push_back(addPath(d, {{1.0f * i, 0}, {1.0f * i, 5}}));
            inner = addContainer(d, CW_ART_GROUP, members);
            // No step selects this path, so the outer group can be partly selected at most, while
            // the inner one can become fully selected. The two groups thus have to differ whenever
            // all members are selected.
            beside = addPath(d, {{9, 9}, {9, 12}});
            outer = addContainer(d, CW_ART_GROUP, {inner, beside});
        });
        for (size_t k = 0; k < c.steps.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(k + 1));
            const auto [step, index] = c.steps[k];
            // The list keeps the ids from the start, so an index names the same art after others
            // are gone. Copies are not added to it, and no case uses a member again after
            // disposing it.
            const CWArt member = toHandle(members[static_cast<size_t>(index)]);
            // Each step is a message of its own, so the bits are checked after every single change
            // and not just at the end of the case.
            ASSERT_EQ(run([&](Suites& s) {
                          CWArt copy = nullptr;
                          switch (step) {
                              case Step::Select:
                                  return s.art().artSetUserAttr(member, CW_ATTR_SELECTED, CW_ATTR_SELECTED);
                              case Step::Deselect:
                                  return s.art().artSetUserAttr(member, CW_ATTR_SELECTED, 0);
                              case Step::Dispose:
                                  return s.art().artDispose(member);
                              case Step::DuplicateAbove:
                                  // The copy goes into the same group, just above its source, so
                                  // the number of members to take into account grows by one.
                                  return s.art().artDuplicate(member, CW_PLACE_ABOVE, member, &copy);
                          }
                          // Every step returns from inside the switch; this line only gives the
                          // lambda a return on the path after it.
                          return CW_OK;
                      }),
                      CW_OK);
            for (const wb::ArtId container : {inner, outer}) {
                const wb::Art& art = artOf(bench(), container);
                if (art.children.empty()) continue;  // an empty container keeps the bits it had
                // The whole mask is compared, so a container may not carry any attribute bit
                // beyond the two selection bits.
                EXPECT_EQ(markOf(bench(), container).bits, RecountedSelection(bench(), art))
                    << "container " << container;
            }
        }
    }
}

// Art disposed in a batch leaves its list in one pass later: whatever the module asks between
// disposals, and the document after the message, are those of lists erased one art at a time.
TEST_F(DocumentSuitesTest, DisposalsInOneMessageLeaveTheOrderOfAPlainErase) {
    // Walk and SelectGroup ignore the index that comes with them; the other steps use it to name
    // the art they work on.
    enum class Step { Dispose, Walk, NewAbove, SelectGroup, Order };
    struct Case {
        const char* name;
        std::vector<std::pair<Step, int>> steps;  // top-level art 0-11, group members 100-105, the group -1
    };
    const std::vector<Case> cases = {
        {"scattered top-level art, then a walk",
         {{Step::Dispose, 7}, {Step::Dispose, 2}, {Step::Dispose, 10}, {Step::Dispose, 0}, {Step::Walk, 0}}},
        {"walks between disposals",
         {{Step::Dispose, 3},
          {Step::Walk, 0},
          {Step::Dispose, 4},
          {Step::Dispose, 101},
          {Step::Walk, 0},
          {Step::Dispose, 100},
          {Step::Dispose, 11},
          {Step::Walk, 0}}},
        {"members of the group, then the group",
         {{Step::Dispose, 102}, {Step::Dispose, 104}, {Step::Dispose, -1}, {Step::Walk, 0}}},
        {"every member of a selected group",
         {{Step::SelectGroup, 0},
          {Step::Dispose, 103},
          {Step::Dispose, 100},
          {Step::Dispose, 105},
          {Step::Dispose, 101},
          {Step::Dispose, 104},
          {Step::Dispose, 102},
          {Step::Walk, 0}}},
        {"new art placed beside a disposed neighbour",
         {{Step::Dispose, 5},
          {Step::Dispose, 6},
          {Step::NewAbove, 4},
          {Step::Dispose, 103},
          {Step::NewAbove, 104},
          {Step::Walk, 0}}},
        {"the paint order between disposals",
         {{Step::Order, 8},
          {Step::Dispose, 9},
          {Step::Dispose, 1},
          {Step::Order, 8},
          {Step::Dispose, 105},
          {Step::Order, 103}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<wb::ArtId> top, members;
        wb::ArtId group = 0;
        setDocument([&](wb::Document& d) {
            for (int i = 0; i < 12; ++i) {
                top.push_back(addPath(d, {{1.0f * i, 0}, {1.0f * i, 5}}));
                // Once top-level path 5 exists, the group is added with six paths of its own. The
                // layer then holds 12 paths and the group, 13 entries, which is the size expected
                // again after the undo.
                if (i == 5) {
                    std::vector<wb::ArtId> made;
                    for (int k = 0; k < 6; ++k) made.push_back(addPath(d, {{1.0f * k, 9}, {1.0f * k, 12}}));
                    members = made;
                    group = addContainer(d, CW_ART_GROUP, made);
                }
            }
        });
        // Turns the index of a step into an id: -1 gives the group, 103 gives members[3] and 7
        // gives top[7].
        const auto idAt = [&](int index) {
            return index < 0      ? group
                   : index >= 100 ? members[static_cast<size_t>(index - 100)]
                                  : top[static_cast<size_t>(index)];
        };
        // The plain model: the lists as the document holds them, erased one art at a time.
        std::vector<wb::ArtId> layerModel = bench().document().layers[0].art;
        std::vector<wb::ArtId> groupModel = members;
        // Once the group is disposed, its members drop out of the expected walk because layerModel
        // no longer contains it. groupModel itself is not emptied then, so this flag keeps it from
        // being compared with art that is gone.
        bool groupGone = false;
        std::vector<std::vector<wb::ArtId>> walked, expectedWalks;
        std::vector<int16_t> orders, expectedOrders;
        // Collects what the module sees through the suites: the art of the first layer, sibling by
        // sibling, with the group's children right after the group. Each call writes the next
        // handle into the variable the loop tests, and a null handle ends the loop.
        const auto walk = [&](Suites& s) {
            CWLayer layer = nullptr;
            s.layer().layerGetFirst(&layer);
            // Each walk gets a list of its own, so the walks are compared one by one with the
            // model as it stood at that step.
            walked.emplace_back();
            CWArt at = nullptr;
            for (s.art().artFirstOfLayer(layer, &at); at != nullptr; s.art().artNextSibling(at, &at)) {
                walked.back().push_back(idOf(at));
                if (idOf(at) == group) {
                    CWArt child = nullptr;
                    for (s.art().artFirstChild(at, &child); child != nullptr; s.art().artNextSibling(child, &child))
                        walked.back().push_back(idOf(child));
                }
            }
        };
        // Must list the ids in the same order as walk does, each group member directly after the
        // group.
        const auto modelWalk = [&] {
            std::vector<wb::ArtId> out;
            for (const wb::ArtId id : layerModel) {
                out.push_back(id);
                if (id == group) out.insert(out.end(), groupModel.begin(), groupModel.end());
            }
            return out;
        };
        // All steps of a case share one message, where the test above sends one for each step.
        // Disposals can therefore still be pending when the next step asks for a neighbour or an
        // order.
        ASSERT_EQ(run([&](Suites& s) {
                      for (const auto& [step, index] : c.steps) {
                          const wb::ArtId id = idAt(index);
                          // The group's own index is -1, so it falls to the layer's list, where
                          // the group lies; only 100 and up go to the list of members.
                          std::vector<wb::ArtId>& list = index >= 100 ? groupModel : layerModel;
                          switch (step) {
                              case Step::Dispose:
                                  EXPECT_EQ(s.art().artDispose(toHandle(id)), CW_OK);
                                  std::erase(list, id);
                                  groupGone = groupGone || id == group;
                                  break;
                              case Step::Walk:
                                  walk(s);
                                  expectedWalks.push_back(modelWalk());
                                  break;
                              case Step::NewAbove: {
                                  CWArt made = nullptr;
                                  EXPECT_EQ(s.art().artNew(CW_ART_PATH, CW_PLACE_ABOVE, toHandle(id), &made), CW_OK);
                                  // Above means later in the list, hence the + 1. With 5 and 6
                                  // disposed, new art above 4 ends up between 4 and the group;
                                  // with 103 disposed, new art above 104 lies between 104 and 105.
                                  list.insert(std::find(list.begin(), list.end(), id) + 1, idOf(made));
                                  break;
                              }
                              case Step::SelectGroup:
                                  EXPECT_EQ(s.art().artSetUserAttr(toHandle(group), CW_ATTR_SELECTED, CW_ATTR_SELECTED),
                                            CW_OK);
                                  break;
                              case Step::Order: {
                                  // Against the art just above it, and the art just below it.
                                  const auto at = std::find(list.begin(), list.end(), id);
                                  // Both neighbours are read without a check, so an Order step
                                  // must name art that is neither first nor last in its list.
                                  // After 9 and 1 are disposed, the neighbours of 8 are 10 and 7.
                                  for (const auto other : {at + 1, at - 1}) {
                                      int16_t order = 0;
                                      s.art().artGetOrder(toHandle(id), toHandle(*other), &order);
                                      orders.push_back(order);
                                      // The order tells where the first art lies relative to the
                                      // second. Path 8 is below the one after it in the list and
                                      // above the one before it, so the expected pair is
                                      // CW_PLACE_BELOW, then CW_PLACE_ABOVE.
                                      expectedOrders.push_back(other > at ? CW_PLACE_BELOW : CW_PLACE_ABOVE);
                                  }
                                  break;
                              }
                          }
                      }
                      return CW_OK;
                  }),
                  CW_OK);
        EXPECT_EQ(walked, expectedWalks);
        EXPECT_EQ(orders, expectedOrders);
        EXPECT_EQ(bench().document().layers[0].art, layerModel);
        if (!groupGone) {
            const wb::Art& art = artOf(bench(), group);
            EXPECT_EQ(art.children, groupModel);
            for (const wb::ArtId member : art.children) EXPECT_EQ(artOf(bench(), member).parent, group);
            // One case disposes all six members. An empty group keeps the bits it had, so there is
            // no count to compare them with.
            if (!art.children.empty()) {
                EXPECT_EQ(markOf(bench(), group).bits, RecountedSelection(bench(), art));
            }
        }
        // Undo gives back every disposed art in its place.
        bench().undo();
        // A single undo is enough because the whole case was one message. It also takes away art
        // made by NewAbove, or the size would be more than 13.
        EXPECT_EQ(bench().document().layers[0].art.size(), 13u);
        EXPECT_EQ(artOf(bench(), group).children, members);
    }
}

TEST_F(DocumentSuitesTest, MatchingArtInPaintOrderInABlockToDispose) {
    wb::ArtId a = 0, b = 0, c = 0, inner = 0;
    setDocument([&](wb::Document& d) {
        a = addPath(d, {{1, 1}});
        inner = addPath(d, {{2, 2}});
        addContainer(d, CW_ART_GROUP, {inner});
        b = addPath(d, {{3, 3}});
        c = addPath(d, {{4, 4}});
    });
    // Leaves b unselected, and takes inner without naming its group, so the match has to look
    // inside containers and still return paint order.
    bench().select({a, inner, c});
    std::vector<wb::ArtId> found;
    int32_t emptyCount = -1;
    run([&](Suites& s) {
        // The last two fields are a mask of attribute bits and the value those bits must have, so
        // this asks for paths that are selected. The zero mask in the second rule puts no
        // condition on the attributes.
        const CWMatchSpec selectedPaths{CW_ART_PATH, 0, CW_ATTR_SELECTED, CW_ATTR_SELECTED};
        CWArt* matches = nullptr;
        int32_t count = 0;
        s.match().matchGetArt(&selectedPaths, 1, &matches, &count);
        for (int32_t i = 0; i < count; ++i) found.push_back(idOf(matches[i]));
        // The caller owns the block of matches and must dispose it, so the ids are copied out
        // first.
        s.memory().memDisposeHandle(matches);
        const CWMatchSpec groups{CW_ART_COMPOUND_PATH, 0, 0, 0};
        s.match().matchGetArt(&groups, 1, &matches, &emptyCount);
        // The document has no compound path, yet the call still hands out a block, and that one
        // has to be disposed like any other.
        EXPECT_NE(matches, nullptr);
        return s.memory().memDisposeHandle(matches);
    });
    EXPECT_EQ(found, (std::vector<wb::ArtId>{a, inner, c}));
    EXPECT_EQ(emptyCount, 0);
    EXPECT_EQ(bench().liveCounts().memoryHandles, 0);
    (void)b;
}

// Rules asking for selected art are answered from the kept selection: it must follow changes of
// the selection and of the paint order made earlier in the same message, and a rule that does
// not ask for the selection still sees everything.
TEST_F(DocumentSuitesTest, MatchingSelectedArtFollowsChangesInTheSameMessage) {
    wb::ArtId a = 0, b = 0, c = 0;
    setDocument([&](wb::Document& d) {
        a = addPath(d, {{1, 1}});
        b = addPath(d, {{2, 2}});
        c = addPath(d, {{3, 3}});
    });
    bench().select({a, c});
    std::vector<std::vector<wb::ArtId>> found;
    run([&](Suites& s) {
        // Runs one query, keeps its ids as a new entry of found and gives the block back, so the
        // queries made at different moments of the message can be compared afterwards.
        const auto match = [&](const std::vector<CWMatchSpec>& specs) {
            CWArt* matches = nullptr;
            int32_t count = 0;
            s.match().matchGetArt(specs.data(), static_cast<int16_t>(specs.size()), &matches, &count);
            found.emplace_back();
            for (int32_t i = 0; i < count; ++i) found.back().push_back(idOf(matches[i]));
            s.memory().memDisposeHandle(matches);
        };
        const CWMatchSpec selected{CW_ART_PATH, 0, CW_ATTR_SELECTED, CW_ATTR_SELECTED};
        const CWMatchSpec unselected{CW_ART_PATH, 0, CW_ATTR_SELECTED, 0};
        match({selected});
        s.match().matchDeselectAll();
        match({selected});
        // These paths have one anchor each, so selecting segment 0 is enough to make the art count
        // as selected.
        s.path().pathSetSegmentSelected(toHandle(b), 0, CW_SEGSEL_ANCHOR);
        s.path().pathSetSegmentSelected(toHandle(c), 0, CW_SEGSEL_ANCHOR);
        CWArt moved = nullptr;
        // The copy takes over the selection of b but lies above c. Once b is disposed, the paint
        // order is a, c, copy, so a kept selection still in the old order would give the wrong
        // sequence.
        s.art().artDuplicate(toHandle(b), CW_PLACE_ABOVE, toHandle(c), &moved);
        s.art().artDispose(toHandle(b));
        match({selected});
        // Art is returned when it fits either rule. Together the two cover every path: c and the
        // copy by the first, a by the second.
        match({selected, unselected});
        return CW_OK;
    });
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], (std::vector<wb::ArtId>{a, c}));
    EXPECT_TRUE(found[1].empty());
    ASSERT_EQ(found[2].size(), 2u);  // c, then the copy of b above it
    EXPECT_EQ(found[2][0], c);
    EXPECT_EQ(found[3].size(), 3u);  // a as well
}

TEST_F(DocumentSuitesTest, DuplicateIsDeepAndDisposeRemovesEverything) {
    wb::ArtId group = 0, member = 0;
    setDocument([&](wb::Document& d) {
        member = addPath(d, {{1, 1}, {9, 9}});
        group = addContainer(d, CW_ART_GROUP, {member});
    });
    CWArt copy = nullptr;
    run([&](Suites& s) { return s.art().artDuplicate(toHandle(group), CW_PLACE_ABOVE, toHandle(group), &copy); });
    const wb::Art& duplicate = artOf(bench(), idOf(copy));
    ASSERT_EQ(duplicate.children.size(), 1u);
    const wb::Art& memberCopy = artOf(bench(), duplicate.children[0]);
    EXPECT_NE(memberCopy.id, member);
    EXPECT_NE(memberCopy.svgId, artOf(bench(), member).svgId);
    EXPECT_EQ(memberCopy.segments.size(), 2u);
    EXPECT_EQ(memberCopy.parent, idOf(copy));
    EXPECT_EQ(bench().document().layers[0].art, (std::vector<wb::ArtId>{group, idOf(copy)}));
    // The id is copied out because memberCopy refers to art that the next message removes.
    const wb::ArtId copiedMember = memberCopy.id;
    run([&](Suites& s) { return s.art().artDispose(copy); });
    EXPECT_EQ(wb::findArt(bench().document(), idOf(copy)), nullptr);
    EXPECT_EQ(wb::findArt(bench().document(), copiedMember), nullptr);
    // What remains is the original group and its member, so disposing the copy took its child
    // along and touched nothing else.
    EXPECT_EQ(bench().document().art.size(), 2u);
}

TEST_F(DocumentSuitesTest, TransformMovesGeometryAndScalesStrokes) {
    wb::ArtId path = 0;
    setDocument([&](wb::Document& d) { path = addSegments(d, {smooth({1, 1}, {0, 1}, {2, 1})}); });
    run([&](Suites& s) {
        // A point (x, y) goes to (10 - y, 20 + x): the anchor (1, 1) becomes (9, 21) and the out
        // handle (2, 1) becomes (9, 22). The rotation does not change lengths, so the new stroke
        // width can only come from the separate factor 2.
        const CWRealMatrix turnAndShift{0, 1, -1, 0, 10, 20};  // 90 degrees, then (10, 20)
        return s.transform().transformArt(toHandle(path), &turnAndShift, 2.0f, CW_TRANSFORM_OBJECTS);
    });
    const CWPathSegment& s = artOf(bench(), path).segments[0];
    EXPECT_FLOAT_EQ(s.anchor.x, 9);
    EXPECT_FLOAT_EQ(s.anchor.y, 21);
    EXPECT_FLOAT_EQ(s.out.x, 9);
    EXPECT_FLOAT_EQ(s.out.y, 22);
    EXPECT_EQ(artOf(bench(), path).paint.attributes().back(),
              (std::pair<std::string, std::string>{"stroke-width", "2"}));
}

// Two opposite corners of the oval's box, in any order.
struct OvalCase {
    float x0, y0, x1, y1;
};

TEST_F(DocumentSuitesTest, AnOvalIsTheSameWhateverTheOrderOfTheCorners) {
    // All four give the same box, x from 100 to 300 and y from 200 to 250, each starting from a
    // different corner.
    const OvalCase cases[] = {{100, 200, 300, 250}, {300, 250, 100, 200}, {100, 250, 300, 200}, {300, 200, 100, 250}};
    std::vector<std::vector<CWPathSegment>> ovals;
    for (const OvalCase& c : cases) {
        CWArt oval = nullptr;
        run([&](Suites& s) {
            int32_t reserved = 0;
            return s.shape().shapeNewOval(c.x0, c.y0, c.x1, c.y1, 0, 0, 0, 0, 0, &reserved, &oval);
        });
        const wb::Art& art = artOf(bench(), idOf(oval));
        EXPECT_TRUE(art.closed);
        ovals.push_back(art.segments);
    }
    const std::vector<CWPathSegment>& first = ovals[0];
    ASSERT_EQ(first.size(), 4u);
    for (const auto& other : ovals)
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(other[i].anchor.x, first[i].anchor.x);
            EXPECT_FLOAT_EQ(other[i].anchor.y, first[i].anchor.y);
            EXPECT_FLOAT_EQ(other[i].out.x, first[i].out.x);
        }
    // The anchors are the middles of the box's sides; the points halfway along each piece lie
    // on the ellipse (x - 200)^2 / 100^2 + (y - 225)^2 / 25^2 = 1 to within the cubic's error.
    for (size_t i = 0; i < 4; ++i) {
        const CWPathSegment& a = first[i];
        // The remainder joins the last anchor back to the first, so the piece that closes the oval
        // is checked as well.
        const CWPathSegment& b = first[(i + 1) % 4];
        // A cubic at its halfway parameter weighs its four points 1, 3, 3 and 1, divided by 8.
        const double mx = (a.anchor.x + 3.0 * a.out.x + 3.0 * b.in.x + b.anchor.x) / 8.0;
        const double my = (a.anchor.y + 3.0 * a.out.y + 3.0 * b.in.y + b.anchor.y) / 8.0;
        const double e = std::pow((mx - 200) / 100, 2) + std::pow((my - 225) / 25, 2);
        EXPECT_NEAR(e, 1.0, 1e-3);
    }
    // The outline starts at the middle of the right side, whichever corner was given first.
    EXPECT_FLOAT_EQ(first[0].anchor.x, 300);
    EXPECT_FLOAT_EQ(first[0].anchor.y, 225);
}

TEST_F(DocumentSuitesTest, TheDictionaryHoldsRealsAndChangesAreUndoable) {
    CWResult missing = CW_OK;
    float value = 0;
    int32_t known = -1;
    run([&](Suites& s) {
        CWDictionary dictionary = nullptr;
        s.document().docGetDictionary(&dictionary);
        CWDictKey key = nullptr;
        s.dict().dictKey("Curvewright_Orient_Axis_Start_X", &key);
        // Read before anything is stored, so the key must be reported as not found; the same key
        // is found after the set below.
        missing = s.dict().dictGetReal(dictionary, key, &value);
        s.dict().dictSetReal(dictionary, key, 0.28f);
        s.dict().dictGetReal(dictionary, key, &value);
        known = s.dict().dictIsKnown(dictionary, key);
        return s.dict().dictRelease(dictionary);
    });
    EXPECT_EQ(missing, CW_ERR_NOT_FOUND);
    EXPECT_FLOAT_EQ(value, 0.28f);
    EXPECT_EQ(known, 1);
    // The dictionary stores a double. Widening a float is exact, so the values can be compared for
    // equality, but only with 0.28f widened, which is not the double 0.28.
    EXPECT_EQ(bench().document().dictionary.at("Curvewright_Orient_Axis_Start_X"), static_cast<double>(0.28f));
    EXPECT_EQ(bench().liveCounts().dictionaries, 0);
    // The message leaves one undo step, and taking it back leaves the dictionary empty, as it was
    // before.
    ASSERT_EQ(bench().undoTexts().size(), 1u);
    bench().undo();
    EXPECT_TRUE(bench().document().dictionary.empty());
}

struct FormatCase {
    float points;
    int32_t unit;
    int32_t precision;
    bool append;
    const char* text;
};

TEST_F(DocumentSuitesTest, ValuesAreFormattedInDisplayUnits) {
    // There are 72 points to the inch and 12 to the pica, so 72 points are 25.4 mm and 18 points
    // are 1.5 pc, while a pixel counts as one point. A tiny negative value rounds to zero without
    // a minus sign, and percent and no unit add no suffix even when one is asked for.
    const FormatCase cases[] = {
        {72, CW_UNIT_INCHES, 3, true, "1.000 in"},
        {72, CW_UNIT_MILLIMETERS, 2, true, "25.40 mm"},
        {72, CW_UNIT_CENTIMETERS, 2, true, "2.54 cm"},
        {18, CW_UNIT_PICAS, 1, true, "1.5 pc"},
        {12.5f, CW_UNIT_POINTS, 3, true, "12.500 pt"},
        {10, CW_UNIT_PIXELS, 0, true, "10 px"},
        {-0.0001f, CW_UNIT_POINTS, 3, true, "0.000 pt"},
        {50, CW_UNIT_PERCENT, 1, true, "50.0"},
        {50, CW_UNIT_NONE, 2, true, "50.00"},
        {72, CW_UNIT_INCHES, 3, false, "1.000"},
    };
    for (const FormatCase& c : cases) {
        char text[127] = {};
        char alt[127] = {};
        run([&](Suites& s) {
            s.admBasic().admValueToText2(c.points, alt, sizeof alt, c.unit, c.precision, c.append);
            return s.admBasic().admValueToText(c.points, text, sizeof text, c.unit, c.precision, c.append);
        });
        EXPECT_STREQ(text, c.text);
        EXPECT_STREQ(alt, c.text);
    }
    // Four bytes hold three characters and the terminator, so "1.000 in" is cut to "1.0" and still
    // ends properly.
    char small[4] = {};
    run([&](Suites& s) { return s.admBasic().admValueToText(72, small, sizeof small, CW_UNIT_INCHES, 3, 1); });
    EXPECT_STREQ(small, "1.0");
}

TEST_F(DocumentSuitesTest, TheRecorderTakesEventsWhileRecordingAndPlaysThemBack) {
    constexpr uint32_t kWeld = CW_FOURCC('w', 't', 's', 'h');
    constexpr uint32_t kConnect = CW_FOURCC('c', 'o', 'n', 'n');
    constexpr uint32_t kPixels = CW_FOURCC('#', 'P', 'x', 'l');
    // Asks first whether the host is recording, so the same lambda leaves no event on the first
    // run and one on the second.
    auto record = [&](Suites& s) {
        if (!s.action().actionIsRecording()) return CW_OK;
        CWActionParamValue values = nullptr;
        s.action().actionNewParamValue(&values);
        s.action().actionSetUnitReal(values, kWeld, kPixels, 0.28f);
        s.action().actionSetBoolean(values, kConnect, 1);
        s.action().actionRecordEvent(TM_ACTION_NAME, 1, values);
        // The values are released right after the event is recorded, yet the test reads them from
        // the recorded event later, so the event must hold values of its own.
        return s.action().actionReleaseParamValue(values);
    };
    run(record);
    EXPECT_TRUE(bench().recordedEvents().empty());
    bench().setRecording(true);
    run(record);
    ASSERT_EQ(bench().recordedEvents().size(), 1u);
    EXPECT_EQ(bench().recordedEvents()[0].values.at(kWeld).real, 0.28f);
    EXPECT_EQ(bench().liveCounts().paramValues, 0);

    std::string name;
    int32_t show = -1;
    float weld = 0;
    uint32_t unit = 0;
    int32_t connect = -1;
    CWResult releaseHostOwned = CW_OK;
    play_ = [&](CWActionMessage& m, Suites& s) {
        name = m.eventName;
        show = m.showDialog;
        s.action().actionGetUnitReal(m.params, kWeld, &unit, &weld);
        s.action().actionGetBoolean(m.params, kConnect, &connect);
        // The parameters of a played action belong to the host. The module's attempt to release
        // them is refused, and the count of live values is still back at 0 after playback, so the
        // host releases them itself.
        releaseHostOwned = s.action().actionReleaseParamValue(m.params);
        return CW_OK;
    };
    ASSERT_EQ(bench().playAction(1, true), CW_OK);
    EXPECT_EQ(name, TM_ACTION_NAME);
    EXPECT_EQ(show, 1);
    // The number is only stored and handed back, never calculated with, so exact equality is right
    // here.
    EXPECT_EQ(weld, 0.28f);
    EXPECT_EQ(unit, kPixels);
    EXPECT_EQ(connect, 1);
    EXPECT_EQ(releaseHostOwned, CW_ERR_BAD_PARAMETER);
    EXPECT_EQ(bench().liveCounts().paramValues, 0);
    // Events are numbered from 1 and just one was recorded, so asking for the second throws.
    EXPECT_THROW(bench().playAction(2, false), wb::Error);
}

}  // namespace
}  // namespace cwtest
