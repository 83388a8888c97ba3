// The tangent circle and fillet tools through the workbench: the golden gesture scripts checked
// by what their results mean (distances from the centre to each curve equal the radius, which
// parts of the sources are kept), and the dialog, preview, modifier and undo behaviour driven by
// messages.
#include "tool_test.h"

#include "geometry/input_aids.h"
#include "script/script.h"
#include "svg/svg_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace cwtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTangentCircle = "CWR Tangent Circle";
constexpr const char* kFillet = "CWR Fillet";
constexpr const char* kOptionsDialog = "TTRFilletOptions";
// The options dialog's items.
namespace ids = resources::TTRFilletOptions;

const fs::path kCases = CW_GOLDEN_CASES_DIR;

// The crossing lines of the golden cases: y = 200, and the line of slope 2 through (300, 200).
const P kCrossing{300, 200};
// Unit length, since 1² + 2² = 5. DistanceToLine and the contact points computed from this vector
// rely on that.
const P kSteepDirection{1 / std::sqrt(5.0), 2 / std::sqrt(5.0)};
// The picks on them; their midpoint (300, 250) lies in the wide sector above the horizontal line
// and left of the steep one, whose angle is π − atan 2.
const P kPickA{250, 200};
// On the steep line: 50 to the right of the crossing and 100 above it.
const P kPickB{350, 300};
const double kWideSector = Pi() - std::atan(2.0);

// The cross product of the offset with the direction gives the distance directly, without dividing
// by the direction's length, so the direction must be a unit vector.
double DistanceToLine(P p, P through, P direction) {
    const P d = p - through;
    return std::abs(d.x * direction.y - d.y * direction.x);
}

// The circle of radius r in the wide sector: on its bisector, touching each line r·cot(θ/2) from
// the crossing.
P WideSectorCentre(double r) { return {kCrossing.x - r / std::tan(kWideSector / 2), kCrossing.y + r}; }

// One cubic Bézier piece of a path: p0 and p3 are its ends, p1 and p2 the handles next to them.
struct Piece {
    P p0, p1, p2, p3;
    P At(double t) const {
        const double s = 1 - t;
        return p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t);
    }
};

// Turns anchors with handles into separate cubics, each taking the out handle of its first anchor
// and the in handle of its second. A closed path also gets the piece from the last anchor back to
// the first, so four anchors give four pieces when closed and three when open.
std::vector<Piece> PiecesOf(const wb::Art& path) {
    std::vector<Piece> pieces;
    const auto& s = path.segments;
    const size_t count = path.closed ? s.size() : s.size() - 1;
    // The size test also covers an open path without segments, where s.size() - 1 wraps round to a
    // huge unsigned count. A single anchor gives no piece, closed or not.
    for (size_t k = 0; k < count && s.size() > 1; ++k) {
        const CWPathSegment& a = s[k];
        const CWPathSegment& b = s[(k + 1) % s.size()];
        pieces.push_back({Of(a.anchor), Of(a.out), Of(b.in), Of(b.anchor)});
    }
    return pieces;
}

// Straight means that both handles sit on their own anchors. A piece with even one handle drawn
// out counts as curved and must then lie on the expected circle.
bool IsStraight(const Piece& piece) {
    return Distance(piece.p0, piece.p1) < kFloatSlack && Distance(piece.p2, piece.p3) < kFloatSlack;
}

// A cubic through a quarter of a circle strays from it by up to 2.7e-4 of the radius between its
// ends.
constexpr double kArcCubicRadialError = 3e-4;

// Samples of every curved piece lie on the circle; returns the signed turn of those pieces about
// the centre (counter-clockwise positive).
double ExpectCurvedPiecesOn(const wb::Art& path, P centre, double radius) {
    double turn = 0;
    for (const Piece& piece : PiecesOf(path)) {
        if (IsStraight(piece)) continue;
        for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            EXPECT_NEAR(Distance(piece.At(t), centre), radius, kArcCubicRadialError * radius + kFloatSlack)
                << "t " << t;
        }
        const P a = piece.p0 - centre, b = piece.p3 - centre;
        turn += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    }
    return turn;
}

