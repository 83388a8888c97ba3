// The artwork: "AI Art Suite", "AI Path Suite", "AI Matching Art Suite", "AI MdMemory Suite",
// "AI Transform Art Suite", "AI Shape Construction Suite": the C tables over the document rules
// of model/ (placement, selection, path edits).
#include "model/path_edits.h"
#include "model/placement.h"
#include "model/selection_rules.h"
#include "suites/host_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wb {

namespace {

// The reference art of a placement: none for a null handle (the current layer).
std::optional<ArtId> placementReference(const HostState& host, CWArt reference) {
    return reference == nullptr ? std::nullopt : std::optional<ArtId>(host.artIdOf(reference));
}

// ---- "AI Art Suite" -----------------------------------------------------------------------------

CWResult artNew(int16_t type, int16_t paintOrder, CWArt reference, CWArt* out) {
    return hostCall("artNew", reference, kInsideCall, [&](HostState& host) {
        if (out == nullptr || (type != CW_ART_GROUP && type != CW_ART_PATH && type != CW_ART_COMPOUND_PATH))
            return CW_ERR_BAD_PARAMETER;
        host.document.beginChange(true);
        const ArtId id = createArt(host.document, type);
        if (CWResult placed =
                placeNewArt(host.document, id, paintOrder, placementReference(host, reference), host.records.refusals);
            placed != CW_OK)
            return placed;
        *out = host.artHandle(id);
        return CW_OK;
    });
}

CWResult artDispose(CWArt handle) {
    return artCall("artDispose", handle, [&](HostState& host, const Art& a) {
        host.document.beginChange(true);
        removeTree(host.document, a.id, true);
        return CW_OK;
    });
}

CWResult artDuplicate(CWArt handle, int16_t paintOrder, CWArt reference, CWArt* copy) {
    return artCall("artDuplicate", handle, [&](HostState& host, const Art& source) {
        if (copy == nullptr) return CW_ERR_BAD_PARAMETER;
        host.document.beginChange(true);
        const ArtId id = duplicateTree(host.document, source.id, source.layer, 0);
        if (CWResult placed =
                placeArt(host.document, id, paintOrder, placementReference(host, reference), host.records.refusals);
            placed != CW_OK) {
            removeTree(host.document, id);
            return placed;
        }
        *copy = host.artHandle(id);
        return CW_OK;
    });
}

CWResult artFirstOfLayer(CWLayer handle, CWArt* first) {
    return hostCall("artFirstOfLayer", handle, kInsideCall, [&](HostState& host) {
        Layer* l = host.layer(handle);
        if (l == nullptr || first == nullptr) return CW_ERR_BAD_PARAMETER;
        *first = l->art.empty() ? nullptr : host.artHandle(l->art.front());
        return CW_OK;
    });
}

CWResult artGetLayer(CWArt handle, CWLayer* out) {
    return artCall("artGetLayer", handle, [&](HostState&, const Art& a) {
        if (out == nullptr) return CW_ERR_BAD_PARAMETER;
        *out = layerHandle(a.layer);
        return CW_OK;
    });
}

CWResult artGetType(CWArt handle, int16_t* type) {
    return artCall("artGetType", handle, [&](HostState&, const Art& a) {
        if (type == nullptr) return CW_ERR_BAD_PARAMETER;
        *type = a.type;
        return CW_OK;
    });
}

CWResult artGetUserAttr(CWArt handle, int32_t mask, int32_t* attributes) {
    return artCall("artGetUserAttr", handle, [&](HostState& host, const Art& a) {
        if (attributes == nullptr) return CW_ERR_BAD_PARAMETER;
        *attributes = attributesOf(host.document, a) & mask;
        return CW_OK;
    });
}

CWResult artSetUserAttr(CWArt handle, int32_t mask, int32_t value) {
    return artCall("artSetUserAttr", handle, [&](HostState& host, const Art& a) {
        setAttributes(host.document, a.id, mask, value);
        return CW_OK;
    });
}

CWResult artFirstChild(CWArt handle, CWArt* child) {
    return artCall("artFirstChild", handle, [&](HostState& host, const Art& a) {
        if (child == nullptr) return CW_ERR_BAD_PARAMETER;
        *child = a.children.empty() ? nullptr : host.artHandle(a.children.front());
        return CW_OK;
    });
}

CWResult artNextSibling(CWArt handle, CWArt* sibling) {
    return artCall("artNextSibling", handle, [&](HostState& host, const Art& a) {
        if (sibling == nullptr) return CW_ERR_BAD_PARAMETER;
        const std::vector<ArtId>* siblings = siblingsOf(std::as_const(host.document.doc), a);
        if (siblings == nullptr) return CW_ERR_NOT_FOUND;
        // A walk over the art from sibling to sibling finds each one next to the last.
        const size_t at = host.document.siblingPosition(*siblings, a.id);
        *sibling = at + 1 >= siblings->size() ? nullptr : host.artHandle((*siblings)[at + 1]);
        return CW_OK;
    });
}

CWResult artSetCenterPointVisible(CWArt handle, int32_t visible) {
    return artCall("artSetCenterPointVisible", handle, [&](HostState& host, const Art& a) {
        if (a.centerPointVisible != (visible != 0)) {
            Art& changed = host.document.edit(a.id, true);
            changed.centerPointVisible = visible != 0;
            changed.changed = true;
        }
        return CW_OK;
    });
}

CWResult artGetOrder(CWArt handle, CWArt otherHandle, int16_t* order) {
    return artCall("artGetOrder", handle, [&](HostState& host, const Art& a) {
        const Art* other = host.art(otherHandle);
        if (other == nullptr) return CW_ERR_NOT_FOUND;
        if (order == nullptr || &a == other) return CW_ERR_BAD_PARAMETER;
        *order = orderRelativeTo(host.document, a, *other);
        return CW_OK;
    });
}

CWResult artGetInsertionPoint(CWArt* reference, int16_t* paintOrder, int32_t* editable) {
    return hostCall("artGetInsertionPoint", nullptr, kInsideCall, [&](HostState& host) {
        if (reference == nullptr || paintOrder == nullptr || editable == nullptr) return CW_ERR_BAD_PARAMETER;
        const InsertionPoint point = insertionPoint(host.document.doc);
        *reference = point.above ? host.artHandle(*point.above) : nullptr;
        *paintOrder = CW_PLACE_ABOVE;
        *editable = point.editable ? 1 : 0;
        // Asking is how a tool learns it may not draw: the host tells the user why.
        if (!point.editable && point.layer != nullptr)
            host.records.refusals.push_back(layerRefusal(*point.layer, true));
        return CW_OK;
    });
}

const char* defaultName(int16_t type) {
    switch (type) {
        case CW_ART_GROUP:
            return "<Group>";
        case CW_ART_COMPOUND_PATH:
            return "<Compound Path>";
        default:
            return "<Path>";
    }
}

CWResult artGetName(CWArt handle, CWHostString* name, int32_t* isDefaultName) {
    return artCall("artGetName", handle, [&](HostState& host, const Art& a) {
        if (name == nullptr) return CW_ERR_BAD_PARAMETER;
        *name = toHandle<CWHostString>(host.objects.strings.add(a.name.empty() ? defaultName(a.type) : a.name));
        if (isDefaultName != nullptr) *isDefaultName = a.name.empty() ? 1 : 0;
        return CW_OK;
    });
}

CWResult artGroupQuery(CWArt group, int32_t* answer) {
    return artCall("artGroupQuery", group, [&](HostState&, const Art&) {
        if (answer == nullptr) return CW_ERR_BAD_PARAMETER;
        // The workbench has no clipping groups: every group is an ordinary one, which a
        // selection walk takes as a whole when it is fully selected.
        *answer = 0;
        return CW_OK;
    });
}

// Bit of artTransferAttributes' `which` that includes the name.
constexpr int32_t kTransferName = 0x2;

CWResult artTransferAttributes(CWArt sourceHandle, CWArt destinationHandle, int32_t which) {
    return hostCall("artTransferAttributes", destinationHandle, kInsideCall, [&](HostState& host) {
        const Art* source = host.art(sourceHandle);
        const Art* destination = host.art(destinationHandle);
        if (source == nullptr || destination == nullptr) return CW_ERR_NOT_FOUND;
        Art& changed = host.document.edit(destination->id, true);
        changed.paint = source->paint;
        if ((which & kTransferName) != 0) changed.name = source->name;
        changed.changed = true;
        return CW_OK;
    });
}

CWResult artBeginCopyScope(int32_t /*kind*/, CWCopyScope* scope) {
    return hostCall("artBeginCopyScope", nullptr, kInsideCall, [&](HostState& host) {
        if (scope == nullptr) return CW_ERR_BAD_PARAMETER;
        *scope = toHandle<CWCopyScope>(host.objects.copyScopes.add({}));
        return CW_OK;
    });
}

CWResult artEndCopyScope(CWCopyScope scope) {
    return hostCall("artEndCopyScope", scope, kInsideCall, [&](HostState& host) {
        return host.objects.copyScopes.remove(scope) ? CW_OK : CW_ERR_BAD_PARAMETER;
    });
}

// ---- "AI Path Suite" ----------------------------------------------------------------------------

// Points that cannot enter the document are refused, and the user told, rather than found when
// the drawing is saved.
bool acceptedSegments(HostState& host, const CWPathSegment* segments, int16_t count) {
    const bool finite = finiteSegments(segments, count);
    if (!finite) host.records.refusals.push_back(kUnboundedPointRefusal);
    return finite;
}

CWResult pathGetSegmentCount(CWArt handle, int16_t* count) {
    return pathCall("pathGetSegmentCount", handle, [&](HostState&, const Art& p) {
        if (count == nullptr) return CW_ERR_BAD_PARAMETER;
        *count = static_cast<int16_t>(p.segments.size());
        return CW_OK;
    });
}

CWResult pathSetSegmentCount(CWArt handle, int16_t count) {
    return pathCall("pathSetSegmentCount", handle, [&](HostState& host, const Art& p) {
        if (count < 0) return CW_ERR_BAD_PARAMETER;
        setSegmentCount(host.document, p.id, static_cast<size_t>(count));
        return CW_OK;
    });
}

CWResult pathGetSegments(CWArt handle, int16_t first, int16_t count, CWPathSegment* segments) {
    return pathCall("pathGetSegments", handle, [&](HostState&, const Art& p) {
        if (!validRange(p, first, count) || (count > 0 && segments == nullptr)) return CW_ERR_BAD_PARAMETER;
        std::copy_n(p.segments.begin() + first, count, segments);
        return CW_OK;
    });
}

CWResult pathSetSegments(CWArt handle, int16_t first, int16_t count, const CWPathSegment* segments) {
    return pathCall("pathSetSegments", handle, [&](HostState& host, const Art& p) {
        if (!validRange(p, first, count) || (count > 0 && segments == nullptr) ||
            !acceptedSegments(host, segments, count))
            return CW_ERR_BAD_PARAMETER;
        setSegments(host.document, p.id, static_cast<size_t>(first), segments, static_cast<size_t>(count));
        return CW_OK;
    });
}

CWResult pathInsertSegments(CWArt handle, int16_t first, int16_t count, const CWPathSegment* segments) {
    return pathCall("pathInsertSegments", handle, [&](HostState& host, const Art& p) {
        if (first < 0 || count < 0 || static_cast<size_t>(first) > p.segments.size() ||
            (count > 0 && segments == nullptr) || !acceptedSegments(host, segments, count) ||
            !roomForSegments(p, count))
            return CW_ERR_BAD_PARAMETER;
        insertSegments(host.document, p.id, static_cast<size_t>(first), segments, static_cast<size_t>(count));
        return CW_OK;
    });
}

CWResult pathGetClosed(CWArt handle, int32_t* closed) {
    return pathCall("pathGetClosed", handle, [&](HostState&, const Art& p) {
        if (closed == nullptr) return CW_ERR_BAD_PARAMETER;
        *closed = p.closed ? 1 : 0;
        return CW_OK;
    });
}

CWResult pathSetClosed(CWArt handle, int32_t closed) {
    return pathCall("pathSetClosed", handle, [&](HostState& host, const Art& p) {
        setClosed(host.document, p.id, closed != 0);
        return CW_OK;
    });
}

CWResult pathGetSegmentSelected(CWArt handle, int16_t index, int16_t* state) {
    return pathCall("pathGetSegmentSelected", handle, [&](HostState& host, const Art& p) {
        if (state == nullptr || index < 0 || static_cast<size_t>(index) >= p.segments.size())
            return CW_ERR_BAD_PARAMETER;
        // An anchor without a state of its own is not selected.
        *state = host.document.mark(p.id).anchor(static_cast<size_t>(index));
        return CW_OK;
    });
}

CWResult pathSetSegmentSelected(CWArt handle, int16_t index, int16_t state) {
    return pathCall("pathSetSegmentSelected", handle, [&](HostState& host, const Art& p) {
        if (index < 0 || static_cast<size_t>(index) >= p.segments.size() || state < CW_SEGSEL_NONE ||
            state > CW_SEGSEL_IN_OUT)
            return CW_ERR_BAD_PARAMETER;
        setAnchorState(host.document, p.id, static_cast<size_t>(index), state);
        return CW_OK;
    });
}

// ---- "AI Matching Art Suite" and "AI MdMemory Suite" --------------------------------------------

bool matches(const HostState& host, const Art& a, const CWMatchSpec& spec) {
    const int32_t attributes = attributesOf(host.document, a);
    return (spec.type == CW_ART_ANY || spec.type == a.type) && (attributes & spec.mask) == (spec.value & spec.mask);
}

CWResult matchGetArt(const CWMatchSpec* specs, int16_t specCount, CWArt** out, int32_t* count) {
    return hostCall("matchGetArt", nullptr, kInsideCall, [&](HostState& host) {
        if (out == nullptr || count == nullptr || specCount < 0 || (specCount > 0 && specs == nullptr))
            return CW_ERR_BAD_PARAMETER;
        const auto matchesAny = [&](const Art& a) {
            return std::any_of(specs, specs + specCount, [&](const CWMatchSpec& s) { return matches(host, a, s); });
        };
        std::vector<CWArt> found;
        // Rules that all ask for selected art can only match the selection, which is kept in
        // paint order: no walk over every object (none at all when nothing is selected).
        const bool selectedOnly = specCount > 0 && std::all_of(specs, specs + specCount, [](const CWMatchSpec& s) {
                                      return (s.mask & s.value & CW_ATTR_SELECTED) != 0;
                                  });
        if (selectedOnly) {
            for (ArtId id : selectionIds(host.document))
                if (matchesAny(*host.document.find(id))) found.push_back(host.artHandle(id));
        } else {
            for (const Art* a : host.document.artInPaintOrder())
                if (matchesAny(*a)) found.push_back(host.artHandle(a->id));
        }
        auto block = std::make_unique<CWArt[]>(std::max<size_t>(found.size(), 1));
        std::copy(found.begin(), found.end(), block.get());
        CWArt* data = block.get();
        host.objects.memoryHandles.emplace(static_cast<void*>(data), std::move(block));
        *out = data;
        *count = static_cast<int32_t>(found.size());
        return CW_OK;
    });
}

int32_t matchIsSomeArtSelected() {
    return hostCall("matchIsSomeArtSelected", nullptr, kInsideCall,
                    [&](HostState& host) { return selectionIds(host.document).empty() ? 0 : 1; });
}

CWResult matchDeselectAll() {
    return hostCall("matchDeselectAll", nullptr, kInsideCall, [&](HostState& host) {
        host.document.beginChange(false);
        deselectAll(host.document);
        return CW_OK;
    });
}

CWResult memDisposeHandle(void* handle) {
    return hostCall("memDisposeHandle", handle, kAnywhere, [&](HostState& host) {
        if (handle == nullptr) return CW_OK;
        if (host.objects.memoryHandles.erase(handle) == 0) {
            host.diagnose("memDisposeHandle of memory that is not a live host handle");
            return CW_ERR_BAD_PARAMETER;
        }
        return CW_OK;
    });
}

// ---- "AI Transform Art Suite" -------------------------------------------------------------------

bool finiteMatrix(const CWRealMatrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

CWResult transformArt(CWArt handle, const CWRealMatrix* matrix, float lineScale, int32_t flags) {
    return artCall("transformArt", handle, [&](HostState& host, const Art& a) {
        if (matrix == nullptr || !finiteMatrix(*matrix)) return CW_ERR_BAD_PARAMETER;
        const Affine m{matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty};
        host.document.beginChange(true);
        transformTree(host.document, a.id, m, lineScale, flags);
        return CW_OK;
    });
}

// ---- "AI Shape Construction Suite" --------------------------------------------------------------

CWResult shapeNewOval(float x0, float y0, float x1, float y1, int32_t, int32_t, int32_t, int32_t, int32_t,
                      int32_t* reserved, CWArt* out) {
    return hostCall("shapeNewOval", nullptr, kInsideCall, [&](HostState& host) {
        if (out == nullptr || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            return CW_ERR_BAD_PARAMETER;
        host.document.beginChange(true);
        const ArtId id = createArt(host.document, CW_ART_PATH);
        Art& oval = host.document.edit(id, true);
        oval.segments = ovalSegments(x0, y0, x1, y1);
        oval.closed = true;
        host.document.artChanged(id);
        if (CWResult placed = placeNewArt(host.document, id, CW_PLACE_ABOVE, std::nullopt, host.records.refusals);
            placed != CW_OK)
            return placed;
        if (reserved != nullptr) *reserved = 0;
        *out = host.artHandle(id);
        return CW_OK;
    });
}

}  // namespace

const CWArtSuite kArtSuite{artNew,
                           artDispose,
                           artDuplicate,
                           artFirstOfLayer,
                           artGetLayer,
                           artGetType,
                           artGetUserAttr,
                           artSetUserAttr,
                           artFirstChild,
                           artNextSibling,
                           artSetCenterPointVisible,
                           artGetOrder,
                           artGetInsertionPoint,
                           artGetName,
                           artGroupQuery,
                           artTransferAttributes,
                           artBeginCopyScope,
                           artEndCopyScope};
const CWPathSuite kPathSuite{pathGetSegmentCount, pathSetSegmentCount,    pathGetSegments,
                             pathSetSegments,     pathInsertSegments,     pathGetClosed,
                             pathSetClosed,       pathGetSegmentSelected, pathSetSegmentSelected};
const CWMatchingArtSuite kMatchingArtSuite{matchGetArt, matchIsSomeArtSelected, matchDeselectAll};
const CWMemorySuite kMemorySuite{memDisposeHandle};
const CWTransformArtSuite kTransformArtSuite{transformArt};
const CWShapeConstructionSuite kShapeConstructionSuite{shapeNewOval};

}  // namespace wb
