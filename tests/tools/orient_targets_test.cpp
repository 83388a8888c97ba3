// The orient tool's targets and what survives the gesture: groups and compound paths, the order
// of the targets, undo and redo, the axis in a saved file, the snap guides, the annotation and
// the options dialog.
#include "orient_fixture.h"

#include "svg/svg_reader.h"
#include "svg/svg_writer.h"

#include <random>

namespace cwtest {
namespace {

// ---- what the selection is made of -----------------------------------------------------------

TEST_F(Orient, AFullySelectedGroupIsTransformedAndCopiedAsAWhole) {
    setAxis({{0, 0}, {10, 0}});
    const wb::ArtId a = addPolygon(kSquare);
    const wb::ArtId b = addPolygon(kSquare, {20, 0});
    const wb::ArtId group = cwtest::addContainer(bench().mutableDocument(), CW_ART_GROUP, {a, b});
    bench().select({group});
    select(kOrient);
    // The drag (100, 100)→(110, 100) has the length and direction of the stored axis, so the map
    // is a plain shift by (100, 100), with no turn and no scale to account for.
    const Map shift = [](P p) { return p + P{100, 100}; };
    gesture({{100, 100}, {105, 100}, {110, 100}});
    expectPath(a, kSquare, shift);
    expectPath(b, kSquare, [&](P p) { return shift(p + P{20, 0}); });

    // The axis moved with the group; a second drag far from it copies the group.
    const std::vector<wb::ArtId> before = allArt();
    // The axis now runs (100, 100)→(110, 100), so this press is well away from both ends and
    // starts a copy drag instead of editing an end. The shift is another (200, 200), which puts
    // the copy of the first square at (300, 300) relative to its original place at the origin.
    gesture({{300, 300}, {305, 300}, {310, 300}}, kOption);
    const std::vector<wb::ArtId> added = artAddedSince(before);
    // One new group holding a copy of each member.
    ASSERT_EQ(added.size(), 3u);
    // The checks below rely on the copied group being listed before the copies of its members.
    const wb::Art& copy = art(added[0]);
    EXPECT_EQ(copy.type, CW_ART_GROUP);
    EXPECT_EQ(copy.parent, 0u);
    ASSERT_EQ(copy.children.size(), 2u);
    expectPath(copy.children[0], kSquare, [](P p) { return p + P{300, 300}; });
    EXPECT_EQ(art(group).children, (std::vector<wb::ArtId>{a, b}));
    // The originals stay selected, the copy does not.
    for (const wb::ArtId id : {a, b, group}) {
        EXPECT_NE(bench().document().art.mark(id).bits & CW_ATTR_SELECTED, 0);
    }
    for (const wb::ArtId id : added) EXPECT_EQ(bench().document().art.mark(id).bits & CW_ATTR_SELECTED, 0);
}

TEST_F(Orient, APartlySelectedGroupIsTransformedByItsSelectedMembers) {
    setAxis({{0, 0}, {10, 0}});
    const wb::ArtId a = addPolygon(kSquare);
    const wb::ArtId b = addPolygon(kSquare, {20, 0});
    cwtest::addContainer(bench().mutableDocument(), CW_ART_GROUP, {a, b});
    bench().select({b});
    select(kOrient);
    // Again a pure shift by (100, 100). Both squares share the group, yet only the selected one
    // may move: its offset (20, 0) becomes (120, 100), while the other keeps its place.
    gesture({{100, 100}, {105, 100}, {110, 100}});
    expectPath(a, kSquare, Identity);
    expectPath(b, kSquare, [](P p) { return p + P{120, 100}; });
}

TEST_F(Orient, AFullySelectedCompoundPathIsOneTarget) {
    setAxis({{0, 0}, {10, 0}});
    const wb::ArtId outer = addPolygon({{0, 0}, {30, 0}, {30, 30}, {0, 30}});
    const wb::ArtId inner = addPolygon(kSquare, {10, 10});
    const wb::ArtId compound = cwtest::addContainer(bench().mutableDocument(), CW_ART_COMPOUND_PATH, {outer, inner});
    bench().select({compound});
    select(kOrient);
    const std::vector<wb::ArtId> before = allArt();
    // The drag is as long as the stored axis but points along +y, so the map is a quarter turn
    // without scaling: a point (10, 10) goes to (90, 110).
    gesture({{100, 100}, {100, 105}, {100, 110}}, kOption);
    const std::vector<wb::ArtId> added = artAddedSince(before);
    // The compound path and its two members. Had the members been taken as targets themselves,
    // there would be no third object and no container among the copies.
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(art(added[0]).type, CW_ART_COMPOUND_PATH);
    const Map turn = [](P p) { return P{100 - p.y, 100 + p.x}; };
    // The second child has to be the copy of the inner path, so this also checks that the copy
    // keeps the order of the members.
    expectPath(art(added[0]).children[1], kSquare, [&](P p) { return turn(p + P{10, 10}); });
    expectPath(inner, kSquare, [](P p) { return p + P{10, 10}; });
}

// The targets in the order of a walk over the document: layers from the top, each layer's art
// from the bottom, a fully selected container as one target, the selected members of another.
std::vector<wb::ArtId> WalkedTargets(const wb::Document& doc) {
    std::vector<wb::ArtId> targets;
    const std::function<void(wb::ArtId)> visit = [&](wb::ArtId id) {
        const wb::Art& a = doc.art.at(id);
        if (a.type == CW_ART_PATH) {
            // A path counts by its own selected mark, while a container needs the fully selected
            // mark. A compound path that is only partly selected is therefore walked into, just
            // like a group, and yields its selected members.
            if ((doc.art.mark(id).bits & CW_ATTR_SELECTED) != 0) targets.push_back(id);
        } else if ((doc.art.mark(id).bits & CW_ATTR_FULLY_SELECTED) != 0) {
            // The walk does not go on into the children here: they travel with the container, and
            // listing them too would count the same art twice.
            targets.push_back(id);
        } else {
            for (const wb::ArtId child : a.children) visit(child);
        }
    };
    // Layers are stored bottom first, hence the reverse iteration, while the art within a layer is
    // read in its stored order, which already runs from the bottom up.
    for (auto layer = doc.layers.rbegin(); layer != doc.layers.rend(); ++layer) {
        for (const wb::ArtId id : layer->art) visit(id);
    }
    return targets;
}

// The copies a copy drag leaves are made target by target, each just above its target: their
// order tells the order the tool took the targets in. Seeded layers of paths, nested groups and
// compound paths, selected whole or in part.
TEST_F(Orient, TheTargetsAreTakenInTheOrderOfAWalkOverTheLayers) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // The standard fixes the output of mt19937 for a given seed, and a plain remainder keeps
        // the numbers the same everywhere; the algorithms of the standard distributions may differ
        // between libraries.
        const auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        bench().newDocument();
        setAxis({{0, 0}, {10, 0}});
        wb::Document& doc = bench().mutableDocument();
        const wb::LayerId layers[] = {doc.currentLayer, wb::addLayer(doc, "Middle"), wb::addLayer(doc, "Top")};
        std::vector<wb::ArtId> tops;
        for (int n = 0; n < 40; ++n) {
            // Braces evaluate their contents from left to right, so x is drawn before y on every
            // compiler. As arguments of a function call the two draws could come in either order.
            const P at{static_cast<double>(below(400)), static_cast<double>(below(400))};
            tops.push_back(cwtest::addSegments(doc, {Corner(at), Corner(at + P{5, 5})}, false, layers[below(3)]));
        }
        for (int g = 0; g < 10; ++g) {
            // Leaves room for the entries at + 1 and at + 2. Each of the ten rounds shortens the
            // list by one at most, so it never falls below 30 of its 40 entries and the
            // subtraction cannot wrap around.
            const size_t at = below(tops.size() - 2);
            const wb::Art& first = doc.art.at(tops[at]);
            std::vector<wb::ArtId> members;
            for (size_t i = at; i < at + 3; ++i) {
                const wb::Art& a = doc.art.at(tops[i]);
                // Only art with the same layer and parent as the first entry can join it in a
                // container. The first entry itself always passes, so there are one to three
                // members and front() and back() are valid.
                if (a.layer == first.layer && a.parent == first.parent) members.push_back(tops[i]);
            }
            const bool paths = std::all_of(members.begin(), members.end(),
                                           [&](wb::ArtId id) { return doc.art.at(id).type == CW_ART_PATH; });
            // Only rounds 0, 3, 6 and 9 can give a compound path, and only when all members are
            // paths; a compound path therefore never holds a group or another compound path.
            const wb::ArtId container =
                cwtest::addContainer(doc, paths && g % 3 == 0 ? CW_ART_COMPOUND_PATH : CW_ART_GROUP, members);
            // Further groups may take the new one in.
            *std::find(tops.begin(), tops.end(), members.back()) = container;
            // With a single member, front() is the entry just replaced by the container; find()
            // would return end(), which must not be erased. With three members the middle one
            // stays in the list although it now lies inside the container, so a later round can
            // start from it and build a nested one.
            if (members.size() > 1) tops.erase(std::find(tops.begin(), tops.end(), members.front()));
        }
        std::vector<wb::ArtId> chosen;
        for (const auto& [id, a] : bench().document().art) {
            // Containers and their members are drawn alike, each with a chance of one in four,
            // which gives whole, partial and nested selections.
            if (below(4) == 0) chosen.push_back(id);
        }
        bench().select(chosen);
        // Has to come after the selection, whose marks the walk reads, and before the gesture,
        // which adds copies to the document.
        const std::vector<wb::ArtId> expected = WalkedTargets(bench().document());
        // An empty selection would give the drag no targets, and the comparison at the end would
        // say nothing about their order.
        ASSERT_FALSE(expected.empty());
        select(kOrient);
        const std::vector<wb::ArtId> before = allArt();
        // A shift by (600, 600) without turn or scale. The art starts within 0 to 404 in both
        // directions, so the copies land clear of it.
        gesture({{600, 600}, {605, 600}, {610, 600}}, kOption);
        const std::vector<wb::ArtId> added = artAddedSince(before);
        std::vector<wb::ArtId> targets;
        for (const wb::ArtId id : added) {
            const wb::Art& copy = art(id);
            // Copies inside a copied container are skipped: one target yields one entry, namely
            // the outermost copy.
            if (copy.parent != 0 && std::count(added.begin(), added.end(), copy.parent) != 0) continue;
            const std::vector<wb::ArtId>* siblings = wb::siblingsOf(bench().document(), copy);
            const auto place = std::find(siblings->begin(), siblings->end(), id);
            // A copy with nothing beneath it cannot sit just above its target. Stopping here also
            // keeps place - 1 inside the list.
            ASSERT_NE(place, siblings->begin());
            targets.push_back(*(place - 1));
        }
        EXPECT_EQ(targets, expected);
        // Leaves the orient tool, so that selecting it in the next round is a real change of tool
        // on the new document.
        select("CWR Curvature circle");
    }
}

