/*
 * Checks and edits path anchors, transforms whole trees of art and computes ovals. The edits write
 * through EditedDocument::edit(), mark the art changed and report it with artChanged(); those that
 * change the number of anchors then call refreshSelection() so the anchor states match. The edits
 * do not check range, room or finiteness themselves: the caller asks the predicates first.
 */
#include "model/path_edits.h"

#include "cw_ai_suites.h"

#include "model/selection_rules.h"
#include "model/style_strings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wb {

const char* const kUnboundedPointRefusal =
    "a path point lies beyond the range of artwork coordinates; the path was not changed";

namespace {

bool finitePoint(const CWRealPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

CWRealPoint apply(const Affine& m, CWRealPoint p) {
    const Point2d q = Apply(m, Point2d{p.x, p.y});
    return CWRealPoint{static_cast<float>(q.x), static_cast<float>(q.y)};
}

}  // namespace

// A negative count reads as zero and passes, so the range needs its own check.
bool finiteSegments(const CWPathSegment* segments, int16_t count) {
    return std::all_of(segments, segments + std::max<int16_t>(count, 0), [](const CWPathSegment& s) {
        return finitePoint(s.anchor) && finitePoint(s.in) && finitePoint(s.out);
    });
}

// The signs are checked before the casts: first -1 with count 1 would wrap round to 0 and pass.
bool validRange(const Art& p, int16_t first, int16_t count) {
    return first >= 0 && count >= 0 && static_cast<size_t>(first) + static_cast<size_t>(count) <= p.segments.size();
}

// A path of 32766 anchors takes one more, reaching the int16 limit of 32767, but not two.
bool roomForSegments(const Art& p, int16_t count) {
    return p.segments.size() + static_cast<size_t>(count) <= static_cast<size_t>(std::numeric_limits<int16_t>::max());
}

// Growing appends zeroed anchors, shrinking cuts from the end; refreshSelection() then resizes the
// anchor states, if the path has any.
void setSegmentCount(EditedDocument& document, ArtId path, size_t count) {
    if (document.find(path)->segments.size() == count) return;
    Art& changed = document.edit(path, true);
    changed.segments.resize(count, CWPathSegment{});
    changed.changed = true;
    document.artChanged(path);
    refreshSelection(document, path);
}

// Overwrites anchors in place and never grows the path, so first + count must lie within it. The
// anchor states keep their places, so no selection refresh follows.
void setSegments(EditedDocument& document, ArtId path, size_t first, const CWPathSegment* segments, size_t count) {
    Art& changed = document.edit(path, true);
    std::copy_n(segments, count, changed.segments.begin() + static_cast<std::ptrdiff_t>(first));
    changed.changed = true;
    document.artChanged(path);
}

void insertSegments(EditedDocument& document, ArtId path, size_t first, const CWPathSegment* segments, size_t count) {
    Art& changed = document.edit(path, true);
    changed.segments.insert(changed.segments.begin() + static_cast<std::ptrdiff_t>(first), segments, segments + count);
    changed.changed = true;
    // The new anchors come unselected, in their place among the anchors' states.
    if (first < document.mark(path).anchors.size()) {
        // refreshSelection() alone would add the missing state at the end: with states A, B, C and
        // one anchor inserted at 1, the new anchor would take over B. Inserting here gives A,
        // none, B, C.
        std::vector<int16_t>& anchors = document.editMark(path).anchors;
        anchors.insert(anchors.begin() + static_cast<std::ptrdiff_t>(first), count, CW_SEGSEL_NONE);
    }
    document.artChanged(path);
    refreshSelection(document, path);
}

void setClosed(EditedDocument& document, ArtId path, bool closed) {
    if (document.find(path)->closed == closed) return;
    Art& changed = document.edit(path, true);
    changed.closed = closed;
    changed.changed = true;
    document.artChanged(path);
}

void transformTree(EditedDocument& document, ArtId id, const Affine& m, float lineScale, int32_t flags) {
    if (document.find(id) == nullptr) return;
    Art& a = document.edit(id, true);
    document.artChanged(id);
    if ((flags & CW_TRANSFORM_OBJECTS) != 0) {
        for (CWPathSegment& s : a.segments) {
            s.anchor = apply(m, s.anchor);
            s.in = apply(m, s.in);
            s.out = apply(m, s.out);
        }
    }
    if (lineScale != 1.0f) scaleStrokeWidth(a.paint, lineScale);
    a.changed = true;
    for (ArtId child : a.children) transformTree(document, child, m, lineScale, flags);
}

// Handle length of a quarter circle as a fraction of the radius: 4/3 (sqrt(2) - 1).
constexpr double kQuarterCircleHandle = 0.5522847498307936;

std::vector<CWPathSegment> ovalSegments(float x0, float y0, float x1, float y1) {
    const double left = std::min(x0, x1);
    const double right = std::max(x0, x1);
    const double bottom = std::min(y0, y1);
    const double top = std::max(y0, y1);
    const double cx = (left + right) / 2.0;
    const double cy = (bottom + top) / 2.0;
    const double hx = (right - left) / 2.0 * kQuarterCircleHandle;
    const double hy = (top - bottom) / 2.0 * kQuarterCircleHandle;
    auto point = [](double x, double y) { return CWRealPoint{static_cast<float>(x), static_cast<float>(y)}; };
    auto segment = [&](double ax, double ay, double inx, double iny, double outx, double outy) {
        CWPathSegment s{};
        s.anchor = point(ax, ay);
        s.in = point(inx, iny);
        s.out = point(outx, outy);
        s.corner = 0;
        return s;
    };
    // Counter-clockwise (y up) from the rightmost point.
    return {
        segment(right, cy, right, cy - hy, right, cy + hy),
        segment(cx, top, cx + hx, top, cx - hx, top),
        segment(left, cy, left, cy + hy, left, cy - hy),
        segment(cx, bottom, cx - hx, bottom, cx + hx, bottom),
    };
}

}  // namespace wb
