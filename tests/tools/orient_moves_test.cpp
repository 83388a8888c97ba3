// The orient tool moving, turning and scaling the selection: the worked example, the preview
// copies, degenerate axes, drawing and editing the axis, maps beyond the coordinate range and
// host failures during the gesture.
#include "orient_fixture.h"

#include "svg/svg_reader.h"
#include "svg/svg_writer.h"

namespace cwtest {
namespace {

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
    const wb::ArtId square = startWithSelectedSquare();
    const std::vector<wb::ArtId> before = allArt();
    gesture({{100, 100}, {100, 110}, {100, 120}}, kOption);
    expectPath(square, kSquare, Identity);
    const std::vector<wb::ArtId> added = artAddedSince(before);
    ASSERT_EQ(added.size(), 1u);
    expectPath(added[0], kSquare, [](P p) { return P{100 - 2 * p.y, 100 + 2 * p.x}; });
    EXPECT_EQ(bench().selection(), std::vector<wb::ArtId>{square});
    expectAxis({{0, 0}, {10, 0}});
}

// ---- preview copies ------------------------------------------------------------------------

TEST_F(Orient, ThePreviewIsOneCopyPerTargetThatNeverOutlivesTheGesture) {
    const std::vector<wb::ArtId> squares = startWithTwoSelectedSquares();
    const std::vector<wb::ArtId> before = allArt();
    press({100, 100});
    for (const P at : {P{100, 110}, P{110, 110}, P{100, 120}}) {
        drag(at);
        const std::vector<wb::ArtId> previews = artAddedSince(before);
        ASSERT_EQ(previews.size(), 2u);
        const double scale = Distance({100, 100}, at) / 10;
        const P u = (at - P{100, 100}) * (1 / Distance({100, 100}, at));
        expectPath(previews[0], kSquare, [&](P p) {
            return P{100 + scale * (u.x * p.x - u.y * p.y), 100 + scale * (u.y * p.x + u.x * p.y)};
        });
        // The targets themselves are not touched before the release.
        expectPath(squares[0], kSquare, Identity);
    }
    up({100, 120});
    EXPECT_EQ(allArt(), before);
}

TEST_F(Orient, ChangingToolsInTheMiddleOfADragTakesThePreviewAway) {
    const wb::ArtId square = startWithSelectedSquare();
    const std::vector<wb::ArtId> before = allArt();
    press({100, 100});
    drag({100, 120});
    ASSERT_EQ(artAddedSince(before).size(), 1u);
    select(kArc3Pt);
    EXPECT_EQ(allArt(), before);
    expectPath(square, kSquare, Identity);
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
    expectAxis({{100, 100}, {200, 100}});
    bench().mutableDocument().dictionary.clear();
    gesture({{100, 100}, {150, 160}, {200, 180}}, kShift);
    expectAxis({{100, 100}, {190, 190}});
}

TEST_F(Orient, APressThatMovesThreePixelsOrLessDrawsNoAxis) {
    select(kOrient);
    gesture({{100, 100}, {103, 100}});
    EXPECT_FALSE(axis().has_value());
    gesture({{100, 100}, {102, 102}, {103, 101}});
    EXPECT_TRUE(axis().has_value());
}

TEST_F(Orient, APressWithCapsLockRemovesTheAxisAndItsAnnotation) {
    setAxis({{100, 100}, {200, 100}});
    select(kOrient);
    move({500, 500});
    EXPECT_EQ(linesDrawn(), 1u);
    down({500, 500}, kCapsLock);
    EXPECT_FALSE(axis().has_value());
    EXPECT_EQ(linesDrawn(), 0u);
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
    expectPath(square, kSquare, [](P p) { return p + P{35, 25}; });
    expectAxis({{15, 25}, {25, 25}});
}

TEST_F(Orient, APressNearBothEndsPicksTheNearerOneAndTheEndOnATie) {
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

// ---- host failures -----------------------------------------------------------------------

TEST_F(Orient, AnErrorWhileMakingThePreviewTakesTheCopiesMadeSoFarAway) {
    startWithTwoSelectedSquares();
    const std::vector<wb::ArtId> before = allArt();
    press({100, 100});
    // The second duplicate of the step fails: the first one must not stay behind.
    bench().failOperation({"artDuplicate", CW_ERR_OUT_OF_MEMORY, 2, true, nullptr});
    EXPECT_EQ(bench().mouseDrag(100, 120), CW_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(allArt(), before);
    EXPECT_EQ(bench().liveCounts().copyScopes, 0);
    EXPECT_EQ(bench().liveCounts().dictionaries, 0);
    // The next step previews again.
    drag({100, 130});
    EXPECT_EQ(artAddedSince(before).size(), 2u);
    up({100, 130});
    EXPECT_EQ(allArt(), before);
}

TEST_F(Orient, AnErrorWhileMovingTheTargetsIsReportedAndLeavesNoPreview) {
    const wb::ArtId square = startWithSelectedSquare();
    const std::vector<wb::ArtId> before = allArt();
    press({100, 100});
    drag({100, 120});
    bench().failOperation({"transformArt", CW_ERR_CANT_EDIT, 1, true, nullptr});
    EXPECT_EQ(bench().mouseUp(100, 120), CW_ERR_CANT_EDIT);
    EXPECT_EQ(allArt(), before);
    expectPath(square, kSquare, Identity);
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
        press({100, 100});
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

// Far-away artwork scaled up from a short axis would end beyond the coordinates a path can hold,
// and so would the map itself for a long drag (even with the artwork on the axis start, which it
// keeps in place): such a drag shows no preview and moves nothing, copies nothing, and the axis
// stays.
TEST_F(Orient, AMapBeyondTheCoordinateRangeChangesNothing) {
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
        const std::vector<CWPathSegment> segments = art(target).segments;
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
