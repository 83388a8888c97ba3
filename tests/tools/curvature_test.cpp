// The curvature circle tool through the workbench: the osculating circle it previews and creates
// is checked against the curvature computed here from the control points, and against the
// circle an arc segment already is.
#include "tool_test.h"

namespace cwtest {
namespace {

P BezierPoint(const Cubic& c, double t) {
    const double s = 1 - t;
    return c.p0 * (s * s * s) + c.p1 * (3 * s * s * t) + c.p2 * (3 * s * t * t) + c.p3 * (t * t * t);
}

// The osculating circle of a cubic at t, from its first and second derivatives.
struct Osculating {
    P centre;
    double radius;  // signed: negative where the curve turns right
};
Osculating OsculatingAt(const Cubic& c, double t) {
    const double s = 1 - t;
    const P d = (c.p1 - c.p0) * (3 * s * s) + (c.p2 - c.p1) * (6 * s * t) + (c.p3 - c.p2) * (3 * t * t);
    const P dd = (c.p2 - c.p1 * 2 + c.p0) * (6 * s) + (c.p3 - c.p2 * 2 + c.p1) * (6 * t);
    const double speed = Length(d);
    const double curvature = (d.x * dd.y - d.y * dd.x) / (speed * speed * speed);
    const double radius = 1 / curvature;
    const P normal{-d.y / speed, d.x / speed};
    return {BezierPoint(c, t) + normal * radius, radius};
}

std::vector<CWPathSegment> OpenPiece(const Cubic& c) { return {Anchor(c.p0, c.p0, c.p1), Anchor(c.p3, c.p2, c.p3)}; }

class Curvature : public ToolTest {
protected:
    // The preview's circle: the one ellipse drawn, as centre and radius in artwork units.
    void expectPreviewCircle(P centre, double radius) {
        const std::vector<wb::Primitive> ellipses = OfKind(drawn(kCurvature), wb::Primitive::Kind::Ellipse);
        ASSERT_EQ(ellipses.size(), 1u);
        const CWViewRect box = ellipses[0].rect;
        const CWViewPoint expected = bench().artworkToView(static_cast<float>(centre.x), static_cast<float>(centre.y));
        EXPECT_NEAR((box.left + box.right) / 2.0, expected.x, 1.0);
        EXPECT_NEAR((box.top + box.bottom) / 2.0, expected.y, 1.0);
        EXPECT_NEAR((box.right - box.left) / 2.0, radius, 1.0);
        EXPECT_NEAR((box.bottom - box.top) / 2.0, radius, 1.0);
        const std::vector<wb::Primitive> texts = OfKind(drawn(kCurvature), wb::Primitive::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text.rfind("Radius: ", 0), 0u) << texts[0].text;
        EXPECT_NE(texts[0].text.find(std::to_string(std::lround(radius))), std::string::npos) << texts[0].text;
    }

