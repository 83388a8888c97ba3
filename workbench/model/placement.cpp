/*
 * Makes, places, copies and removes art while keeping parent links, sibling lists and layers in
 * agreement. createArt() and duplicateTree() return art that no list holds yet; placeArt() enters
 * art into a list, sets its parent and brings its tree onto that list's layer. Creating, copying
 * and discarding write the art table directly, so beginChange() has to come first. placeArt() and
 * removeTree() end by refreshing the selection of the parent, if there is one.
 */
#include "model/placement.h"

#include "model/selection_rules.h"

#include <utility>

namespace wb {

bool editableLayer(const Layer* layer) { return layer != nullptr && layer->visible && !layer->locked; }

// A layer both locked and hidden is reported as locked, and one that is neither would read as
// hidden, so this is for layers editableLayer() turned down.
std::string layerRefusal(const Layer& layer, bool current) {
    return std::string(current ? "the current layer '" : "the layer '") + layer.name + "' is " +
           (layer.locked ? "locked" : "hidden");
}

// One layer lookup is enough because a tree stays on one layer. Art whose layer is not found
// counts as hidden.
bool hiddenOrLocked(const Document& doc, const Art& start, bool includeLocked) {
    const int32_t bits = CW_ATTR_HIDDEN | (includeLocked ? CW_ATTR_LOCKED : 0);
    for (const Art* a = &start; a != nullptr; a = a->parent != 0 ? findArt(doc, a->parent) : nullptr)
        if ((a->userAttributes & bits) != 0) return true;
    const Layer* l = findLayer(doc, start.layer);
    return l == nullptr || !l->visible || (includeLocked && l->locked);
}

namespace {

void setLayerOfTree(EditedDocument& document, ArtId id, LayerId layer) {
    const Art* a = document.find(id);
    if (a == nullptr) return;
    if (a->layer != layer) {
        Art& moved = document.edit(id, true);
        moved.layer = layer;
        a = &moved;
    }
    for (ArtId child : a->children) setLayerOfTree(document, child, layer);
}

}  // namespace

ArtId createArt(EditedDocument& document, int16_t type) {
    Art created;
    created.id = document.doc.nextArtId++;
    created.type = type;
    created.paint = defaultPaint();
    created.layer = document.doc.currentLayer;
    const ArtId id = created.id;
    document.assignFreshSvgId(document.doc.art.insert(std::move(created)));
    document.artChanged(id);
    return id;
}

// Nothing here takes the art out of a list that already holds it, so it must not be placed yet.
CWResult placeArt(EditedDocument& document, ArtId id, int16_t order, std::optional<ArtId> reference,
                  std::vector<std::string>& refusals) {
    Document& doc = document.doc;
    document.artChanged(id);
    if (!reference) {
        Layer* target = findLayer(doc, doc.currentLayer);
        if (!editableLayer(target)) {
            if (target != nullptr) refusals.push_back(layerRefusal(*target, true));
            return CW_ERR_CANT_EDIT;
        }
        // edit() comes before the layer's list is written, so a snapshot it takes still shows the
        // list without the new art.
        document.edit(id, true).parent = 0;
        if (order == CW_PLACE_BELOW || order == CW_PLACE_INSIDE_ON_BOTTOM)
            target->art.insert(target->art.begin(), id);
        else
            target->art.push_back(id);
        setLayerOfTree(document, id, target->id);
        target->changed = true;
        return CW_OK;
    }
    const Art* ref = document.find(*reference);
    if (ref == nullptr) return CW_ERR_NOT_FOUND;
    if (const Layer* layer = findLayer(doc, ref->layer); !editableLayer(layer)) {
        if (layer != nullptr) refusals.push_back(layerRefusal(*layer, layer->id == doc.currentLayer));
        return CW_ERR_CANT_EDIT;
    }
    // Copied because the edits below may clone the reference, leaving ref on the old object.
    const ArtId refId = ref->id;
    const LayerId layerId = ref->layer;
    std::vector<ArtId>* siblings = nullptr;
    size_t position = 0;
    ArtId parent = 0;
    switch (order) {
        case CW_PLACE_ABOVE:
        case CW_PLACE_BELOW: {
            parent = ref->parent;
            siblings = document.editSiblings(*ref);
            if (siblings == nullptr) return CW_ERR_NOT_FOUND;
            // Lists run from bottom to top: in 4, 7, 9 with reference 7, above gives position 2
            // and below gives 1. The reference has to stand in that list itself.
            position = document.siblingPosition(*siblings, refId) + (order == CW_PLACE_ABOVE ? 1 : 0);
            break;
        }
        case CW_PLACE_INSIDE_ON_TOP:
        case CW_PLACE_INSIDE_ON_BOTTOM:
            if (ref->type == CW_ART_PATH) return CW_ERR_BAD_PARAMETER;
            parent = refId;
            siblings = &document.edit(refId, true).children;
            position = order == CW_PLACE_INSIDE_ON_TOP ? siblings->size() : 0;
            break;
        default:
            return CW_ERR_BAD_PARAMETER;
    }
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(position), id);
    Art& placed = document.edit(id, true);
    placed.parent = parent;
    setLayerOfTree(document, id, layerId);
    document.markContainerChanged(placed);
    // Unselected art placed beside the members of a fully selected group leaves the group
    // selected, but no longer fully.
    if (parent != 0) refreshSelection(document, parent, MemberChange{kNotAMember, document.mark(id).bits});
    return CW_OK;
}

