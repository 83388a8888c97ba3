/*
 * Turns the attributes of one shape element into subpaths of anchors, each with an in and an out
 * handle, and tells which anchors are corners. ShapeGeometry picks a branch by local name: rects,
 * circles and ellipses become closed Bezier outlines through two helpers, lines and point lists
 * get nodes with both handles on the anchor. CornerFlags then needs those same subpaths, because
 * it matches the element's stored letters against their writtenPoints and node counts. No state is
 * kept between calls.
 */
#include "svg/svg_shapes.h"

#include "svg/svg_numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace wb {

namespace {

using Axis = SvgAttributeReader::Axis;

// A handle shorter than this counts as retracted (the kernel's guard), so its anchor is a corner.
constexpr double kRetractedHandle = 0.0001;
// Two handles whose directions differ from a straight line by less than half a degree make a
// smooth anchor: files store handles rounded to a few decimals, so exact collinearity is rare.
const double kSmoothSine = std::sin(0.5 * std::acos(-1.0) / 180.0);
// Bezier handle length of a quarter circle of radius 1.
const double kQuarterCircleHandle = 4.0 / 3.0 * std::tan(std::acos(-1.0) / 8.0);

// Returns 1 for a corner and 0 for a smooth anchor. The handles are mapped first, so length and
// angle are judged in artwork units, whatever scale the element is drawn at.
uint8_t CornerFromHandles(const PathNode& node, const Affine& toArt) {
    const Point2d anchor = Apply(toArt, node.anchor);
    const Point2d in = Apply(toArt, node.in), out = Apply(toArt, node.out);
    const Point2d u{in.x - anchor.x, in.y - anchor.y}, v{out.x - anchor.x, out.y - anchor.y};
    const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
    // Also keeps the division below from dividing by zero.
    if (lu < kRetractedHandle || lv < kRetractedHandle) return 1;
    // The sine of the angle between the handles. With u = (-10, 0) and v = (10, 0.05) it is about
    // -0.005, within the limit of about 0.0087, so the anchor is smooth; v = (10, 0.2) gives about
    // -0.02, a corner.
    const double cross = (u.x * v.y - u.y * v.x) / (lu * lv);
    const double dot = u.x * v.x + u.y * v.y;
    // The sine is also near 0 when both handles point the same way, which is a cusp; only a
    // negative dot product means they point apart.
    return (std::fabs(cross) <= kSmoothSine && dot < 0) ? 0 : 1;
}

std::vector<SubPath> RectGeometry(const SvgAttributeReader& attributes, int32_t element) {
    const double x = attributes.LengthOr(element, "x", Axis::X, 0), y = attributes.LengthOr(element, "y", Axis::Y, 0);
    const double w = attributes.LengthOr(element, "width", Axis::X, 0),
                 h = attributes.LengthOr(element, "height", Axis::Y, 0);
    // Written as negations so that NaN is turned away too. The clamps below rely on it, as their
    // upper bound must not be less than 0.
    if (!(w > 0) || !(h > 0)) return {};
    std::optional<double> rx = attributes.RadiusAttribute(element, "rx", Axis::X);
    std::optional<double> ry = attributes.RadiusAttribute(element, "ry", Axis::Y);
    // A radius given alone serves both axes; with neither, both stay empty and become 0.
    if (!rx) rx = ry;
    if (!ry) ry = rx;
    // Each radius is limited by its own side: width 100, height 20 and only rx = 30 give cornerX
    // 30 and cornerY 10.
    const double cornerX = std::clamp(rx.value_or(0), 0.0, w / 2);
    const double cornerY = std::clamp(ry.value_or(0), 0.0, h / 2);
    SubPath sub;
    sub.closed = true;
    const auto lineTo = [&](Point2d p) {
        // With a radius of half the side, the straight edge has no length and would repeat the
        // last anchor. A rect rounded fully both ways thus ends up with four nodes.
        if (!sub.nodes.empty() && sub.nodes.back().anchor == p) return;
        sub.nodes.push_back({p, p, p});
    };
    // A quarter of an ellipse from the last anchor to p around the corner point c.
    const auto cornerTo = [&](Point2d c, Point2d p) {
        // Needs a node to start from, and sets that node's out handle before push_back, which may
        // move the nodes and leave `last` dangling. The new node's out stays on its anchor unless
        // another corner follows.
        PathNode& last = sub.nodes.back();
        last.out = {last.anchor.x + (c.x - last.anchor.x) * kQuarterCircleHandle,
                    last.anchor.y + (c.y - last.anchor.y) * kQuarterCircleHandle};
        sub.nodes.push_back(
            {p, {p.x + (c.x - p.x) * kQuarterCircleHandle, p.y + (c.y - p.y) * kQuarterCircleHandle}, p});
    };
    if (cornerX == 0 || cornerY == 0) {
        lineTo({x, y});
        lineTo({x + w, y});
        lineTo({x + w, y + h});
        lineTo({x, y + h});
    } else {
        lineTo({x + cornerX, y});
        lineTo({x + w - cornerX, y});
        cornerTo({x + w, y}, {x + w, y + cornerY});
        lineTo({x + w, y + h - cornerY});
        cornerTo({x + w, y + h}, {x + w - cornerX, y + h});
        lineTo({x + cornerX, y + h});
        cornerTo({x, y + h}, {x, y + h - cornerY});
        lineTo({x, y + cornerY});
        cornerTo({x, y}, {x + cornerX, y});
        // The last corner ends on the first anchor: fold it in.
        sub.nodes.front().in = sub.nodes.back().in;
        // The front node has taken over the in handle, and `closed` joins the outline, so the
        // repeated anchor can go.
        sub.nodes.pop_back();
    }
    sub.writtenPoints = sub.nodes.size();
    return {sub};
}

// The handles run along the tangents: radius 10 around the origin starts at (10, 0) with its out
// handle at about (10, 5.52), heading for (0, 10). A radius that is zero, negative or NaN draws
// nothing.
std::vector<SubPath> EllipseGeometry(double cx, double cy, double rx, double ry) {
    if (!(rx > 0) || !(ry > 0)) return {};
    const double kx = rx * kQuarterCircleHandle, ky = ry * kQuarterCircleHandle;
    SubPath sub;
    sub.closed = true;
    // From the rightmost point in the direction of increasing angle, as SVG draws it.
    sub.nodes = {
        {{cx + rx, cy}, {cx + rx, cy - ky}, {cx + rx, cy + ky}},
        {{cx, cy + ry}, {cx + kx, cy + ry}, {cx - kx, cy + ry}},
        {{cx - rx, cy}, {cx - rx, cy + ky}, {cx - rx, cy - ky}},
        {{cx, cy - ry}, {cx - kx, cy - ry}, {cx + kx, cy - ry}},
    };
    sub.writtenPoints = sub.nodes.size();
    return {sub};
}

}  // namespace

