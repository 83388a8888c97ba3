/*
 * Moves anchors, Bezier pieces and hits between host path art and the kernel's records, with the
 * kernel's own arrays serving as the host's buffers. BezierCount joins the anchor count with the
 * closed flag, and GetBezier, GetAllBeziers and PathPositionOfHit take their limits from it.
 * Nothing is kept between calls, so counts are asked of the host afresh and follow edits made in
 * between. A failing host call leaves as ai::Error through ai::Check.
 */
#include "framework/path_access.h"

#include "host/error.h"
#include "host/host_services.h"

#include <cstddef>
#include <limits>
#include <type_traits>

// The kernel's records are handed to the host as they are, so they must be the host's records
// byte for byte.
static_assert(sizeof(geometry::PathSegment) == sizeof(CWPathSegment));
static_assert(offsetof(geometry::PathSegment, anchor) == offsetof(CWPathSegment, anchor));
static_assert(offsetof(geometry::PathSegment, in) == offsetof(CWPathSegment, in));
static_assert(offsetof(geometry::PathSegment, out) == offsetof(CWPathSegment, out));
static_assert(offsetof(geometry::PathSegment, corner) == offsetof(CWPathSegment, corner));
// The offsets above only compare where each member starts; equal point sizes make the coordinates
// inside them line up too.
static_assert(sizeof(geometry::FloatPoint) == sizeof(CWRealPoint));
// The host writes raw bytes straight into these records, which is only allowed for a trivially
// copyable type.
static_assert(std::is_trivially_copyable_v<geometry::PathSegment>);

static_assert(sizeof(geometry::PathHit) == sizeof(CWHitData));
static_assert(offsetof(geometry::PathHit, present) == offsetof(CWHitData, present));
static_assert(offsetof(geometry::PathHit, kind) == offsetof(CWHitData, kind));
static_assert(offsetof(geometry::PathHit, index) == offsetof(CWHitData, index));
static_assert(offsetof(geometry::PathHit, art) == offsetof(CWHitData, art));
static_assert(offsetof(geometry::PathHit, unused) == offsetof(CWHitData, unused));
static_assert(offsetof(geometry::PathHit, point) == offsetof(CWHitData, point));
static_assert(offsetof(geometry::PathHit, t) == offsetof(CWHitData, t));
// Equal constants let ToPathHit copy the kind untranslated and PathPositionOfHit compare it with
// the kernel's names.
static_assert(geometry::kHitAnchor == CW_HIT_ANCHOR && geometry::kHitCurve == CW_HIT_SEGMENT);

