// The document being edited, with what the host derives from it and its undo and redo.
//
// Invariants:
// - Every write goes through edit() or editMark() (or follows a beginChange()): the snapshots
//   the open transaction and the message in progress need are taken before the first write, and
//   art a snapshot shares is cloned, never written in place.
// - index and keptSelection describe doc: art that is made, removed, moved in the paint order or
//   given other geometry is reported with artChanged(); a document replaced or edited past these
//   calls is reported with documentReplaced().
// - Art ids only grow, across restore() too, so a handle kept from before a snapshot came back
//   never names other art.
// - Art disposed with its list left unsettled (removals()) is settled before any snapshot is
//   taken or restored, and before anything else reads the lists.
#pragma once

#include "model/art_index.h"
#include "model/kept_selection.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace wb {

struct UndoStep {
    std::shared_ptr<const Document> before;  // shared with the transaction that made the step
    std::shared_ptr<const Document> after;
    std::string undoText;
    std::string redoText;
};

// What the current transaction (one user action, or a whole mouse gesture) has done so far.
struct Transaction {
    bool open = false;
    bool gesture = false;
    std::shared_ptr<const Document> before;  // the document before its first change
    bool contentChanged = false;             // artwork changed (not only the selection)
    std::string undoText;                    // last undoSetText
    std::string redoText;
};

// What the message being handled (the outermost PIMain call) has done so far.
struct MessageState {
    std::shared_ptr<const Document> before;  // for undoChanges
    bool contentChanged = false;
};

// Disposed art whose sibling lists still hold it (see removeTree in placement.h).
struct UnsettledRemovals {
    std::unordered_set<ArtId> ids;
    std::map<std::pair<ArtId, LayerId>, size_t> lists;  // (parent or 0, layer): members
};

class EditedDocument {
public:
    // callDepth: how deep the module's calls into the host go now (0: none in progress), owned by
    // the host; inside a call the message's snapshot is taken and disposals may wait.
    explicit EditedDocument(const int& callDepth);
    EditedDocument(const EditedDocument&) = delete;
    EditedDocument& operator=(const EditedDocument&) = delete;

    Document doc;
    uint32_t generation = 0;  // counts the documents set; part of every art handle
    ArtIndex index;
    KeptSelection keptSelection;

    std::vector<UndoStep> undoStack;
    std::vector<UndoStep> redoStack;
    Transaction transaction;
    MessageState messageState;
    std::string messageUndoText;  // undoSetText during the current message
    std::string messageRedoText;

    bool insideCall() const { return callDepth_ > 0; }

    // Reading never clones art an undo snapshot shares.
    const Art* find(ArtId id) const { return findArt(doc, id); }
    const SelectionMark& mark(ArtId id) const { return doc.art.mark(id); }
    // Call before changing the document: snapshots for undo and undoChanges. `content` false for
    // a change of the selection only.
    void beginChange(bool content);
    // The one way to get writable art (which must exist): the snapshots are taken first, then the
    // art is cloned if a snapshot shares it. Keep the reference only while nothing can take a
    // snapshot or restore one: never across messages.
    Art& edit(ArtId id, bool content);
    // The same for what is selected of art (which must exist): a change of the selection only.
    SelectionMark& editMark(ArtId id);
    void restore(const Document& snapshot);  // keeps art ids growing
    // Art `id` was made, removed, moved in the paint order or given other geometry.
    void artChanged(ArtId id);
    // doc was replaced, or edited directly: everything derived from it is rebuilt when needed.
    void documentReplaced();

    // Ends the open transaction: an undo step when it changed the artwork, named by the module's
    // undoSetText or else "Undo" / "Redo" followed by `unnamedSuffix`. Returns the undo text of the
    // step made, or "".
    std::string closeTransaction(const std::string& unnamedSuffix);
    // After a transaction that left the artwork as it was before it: art (and layers) it changed
    // and then put back are again as their source has them, so export keeps their text.
    void forgetRevertedEdits(const Document& before);

    // Gives new art the id freshSvgId would give it, and counts it as used.
    void assignFreshSvgId(Art& art);
    // The SVG ids counted as one use of svgId more or less (change +1 or -1).
    void countSvgIdUse(const std::string& svgId, int change);

    // Where `id` stands among `siblings` (siblings.size() when it is not there). A batch that
    // disposes or places art in order through one long list looks near the last position first
    // instead of scanning the list from its start each time.
    size_t siblingPosition(const std::vector<ArtId>& siblings, ArtId id);
    // The writable list that holds art (its parent's children or its layer's art), or null.
    std::vector<ArtId>* editSiblings(const Art& art);
    void markContainerChanged(const Art& art);  // its parent or layer, for export
    // The placed art in paint order from the bottom, as paintOrder lists it.
    std::vector<const Art*> artInPaintOrder() const;

    UnsettledRemovals& removals() { return unsettled_; }
    bool hasUnsettledRemovals() const { return !unsettled_.ids.empty(); }
    // Takes disposed art out of the lists that still hold it, all members of a list in one pass.
    void settleRemovals();
    // Members of the list of `container` (a parent art) disposed but not yet taken out of it.
    size_t unsettledMembers(ArtId container) const;

    // Where the members that decide a container's selection were last found, by container
    // (selection_rules.h).
    std::unordered_map<ArtId, std::pair<size_t, size_t>> selectionHints;

private:
    // svgIdUses_, when built, as the document becomes `next` (undo, redo): only the art the two do
    // not share is counted.
    void recountSvgIdUses(const Document& next);

    const int& callDepth_;
    // How many art objects use each SVG id that could be taken for a fresh one (those of the
    // fresh ids' form), so that new art gets a fresh id without a scan of the document; built on
    // first use, dropped whenever the document is replaced.
    std::optional<std::unordered_map<std::string, int>> svgIdUses_;
    size_t siblingHint_ = 0;
    UnsettledRemovals unsettled_;
};

}  // namespace wb