bool HasAnchorNear(const wb::Art& path, P p) {
    for (const CWPathSegment& s : path.segments)
        if (Distance(Of(s.anchor), p) < kFloatSlack) return true;
    return false;
}

class TangentToolsTest : public ToolTest {
protected:
    // Runs a golden case on its drawing, from the default settings as the golden run does; the
    // script must run without a problem.
    void runCase(const std::string& name) {
        for (const char* key :
             {"CircleTTRRadius", "CircleTTRAsk", "CircleTTRPreview", "FilletRadius", "FilletAsk", "FilletPreview"})
            bench().removePreference("Curvewright", key);
        const fs::path input = kCases / (name + ".in.svg");
        if (fs::exists(input)) bench().setDocument(wb::ReadSvgFile(input));
        before_ = allArt();
        const std::vector<wb::StepProblem> problems =
            wb::RunScript(bench(), wb::ReadScriptFile(kCases / (name + ".cws")));
        for (const wb::StepProblem& problem : problems) ADD_FAILURE() << problem.message;
    }

    // Finds art by the id it had in the SVG drawing. The tests only compare the result with
    // nullptr, to see whether a source path is still in the document.
    const wb::Art* byId(const std::string& svgId) {
        for (const auto& [id, a] : bench().document().art)
            if (a.svgId == svgId) return &a;
        return nullptr;
    }
    // The art present now that was not there when before_ was recorded. It is worked out afresh at
    // each call, so it can be asked before and after an undo, or while a dialog is open.
    std::vector<wb::ArtId> added() { return artAddedSince(before_); }

    // The two crossing lines, drawn directly (no script).
    void addCrossingLines() {
        lineA_ = addPath({Corner({100, 200}), Corner({500, 200})}, false);
        lineB_ = addPath({Corner({200, 0}), Corner({400, 400})}, false);
        before_ = allArt();
    }
    // A fresh drawing of the crossing lines, the tool chosen with Ask as given and line A picked.
    void pickFirstLineAfresh(const char* tool, const char* askKey, bool ask) {
        bench().newDocument();
        addCrossingLines();
        bench().setPreference("Curvewright", askKey, ask);
        select(tool);
        move(kPickA);
        click(kPickA);
    }
    void pickBothLines(uint16_t releaseModifiers = 0) {
        move(kPickA);
        click(kPickA);
        move(kPickB, releaseModifiers);
        click(kPickB, releaseModifiers);
    }
    std::optional<double> preference(const char* key) {
        const std::optional<wb::PrefValue> value = bench().preference("Curvewright", key);
        if (!value) return std::nullopt;
        if (const double* d = std::get_if<double>(&*value)) return *d;
        if (const int32_t* i = std::get_if<int32_t>(&*value)) return *i;
        return std::get<bool>(*value) ? 1.0 : 0.0;
    }

    std::vector<wb::ArtId> before_;
    // Set by addCrossingLines only; they stay 0 in tests that run a golden case.
    wb::ArtId lineA_ = 0;
    wb::ArtId lineB_ = 0;
};

// ---- tangent circle: golden cases by meaning ----------------------------------------------------