// ---- undo and the saved file -----------------------------------------------------------------

TEST_F(Orient, UndoRestoresTheArtworkAndTheAxisAndRedoMovesThemAgain) {
    const wb::ArtId square = startWithSelectedSquare();
    gesture({{100, 100}, {100, 110}, {100, 120}});
    const Map moved = [](P p) { return P{100 - 2 * p.y, 100 + 2 * p.x}; };
    expectPath(square, kSquare, moved);
    // A single undo has to bring back the artwork and the axis together, so the release must leave
    // both in one step.
    ASSERT_TRUE(bench().undo());
    expectPath(square, kSquare, Identity);
    expectAxis({{0, 0}, {10, 0}});
    ASSERT_TRUE(bench().redo());
    expectPath(square, kSquare, moved);
    expectAxis({{100, 100}, {100, 120}});
    // Drawing a new axis is an undo step of its own.
    bench().selectNone();
    // With nothing selected and the press far from (100, 100) and (100, 120), this draws a new
    // axis. Undoing it must lead back to the moved axis, not to the one the test began with.
    gesture({{300, 300}, {400, 300}});
    ASSERT_TRUE(bench().undo());
    expectAxis({{100, 100}, {100, 120}});
}

TEST_F(Orient, TheAxisIsSavedWithTheDrawingAndReadBack) {
    select(kOrient);
    gesture({{0, 0}, {5, 0}, {10, 0}});
    wb::Document reopened = wb::ReadSvgText(wb::WriteSvgText(bench().document()), "saved");
    // The square is added only after the file has been read back, so the axis is what the test
    // takes from the saved text. The later drag is twice as long as that axis and a quarter turn
    // from it, which sends (10, 0) to (100, 120).
    const wb::ArtId square = cwtest::addSegments(
        reopened,
        {wb::cornerSegment(0, 0), wb::cornerSegment(10, 0), wb::cornerSegment(10, 10), wb::cornerSegment(0, 10)}, true);
    bench().setDocument(std::move(reopened));
    bench().setSnapping(false);
    expectAxis({{0, 0}, {10, 0}});
    bench().select({square});
    select(kOrient);
    gesture({{100, 100}, {100, 110}, {100, 120}});
    expectPath(square, kSquare, [](P p) { return P{100 - 2 * p.y, 100 + 2 * p.x}; });
}

