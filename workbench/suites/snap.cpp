// "AI Cursor Snap Suite" and "AI Document View Suite".
//
// Letters of the snapTrack control string (every other character, spaces included, is ignored):
//
//   | letter | targets                                                                  |
//   |--------|--------------------------------------------------------------------------|
//   | A      | anchor points of visible paths                                           |
//   | M      | midpoints (t = 0.5) of the pieces of visible paths                       |
//   | F      | the page: its four corners and its centre                                |
//   | P      | the nearest point on the outline of visible paths                        |
//   | v      | the custom constraints of snapSetCustom: points (kind 1), lines through  |
//   |        | a point at an angle (kind 3), and where two constraint lines cross       |
//
// Within kSnapRadiusPixels view pixels of the pointer, point targets (A, M, F and the points of
// v) win over line targets (P and the lines of v); among each kind the nearest wins. With
// snapping switched off (Workbench::setSnapping) only the custom constraints apply. Locked art
// is a target; hidden art is not.
#include "suites/host_state.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace wb {

namespace {

constexpr double kSnapRadiusPixels = 4.0;
// Two constraint lines whose directions differ by less than this (sine of the angle) are taken
// as parallel: they have no crossing to snap to.
constexpr double kParallelSine = 1e-9;

struct Candidate {
    bool found = false;
    double distance = 0.0;  // view pixels
    CWRealPoint point{};
    std::string target;
    const char* kind = "";
};

double viewDistance(CWRealPoint point, CWRealPoint cursor, double zoom) {
    const double dx = static_cast<double>(point.x) - cursor.x;
    const double dy = static_cast<double>(point.y) - cursor.y;
    return std::sqrt(dx * dx + dy * dy) * zoom;
}

void consider(Candidate& best, CWRealPoint point, CWRealPoint cursor, double zoom, const std::string& target,
              const char* kind) {
    const double d = viewDistance(point, cursor, zoom);
    if (d <= kSnapRadiusPixels && (!best.found || d < best.distance)) best = Candidate{true, d, point, target, kind};
}

CWRealPoint projectOnLine(CWRealPoint p, const CustomConstraint& line) {
    const double angle = line.angle * std::numbers::pi / 180.0;
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double s = (p.x - line.point.x) * ux + (p.y - line.point.y) * uy;
    return CWRealPoint{static_cast<float>(line.point.x + s * ux), static_cast<float>(line.point.y + s * uy)};
}

std::optional<CWRealPoint> crossing(const CustomConstraint& a, const CustomConstraint& b) {
    const double aa = a.angle * std::numbers::pi / 180.0, ab = b.angle * std::numbers::pi / 180.0;
    const double ux = std::cos(aa), uy = std::sin(aa), vx = std::cos(ab), vy = std::sin(ab);
    const double cross = ux * vy - uy * vx;
    if (std::abs(cross) < kParallelSine) return std::nullopt;
    const double wx = b.point.x - a.point.x, wy = b.point.y - a.point.y;
    const double s = (wx * vy - wy * vx) / cross;
    return CWRealPoint{static_cast<float>(a.point.x + s * ux), static_cast<float>(a.point.y + s * uy)};
}

std::string labelOr(const CustomConstraint& c, const char* fallback) { return c.label.empty() ? fallback : c.label; }

SnapResult snap(HostState& host, CWRealPoint cursor, const char* control) {
    auto on = [&](char letter) { return control != nullptr && std::strchr(control, letter) != nullptr; };
    const bool artTargets = host.snapping;
    const double zoom = host.view.zoom;
    Candidate points;
    Candidate lines;

    // The path elements near enough to hold a target: a scan of every visible path from the
    // bottom up, restricted to these, finds the same targets.
    std::vector<ArtIndex::Element> elements;
    if (artTargets && (on('A') || on('M') || on('P'))) {
        host.document.index.query(host.document.doc, searchBox(cursor, kSnapRadiusPixels, zoom), elements);
        std::erase_if(elements, [&](const ArtIndex::Element& e) {
            const Art* a = host.document.find(e.art);
            return a == nullptr || host.hiddenOrLocked(*a, false);
        });
    }
    // The nearest target of one kind among the elements; `target` gives an element's point, if
    // it has one.
    auto nearest = [&](Candidate& best, const char* kind, auto target) {
        NearestTarget scan{host, false, kSnapRadiusPixels};
        CWRealPoint chosen{};
        for (const ArtIndex::Element& e : elements)
            if (std::optional<CWRealPoint> p = target(*host.document.find(e.art), e.index))
                if (scan.offer(viewDistance(*p, cursor, zoom), e.art, e.index)) chosen = *p;
        if (scan.found) consider(best, chosen, cursor, zoom, kind, kind);
    };
    if (artTargets && on('A'))
        nearest(points, "anchor", [](const Art& a, int k) -> std::optional<CWRealPoint> {
            return a.segments[static_cast<size_t>(k)].anchor;
        });
    if (artTargets && on('M'))
        nearest(points, "midpoint", [](const Art& a, int k) -> std::optional<CWRealPoint> {
            if (std::optional<Cubic> piece = pathPiece(a, k)) return cubicPoint(*piece, 0.5);
            return std::nullopt;
        });
    if (artTargets && on('F')) {
        const CWRealRect& page = host.document.doc.page;
        for (CWRealPoint p : {CWRealPoint{page.left, page.top}, CWRealPoint{page.right, page.top},
                              CWRealPoint{page.right, page.bottom}, CWRealPoint{page.left, page.bottom}})
            consider(points, p, cursor, zoom, "page", "page corner");
        consider(points, CWRealPoint{(page.left + page.right) / 2, (page.top + page.bottom) / 2}, cursor, zoom, "page",
                 "page centre");
    }
    if (on('v')) {
        const auto& constraints = host.constraints;
        for (size_t i = 0; i < constraints.size(); ++i) {
            const CustomConstraint& c = constraints[i];
            if (c.kind == CW_SNAP_POINT)
                consider(points, c.point, cursor, zoom, labelOr(c, "point"), "constraint point");
            if (c.kind != CW_SNAP_LINE) continue;
            consider(lines, projectOnLine(cursor, c), cursor, zoom, labelOr(c, "line"), "constraint line");
            for (size_t j = i + 1; j < constraints.size(); ++j)
                if (constraints[j].kind == CW_SNAP_LINE)
                    if (std::optional<CWRealPoint> x = crossing(c, constraints[j]))
                        consider(points, *x, cursor, zoom, labelOr(c, "line"), "constraint crossing");
        }
    }
    if (artTargets && on('P'))
        nearest(lines, "path", [&](const Art& a, int k) -> std::optional<CWRealPoint> {
            if (std::optional<Cubic> piece = pathPiece(a, k))
                return cubicPoint(*piece, nearestOnCubic(*piece, cursor).first);
            return std::nullopt;
        });

    const Candidate& chosen = points.found ? points : lines;
    if (!chosen.found) return SnapResult{false, "", cursor, ""};
    return SnapResult{true, chosen.target, chosen.point, chosen.kind};
}

bool isView(CWDocumentView view) { return handleValue(view) == kViewHandleValue; }

int32_t snapQuery(CWDocumentView view) {
    return hostCall("snapQuery", view, kInsideCall,
                    [&](HostState& host) -> CWResult { return isView(view) && host.snapping ? 1 : 0; });
}

CWResult snapClearCustom() {
    return hostCall("snapClearCustom", nullptr, kInsideCall, [&](HostState& host) {
        host.constraints.clear();
        return CW_OK;
    });
}

CWResult snapSetCustom(int32_t count, const CWSnapConstraint* constraints) {
    return hostCall("snapSetCustom", nullptr, kInsideCall, [&](HostState& host) {
        if (count < 0 || (count > 0 && constraints == nullptr)) return CW_ERR_BAD_PARAMETER;
        host.constraints.clear();
        for (int32_t i = 0; i < count; ++i) {
            const CWSnapConstraint& c = constraints[i];
            host.constraints.push_back(
                CustomConstraint{c.kind, c.flags, c.point, c.angle, c.label != nullptr ? c.label : ""});
        }
        return CW_OK;
    });
}

CWResult snapTrack(CWDocumentView view, const CWRealPoint* cursor, const CWEvent* /*event*/, const char* control,
                   CWRealPoint* snapped) {
    return hostCall("snapTrack", view, kInsideCall, [&](HostState& host) {
        if (!isView(view) || cursor == nullptr || snapped == nullptr) return CW_ERR_BAD_PARAMETER;
        host.lastSnap = snap(host, *cursor, control);
        ++host.snapTracks;
        *snapped = host.lastSnap.point;
        return CW_OK;
    });
}

CWResult viewGetBounds(CWDocumentView view, CWRealRect* bounds) {
    return hostCall("viewGetBounds", view, kInsideCall, [&](HostState& host) {
        if (!isView(view) || bounds == nullptr) return CW_ERR_BAD_PARAMETER;
        *bounds = host.view.bounds;
        return CW_OK;
    });
}

CWResult viewGetZoom(CWDocumentView view, float* zoom) {
    return hostCall("viewGetZoom", view, kInsideCall, [&](HostState& host) {
        if (!isView(view) || zoom == nullptr) return CW_ERR_BAD_PARAMETER;
        *zoom = host.view.zoom;
        return CW_OK;
    });
}

CWResult viewArtworkToView(CWDocumentView view, const CWRealPoint* artwork, CWViewPoint* out) {
    return hostCall("viewArtworkToView", view, kInsideCall, [&](HostState& host) {
        if (!isView(view) || artwork == nullptr || out == nullptr) return CW_ERR_BAD_PARAMETER;
        *out = host.toView(*artwork);
        return CW_OK;
    });
}

CWResult viewGetCurrent(CWDocument document, CWDocumentView* view) {
    return hostCall("viewGetCurrent", document, kInsideCall, [&](HostState&) {
        if (view == nullptr || (document != nullptr && handleValue(document) != kDocumentHandleValue))
            return CW_ERR_BAD_PARAMETER;
        *view = toHandle<CWDocumentView>(kViewHandleValue);
        return CW_OK;
    });
}

}  // namespace

const CWCursorSnapSuite kCursorSnapSuite{snapQuery, snapClearCustom, snapSetCustom, snapTrack};
const CWDocumentViewSuite kDocumentViewSuite{viewGetBounds, viewGetZoom, viewArtworkToView, viewGetCurrent};

}  // namespace wb
