// Snapping ("AI Cursor Snap Suite") and the view mapping ("AI Document View Suite").
#include "bench_test.h"

#include <cmath>

namespace cwtest {
namespace {

// Checks how the host snaps a pointer to art, page and custom constraints, and how it maps artwork
// points to view pixels. In the fixture the work is done inside the test module: snapAt stores a
// control string and presses the mouse, the press runs snapTrack, and the point comes back through
// snapped_, while bench().lastSnap() gives the host's account. Constraints go the same way, stored
// first and sent by a menu command. The view tests use the plain bench fixture with handlers of
// their own.
class SnapTest : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
        setDocument([&](wb::Document& d) {
            path_ = addPath(d, {{100, 100}, {200, 100}});
            const wb::ArtId hidden = addPath(d, {{800, 800}, {900, 800}});
            d.art.at(hidden).userAttributes |= CW_ATTR_HIDDEN;
        });
        handle([&](const Message& m, Suites& s) {
            if (m.is(CW_CALLER_MENU, CW_SEL_GO)) {
                // One command serves both ways: an empty list clears the constraints the host
                // holds, a filled one is handed over whole.
                if (constraints_.empty()) return s.snap().snapClearCustom();
                return s.snap().snapSetCustom(static_cast<int32_t>(constraints_.size()), constraints_.data());
            }
            if (m.is(CW_CALLER_TOOL, CW_SEL_MOUSE_DOWN)) {
                CWDocumentView view = nullptr;
                EXPECT_EQ(s.view().viewGetCurrent(nullptr, &view), CW_OK);
                // No case expects this value, so a call that left the output alone would show as
                // (-1, -1) instead of passing with an earlier result.
                snapped_ = CWRealPoint{-1, -1};
                return s.snap().snapTrack(view, &m.tool().cursor, m.tool().event, control_.c_str(), &snapped_);
            }
            return CW_OK;
        });
        bench().selectTool(TM_TOOL_LINE);
    }

    // The coordinates are artwork points. The press does the tracking and must succeed; the
    // release ends the gesture, so that the next call starts a new one.
    CWRealPoint snapAt(const std::string& control, float x, float y) {
        control_ = control;
        EXPECT_EQ(bench().mouseDown(x, y), CW_OK);
        bench().mouseUp(x, y);
        return snapped_;
    }

    void setConstraints(std::vector<CWSnapConstraint> constraints) {
        constraints_ = std::move(constraints);
        ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
    }

    wb::ArtId path_ = 0;
    std::string control_;
    CWRealPoint snapped_{};
    std::vector<CWSnapConstraint> constraints_;
};

struct SnapCase {
    const char* name;
    const char* control;
    CWRealPoint pointer;
    CWRealPoint expected;
    const char* target;  // "" for no snap
    const char* kind;
};

TEST_F(SnapTest, ArtAndPageTargets) {
    // At zoom 1 a point 2.24 away, as (102, 101) from (100, 100), snaps, and one 4.24 away, as
    // (103, 103), does not. The pointer at (103, 100.5) lies 0.5 from the outline and 3.04 from
    // the anchor, yet the anchor wins. Where nothing snaps, the expected point is the pointer
    // itself.
    const SnapCase cases[] = {
        {"anchor", "A", {102, 101}, {100, 100}, "anchor", "anchor"},
        {"too far from the anchor", "A", {103, 103}, {103, 103}, "", ""},
        {"piece midpoint", "M", {151, 101}, {150, 100}, "midpoint", "midpoint"},
        {"outline", "P", {130, 102}, {130, 100}, "path", "path"},
        {"a point beats a nearer outline", "AP", {103, 100.5f}, {100, 100}, "anchor", "anchor"},
        {"page centre", "F", {502, 498}, {500, 500}, "page", "page centre"},
        {"page corner", "F", {1, 999}, {0, 1000}, "page", "page corner"},
        {"letters off", "TLio", {102, 101}, {102, 101}, "", ""},
        {"hidden art is no target", "AP", {801, 801}, {801, 801}, "", ""},
        {"the module's own control string", "ATFPLM v i o", {199, 101}, {200, 100}, "anchor", "anchor"},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CWRealPoint p = snapAt(c.control, c.pointer.x, c.pointer.y);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3);
        EXPECT_EQ(bench().lastSnap().snapped, *c.target != '\0');
        EXPECT_EQ(bench().lastSnap().target, c.target);
        EXPECT_EQ(bench().lastSnap().kind, c.kind);
    }
}