// ---- guides, annotation, options -------------------------------------------------------------

TEST_F(Orient, TheAxisEndsAreSnapGuidesWhileIdle) {
    setAxis({{100, 100}, {200, 100}});
    select(kOrient);
    move({300, 300});
    // About 2.2 units from the axis end at (200, 100), close enough to be pulled onto it; (99, 98)
    // below is just as far from the start.
    move({202, 101});
    EXPECT_TRUE(bench().lastSnap().snapped);
    EXPECT_EQ(bench().lastSnap().target, "axis end");
    EXPECT_NEAR(bench().lastToolCursor().x, 200, kFloatSlack);
    EXPECT_NEAR(bench().lastToolCursor().y, 100, kFloatSlack);
    move({99, 98});
    EXPECT_EQ(bench().lastSnap().target, "axis start");
}

// The guides are the orient tool's: the next tool's pointer is not pulled to the axis ends.
TEST_F(Orient, TheAxisGuidesGoWithTheTool) {
    setAxis({{100, 100}, {200, 100}});
    select(kOrient);
    move({300, 300});
    move({202, 101});
    // Shows that the guide was there in the first place. Without this, the checks after the change
    // of tool would also pass if the axis had never been offered as a guide.
    ASSERT_EQ(bench().lastSnap().target, "axis end");
    select("CWR Arc by three points");
    move({300, 300});
    move({202, 101});
    EXPECT_NE(bench().lastSnap().target, "axis end");
    EXPECT_NEAR(bench().lastToolCursor().x, 202, kFloatSlack);
}

