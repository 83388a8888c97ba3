// Join Paths through the real module: the menu item with its dialog and preview, the joins it
// makes, the preferences it keeps and the action it records and plays back.
#include "tool_test.h"

#include "svg/svg_reader.h"
#include "svg/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace cwtest {
namespace {

constexpr const char* kJoinItem = "CurvewrightJoinPaths";
constexpr const char* kJoinDialog = "JoinPathsDialog";
constexpr const char* kPrefix = "Curvewright";
constexpr const char* kEvent = "CWR01JoinPathsAction";

// The dialog and its items.
namespace ids = resources::JoinPathsDialog;

// Packs the first character into the highest byte, so "conn" gives 0x636F6E6E. The array reference
// of five takes exactly four characters and the terminator; another length does not compile. Going
// through uint8_t keeps a negative char from sign-extending over the bytes above it.
constexpr uint32_t FourCC(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8) |
           uint32_t(uint8_t(code[3]));
}

using Step = wb::DialogStep;
Step Set(int item, double value) { return {Step::Kind::Set, item, value}; }
// A step has only a number to carry its argument, so a tick travels as 1.0 and a cleared box as
// 0.0.
Step Check(int item, bool on) { return {Step::Kind::Check, item, on ? 1.0 : 0.0}; }
Step Press(int item) { return {Step::Kind::Press, item, 0.0}; }

// Connecting on with a threshold of 10 pt and the given bridge shape.
std::vector<Step> Connecting(bool smooth) {
    // The box is ticked first because the threshold and the two shape items are disabled while it
    // is off.
    return {Check(ids::kConnectActive, true), Set(ids::kConnectThreshold, 10),
            Press(smooth ? ids::kSmoothJoin : ids::kLineSegment)};
}

std::vector<P> Anchors(const wb::Art& art) {
    std::vector<P> anchors;
    for (const CWPathSegment& s : art.segments) anchors.push_back(Of(s.anchor));
    return anchors;
}

// Used for every position a weld or bridge computes, since these are rounded when stored; exact
// comparison would fail on values such as 100.05.
bool Near(P a, P b) { return Distance(a, b) <= kFloatSlack; }

// The anchors in order, or in reverse order (orientation is not part of what is checked).
bool SameAnchorsEitherWay(std::vector<P> actual, const std::vector<P>& expected) {
    // Captures `actual` by reference, so the second call sees the reversed list. The sizes are
    // compared first because this form of std::equal reads as many elements from `expected` as
    // `actual` has.
    const auto same = [&] {
        return actual.size() == expected.size() && std::equal(actual.begin(), actual.end(), expected.begin(), Near);
    };
    if (same()) return true;
    // `actual` was taken by value, so reversing it leaves the caller's list alone.
    std::reverse(actual.begin(), actual.end());
    return same();
}

class JoinPathsTest : public ToolTest {
protected:
    wb::ArtId line(P a, P b) { return addPath({Corner(a), Corner(b)}, false); }

    // Runs the menu item with the dialog answered by `steps` (OK at the end unless they close it).
    void join(const std::vector<Step>& steps = {}) {
        // Must come before runMenu, which returns only after the dialog has closed. The assertion
        // below it ends this helper, not the calling test, so the caller goes on with its own
        // checks.
        bench().queueDialog(kJoinDialog, steps);
        ASSERT_EQ(bench().runMenu(kJoinItem), CW_OK);
        // An answer still in the queue means the module returned CW_OK without asking, and the
        // checks that follow would then say nothing about the given steps.
        EXPECT_EQ(bench().queuedDialogs(), 0u) << "the dialog did not open";
    }
    void selectAll() { bench().selectAll(); }

    // Lists paths from the bottom of the paint order to the top, hidden ones included; the cancel
    // test filters those itself. The pointers refer into the live document, so fetch the list
    // again after anything that changes it.
    std::vector<const wb::Art*> paths() {
        std::vector<const wb::Art*> found;
        for (const wb::ArtId id : wb::paintOrder(bench().document())) {
            const wb::Art& a = art(id);
            if (a.type == CW_ART_PATH) found.push_back(&a);
        }
        return found;
    }
    const wb::Art& onlyPath() {
        const std::vector<const wb::Art*> all = paths();
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
        // With no path at all, at(0) throws and the test fails there instead of reading past the
        // end.
        EXPECT_EQ(all.size(), 1u);
        return *all.at(0);
    }
    // Empty when nothing is stored under the key, which lets the cancel test tell "never written"
    // from "written with the default".
    std::optional<wb::PrefValue> pref(const char* key) { return bench().preference(kPrefix, key); }
};