TEST_F(SnapTest, EverySnapTrackIsCounted) {
    const uint64_t before = bench().snapTracks();
    snapAt("A", 102, 101);
    EXPECT_EQ(bench().snapTracks(), before + 1);
    // This module snaps on the press only: a move asks nothing.
    bench().trackCursor(102, 101);
    EXPECT_EQ(bench().snapTracks(), before + 1);
}

TEST_F(SnapTest, TheRadiusIsInViewPixels) {
    bench().setZoom(2);  // 2.24 points from the anchor are 4.47 pixels
    EXPECT_FALSE(bench().lastSnap().snapped);
    const CWRealPoint p = snapAt("A", 102, 101);
    EXPECT_FLOAT_EQ(p.x, 102);
    // Here the anchor is 1.80 points away, which is 3.61 pixels at this zoom and inside the
    // radius.
    const CWRealPoint q = snapAt("A", 101.5f, 101);
    EXPECT_FLOAT_EQ(q.x, 100);
}

TEST_F(SnapTest, CustomConstraintsStayUntilCleared) {
    setConstraints(
        {{CW_SNAP_LINE, 0, {300, 300}, 45.0f, "tangent"}, {CW_SNAP_POINT, 0, {400, 600}, 0.0f, "axis start"}});
    CWRealPoint p = snapAt("v", 305, 302);  // 2.1 points from the 45 degree line
    // The nearest point of the line: the offset (5, 2) projects to (5 + 2) / 2 = 3.5 along both
    // axes from (300, 300).
    EXPECT_NEAR(p.x, 303.5f, 1e-3);
    EXPECT_NEAR(p.y, 303.5f, 1e-3);
    EXPECT_EQ(bench().lastSnap().target, "tangent");
    EXPECT_EQ(bench().lastSnap().kind, "constraint line");
    p = snapAt("Av", 402, 601);
    EXPECT_EQ(bench().lastSnap().target, "axis start");
    EXPECT_EQ(bench().lastSnap().kind, "constraint point");
    EXPECT_FLOAT_EQ(p.x, 400);
    // Without the letter the constraints are not targets, but they are kept.
    snapAt("A", 305, 302);
    EXPECT_FALSE(bench().lastSnap().snapped);
    snapAt("v", 305, 302);
    EXPECT_TRUE(bench().lastSnap().snapped);
    setConstraints({});
    snapAt("v", 305, 302);
    EXPECT_FALSE(bench().lastSnap().snapped);
}

TEST_F(SnapTest, TwoConstraintLinesCrossAtAPoint) {
    setConstraints({{CW_SNAP_LINE, 0, {500, 200}, 0.0f, "balance"}, {CW_SNAP_LINE, 0, {500, 200}, 90.0f, "tension"}});
    // The pointer is 1 from the horizontal line and 2 from the vertical one, so both are in reach,
    // and their crossing is chosen over the nearer line. The target carries the name of the first
    // constraint in the list.
    const CWRealPoint p = snapAt("v", 502, 201);
    EXPECT_NEAR(p.x, 500, 1e-3);
    EXPECT_NEAR(p.y, 200, 1e-3);
    EXPECT_EQ(bench().lastSnap().kind, "constraint crossing");
    EXPECT_EQ(bench().lastSnap().target, "balance");
}

TEST_F(SnapTest, SwitchedOffOnlyCustomConstraintsSnap) {
    setConstraints({{CW_SNAP_POINT, 0, {600, 600}, 0.0f, "axis end"}});
    bench().setSnapping(false);
    // The anchor is 2.24 away and its letter is on, so the switch alone keeps it from snapping.
    snapAt("Av", 102, 101);
    EXPECT_FALSE(bench().lastSnap().snapped);
    snapAt("Av", 601, 601);
    EXPECT_EQ(bench().lastSnap().target, "axis end");
}

struct ViewCase {
    float zoom;
    CWRealPoint artwork;
    CWViewPoint view;
};