TEST_F(Orient, TheAnnotationShowsTheStoredAxisAndInADragTheNewOne) {
    select(kOrient);
    move({500, 500});
    EXPECT_EQ(linesDrawn(), 0u);
    setAxis({{100, 100}, {200, 100}});
    move({500, 500});
    std::vector<wb::Primitive> primitives = drawn(kOrient);
    ASSERT_EQ(OfKind(primitives, wb::Primitive::Kind::Line).size(), 1u);
    const std::vector<wb::Primitive> squares = OfKind(primitives, wb::Primitive::Kind::Rect);
    // The start is marked by three squares around the same point, listed from the largest to the
    // smallest, so the inner ones are painted over the outer ones.
    ASSERT_EQ(squares.size(), 3u);
    const CWViewPoint start = bench().artworkToView(100, 100);
    const int halfSizes[] = {5, 4, 2};
    const int colours[] = {0, 1, 0};
    for (size_t k = 0; k < squares.size(); ++k) {
        EXPECT_EQ(squares[k].rect.left, start.x - halfSizes[k]);
        // View coordinates grow downwards, so the bottom edge is found by adding the half size.
        EXPECT_EQ(squares[k].rect.bottom, start.y + halfSizes[k]);
        EXPECT_EQ(squares[k].colorCode, colours[k]);
    }
    const std::vector<wb::Primitive> arrows = OfKind(primitives, wb::Primitive::Kind::Polygon);
    ASSERT_EQ(arrows.size(), 1u);
    const CWViewPoint end = bench().artworkToView(200, 100);
    // The first point of the arrow is its tip, exactly on the axis end. The axis is horizontal, so
    // the 16 pixels back to the next point lie wholly along x.
    EXPECT_EQ(arrows[0].points[0].x, end.x);
    EXPECT_EQ(arrows[0].points[0].y, end.y);
    EXPECT_EQ(arrows[0].points[1].x, end.x - 16);  // pointing away from the start

    // With art selected, a press away from the axis ends moves that art instead of drawing a new
    // axis. During the drag the stored axis and the new one are both shown, hence two lines and
    // two arrows.
    bench().select({addPolygon(kSquare)});
    move({300, 300});
    down({300, 300});
    drag({300, 350});
    primitives = drawn(kOrient);
    EXPECT_EQ(OfKind(primitives, wb::Primitive::Kind::Line).size(), 2u);
    EXPECT_EQ(OfKind(primitives, wb::Primitive::Kind::Polygon).size(), 2u);
    // Anything drawn outside the invalidated area might not be repainted, or might stay on screen
    // after the drag.
    expectDrawnInsideInvalidated(kOrient);
    up({300, 350});
}