// ---- which paths take part ---------------------------------------------------------------

TEST_F(JoinPathsTest, WithoutOpenPathsNothingOpensAndNothingChanges) {
    addPath({Corner({0, 0}), Corner({100, 0}), Corner({50, 80})}, true);
    addPath({Corner({300, 300})}, false);  // one anchor
    selectAll();
    // A copy, not a reference: it has to keep the state from before the run.
    const wb::Document before = bench().document();
    ASSERT_EQ(bench().runMenu(kJoinItem), CW_OK);
    EXPECT_TRUE(bench().dialogsShown().empty());
    EXPECT_EQ(bench().document().art.size(), before.art.size());
    // art() throws for an id that is gone, so this loop also shows that each old piece is still
    // there, while the count above rules out added ones.
    for (const auto& [id, a] : before.art) {
        EXPECT_EQ(art(id).segments.size(), a.segments.size());
        EXPECT_EQ(art(id).closed, a.closed);
    }
    EXPECT_TRUE(bench().undoTexts().empty());
}

TEST_F(JoinPathsTest, OnlySelectedOpenPathsTakePart) {
    const wb::ArtId chosen = line({0, 0}, {100, 0});
    const wb::ArtId other = line({100.1, 0}, {200, 0});  // would join, but is not selected
    bench().select({chosen});
    join();
    EXPECT_NO_THROW(art(other));
    EXPECT_EQ(paths().size(), 2u);
    EXPECT_EQ(bench().selection().size(), 1u);
}

// ---- one path ----------------------------------------------------------------------------

// A path that joins nothing keeps its own art (and so its id and place in the file); when the
// run joins nothing at all the document is as it was and there is nothing to undo.
TEST_F(JoinPathsTest, APathJoinedToNothingStaysAsItIsSelectedAndARunThatJoinsNothingIsNoUndoStep) {
    // These two give the path a neighbour on each side in paint order, so a path deleted and made
    // again on top would be noticed even with equal segments.
    const wb::ArtId below = line({0, 500}, {10, 500});
    // The handles stand away from the anchors, so a rewrite that retracted or recomputed them
    // would show up in the byte comparison.
    const wb::ArtId path = addPath({Anchor({0, 0}, {0, 0}, {30, 40}), Anchor({100, 0}, {70, 40}, {100, 0})}, false);
    const wb::ArtId above = line({0, 600}, {10, 600});
    const std::vector<wb::ArtId> orderBefore = wb::paintOrder(bench().document());
    const std::vector<CWPathSegment> segments = art(path).segments;
    bench().select({path});
    join();
    ASSERT_EQ(bench().dialogsShown().size(), 1u);
    EXPECT_EQ(wb::paintOrder(bench().document()), orderBefore);
    EXPECT_EQ(orderBefore, (std::vector<wb::ArtId>{below, path, above}));
    const wb::Art& kept = art(path);
    EXPECT_FALSE(kept.closed);
    ASSERT_EQ(kept.segments.size(), segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        // Byte for byte and without tolerance: a path left alone must not even pick up rounding
        // from being written again.
        EXPECT_EQ(std::memcmp(&kept.segments[i], &segments[i], sizeof(CWPathSegment)), 0) << i;
    }
    EXPECT_EQ(bench().selection(), std::vector<wb::ArtId>{path});
    EXPECT_TRUE(bench().undoTexts().empty());

    // Beside a join, the lone path stays too: only the joined pieces are replaced.
    const wb::ArtId a = line({0, 100}, {100, 100});
    const wb::ArtId b = line({100.1, 100}, {200, 100});
    selectAll();
    join();
    EXPECT_NO_THROW(art(path));
    EXPECT_NO_THROW(art(below));
    // The joined path is new art under its own id, so looking up either source throws.
    EXPECT_THROW(art(a), std::exception);
    EXPECT_THROW(art(b), std::exception);
    // Three lone paths and the one made from the two pieces.
    EXPECT_EQ(paths().size(), 4u);
    // The first run left no undo step, so this one belongs to the join.
    EXPECT_EQ(bench().undoTexts().size(), 1u);
}

TEST_F(JoinPathsTest, OnePathNearlyClosedWeldsIntoOneAnchor) {
    // The ends are about 0.11 apart, inside the default 0.28, so the path's own two ends weld.
    // Both anchors become one at their midpoint (0.05, 0.025).
    line({0, 0}, {0.1, 0.05});
    selectAll();
    join();
    const wb::Art& closed = onlyPath();
    EXPECT_TRUE(closed.closed);
    ASSERT_EQ(closed.segments.size(), 1u);
    EXPECT_TRUE(Near(Of(closed.segments[0].anchor), {0.05, 0.025}));
}