TEST_F(TangentToolsTest, TheCircleTouchesBothCrossingLinesAtRCotHalfTheSectorFromTheCrossing) {
    struct Case {
        const char* name;
        double radius;
    };
    // The three scripts differ in how the radius is given, but the result has to meet the same
    // geometric conditions.
    for (const Case& c : {Case{"ttr-crossing-lines", 50}, Case{"ttr-dialog-radius", 30}, Case{"ttr-drag-radius", 40}}) {
        SCOPED_TRACE(c.name);
        runCase(c.name);
        // Fatal, because front() on an empty list would be undefined.
        ASSERT_EQ(added().size(), 1u);
        const wb::Art& circle = art(added().front());
        EXPECT_TRUE(circle.closed);
        const P centre = WideSectorCentre(c.radius);
        // These two lines test the expected centre itself, so that the comparison of the drawn
        // circle with it below rests on a proven point.
        EXPECT_NEAR(DistanceToLine(centre, kCrossing, {1, 0}), c.radius, 1e-9);
        EXPECT_NEAR(DistanceToLine(centre, kCrossing, kSteepDirection), c.radius, 1e-9);
        // The positive sign also fixes the direction: the circle runs once round,
        // counter-clockwise.
        EXPECT_NEAR(ExpectCurvedPiecesOn(circle, centre, c.radius), 2 * Pi(), 1e-4);
        // Anchors at both contacts, each r·cot(θ/2) from the crossing.
        const double reach = c.radius / std::tan(kWideSector / 2);
        // For r = 50, tan(θ/2) is about 1.618 and the reach about 30.9, so the contacts lie near
        // (269.1, 200) and (313.8, 227.6).
        EXPECT_TRUE(HasAnchorNear(circle, kCrossing - P{reach, 0}));
        EXPECT_TRUE(HasAnchorNear(circle, kCrossing + kSteepDirection * reach));
        EXPECT_NE(byId("a"), nullptr);
        EXPECT_NE(byId("b"), nullptr);
    }
}

TEST_F(TangentToolsTest, OkStoresTheDialogRadiusWhileCancelAndDraggingStoreNothing) {
    runCase("ttr-dialog-radius");
    ASSERT_EQ(bench().dialogsShown().size(), 1u);
    EXPECT_EQ(bench().dialogsShown()[0].title, "Circle options");
    EXPECT_EQ(preference("CircleTTRRadius"), 30.0);

    runCase("ttr-dialog-cancel");
    // The list of dialogs keeps growing across the cases of one test, hence back() here and the
    // count taken before the drag case below.
    EXPECT_EQ(bench().dialogsShown().back().closedBy, CW_ITEM_CANCEL);
    EXPECT_TRUE(added().empty()) << "the preview circle was left behind";
    EXPECT_EQ(preference("CircleTTRRadius"), std::nullopt);

    const size_t dialogs = bench().dialogsShown().size();
    runCase("ttr-drag-radius");
    EXPECT_EQ(bench().dialogsShown().size(), dialogs);
    EXPECT_EQ(preference("CircleTTRRadius"), std::nullopt);
}

// ---- tangent circle: messages ----------------------------------------------------------------------

TEST_F(TangentToolsTest, ParallelLinesAndTwoPicksOnOneLineGiveNoCircle) {
    addPath({Corner({100, 100}), Corner({500, 100})}, false);
    addPath({Corner({100, 400}), Corner({500, 400})}, false);  // 300 apart: no circle of 50
    before_ = allArt();
    // With Ask off, a pair of picks would make its circle at once, so the absence of new art is
    // down to the geometry and not to a waiting dialog.
    bench().setPreference("Curvewright", "CircleTTRAsk", false);
    select(kTangentCircle);
    move({200, 100});
    click({200, 100});
    move({300, 400});
    click({300, 400});
    EXPECT_TRUE(added().empty());

    // The same segment again is no second pick: the press is off any acceptable path.
    move({200, 100});
    click({200, 100});
    move({300, 100});
    // Hovering leaves the normal cursor; only the press reports that the pick is refused.
    EXPECT_EQ(bench().cursor(), kCursorTool);
    down({300, 100});
    EXPECT_EQ(bench().cursor(), kCursorCannotEdit);
    up({300, 100});
    EXPECT_TRUE(added().empty());
}

