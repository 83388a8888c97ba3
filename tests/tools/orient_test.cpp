// The orient tool through the workbench: the stored axis in the document's dictionary, drawing
// and editing it, moving, turning and scaling the selection from it onto a dragged axis (or
// copying it), groups and compound paths, the preview copies, the annotation, the options dialog
// and the axis surviving an SVG save and reopen.
#include "script_case.h"

#include "svg/svg_reader.h"
#include "svg/svg_writer.h"

#include <functional>
#include <optional>
#include <random>

namespace cwtest {
namespace {

constexpr const char* kOrient = "CWR Orient";
constexpr const char* kOptionsDialog = "ToolOrientOptions";
// The axis is stored as four plain numbers, one dictionary entry each. setAxis() and axis() go
// through these keys, so a change to a key has to match the one the tool uses.
constexpr const char* kStartX = "Curvewright_Orient_Axis_Start_X";
constexpr const char* kStartY = "Curvewright_Orient_Axis_Start_Y";
constexpr const char* kEndX = "Curvewright_Orient_Axis_End_X";
constexpr const char* kEndY = "Curvewright_Orient_Axis_End_Y";

// Modifier keys of the workbench's event record.
constexpr uint16_t kCapsLock = CW_MOD_CAPSLOCK;
constexpr uint16_t kCommand = CW_MOD_COMMAND;
constexpr uint16_t kShift = CW_MOD_SHIFT;
constexpr uint16_t kOption = CW_MOD_OPTION;

// Artwork coordinates. The order of the ends matters: the direction from start to end sets the
// turn, their distance sets the scale, and the two ends react differently when dragged.
struct Axis {
    P start;
    P end;
};

using Map = std::function<P(P)>;

// The expected map for art that must stay where it was drawn.
P Identity(P p) { return p; }

// Its first corner lies on the start of the usual stored axis (0, 0)→(10, 0) and its first side
// runs along it, so the images of corners 0 and 1 show directly where the axis went. The fixed
// corner order also tells a turn from a mirror image.
const std::vector<P> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class Orient : public ToolTest {
protected:
    // Writes straight into the document, so a test can begin with a stored axis without depending
    // on the gesture that draws one.
    void setAxis(Axis axis) {
        std::map<std::string, double>& entries = bench().mutableDocument().dictionary;
        entries[kStartX] = axis.start.x;
        entries[kStartY] = axis.start.y;
        entries[kEndX] = axis.end.x;
        entries[kEndY] = axis.end.y;
    }

    std::optional<Axis> axis() {
        const std::map<std::string, double>& entries = bench().document().dictionary;
        for (const char* key : {kStartX, kStartY, kEndX, kEndY}) {
            if (entries.count(key) == 0) return std::nullopt;
        }
        return Axis{{entries.at(kStartX), entries.at(kStartY)}, {entries.at(kEndX), entries.at(kEndY)}};
    }

    void expectAxis(Axis expected) {
        const std::optional<Axis> stored = axis();
        // Stops this helper before the empty optional is dereferenced. The calling test carries
        // on.
        ASSERT_TRUE(stored.has_value()) << "no axis stored";
        EXPECT_NEAR(stored->start.x, expected.start.x, kFloatSlack);
        EXPECT_NEAR(stored->start.y, expected.start.y, kFloatSlack);
        EXPECT_NEAR(stored->end.x, expected.end.x, kFloatSlack);
        EXPECT_NEAR(stored->end.y, expected.end.y, kFloatSlack);
    }

    wb::ArtId addPolygon(const std::vector<P>& points, P offset = {0, 0}) {
        std::vector<CWPathSegment> segments;
        // The offset is added to the points before the path is built, so a test comparing with
        // expectPath() has to add the same offset inside its map.
        for (const P point : points) segments.push_back(Corner(point + offset));
        return addPath(segments, true);
    }

    // Every anchor and handle of the path is the image of the original points under `map`.
    void expectPath(wb::ArtId id, const std::vector<P>& original, const Map& map) {
        const wb::Art& path = art(id);
        ASSERT_EQ(path.segments.size(), original.size());
        for (size_t k = 0; k < original.size(); ++k) {
            SCOPED_TRACE("anchor " + std::to_string(k));
            const P expected = map(original[k]);
            for (const CWRealPoint point : {path.segments[k].anchor, path.segments[k].in, path.segments[k].out}) {
                EXPECT_NEAR(point.x, expected.x, kFloatSlack);
                EXPECT_NEAR(point.y, expected.y, kFloatSlack);
            }
        }
    }

    // A press, drags along the way and the release at the last point.
    void gesture(const std::vector<P>& points, uint16_t modifiers = 0) {
        // The pointer arrives at the press point before the button goes down. The list must hold
        // at least one point, as front() and back() are read without a check.
        move(points.front());
        down(points.front(), modifiers);
        // Starts at the second point, so a list of two gives exactly one drag step, which some
        // tests need to see what the very first step does.
        for (size_t k = 1; k < points.size(); ++k) drag(points[k], modifiers);
        up(points.back(), modifiers);
    }

    // The axis (0, 0)→(10, 0), the square selected and the tool chosen: the worked example's
    // start. Returns the square.
    wb::ArtId startWithSelectedSquare() {
        // Axis, art and selection are in place before the tool is chosen, so the tool starts with
        // the state the gesture will work on.
        setAxis({{0, 0}, {10, 0}});
        const wb::ArtId square = addPolygon(kSquare);
        bench().select({square});
        select(kOrient);
        return square;
    }

    // The same on a new document, with "Scale artwork" as given: one case of a table.
    wb::ArtId startAnewWithSelectedSquare(bool scale = true) {
        bench().newDocument();
        bench().setSnapping(false);
        setScaleArtwork(scale);
        return startWithSelectedSquare();
    }

    // The axis lines the annotation drew in the last draw round.
    size_t linesDrawn() { return OfKind(drawn(kOrient), wb::Primitive::Kind::Line).size(); }

    void setScaleArtwork(bool on) { bench().setPreference("Curvewright", "OrientScaleArtwork", on); }
};

// ---- the worked example: axis (0, 0)→(10, 0), drag (100, 100)→(100, 120) ---------------------

TEST_F(Orient, MovesTurnsAndScalesTheSelectionOntoTheDraggedAxis) {
    struct Case {
        const char* name;
        bool scale;
        uint16_t modifiers;
        Map map;
        Axis axisAfter;
    };
    const Case cases[] = {
        {"scaled by 2",
         true,
         0,
         [](P p) {
             return P{100 - 2 * p.y, 100 + 2 * p.x};
         },
         {{100, 100}, {100, 120}}},
        {"stretched along the new axis only",
         true,
         kCommand,
         [](P p) {
             return P{100 - p.y, 100 + 2 * p.x};
         },
         {{100, 100}, {100, 120}}},
        {"scaling off: only moved and turned",
         false,
         0,
         [](P p) {
             return P{100 - p.y, 100 + p.x};
         },
         {{100, 100}, {100, 110}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wb::ArtId square = startAnewWithSelectedSquare(c.scale);
        const std::vector<wb::ArtId> before = allArt();
        gesture({{100, 100}, {100, 110}, {100, 120}}, c.modifiers);
        expectPath(square, kSquare, c.map);
        expectAxis(c.axisAfter);
        EXPECT_EQ(allArt(), before) << "preview copies left behind";
        EXPECT_EQ(bench().selection(), std::vector<wb::ArtId>{square});
    }
}

TEST_F(Orient, TheConstraintKeyTurnsTheSelectionIn45DegreeSteps) {
    const wb::ArtId square = startWithSelectedSquare();
    // One drag: (130, 125) is 39.8° from the press, so the new axis is (100, 100)→(127.5, 127.5).
    gesture({{100, 100}, {130, 125}}, kShift);
    const double s = 27.5 / 10;  // the new axis is 27.5·√2 long, the stored one 10
    expectPath(square, kSquare, [&](P p) { return P{100 + s * (p.x - p.y), 100 + s * (p.x + p.y)}; });
    expectAxis({{100, 100}, {127.5, 127.5}});
}

TEST_F(Orient, TheCopyModifierLeavesTheSquareAndAddsTheTransformedCopy) {
    // Same drag as the worked example, so the copy must land where the square itself would have
    // gone without the modifier.
    const wb::ArtId square = startWithSelectedSquare();
    const std::vector<wb::ArtId> before = allArt();
    gesture({{100, 100}, {100, 110}, {100, 120}}, kOption);
    expectPath(square, kSquare, Identity);
    const std::vector<wb::ArtId> added = artAddedSince(before);
    ASSERT_EQ(added.size(), 1u);
    expectPath(added[0], kSquare, [](P p) { return P{100 - 2 * p.y, 100 + 2 * p.x}; });
    EXPECT_EQ(bench().selection(), std::vector<wb::ArtId>{square});
    // The axis stays with the original, which has not moved; it follows the art only when the art
    // is moved.
    expectAxis({{0, 0}, {10, 0}});
}

// ---- preview copies ------------------------------------------------------------------------

TEST_F(Orient, ThePreviewIsOneCopyPerTargetThatNeverOutlivesTheGesture) {
    setAxis({{0, 0}, {10, 0}});
    const wb::ArtId a = addPolygon(kSquare);
    // A second target, so that the count tells one copy per target from one copy per gesture.
    const wb::ArtId b = addPolygon(kSquare, {20, 0});
    bench().select({a, b});
    select(kOrient);
    const std::vector<wb::ArtId> before = allArt();
    move({100, 100});
    down({100, 100});
    // Three steps with different lengths and directions. The count stays at two after each, so a
    // step has to replace the copies of the step before and not add to them.
    for (const P at : {P{100, 110}, P{110, 110}, P{100, 120}}) {
        drag(at);
        const std::vector<wb::ArtId> previews = artAddedSince(before);
        ASSERT_EQ(previews.size(), 2u);
        // Stored length 10, so the scale is the dragged length over 10. At (110, 110) it is 1.414
        // with u = (0.707, 0.707), and the map becomes (100 + x - y, 100 + x + y): corner (10, 0)
        // sits under the pointer.
        const double scale = Distance({100, 100}, at) / 10;
        // Divides by the dragged length, so none of the points in the list may be the press point.
        const P u = (at - P{100, 100}) * (1 / Distance({100, 100}, at));
        expectPath(previews[0], kSquare, [&](P p) {
            return P{100 + scale * (u.x * p.x - u.y * p.y), 100 + scale * (u.y * p.x + u.x * p.y)};
        });
        // The targets themselves are not touched before the release.
        expectPath(a, kSquare, Identity);
    }
    up({100, 120});
    // The targets were transformed in place at the release and the copies removed, so the ids are
    // the ones from before the press.
    EXPECT_EQ(allArt(), before);
}

TEST_F(Orient, ChangingToolsInTheMiddleOfADragTakesThePreviewAway) {
    const wb::ArtId square = startWithSelectedSquare();
    const std::vector<wb::ArtId> before = allArt();
    move({100, 100});
    down({100, 100});
    drag({100, 120});
    // Makes sure there is a preview to take away; without it the checks after the tool change
    // would prove nothing.
    ASSERT_EQ(artAddedSince(before).size(), 1u);
    select(kArc3Pt);
    EXPECT_EQ(allArt(), before);
    expectPath(square, kSquare, Identity);
    // A preview copy still in the document would be written to the file as a second piece of art.
    const wb::Document reread = wb::ReadSvgText(wb::WriteSvgText(bench().document()), "saved");
    EXPECT_EQ(reread.art.size(), 1u);
}

// ---- degenerate axes -------------------------------------------------------------------------

TEST_F(Orient, AnAxisWithoutDirectionShowsNoPreviewAndChangesNothing) {
    struct Case {
        const char* name;
        Axis stored;
        std::vector<P> drag;
    };
    const Case cases[] = {
        {"the stored axis has coinciding ends", {{50, 50}, {50, 50}}, {{100, 100}, {100, 120}}},
        {"the drag comes back to the press point", {{0, 0}, {10, 0}}, {{100, 100}, {100, 120}, {100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench().newDocument();
        bench().setSnapping(false);
        setAxis(c.stored);
        const wb::ArtId square = addPolygon(kSquare);
        bench().select({square});
        select(kOrient);
        const std::vector<wb::ArtId> before = allArt();
        move(c.drag.front());
        down(c.drag.front());
        for (size_t k = 1; k < c.drag.size(); ++k) drag(c.drag[k]);
        if (c.drag.size() == 2) {
            EXPECT_EQ(allArt(), before) << "a preview was shown";
        }
        up(c.drag.back());
        expectPath(square, kSquare, Identity);
        EXPECT_EQ(allArt(), before);
        expectAxis(c.stored);
    }
}

// ---- drawing and deleting the axis -----------------------------------------------------------

TEST_F(Orient, ADragWithoutAnAxisDrawsOne) {
    select(kOrient);
    // The step to (101, 101) is still within the three pixels that draw nothing, so the axis
    // begins with the next step. Its start is the press point all the same, not the place where
    // the pointer left that range.
    gesture({{100, 100}, {101, 101}, {130, 160}});
    expectAxis({{100, 100}, {130, 160}});
    // A new one replaces it when the press is away from its ends and nothing is selected.
    gesture({{300, 300}, {340, 310}});
    expectAxis({{300, 300}, {340, 310}});
}

TEST_F(Orient, TheConstraintKeyDrawsTheAxisIn45DegreeSteps) {
    select(kOrient);
    // One drag only: the drag that starts the axis is constrained too.
    gesture({{100, 100}, {200, 130}}, kShift);
    // The drag (100, 30) is at 16.7°, nearer to 0° than to 45°, so the end is projected onto the
    // horizontal: (200, 100).
    expectAxis({{100, 100}, {200, 100}});
    // Without the stored axis the second gesture again draws a first one.
    bench().mutableDocument().dictionary.clear();
    gesture({{100, 100}, {150, 160}, {200, 180}}, kShift);
    // The last drag (100, 80) is at 38.7° and goes to 45°: (100 + 80) / 2 = 90 in each coordinate.
    expectAxis({{100, 100}, {190, 190}});
}

TEST_F(Orient, APressThatMovesThreePixelsOrLessDrawsNoAxis) {
    select(kOrient);
    // Exactly three pixels away, which is still not enough.
    gesture({{100, 100}, {103, 100}});
    EXPECT_FALSE(axis().has_value());
    // (103, 101) is √10 ≈ 3.16 pixels from the press although neither coordinate changes by more
    // than 3, so a limit applied to each coordinate on its own would fail here.
    gesture({{100, 100}, {102, 102}, {103, 101}});
    EXPECT_TRUE(axis().has_value());
}

TEST_F(Orient, APressWithCapsLockRemovesTheAxisAndItsAnnotation) {
    setAxis({{100, 100}, {200, 100}});
    select(kOrient);
    move({500, 500});
    // Shows that the axis was being drawn, so that the zero after the press means its annotation
    // went away.
    EXPECT_EQ(linesDrawn(), 1u);
    down({500, 500}, kCapsLock);
    EXPECT_FALSE(axis().has_value());
    EXPECT_EQ(linesDrawn(), 0u);
    // Caps lock is up again by the release, which must not store an axis at the press point or
    // bring the old one back.
    up({500, 500});
    EXPECT_FALSE(axis().has_value());
}

// ---- editing an axis end ---------------------------------------------------------------------

TEST_F(Orient, DraggingAnAxisEndWithNothingSelectedChangesOnlyTheAxis) {
    struct Case {
        const char* name;
        std::vector<P> drag;
        uint16_t modifiers;
        Axis expected;
    };
    const Axis stored{{100, 100}, {200, 100}};
    const Case cases[] = {
        {"the end moves, the start stays", {{201, 102}, {230, 150}, {250, 160}}, 0, {{100, 100}, {250, 160}}},
        {"the start slides the whole axis", {{98, 99}, {120, 120}, {130, 140}}, 0, {{130, 140}, {230, 140}}},
        {"the end kept on the axis line", {{200, 100}, {260, 130}}, kShift, {{100, 100}, {260, 100}}},
        {"the start kept on the axis line", {{100, 100}, {140, 170}}, kShift, {{140, 100}, {240, 100}}},
    };
    const wb::ArtId square = addPolygon(kSquare, {500, 500});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAxis(stored);
        select(kOrient);
        gesture(c.drag, c.modifiers);
        expectAxis(c.expected);
        expectPath(square, kSquare, [](P p) { return p + P{500, 500}; });
        EXPECT_EQ(allArt().size(), 1u);
    }
}

TEST_F(Orient, DraggingTheAxisEndWithArtSelectedTurnsAndScalesItAboutTheStart) {
    struct Case {
        const char* name;
        P to;
        uint16_t modifiers;
        Map map;
        Axis expected;
    };
    // Axis (0, 0)→(10, 0); the square sits at (20, 0).
    const Case cases[] = {
        {"turned by 90° and scaled by 2",
         {0, 20},
         0,
         [](P p) {
             return P{-2 * p.y, 2 * p.x};
         },
         {{0, 0}, {0, 20}}},
        {"the constraint keeps the end on the axis: only the scale changes",
         {30, 7},
         kShift,
         [](P p) {
             return P{3 * p.x, 3 * p.y};
         },
         {{0, 0}, {30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench().newDocument();
        bench().setSnapping(false);
        setAxis({{0, 0}, {10, 0}});
        const wb::ArtId square = addPolygon(kSquare, {20, 0});
        bench().select({square});
        select(kOrient);
        gesture({{10, 0}, {12, 3}, c.to}, c.modifiers);
        expectPath(square, kSquare, [&](P p) { return c.map(p + P{20, 0}); });
        expectAxis(c.expected);
        EXPECT_EQ(allArt().size(), 1u);
    }
}

TEST_F(Orient, DraggingTheAxisStartWithArtSelectedShiftsItAlong) {
    setAxis({{0, 0}, {10, 0}});
    const wb::ArtId square = addPolygon(kSquare, {20, 0});
    bench().select({square});
    select(kOrient);
    gesture({{0, 0}, {3, 4}, {15, 25}});
    // The start moved by (15, 25), and the square, at (20, 0) before, ends at (35, 25). Dragging
    // the start neither turns nor scales, so the axis keeps its length of 10.
    expectPath(square, kSquare, [](P p) { return p + P{35, 25}; });
    expectAxis({{15, 25}, {25, 25}});
}

TEST_F(Orient, APressNearBothEndsPicksTheNearerOneAndTheEndOnATie) {
    // Which end was picked shows in the result: the start takes the whole axis along, the end
    // moves alone. (103, 103) is 4.24 from the start and 5 from the end, so both ends move. (104,
    // 103) is exactly 5 from each, and only the end moves, to (104, 153).
    struct Case {
        const char* name;
        Axis stored;
        P press;
        Axis expected;  // after dragging by (0, 50)
    };
    // Short axes: the press is within reach (5 pixels) of both ends, and just beyond the snap
    // radius (4 pixels) of both, so it stays where it is.
    const Case cases[] = {
        {"nearer the start", {{100, 100}, {107, 100}}, {103, 103}, {{103, 153}, {110, 153}}},
        {"a tie goes to the end", {{100, 100}, {108, 100}}, {104, 103}, {{100, 100}, {104, 153}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAxis(c.stored);
        select(kOrient);
        gesture({c.press, c.press + P{0, 25}, c.press + P{0, 50}});
        expectAxis(c.expected);
    }
}

// ---- what the selection is made of -----------------------------------------------------------

TEST_F(Orient, AFullySelectedGroupIsTransformedAndCopiedAsAWhole) {
    setAxis({{0, 0}, {10, 0}});
    const wb::ArtId a = addPolygon(kSquare);
    const wb::ArtId b = addPolygon(kSquare, {20, 0});
    const wb::ArtId group = cwtest::addContainer(bench().mutableDocument(), CW_ART_GROUP, {a, b});
    bench().select({group});
    select(kOrient);
    const Map shift = [](P p) { return p + P{100, 100}; };
    gesture({{100, 100}, {105, 100}, {110, 100}});
    expectPath(a, kSquare, shift);
    expectPath(b, kSquare, [&](P p) { return shift(p + P{20, 0}); });

    // The axis moved with the group; a second drag far from it copies the group.
    const std::vector<wb::ArtId> before = allArt();
    gesture({{300, 300}, {305, 300}, {310, 300}}, kOption);
    const std::vector<wb::ArtId> added = artAddedSince(before);
    // One new group holding a copy of each member.
    ASSERT_EQ(added.size(), 3u);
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
    // Only one member is selected, so the group is no target as a whole: b moves and its sibling a
    // stays.
    bench().select({b});
    select(kOrient);
    gesture({{100, 100}, {105, 100}, {110, 100}});
    expectPath(a, kSquare, Identity);
    // The shift (100, 100) on top of b's own offset (20, 0).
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
    gesture({{100, 100}, {100, 105}, {100, 110}}, kOption);
    const std::vector<wb::ArtId> added = artAddedSince(before);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(art(added[0]).type, CW_ART_COMPOUND_PATH);
    const Map turn = [](P p) { return P{100 - p.y, 100 + p.x}; };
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
            if ((doc.art.mark(id).bits & CW_ATTR_SELECTED) != 0) targets.push_back(id);
        } else if ((doc.art.mark(id).bits & CW_ATTR_FULLY_SELECTED) != 0) {
            targets.push_back(id);
        } else {
            for (const wb::ArtId child : a.children) visit(child);
        }
    };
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
        const auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        bench().newDocument();
        setAxis({{0, 0}, {10, 0}});
        wb::Document& doc = bench().mutableDocument();
        const wb::LayerId layers[] = {doc.currentLayer, wb::addLayer(doc, "Middle"), wb::addLayer(doc, "Top")};
        std::vector<wb::ArtId> tops;
        for (int n = 0; n < 40; ++n) {
            const P at{static_cast<double>(below(400)), static_cast<double>(below(400))};
            tops.push_back(cwtest::addSegments(doc, {Corner(at), Corner(at + P{5, 5})}, false, layers[below(3)]));
        }
        for (int g = 0; g < 10; ++g) {
            const size_t at = below(tops.size() - 2);
            const wb::Art& first = doc.art.at(tops[at]);
            std::vector<wb::ArtId> members;
            for (size_t i = at; i < at + 3; ++i) {
                const wb::Art& a = doc.art.at(tops[i]);
                if (a.layer == first.layer && a.parent == first.parent) members.push_back(tops[i]);
            }
            const bool paths = std::all_of(members.begin(), members.end(),
                                           [&](wb::ArtId id) { return doc.art.at(id).type == CW_ART_PATH; });
            const wb::ArtId container =
                cwtest::addContainer(doc, paths && g % 3 == 0 ? CW_ART_COMPOUND_PATH : CW_ART_GROUP, members);
            // Further groups may take the new one in.
            *std::find(tops.begin(), tops.end(), members.back()) = container;
            if (members.size() > 1) tops.erase(std::find(tops.begin(), tops.end(), members.front()));
        }
        std::vector<wb::ArtId> chosen;
        for (const auto& [id, a] : bench().document().art) {
            if (below(4) == 0) chosen.push_back(id);
        }
        bench().select(chosen);
        const std::vector<wb::ArtId> expected = WalkedTargets(bench().document());
        ASSERT_FALSE(expected.empty());
        select(kOrient);
        const std::vector<wb::ArtId> before = allArt();
        gesture({{600, 600}, {605, 600}, {610, 600}}, kOption);
        const std::vector<wb::ArtId> added = artAddedSince(before);
        std::vector<wb::ArtId> targets;
        for (const wb::ArtId id : added) {
            const wb::Art& copy = art(id);
            if (copy.parent != 0 && std::count(added.begin(), added.end(), copy.parent) != 0) continue;
            const std::vector<wb::ArtId>* siblings = wb::siblingsOf(bench().document(), copy);
            const auto place = std::find(siblings->begin(), siblings->end(), id);
            ASSERT_NE(place, siblings->begin());
            targets.push_back(*(place - 1));
        }
        EXPECT_EQ(targets, expected);
        select("CWR Curvature circle");
    }
}

// ---- undo and the saved file -----------------------------------------------------------------

TEST_F(Orient, UndoRestoresTheArtworkAndTheAxisAndRedoMovesThemAgain) {
    const wb::ArtId square = startWithSelectedSquare();
    gesture({{100, 100}, {100, 110}, {100, 120}});
    const Map moved = [](P p) { return P{100 - 2 * p.y, 100 + 2 * p.x}; };
    expectPath(square, kSquare, moved);
    // A single undo brings back both the square and the axis, so the gesture must record them in
    // the same step. Otherwise the axis would no longer match the art.
    ASSERT_TRUE(bench().undo());
    expectPath(square, kSquare, Identity);
    expectAxis({{0, 0}, {10, 0}});
    ASSERT_TRUE(bench().redo());
    expectPath(square, kSquare, moved);
    expectAxis({{100, 100}, {100, 120}});
    // Drawing a new axis is an undo step of its own.
    bench().selectNone();
    // With nothing selected and the press away from the axis ends, this drag draws a new axis and
    // leaves the square alone.
    gesture({{300, 300}, {400, 300}});
    ASSERT_TRUE(bench().undo());
    expectAxis({{100, 100}, {100, 120}});
}

TEST_F(Orient, TheAxisIsSavedWithTheDrawingAndReadBack) {
    select(kOrient);
    gesture({{0, 0}, {5, 0}, {10, 0}});
    wb::Document reopened = wb::ReadSvgText(wb::WriteSvgText(bench().document()), "saved");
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

// ---- host failures -----------------------------------------------------------------------

TEST_F(Orient, AnErrorWhileMakingThePreviewTakesTheCopiesMadeSoFarAway) {
    setAxis({{0, 0}, {10, 0}});
    const wb::ArtId a = addPolygon(kSquare);
    const wb::ArtId b = addPolygon(kSquare, {20, 0});
    bench().select({a, b});
    select(kOrient);
    const std::vector<wb::ArtId> before = allArt();
    move({100, 100});
    down({100, 100});
    // The second duplicate of the step fails: the first one must not stay behind.
    bench().failOperation({"artDuplicate", CW_ERR_OUT_OF_MEMORY, 2, true, nullptr});
    // Called on the bench directly, since the error code is the result wanted from this step.
    EXPECT_EQ(bench().mouseDrag(100, 120), CW_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(allArt(), before);
    // The error path must also close the copy scope and release the dictionary it had opened.
    EXPECT_EQ(bench().liveCounts().copyScopes, 0);
    EXPECT_EQ(bench().liveCounts().dictionaries, 0);
    // The next step previews again.
    drag({100, 130});
    // The gesture survives the failed step: both targets have their copy again, not just the one
    // whose duplicate failed.
    EXPECT_EQ(artAddedSince(before).size(), 2u);
    up({100, 130});
    EXPECT_EQ(allArt(), before);
}

TEST_F(Orient, AnErrorWhileMovingTheTargetsIsReportedAndLeavesNoPreview) {
    const wb::ArtId square = startWithSelectedSquare();
    const std::vector<wb::ArtId> before = allArt();
    move({100, 100});
    down({100, 100});
    drag({100, 120});
    // Set only after the drag, so that the preview steps cannot use up the failing call and it is
    // met by the release.
    bench().failOperation({"transformArt", CW_ERR_CANT_EDIT, 1, true, nullptr});
    EXPECT_EQ(bench().mouseUp(100, 120), CW_ERR_CANT_EDIT);
    EXPECT_EQ(allArt(), before);
    expectPath(square, kSquare, Identity);
    // The axis must not go ahead of the art: as the square did not move, the old axis is kept.
    expectAxis({{0, 0}, {10, 0}});
    // A click after the failed release moves or copies nothing, the axis included, and keeps
    // the selection.
    for (const uint16_t modifiers : {uint16_t{0}, kOption}) {
        move({300, 300}, modifiers);
        click({300, 300}, modifiers);
        expectPath(square, kSquare, Identity);
        expectAxis({{0, 0}, {10, 0}});
        EXPECT_EQ(allArt(), before);
        EXPECT_EQ(bench().selection(), std::vector<wb::ArtId>{square});
    }
}

// A release that fails ends the gesture: the tool is not left in the drag, so the same gesture
// played again (after undoing what the failed one did) gives the result without the fault.
TEST_F(Orient, AFailedReleaseEndsTheGestureAndTheNextOneWorks) {
    struct Case {
        const char* operation;
        uint16_t modifiers;
    };
    const Case cases[] = {
        {"transformArt", 0},                                 // moving the targets
        {"dictSetReal", 0},                                  // the axis travelling with them
        {"artDispose", 0},                                   // removing the last preview
        {"artDispose", kOption}, {"artDuplicate", kOption},  // the copies that stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + (c.modifiers != 0 ? " (copy)" : ""));
        const wb::ArtId square = startAnewWithSelectedSquare();
        const std::vector<wb::ArtId> before = allArt();
        move({100, 100}, c.modifiers);
        down({100, 100}, c.modifiers);
        drag({100, 110}, c.modifiers);
        drag({100, 120}, c.modifiers);
        bench().failOperation({c.operation, CW_ERR_BAD_PARAMETER, 1, true, nullptr});
        EXPECT_EQ(bench().mouseUp(100, 120, c.modifiers), CW_ERR_BAD_PARAMETER);
        bench().clearFailures();
        (void)bench().undo();  // nothing to take back when the failure left the drawing alone
        expectPath(square, kSquare, Identity);
        expectAxis({{0, 0}, {10, 0}});
        EXPECT_EQ(allArt(), before);
        bench().select({square});
        gesture({{100, 100}, {100, 110}, {100, 120}}, c.modifiers);
        const Map scaledBy2 = [](P p) { return P{100 - 2 * p.y, 100 + 2 * p.x}; };
        if (c.modifiers == 0) {
            expectPath(square, kSquare, scaledBy2);
            expectAxis({{100, 100}, {100, 120}});
            EXPECT_EQ(allArt(), before);
        } else {
            expectPath(square, kSquare, Identity);
            const std::vector<wb::ArtId> copies = artAddedSince(before);
            ASSERT_EQ(copies.size(), 1u);
            expectPath(copies.front(), kSquare, scaledBy2);
        }
        EXPECT_EQ(bench().liveCounts().dictionaries, 0);
        EXPECT_EQ(bench().liveCounts().copyScopes, 0);
    }
}

// What the drag needs to know (the stored axis, the selection, the scaling switch) and the host
// cannot tell fails the drag: guessing would draw a new axis over the stored one, move part of
// the selection or scale what the user asked only to turn.
TEST_F(Orient, WhatTheHostCannotTellFailsTheDragInsteadOfBeingGuessed) {
    struct Case {
        const char* operation;
        bool scale;
    };
    const Case cases[] = {
        {"docGetDictionary", true},
        {"dictKey", true},
        {"layerGetFirst", true},
        {"prefGetBoolean", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        const wb::ArtId square = startAnewWithSelectedSquare(c.scale);
        const std::vector<wb::ArtId> before = allArt();
        move({100, 100});
        down({100, 100});
        bench().failOperation({c.operation, CW_ERR_BAD_PARAMETER, 1, false, nullptr});
        EXPECT_EQ(bench().mouseDrag(100, 120), CW_ERR_BAD_PARAMETER);
        bench().clearFailures();
        up({100, 120});
        expectPath(square, kSquare, Identity);
        expectAxis({{0, 0}, {10, 0}});
        EXPECT_EQ(allArt(), before);
        EXPECT_EQ(bench().liveCounts().dictionaries, 0);
        // Once the host answers again the tool does what it does without the fault.
        gesture({{100, 100}, {100, 110}, {100, 120}});
        expectPath(square, kSquare, [&](P p) {
            return c.scale ? P{100 - 2 * p.y, 100 + 2 * p.x} : P{100 - p.y, 100 + p.x};
        });
    }
}

// Not an axis that is missing: the pointer's step reports the failure, and the dictionary is
// released all the same.
TEST_F(Orient, ADictionaryTheHostCannotOpenIsAnError) {
    setAxis({{100, 100}, {200, 100}});
    select(kOrient);
    bench().failOperation({"docGetDictionary", CW_ERR_BAD_PARAMETER, 1, false, nullptr});
    EXPECT_EQ(bench().trackCursor(500, 500, 0), CW_ERR_BAD_PARAMETER);
    bench().clearFailures();
    move({500, 500});
    EXPECT_EQ(linesDrawn(), 1u);
    EXPECT_EQ(bench().liveCounts().dictionaries, 0);
}

// ---- guides, annotation, options -------------------------------------------------------------

TEST_F(Orient, TheAxisEndsAreSnapGuidesWhileIdle) {
    setAxis({{100, 100}, {200, 100}});
    select(kOrient);
    move({300, 300});
    // (202, 101) is about 2.2 pixels from the axis end, inside the snap radius of 4, so the tool's
    // cursor is pulled onto (200, 100). (99, 98) is as close to the start.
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
    // The guide has to work first, or its absence under the next tool would show nothing.
    ASSERT_EQ(bench().lastSnap().target, "axis end");
    select("CWR Arc by three points");
    move({300, 300});
    move({202, 101});
    EXPECT_NE(bench().lastSnap().target, "axis end");
    // The same pointer position now reaches the tool unsnapped.
    EXPECT_NEAR(bench().lastToolCursor().x, 202, kFloatSlack);
}

TEST_F(Orient, TheAnnotationShowsTheStoredAxisAndInADragTheNewOne) {
    select(kOrient);
    move({500, 500});
    EXPECT_EQ(linesDrawn(), 0u);
    // Changed behind the tool's back: the next draw must show it, so the tool cannot rely on an
    // axis it remembered earlier.
    setAxis({{100, 100}, {200, 100}});
    move({500, 500});
    std::vector<wb::Primitive> primitives = drawn(kOrient);
    ASSERT_EQ(OfKind(primitives, wb::Primitive::Kind::Line).size(), 1u);
    const std::vector<wb::Primitive> squares = OfKind(primitives, wb::Primitive::Kind::Rect);
    ASSERT_EQ(squares.size(), 3u);
    const CWViewPoint start = bench().artworkToView(100, 100);
    // The start is marked by three squares, drawn from the largest to the smallest in colours 0, 1
    // and 0, so each later one leaves a rim of the one below. In another order the largest would
    // cover the rest.
    const int halfSizes[] = {5, 4, 2};
    const int colours[] = {0, 1, 0};
    for (size_t k = 0; k < squares.size(); ++k) {
        EXPECT_EQ(squares[k].rect.left, start.x - halfSizes[k]);
        // In view coordinates y grows downwards, so the bottom edge is the centre plus the half
        // size.
        EXPECT_EQ(squares[k].rect.bottom, start.y + halfSizes[k]);
        EXPECT_EQ(squares[k].colorCode, colours[k]);
    }
    const std::vector<wb::Primitive> arrows = OfKind(primitives, wb::Primitive::Kind::Polygon);
    ASSERT_EQ(arrows.size(), 1u);
    const CWViewPoint end = bench().artworkToView(200, 100);
    EXPECT_EQ(arrows[0].points[0].x, end.x);
    EXPECT_EQ(arrows[0].points[0].y, end.y);
    // Point 0 is the tip on the axis end and point 1 lies 16 pixels back towards the start, which
    // is on the left here.
    EXPECT_EQ(arrows[0].points[1].x, end.x - 16);  // pointing away from the start

    bench().select({addPolygon(kSquare)});
    move({300, 300});
    down({300, 300});
    drag({300, 350});
    primitives = drawn(kOrient);
    // The stored axis stays visible during the drag, so there are two lines and two arrows: the
    // old axis and the one being dragged.
    EXPECT_EQ(OfKind(primitives, wb::Primitive::Kind::Line).size(), 2u);
    EXPECT_EQ(OfKind(primitives, wb::Primitive::Kind::Polygon).size(), 2u);
    // Anything drawn outside the invalidated area might not be repainted, and would leave traces
    // once the axis moves.
    expectDrawnInsideInvalidated(kOrient);
    up({300, 350});
}

// The modifier keys change what a drag would do: the tool listens to them only while selected.
TEST_F(Orient, ModifierKeysRedrawTheViewWhileTheToolIsSelected) {
    // Gives the state of the first notifier of this type, and false when there is none, so a tool
    // that never registered one fails the first check.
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
    // Guards the front() below.
    ASSERT_FALSE(bench().invalidated().empty());
    const CWViewRect whole = bench().invalidated().front();
    // The redraw has to cover the width of the view, not just the surroundings of the axis.
    EXPECT_LE(whole.left, 0);
    EXPECT_GE(whole.right, 1000);
    select(kCurvature);
    EXPECT_FALSE(modifierNotifierActive());
}

TEST_F(Orient, TheOptionsDialogSwitchesScalingOnOk) {
    struct Case {
        const char* name;
        std::vector<wb::DialogStep> steps;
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
        bench().removePreference("Curvewright", "OrientScaleArtwork");
        select(kOrient);
        bench().queueDialog(kOptionsDialog, c.steps);
        ASSERT_EQ(bench().editOptions(), CW_OK);
        const wb::DialogRecord& shown = bench().dialogsShown().back();
        EXPECT_EQ(shown.resourceId, resources::ToolOrientOptions::kResource);
        const std::optional<wb::PrefValue> stored = bench().preference("Curvewright", "OrientScaleArtwork");
        if (c.expected) {
            EXPECT_FALSE(stored.has_value()) << "Cancel wrote the preference";
        } else {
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

// Far-away artwork scaled up from a short axis would end beyond the coordinates a path can hold,
// and so would the map itself for a long drag (even with the artwork on the axis start, which it
// keeps in place): such a drag shows no preview and moves nothing, copies nothing, and the axis
// stays.
TEST_F(Orient, AMapBeyondTheCoordinateRangeChangesNothing) {
    // The stored axis is 1e-12 long. A drag of 20 gives a scale of 2e13, which would take art at
    // 1e30 to about 2e43, beyond the largest float of about 3.4e38. In the second case the scale
    // itself is about 1e42; the single point on the axis start would map to (100, 100), so only a
    // check of the map, not of the mapped points, can catch it.
    struct Case {
        const char* name;
        std::vector<P> art;
        P dragEnd;
    };
    const Case cases[] = {
        {"artwork far away", {{1e30, 1e30}, {1e30 + 10, 1e30}, {1e30, 1e30 + 10}}, {100, 120}},
        {"a map beyond single precision", {{0, 0}}, {100, 1e30}},
    };
    const Axis shortAxis{{0, 0}, {1e-12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench().newDocument();
        bench().setSnapping(false);
        setScaleArtwork(true);
        setAxis(shortAxis);
        const wb::ArtId target = addPolygon(c.art);
        bench().select({target});
        select(kOrient);
        const std::vector<wb::ArtId> before = allArt();
        // A copy taken before the gestures; the later comparison is bytewise, since a fixed
        // tolerance says nothing about numbers near 1e30.
        const std::vector<CWPathSegment> segments = art(target).segments;
        // Moving and copying both have to refuse. The second gesture also relies on the first
        // having left art and axis as they were.
        for (const uint16_t modifiers : {uint16_t{0}, kOption}) {
            gesture({{100, 100}, {100, 110}, c.dragEnd}, modifiers);
            EXPECT_TRUE(SameSegments(art(target).segments, segments));
            EXPECT_EQ(allArt(), before);
            expectAxis(shortAxis);
        }
    }
}

}  // namespace
}  // namespace cwtest
