// The three arc tools through the workbench: the arcs they create lie on the right circle, run
// the right way, end exactly at the placed points and carry the undo texts.
#include "tool_test.h"

#include "script/trace.h"

namespace cwtest {
namespace {

// A cubic approximation of a quarter circle strays from it by about 0.03 % of the radius.
constexpr double kOnCircle = 0.05;

P PointOnPiece(const CWPathSegment& from, const CWPathSegment& to, double t) {
    const P p0 = Of(from.anchor), p1 = Of(from.out), p2 = Of(to.in), p3 = Of(to.anchor);
    const double s = 1 - t;
    return p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t);
}

double Cross(P u, P v) { return u.x * v.y - u.y * v.x; }

class ArcTools : public ToolTest {
protected:
    // Places three points by clicking each after moving the pointer onto it.
    void clickThree(const char* tool, P first, P second, P third, uint16_t modifiers = 0) {
        select(tool);
        move(first, modifiers);
        click(first, modifiers);
        move(second, modifiers);
        click(second, modifiers);
        move(third, modifiers);
        click(third, modifiers);
    }

    // Every anchor and every piece's midpoint lies on the circle; the turn from one anchor to the
    // next (about the centre) has the expected sign.
    void expectArcOn(const wb::Art& arc, P centre, double radius, bool counterClockwise) {
        const std::vector<CWPathSegment>& s = arc.segments;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            SCOPED_TRACE("piece " + std::to_string(i));
            EXPECT_NEAR(Distance(Of(s[i].anchor), centre), radius, kOnCircle);
            EXPECT_NEAR(Distance(PointOnPiece(s[i], s[i + 1], 0.5), centre), radius, kOnCircle);
            const double turn = Cross(Of(s[i].anchor) - centre, Of(s[i + 1].anchor) - centre);
            EXPECT_EQ(turn > 0, counterClockwise);
        }
        EXPECT_NEAR(Distance(Of(s.back().anchor), centre), radius, kOnCircle);
    }

    // The ends are the placed points exactly, with the outer handles retracted onto them.
    void expectExactEnds(const wb::Art& arc, P start, P end) {
        const CWPathSegment& first = arc.segments.front();
        const CWPathSegment& last = arc.segments.back();
        EXPECT_EQ(first.anchor.x, static_cast<float>(start.x));
        EXPECT_EQ(first.anchor.y, static_cast<float>(start.y));
        EXPECT_EQ(first.in.x, first.anchor.x);
        EXPECT_EQ(first.in.y, first.anchor.y);
        EXPECT_EQ(last.anchor.x, static_cast<float>(end.x));
        EXPECT_EQ(last.anchor.y, static_cast<float>(end.y));
        EXPECT_EQ(last.out.x, last.anchor.x);
        EXPECT_EQ(last.out.y, last.anchor.y);
    }
};

// (0, 0), (2, 0), (1, −1) scaled by 100 and moved to (200, 200): centre (300, 200), radius 100,
// counter-clockwise from (200, 200) through (300, 100) to (400, 200).
TEST_F(ArcTools, ThreePointsWorkedExample) {
    const std::vector<wb::ArtId> before = allArt();
    clickThree(kArc3Pt, {200, 200}, {400, 200}, {300, 100});
    const wb::Art* arc = created(before);
    ASSERT_NE(arc, nullptr);
    EXPECT_FALSE(arc->closed);
    ASSERT_EQ(arc->segments.size(), 3u);
    expectArcOn(*arc, {300, 200}, 100, true);
    expectExactEnds(*arc, {200, 200}, {400, 200});
    EXPECT_NEAR(arc->segments[1].anchor.x, 300, kFloatSlack);
    EXPECT_NEAR(arc->segments[1].anchor.y, 100, kFloatSlack);
    for (const CWPathSegment& anchor : arc->segments) EXPECT_EQ(anchor.corner, 0);

    // The new arc alone is selected, and the step is named for the arc.
    EXPECT_EQ(bench().selection(), std::vector<wb::ArtId>{artAddedSince(before).front()});
    const wb::TraceRecord& last = bench().trace().back();
    EXPECT_EQ(last.selector, CW_SEL_MOUSE_UP);
    EXPECT_EQ(last.undoText, "Undo Arc");
    EXPECT_EQ(last.redoText, "Redo Arc");
    ASSERT_FALSE(bench().undoTexts().empty());
    EXPECT_EQ(bench().undoTexts().back(), "Undo Arc");
    ASSERT_TRUE(bench().undo());
    EXPECT_TRUE(bench().document().art.empty());
    ASSERT_FALSE(bench().redoTexts().empty());
    EXPECT_EQ(bench().redoTexts().back(), "Redo Arc");
}