    // The one new art is a closed circle about `centre` of `radius`.
    void expectCreatedCircle(const std::vector<wb::ArtId>& before, P centre, double radius) {
        const std::vector<wb::ArtId> added = artAddedSince(before);
        ASSERT_EQ(added.size(), 1u);
        const wb::Art& circle = art(added.front());
        EXPECT_TRUE(circle.closed);
        ASSERT_FALSE(circle.segments.empty());
        for (const CWPathSegment& anchor : circle.segments) {
            EXPECT_NEAR(Distance(Of(anchor.anchor), centre), radius, 0.05 + radius * 1e-4);
        }
    }
};

// However the pointer moves along an arc segment, the circle is the arc's own.
TEST_F(Curvature, ArcSegmentGivesItsOwnCentreAndRadius) {
    const P centre{300, 300};
    const Cubic arc = ArcCubic(centre, 60, 0, 80 * Pi() / 180);
    addPath(OpenPiece(arc), false);
    select(kCurvature);
    for (const double t : {0.2, 0.5, 0.8}) {
        SCOPED_TRACE("t = " + std::to_string(t));
        move(BezierPoint(arc, t));
        EXPECT_EQ(bench().cursor(), kCursorOnPath);
        expectPreviewCircle(centre, 60);
    }
    const std::vector<wb::ArtId> before = allArt();
    click(BezierPoint(arc, 0.5));
    expectCreatedCircle(before, centre, 60);
    // Back in the idle state the hit is tested again at once: the preview is there again.
    expectPreviewCircle(centre, 60);
    EXPECT_EQ(bench().trace().back().undoText, "");
}

TEST_F(Curvature, StraightSegmentIsHitButShowsAndMakesNothing) {
    addPath({Corner({200, 200}), Corner({400, 200})}, false);
    select(kCurvature);
    move({300, 200});
    EXPECT_EQ(bench().cursor(), kCursorOnPath);
    EXPECT_TRUE(OfKind(drawn(kCurvature), wb::Primitive::Kind::Ellipse).empty());
    EXPECT_TRUE(OfKind(drawn(kCurvature), wb::Primitive::Kind::Text).empty());
    const std::vector<wb::ArtId> before = allArt();
    click({300, 200});
    EXPECT_TRUE(artAddedSince(before).empty());
    move({300, 300});
    EXPECT_EQ(bench().cursor(), kCursorTool);
}

// On an anchor the curvature is that of the piece starting there at t = 0, and on the last
// anchor of an open path that of the last piece at t = 1.
TEST_F(Curvature, AnchorsUseThePieceThatStartsOrEndsThere) {
    const Cubic last{{200, 600}, {260, 600}, {300, 640}, {300, 700}};
    addPath({Corner({100, 600}), Anchor(last.p0, last.p0, last.p1), Anchor(last.p3, last.p2, last.p3)}, false);
    select(kCurvature);
    struct Case {
        P at;
        double t;
    };
    for (const Case& c : {Case{last.p0, 0.0}, Case{last.p3, 1.0}}) {
        SCOPED_TRACE("t = " + std::to_string(c.t));
        move(c.at);
        const Osculating expected = OsculatingAt(last, c.t);
        expectPreviewCircle(expected.centre, std::abs(expected.radius));
        const std::vector<wb::ArtId> before = allArt();
        click(c.at);
        expectCreatedCircle(before, expected.centre, std::abs(expected.radius));
    }
    // The first anchor starts the straight piece: hit, but no circle.
    move({100, 600});
    EXPECT_EQ(bench().cursor(), kCursorOnPath);
    EXPECT_TRUE(OfKind(drawn(kCurvature), wb::Primitive::Kind::Ellipse).empty());
}

// The host's segment 0 of a closed path is the closing piece, from the last anchor to the first.
TEST_F(Curvature, ClosingSegmentOfAClosedPath) {
    const P centre{600, 300};
    const Cubic closing = ArcCubic(centre, 70, 80 * Pi() / 180, 0);
    // Anchor 0 at 0°, anchor 1 at 80°, a straight piece between them; the closing piece runs
    // back along the circle.
    addPath({Anchor(closing.p3, closing.p2, closing.p3), Anchor(closing.p0, closing.p0, closing.p1)}, true);
    select(kCurvature);
    move(BezierPoint(closing, 0.5));
    EXPECT_EQ(bench().cursor(), kCursorOnPath);
    expectPreviewCircle(centre, 70);
}

// Where the path turns right the radius is negative: the preview and the readout show its size,
// the centre lies to the right of the path, and the circle made from the signed square is the
// same circle.
TEST_F(Curvature, RightTurnGivesANegativeRadius) {
    const Cubic piece{{200, 300}, {260, 300}, {330, 280}, {360, 220}};
    addPath(OpenPiece(piece), false);
    const Osculating expected = OsculatingAt(piece, 0);
    ASSERT_LT(expected.radius, 0);
    ASSERT_LT(expected.centre.y, piece.p0.y);  // right of a path heading along +x
    select(kCurvature);
    move(piece.p0);
    expectPreviewCircle(expected.centre, -expected.radius);
    const std::vector<wb::ArtId> before = allArt();
    click(piece.p0);
    expectCreatedCircle(before, expected.centre, -expected.radius);
}

TEST_F(Curvature, PressOffThePathNeverCreates) {
    const Cubic arc = ArcCubic({300, 300}, 60, 0, 80 * Pi() / 180);
    addPath(OpenPiece(arc), false);
    select(kCurvature);
    move({100, 100});
    EXPECT_EQ(bench().cursor(), kCursorTool);
    const std::vector<wb::ArtId> before = allArt();
    down({100, 100});
    drag(BezierPoint(arc, 0.5));
    up(BezierPoint(arc, 0.5));
    EXPECT_TRUE(artAddedSince(before).empty());
}

TEST_F(Curvature, RadiusBeyondTheLimitIsOnlyReadOut) {
    const P anchor{300, 500};
    const Cubic arc = ArcCubic({anchor.x, anchor.y - 10000}, 10000, Pi() / 2, Pi() / 2 - 0.01);
    addPath(OpenPiece(arc), false);
    select(kCurvature);
    move(anchor);
    EXPECT_TRUE(OfKind(drawn(kCurvature), wb::Primitive::Kind::Ellipse).empty());
    EXPECT_EQ(OfKind(drawn(kCurvature), wb::Primitive::Kind::Text).size(), 1u);
    const std::vector<wb::ArtId> before = allArt();
    click(anchor);
    EXPECT_TRUE(artAddedSince(before).empty());
}

}  // namespace
}  // namespace cwtest