// The modifier keys change what a drag would do: the tool listens to them only while selected.
TEST_F(Orient, ModifierKeysRedrawTheViewWhileTheToolIsSelected) {
    // Gives false both for a notifier that is inactive and for one that is not registered, so
    // either way of no longer listening passes.
    auto modifierNotifierActive = [this] {
        for (const wb::NotifierInfo& notifier : bench().notifiers()) {
            if (notifier.type == CW_NOTIFY_TOOL_MODIFIERS_CHANGED) return notifier.active;
        }
        return false;
    };
    setAxis({{100, 100}, {200, 100}});
    select(kOrient);
    move({500, 500});
    EXPECT_TRUE(modifierNotifierActive());
    ASSERT_EQ(bench().setModifiers(kShift), CW_OK);
    ASSERT_FALSE(bench().invalidated().empty());
    // The first invalidated rectangle has to span at least 0 to 1000 across the view, far more
    // than the axis itself would need.
    const CWViewRect whole = bench().invalidated().front();
    EXPECT_LE(whole.left, 0);
    EXPECT_GE(whole.right, 1000);
    select(kCurvature);
    EXPECT_FALSE(modifierNotifierActive());
}

TEST_F(Orient, TheOptionsDialogSwitchesScalingOnOk) {
    struct Case {
        const char* name;
        std::vector<wb::DialogStep> steps;
        // The scaling choice in force after the dialog. In the Cancel case, true shows as a
        // preference that is still absent, not as a stored true.
        bool expected;
    };
    using Step = wb::DialogStep;
    const Case cases[] = {
        {"unchecked and OK",
         {{Step::Kind::Check, resources::ToolOrientOptions::kScaleArtwork, 0}, {Step::Kind::Press, CW_ITEM_OK, 0}},
         false},
        {"unchecked and Cancel",
         {{Step::Kind::Check, resources::ToolOrientOptions::kScaleArtwork, 0}, {Step::Kind::Press, CW_ITEM_CANCEL, 0}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The OK case stores false, so without this the Cancel case would find a value and could
        // not tell whether Cancel had written it.
        bench().removePreference("Curvewright", "OrientScaleArtwork");
        select(kOrient);
        // The steps must be queued before editOptions(), which shows the dialog and returns only
        // once it has been closed.
        bench().queueDialog(kOptionsDialog, c.steps);
        ASSERT_EQ(bench().editOptions(), CW_OK);
        const wb::DialogRecord& shown = bench().dialogsShown().back();
        EXPECT_EQ(shown.resourceId, resources::ToolOrientOptions::kResource);
        const std::optional<wb::PrefValue> stored = bench().preference("Curvewright", "OrientScaleArtwork");
        if (c.expected) {
            EXPECT_FALSE(stored.has_value()) << "Cancel wrote the preference";
        } else {
            // Has to be an ASSERT, since the next line dereferences the optional.
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(std::get<bool>(*stored), false);
        }
    }
    // The dialog opens with the stored choice.
    bench().setPreference("Curvewright", "OrientScaleArtwork", false);
    ASSERT_EQ(bench().editOptions(), CW_OK);
    for (const wb::DialogItemState& item : bench().dialogsShown().back().items) {
        if (item.id == resources::ToolOrientOptions::kScaleArtwork) {
            EXPECT_FALSE(item.checked);
        }
    }
}

}  // namespace
}  // namespace cwtest
