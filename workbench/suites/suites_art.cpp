// The artwork: "AI Art Suite", "AI Path Suite", "AI Matching Art Suite", "AI MdMemory Suite",
// "AI Transform Art Suite", "AI Shape Construction Suite", and the document rules they share
// (placement, selection, disposal).
#include "model/affine.h"
#include "suites/host_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace wb {

// ---- document rules -----------------------------------------------------------------------------

Art* HostState::art(CWArt handle)
{
    return handle == nullptr ? nullptr : liveArt(artIdOf(handle));
}

Art* HostState::path(CWArt handle)
{
    Art* found = art(handle);
    return found != nullptr && found->type == CW_ART_PATH ? found : nullptr;
}

Layer* HostState::layer(CWLayer handle)
{
    return handle == nullptr ? nullptr : findLayer(doc, layerIdOf(handle));
}

Art* HostState::liveArt(ArtId id)
{
    if (id < artById.size() && artById[id] != nullptr)
        return artById[id];
    // Ids are handed out densely; one far beyond the document's size is looked up, not kept.
    constexpr size_t kSlack = 1024;
    const size_t keptBelow = 2 * doc.art.size() + kSlack;
    if (artById.empty()) {
        // A new or restored document: the whole table in one pass over the map instead of a
        // search for each object as the walks of the next message meet it.
        for (auto& [artId, art] : doc.art) {
            if (artId >= keptBelow)
                break;
            if (artId >= artById.size())
                artById.resize(static_cast<size_t>(artId) + 1, nullptr);
            artById[artId] = &art;
        }
        if (id < artById.size() && artById[id] != nullptr)
            return artById[id];
    }
    Art* found = findArt(doc, id);
    if (found != nullptr && id < keptBelow) {
        if (id >= artById.size())
            artById.resize(static_cast<size_t>(id) + 1, nullptr);
        artById[id] = found;
    }
    return found;
}

void HostState::artChanged(ArtId id)
{
    if (id < artById.size())
        artById[id] = nullptr;
    index.touch(id);
    selectionCache.reset();
}

void HostState::documentReplaced()
{
    artById.clear();
    index.invalidate();
    selectionCache.reset();
    svgIdUses.reset();
}

size_t HostState::siblingPosition(const std::vector<ArtId>& siblings, ArtId id)
{
    // Outwards from the last position, so that runs in either direction find their art at once.
    const size_t count = siblings.size();
    const size_t hint = std::min(siblingHint, count == 0 ? 0 : count - 1);
    for (size_t step = 0; step < count; ++step) {
        if (hint + step < count && siblings[hint + step] == id)
            return siblingHint = hint + step;
        if (step != 0 && step <= hint && siblings[hint - step] == id)
            return siblingHint = hint - step;
        if (hint + step >= count && step > hint)
            break;
    }
    return count;
}

namespace {

// Every fresh SVG id starts so; only ids that do can stand in the way of one.
constexpr std::string_view kFreshIdPrefix = "cw-";

bool mayClashWithFreshId(const std::string& svgId) { return svgId.starts_with(kFreshIdPrefix); }

}  // namespace

void HostState::assignFreshSvgId(Art& created)
{
    if (!svgIdUses) {
        svgIdUses.emplace();
        for (const auto& [id, other] : doc.art)
            if (id != created.id && mayClashWithFreshId(other.svgId))
                ++(*svgIdUses)[other.svgId];
    }
    // The same candidates in the same order as freshSvgId: the art's own id, then suffixes.
    const char* kind = created.type == CW_ART_GROUP ? "group"
                       : created.type == CW_ART_COMPOUND_PATH ? "compound" : "path";
    const std::string base = std::string(kFreshIdPrefix) + kind + "-" + std::to_string(created.id);
    std::string candidate = base;
    for (int suffix = 2; svgIdUses->count(candidate) != 0; ++suffix)
        candidate = base + "-" + std::to_string(suffix);
    created.svgId = candidate;
    ++(*svgIdUses)[candidate];
}

bool HostState::hiddenOrLocked(const Art& start, bool includeLocked) const
{
    const int32_t bits = CW_ATTR_HIDDEN | (includeLocked ? CW_ATTR_LOCKED : 0);
    for (const Art* a = &start; a != nullptr; a = a->parent != 0 ? findArt(doc, a->parent) : nullptr)
        if ((a->userAttributes & bits) != 0)
            return true;
    const Layer* l = findLayer(doc, start.layer);
    return l == nullptr || !l->visible || (includeLocked && l->locked);
}

