/*
 * Keeps the two lists in step with the document by comparing its art table with the copy taken at
 * the last answer. Both accessors go through update(), which returns at once while the lists are
 * fresh, patches them when few objects were written and otherwise calls rebuild(). The patch
 * depends on selected_ staying in paint order and marked_ in id order.
 */
#include "model/kept_selection.h"

#include <algorithm>

namespace wb {

namespace {

// Beyond this share of the document written since the last answer, one walk of the paint order
// costs less than placing each written object among the kept ones.
constexpr size_t kRebuildShare = 32;
// Below this many, placing never loses to the walk.
constexpr size_t kRebuildMinimum = 64;

bool isSelected(const Document& doc, ArtId id) { return (doc.art.mark(id).bits & CW_ATTR_SELECTED) != 0; }

std::vector<LayerId> layerIds(const Document& doc) {
    std::vector<LayerId> ids;
    ids.reserve(doc.layers.size());
    for (const Layer& layer : doc.layers) ids.push_back(layer.id);
    return ids;
}

}  // namespace

const std::vector<ArtId>& KeptSelection::selected(const Document& doc, ArtIndex& index) {
    update(doc, index);
    return selected_;
}

const std::vector<ArtId>& KeptSelection::marked(const Document& doc, ArtIndex& index) {
    update(doc, index);
    return marked_;
}

void KeptSelection::rebuild(const Document& doc) {
    selected_.clear();
    marked_.clear();
    bool anySelected = false;
    for (const auto& [id, art] : doc.art)
        if (doc.art.mark(id).any()) {
            marked_.push_back(id);
            anySelected = anySelected || isSelected(doc, id);
        }
    // The walk looks up every object: only worth it when something is selected.
    if (anySelected)
        forEachInPaintOrder(
            doc, [&](ArtId id) { return findArt(doc, id); },
            [&](const Art& art) {
                if (isSelected(doc, art.id)) selected_.push_back(art.id);
            });
}

void KeptSelection::update(const Document& doc, ArtIndex& index) {
    if (fresh_) return;
    fresh_ = true;
    std::vector<ArtId> written;  // in id order
    // Layers added, removed or reordered can move kept art in the paint order without writing it,
    // which the comparison would not show.
    bool walk = !built_ || layers_ != layerIds(doc);
    if (!walk) {
        // With 6400 objects the limit is 200: the 201st written one ends the comparison and the
        // walk takes over.
        const size_t limit = std::max(kRebuildMinimum, doc.art.size() / kRebuildShare);
        walk = !forEachMarkDifference(seen_, doc.art, [&](ArtId id) {
            written.push_back(id);
            return written.size() <= limit;
        });
    }
    // Copied only after the comparison, so that the next one starts from the art these lists
    // describe.
    seen_ = doc.art;
    if (walk) {
        rebuild(doc);
        layers_ = layerIds(doc);
        built_ = true;
        return;
    }
    if (written.empty()) return;
    const auto isWritten = [&](ArtId id) { return std::binary_search(written.begin(), written.end(), id); };

    std::vector<ArtId> marks;
    std::vector<ArtId> added;
    for (ArtId id : written)
        if (findArt(doc, id) != nullptr && doc.art.mark(id).any()) {
            marks.push_back(id);
            if (isSelected(doc, id) && index.placed(doc, id)) added.push_back(id);
        }
    // Written art leaves first, whatever became of it: removed or unmarked art stays out, and art
    // still marked is not listed twice.
    std::erase_if(marked_, isWritten);
    std::vector<ArtId> merged;
    merged.reserve(marked_.size() + marks.size());
    std::merge(marked_.begin(), marked_.end(), marks.begin(), marks.end(), std::back_inserter(merged));
    marked_ = std::move(merged);

    std::erase_if(selected_, isWritten);
    if (added.empty()) return;
    const auto below = [&](ArtId a, ArtId b) { return index.paintsBelow(doc, a, b); };
    std::sort(added.begin(), added.end(), below);
    std::vector<ArtId> kept = std::move(selected_);
    selected_.clear();
    selected_.reserve(kept.size() + added.size());
    auto from = kept.begin();
    for (ArtId id : added) {
        // added is in paint order, so the search starts where the last one ended. With 5 and 9
        // kept and 7 painted between them, 5 is copied, 7 appended, and 9 follows after the loop.
        const auto at = std::upper_bound(from, kept.end(), id, below);
        selected_.insert(selected_.end(), from, at);
        selected_.push_back(id);
        from = at;
    }
    selected_.insert(selected_.end(), from, kept.end());
}

}  // namespace wb