TEST_F(JoinPathsTest, OnePathWithinTheConnectThresholdIsClosedByABridge) {
    // From (3, 4) back to (0, 0) is 5 pt: too far to weld, but within the connect threshold of 10.
    // The bridge is just the closing segment, so the three anchors stay and none is added.
    addPath({Corner({0, 0}), Corner({100, 0}), Corner({3, 4})}, false);
    selectAll();
    join(Connecting(false));
    const wb::Art& closed = onlyPath();
    EXPECT_TRUE(closed.closed);
    EXPECT_EQ(closed.segments.size(), 3u);
}

// ---- two paths ---------------------------------------------------------------------------

TEST_F(JoinPathsTest, EndsATenthApartWeldIntoACornerAtTheMidpointKeepingTheOuterHandles) {
    // The ends meet halfway at 100.05. The first moves by +0.05 and takes its handle from (90, 10)
    // to (90.05, 10); the second moves by -0.05 and takes (110, -10) to (109.95, -10). The
    // retracted handles facing the gap disappear.
    addPath({Corner({0, 0}), Anchor({100, 0}, {90, 10}, {100, 0})}, false);
    addPath({Anchor({100.1, 0}, {100.1, 0}, {110, -10}), Corner({200, 0})}, false);
    selectAll();
    join();
    const wb::Art& joined = onlyPath();
    ASSERT_EQ(joined.segments.size(), 3u);
    const CWPathSegment& middle = joined.segments[1];
    EXPECT_TRUE(Near(Of(middle.anchor), {100.05, 0}));
    EXPECT_NE(middle.corner, 0);
    // Whichever way round the path runs, one handle is the first path's, the other the second's,
    // each moved with its anchor.
    const P handles[2] = {Of(middle.in), Of(middle.out)};
    // When neither order fits, this is false and the next check fails on the second handle, so a
    // wrong result cannot slip through the choice.
    const bool forward = Near(handles[0], {90.05, 10});
    EXPECT_TRUE(Near(handles[forward ? 0 : 1], {90.05, 10}));
    EXPECT_TRUE(Near(handles[forward ? 1 : 0], {109.95, -10}));
}

// Two lines, a0 to a1 and b0 to b1, and the anchors of their join. `what` becomes part of the
// test's name, so it may hold only letters and digits.
struct Orientation {
    const char* what;
    P a0, a1, b0, b1;
    std::vector<P> expected;
};
// The meeting ends coincide at (100, 0), so the weld moves nothing and the expected lists differ
// from the input only in direction. In the first row both lines start there, in the second both
// end there; in the third one ends where the other starts and neither needs turning.
const Orientation kOrientations[] = {
    {"HeadToHead", {100, 0}, {0, 0}, {100, 0}, {200, 0}, {{0, 0}, {100, 0}, {200, 0}}},
    {"TailToTail", {0, 0}, {100, 0}, {200, 0}, {100, 0}, {{0, 0}, {100, 0}, {200, 0}}},
    {"HeadToTail", {0, 0}, {100, 0}, {100, 0}, {200, 0}, {{0, 0}, {100, 0}, {200, 0}}},
};

class JoinOrientationTest : public JoinPathsTest, public ::testing::WithParamInterface<Orientation> {};

TEST_P(JoinOrientationTest, JoinsWithOnePathReversedWhereNeeded) {
    const Orientation& c = GetParam();
    line(c.a0, c.a1);
    line(c.b0, c.b1);
    selectAll();
    join();
    EXPECT_TRUE(SameAnchorsEitherWay(Anchors(onlyPath()), c.expected));
}