void HostState::setSelected(Art& target, bool selected)
{
    constexpr int32_t kSelectionBits = CW_ATTR_SELECTED | CW_ATTR_FULLY_SELECTED;
    selectionCache.reset();
    target.userAttributes = selected ? (target.userAttributes | kSelectionBits)
                                     : (target.userAttributes & ~kSelectionBits);
    if (target.type == CW_ART_PATH) {
        target.anchorSelection.assign(target.segments.size(),
                                      selected ? CW_SEGSEL_ANCHOR : CW_SEGSEL_NONE);
    } else {
        for (ArtId child : target.children)
            if (Art* c = liveArt(child))
                setSelected(*c, selected);
    }
    if (target.parent != 0)
        refreshSelection(target.parent);
}

void HostState::refreshSelection(ArtId id)
{
    Art* target = liveArt(id);
    if (target == nullptr)
        return;
    selectionCache.reset();
    bool any = false;
    bool all = true;
    bool decided = false;
    if (target->type == CW_ART_PATH) {
        target->anchorSelection.resize(target->segments.size(), CW_SEGSEL_NONE);
        decided = !target->anchorSelection.empty();
        for (int16_t state : target->anchorSelection) {
            any = any || state != CW_SEGSEL_NONE;
            all = all && state == CW_SEGSEL_ANCHOR;
        }
    } else {
        for (ArtId child : target->children) {
            if (const Art* c = findArt(doc, child)) {
                decided = true;
                any = any || (c->userAttributes & CW_ATTR_SELECTED) != 0;
                all = all && (c->userAttributes & CW_ATTR_FULLY_SELECTED) != 0;
            }
        }
    }
    // Empty paths and containers keep the bits they were given.
    if (decided) {
        target->userAttributes &= ~(CW_ATTR_SELECTED | CW_ATTR_FULLY_SELECTED);
        if (any)
            target->userAttributes |= CW_ATTR_SELECTED;
        if (any && all)
            target->userAttributes |= CW_ATTR_FULLY_SELECTED;
    }
    if (target->parent != 0)
        refreshSelection(target->parent);
}

std::vector<Art*> HostState::artInPaintOrder()
{
    std::vector<Art*> out;
    out.reserve(doc.art.size());
    forEachInPaintOrder(doc, [this](ArtId id) { return liveArt(id); }, [&](Art& art) { out.push_back(&art); });
    return out;
}

HostState::SelectionState HostState::selectionState()
{
    // The selected art comes from selectionIds, whose list outlives messages that leave the
    // selection alone; the anchor states are read afresh.
    SelectionState state;
    for (ArtId id : selectionIds()) {
        const Art* a = liveArt(id);
        state.push_back(id);
        state.push_back(static_cast<uint32_t>(a->anchorSelection.size()));
        for (int16_t anchor : a->anchorSelection)
            state.push_back(static_cast<uint16_t>(anchor));
    }
    return state;
}

std::vector<ArtId> HostState::selectionIds()
{
    if (!selectionCache) {
        std::vector<ArtId> selected;
        // The paint order walk looks up every object: only worth it when something is selected.
        const bool any = std::any_of(doc.art.begin(), doc.art.end(), [](const auto& entry) {
            return (entry.second.userAttributes & CW_ATTR_SELECTED) != 0;
        });
        if (any)
            for (const Art* a : artInPaintOrder())
                if ((a->userAttributes & CW_ATTR_SELECTED) != 0)
                    selected.push_back(a->id);
        selectionCache = std::move(selected);
    }
    return *selectionCache;
}

namespace {

bool editableLayer(const Layer* layer) { return layer != nullptr && layer->visible && !layer->locked; }

// What a host tells its user when a layer refuses new art.
std::string layerRefusal(const Layer& layer, bool current)
{
    return std::string(current ? "the current layer '" : "the layer '") + layer.name + "' is " +
           (layer.locked ? "locked" : "hidden");
}

void setLayerOfTree(Document& doc, ArtId id, LayerId layer)
{
    Art* a = findArt(doc, id);
    if (a == nullptr)
        return;
    a->layer = layer;
    for (ArtId child : a->children)
        setLayerOfTree(doc, child, layer);
}

void markContainerChanged(Document& doc, const Art& a)
{
    if (a.parent != 0) {
        if (Art* parent = findArt(doc, a.parent))
            parent->changed = true;
    } else if (Layer* layer = findLayer(doc, a.layer)) {
        layer->changed = true;
    }
}

}  // namespace