TEST_F(TangentToolsTest, TheCommandKeyInvertsAsk) {
    struct Case {
        bool ask;
        uint16_t modifiers;
        bool dialogShown;
    };
    for (const Case c : {Case{true, 0, true}, Case{true, CW_MOD_COMMAND, false}, Case{false, 0, false},
                         Case{false, CW_MOD_COMMAND, true}}) {
        SCOPED_TRACE(std::to_string(c.ask) + " " + std::to_string(c.modifiers));
        // Without a new document the lines of the previous pass would lie under the new ones, and
        // its circle would stay in the drawing.
        bench().newDocument();
        addCrossingLines();
        bench().setPreference("Curvewright", "CircleTTRAsk", c.ask);
        select(kTangentCircle);
        const size_t dialogs = bench().dialogsShown().size();
        pickBothLines(c.modifiers);
        EXPECT_EQ(bench().dialogsShown().size(), dialogs + (c.dialogShown ? 1 : 0));
        EXPECT_EQ(added().size(), 1u);  // an unanswered dialog is confirmed
    }
}

// The dialog's preview is a circle in the document, rebuilt at every change of the radius or the
// Preview box; at most one exists at a time.
TEST_F(TangentToolsTest, ThePreviewFollowsEveryRadiusChangeWhileTheDialogIsOpen) {
    addCrossingLines();
    select(kTangentCircle);
    std::vector<std::vector<double>> radii;  // the radii of the circles added, after each step
    const auto look = [&] {
        std::vector<double> now;
        for (const wb::ArtId id : added()) {
            now.push_back(-1);
            for (const double r : {30.0, 40.0, 50.0})
                if (std::abs(Distance(Of(art(id).segments[0].anchor), WideSectorCentre(r)) - r) < kFloatSlack)
                    now.back() = r;
        }
        radii.push_back(now);
    };
    bench().setDialogDriver([&](wb::DialogSession& session) {
        EXPECT_EQ(session.title(), "Circle options");
        look();  // shown at once
        session.apply({wb::DialogStep::Kind::Set, ids::kRadius, 30});
        look();
        session.apply({wb::DialogStep::Kind::Set, ids::kRadius, 40});
        look();
        session.apply({wb::DialogStep::Kind::Check, ids::kPreview, 0});
        look();
        session.apply({wb::DialogStep::Kind::Check, ids::kPreview, 1});
        look();
        session.apply({wb::DialogStep::Kind::Press, CW_ITEM_CANCEL, 0});
    });
    pickBothLines();
    EXPECT_EQ(radii, (std::vector<std::vector<double>>{{50}, {30}, {40}, {}, {40}}));
    EXPECT_TRUE(added().empty());
    EXPECT_FALSE(preference("CircleTTRRadius").has_value());
}

TEST_F(TangentToolsTest, DraggingTheRadiusShowsItAndRoundsItWithShift) {
    addCrossingLines();
    select(kTangentCircle);
    move(kPickA);
    click(kPickA);
    move(kPickB);
    down(kPickB);
    drag({kPickB.x - 10, kPickB.y}, CW_MOD_SHIFT);
    drag({kPickB.x - 37.3, kPickB.y}, CW_MOD_SHIFT);
    EXPECT_EQ(bench().cursor(), resources::kCursorRadius);
    const double rounded = geometry::RoundToUnitStep(37.3, 1, CW_UNIT_POINTS);
    ASSERT_NE(rounded, 37.3);
    bool readout = false;
    for (const wb::Primitive& p : drawn(kTangentCircle))
        if (p.kind == wb::Primitive::Kind::Text && p.text.find(std::to_string(static_cast<int>(rounded))) == 0)
            readout = true;
    EXPECT_TRUE(readout) << "no readout of " << rounded;
    expectDrawnInsideInvalidated(kTangentCircle);
    up({kPickB.x - 37.3, kPickB.y}, CW_MOD_SHIFT);
    ASSERT_EQ(added().size(), 1u);
    EXPECT_NEAR(ExpectCurvedPiecesOn(art(added().front()), WideSectorCentre(rounded), rounded), 2 * Pi(), 1e-4);
    EXPECT_TRUE(bench().dialogsShown().empty());
}

// ---- fillet: golden cases by meaning ------------------------------------------------------------