// Must agree with the branches of ShapeGeometry, whose last one takes whatever name is left: a
// name added only here would be read as a list of points.
bool IsShapeName(std::string_view name) {
    return name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
           name == "polyline" || name == "polygon";
}

std::vector<SubPath> ShapeGeometry(const SvgAttributeReader& attributes, int32_t element,
                                   std::vector<std::string>& warnings) {
    const std::string_view name = attributes.Source().LocalName(element);
    if (name == "path") {
        const auto d = attributes.Attr(element, "d");
        if (!d) return {};
        PathData data = ParsePathData(*d);
        // An error does not discard the result: the subpaths read before it are still returned,
        // and the warning says so or, if there are none, that the element is skipped.
        if (data.error)
            warnings.push_back(attributes.AttributeMessage(element, "d", data.error->position, data.error->message) +
                               "; the path is drawn up to there, as SVG renderers do" +
                               (data.subpaths.empty() ? ", which leaves nothing: it is skipped" : ""));
        // A member of a local is not moved implicitly on return; without std::move the subpaths
        // would be copied.
        return std::move(data.subpaths);
    }
    if (name == "rect") return RectGeometry(attributes, element);
    if (name == "circle") {
        const double r = attributes.LengthOr(element, "r", Axis::Diagonal, 0);
        return EllipseGeometry(attributes.LengthOr(element, "cx", Axis::X, 0),
                               attributes.LengthOr(element, "cy", Axis::Y, 0), r, r);
    }
    if (name == "ellipse") {
        std::optional<double> rx = attributes.RadiusAttribute(element, "rx", Axis::X);
        std::optional<double> ry = attributes.RadiusAttribute(element, "ry", Axis::Y);
        if (!rx) rx = ry;
        if (!ry) ry = rx;
        // With both radii missing, the zeros make the ellipse draw nothing, whereas a rect without
        // radii just has sharp corners.
        return EllipseGeometry(attributes.LengthOr(element, "cx", Axis::X, 0),
                               attributes.LengthOr(element, "cy", Axis::Y, 0), rx.value_or(0), ry.value_or(0));
    }
    if (name == "line") {
        SubPath sub;
        const Point2d a{attributes.LengthOr(element, "x1", Axis::X, 0), attributes.LengthOr(element, "y1", Axis::Y, 0)};
        const Point2d b{attributes.LengthOr(element, "x2", Axis::X, 0), attributes.LengthOr(element, "y2", Axis::Y, 0)};
        // Kept even when both ends coincide, so a line always gives one open subpath of two nodes.
        sub.nodes = {{a, a, a}, {b, b, b}};
        sub.writtenPoints = 2;
        return {sub};
    }
    // polyline, polygon
    const auto points = attributes.Attr(element, "points");
    if (!points) return {};
    const std::string_view value = *points;
    SubPath sub;
    size_t at = 0;
    // `at` is the one cursor through the value; each pass reads an x and a y and so has to move it
    // on for the loop to end.
    while (true) {
        SkipCommaSpaces(value, at);
        if (at >= value.size()) break;
        const double x = attributes.Number(element, "points", value, at);
        SkipCommaSpaces(value, at);
        // Reached when the value ends after an x, as in "10,20 30".
        if (at >= value.size()) attributes.FailAttribute(element, "points", at, "a point needs two numbers");
        const double y = attributes.Number(element, "points", value, at);
        sub.nodes.push_back({{x, y}, {x, y}, {x, y}});
    }
    if (sub.nodes.empty()) return {};
    // Counted before the polygon's closing point is folded: "0,0 10,0 10,10 0,0" has 4 written
    // points but 3 nodes, and CornerFlags needs both numbers.
    sub.writtenPoints = sub.nodes.size();
    if (name == "polygon") {
        sub.closed = true;
        // The size test keeps a polygon of one point from matching itself and losing its only
        // node.
        if (sub.nodes.size() > 1 && sub.nodes.back().anchor == sub.nodes.front().anchor) {
            sub.nodes.pop_back();
            sub.foldedClosingPoint = true;
        }
    }
    return {sub};
}

