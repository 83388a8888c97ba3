#include "model/edited_document.h"

#include <algorithm>
#include <string_view>

namespace wb {

namespace {

bool sameSegments(const std::vector<CWPathSegment>& a, const std::vector<CWPathSegment>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const CWPathSegment& x = a[i];
        const CWPathSegment& y = b[i];
        if (x.anchor.x != y.anchor.x || x.anchor.y != y.anchor.y || x.in.x != y.in.x || x.in.y != y.in.y ||
            x.out.x != y.out.x || x.out.y != y.out.y || x.corner != y.corner)
            return false;
    }
    return true;
}

// Equal artwork: everything but the selection, the export bookkeeping and the id counters.
bool sameArtwork(const Document& a, const Document& b) {
    if (a.layers.size() != b.layers.size() || a.art.size() != b.art.size() || a.dictionary != b.dictionary ||
        a.currentLayer != b.currentLayer)
        return false;
    for (size_t i = 0; i < a.layers.size(); ++i) {
        const Layer& x = a.layers[i];
        const Layer& y = b.layers[i];
        if (x.id != y.id || x.name != y.name || x.locked != y.locked || x.visible != y.visible || x.art != y.art ||
            x.color.red != y.color.red || x.color.green != y.color.green || x.color.blue != y.color.blue)
            return false;
    }
    // Art the two documents share is the same object: only the rest is compared.
    return forEachDifference(a.art, b.art, [](ArtId, const Art* x, const Art* y) {
        return x != nullptr && y != nullptr && x->type == y->type && x->layer == y->layer && x->parent == y->parent &&
               x->children == y->children && x->closed == y->closed && x->userAttributes == y->userAttributes &&
               x->paint == y->paint && x->name == y->name && x->centerPointVisible == y->centerPointVisible &&
               sameSegments(x->segments, y->segments);
    });
}

const std::string kGenericUndoText = "Undo";
const std::string kGenericRedoText = "Redo";

// Every fresh SVG id starts so; only ids that do can stand in the way of one.
constexpr std::string_view kFreshIdPrefix = "cw-";

bool mayClashWithFreshId(const std::string& svgId) { return svgId.starts_with(kFreshIdPrefix); }

}  // namespace

EditedDocument::EditedDocument(const int& callDepth) : doc(newDocument()), callDepth_(callDepth) {}

void EditedDocument::beginChange(bool content) {
    // One copy serves both when the first change of the message is also the transaction's.
    keptSelection.stale();  // whatever changes may touch the selection
    std::shared_ptr<const Document> now;
    auto snapshot = [&] {
        if (!now) {
            settleRemovals();
            now = std::make_shared<const Document>(doc);
        }
        return now;
    };
    if (transaction.open && !transaction.before) transaction.before = snapshot();
    if (insideCall() && !messageState.before) messageState.before = snapshot();
    if (content) {
        transaction.contentChanged = true;
        messageState.contentChanged = true;
    }
}

Art& EditedDocument::edit(ArtId id, bool content) {
    beginChange(content);
    return doc.art.at(id);
}

SelectionMark& EditedDocument::editMark(ArtId id) {
    beginChange(false);
    return doc.art.editMark(id);
}

void EditedDocument::restore(const Document& snapshot) {
    settleRemovals();  // they name lists of the document being left
    // Ids keep growing, so a handle to art made after the snapshot never names other art later.
    const ArtId nextArt = std::max(doc.nextArtId, snapshot.nextArtId);
    const LayerId nextLayer = std::max(doc.nextLayerId, snapshot.nextLayerId);
    index.touchDifferences(doc, snapshot);
    keptSelection.stale();
    recountSvgIdUses(snapshot);
    doc = snapshot;
    doc.nextArtId = nextArt;
    doc.nextLayerId = nextLayer;
}

void EditedDocument::artChanged(ArtId id) {
    index.touch(id);
    keptSelection.stale();
}

void EditedDocument::documentReplaced() {
    index.invalidate();
    keptSelection.invalidate();
    svgIdUses_.reset();
}

std::string EditedDocument::closeTransaction(const std::string& unnamedSuffix) {
    if (!transaction.open) return "";
    std::string name;
    if (transaction.contentChanged && transaction.before) {
        if (!sameArtwork(*transaction.before, doc)) {
            UndoStep step{transaction.before, std::make_shared<const Document>(doc),
                          transaction.undoText.empty() ? kGenericUndoText + unnamedSuffix : transaction.undoText,
                          transaction.redoText.empty() ? kGenericRedoText + unnamedSuffix : transaction.redoText};
            name = step.undoText;
            undoStack.push_back(std::move(step));
            redoStack.clear();
        } else {
            forgetRevertedEdits(*transaction.before);
        }
    }
    transaction = Transaction{};
    return name;
}

