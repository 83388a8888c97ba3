#include "framework/path_picking.h"

#include "framework/path_access.h"
#include "host/error.h"
#include "host/host_services.h"

namespace Tools {

namespace {

// The host's hit reference, released however the reading of it ends.
class HitScope {
public:
    explicit HitScope(HostServices& host) : host_(host) {}
    ~HitScope() {
        if (ref_ != nullptr) (void)host_.hitRelease(ref_);  // a release that fails leaves nothing to do
    }
    HitScope(const HitScope&) = delete;
    HitScope& operator=(const HitScope&) = delete;
    CWHitRef* out() noexcept { return &ref_; }
    CWHitRef get() const noexcept { return ref_; }

private:
    HostServices& host_;
    CWHitRef ref_ = nullptr;
};

// A hit test or a reading of its hit that fails is a host failure like any other: taken for
// "nothing there", the pointer would lose its target without a word. The hit is judged while its
// reference is still held.
template <class Accept>
geometry::PathHit HitAccepted(HostServices& host, const CWRealPoint& point, int32_t request, Accept accept) {
    HitScope reference(host);
    ai::Check(host.hitTest(nullptr, &point, request, reference.out()));
    geometry::PathHit hit;
    if (host.hitIsHit(reference.get()) == 0) return hit;
    CWHitData data{};
    ai::Check(host.hitGetData(reference.get(), &data));
    if (accept(data)) hit = ToPathHit(data);
    return hit;
}

}  // namespace

geometry::PathHit HitTestPath(HostServices& host, CWRealPoint point, int32_t request) {
    return HitAccepted(host, point, request,
                       [&](const CWHitData& data) { return data.present != 0 && IsPathArt(host, data.art); });
}

geometry::PathHit HitPathElement(HostServices& host, const CWRealPoint& point) {
    return HitAccepted(host, point, CW_HIT_REQUEST_ALL,
                       [](const CWHitData& data) { return data.kind == CW_HIT_ANCHOR || data.kind == CW_HIT_SEGMENT; });
}

bool IsOpenPathEndHit(HostServices& host, const geometry::PathHit& hit) {
    if (hit.present == 0 || hit.kind != geometry::kHitAnchor) return false;
    const auto path = static_cast<CWArt>(hit.art);
    if (!IsLivePathArt(host, path) || IsClosedPath(host, path)) return false;
    const int anchors = AnchorCount(host, path);
    return anchors >= 2 && (hit.index == 0 || hit.index == anchors - 1);
}

std::vector<CWArt> SelectedArt(HostServices& host, int16_t type) {
    const CWMatchSpec selected{type, 0, CW_ATTR_SELECTED, CW_ATTR_SELECTED};
    CWArt* matches = nullptr;
    int32_t count = 0;
    const CWResult result = host.matchGetArt(&selected, 1, &matches, &count);
    std::vector<CWArt> art;
    if (result == CW_OK && matches != nullptr) art.assign(matches, matches + count);
    if (matches != nullptr) host.memDisposeHandle(matches);
    ai::Check(result);
    return art;
}

std::vector<CWArt> SelectedPaths(HostServices& host) { return SelectedArt(host, CW_ART_PATH); }

}  // namespace Tools