CWResult HostState::place(ArtId id, int16_t order, CWArt reference)
{
    Art& placed = doc.art.at(id);
    artChanged(id);
    if (reference == nullptr) {
        Layer* target = findLayer(doc, doc.currentLayer);
        if (!editableLayer(target)) {
            if (target != nullptr)
                refusals.push_back(layerRefusal(*target, true));
            return CW_ERR_CANT_EDIT;
        }
        placed.parent = 0;
        if (order == CW_PLACE_BELOW || order == CW_PLACE_INSIDE_ON_BOTTOM)
            target->art.insert(target->art.begin(), id);
        else
            target->art.push_back(id);
        setLayerOfTree(doc, id, target->id);
        target->changed = true;
        return CW_OK;
    }
    Art* ref = art(reference);
    if (ref == nullptr)
        return CW_ERR_NOT_FOUND;
    if (const Layer* layer = findLayer(doc, ref->layer); !editableLayer(layer)) {
        if (layer != nullptr)
            refusals.push_back(layerRefusal(*layer, layer->id == doc.currentLayer));
        return CW_ERR_CANT_EDIT;
    }
    std::vector<ArtId>* siblings = nullptr;
    size_t position = 0;
    ArtId parent = 0;
    switch (order) {
    case CW_PLACE_ABOVE:
    case CW_PLACE_BELOW: {
        siblings = siblingsOf(doc, *ref);
        if (siblings == nullptr)
            return CW_ERR_NOT_FOUND;
        position = siblingPosition(*siblings, ref->id) + (order == CW_PLACE_ABOVE ? 1 : 0);
        parent = ref->parent;
        break;
    }
    case CW_PLACE_INSIDE_ON_TOP:
    case CW_PLACE_INSIDE_ON_BOTTOM:
        if (ref->type == CW_ART_PATH)
            return CW_ERR_BAD_PARAMETER;
        siblings = &ref->children;
        position = order == CW_PLACE_INSIDE_ON_TOP ? siblings->size() : 0;
        parent = ref->id;
        break;
    default:
        return CW_ERR_BAD_PARAMETER;
    }
    const LayerId layerId = ref->layer;
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(position), id);
    placed.parent = parent;
    setLayerOfTree(doc, id, layerId);
    markContainerChanged(doc, placed);
    if (parent != 0)
        refreshSelection(parent);
    return CW_OK;
}

ArtId HostState::duplicateTree(ArtId source, LayerId layerId, ArtId parent)
{
    Art copy = doc.art.at(source);
    copy.id = doc.nextArtId++;
    copy.layer = layerId;
    copy.parent = parent;
    copy.sourceNode = -1;
    copy.changed = true;
    copy.children.clear();
    copy.svgId.clear();
    const ArtId id = copy.id;
    // Map nodes stay put while the children's copies go in, so the reference holds.
    Art& created = doc.art.emplace(id, std::move(copy)).first->second;
    artChanged(id);
    assignFreshSvgId(created);
    for (ArtId child : doc.art.at(source).children) {
        const ArtId childCopy = duplicateTree(child, layerId, id);
        created.children.push_back(childCopy);
    }
    return id;
}

void HostState::removeTree(ArtId id)
{
    Art* target = liveArt(id);
    if (target == nullptr)
        return;
    if (std::vector<ArtId>* siblings = siblingsOf(doc, *target)) {
        // Art appears once among its siblings.
        if (const size_t at = siblingPosition(*siblings, id); at < siblings->size())
            siblings->erase(siblings->begin() + static_cast<std::ptrdiff_t>(at));
        markContainerChanged(doc, *target);
    }
    const ArtId parent = target->parent;
    // Children first; each child's own sibling list is this art's children, erased with it.
    const std::vector<ArtId> children = target->children;
    for (ArtId child : children)
        removeTree(child);
    if (svgIdUses && mayClashWithFreshId(target->svgId)) {
        const auto use = svgIdUses->find(target->svgId);
        if (use != svgIdUses->end() && --use->second == 0)
            svgIdUses->erase(use);
    }
    doc.art.erase(id);
    artChanged(id);
    if (parent != 0)
        refreshSelection(parent);
}