void EditedDocument::forgetRevertedEdits(const Document& before) {
    // sameArtwork has found every art the two do not share alike, so each is what it was.
    std::vector<ArtId> reverted;
    forEachDifference(before.art, doc.art, [&](ArtId id, const Art* was, const Art* now) {
        if (was != nullptr && now != nullptr && !was->changed && now->changed) reverted.push_back(id);
        return true;
    });
    for (const ArtId id : reverted) doc.art.at(id).changed = false;
    for (size_t i = 0; i < doc.layers.size() && i < before.layers.size(); ++i)
        if (!before.layers[i].changed) doc.layers[i].changed = false;
}

void EditedDocument::assignFreshSvgId(Art& created) {
    if (!svgIdUses_) {
        svgIdUses_.emplace();
        for (const auto& [id, other] : doc.art)
            if (id != created.id && mayClashWithFreshId(other.svgId)) ++(*svgIdUses_)[other.svgId];
    }
    // The same candidates in the same order as freshSvgId: the art's own id, then suffixes.
    const char* kind = created.type == CW_ART_GROUP           ? "group"
                       : created.type == CW_ART_COMPOUND_PATH ? "compound"
                                                              : "path";
    const std::string base = std::string(kFreshIdPrefix) + kind + "-" + std::to_string(created.id);
    std::string candidate = base;
    for (int suffix = 2; svgIdUses_->count(candidate) != 0; ++suffix) candidate = base + "-" + std::to_string(suffix);
    created.svgId = candidate;
    ++(*svgIdUses_)[candidate];
}

void EditedDocument::countSvgIdUse(const std::string& svgId, int change) {
    if (!svgIdUses_ || !mayClashWithFreshId(svgId)) return;
    if (int& uses = (*svgIdUses_)[svgId]; (uses += change) <= 0) svgIdUses_->erase(svgId);
}

void EditedDocument::recountSvgIdUses(const Document& next) {
    if (svgIdUses_)
        forEachDifference(doc.art, next.art, [&](ArtId, const Art* gone, const Art* back) {
            if (gone != nullptr) countSvgIdUse(gone->svgId, -1);
            if (back != nullptr) countSvgIdUse(back->svgId, +1);
            return true;
        });
}

size_t EditedDocument::siblingPosition(const std::vector<ArtId>& siblings, ArtId id) {
    // Outwards from the last position, so that runs in either direction find their art at once.
    const size_t count = siblings.size();
    const size_t hint = std::min(siblingHint_, count == 0 ? 0 : count - 1);
    for (size_t step = 0; step < count; ++step) {
        if (hint + step < count && siblings[hint + step] == id) return siblingHint_ = hint + step;
        if (step != 0 && step <= hint && siblings[hint - step] == id) return siblingHint_ = hint - step;
        if (hint + step >= count && step > hint) break;
    }
    return count;
}

// The containers of art are marked changed for export when their list of members changes.
void EditedDocument::markContainerChanged(const Art& a) {
    if (a.parent != 0) {
        if (const Art* parent = find(a.parent); parent != nullptr && !parent->changed)
            edit(a.parent, true).changed = true;
    } else if (Layer* l = findLayer(doc, a.layer)) {
        l->changed = true;
    }
}

std::vector<ArtId>* EditedDocument::editSiblings(const Art& a) {
    if (a.parent != 0) return find(a.parent) == nullptr ? nullptr : &edit(a.parent, true).children;
    Layer* l = findLayer(doc, a.layer);
    return l == nullptr ? nullptr : &l->art;
}

std::vector<const Art*> EditedDocument::artInPaintOrder() const {
    std::vector<const Art*> out;
    out.reserve(doc.art.size());
    forEachInPaintOrder(
        doc, [this](ArtId id) { return find(id); }, [&](const Art& art) { out.push_back(&art); });
    return out;
}

void EditedDocument::settleRemovals() {
    if (unsettled_.ids.empty()) return;
    // Taken out first: edit() below may take a snapshot, which settles before it copies.
    const UnsettledRemovals settling = std::exchange(unsettled_, UnsettledRemovals{});
    for (const auto& [list, members] : settling.lists) {
        std::vector<ArtId>* siblings = nullptr;
        if (const auto [parent, layerId] = list; parent != 0) {
            // A parent disposed after its member took the whole list with it.
            if (find(parent) != nullptr) siblings = &edit(parent, true).children;
        } else if (Layer* l = findLayer(doc, layerId)) {
            siblings = &l->art;
        }
        if (siblings != nullptr)
            std::erase_if(*siblings, [&](ArtId member) { return settling.ids.count(member) != 0; });
    }
}

size_t EditedDocument::unsettledMembers(ArtId container) const {
    if (unsettled_.lists.empty()) return 0;
    const auto found = unsettled_.lists.find({container, LayerId{}});
    return found == unsettled_.lists.end() ? 0 : found->second;
}

}  // namespace wb
