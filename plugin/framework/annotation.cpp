#include "framework/annotation.h"

#include "framework/base_tool.h"
#include "framework/tool_support.h"
#include "geometry/bezier.h"
#include "host/host_call.h"

// AGG's headers predate C++20's deprecation of mixed-enum arithmetic.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-enum-enum-conversion"
#ifdef CW_OWN_FLATTENER
#include "geometry/flatten.h"
#else
#include <agg_curves.h>
#endif
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>

namespace AII {

namespace {

// Space kept around a measured preview, so that line ends and anti-aliasing are redrawn too.
constexpr int kInvalidationMargin = 2;
// How far above its base line a text readout is taken to reach.
constexpr int kTextAscent = 20;
// What drawerCreate is given for annotation drawing: the host's small interface font and its
// option word.
constexpr int32_t kAnnotationFontCode = 2;
constexpr int32_t kAnnotationDrawerFlag = 1;

int32_t RoundToPixel(double value) noexcept { return static_cast<int32_t>(std::floor(value + 0.5)); }

// The rectangle spanned by two view points, ordered so that left ≤ right and top ≤ bottom.
CWViewRect Spanned(CWViewPoint a, CWViewPoint b) noexcept {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

CWViewPoint ToViewIn(HostServices& host, CWDocumentView view, CWRealPoint point) {
    CWViewPoint result{0, 0};
    ai::Check(host.viewArtworkToView(view, &point, &result));
    return result;
}

// The view rectangle covering the whole artwork rectangle the view shows.
CWViewRect ViewRectangle(HostServices& host, CWDocumentView view) {
    CWRealRect bounds{};
    ai::Check(host.viewGetBounds(view, &bounds));
    // Two opposite corners are enough. Spanned puts them in order, as the conversion may turn an
    // axis round.
    return Spanned(ToViewIn(host, view, {bounds.left, bounds.top}),
                   ToViewIn(host, view, {bounds.right, bounds.bottom}));
}

CWDocumentView CurrentViewOf(HostServices& host) {
    CWDocumentView view = nullptr;
    ai::Check(host.viewGetCurrent(nullptr, &view));
    return view;
}

}  // namespace

// Moves a view point by whole pixels and stops at the limits of the 32-bit range. The sum is
// formed in 64 bits, since signed overflow is undefined: INT32_MAX - 1 moved by 2 gives INT32_MAX,
// not a negative number.
CWViewPoint OffsetView(CWViewPoint point, int dx, int dy) noexcept {
    const auto offset = [](int32_t value, int delta) {
        const int64_t moved = int64_t{value} + delta;
        return static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
    };
    return {offset(point.x, dx), offset(point.y, dy)};
}

void DrawReadout(IAnnoSurface& surface, CWViewPoint at, const char* text) {
    surface.drawText(OffsetView(at, kReadoutOffset, -kReadoutOffset), text);
}

// ---- AnnoRenderBase ----------------------------------------------------------------------------

CWViewPoint AnnoRenderBase::toView(Point2 point) { return ToViewIn(host_, view_, Tools::ToRealPoint(point)); }

void AnnoRenderBase::drawLine(Point2 a, Point2 b) {
    const CWViewPoint from = toView(a);
    const CWViewPoint to = toView(b);
    // The one step that differs between drawing and measuring. Plus signs and crosses end here
    // too, so they need no version of their own in either surface.
    drawViewLine(from, to);
}

void AnnoRenderBase::drawPlus(Point2 point, int halfSize) {
    // Only the centre is converted; the arms are added in pixels and keep their size on the screen
    // at any zoom. A half size of 3 reaches from 3 pixels left to 3 pixels right of the centre.
    const CWViewPoint v = toView(point);
    drawViewLine(OffsetView(v, -halfSize, 0), OffsetView(v, halfSize, 0));
    drawViewLine(OffsetView(v, 0, halfSize), OffsetView(v, 0, -halfSize));
}

void AnnoRenderBase::drawCross(Point2 point, int halfSize) {
    const CWViewPoint v = toView(point);
    drawViewLine(OffsetView(v, -halfSize, -halfSize), OffsetView(v, halfSize, halfSize));
    drawViewLine(OffsetView(v, -halfSize, halfSize), OffsetView(v, halfSize, -halfSize));
}

double AnnoRenderBase::zoom() {
    float value = 1.0f;
    ai::Check(host_.viewGetZoom(view_, &value));
    return value;
}

std::array<CWViewPoint, 3> AnnoRenderBase::arrowHeadCorners(Point2 tip, Point2 towards, int width, int length) {
    // Sizes are in pixels; dividing by the zoom turns them into artwork lengths.
    const double z = zoom();
    const Point2 v = towards - tip;
    const Point2 base = tip + geometry::ScaleToLength(v, length / z);
    const double halfWidth = (width / z) / 2;
    const Point2 left = base + geometry::ScaleToLength({-v.y, v.x}, halfWidth);
    const Point2 right = base + geometry::ScaleToLength({v.y, -v.x}, halfWidth);
    return {toView(tip), toView(left), toView(right)};
}

// ---- AnnoRenderDraw ----------------------------------------------------------------------------

void AnnoRenderDraw::drawViewLine(CWViewPoint a, CWViewPoint b) { host_.drawerDrawLine(drawer_, &a, &b); }

void AnnoRenderDraw::drawCircle(Point2 centre, double radius) {
    const CWViewRect box = Spanned(toView(centre - Point2{radius, radius}), toView(centre + Point2{radius, radius}));
    host_.drawerDrawEllipse(drawer_, &box);
}

void AnnoRenderDraw::drawCubic(const geometry::CubicSegment& segment) {
    const CWViewPoint v0 = toView(segment.p0);
    const CWViewPoint v1 = toView(segment.p1);
    const CWViewPoint v2 = toView(segment.p2);
    const CWViewPoint v3 = toView(segment.p3);
    // Flattened in view pixels: scale 1, no angle tolerance and no cusp limit keep only the
    // distance criterion, (0.5 px)², which is what a one-pixel line needs.
    bool first = true;
    CWViewPoint previous{0, 0};
    const auto lineTo = [&](double x, double y) {
        const CWViewPoint current{RoundToPixel(x), RoundToPixel(y)};
        if (!first) drawViewLine(previous, current);
        previous = current;
        first = false;
    };
#ifdef CW_OWN_FLATTENER
    // Builds without Anti-Grain Geometry: the same subdivision, vertex for vertex.
    geometry::FlattenCubic({double(v0.x), double(v0.y)}, {double(v1.x), double(v1.y)}, {double(v2.x), double(v2.y)},
                           {double(v3.x), double(v3.y)}, [&](Point2 p) { lineTo(p.x, p.y); });
#else
    agg::curve4_div curve;
    curve.approximation_scale(1.0);
    curve.angle_tolerance(0.0);
    curve.cusp_limit(0.0);
    curve.init(v0.x, v0.y, v1.x, v1.y, v2.x, v2.y, v3.x, v3.y);
    curve.rewind(0);
    double x = 0;
    double y = 0;
    while (!agg::is_stop(curve.vertex(&x, &y))) lineTo(x, y);
#endif
}

void AnnoRenderDraw::drawSquare(Point2 point, int halfSize) {
    // Offsetting in view pixels keeps the corners in order for a half size of zero or more, so no
    // Spanned is needed here.
    const CWViewPoint topLeft = OffsetView(toView(point), -halfSize, -halfSize);
    const CWViewPoint bottomRight = OffsetView(toView(point), halfSize, halfSize);
    const CWViewRect box{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    host_.drawerDrawRect(drawer_, &box);
}

void AnnoRenderDraw::drawArrowHead(Point2 tip, Point2 towards, int width, int length) {
    const std::array<CWViewPoint, 3> corners = arrowHeadCorners(tip, towards, width, length);
    // The first corner is repeated to close the outline, which is why a triangle is passed as four
    // points.
    const CWViewPoint polygon[] = {corners[0], corners[1], corners[2], corners[0]};
    host_.drawerFillPolygon(drawer_, polygon, 4);
}

void AnnoRenderDraw::drawText(CWViewPoint at, const char* text) { host_.drawerDrawText(drawer_, text, &at); }

void AnnoRenderDraw::setColorCode(int code) { host_.drawerSetColorCode(drawer_, code); }

int AnnoRenderDraw::getColorCode() {
    int32_t code = 0;
    (void)host_.drawerGetColorCode(drawer_, &code);  // refused: the colour stays as it was
    return code;
}

void AnnoRenderDraw::setColor(CWRGBColor color) { host_.drawerSetColor(drawer_, &color); }

void AnnoRenderDraw::useCurrentLayerColor() {
    // A layer whose colour cannot be read leaves the colour as it is.
    CWLayer layer = nullptr;
    CWRGBColor color{0, 0, 0};
    // The layer is used only when the host has answered with CW_OK; otherwise the drawer keeps the
    // colour set before.
    if (host_.layerGetCurrent(&layer) != CW_OK) return;
    if (host_.layerGetColor(layer, &color) != CW_OK) return;
    setColor(color);
}

// Takes the colour from the layer that holds the art, which need not be the current layer. As
// above, a failed query changes nothing.
void AnnoRenderDraw::useArtLayerColor(CWArt art) {
    CWLayer layer = nullptr;
    CWRGBColor color{0, 0, 0};
    if (host_.artGetLayer(art, &layer) != CW_OK) return;
    if (host_.layerGetColor(layer, &color) != CW_OK) return;
    setColor(color);
}

// ---- AnnoRenderArea ----------------------------------------------------------------------------

void AnnoRenderArea::add(CWViewPoint point) noexcept {
    // The first point becomes both corners, so the box never includes an origin that was not
    // drawn. After (5, 9) and (2, 12) the corners are (2, 9) and (5, 12).
    if (!min_.set) {
        min_ = {point.x, point.y, true};
    } else {
        min_.x = std::min(min_.x, point.x);
        min_.y = std::min(min_.y, point.y);
    }
    if (!max_.set) {
        max_ = {point.x, point.y, true};
    } else {
        max_.x = std::max(max_.x, point.x);
        max_.y = std::max(max_.y, point.y);
    }
}

void AnnoRenderArea::drawViewLine(CWViewPoint a, CWViewPoint b) {
    add(a);
    add(b);
}

void AnnoRenderArea::drawCircle(Point2 centre, double radius) {
    // Two opposite corners of the enclosing box are enough, as add takes the smaller and larger
    // value of each coordinate by itself.
    add(toView(centre + Point2{radius, radius}));
    add(toView(centre - Point2{radius, radius}));
}

// A cubic lies inside the hull of its control points, so their box holds the flattened curve.
void AnnoRenderArea::drawCubic(const geometry::CubicSegment& segment) {
    add(toView(segment.p0));
    add(toView(segment.p1));
    add(toView(segment.p2));
    add(toView(segment.p3));
}

// A square covers what its diagonals cover.
void AnnoRenderArea::drawSquare(Point2 point, int halfSize) { drawCross(point, halfSize); }

void AnnoRenderArea::drawArrowHead(Point2 tip, Point2 towards, int width, int length) {
    // The corners come from the same calculation as in drawing, so the measured triangle matches
    // the filled one.
    for (const CWViewPoint corner : arrowHeadCorners(tip, towards, width, length)) add(corner);
}

// The text's extent is unknown here: it may run to the view's right edge.
void AnnoRenderArea::drawText(CWViewPoint at, const char* /*text*/) {
    CWDocumentView view = nullptr;
    if (host_.viewGetCurrent(nullptr, &view) != CW_OK) return;
    CWRealRect bounds{};
    ai::Check(host_.viewGetBounds(view, &bounds));
    const CWViewPoint rightTop = ToViewIn(host_, view, {bounds.right, bounds.top});
    add(at);
    // The second corner joins the view's right edge with a height 20 pixels above the base line:
    // text at y 100 is taken to reach up to y 80.
    add({rightTop.x, OffsetView(at, 0, -kTextAscent).y});
}

void invalidateWholeView() {
    TemporaryHost temporary;
    HostServices& host = temporary.services();
    const CWDocumentView view = CurrentViewOf(host);
    const CWViewRect rect = ViewRectangle(host, view);
    (void)host.annotatorInvalidateRect(view, &rect);  // an area not redrawn keeps an old preview a moment
}

}  // namespace AII

namespace Tools {

namespace {

// Destroys the drawer however drawing ends.
class DrawerScope {
public:
    // Takes over a drawer that has already been created. It cannot be copied, since two copies
    // would destroy the same drawer.
    DrawerScope(HostServices& host, CWDrawer drawer) noexcept : host_(host), drawer_(drawer) {}
    ~DrawerScope() { host_.drawerDestroy(drawer_); }
    DrawerScope(const DrawerScope&) = delete;
    DrawerScope& operator=(const DrawerScope&) = delete;

private:
    HostServices& host_;
    CWDrawer drawer_;
};

}  // namespace

void drawAnnotations(BaseTool& tool, CWAnnotationMessage* message) {
    if (entryDepth() == 0) throw ai::Error(errBadParameter);
    HostServices& host = Host();

    CWRealRect bounds{};
    ai::Check(host.viewGetBounds(message->view, &bounds));
    const CWViewPoint size = AII::ToViewIn(host, message->view, {bounds.right, bounds.bottom});
    const CWViewRect drawerBounds{0, 0, size.x, size.y};
    CWDrawer drawer = nullptr;
    ai::Check(
        host.drawerCreate(message->port, &drawerBounds, AII::kAnnotationFontCode, AII::kAnnotationDrawerFlag, &drawer));
    if (drawer == nullptr) throw ai::Error(errBadParameter);
    DrawerScope scope(host, drawer);

    const CWViewRect clip = AII::Spanned(AII::ToViewIn(host, message->view, {bounds.left, bounds.top}), size);
    host.drawerSetClipRect(drawer, &clip);

    AII::AnnoRenderDraw surface(host, AII::CurrentViewOf(host), drawer);
    tool.renderAnnotations(surface, 0);
}

void invalidateToolAnnotations(BaseTool& tool) {
    TemporaryHost temporary;
    HostServices& host = temporary.services();
    AII::AnnoRenderArea area(host, AII::CurrentViewOf(host));
    tool.renderAnnotations(area, 1);
    if (!area.hasArea()) return;
    CWDocumentView view = nullptr;
    if (host.viewGetCurrent(nullptr, &view) != CW_OK) return;
    const CWViewRect box = area.area();
    const CWViewPoint topLeft =
        AII::OffsetView({box.left, box.top}, -AII::kInvalidationMargin, -AII::kInvalidationMargin);
    const CWViewPoint bottomRight =
        AII::OffsetView({box.right, box.bottom}, AII::kInvalidationMargin, AII::kInvalidationMargin);
    const CWViewRect rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    (void)host.annotatorInvalidateRect(view, &rect);  // an area not redrawn keeps an old preview a moment
}

}  // namespace Tools