INSTANTIATE_TEST_SUITE_P(Ends, JoinOrientationTest, ::testing::ValuesIn(kOrientations),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(JoinPathsTest, APieceWhoseEndsAreEquallyNearIsNotReversed) {
    // Unreversed, its first anchor (0.1, 0) welds with (0, 0) at (0.05, 0) and the path ends at
    // (-0.1, 0). Reversed, it would weld at (-0.05, 0) and end at (0.1, 0).
    line({0.1, 0}, {-0.1, 0});  // both ends 0.1 from the chain's end
    line({-100, 0}, {0, 0});    // topmost: the chain starts here
    selectAll();
    join();
    const std::vector<P> expected = {{-100, 0}, {0.05, 0}, {-0.1, 0}};
    const std::vector<P> anchors = Anchors(onlyPath());
    ASSERT_EQ(anchors.size(), 3u);
    // Compared in order, not either way round: here the direction is what is being tested.
    EXPECT_TRUE(std::equal(anchors.begin(), anchors.end(), expected.begin(), Near));
}

TEST_F(JoinPathsTest, ConnectingOffNeverBridgesWhateverTheThreshold) {
    // The stored threshold would cover the 5 pt gap below, so only the connect option being off
    // keeps the two lines apart.
    bench().setPreference(kPrefix, "JoinConnectThreshold", 10.0);
    line({0, 0}, {100, 0});
    line({105, 0}, {200, 0});
    selectAll();
    join();
    EXPECT_EQ(paths().size(), 2u);
}

TEST_F(JoinPathsTest, AStraightBridgeHasCornersAndRetractedHandles) {
    line({0, 0}, {100, 0});
    line({105, 0}, {200, 0});
    selectAll();
    join(Connecting(false));
    const wb::Art& joined = onlyPath();
    ASSERT_TRUE(SameAnchorsEitherWay(Anchors(joined), {{0, 0}, {100, 0}, {105, 0}, {200, 0}}));
    // The two bridge ends are the inner anchors, 1 and 2, whichever way the path runs.
    for (int i : {1, 2}) {
        const CWPathSegment& s = joined.segments[static_cast<size_t>(i)];
        EXPECT_NE(s.corner, 0) << i;
        EXPECT_TRUE(Near(Of(s.in), Of(s.anchor)) && Near(Of(s.out), Of(s.anchor))) << i;
    }
}

TEST_F(JoinPathsTest, ASmoothBridgeHasHandlesAlongTheEndDirectionsAThirdOfTheGapLong) {
    // Retracted handles at the ends: the directions come from the neighbouring handles.
    line({0, 0}, {100, 0});
    line({105, 0}, {200, 0});
    selectAll();
    join(Connecting(true));
    const wb::Art& joined = onlyPath();
    ASSERT_EQ(joined.segments.size(), 4u);
    // The path may run either way. Forward, the left end of the bridge is segment 1 and faces the
    // gap with its out handle; reversed, it is segment 2 and does so with its in handle.
    const bool forward = Near(Of(joined.segments[0].anchor), {0, 0});
    const CWPathSegment& left = joined.segments[forward ? 1 : 2];
    const CWPathSegment& right = joined.segments[forward ? 2 : 1];
    const P leftHandle = Of(forward ? left.out : left.in);
    const P rightHandle = Of(forward ? right.in : right.out);
    // A third of the 5 pt gap is about 1.667, so the handles lie at about 101.667 and 103.333,
    // each pointing into the gap along its own line.
    EXPECT_TRUE(Near(leftHandle, {100 + 5.0 / 3, 0}));
    EXPECT_TRUE(Near(rightHandle, {105 - 5.0 / 3, 0}));
    EXPECT_EQ(left.corner, 0);
    EXPECT_EQ(right.corner, 0);
}

// ---- chaining order ----------------------------------------------------------------------

TEST_F(JoinPathsTest, BetweenEquallyNearPiecesTheUpperOneInPaintOrderIsTaken) {
    for (const bool rightOnTop : {false, true}) {
        // Each pass needs an empty document, or the paths left by the first would be counted in
        // the second.
        bench().newDocument();
        bench().setSnapping(false);
        const P left{-0.1, 0};
        const P right{0.1, 0};
        // The piece added first lies lower, so the conditions here only swap the order of the same
        // two pieces. Both are exactly 0.1 from the chain's end at (0, 0), which leaves paint
        // order to decide.
        line(rightOnTop ? left : right, rightOnTop ? P{-50, 0} : P{50, 0});
        line(rightOnTop ? right : left, rightOnTop ? P{50, 0} : P{-50, 0});
        line({0, -100}, {0, 0});  // topmost: the chain starts here
        selectAll();
        join();
        const std::vector<const wb::Art*> result = paths();
        // The joined chain and the piece not taken. That piece's end is still within 0.28 of the
        // weld, but the weld is now an inner anchor and no longer an end to join.
        ASSERT_EQ(result.size(), 2u);
        const P taken = rightOnTop ? P{50, 0} : P{-50, 0};
        const bool found = std::any_of(result.begin(), result.end(), [&](const wb::Art* a) {
            return SameAnchorsEitherWay(Anchors(*a), {{0, -100}, {rightOnTop ? 0.05 : -0.05, 0}, taken});
        });
        EXPECT_TRUE(found) << (rightOnTop ? "right piece on top" : "left piece on top");
    }
}

TEST_F(JoinPathsTest, ATriangleOfThreePiecesCloses) {
    // Each of the three corners has a gap of 0.1. Two welds chain the pieces and the third closes
    // the chain, so six ends become three anchors.
    line({0, 0}, {100, 0});
    line({50, 86.6}, {100.1, 0});
    line({50, 86.7}, {0, 0.1});
    selectAll();
    join();
    const wb::Art& triangle = onlyPath();
    EXPECT_TRUE(triangle.closed);
    EXPECT_EQ(triangle.segments.size(), 3u);
}

TEST_F(JoinPathsTest, AChainWhoseEndsAreNearerThanAnyPieceClosesInsteadOfGrowing) {
    line({0, 0.3}, {-50, 50});  // 0.2 from the chain's end: within the radius, beyond its gap
    // The chain's own ends are 0.1 apart and the other line is 0.2 from the nearer one, so closing
    // wins. Taking the first piece within reach would give one open path instead of two.
    addPath({Corner({0, 0}), Corner({100, 0}), Corner({0, 0.1})}, false);
    selectAll();
    join();
    const std::vector<const wb::Art*> result = paths();
    ASSERT_EQ(result.size(), 2u);
    const auto closed = std::count_if(result.begin(), result.end(), [](const wb::Art* a) { return a->closed; });
    EXPECT_EQ(closed, 1);
}

// ---- dialog, preview and preferences -----------------------------------------------------

TEST_F(JoinPathsTest, TheDialogShowsTheStoredSettingsAndActiveEnablesTheConnectItems) {
    bench().setPreference(kPrefix, "JoinWeldThreshold", 0.5);
    bench().setPreference(kPrefix, "JoinConnectActive", true);
    bench().setPreference(kPrefix, "JoinConnectSmooth", false);
    // One open path is enough for the dialog to open, though there is nothing to join it to.
    line({0, 0}, {100, 0});
    selectAll();
    join({Check(ids::kConnectActive, false), Press(CW_ITEM_CANCEL)});
    ASSERT_EQ(bench().dialogsShown().size(), 1u);
    const wb::DialogRecord& dialog = bench().dialogsShown()[0];
    EXPECT_EQ(dialog.resourceId, ids::kResource);
    // The id must belong to the dialog, since the search result is dereferenced directly. The
    // items are read from the record kept after the dialog closed, so they show the state after
    // the steps.
    const auto item = [&](int id) {
        return *std::find_if(dialog.items.begin(), dialog.items.end(), [id](const auto& i) { return i.id == id; });
    };
    EXPECT_NEAR(item(ids::kWeldThreshold).value, 0.5, 1e-6);
    EXPECT_EQ(item(ids::kWeldThreshold).precision, 3);
    EXPECT_TRUE(item(ids::kLineSegment).checked);
    EXPECT_FALSE(item(ids::kSmoothJoin).checked);
    // The stored setting was on, so these items are disabled by the change made in the dialog, not
    // by the state it opened with.
    EXPECT_FALSE(item(ids::kConnectThreshold).enabled);
    EXPECT_FALSE(item(ids::kLineSegment).enabled);
    EXPECT_FALSE(item(ids::kSmoothJoin).enabled);
    EXPECT_TRUE(item(ids::kConnectThresholdLabel).enabled);
}

TEST_F(JoinPathsTest, CancelAfterPreviewingLeavesDocumentSelectionAndPreferencesAsBefore) {
    const wb::ArtId a = line({0, 0}, {100, 0});
    const wb::ArtId b = line({100.1, 0}, {200, 0});
    line({0, 300}, {100, 300});  // not selected
    bench().select({a, b});
    const wb::Document before = bench().document();
    // A list rather than a number: it stays empty if the driver never runs, and grows past one
    // entry if the dialog opens twice.
    std::vector<int> shownPaths;
    // While the dialog is open the preview is in the document: one joined path, the sources hidden.
    bench().setDialogDriver([&](wb::DialogSession& session) {
        // Both thresholds cover the 0.1 gap, so the second preview has to replace the first; one
        // left behind would make three visible paths instead of two.
        session.apply(Set(ids::kWeldThreshold, 0.2));
        session.apply(Set(ids::kWeldThreshold, 0.3));
        int visible = 0;
        for (const wb::Art* p : paths()) visible += (p->userAttributes & CW_ATTR_HIDDEN) == 0 ? 1 : 0;
        shownPaths.push_back(visible);
        session.apply(Press(CW_ITEM_CANCEL));
    });
    ASSERT_EQ(bench().runMenu(kJoinItem), CW_OK);
    EXPECT_EQ(shownPaths, std::vector<int>{2});  // the joined one and the unselected one
    ASSERT_EQ(bench().document().art.size(), before.art.size());
    for (const auto& [id, was] : before.art) {
        const wb::Art& now = art(id);
        EXPECT_EQ(now.userAttributes, was.userAttributes) << id;
        EXPECT_EQ(bench().document().art.mark(id), before.art.mark(id)) << id;
        EXPECT_EQ(now.segments.size(), was.segments.size()) << id;
    }
    EXPECT_EQ(bench().selection(), (std::vector<wb::ArtId>{a, b}));
    for (const char* key :
         {"JoinWeldThreshold", "JoinConnectActive", "JoinConnectThreshold", "JoinConnectSmooth", "JoinPreview"}) {
        // No preference was set before the run, so a missing value shows that cancelling writes
        // nothing, not even the defaults.
        EXPECT_FALSE(pref(key).has_value()) << key;
    }
    EXPECT_TRUE(bench().undoTexts().empty());
}

TEST_F(JoinPathsTest, OkWritesAllFivePreferencesAndRecordsOneEvent) {
    line({0, 0}, {100, 0});
    // The 7 pt gap lies beyond the weld threshold of 0.5 and within the connect threshold of 7.5,
    // so one path results only if both the tick and the new threshold take effect.
    line({107, 0}, {200, 0});
    selectAll();
    bench().setRecording(true);
    join({Set(ids::kWeldThreshold, 0.5), Check(ids::kConnectActive, true), Set(ids::kConnectThreshold, 7.5),
          Press(ids::kLineSegment), Check(ids::kPreview, false)});
    EXPECT_EQ(paths().size(), 1u);
    // 0.5 and 7.5 are exact in single precision too, so passing through the dialog's fields leaves
    // them unchanged and they can be compared exactly.
    EXPECT_EQ(pref("JoinWeldThreshold"), wb::PrefValue(0.5));
    EXPECT_EQ(pref("JoinConnectActive"), wb::PrefValue(true));
    EXPECT_EQ(pref("JoinConnectThreshold"), wb::PrefValue(7.5));
    EXPECT_EQ(pref("JoinConnectSmooth"), wb::PrefValue(false));
    EXPECT_EQ(pref("JoinPreview"), wb::PrefValue(false));
    ASSERT_EQ(bench().recordedEvents().size(), 1u);
    const wb::RecordedEvent& event = bench().recordedEvents()[0];
    EXPECT_EQ(event.name, kEvent);
    // One fewer than the preferences: the preview setting is stored but does not travel with the
    // action.
    ASSERT_EQ(event.values.size(), 4u);
    EXPECT_EQ(event.values.at(FourCC("wtsh")).real, 0.5f);
    EXPECT_EQ(event.values.at(FourCC("wtsh")).unit, FourCC("#Pxl"));
    EXPECT_EQ(event.values.at(FourCC("conn")).boolean, 1);
    EXPECT_EQ(event.values.at(FourCC("ctsh")).real, 7.5f);
    EXPECT_EQ(event.values.at(FourCC("csmt")).boolean, 0);
}

TEST_F(JoinPathsTest, NothingIsRecordedWhileTheHostDoesNotRecord) {
    // A lone line is enough: a confirmed run records its event even when it joins nothing, as the
    // test of the 0.28 threshold shows.
    line({0, 0}, {100, 0});
    selectAll();
    join();
    EXPECT_TRUE(bench().recordedEvents().empty());
}

// ---- the action ----------------------------------------------------------------------------

TEST_F(JoinPathsTest, TheActionIsRegisteredWithItsFourParameters) {
    const auto& actions = bench().actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name, kEvent);
    EXPECT_EQ(actions[0].localizedName, "Join Paths");
    ASSERT_EQ(actions[0].keys.size(), 4u);
    EXPECT_EQ(actions[0].keys[0].label, "Weld threshold: ");
    EXPECT_EQ(actions[0].keys[3].label, "Connect smoothly: ");
}