TEST_F(BenchTest, ViewMappingAndZoomKeepTheCentre) {
    // View y grows downwards while artwork y grows upwards, and (500, 500) stays at pixel (500,
    // 500). At zoom z the expected pixel is 500 + (x - 500) * z and 500 - (y - 500) * z, rounded:
    // at zoom 2, (250, 750) gives (0, 0); at zoom 1, an x of 10.5 gives 11.
    const ViewCase cases[] = {
        {1, {0, 1000}, {0, 0}},
        {1, {1000, 0}, {1000, 1000}},
        {1, {250.4f, 750.6f}, {250, 249}},
        {1, {10.5f, 989.5f}, {11, 11}},
        {2, {500, 500}, {500, 500}},
        {2, {250, 750}, {0, 0}},
        {0.5f, {500, 500}, {500, 500}},
        {0.5f, {-500, 1500}, {0, 0}},
        // Art far outside the view stays at the ends of the pixel range, on its own side.
        {2, {3e9f, -3e9f}, {INT32_MAX, INT32_MAX}},
        {2, {-3e9f, 3e9f}, {INT32_MIN, INT32_MIN}},
    };
    CWRealPoint fromModule{};
    CWViewPoint viewFromModule{};
    float zoomFromModule = 0;
    CWRealRect boundsFromModule{};
    handle([&](const Message& m, Suites& s) {
        if (!m.is(CW_CALLER_TOOL, CW_SEL_MOUSE_DOWN)) return CW_OK;
        CWDocumentView view = nullptr;
        s.view().viewGetCurrent(nullptr, &view);
        s.view().viewGetZoom(view, &zoomFromModule);
        s.view().viewGetBounds(view, &boundsFromModule);
        return s.view().viewArtworkToView(view, &fromModule, &viewFromModule);
    });
    bench().selectTool(TM_TOOL_LINE);
    for (const ViewCase& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + " at " + std::to_string(c.artwork.x));
        bench().setZoom(c.zoom);
        const CWViewPoint v = bench().artworkToView(c.artwork.x, c.artwork.y);
        EXPECT_EQ(v.x, c.view.x);
        EXPECT_EQ(v.y, c.view.y);
        // The handler holds this by reference, so it must be set before the click that makes the
        // module map it.
        fromModule = c.artwork;
        bench().click(500, 500);
        EXPECT_EQ(viewFromModule.x, c.view.x);
        EXPECT_EQ(viewFromModule.y, c.view.y);
        EXPECT_FLOAT_EQ(zoomFromModule, c.zoom);
        EXPECT_FLOAT_EQ((boundsFromModule.left + boundsFromModule.right) / 2, 500);
        EXPECT_FLOAT_EQ((boundsFromModule.top + boundsFromModule.bottom) / 2, 500);
        // The view is 1000 pixels wide, so zoom 2 shows 500 points across and zoom 0.5 shows 2000.
        EXPECT_FLOAT_EQ(boundsFromModule.right - boundsFromModule.left, 1000 / c.zoom);
    }
    // The event record carries the pointer in view pixels.
    bench().setZoom(1);
    CWViewPoint where{};
    handle([&](const Message& m, Suites&) {
        if (m.is(CW_CALLER_TOOL, CW_SEL_MOUSE_DOWN)) where = m.tool().event->where;
        return CW_OK;
    });
    bench().click(120, 880);
    EXPECT_EQ(where.x, 120);
    EXPECT_EQ(where.y, 120);
}

TEST_F(BenchTest, ZoomAsksActiveAnnotatorsToInvalidate) {
    std::vector<std::string> seen;
    handle([&](const Message& m, Suites& s) {
        if (m.is(CW_CALLER_TOOL, CW_SEL_SELECT)) s.annotator().annotatorSetActive(bench().annotators()[0].handle, 1);
        if (m.caller == CW_CALLER_ANNOTATION) seen.push_back(m.selector);
        return CW_OK;
    });
    bench().selectTool(TM_TOOL_LINE);
    // Drops whatever selecting the tool sent, so the list holds just what the zoom causes, in
    // order.
    seen.clear();
    bench().setZoom(3);
    EXPECT_EQ(seen, (std::vector<std::string>{CW_SEL_INVALIDATE, CW_SEL_DRAW}));
}

}  // namespace
}  // namespace cwtest
