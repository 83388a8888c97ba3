#include "framework/path_picking.h"

#include "framework/path_access.h"
#include "host/error.h"
#include "host/host_services.h"

namespace Tools {

geometry::PathHit HitTestPath(HostServices& host, CWRealPoint point, int32_t request) {
    CWHitRef reference = nullptr;
    geometry::PathHit hit;
    if (host.hitTest(nullptr, &point, request, &reference) == CW_OK && host.hitIsHit(reference) != 0) {
        CWHitData data{};
        int16_t type = 0;
        if (host.hitGetData(reference, &data) == CW_OK && data.present != 0 &&
            host.artGetType(data.art, &type) == CW_OK && type == CW_ART_PATH) {
            hit = ToPathHit(data);
        }
    }
    if (reference != nullptr) host.hitRelease(reference);
    return hit;
}

geometry::PathHit HitPathElement(HostServices& host, const CWRealPoint& point) {
    CWHitRef ref = nullptr;
    if (host.hitTest(nullptr, &point, CW_HIT_REQUEST_ALL, &ref) != CW_OK) {
        if (ref != nullptr) host.hitRelease(ref);
        return {};
    }
    geometry::PathHit hit;
    CWHitData data{};
    if (host.hitIsHit(ref) != 0 && host.hitGetData(ref, &data) == CW_OK &&
        (data.kind == CW_HIT_ANCHOR || data.kind == CW_HIT_SEGMENT)) {
        hit = ToPathHit(data);
    }
    host.hitRelease(ref);
    return hit;
}

bool IsOpenPathEndHit(HostServices& host, const geometry::PathHit& hit) {
    if (hit.present == 0 || hit.kind != geometry::kHitAnchor) return false;
    try {
        const auto path = static_cast<CWArt>(hit.art);
        if (!IsPathArt(host, path) || IsClosedPath(host, path)) return false;
        const int anchors = AnchorCount(host, path);
        return anchors >= 2 && (hit.index == 0 || hit.index == anchors - 1);
    } catch (const ai::Error&) {
        return false;
    }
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