class JoinPlaybackTest : public JoinPathsTest {
protected:
    // Records a confirmed run that bridges a 5 pt gap, then takes it back.
    void recordABridgingRun() {
        line({0, 0}, {100, 0});
        line({105, 0}, {200, 0});
        selectAll();
        bench().setRecording(true);
        join(Connecting(false));
        bench().setRecording(false);
        ASSERT_EQ(paths().size(), 1u);
        ASSERT_TRUE(bench().undo());
        ASSERT_EQ(paths().size(), 2u);
        // Playback works on the selection, so the two restored lines are selected again.
        selectAll();
        // What playback must not rely on or change.
        bench().setPreference(kPrefix, "JoinConnectActive", false);
    }
};

TEST_F(JoinPlaybackTest, WithoutTheDialogItRunsAtOnceWithTheRecordedValues) {
    recordABridgingRun();
    // The recording run has already shown one dialog, so the check is that the count does not
    // grow.
    const size_t dialogs = bench().dialogsShown().size();
    bench().setRecording(true);  // playback records nothing itself
    ASSERT_EQ(bench().playAction(1, false), CW_OK);
    EXPECT_EQ(bench().dialogsShown().size(), dialogs);
    EXPECT_EQ(paths().size(), 1u);
    EXPECT_EQ(pref("JoinConnectActive"), wb::PrefValue(false));
    EXPECT_EQ(bench().recordedEvents().size(), 1u);
}

