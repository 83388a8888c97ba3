/*
 * Drives a tool as a user would, by sending pointer events in artwork coordinates to the
 * workbench, and reads back the resulting art and annotations. A test selects a tool, then sends
 * move, down, drag and up in the order of a real gesture. Art can also be put straight into the
 * document, and comparing id lists from before and after a gesture shows what it added. The free
 * functions build segments and sort or check what was drawn.
 */
#include "tool_test.h"

#include "script/trace.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace cwtest {

Cubic ArcCubic(P centre, double radius, double a0, double a1) {
    // For a quarter circle of radius 1 from angle 0, tan(π/8) · 4/3 gives 0.5523, so the control
    // points are (1, 0), (1, 0.5523), (0.5523, 1) and (0, 1). A clockwise arc makes the length
    // negative, which turns both handles round. The tangent grows without bound as the sweep nears
    // a full turn, so long arcs need several cubics.
    const double handle = 4.0 / 3.0 * std::tan((a1 - a0) / 4) * radius;
    const P start = OnCircle(centre, radius, a0);
    const P end = OnCircle(centre, radius, a1);
    const P startTangent{-std::sin(a0), std::cos(a0)};
    const P endTangent{-std::sin(a1), std::cos(a1)};
    return {start, start + startTangent * handle, end - endTangent * handle, end};
}

namespace {

// The workbench takes single precision, so a position may be rounded here; comparisons allow
// kFloatSlack for it.
CWRealPoint Real(P p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

void ToolTest::SetUp() {
    cwtest::ModuleTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it is checked
    // before the workbench is touched.
    if (IsSkipped() || HasFatalFailure()) return;
    bench().setSnapping(false);
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
// event; the same holds for the event helpers below.
void ToolTest::select(const char* title) { ASSERT_EQ(bench().selectTool(title), CW_OK) << title; }

void ToolTest::move(P at, uint16_t modifiers) {
    ASSERT_EQ(bench().trackCursor(Real(at).x, Real(at).y, modifiers), CW_OK);
}
void ToolTest::down(P at, uint16_t modifiers) {
    ASSERT_EQ(bench().mouseDown(Real(at).x, Real(at).y, modifiers), CW_OK);
}
void ToolTest::drag(P at, uint16_t modifiers) {
    ASSERT_EQ(bench().mouseDrag(Real(at).x, Real(at).y, modifiers), CW_OK);
}
void ToolTest::up(P at, uint16_t modifiers) { ASSERT_EQ(bench().mouseUp(Real(at).x, Real(at).y, modifiers), CW_OK); }
// Sends no move first; a test that needs the tool to see the pointer arrive calls move() itself,
// as connectEnds() does.
void ToolTest::click(P at, uint16_t modifiers) {
    down(at, modifiers);
    up(at, modifiers);
}

void ToolTest::connectEnds(P first, P second) {
    // The connect tool stays selected afterwards, so the caller has to select its own tool again.
    select("CWR Connect");
    move(first);
    click(first);
    move(second);
    click(second);
}

wb::ArtId ToolTest::addPath(const std::vector<CWPathSegment>& segments, bool closed) {
    return cwtest::addSegments(bench().mutableDocument(), segments, closed);
}

std::vector<wb::ArtId> ToolTest::allArt() {
    std::vector<wb::ArtId> ids;
    for (const auto& [id, art] : bench().document().art) ids.push_back(id);
    return ids;
}

std::vector<wb::ArtId> ToolTest::artAddedSince(const std::vector<wb::ArtId>& before) {
    // Compares ids only: with 1 and 2 before and 2 and 5 now, the result is 5, and the art that
    // went away is not reported.
    const std::set<wb::ArtId> old(before.begin(), before.end());
    std::vector<wb::ArtId> added;
    for (const wb::ArtId id : allArt()) {
        if (old.count(id) == 0) added.push_back(id);
    }
    return added;
}

const wb::Art* ToolTest::created(const std::vector<wb::ArtId>& before) {
    const std::vector<wb::ArtId> added = artAddedSince(before);
    if (added.size() != 1) return nullptr;
    return &art(added.front());
}

const wb::Art& ToolTest::art(wb::ArtId id) { return cwtest::artOf(bench(), id); }

void ToolTest::lockCurrentLayer(bool locked) {
    wb::Document& document = bench().mutableDocument();
    // Needs the document to have a current layer, as the result of the lookup is used unchecked.
    wb::findLayer(document, document.currentLayer)->locked = locked;
}

std::vector<wb::Primitive> ToolTest::drawn(const char* title) {
    const std::vector<wb::Primitive>* primitives = bench().annotationsOf(title);
    // Returns a copy, so a test can keep one drawing and compare it with that of a later event.
    return primitives != nullptr ? *primitives : std::vector<wb::Primitive>{};
}

void ToolTest::expectDrawnInsideInvalidated(const char* title) {
    const std::vector<CWViewRect>& rects = bench().invalidated();
    auto covered = [&rects](CWViewPoint point) {
        // One rectangle is enough for a point, and different points may be covered by different
        // rectangles.
        return std::any_of(rects.begin(), rects.end(), [point](const CWViewRect& rect) { return Inside(point, rect); });
    };
    for (const wb::Primitive& primitive : drawn(title)) {
        // The clip rectangle and colour changes are drawer state, not drawing.
        if (primitive.kind == wb::Primitive::Kind::Clip || primitive.kind == wb::Primitive::Kind::Color ||
            primitive.kind == wb::Primitive::Kind::ColorCode) {
            continue;
        }
        std::vector<CWViewPoint> points = primitive.points;
        // These kinds carry their extent in rect, so two opposite corners are tested along with
        // any listed points.
        if (primitive.kind == wb::Primitive::Kind::Ellipse || primitive.kind == wb::Primitive::Kind::Rect) {
            points.push_back({primitive.rect.left, primitive.rect.top});
            points.push_back({primitive.rect.right, primitive.rect.bottom});
        }
        for (const CWViewPoint point : points) {
            EXPECT_TRUE(covered(point)) << wb::primitiveKindName(primitive.kind) << " point (" << point.x << ", "
                                        << point.y << ") outside every invalidated rectangle (" << rects.size()
                                        << " of them" << (rects.empty() ? "" : ", first ")
                                        << (rects.empty() ? "" : Describe(rects.front())) << ")";
        }
    }
}

CWPathSegment Corner(P at) { return wb::cornerSegment(Real(at).x, Real(at).y); }

CWPathSegment Anchor(P at, P in, P out) { return cwtest::smooth(Real(at), Real(in), Real(out)); }

std::vector<wb::Primitive> OfKind(const std::vector<wb::Primitive>& primitives, wb::Primitive::Kind kind) {
    std::vector<wb::Primitive> selected;
    for (const wb::Primitive& primitive : primitives) {
        if (primitive.kind == kind) selected.push_back(primitive);
    }
    return selected;
}

bool Inside(CWViewPoint point, const CWViewRect& rect) {
    // The edges count as inside: {0, 0, 10, 10} holds (10, 10) but not (11, 10). View y grows
    // downwards, so top is the smaller value.
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

std::string Describe(const CWViewRect& rect) {
    std::ostringstream text;
    text << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
    return text.str();
}

}  // namespace cwtest