TEST_F(TangentToolsTest, AFilletOfTwoOpenLinesReplacesBothByOneSelectedPath) {
    runCase("fillet-two-lines");
    EXPECT_EQ(byId("a"), nullptr);
    EXPECT_EQ(byId("b"), nullptr);
    ASSERT_EQ(added().size(), 1u);
    const wb::Art& fillet = art(added().front());
    EXPECT_FALSE(fillet.closed);
    EXPECT_NE(bench().document().art.mark(fillet.id).bits & CW_ATTR_SELECTED, 0);
    // The left part of the horizontal line, the short arc, the upper part of the steep line.
    EXPECT_TRUE(Distance(Of(fillet.segments.front().anchor), P{100, 200}) < kFloatSlack);
    EXPECT_TRUE(Distance(Of(fillet.segments.back().anchor), P{400, 400}) < kFloatSlack);
    EXPECT_NEAR(ExpectCurvedPiecesOn(fillet, WideSectorCentre(50), 50), Pi() - kWideSector, 1e-4);
}

TEST_F(TangentToolsTest, OptionSelectsTheLongerArcOfTheSameCircle) {
    runCase("fillet-longer-arc");
    ASSERT_EQ(added().size(), 1u);
    // The rest of the same circle: 2π less the short arc's π − θ is π + θ, about 296.6°. It is
    // negative because the path leaves the same contact the other way round.
    EXPECT_NEAR(ExpectCurvedPiecesOn(art(added().front()), WideSectorCentre(50), 50), -(Pi() + kWideSector), 1e-4);
}

TEST_F(TangentToolsTest, AnOpenPolylinesRoundedCornerStaysOpen) {
    runCase("fillet-polyline-corner");
    EXPECT_EQ(byId("corner"), nullptr);
    ASSERT_EQ(added().size(), 1u);
    const wb::Art& fillet = art(added().front());
    EXPECT_FALSE(fillet.closed) << "a segment from the end back to the start was added";
    // The two ends and the two contacts. The circle about (250, 150) touches y = 100 at (250, 100)
    // and x = 300 at (300, 150).
    ASSERT_EQ(fillet.segments.size(), 4u);
    EXPECT_TRUE(Distance(Of(fillet.segments.front().anchor), P{100, 100}) < kFloatSlack);
    EXPECT_TRUE(Distance(Of(fillet.segments.back().anchor), P{300, 300}) < kFloatSlack);
    EXPECT_NE(fillet.segments.front().corner, 0);
    EXPECT_NE(fillet.segments.back().corner, 0) << "the end anchor lost its corner flag";
    EXPECT_NEAR(ExpectCurvedPiecesOn(fillet, {250, 150}, 50), Pi() / 2, 1e-4);
}

TEST_F(TangentToolsTest, TheInnerCaseOfOnePathIsTheLoopClosedByTheArc) {
    runCase("fillet-one-path-inner");
    EXPECT_EQ(byId("loop"), nullptr);
    ASSERT_EQ(added().size(), 1u);
    const wb::Art& fillet = art(added().front());
    EXPECT_TRUE(fillet.closed);
    // The absolute value leaves the direction of the closed path open; only the quarter turn
    // matters.
    EXPECT_NEAR(std::abs(ExpectCurvedPiecesOn(fillet, {150, 150}, 50)), Pi() / 2, 1e-4);
    for (const P corner : {P{300, 100}, P{300, 300}, P{100, 300}}) EXPECT_TRUE(HasAnchorNear(fillet, corner));
    // The loose ends beyond the crossing must be gone, while the three far corners of the loop
    // remain.
    EXPECT_FALSE(HasAnchorNear(fillet, {0, 100}));
    EXPECT_FALSE(HasAnchorNear(fillet, {100, 0}));
}

TEST_F(TangentToolsTest, AClosedSourceStaysAndTheOpenOneIsReplaced) {
    runCase("fillet-open-and-closed");
    ASSERT_NE(byId("square"), nullptr);
    EXPECT_EQ(byId("line"), nullptr);
    ASSERT_EQ(added().size(), 1u);
    const wb::Art& fillet = art(added().front());
    EXPECT_FALSE(fillet.closed);
    EXPECT_NEAR(std::abs(ExpectCurvedPiecesOn(fillet, {250, 175}, 50)), Pi() / 2, 1e-4);
    // The circle's highest point is at y = 175 + 50 = 225, level with this end, so the last part
    // of the path leaves the arc along its tangent.
    EXPECT_TRUE(Distance(Of(fillet.segments.back().anchor), P{350, 225}) < kFloatSlack);
}