TEST_F(ArcTools, ThirdPointDraggedFromTheSecondPress) {
    const std::vector<wb::ArtId> before = allArt();
    select(kArc3Pt);
    move({200, 200});
    click({200, 200});
    move({400, 200});
    down({400, 200});
    drag({350, 150});
    drag({300, 100});
    EXPECT_EQ(bench().cursor(), kCursorThirdPoint);
    up({300, 100});
    const wb::Art* arc = created(before);
    ASSERT_NE(arc, nullptr);
    expectArcOn(*arc, {300, 200}, 100, true);
    expectExactEnds(*arc, {200, 200}, {400, 200});
}

TEST_F(ArcTools, APressDraggedFarAcrossTheViewStillDrags) {
    // 65536 view pixels: the squared distance is 2^32, past what a 32-bit int holds.
    select(kArc3Pt);
    move({100, 200});
    down({100, 200});
    drag({65636, 200});
    up({65636, 200});
    move({300, 300});
    EXPECT_EQ(bench().cursor(), kCursorThirdPoint);
}

TEST_F(ArcTools, AMarkerFarOutsideTheViewStaysOnItsSide) {
    // The first point lies at the right end of the pixel range; its marker must not wrap round
    // to the left end (a line across the whole view).
    select(kArc3Pt);
    move({3e9, 500});
    click({3e9, 500});
    move({500, 500});
    int lines = 0;
    for (const wb::AnnotationDrawing& drawing : bench().annotations())
        for (const wb::Primitive& primitive : drawing.primitives)
            for (const CWViewPoint point : primitive.points) {
                EXPECT_GT(point.x, -1) << wb::primitiveKindName(primitive.kind);
                lines += primitive.kind == wb::Primitive::Kind::Line;
            }
    EXPECT_GT(lines, 0);
}

struct NothingCase {
    const char* tool;
    P first, second, third;
    const char* why;
};
void PrintTo(const NothingCase& c, std::ostream* out) { *out << c.tool << ": " << c.why; }

class ArcNothing : public ArcTools, public ::testing::WithParamInterface<NothingCase> {};

// Degenerate input shows no arc, and the release creates nothing (the tool is idle again).
TEST_P(ArcNothing, DegenerateInputCreatesNothing) {
    const NothingCase& c = GetParam();
    SCOPED_TRACE(c.why);
    clickThree(c.tool, c.first, c.second, c.third);
    EXPECT_TRUE(bench().document().art.empty());
    EXPECT_EQ(bench().cursor(), kCursorFirstPoint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcNothing,
    ::testing::Values(NothingCase{kArc3Pt, {200, 200}, {400, 200}, {300, 200}, "three collinear points"},
                      NothingCase{kArc3Pt, {200, 200}, {200, 200}, {300, 100}, "coincident points"},
                      NothingCase{kArcSED, {200, 200}, {400, 200}, {500, 200}, "direction along the chord"},
                      NothingCase{kArcCSE, {300, 300}, {300, 300}, {300, 400}, "start on the centre"},
                      NothingCase{kArcCSE, {300, 300}, {400, 300}, {500, 300}, "end on the start radius"},
                      NothingCase{kArcCSE, {300, 300}, {300, 400}, {300, 300}, "direction point on the centre"}));

struct ArcCase {
    const char* tool;
    P first, second, third;
    uint16_t modifiers;
    P centre;
    double radius;
    bool counterClockwise;
    P start, end;
    const char* why;
};
void PrintTo(const ArcCase& c, std::ostream* out) { *out << c.tool << ": " << c.why; }

class ArcResult : public ArcTools, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(ArcResult, CreatesTheArc) {
    const ArcCase& c = GetParam();
    SCOPED_TRACE(c.why);
    const std::vector<wb::ArtId> before = allArt();
    clickThree(c.tool, c.first, c.second, c.third, c.modifiers);
    const wb::Art* arc = created(before);
    ASSERT_NE(arc, nullptr);
    expectArcOn(*arc, c.centre, c.radius, c.counterClockwise);
    expectExactEnds(*arc, c.start, c.end);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArcResult,
                         ::testing::Values(
                             // Start (0, 0), end (2, 0), direction point (0, −1), scaled and moved.
                             ArcCase{kArcSED,
                                     {200, 200},
                                     {400, 200},
                                     {200, 100},
                                     0,
                                     {300, 200},
                                     100,
                                     true,
                                     {200, 200},
                                     {400, 200},
                                     "start-end-direction"},
                             // With the alternate key the direction is the tangent at the second point.
                             ArcCase{kArcSED,
                                     {200, 200},
                                     {400, 200},
                                     {400, 100},
                                     CW_MOD_OPTION,
                                     {300, 200},
                                     100,
                                     false,
                                     {400, 200},
                                     {200, 200},
                                     "start-end-direction, tangent at the end"},
                             ArcCase{kArc3Pt,
                                     {200, 200},
                                     {400, 200},
                                     {300, 300},
                                     0,
                                     {300, 200},
                                     100,
                                     false,
                                     {200, 200},
                                     {400, 200},
                                     "three points, passing above"},
                             ArcCase{kArcCSE,
                                     {300, 300},
                                     {400, 300},
                                     {300, 450},
                                     0,
                                     {300, 300},
                                     100,
                                     true,
                                     {400, 300},
                                     {300, 400},
                                     "centre-start-end, a quarter counter-clockwise"},
                             ArcCase{kArcCSE,
                                     {300, 300},
                                     {400, 300},
                                     {300, 150},
                                     0,
                                     {300, 300},
                                     100,
                                     false,
                                     {400, 300},
                                     {300, 200},
                                     "centre-start-end, a quarter clockwise"},
                             ArcCase{kArcCSE,
                                     {300, 300},
                                     {400, 300},
                                     {300, 450},
                                     CW_MOD_OPTION,
                                     {300, 300},
                                     100,
                                     false,
                                     {400, 300},
                                     {300, 400},
                                     "centre-start-end, the complementary arc"}));

// Moving the end direction from just past the start on beyond the half circle keeps the
// counter-clockwise arc, which grows to 300°.
TEST_F(ArcTools, CentreStartEndKeepsItsDirectionPastTheHalfCircle) {
    const std::vector<wb::ArtId> before = allArt();
    const P centre{300, 300};
    select(kArcCSE);
    move(centre);
    click(centre);
    move({400, 300});
    click({400, 300});
    for (const double degrees : {10.0, 60.0, 100.0, 170.0, 200.0, 250.0, 300.0}) {
        move(OnCircle(centre, 150, degrees * Pi() / 180));
    }
    click(OnCircle(centre, 150, 300 * Pi() / 180));
    const wb::Art* arc = created(before);
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->segments.size(), 5u);  // 300° in four equal pieces
    expectArcOn(*arc, centre, 100, true);
    EXPECT_NEAR(arc->segments.back().anchor.x, OnCircle(centre, 100, 300 * Pi() / 180).x, kFloatSlack);
    EXPECT_NEAR(arc->segments.back().anchor.y, OnCircle(centre, 100, 300 * Pi() / 180).y, kFloatSlack);
}

