#include "model/selection_rules.h"

#include <algorithm>

namespace wb {

namespace {

// Art and everything in it selected or not. Every member ends in the same state, so the
// containers inside follow without a recount.
void setTreeSelected(EditedDocument& document, ArtId id, bool selected) {
    SelectionMark& mark = document.editMark(id);
    const Art& target = *document.find(id);
    mark.bits = selected ? kSelectionBits : 0;
    if (target.type == CW_ART_PATH) {
        mark.anchors.assign(target.segments.size(), selected ? CW_SEGSEL_ANCHOR : CW_SEGSEL_NONE);
        return;
    }
    for (ArtId child : std::vector<ArtId>(target.children))
        if (document.find(child) != nullptr) setTreeSelected(document, child, selected);
}

// The selection bits of a container after one member changed, when its bits now say what every
// other member is (none selected, or all fully); none when it takes a look at the members.
std::optional<int32_t> bitsAfterMemberChange(int32_t container, MemberChange change, bool othersExist) {
    const int32_t now = container & kSelectionBits;
    if (!othersExist || (now != 0 && now != kSelectionBits)) return std::nullopt;
    if (change.before != kNotAMember && (change.before & kSelectionBits) != now) return std::nullopt;
    if (change.after == kNotAMember || (change.after & kSelectionBits) == now) return now;
    // Selected beside members none of which is, or not fully beside members all fully.
    return CW_ATTR_SELECTED;
}

// A path already wholly selected (or wholly not) as asked: selecting it again changes nothing,
// so it costs no undo snapshot and leaves nothing for undoChanges to take back.
bool pathSelectedAs(const Art& a, const SelectionMark& mark, bool selected) {
    if (a.type != CW_ART_PATH || mark.bits != (selected ? kSelectionBits : 0)) return false;
    if (!selected) return !mark.any();
    return mark.anchors.size() == a.segments.size() &&
           std::all_of(mark.anchors.begin(), mark.anchors.end(),
                       [](int16_t state) { return state == CW_SEGSEL_ANCHOR; });
}

}  // namespace

void setSelected(EditedDocument& document, ArtId id, bool selected) {
    document.keptSelection.stale();
    const int32_t before = document.mark(id).bits;
    setTreeSelected(document, id, selected);
    if (const ArtId parent = document.find(id)->parent; parent != 0)
        refreshSelection(document, parent, MemberChange{before, document.mark(id).bits});
}

void setSelected(EditedDocument& document, const std::vector<ArtId>& ids, bool selected) {
    for (ArtId id : ids) setSelected(document, id, selected);
}

void refreshSelection(EditedDocument& document, ArtId id, std::optional<MemberChange> change) {
    const Art* target = document.find(id);
    if (target == nullptr) return;
    document.keptSelection.stale();
    const auto mark = [&](ArtId art) -> const SelectionMark& { return document.mark(art); };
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
    } else if (const bool othersExist = target->children.size() - document.unsettledMembers(id) >
                                        (change && change->after != kNotAMember ? 1u : 0u);
               change && (known = bitsAfterMemberChange(mark(id).bits, *change, othersExist))) {
        decided = true;
    } else {
        // One selected member and one not fully selected decide it: each looked for from where
        // it was last found, round the list once at most, so a batch through a long list of
        // members finds them at once.
        const std::vector<ArtId>& children = target->children;
        auto& [anyAt, notAllAt] = document.selectionHints[id];
        const auto findFrom = [&](size_t& hint, int32_t bit, bool set) {
            const size_t count = children.size();
            for (size_t step = 0; step < count; ++step) {
                const size_t at = (hint + step) % count;
                if (document.find(children[at]) != nullptr) {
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
        if (any) bits |= CW_ATTR_SELECTED;
        if (any && all) bits |= CW_ATTR_FULLY_SELECTED;
    }
    // A path's anchor states, once it has any, follow its anchors one for one.
    const size_t anchors = target->segments.size();
    const bool resize = target->type == CW_ART_PATH && !mark(id).anchors.empty() && mark(id).anchors.size() != anchors;
    const ArtId parent = target->parent;
    // Written only when it changes: a shared page stays shared.
    if (bits != before || resize) {
        SelectionMark& changed = document.editMark(id);
        if (resize) changed.anchors.resize(anchors, CW_SEGSEL_NONE);
        changed.bits = bits;
    }
    // Containers follow their members: art whose bits stay leaves its ancestors as they are.
    if (parent != 0 && bits != before) refreshSelection(document, parent, MemberChange{before, bits});
}

void deselectAll(EditedDocument& document) {
    const std::vector<ArtId> marked = document.keptSelection.marked(document.doc, document.index);
    for (ArtId id : marked) document.editMark(id) = {};
}

std::vector<ArtId> selectionIds(EditedDocument& document) {
    return document.keptSelection.selected(document.doc, document.index);
}

SelectionState selectionState(EditedDocument& document) {
    // The selected art comes from selectionIds, whose list outlives messages that leave the
    // selection alone; the anchor states are read afresh.
    SelectionState state;
    for (ArtId id : selectionIds(document)) {
        const SelectionMark& m = document.mark(id);
        state.push_back(id);
        state.push_back(static_cast<uint32_t>(m.anchors.size()));
        for (int16_t anchor : m.anchors) state.push_back(static_cast<uint16_t>(anchor));
    }
    return state;
}

int32_t attributesOf(const EditedDocument& document, const Art& art) {
    return art.userAttributes | document.mark(art.id).bits;
}

void setAttributes(EditedDocument& document, ArtId id, int32_t mask, int32_t value) {
    const int32_t otherMask = mask & ~kSelectionBits;
    if ((document.find(id)->userAttributes & otherMask) != (value & otherMask)) {
        Art& changed = document.edit(id, true);
        changed.userAttributes = (changed.userAttributes & ~otherMask) | (value & otherMask);
        changed.changed = true;
    }
    if ((mask & kSelectionBits) != 0) {
        const bool selected = (value & mask & kSelectionBits) != 0;
        if (!pathSelectedAs(*document.find(id), document.mark(id), selected)) setSelected(document, id, selected);
    }
}

void setAnchorState(EditedDocument& document, ArtId path, size_t index, int16_t state) {
    const size_t anchors = document.find(path)->segments.size();
    SelectionMark& mark = document.editMark(path);
    mark.anchors.resize(anchors, CW_SEGSEL_NONE);
    mark.anchors[index] = state;
    refreshSelection(document, path);
}

}  // namespace wb