TEST_F(TangentToolsTest, AFilletIsOneUndoStep) {
    runCase("fillet-undo-redo");
    ASSERT_EQ(added().size(), 1u);
    EXPECT_EQ(preference("FilletRadius"), 30.0);
    EXPECT_EQ(preference("CircleTTRRadius"), std::nullopt);  // each tool keeps its own settings
    // A single undo has to take away the fillet and bring back both sources; if the tool recorded
    // these as separate steps, one of the next three checks would fail.
    ASSERT_TRUE(bench().undo());
    EXPECT_TRUE(added().empty());
    EXPECT_NE(byId("a"), nullptr);
    EXPECT_NE(byId("b"), nullptr);
    ASSERT_TRUE(bench().redo());
    EXPECT_EQ(added().size(), 1u);
    EXPECT_EQ(byId("a"), nullptr);
}

// ---- fillet: messages -------------------------------------------------------------------------

TEST_F(TangentToolsTest, TheFilletPreviewHidesTheSourcesUntilTheDialogCloses) {
    addCrossingLines();
    select(kFillet);
    bool checked = false;
    bench().setDialogDriver([&](wb::DialogSession& session) {
        EXPECT_EQ(session.title(), "Fillet options");
        EXPECT_EQ(added().size(), 1u);
        EXPECT_NE(art(lineA_).userAttributes & CW_ATTR_HIDDEN, 0);
        EXPECT_NE(art(lineB_).userAttributes & CW_ATTR_HIDDEN, 0);
        session.apply({wb::DialogStep::Kind::Set, ids::kRadius, 30});
        ASSERT_EQ(added().size(), 1u);
        EXPECT_NEAR(std::abs(ExpectCurvedPiecesOn(art(added().front()), WideSectorCentre(30), 30)), Pi() - kWideSector,
                    1e-4);
        session.apply({wb::DialogStep::Kind::Press, CW_ITEM_CANCEL, 0});
        checked = true;
    });
    pickBothLines();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(added().empty());
    EXPECT_EQ(art(lineA_).userAttributes & CW_ATTR_HIDDEN, 0);
    EXPECT_EQ(art(lineB_).userAttributes & CW_ATTR_HIDDEN, 0);
    EXPECT_FALSE(preference("FilletRadius").has_value());
}

TEST_F(TangentToolsTest, ReleasingWithoutASecondPathDoesNothing) {
    addCrossingLines();
    select(kFillet);
    move(kPickA);
    down(kPickA);
    // Ends at (250, 230), 30 above the first line and well away from the steep one, which is at x
    // = 315 at that height.
    drag({kPickA.x, kPickA.y + 30});
    up({kPickA.x, kPickA.y + 30});
    EXPECT_TRUE(bench().dialogsShown().empty());
    EXPECT_TRUE(added().empty());
}

}  // namespace
}  // namespace cwtest