std::vector<uint8_t> CornerFlags(const SvgAttributeReader& attributes, int32_t element,
                                 const std::vector<SubPath>& subpaths, const Affine& toArt) {
    std::vector<uint8_t> flags;
    size_t written = 0, anchors = 0;
    for (const SubPath& sub : subpaths) {
        written += sub.writtenPoints;
        anchors += sub.nodes.size();
    }
    std::string types;
    if (const auto text = attributes.Attr(element, "sodipodi:nodetypes")) types = *text;
    // The letters are used only if their number fits exactly; when both counts are equal, the two
    // readings come to the same.
    const bool perWrittenPoint = types.size() == written;
    const bool perAnchor = !perWrittenPoint && types.size() == anchors;
    size_t at = 0;
    for (const SubPath& sub : subpaths) {
        for (size_t i = 0; i < sub.nodes.size(); ++i) {
            // `at` is where this subpath's letters start. Type 0 matches no letter below, so the
            // handles decide, as they do for a letter not listed there.
            const char type = (perWrittenPoint || perAnchor) ? types[at + i] : 0;
            flags.push_back(type == 'c'                                   ? 1
                            : (type == 's' || type == 'z' || type == 'a') ? 0
                                                                          : CornerFromHandles(sub.nodes[i], toArt));
        }
        // Steps over the letter of a folded closing point too. For two subpaths of 4 written
        // points and 3 nodes each, the second starts at letter 4 of 8, or at letter 3 of 6.
        at += perWrittenPoint ? sub.writtenPoints : sub.nodes.size();
    }
    return flags;
}

}  // namespace wb
