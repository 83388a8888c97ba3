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
#include <utility>

namespace wb {

// ---- document rules -----------------------------------------------------------------------------

const Art* HostState::art(CWArt handle) const
{
    return handle == nullptr ? nullptr : find(artIdOf(handle));
}

const Art* HostState::path(CWArt handle) const
{
    const Art* found = art(handle);
    return found != nullptr && found->type == CW_ART_PATH ? found : nullptr;
}

Art& HostState::edit(ArtId id, bool content)
{
    beginChange(content);
    return doc.art.at(id);
}

SelectionMark& HostState::editMark(ArtId id)
{
    beginChange(false);
    return doc.art.editMark(id);
}

Layer* HostState::layer(CWLayer handle)
{
    return handle == nullptr ? nullptr : findLayer(doc, layerIdOf(handle));
}

void HostState::artChanged(ArtId id)
{
    index.touch(id);
    keptSelection.stale();
}

void HostState::documentReplaced()
{
    index.invalidate();
    keptSelection.invalidate();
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

void HostState::countSvgIdUse(const std::string& svgId, int change)
{
    if (!svgIdUses || !mayClashWithFreshId(svgId))
        return;
    if (int& uses = (*svgIdUses)[svgId]; (uses += change) <= 0)
        svgIdUses->erase(svgId);
}

void HostState::recountSvgIdUses(const Document& next)
{
    if (svgIdUses)
        forEachDifference(doc.art, next.art, [&](ArtId, const Art* gone, const Art* back) {
            if (gone != nullptr)
                countSvgIdUse(gone->svgId, -1);
            if (back != nullptr)
                countSvgIdUse(back->svgId, +1);
            return true;
        });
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

namespace {

constexpr int32_t kSelectionBits = CW_ATTR_SELECTED | CW_ATTR_FULLY_SELECTED;

// Art and everything in it selected or not. Every member ends in the same state, so the
// containers inside follow without a recount.
void setTreeSelected(HostState& host, ArtId id, bool selected)
{
    SelectionMark& mark = host.editMark(id);
    const Art& target = *host.find(id);
    mark.bits = selected ? kSelectionBits : 0;
    if (target.type == CW_ART_PATH) {
        mark.anchors.assign(target.segments.size(), selected ? CW_SEGSEL_ANCHOR : CW_SEGSEL_NONE);
        return;
    }
    for (ArtId child : std::vector<ArtId>(target.children))
        if (host.find(child) != nullptr)
            setTreeSelected(host, child, selected);
}

}  // namespace

void HostState::setSelected(ArtId id, bool selected)
{
    keptSelection.stale();
    const int32_t before = mark(id).bits;
    setTreeSelected(*this, id, selected);
    if (const ArtId parent = find(id)->parent; parent != 0)
        refreshSelection(parent, MemberChange{before, mark(id).bits});
}

void HostState::setSelected(const std::vector<ArtId>& ids, bool selected)
{
    for (ArtId id : ids)
        setSelected(id, selected);
}

namespace {

// The selection bits of a container after one member changed, when its bits now say what every
// other member is (none selected, or all fully); none when it takes a look at the members.
std::optional<int32_t> bitsAfterMemberChange(int32_t container, HostState::MemberChange change,
                                             bool othersExist)
{
    const int32_t now = container & kSelectionBits;
    if (!othersExist || (now != 0 && now != kSelectionBits))
        return std::nullopt;
    if (change.before != HostState::kNotAMember && (change.before & kSelectionBits) != now)
        return std::nullopt;
    if (change.after == HostState::kNotAMember || (change.after & kSelectionBits) == now)
        return now;
    // Selected beside members none of which is, or not fully beside members all fully.
    return CW_ATTR_SELECTED;
}

}  // namespace

void HostState::refreshSelection(ArtId id, std::optional<MemberChange> change)
{
    const Art* target = find(id);
    if (target == nullptr)
        return;
    keptSelection.stale();
    bool any = false;
    bool all = true;
    bool decided = false;
    std::optional<int32_t> known;
    if (target->type == CW_ART_PATH) {
        // Anchors without a state of their own are not selected.
        const size_t anchors = target->segments.size();
        decided = anchors != 0;
        for (size_t k = 0; k < anchors; ++k) {
            const int16_t state = mark(id).anchor(k);
            any = any || state != CW_SEGSEL_NONE;
            all = all && state == CW_SEGSEL_ANCHOR;
        }
    } else if (const bool othersExist = target->children.size() - unsettledMembers(id) >
                                        (change && change->after != kNotAMember ? 1u : 0u);
               change && (known = bitsAfterMemberChange(mark(id).bits, *change, othersExist))) {
        decided = true;
    } else {
        // One selected member and one not fully selected decide it: each looked for from where
        // it was last found, round the list once at most, so a batch through a long list of
        // members finds them at once.
        const std::vector<ArtId>& children = target->children;
        auto& [anyAt, notAllAt] = selectionHints[id];
        const auto findFrom = [&](size_t& hint, int32_t bit, bool set) {
            const size_t count = children.size();
            for (size_t step = 0; step < count; ++step) {
                const size_t at = (hint + step) % count;
                if (find(children[at]) != nullptr) {
                    decided = true;
                    if (((mark(children[at]).bits & bit) != 0) == set) {
                        hint = at;
                        return true;
                    }
                }
            }
            return false;
        };
        all = !findFrom(notAllAt, CW_ATTR_FULLY_SELECTED, false);
        any = findFrom(anyAt, CW_ATTR_SELECTED, true);
    }
    // Empty paths and containers keep the bits they were given.
    const int32_t before = mark(id).bits;
    int32_t bits = before;
    if (known) {
        bits = *known;
    } else if (decided) {
        bits = 0;
        if (any)
            bits |= CW_ATTR_SELECTED;
        if (any && all)
            bits |= CW_ATTR_FULLY_SELECTED;
    }
    // A path's anchor states, once it has any, follow its anchors one for one.
    const size_t anchors = target->segments.size();
    const bool resize =
        target->type == CW_ART_PATH && !mark(id).anchors.empty() && mark(id).anchors.size() != anchors;
    const ArtId parent = target->parent;
    // Written only when it changes: a shared page stays shared.
    if (bits != before || resize) {
        SelectionMark& changed = editMark(id);
        if (resize)
            changed.anchors.resize(anchors, CW_SEGSEL_NONE);
        changed.bits = bits;
    }
    // Containers follow their members: art whose bits stay leaves its ancestors as they are.
    if (parent != 0 && bits != before)
        refreshSelection(parent, MemberChange{before, bits});
}

void HostState::deselectAll()
{
    const std::vector<ArtId> marked = keptSelection.marked(doc, index);
    for (ArtId id : marked)
        editMark(id) = {};
}

std::vector<const Art*> HostState::artInPaintOrder() const
{
    std::vector<const Art*> out;
    out.reserve(doc.art.size());
    forEachInPaintOrder(doc, [this](ArtId id) { return find(id); },
                        [&](const Art& art) { out.push_back(&art); });
    return out;
}

HostState::SelectionState HostState::selectionState()
{
    // The selected art comes from selectionIds, whose list outlives messages that leave the
    // selection alone; the anchor states are read afresh.
    SelectionState state;
    for (ArtId id : selectionIds()) {
        const SelectionMark& m = mark(id);
        state.push_back(id);
        state.push_back(static_cast<uint32_t>(m.anchors.size()));
        for (int16_t anchor : m.anchors)
            state.push_back(static_cast<uint16_t>(anchor));
    }
    return state;
}

std::vector<ArtId> HostState::selectionIds() { return keptSelection.selected(doc, index); }

namespace {

bool editableLayer(const Layer* layer) { return layer != nullptr && layer->visible && !layer->locked; }

// What a host tells its user when a layer refuses new art.
std::string layerRefusal(const Layer& layer, bool current)
{
    return std::string(current ? "the current layer '" : "the layer '") + layer.name + "' is " +
           (layer.locked ? "locked" : "hidden");
}

void setLayerOfTree(HostState& host, ArtId id, LayerId layer)
{
    const Art* a = host.find(id);
    if (a == nullptr)
        return;
    if (a->layer != layer) {
        Art& moved = host.edit(id, true);
        moved.layer = layer;
        a = &moved;
    }
    for (ArtId child : a->children)
        setLayerOfTree(host, child, layer);
}

}  // namespace

// The containers of art are marked changed for export when their list of members changes.
void HostState::markContainerChanged(const Art& a)
{
    if (a.parent != 0) {
        if (const Art* parent = find(a.parent); parent != nullptr && !parent->changed)
            edit(a.parent, true).changed = true;
    } else if (Layer* l = findLayer(doc, a.layer)) {
        l->changed = true;
    }
}

std::vector<ArtId>* HostState::editSiblings(const Art& a)
{
    if (a.parent != 0)
        return find(a.parent) == nullptr ? nullptr : &edit(a.parent, true).children;
    Layer* l = findLayer(doc, a.layer);
    return l == nullptr ? nullptr : &l->art;
}

CWResult HostState::place(ArtId id, int16_t order, CWArt reference)
{
    artChanged(id);
    if (reference == nullptr) {
        Layer* target = findLayer(doc, doc.currentLayer);
        if (!editableLayer(target)) {
            if (target != nullptr)
                refusals.push_back(layerRefusal(*target, true));
            return CW_ERR_CANT_EDIT;
        }
        edit(id, true).parent = 0;
        if (order == CW_PLACE_BELOW || order == CW_PLACE_INSIDE_ON_BOTTOM)
            target->art.insert(target->art.begin(), id);
        else
            target->art.push_back(id);
        setLayerOfTree(*this, id, target->id);
        target->changed = true;
        return CW_OK;
    }
    const Art* ref = art(reference);
    if (ref == nullptr)
        return CW_ERR_NOT_FOUND;
    if (const Layer* layer = findLayer(doc, ref->layer); !editableLayer(layer)) {
        if (layer != nullptr)
            refusals.push_back(layerRefusal(*layer, layer->id == doc.currentLayer));
        return CW_ERR_CANT_EDIT;
    }
    const ArtId refId = ref->id;
    const LayerId layerId = ref->layer;
    std::vector<ArtId>* siblings = nullptr;
    size_t position = 0;
    ArtId parent = 0;
    switch (order) {
    case CW_PLACE_ABOVE:
    case CW_PLACE_BELOW: {
        parent = ref->parent;
        siblings = editSiblings(*ref);
        if (siblings == nullptr)
            return CW_ERR_NOT_FOUND;
        position = siblingPosition(*siblings, refId) + (order == CW_PLACE_ABOVE ? 1 : 0);
        break;
    }
    case CW_PLACE_INSIDE_ON_TOP:
    case CW_PLACE_INSIDE_ON_BOTTOM:
        if (ref->type == CW_ART_PATH)
            return CW_ERR_BAD_PARAMETER;
        parent = refId;
        siblings = &edit(refId, true).children;
        position = order == CW_PLACE_INSIDE_ON_TOP ? siblings->size() : 0;
        break;
    default:
        return CW_ERR_BAD_PARAMETER;
    }
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(position), id);
    Art& placed = edit(id, true);
    placed.parent = parent;
    setLayerOfTree(*this, id, layerId);
    markContainerChanged(placed);
    if (parent != 0)
        refreshSelection(parent, MemberChange{kNotAMember, mark(id).bits});
    return CW_OK;
}

ArtId HostState::duplicateTree(ArtId source, LayerId layerId, ArtId parent)
{
    Art copy = std::as_const(doc).art.at(source);
    copy.id = doc.nextArtId++;
    copy.layer = layerId;
    copy.parent = parent;
    if (copy.sourceNode >= 0)
        copy.copiedFrom = copy.sourceNode;
    copy.sourceNode = -1;
    copy.changed = true;
    copy.children.clear();
    copy.svgId.clear();
    const ArtId id = copy.id;
    // New art is nobody else's: the reference holds while the children's copies go in.
    Art& created = doc.art.insert(std::move(copy));
    // A copy is selected as its original is.
    doc.art.editMark(id) = SelectionMark(doc.art.mark(source));
    artChanged(id);
    assignFreshSvgId(created);
    for (ArtId child : std::as_const(doc).art.at(source).children) {
        const ArtId childCopy = duplicateTree(child, layerId, id);
        created.children.push_back(childCopy);
    }
    return id;
}

void HostState::removeTree(ArtId id, bool settleLater)
{
    const Art* target = find(id);
    if (target == nullptr)
        return;
    const bool listed = target->parent != 0 ? find(target->parent) != nullptr
                                            : findLayer(doc, target->layer) != nullptr;
    if (settleLater && depth > 0 && listed) {
        ++unsettled.lists[{target->parent, target->parent != 0 ? LayerId{} : target->layer}];
        unsettled.ids.insert(id);
        markContainerChanged(*target);
    } else if (std::vector<ArtId>* siblings = editSiblings(*target)) {
        // Art appears once among its siblings.
        if (const size_t at = siblingPosition(*siblings, id); at < siblings->size())
            siblings->erase(siblings->begin() + static_cast<std::ptrdiff_t>(at));
        markContainerChanged(*target);
    }
    const ArtId parent = target->parent;
    const int32_t bits = mark(id).bits;
    // Children first; each child's own sibling list is this art's children, erased with it.
    const std::vector<ArtId> children = target->children;
    for (ArtId child : children)
        removeTree(child);
    countSvgIdUse(find(id)->svgId, -1);
    doc.art.erase(id);
    artChanged(id);
    selectionHints.erase(id);
    if (parent != 0)
        refreshSelection(parent, MemberChange{bits, kNotAMember});
}

void HostState::settleRemovals()
{
    if (unsettled.ids.empty())
        return;
    // Taken out first: edit() below may take a snapshot, which settles before it copies.
    const UnsettledRemovals settling = std::exchange(unsettled, UnsettledRemovals{});
    for (const auto& [list, members] : settling.lists) {
        std::vector<ArtId>* siblings = nullptr;
        if (const auto [parent, layerId] = list; parent != 0) {
            // A parent disposed after its member took the whole list with it.
            if (find(parent) != nullptr)
                siblings = &edit(parent, true).children;
        } else if (Layer* l = findLayer(doc, layerId)) {
            siblings = &l->art;
        }
        if (siblings != nullptr)
            std::erase_if(*siblings, [&](ArtId member) { return settling.ids.count(member) != 0; });
    }
}

size_t HostState::unsettledMembers(ArtId container) const
{
    if (unsettled.lists.empty())
        return 0;
    const auto found = unsettled.lists.find({container, LayerId{}});
    return found == unsettled.lists.end() ? 0 : found->second;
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
    host.assignFreshSvgId(host.doc.art.insert(std::move(created)));
    host.artChanged(id);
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
        *out = host.artHandle(id);
        return CW_OK;
    });
}