namespace {

// A new art object with the host's current paint, not yet placed.
ArtId createArt(HostState& host, int16_t type)
{
    Art created;
    created.id = host.doc.nextArtId++;
    created.type = type;
    created.paint = defaultPaint();
    created.layer = host.doc.currentLayer;
    const ArtId id = created.id;
    host.doc.art.emplace(id, std::move(created));
    host.artChanged(id);
    host.assignFreshSvgId(host.doc.art.at(id));
    return id;
}

// ---- "AI Art Suite" -----------------------------------------------------------------------------

CWResult artNew(int16_t type, int16_t paintOrder, CWArt reference, CWArt* out)
{
    return hostCall("artNew", reference, kInsideCall, [&](HostState& host) {
        if (out == nullptr ||
            (type != CW_ART_GROUP && type != CW_ART_PATH && type != CW_ART_COMPOUND_PATH))
            return CW_ERR_BAD_PARAMETER;
        host.beginChange(true);
        const ArtId id = createArt(host, type);
        if (CWResult placed = host.place(id, paintOrder, reference); placed != CW_OK) {
            host.doc.art.erase(id);
            host.artChanged(id);
            return placed;
        }
        *out = artHandle(id);
        return CW_OK;
    });
}

CWResult artDispose(CWArt handle)
{
    return hostCall("artDispose", handle, kInsideCall, [&](HostState& host) {
        if (host.art(handle) == nullptr)
            return CW_ERR_NOT_FOUND;
        host.beginChange(true);
        host.removeTree(artIdOf(handle));
        return CW_OK;
    });
}

CWResult artDuplicate(CWArt handle, int16_t paintOrder, CWArt reference, CWArt* copy)
{
    return hostCall("artDuplicate", handle, kInsideCall, [&](HostState& host) {
        Art* source = host.art(handle);
        if (source == nullptr)
            return CW_ERR_NOT_FOUND;
        if (copy == nullptr)
            return CW_ERR_BAD_PARAMETER;
        host.beginChange(true);
        const ArtId id = host.duplicateTree(source->id, source->layer, 0);
        if (CWResult placed = host.place(id, paintOrder, reference); placed != CW_OK) {
            host.removeTree(id);
            return placed;
        }
        *copy = artHandle(id);
        return CW_OK;
    });
}

CWResult artFirstOfLayer(CWLayer handle, CWArt* first)
{
    return hostCall("artFirstOfLayer", handle, kInsideCall, [&](HostState& host) {
        Layer* l = host.layer(handle);
        if (l == nullptr || first == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *first = l->art.empty() ? nullptr : artHandle(l->art.front());
        return CW_OK;
    });
}

CWResult artGetLayer(CWArt handle, CWLayer* out)
{
    return hostCall("artGetLayer", handle, kInsideCall, [&](HostState& host) {
        Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (out == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *out = layerHandle(a->layer);
        return CW_OK;
    });
}

CWResult artGetType(CWArt handle, int16_t* type)
{
    return hostCall("artGetType", handle, kInsideCall, [&](HostState& host) {
        Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (type == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *type = a->type;
        return CW_OK;
    });
}

CWResult artGetUserAttr(CWArt handle, int32_t mask, int32_t* attributes)
{
    return hostCall("artGetUserAttr", handle, kInsideCall, [&](HostState& host) {
        Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (attributes == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *attributes = a->userAttributes & mask;
        return CW_OK;
    });
}

// A path already wholly selected (or wholly not) as asked: selecting it again changes nothing,
// so it costs no undo snapshot and leaves nothing for undoChanges to take back.
bool pathSelectedAs(const Art& a, bool selected)
{
    constexpr int32_t kSelectionBits = CW_ATTR_SELECTED | CW_ATTR_FULLY_SELECTED;
    const int16_t anchorState = selected ? CW_SEGSEL_ANCHOR : CW_SEGSEL_NONE;
    return a.type == CW_ART_PATH && (a.userAttributes & kSelectionBits) == (selected ? kSelectionBits : 0) &&
           a.anchorSelection.size() == a.segments.size() &&
           std::all_of(a.anchorSelection.begin(), a.anchorSelection.end(),
                       [&](int16_t state) { return state == anchorState; });
}

CWResult artSetUserAttr(CWArt handle, int32_t mask, int32_t value)
{
    return hostCall("artSetUserAttr", handle, kInsideCall, [&](HostState& host) {
        Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        constexpr int32_t kSelectionBits = CW_ATTR_SELECTED | CW_ATTR_FULLY_SELECTED;
        const int32_t otherMask = mask & ~kSelectionBits;
        if ((a->userAttributes & otherMask) != (value & otherMask)) {
            host.beginChange(true);
            a->userAttributes = (a->userAttributes & ~otherMask) | (value & otherMask);
            a->changed = true;
        }
        if ((mask & kSelectionBits) != 0) {
            const bool selected = (value & mask & kSelectionBits) != 0;
            if (!pathSelectedAs(*a, selected)) {
                host.beginChange(false);
                host.setSelected(*a, selected);
            }
        }
        return CW_OK;
    });
}

CWResult artFirstChild(CWArt handle, CWArt* child)
{
    return hostCall("artFirstChild", handle, kInsideCall, [&](HostState& host) {
        Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (child == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *child = a->children.empty() ? nullptr : artHandle(a->children.front());
        return CW_OK;
    });
}

CWResult artNextSibling(CWArt handle, CWArt* sibling)
{
    return hostCall("artNextSibling", handle, kInsideCall, [&](HostState& host) {
        Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (sibling == nullptr)
            return CW_ERR_BAD_PARAMETER;
        const std::vector<ArtId>* siblings = siblingsOf(host.doc, *a);
        if (siblings == nullptr)
            return CW_ERR_NOT_FOUND;
        auto at = std::find(siblings->begin(), siblings->end(), a->id);
        *sibling = (at == siblings->end() || at + 1 == siblings->end()) ? nullptr
                                                                         : artHandle(*(at + 1));
        return CW_OK;
    });
}

CWResult artSetCenterPointVisible(CWArt handle, int32_t visible)
{
    return hostCall("artSetCenterPointVisible", handle, kInsideCall, [&](HostState& host) {
        Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (a->centerPointVisible != (visible != 0)) {
            host.beginChange(true);
            a->centerPointVisible = visible != 0;
            a->changed = true;
        }
        return CW_OK;
    });
}

CWResult artGetOrder(CWArt handle, CWArt otherHandle, int16_t* order)
{
    return hostCall("artGetOrder", handle, kInsideCall, [&](HostState& host) {
        Art* a = host.art(handle);
        Art* other = host.art(otherHandle);
        if (a == nullptr || other == nullptr)
            return CW_ERR_NOT_FOUND;
        if (order == nullptr || a == other)
            return CW_ERR_BAD_PARAMETER;
        for (const Art* up = a; up->parent != 0; up = host.liveArt(up->parent)) {
            if (up->parent == other->id) {
                *order = CW_PLACE_INSIDE_ON_TOP;
                return CW_OK;
            }
        }
        // Otherwise by the paint order walk, where a container comes before (below) its
        // children; the index keeps each art's place in it until the document changes.
        *order = host.index.paintRank(host.doc, a->id) > host.index.paintRank(host.doc, other->id)
                     ? CW_PLACE_ABOVE
                     : CW_PLACE_BELOW;
        return CW_OK;
    });
}

CWResult artGetInsertionPoint(CWArt* reference, int16_t* paintOrder, int32_t* editable)
{
    return hostCall("artGetInsertionPoint", nullptr, kInsideCall, [&](HostState& host) {
        if (reference == nullptr || paintOrder == nullptr || editable == nullptr)
            return CW_ERR_BAD_PARAMETER;
        const Layer* current = findLayer(host.doc, host.doc.currentLayer);
        // New art goes on top of the current layer: above its topmost art, or into the layer
        // (null reference) when it is empty.
        *reference = current == nullptr || current->art.empty() ? nullptr
                                                                : artHandle(current->art.back());
        *paintOrder = CW_PLACE_ABOVE;
        *editable = editableLayer(current) ? 1 : 0;
        // Asking is how a tool learns it may not draw: the host tells the user why.
        if (*editable == 0 && current != nullptr)
            host.refusals.push_back(layerRefusal(*current, true));
        return CW_OK;
    });
}

const char* defaultName(int16_t type)
{
    switch (type) {
    case CW_ART_GROUP: return "<Group>";
    case CW_ART_COMPOUND_PATH: return "<Compound Path>";
    default: return "<Path>";
    }
}

CWResult artGetName(CWArt handle, CWHostString* name, int32_t* isDefaultName)
{
    return hostCall("artGetName", handle, kInsideCall, [&](HostState& host) {
        Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (name == nullptr)
            return CW_ERR_BAD_PARAMETER;
        const uintptr_t string = host.newHandle();
        host.strings[string] = a->name.empty() ? defaultName(a->type) : a->name;
        *name = toHandle<CWHostString>(string);
        if (isDefaultName != nullptr)
            *isDefaultName = a->name.empty() ? 1 : 0;
        return CW_OK;
    });
}

CWResult artGroupQuery(CWArt group, int32_t* answer)
{
    return hostCall("artGroupQuery", group, kInsideCall, [&](HostState& host) {
        Art* a = host.art(group);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (answer == nullptr)
            return CW_ERR_BAD_PARAMETER;
        // The workbench has no clipping groups: every group is an ordinary one, which a
        // selection walk takes as a whole when it is fully selected.
        *answer = 0;
        return CW_OK;
    });
}

// Bit of artTransferAttributes' `which` that includes the name.
constexpr int32_t kTransferName = 0x2;

CWResult artTransferAttributes(CWArt sourceHandle, CWArt destinationHandle, int32_t which)
{
    return hostCall("artTransferAttributes", destinationHandle, kInsideCall,
                    [&](HostState& host) {
        Art* source = host.art(sourceHandle);
        Art* destination = host.art(destinationHandle);
        if (source == nullptr || destination == nullptr)
            return CW_ERR_NOT_FOUND;
        host.beginChange(true);
        destination->paint = source->paint;
        if ((which & kTransferName) != 0)
            destination->name = source->name;
        destination->changed = true;
        return CW_OK;
    });
}

CWResult artBeginCopyScope(int32_t /*kind*/, CWCopyScope* scope)
{
    return hostCall("artBeginCopyScope", nullptr, kInsideCall, [&](HostState& host) {
        if (scope == nullptr)
            return CW_ERR_BAD_PARAMETER;
        const uintptr_t handle = host.newHandle();
        host.copyScopes.insert(handle);
        *scope = toHandle<CWCopyScope>(handle);
        return CW_OK;
    });
}

CWResult artEndCopyScope(CWCopyScope scope)
{
    return hostCall("artEndCopyScope", scope, kInsideCall, [&](HostState& host) {
        return host.copyScopes.erase(handleValue(scope)) == 1 ? CW_OK : CW_ERR_BAD_PARAMETER;
    });
}

// ---- "AI Path Suite" ----------------------------------------------------------------------------

bool validRange(const Art& p, int16_t first, int16_t count)
{
    return first >= 0 && count >= 0 &&
           static_cast<size_t>(first) + static_cast<size_t>(count) <= p.segments.size();
}

CWResult pathGetSegmentCount(CWArt handle, int16_t* count)
{
    return hostCall("pathGetSegmentCount", handle, kInsideCall, [&](HostState& host) {
        Art* p = host.path(handle);
        if (p == nullptr || count == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        *count = static_cast<int16_t>(p->segments.size());
        return CW_OK;
    });
}

CWResult pathSetSegmentCount(CWArt handle, int16_t count)
{
    return hostCall("pathSetSegmentCount", handle, kInsideCall, [&](HostState& host) {
        Art* p = host.path(handle);
        if (p == nullptr || count < 0)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        host.beginChange(true);
        p->segments.resize(static_cast<size_t>(count), CWPathSegment{});
        p->anchorSelection.resize(static_cast<size_t>(count), CW_SEGSEL_NONE);
        p->changed = true;
        host.artChanged(p->id);
        host.refreshSelection(p->id);
        return CW_OK;
    });
}

CWResult pathGetSegments(CWArt handle, int16_t first, int16_t count, CWPathSegment* segments)
{
    return hostCall("pathGetSegments", handle, kInsideCall, [&](HostState& host) {
        Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (!validRange(*p, first, count) || (count > 0 && segments == nullptr))
            return CW_ERR_BAD_PARAMETER;
        std::copy_n(p->segments.begin() + first, count, segments);
        return CW_OK;
    });
}

CWResult pathSetSegments(CWArt handle, int16_t first, int16_t count, const CWPathSegment* segments)
{
    return hostCall("pathSetSegments", handle, kInsideCall, [&](HostState& host) {
        Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (!validRange(*p, first, count) || (count > 0 && segments == nullptr))
            return CW_ERR_BAD_PARAMETER;
        host.beginChange(true);
        std::copy_n(segments, count, p->segments.begin() + first);
        p->changed = true;
        host.artChanged(p->id);
        return CW_OK;
    });
}

CWResult pathInsertSegments(CWArt handle, int16_t first, int16_t count,
                            const CWPathSegment* segments)
{
    return hostCall("pathInsertSegments", handle, kInsideCall, [&](HostState& host) {
        Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (first < 0 || count < 0 || static_cast<size_t>(first) > p->segments.size() ||
            (count > 0 && segments == nullptr) ||
            p->segments.size() + static_cast<size_t>(count) >
                static_cast<size_t>(std::numeric_limits<int16_t>::max()))
            return CW_ERR_BAD_PARAMETER;
        host.beginChange(true);
        p->segments.insert(p->segments.begin() + first, segments, segments + count);
        p->anchorSelection.insert(p->anchorSelection.begin() + first, static_cast<size_t>(count),
                                  CW_SEGSEL_NONE);
        p->changed = true;
        host.artChanged(p->id);
        host.refreshSelection(p->id);
        return CW_OK;
    });
}

CWResult pathGetClosed(CWArt handle, int32_t* closed)
{
    return hostCall("pathGetClosed", handle, kInsideCall, [&](HostState& host) {
        Art* p = host.path(handle);
        if (p == nullptr || closed == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        *closed = p->closed ? 1 : 0;
        return CW_OK;
    });
}

CWResult pathSetClosed(CWArt handle, int32_t closed)
{
    return hostCall("pathSetClosed", handle, kInsideCall, [&](HostState& host) {
        Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (p->closed != (closed != 0)) {
            host.beginChange(true);
            p->closed = closed != 0;
            p->changed = true;
            host.artChanged(p->id);
        }
        return CW_OK;
    });
}

CWResult pathGetSegmentSelected(CWArt handle, int16_t index, int16_t* state)
{
    return hostCall("pathGetSegmentSelected", handle, kInsideCall, [&](HostState& host) {
        Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (state == nullptr || index < 0 || static_cast<size_t>(index) >= p->segments.size())
            return CW_ERR_BAD_PARAMETER;
        p->anchorSelection.resize(p->segments.size(), CW_SEGSEL_NONE);
        *state = p->anchorSelection[static_cast<size_t>(index)];
        return CW_OK;
    });
}

CWResult pathSetSegmentSelected(CWArt handle, int16_t index, int16_t state)
{
    return hostCall("pathSetSegmentSelected", handle, kInsideCall, [&](HostState& host) {
        Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (index < 0 || static_cast<size_t>(index) >= p->segments.size() ||
            state < CW_SEGSEL_NONE || state > CW_SEGSEL_IN_OUT)
            return CW_ERR_BAD_PARAMETER;
        host.beginChange(false);
        p->anchorSelection.resize(p->segments.size(), CW_SEGSEL_NONE);
        p->anchorSelection[static_cast<size_t>(index)] = state;
        host.refreshSelection(p->id);
        return CW_OK;
    });
}

// ---- "AI Matching Art Suite" and "AI MdMemory Suite" --------------------------------------------

bool matches(const Art& a, const CWMatchSpec& spec)
{
    return (spec.type == CW_ART_ANY || spec.type == a.type) &&
           (a.userAttributes & spec.mask) == (spec.value & spec.mask);
}

CWResult matchGetArt(const CWMatchSpec* specs, int16_t specCount, CWArt** out, int32_t* count)
{
    return hostCall("matchGetArt", nullptr, kInsideCall, [&](HostState& host) {
        if (out == nullptr || count == nullptr || specCount < 0 ||
            (specCount > 0 && specs == nullptr))
            return CW_ERR_BAD_PARAMETER;
        std::vector<CWArt> found;
        for (const Art* a : host.artInPaintOrder()) {
            if (std::any_of(specs, specs + specCount, [&](const CWMatchSpec& s) { return matches(*a, s); }))
                found.push_back(artHandle(a->id));
        }
        auto block = std::make_unique<CWArt[]>(std::max<size_t>(found.size(), 1));
        std::copy(found.begin(), found.end(), block.get());
        CWArt* data = block.get();
        host.memoryHandles.emplace(static_cast<void*>(data), std::move(block));
        *out = data;
        *count = static_cast<int32_t>(found.size());
        return CW_OK;
    });
}

int32_t matchIsSomeArtSelected()
{
    return hostCall("matchIsSomeArtSelected", nullptr, kInsideCall, [&](HostState& host) {
        return host.selectionIds().empty() ? 0 : 1;
    });
}

CWResult matchDeselectAll()
{
    return hostCall("matchDeselectAll", nullptr, kInsideCall, [&](HostState& host) {
        host.beginChange(false);
        for (auto& [id, a] : host.doc.art) {
            a.userAttributes &= ~(CW_ATTR_SELECTED | CW_ATTR_FULLY_SELECTED);
            std::fill(a.anchorSelection.begin(), a.anchorSelection.end(), CW_SEGSEL_NONE);
        }
        return CW_OK;
    });
}

CWResult memDisposeHandle(void* handle)
{
    return hostCall("memDisposeHandle", handle, kAnywhere, [&](HostState& host) {
        if (handle == nullptr)
            return CW_OK;
        if (host.memoryHandles.erase(handle) == 0) {
            host.diagnose("memDisposeHandle of memory that is not a live host handle");
            return CW_ERR_BAD_PARAMETER;
        }
        return CW_OK;
    });
}

// ---- "AI Transform Art Suite" -------------------------------------------------------------------

// The arithmetic is the workbench's own transform, in double precision; only the result is
// rounded back to the host's single precision.
Affine affineOf(const CWRealMatrix& m)
{
    return Affine{m.a, m.b, m.c, m.d, m.tx, m.ty};
}

CWRealPoint apply(const Affine& m, CWRealPoint p)
{
    const Point2d q = Apply(m, Point2d{p.x, p.y});
    return CWRealPoint{static_cast<float>(q.x), static_cast<float>(q.y)};
}

// Scales a plain number (optionally "px") by factor; other values stay as they are.
bool scaleLength(std::string& text, double factor)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin)
        return false;
    const std::string rest(end);
    if (!rest.empty() && rest != "px")
        return false;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value * factor);
    text = buffer + rest;
    return true;
}

void scaleStrokeWidth(Paint& paint, double factor)
{
    Paint::Attributes attributes = paint.attributes();
    for (auto& [name, value] : attributes) {
        if (name == "stroke-width") {
            scaleLength(value, factor);
        } else if (name == "style") {
            const std::string key = "stroke-width:";
            const size_t at = value.find(key);
            if (at == std::string::npos)
                continue;
            const size_t start = value.find_first_not_of(' ', at + key.size());
            const size_t stop = std::min(value.find(';', at), value.size());
            if (start == std::string::npos || start >= stop)
                continue;
            std::string number = value.substr(start, stop - start);
            while (!number.empty() && number.back() == ' ')
                number.pop_back();
            if (scaleLength(number, factor))
                value = value.substr(0, start) + number + value.substr(stop);
        }
    }
    paint = Paint(std::move(attributes));
}

void transformTree(HostState& host, ArtId id, const Affine& m, float lineScale, int32_t flags)
{
    Art* a = host.liveArt(id);
    if (a == nullptr)
        return;
    host.artChanged(id);
    if ((flags & CW_TRANSFORM_OBJECTS) != 0) {
        for (CWPathSegment& s : a->segments) {
            s.anchor = apply(m, s.anchor);
            s.in = apply(m, s.in);
            s.out = apply(m, s.out);
        }
    }
    if (lineScale != 1.0f)
        scaleStrokeWidth(a->paint, lineScale);
    a->changed = true;
    for (ArtId child : a->children)
        transformTree(host, child, m, lineScale, flags);
}

CWResult transformArt(CWArt handle, const CWRealMatrix* matrix, float lineScale, int32_t flags)
{
    return hostCall("transformArt", handle, kInsideCall, [&](HostState& host) {
        if (host.art(handle) == nullptr)
            return CW_ERR_NOT_FOUND;
        if (matrix == nullptr)
            return CW_ERR_BAD_PARAMETER;
        host.beginChange(true);
        transformTree(host, artIdOf(handle), affineOf(*matrix), lineScale, flags);
        return CW_OK;
    });
}

// ---- "AI Shape Construction Suite" --------------------------------------------------------------

CWResult shapeNewOval(float x0, float y0, float x1, float y1, int32_t, int32_t, int32_t, int32_t,
                      int32_t, int32_t* reserved, CWArt* out)
{
    return hostCall("shapeNewOval", nullptr, kInsideCall, [&](HostState& host) {
        if (out == nullptr || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
            !std::isfinite(y1))
            return CW_ERR_BAD_PARAMETER;
        host.beginChange(true);
        const ArtId id = createArt(host, CW_ART_PATH);
        Art& oval = host.doc.art.at(id);
        oval.segments = ovalSegments(x0, y0, x1, y1);
        oval.anchorSelection.assign(oval.segments.size(), CW_SEGSEL_NONE);
        oval.closed = true;
        host.artChanged(id);
        if (CWResult placed = host.place(id, CW_PLACE_ABOVE, nullptr); placed != CW_OK) {
            host.doc.art.erase(id);
            host.artChanged(id);
            return placed;
        }
        if (reserved != nullptr)
            *reserved = 0;
        *out = artHandle(id);
        return CW_OK;
    });
}

}  // namespace

// Handle length of a quarter circle as a fraction of the radius: 4/3 (sqrt(2) - 1).
constexpr double kQuarterCircleHandle = 0.5522847498307936;

std::vector<CWPathSegment> ovalSegments(float x0, float y0, float x1, float y1)
{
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

const CWArtSuite kArtSuite{artNew, artDispose, artDuplicate, artFirstOfLayer, artGetLayer,
                           artGetType, artGetUserAttr, artSetUserAttr, artFirstChild,
                           artNextSibling, artSetCenterPointVisible, artGetOrder,
                           artGetInsertionPoint, artGetName, artGroupQuery, artTransferAttributes,
                           artBeginCopyScope, artEndCopyScope};
const CWPathSuite kPathSuite{pathGetSegmentCount, pathSetSegmentCount,
                             pathGetSegments, pathSetSegments, pathInsertSegments, pathGetClosed,
                             pathSetClosed, pathGetSegmentSelected, pathSetSegmentSelected};
const CWMatchingArtSuite kMatchingArtSuite{matchGetArt, matchIsSomeArtSelected, matchDeselectAll};
const CWMemorySuite kMemorySuite{memDisposeHandle};
const CWTransformArtSuite kTransformArtSuite{transformArt};
const CWShapeConstructionSuite kShapeConstructionSuite{shapeNewOval};

}  // namespace wb