// With the command key the result is a closed pie: the last anchor is the centre, a corner with
// both handles on it.
TEST_F(ArcTools, CommandKeyMakesAPie) {
    const std::vector<wb::ArtId> before = allArt();
    select(kArc3Pt);
    move({200, 200});
    click({200, 200});
    move({400, 200});
    click({400, 200});
    move({300, 100}, CW_MOD_COMMAND);
    EXPECT_EQ(bench().cursor(), kCursorThirdPointPie);
    click({300, 100}, CW_MOD_COMMAND);
    const wb::Art* pie = created(before);
    ASSERT_NE(pie, nullptr);
    EXPECT_TRUE(pie->closed);
    ASSERT_EQ(pie->segments.size(), 4u);
    const CWPathSegment& centre = pie->segments.back();
    EXPECT_EQ(centre.corner, 1);
    for (const CWRealPoint point : {centre.anchor, centre.in, centre.out}) {
        EXPECT_EQ(point.x, 300.0f);
        EXPECT_EQ(point.y, 200.0f);
    }
    EXPECT_EQ(pie->segments[2].anchor.x, 400.0f);
    EXPECT_EQ(pie->segments[2].out.x, 400.0f);
    EXPECT_EQ(pie->segments[0].in.x, 200.0f);
}

// The constraint key projects the second point onto a 45° line while it follows a drag; a
// second point placed by a click is taken where the button was released.
TEST_F(ArcTools, ConstraintKeySnapsTheDraggedSecondPointOnly) {
    const P first{200, 200};
    const P pointer{400, 215};  // 4.3° from the horizontal through the first point
    {
        const std::vector<wb::ArtId> before = allArt();
        select(kArc3Pt);
        move(first);
        down(first);
        drag({300, 210}, CW_MOD_SHIFT);
        drag(pointer, CW_MOD_SHIFT);
        up(pointer, CW_MOD_SHIFT);
        move({300, 100});
        click({300, 100});
        const wb::Art* arc = created(before);
        ASSERT_NE(arc, nullptr);
        expectExactEnds(*arc, first, {400, 200});
    }
    {
        const std::vector<wb::ArtId> before = allArt();
        move(first);
        click(first);
        move(pointer, CW_MOD_SHIFT);
        // The preview's line from the first point ends on the horizontal.
        bool horizontal = false;
        for (const wb::Primitive& line : OfKind(drawn(kArc3Pt), wb::Primitive::Kind::Line)) {
            const CWViewPoint a = line.points[0], b = line.points[1];
            horizontal = horizontal || (a.y == b.y && std::abs(b.x - a.x) == 200);
        }
        EXPECT_TRUE(horizontal);
        click(pointer, CW_MOD_SHIFT);
        move({300, 100});
        click({300, 100});
        const wb::Art* arc = created(before);
        ASSERT_NE(arc, nullptr);
        expectExactEnds(*arc, first, pointer);
    }
}

}  // namespace
}  // namespace cwtest