namespace cwtest {
namespace {

// Double-clicking the tool opens the same dialog without a preview; each tool keeps its own
// settings, and only OK stores them.
TEST_F(TangentToolsTest, EditOptionsStoreEachToolsOwnSettings) {
    struct Case {
        const char* tool;
        const char* title;
        const char* radiusKey;
        const char* askKey;
        const char* otherRadiusKey;
    };
    for (const Case c : {Case{kTangentCircle, "Circle options", "CircleTTRRadius", "CircleTTRAsk", "FilletRadius"},
                         Case{kFillet, "Fillet options", "FilletRadius", "FilletAsk", "CircleTTRRadius"}}) {
        SCOPED_TRACE(c.tool);
        for (const char* key : {"CircleTTRRadius", "CircleTTRAsk", "FilletRadius", "FilletAsk"})
            bench().removePreference("Curvewright", key);
        select(c.tool);
        bench().queueDialog(kOptionsDialog, {{wb::DialogStep::Kind::Set, ids::kRadius, 12},
                                             {wb::DialogStep::Kind::Check, ids::kAsk, 0},
                                             {wb::DialogStep::Kind::Press, CW_ITEM_CANCEL, 0}});
        ASSERT_EQ(bench().editOptions(), CW_OK);
        EXPECT_EQ(bench().dialogsShown().back().title, c.title);
        EXPECT_EQ(preference(c.radiusKey), std::nullopt);
        bench().queueDialog(kOptionsDialog, {{wb::DialogStep::Kind::Set, ids::kRadius, 12},
                                             {wb::DialogStep::Kind::Check, ids::kAsk, 0},
                                             {wb::DialogStep::Kind::Press, CW_ITEM_OK, 0}});
        ASSERT_EQ(bench().editOptions(), CW_OK);
        EXPECT_EQ(preference(c.radiusKey), 12.0);
        EXPECT_EQ(preference(c.askKey), 0.0);
        EXPECT_EQ(preference(c.otherRadiusKey), std::nullopt);
        EXPECT_TRUE(added().empty()) << "the dialog without a preview target made art";
    }
}

}  // namespace
}  // namespace cwtest

namespace cwtest {
namespace {

// ---- failures ------------------------------------------------------------------------------

// What the failing host calls answer: no code the host gives for a missing key or art.
constexpr CWResult kHostError = 42;

struct ToolKeys {
    const char* tool;
    const char* askKey;
};
constexpr ToolKeys kBothTools[] = {{kTangentCircle, "CircleTTRAsk"}, {kFillet, "FilletAsk"}};

// A read of the picked paths that fails while the circle is sought is the host's error, not "no
// circle": the move answers it, and once the host reads again the tool finds the circle.
TEST_F(TangentToolsTest, AFailedReadOfThePathsIsReportedNotTakenForNoCircle) {
    for (const ToolKeys& t : kBothTools) {
        for (const char* operation : {"artGetType", "pathGetClosed", "pathGetSegmentCount", "pathGetSegments"}) {
            SCOPED_TRACE(std::string(t.tool) + ", " + operation);
            pickFirstLineAfresh(t.tool, t.askKey, false);
            bench().failOperation({operation, kHostError, 1, false, nullptr});
            EXPECT_EQ(bench().trackCursor(static_cast<float>(kPickB.x), static_cast<float>(kPickB.y)), kHostError);
            bench().clearFailures();
            move(kPickB);
            click(kPickB);
            EXPECT_EQ(added().size(), 1u);
        }
    }
}

// A dialog that cannot open once its preview is in the document takes the preview back (the
// fillet's sources shown again) and keeps the pick: the next release asks again and makes the
// result.
TEST_F(TangentToolsTest, ADialogThatCannotOpenTakesItsPreviewBack) {
    for (const ToolKeys& t : kBothTools) {
        SCOPED_TRACE(t.tool);
        pickFirstLineAfresh(t.tool, t.askKey, true);
        move(kPickB);
        // The preview's art is made; the redraw of the annotations after it fails.
        bool armed = false;
        bench().setOperationHook("artNew", [&] {
            if (armed) return;
            armed = true;
            bench().failOperation({"viewGetCurrent", kHostError, 1, true, nullptr});
        });
        EXPECT_EQ(bench().click(static_cast<float>(kPickB.x), static_cast<float>(kPickB.y)), kHostError);
        bench().setOperationHook("artNew", {});
        bench().clearFailures();
        EXPECT_TRUE(armed);
        EXPECT_TRUE(added().empty()) << "the preview was left behind";
        EXPECT_EQ(art(lineA_).userAttributes & CW_ATTR_HIDDEN, 0);
        EXPECT_EQ(art(lineB_).userAttributes & CW_ATTR_HIDDEN, 0);
        up(kPickB);
        EXPECT_EQ(added().size(), 1u);
    }
}

}  // namespace
}  // namespace cwtest