CWResult placeNewArt(EditedDocument& document, ArtId id, int16_t order, std::optional<ArtId> reference,
                     std::vector<std::string>& refusals) {
    const CWResult placed = placeArt(document, id, order, reference, refusals);
    if (placed != CW_OK) {
        document.doc.art.erase(id);
        document.artChanged(id);
    }
    return placed;
}

ArtId duplicateTree(EditedDocument& document, ArtId source, LayerId layerId, ArtId parent) {
    Document& doc = document.doc;
    Art copy = std::as_const(doc).art.at(source);
    copy.id = doc.nextArtId++;
    copy.layer = layerId;
    copy.parent = parent;
    // A copy of art from node 12 records 12 in copiedFrom and has no source node itself; a copy of
    // that copy keeps the 12.
    if (copy.sourceNode >= 0) copy.copiedFrom = copy.sourceNode;
    copy.sourceNode = -1;
    copy.changed = true;
    copy.children.clear();
    copy.svgId.clear();
    const ArtId id = copy.id;
    // New art is nobody else's: the reference holds while the children's copies go in.
    Art& created = doc.art.insert(std::move(copy));
    // A copy is selected as its original is.
    doc.art.editMark(id) = SelectionMark(doc.art.mark(source));
    document.artChanged(id);
    document.assignFreshSvgId(created);
    for (ArtId child : std::as_const(doc).art.at(source).children) {
        const ArtId childCopy = duplicateTree(document, child, layerId, id);
        created.children.push_back(childCopy);
    }
    return id;
}

void removeTree(EditedDocument& document, ArtId id, bool settleLater) {
    const Art* target = document.find(id);
    if (target == nullptr) return;
    const bool listed = target->parent != 0 ? document.find(target->parent) != nullptr
                                            : findLayer(document.doc, target->layer) != nullptr;
    if (settleLater && document.insideCall() && listed) {
        UnsettledRemovals& unsettled = document.removals();
        // Two disposals from parent 5 count 2 under {5, LayerId{}}; one of top-level art on layer
        // 3 counts under {0, 3}.
        ++unsettled.lists[{target->parent, target->parent != 0 ? LayerId{} : target->layer}];
        unsettled.ids.insert(id);
        document.markContainerChanged(*target);
    } else if (std::vector<ArtId>* siblings = document.editSiblings(*target)) {
        // Art appears once among its siblings.
        if (const size_t at = document.siblingPosition(*siblings, id); at < siblings->size())
            siblings->erase(siblings->begin() + static_cast<std::ptrdiff_t>(at));
        document.markContainerChanged(*target);
    }
    const ArtId parent = target->parent;
    const int32_t bits = document.mark(id).bits;
    // Children first; each child's own sibling list is this art's children, erased with it.
    const std::vector<ArtId> children = target->children;
    // Runs over a copy because the calls erase the children from this art's own list. settleLater
    // stays off, so they leave at once even when this art waits.
    for (ArtId child : children) removeTree(document, child);
    // Looked up again: removing the children may have cloned this art since target was read.
    document.countSvgIdUse(document.find(id)->svgId, -1);
    document.doc.art.erase(id);
    document.artChanged(id);
    document.selectionHints.erase(id);
    // Losing its one unselected member can make a partly selected group fully selected. A recount
    // skips ids without art, so it also works on an unsettled list.
    if (parent != 0) refreshSelection(document, parent, MemberChange{bits, kNotAMember});
}

// The parent chain tells inside at any depth: path 9 in group 6 in group 4 lies inside 4. The
// other way round, group 4 relative to path 9 gives below.
int16_t orderRelativeTo(EditedDocument& document, const Art& a, const Art& other) {
    for (const Art* up = &a; up->parent != 0; up = document.find(up->parent))
        if (up->parent == other.id) return CW_PLACE_INSIDE_ON_TOP;
    return document.index.paintsBelow(document.doc, other.id, a.id) ? CW_PLACE_ABOVE : CW_PLACE_BELOW;
}

// above is filled in even when the layer refuses art, so callers check editable first. The layer
// pointer refers into doc and lasts only while its layers stay in place.
InsertionPoint insertionPoint(const Document& doc) {
    InsertionPoint point;
    point.layer = findLayer(doc, doc.currentLayer);
    if (point.layer != nullptr && !point.layer->art.empty()) point.above = point.layer->art.back();
    point.editable = editableLayer(point.layer);
    return point;
}

}  // namespace wb