namespace Tools {

namespace {

// The host's selection state of an anchor that is itself selected.
constexpr int16_t kAnchorSelected = CW_SEGSEL_ANCHOR;

// The pointer aims into the array's own storage, so take it after the last resize and do not keep
// it.
CWPathSegment* HostRecords(geometry::SegmentArray& segments) {
    return reinterpret_cast<CWPathSegment*>(segments.data());
}
const CWPathSegment* HostRecords(const geometry::SegmentArray& segments) {
    return reinterpret_cast<const CWPathSegment*>(segments.data());
}
const CWPathSegment* HostRecord(const geometry::PathSegment& segment) {
    return reinterpret_cast<const CWPathSegment*>(&segment);
}

// Anchor indices and counts travel as 16-bit numbers.
int16_t HostIndex(int value) {
    // Tested before the cast, which would wrap: 32767 passes, while 32768 would become -32768 and
    // reach the host as a negative index.
    if (value < 0 || value > std::numeric_limits<int16_t>::max()) {
        throw ai::Error(errBadParameter);
    }
    return static_cast<int16_t>(value);
}

void RequirePath(HostServices& host, CWArt art) {
    if (!IsPathArt(host, art)) throw ai::Error(errBadParameter);
}

// Does not check the art's type; callers that need a path go through AnchorCount or RequirePath.
int16_t HostAnchorCount(HostServices& host, CWArt path) {
    int16_t count = 0;
    ai::Check(host.pathGetSegmentCount(path, &count));
    return count;
}

int16_t SelectionState(HostServices& host, CWArt path, int index) {
    int16_t state = 0;
    ai::Check(host.pathGetSegmentSelected(path, HostIndex(index), &state));
    return state;
}

}  // namespace

bool IsPathArt(HostServices& host, CWArt art) {
    int16_t type = 0;
    ai::Check(host.artGetType(art, &type));
    return type == CW_ART_PATH;
}

bool IsLivePathArt(HostServices& host, CWArt art) {
    int16_t type = 0;
    const CWResult result = host.artGetType(art, &type);
    // Only "not found" becomes false. Every other failure goes on to ai::Check, so a host in
    // trouble is not mistaken for deleted art.
    if (result == CW_ERR_NOT_FOUND) return false;
    ai::Check(result);
    return type == CW_ART_PATH;
}

int AnchorCount(HostServices& host, CWArt path) {
    RequirePath(host, path);
    return HostAnchorCount(host, path);
}

bool IsClosedPath(HostServices& host, CWArt path) {
    int32_t closed = 0;
    ai::Check(host.pathGetClosed(path, &closed));
    return closed != 0;
}

int BezierCount(HostServices& host, CWArt path) {
    const int anchors = AnchorCount(host, path);
    // An open path of 4 anchors has 3 pieces, a closed one 4. An open path without anchors gives
    // -1, which the next line raises to 0.
    const int pieces = IsClosedPath(host, path) ? anchors : anchors - 1;
    return pieces < 0 ? 0 : pieces;
}

geometry::CubicSegment GetBezier(HostServices& host, CWArt path, int index) {
    const int pieces = BezierCount(host, path);
    if (index < 0 || index >= pieces) throw ai::Error(errBadParameter);
    // The piece count cannot tell the closing piece from the others, so the anchor count is needed
    // as well. With 4 anchors, pieces 0 to 2 have both ends next to each other and come in one
    // request; index 3 passes the check above only on a closed path.
    const int anchors = HostAnchorCount(host, path);
    geometry::SegmentArray ends(2);
    if (index < anchors - 1) {
        ai::Check(host.pathGetSegments(path, HostIndex(index), 2, HostRecords(ends)));
    } else {
        // The closing piece: its end is anchor 0.
        ai::Check(host.pathGetSegments(path, HostIndex(index), 1, HostRecords(ends)));
        // The second record is filled separately because anchor 0 does not follow the last anchor
        // in the host's numbering. On a closed path of one anchor both records hold anchor 0.
        ai::Check(host.pathGetSegments(path, 0, 1, HostRecords(ends) + 1));
    }
    return geometry::MakeCubic(geometry::ToPoint2(ends[0].anchor), geometry::ToPoint2(ends[0].out),
                               geometry::ToPoint2(ends[1].in), geometry::ToPoint2(ends[1].anchor));
}

std::vector<geometry::CubicSegment> GetAllBeziers(HostServices& host, CWArt path) {
    // Comes before the read because it also refuses art that is not a path, which ReadAllSegments
    // does not check.
    const int pieces = BezierCount(host, path);
    const geometry::SegmentArray anchors = ReadAllSegments(host, path);
    std::vector<geometry::CubicSegment> result;
    result.reserve(static_cast<size_t>(pieces));
    for (int i = 0; i < pieces; ++i) result.push_back(geometry::BezierFromSegments(anchors, i));
    return result;
}

// Art that is not a path still throws here, from BezierCount; callers that want no answer instead
// must test the art first, as FindTangentCircle does.
std::optional<geometry::PathPosition> PathPositionOfHit(HostServices& host, const geometry::PathHit& hit) {
    if (hit.present == 0) return std::nullopt;
    const auto path = static_cast<CWArt>(hit.art);
    const int pieces = BezierCount(host, path);
    const int anchors = HostAnchorCount(host, path);

    geometry::PathPosition position;
    if (hit.kind == geometry::kHitAnchor) {
        // The last anchor starts no piece on an open path, so it is named as the end of the one
        // before. Closed paths follow the same rule: with 4 anchors, anchor 3 gives (2, 1.0), not
        // (3, 0.0).
        position = hit.index == anchors - 1 ? geometry::PathPosition{anchors - 2, 1.0}
                                            : geometry::PathPosition{hit.index, 0.0};
    } else if (hit.kind == geometry::kHitCurve) {
        // Host segment k ends at anchor k, one above the kernel's piece number. On a closed path
        // of 4 anchors, segment 2 gives piece 1 and segment 0 gives piece 3.
        position =
            hit.index != 0 ? geometry::PathPosition{hit.index - 1, hit.t} : geometry::PathPosition{pieces - 1, hit.t};
    } else {
        return std::nullopt;
    }
    // Catches what the formulas above let through: on a path of one anchor, anchor 0 is also the
    // last and yields index -1.
    if (position.index < 0 || position.index >= pieces) return std::nullopt;
    return position;
}

geometry::PathPosition HitToPathPosition(HostServices& host, const geometry::PathHit& hit) {
    const std::optional<geometry::PathPosition> position = PathPositionOfHit(host, hit);
    if (!position) throw ai::Error(errBadParameter);
    return *position;
}

geometry::PathHit ToPathHit(const CWHitData& data) noexcept {
    geometry::PathHit hit;
    hit.present = data.present;
    hit.kind = data.kind;
    hit.index = data.index;
    hit.art = data.art;
    hit.unused = data.unused;
    hit.point = {data.point.x, data.point.y};
    hit.t = data.t;
    return hit;
}

int CountSelectedAnchors(HostServices& host, CWArt path) {
    const int anchors = AnchorCount(host, path);
    int selected = 0;
    for (int i = 0; i < anchors; ++i) {
        // Equality, not a test for nonzero: an anchor in some other selection state is not
        // counted. Each anchor costs one host request.
        if (SelectionState(host, path, i) == kAnchorSelected) ++selected;
    }
    return selected;
}

bool IsFirstAnchorSelected(HostServices& host, CWArt path) { return SelectionState(host, path, 0) == kAnchorSelected; }

bool IsLastAnchorSelected(HostServices& host, CWArt path) {
    // Without anchors the index is -1, and HostIndex throws errBadParameter before the host is
    // asked for a state.
    return SelectionState(host, path, HostAnchorCount(host, path) - 1) == kAnchorSelected;
}

geometry::SegmentArray ReadSegments(HostServices& host, CWArt path, int first, int count) {
    const int16_t hostFirst = HostIndex(first);
    // Checked before the array is sized, since a negative count cast to size_t would ask for an
    // enormous array.
    const int16_t hostCount = HostIndex(count);
    geometry::SegmentArray segments(static_cast<size_t>(hostCount));
    if (hostCount > 0) {
        ai::Check(host.pathGetSegments(path, hostFirst, hostCount, HostRecords(segments)));
    }
    return segments;
}

geometry::SegmentArray ReadAllSegments(HostServices& host, CWArt path) {
    return ReadSegments(host, path, 0, HostAnchorCount(host, path));
}

void AppendAllSegments(HostServices& host, CWArt path, geometry::SegmentArray& segments) {
    const int16_t count = HostAnchorCount(host, path);
    if (count <= 0) return;
    const size_t first = segments.size();
    segments.resize(first + static_cast<size_t>(count));
    // The record pointer is taken after the resize, which may move the storage; adding `first`
    // keeps the records already there.
    ai::Check(host.pathGetSegments(path, 0, count, HostRecords(segments) + first));
}

void ReplaceSegment(HostServices& host, CWArt path, int index, const geometry::PathSegment& segment) {
    ai::Check(host.pathSetSegments(path, HostIndex(index), 1, HostRecord(segment)));
}

void InsertSegment(HostServices& host, CWArt path, int index, const geometry::PathSegment& segment) {
    ai::Check(host.pathInsertSegments(path, HostIndex(index), 1, HostRecord(segment)));
}

void InsertSegments(HostServices& host, CWArt path, int index, const geometry::SegmentArray& segments) {
    if (segments.empty()) return;
    // More than 32767 records throw in HostIndex before the path is touched.
    ai::Check(host.pathInsertSegments(path, HostIndex(index), HostIndex(static_cast<int>(segments.size())),
                                      HostRecords(segments)));
}

void WriteSegments(HostServices& host, CWArt path, const geometry::SegmentArray& segments) {
    if (segments.empty()) throw ai::Error(errBadParameter);
    // Compared at full width, before narrowing: 65537 records would otherwise become a count of 1.
    if (segments.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
        throw ai::Error(errBadParameter);
    }
    const auto count = static_cast<int16_t>(segments.size());
    // The count is set first so that every record in the next request has an anchor to land on,
    // and surplus old anchors are gone.
    ai::Check(host.pathSetSegmentCount(path, count));
    ai::Check(host.pathSetSegments(path, 0, count, HostRecords(segments)));
}

CWArt NewPathArt(HostServices& host, int16_t paintOrder, CWArt reference, geometry::FunctionRef<void(CWArt)> build) {
    CWArt art = nullptr;
    ai::Check(host.artNew(CW_ART_PATH, paintOrder, reference, &art));
    try {
        build(art);
    } catch (...) {
        (void)host.artDispose(art);
        // Rethrows what `build` threw; the result of the disposal is dropped so that it cannot
        // replace the first failure.
        throw;
    }
    return art;
}

}  // namespace Tools