TEST_F(JoinPlaybackTest, WithTheDialogCancelledNothingChanges) {
    recordABridgingRun();
    const wb::Document before = bench().document();
    bench().queueDialog(kJoinDialog, {Press(CW_ITEM_CANCEL)});
    ASSERT_EQ(bench().playAction(1, true), CW_OK);
    // Shows that playback did open the dialog, so the unchanged document comes from the cancel and
    // not from a run that never asked.
    EXPECT_EQ(bench().queuedDialogs(), 0u);
    EXPECT_EQ(bench().document().art.size(), before.art.size());
    EXPECT_EQ(paths().size(), 2u);
    EXPECT_EQ(bench().selection().size(), 2u);
}

TEST_F(JoinPlaybackTest, WithTheDialogConfirmedTheDialogShowsTheRecordedValues) {
    recordABridgingRun();
    bench().queueDialog(kJoinDialog, {});
    ASSERT_EQ(bench().playAction(1, true), CW_OK);
    // The last record is playback's dialog; the one before it belongs to the recording run.
    const wb::DialogRecord& dialog = bench().dialogsShown().back();
    const auto active = std::find_if(dialog.items.begin(), dialog.items.end(),
                                     [](const auto& i) { return i.id == ids::kConnectActive; });
    ASSERT_NE(active, dialog.items.end());
    EXPECT_TRUE(active->checked);
    EXPECT_EQ(paths().size(), 1u);
}