CWResult artDispose(CWArt handle)
{
    return hostCall("artDispose", handle, kInsideCall, [&](HostState& host) {
        if (host.art(handle) == nullptr)
            return CW_ERR_NOT_FOUND;
        host.beginChange(true);
        host.removeTree(host.artIdOf(handle), true);
        return CW_OK;
    });
}

CWResult artDuplicate(CWArt handle, int16_t paintOrder, CWArt reference, CWArt* copy)
{
    return hostCall("artDuplicate", handle, kInsideCall, [&](HostState& host) {
        const Art* source = host.art(handle);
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
        *copy = host.artHandle(id);
        return CW_OK;
    });
}

CWResult artFirstOfLayer(CWLayer handle, CWArt* first)
{
    return hostCall("artFirstOfLayer", handle, kInsideCall, [&](HostState& host) {
        Layer* l = host.layer(handle);
        if (l == nullptr || first == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *first = l->art.empty() ? nullptr : host.artHandle(l->art.front());
        return CW_OK;
    });
}

CWResult artGetLayer(CWArt handle, CWLayer* out)
{
    return hostCall("artGetLayer", handle, kInsideCall, [&](HostState& host) {
        const Art* a = host.art(handle);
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
        const Art* a = host.art(handle);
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
        const Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (attributes == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *attributes = (a->userAttributes | host.mark(a->id).bits) & mask;
        return CW_OK;
    });
}

// A path already wholly selected (or wholly not) as asked: selecting it again changes nothing,
// so it costs no undo snapshot and leaves nothing for undoChanges to take back.
bool pathSelectedAs(const Art& a, const SelectionMark& mark, bool selected)
{
    if (a.type != CW_ART_PATH || mark.bits != (selected ? kSelectionBits : 0))
        return false;
    if (!selected)
        return !mark.any();
    return mark.anchors.size() == a.segments.size() &&
           std::all_of(mark.anchors.begin(), mark.anchors.end(), [](int16_t state) { return state == CW_SEGSEL_ANCHOR; });
}

CWResult artSetUserAttr(CWArt handle, int32_t mask, int32_t value)
{
    return hostCall("artSetUserAttr", handle, kInsideCall, [&](HostState& host) {
        const Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        const int32_t otherMask = mask & ~kSelectionBits;
        const ArtId id = a->id;
        if ((a->userAttributes & otherMask) != (value & otherMask)) {
            Art& changed = host.edit(id, true);
            changed.userAttributes = (changed.userAttributes & ~otherMask) | (value & otherMask);
            changed.changed = true;
        }
        if ((mask & kSelectionBits) != 0) {
            const bool selected = (value & mask & kSelectionBits) != 0;
            if (!pathSelectedAs(*host.find(id), host.mark(id), selected))
                host.setSelected(id, selected);
        }
        return CW_OK;
    });
}

CWResult artFirstChild(CWArt handle, CWArt* child)
{
    return hostCall("artFirstChild", handle, kInsideCall, [&](HostState& host) {
        const Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (child == nullptr)
            return CW_ERR_BAD_PARAMETER;
        *child = a->children.empty() ? nullptr : host.artHandle(a->children.front());
        return CW_OK;
    });
}

CWResult artNextSibling(CWArt handle, CWArt* sibling)
{
    return hostCall("artNextSibling", handle, kInsideCall, [&](HostState& host) {
        const Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (sibling == nullptr)
            return CW_ERR_BAD_PARAMETER;
        const std::vector<ArtId>* siblings = siblingsOf(std::as_const(host.doc), *a);
        if (siblings == nullptr)
            return CW_ERR_NOT_FOUND;
        // A walk over the art from sibling to sibling finds each one next to the last.
        const size_t at = host.siblingPosition(*siblings, a->id);
        *sibling = at + 1 >= siblings->size() ? nullptr : host.artHandle((*siblings)[at + 1]);
        return CW_OK;
    });
}

CWResult artSetCenterPointVisible(CWArt handle, int32_t visible)
{
    return hostCall("artSetCenterPointVisible", handle, kInsideCall, [&](HostState& host) {
        const Art* a = host.art(handle);
        if (a == nullptr)
            return CW_ERR_NOT_FOUND;
        if (a->centerPointVisible != (visible != 0)) {
            Art& changed = host.edit(a->id, true);
            changed.centerPointVisible = visible != 0;
            changed.changed = true;
        }
        return CW_OK;
    });
}

CWResult artGetOrder(CWArt handle, CWArt otherHandle, int16_t* order)
{
    return hostCall("artGetOrder", handle, kInsideCall, [&](HostState& host) {
        const Art* a = host.art(handle);
        const Art* other = host.art(otherHandle);
        if (a == nullptr || other == nullptr)
            return CW_ERR_NOT_FOUND;
        if (order == nullptr || a == other)
            return CW_ERR_BAD_PARAMETER;
        for (const Art* up = a; up->parent != 0; up = host.find(up->parent)) {
            if (up->parent == other->id) {
                *order = CW_PLACE_INSIDE_ON_TOP;
                return CW_OK;
            }
        }
        // Otherwise by the paint order walk, where a container comes before (below) its
        // children.
        *order = host.index.paintsBelow(host.doc, other->id, a->id) ? CW_PLACE_ABOVE : CW_PLACE_BELOW;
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
                                                                : host.artHandle(current->art.back());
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
        const Art* a = host.art(handle);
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
        const Art* a = host.art(group);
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
        const Art* source = host.art(sourceHandle);
        const Art* destination = host.art(destinationHandle);
        if (source == nullptr || destination == nullptr)
            return CW_ERR_NOT_FOUND;
        Art& changed = host.edit(destination->id, true);
        changed.paint = source->paint;
        if ((which & kTransferName) != 0)
            changed.name = source->name;
        changed.changed = true;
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

// A document holds finite coordinates only (the writer could not write any other): an anchor or
// handle at infinity (a construction that overflowed) is refused where it would enter, and the
// user told, rather than found when the drawing is saved.
bool finitePoint(const CWRealPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool finiteSegments(HostState& host, const CWPathSegment* segments, int16_t count)
{
    const bool finite = std::all_of(segments, segments + std::max<int16_t>(count, 0), [](const CWPathSegment& s) {
        return finitePoint(s.anchor) && finitePoint(s.in) && finitePoint(s.out);
    });
    if (!finite)
        host.refusals.push_back("a path point lies beyond the range of artwork coordinates; the path was not changed");
    return finite;
}

CWResult pathGetSegmentCount(CWArt handle, int16_t* count)
{
    return hostCall("pathGetSegmentCount", handle, kInsideCall, [&](HostState& host) {
        const Art* p = host.path(handle);
        if (p == nullptr || count == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        *count = static_cast<int16_t>(p->segments.size());
        return CW_OK;
    });
}

CWResult pathSetSegmentCount(CWArt handle, int16_t count)
{
    return hostCall("pathSetSegmentCount", handle, kInsideCall, [&](HostState& host) {
        const Art* p = host.path(handle);
        if (p == nullptr || count < 0)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        // The same count changes nothing: the art keeps its text in the file it came from.
        if (p->segments.size() == static_cast<size_t>(count))
            return CW_OK;
        Art& changed = host.edit(p->id, true);
        changed.segments.resize(static_cast<size_t>(count), CWPathSegment{});
        changed.changed = true;
        host.artChanged(changed.id);
        host.refreshSelection(changed.id);
        return CW_OK;
    });
}

CWResult pathGetSegments(CWArt handle, int16_t first, int16_t count, CWPathSegment* segments)
{
    return hostCall("pathGetSegments", handle, kInsideCall, [&](HostState& host) {
        const Art* p = host.path(handle);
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
        const Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (!validRange(*p, first, count) || (count > 0 && segments == nullptr) ||
            !finiteSegments(host, segments, count))
            return CW_ERR_BAD_PARAMETER;
        Art& changed = host.edit(p->id, true);
        std::copy_n(segments, count, changed.segments.begin() + first);
        changed.changed = true;
        host.artChanged(changed.id);
        return CW_OK;
    });
}

CWResult pathInsertSegments(CWArt handle, int16_t first, int16_t count,
                            const CWPathSegment* segments)
{
    return hostCall("pathInsertSegments", handle, kInsideCall, [&](HostState& host) {
        const Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (first < 0 || count < 0 || static_cast<size_t>(first) > p->segments.size() ||
            (count > 0 && segments == nullptr) || !finiteSegments(host, segments, count) ||
            p->segments.size() + static_cast<size_t>(count) >
                static_cast<size_t>(std::numeric_limits<int16_t>::max()))
            return CW_ERR_BAD_PARAMETER;
        Art& changed = host.edit(p->id, true);
        changed.segments.insert(changed.segments.begin() + first, segments, segments + count);
        changed.changed = true;
        const ArtId id = changed.id;
        // The new anchors come unselected, in their place among the anchors' states.
        if (first < static_cast<int16_t>(host.mark(id).anchors.size())) {
            std::vector<int16_t>& anchors = host.editMark(id).anchors;
            anchors.insert(anchors.begin() + first, static_cast<size_t>(count), CW_SEGSEL_NONE);
        }
        host.artChanged(id);
        host.refreshSelection(id);
        return CW_OK;
    });
}

CWResult pathGetClosed(CWArt handle, int32_t* closed)
{
    return hostCall("pathGetClosed", handle, kInsideCall, [&](HostState& host) {
        const Art* p = host.path(handle);
        if (p == nullptr || closed == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        *closed = p->closed ? 1 : 0;
        return CW_OK;
    });
}

CWResult pathSetClosed(CWArt handle, int32_t closed)
{
    return hostCall("pathSetClosed", handle, kInsideCall, [&](HostState& host) {
        const Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (p->closed != (closed != 0)) {
            Art& changed = host.edit(p->id, true);
            changed.closed = closed != 0;
            changed.changed = true;
            host.artChanged(changed.id);
        }
        return CW_OK;
    });
}

CWResult pathGetSegmentSelected(CWArt handle, int16_t index, int16_t* state)
{
    return hostCall("pathGetSegmentSelected", handle, kInsideCall, [&](HostState& host) {
        const Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (state == nullptr || index < 0 || static_cast<size_t>(index) >= p->segments.size())
            return CW_ERR_BAD_PARAMETER;
        // An anchor without a state of its own is not selected.
        *state = host.mark(p->id).anchor(static_cast<size_t>(index));
        return CW_OK;
    });
}

CWResult pathSetSegmentSelected(CWArt handle, int16_t index, int16_t state)
{
    return hostCall("pathSetSegmentSelected", handle, kInsideCall, [&](HostState& host) {
        const Art* p = host.path(handle);
        if (p == nullptr)
            return host.art(handle) == nullptr ? CW_ERR_NOT_FOUND : CW_ERR_BAD_PARAMETER;
        if (index < 0 || static_cast<size_t>(index) >= p->segments.size() ||
            state < CW_SEGSEL_NONE || state > CW_SEGSEL_IN_OUT)
            return CW_ERR_BAD_PARAMETER;
        const ArtId id = p->id;
        const size_t anchors = p->segments.size();
        SelectionMark& mark = host.editMark(id);
        mark.anchors.resize(anchors, CW_SEGSEL_NONE);
        mark.anchors[static_cast<size_t>(index)] = state;
        host.refreshSelection(id);
        return CW_OK;
    });
}

// ---- "AI Matching Art Suite" and "AI MdMemory Suite" --------------------------------------------

bool matches(const HostState& host, const Art& a, const CWMatchSpec& spec)
{
    const int32_t attributes = a.userAttributes | host.mark(a.id).bits;
    return (spec.type == CW_ART_ANY || spec.type == a.type) && (attributes & spec.mask) == (spec.value & spec.mask);
}

CWResult matchGetArt(const CWMatchSpec* specs, int16_t specCount, CWArt** out, int32_t* count)
{
    return hostCall("matchGetArt", nullptr, kInsideCall, [&](HostState& host) {
        if (out == nullptr || count == nullptr || specCount < 0 ||
            (specCount > 0 && specs == nullptr))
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
            for (ArtId id : host.selectionIds())
                if (matchesAny(*host.find(id)))
                    found.push_back(host.artHandle(id));
        } else {
            for (const Art* a : host.artInPaintOrder())
                if (matchesAny(*a))
                    found.push_back(host.artHandle(a->id));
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
        host.deselectAll();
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
    if (host.find(id) == nullptr)
        return;
    Art& a = host.edit(id, true);
    host.artChanged(id);
    if ((flags & CW_TRANSFORM_OBJECTS) != 0) {
        for (CWPathSegment& s : a.segments) {
            s.anchor = apply(m, s.anchor);
            s.in = apply(m, s.in);
            s.out = apply(m, s.out);
        }
    }
    if (lineScale != 1.0f)
        scaleStrokeWidth(a.paint, lineScale);
    a.changed = true;
    for (ArtId child : a.children)
        transformTree(host, child, m, lineScale, flags);
}

CWResult transformArt(CWArt handle, const CWRealMatrix* matrix, float lineScale, int32_t flags)
{
    return hostCall("transformArt", handle, kInsideCall, [&](HostState& host) {
        if (host.art(handle) == nullptr)
            return CW_ERR_NOT_FOUND;
        if (matrix == nullptr || !std::isfinite(matrix->a) || !std::isfinite(matrix->b) ||
            !std::isfinite(matrix->c) || !std::isfinite(matrix->d) || !std::isfinite(matrix->tx) ||
            !std::isfinite(matrix->ty))
            return CW_ERR_BAD_PARAMETER;
        host.beginChange(true);
        transformTree(host, host.artIdOf(handle), affineOf(*matrix), lineScale, flags);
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
        Art& oval = host.edit(id, true);
        oval.segments = ovalSegments(x0, y0, x1, y1);
        oval.closed = true;
        host.artChanged(id);
        if (CWResult placed = host.place(id, CW_PLACE_ABOVE, nullptr); placed != CW_OK) {
            host.doc.art.erase(id);
            host.artChanged(id);
            return placed;
        }
        if (reserved != nullptr)
            *reserved = 0;
        *out = host.artHandle(id);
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