// Two ends whose distance lies strictly between 0.28 and the single-precision 0.28 just above:
// joined with the recorded threshold, not with the double one.
std::optional<P> GapJustAboveTheDoubleThreshold() {
    const double above = static_cast<double>(0.28f);
    // The window is only about 1.2e-9 wide, while rounding dx to single precision can shift the
    // distance by more than 1e-8. Aiming at its middle once would usually miss, so dy is varied in
    // small steps until the rounded pair lands inside. If none does, the result is empty and the
    // test stops at its assertion.
    for (int k = 0; k < 10000; ++k) {
        const float dy = 0.1f + static_cast<float>(k) * 1e-6f;
        const float dx = static_cast<float>(std::sqrt(0.28000000059 * 0.28000000059 - double(dy) * dy));
        const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
        if (d > 0.28 && d < above) return P{dx, dy};
    }
    return std::nullopt;
}

TEST_F(JoinPathsTest, ARecordedThresholdOf028PlaysBackAsTheNearestSinglePrecisionValue) {
    const std::optional<P> gap = GapJustAboveTheDoubleThreshold();
    ASSERT_TRUE(gap.has_value());
    line({-100, 0}, {0, 0});
    // The chain's end lies at the origin, so the point's coordinates are themselves the gap.
    line(*gap, {100, 100});
    selectAll();
    bench().setRecording(true);
    join();  // the stored default 0.28 in double: the gap is too wide
    bench().setRecording(false);
    EXPECT_EQ(paths().size(), 2u);
    ASSERT_EQ(bench().recordedEvents().size(), 1u);
    EXPECT_EQ(bench().recordedEvents()[0].values.at(FourCC("wtsh")).real, 0.28f);
    EXPECT_TRUE(bench().undoTexts().empty());  // nothing joined: the document is as it was
    selectAll();
    // The recorded 0.28f is slightly larger than the double 0.28 and now covers the gap, so the
    // same two lines join.
    ASSERT_EQ(bench().playAction(1, false), CW_OK);
    EXPECT_EQ(paths().size(), 1u);
}

TEST_F(JoinPathsTest, AForeignEventIsIgnored) {
    line({0, 0}, {100, 0});
    // The 0.1 gap would weld with the defaults, so two paths at the end show that the event was
    // not acted on.
    line({100.1, 0}, {200, 0});
    selectAll();
    CWActionMessage message{};
    message.d = bench().hostMessage(nullptr);
    message.eventName = "SomeoneElsesAction";
    ASSERT_EQ(bench().callPIMain(CW_CALLER_ACTION, CW_SEL_DO_ACTION, &message), CW_OK);
    EXPECT_EQ(paths().size(), 2u);
}

// ---- failures ------------------------------------------------------------------------------

TEST_F(JoinPathsTest, AFailureWhileJoiningLeavesNoHalfBuiltPaths) {
    line({0, 0}, {100, 0});
    line({100.1, 0}, {200, 0});
    line({0, 300}, {100, 300});
    line({100.1, 300}, {200, 300});
    selectAll();
    // With the preview on, its own writes would count towards the failing call, and the failure
    // would strike before the final run.
    bench().setPreference(kPrefix, "JoinPreview", false);
    // The second chain's write fails in the final run.
    bench().failOperation({"pathSetSegments", CW_ERR_BAD_PARAMETER, 2, true, nullptr});
    bench().queueDialog(kJoinDialog, {});
    EXPECT_EQ(bench().runMenu(kJoinItem), CW_ERR_BAD_PARAMETER);
    // All four sources are back: the first chain had already been written, and the failure of the
    // second takes that back too.
    EXPECT_EQ(paths().size(), 4u);
}

// A preview step that fails inside the dialog is reported when the dialog closes, and the
// preview the dialog had shown is taken back first: no joined copy, no hidden source.
TEST_F(JoinPathsTest, AFailedPreviewStepLeavesNoPreviewBehind) {
    line({0, 0}, {100, 0});
    line({100.1, 0}, {200, 0});
    selectAll();
    bench().setPreference(kPrefix, "JoinPreview", true);
    // The first preview joins, the one after the first change fails, the next joins again.
    bench().failOperation({"artDuplicate", CW_ERR_BAD_PARAMETER, 2, true, nullptr});
    bench().queueDialog(kJoinDialog, {Set(ids::kWeldThreshold, 0.5), Set(ids::kWeldThreshold, 0.4), Press(CW_ITEM_OK)});
    // The error is returned although a later preview worked and OK was pressed.
    EXPECT_EQ(bench().runMenu(kJoinItem), CW_ERR_BAD_PARAMETER);
    ASSERT_EQ(paths().size(), 2u);
    for (const wb::Art* path : paths()) EXPECT_EQ(path->userAttributes & CW_ATTR_HIDDEN, 0);
}

// The preview hides the sources and showing them again puts them back as they were: when the
// host's revert fails after that, the run is reported and the saved file is the file as read,
// since the art was changed and changed back.
TEST_F(JoinPathsTest, ArtPreviewedAndPutBackIsSavedAsTheFileHadIt) {
    const std::string file =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"100\" viewBox=\"0 0 300 100\">"
        "<path id=\"left\" d=\"M 0,50 L 100,50\" stroke=\"#000\"/>"
        "<path id=\"right\" d=\"M 200,50 L 100.1,50\" stroke=\"#000\"/></svg>";
    bench().setDocument(wb::ReadSvgText(file, "pieces"));
    selectAll();
    bench().setPreference(kPrefix, "JoinPreview", true);
    bench().setPreference(kPrefix, "JoinWeldThreshold", 0.28);
    // Fails the first revert only. By then the sources have been hidden and shown again, so the
    // saved text depends on that round trip alone.
    bench().failOperation({"undoChanges", CW_ERR_BAD_PARAMETER, 1, true, nullptr});
    // The first preview welds the pieces; with no weld distance the next joins nothing.
    bench().queueDialog(kJoinDialog,
                        {Set(ids::kWeldThreshold, 0), Check(ids::kConnectActive, false), Press(CW_ITEM_OK)});
    EXPECT_EQ(bench().runMenu(kJoinItem), CW_ERR_BAD_PARAMETER);
    // The expected text is the file read and written again, not the literal, so differences in the
    // writer's formatting do not count.
    EXPECT_EQ(wb::WriteSvgText(bench().document()), wb::WriteSvgText(wb::ReadSvgText(file, "pieces")));
}

TEST_F(JoinPathsTest, AFailingSelectionQueryIsReturned) {
    line({0, 0}, {100, 0});
    selectAll();
    // The query fails on its first call, before the module knows whether there is anything to
    // join, so the code is returned and no dialog opens.
    bench().failOperation({"matchGetArt", CW_ERR_NOT_FOUND, 1, true, nullptr});
    EXPECT_EQ(bench().runMenu(kJoinItem), CW_ERR_NOT_FOUND);
    EXPECT_TRUE(bench().dialogsShown().empty());
}

}  // namespace
}  // namespace cwtest
