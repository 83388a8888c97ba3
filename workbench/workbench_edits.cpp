// The workbench's C++ API for what the user does to the artwork through the host itself: the
// selection (select, select all or none, anchors in an area) and the host's own edits (move,
// delete, layer states). Each is one host action or edit with its trace record and undo step.
#include "workbench.h"

#include "io/user_text.h"
#include "suites/host_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace wb {

// ---- the user's selection -----------------------------------------------------------------------

namespace {

const Art& existing(const Document& doc, ArtId id) {
    const Art* a = findArt(doc, id);
    if (a == nullptr) throw Error("no art with id " + std::to_string(id));
    return *a;
}

std::string Named(const Art& art) {
    return art.svgId.empty() ? "art " + std::to_string(art.id) : "'" + Echoed(art.svgId) + "'";
}

// The host lets the user select only art that is shown and unlocked, in shown and unlocked
// groups, on a shown and unlocked layer (what hiddenOrLocked tells); anything else is refused
// with the reason.
const Art& selectable(const HostState& host, ArtId id) {
    const Art& art = existing(host.document.doc, id);
    if (!host.hiddenOrLocked(art, true)) return art;
    for (const Art* a = &art; a != nullptr; a = a->parent != 0 ? findArt(host.document.doc, a->parent) : nullptr) {
        const char* state = (a->userAttributes & CW_ATTR_HIDDEN) != 0   ? "hidden"
                            : (a->userAttributes & CW_ATTR_LOCKED) != 0 ? "locked"
                                                                        : nullptr;
        if (state == nullptr) continue;
        if (a == &art) throw Error(Named(art) + " is " + state + ", so it cannot be selected");
        throw Error(Named(art) + " lies in the " + state + " group " + Named(*a) + ", so it cannot be selected");
    }
    const Layer* layer = findLayer(host.document.doc, art.layer);
    const std::string name = layer == nullptr ? std::string("(none)") : "'" + Echoed(layer->name) + "'";
    throw Error(Named(art) + " lies on the " + (layer != nullptr && layer->visible ? "locked" : "hidden") + " layer " +
                name + ", where nothing can be selected");
}

}  // namespace

void Workbench::select(const std::vector<ArtId>& art) {
    for (ArtId id : art) selectable(*impl_, id);
    impl_->hostAction("Select", [&] {
        deselectAll(impl_->document);
        setSelected(impl_->document, art, true);
    });
}

void Workbench::selectAll() {
    impl_->hostAction("Select All", [&] {
        deselectAll(impl_->document);
        std::vector<ArtId> paths;
        for (const auto& [id, a] : impl_->document.doc.art)
            if (a.type == CW_ART_PATH && !impl_->hiddenOrLocked(a, true)) paths.push_back(id);
        setSelected(impl_->document, paths, true);
    });
}

void Workbench::selectNone() {
    impl_->hostAction("Select None", [&] { deselectAll(impl_->document); });
}

void Workbench::selectAnchors(ArtId pathId, const std::vector<int>& anchors) {
    const Art& p = selectable(*impl_, pathId);
    if (p.type != CW_ART_PATH) throw Error("art " + std::to_string(pathId) + " is not a path");
    for (int i : anchors)
        if (i < 0 || static_cast<size_t>(i) >= p.segments.size())
            throw Error("path " + std::to_string(pathId) + " has no anchor " + std::to_string(i) + " (it has " +
                        std::to_string(p.segments.size()) + ")");
    impl_->hostAction("Select Anchors", [&] {
        deselectAll(impl_->document);
        const size_t count = p.segments.size();
        SelectionMark& mark = impl_->document.editMark(pathId);
        mark.anchors.assign(count, CW_SEGSEL_NONE);
        for (int i : anchors) mark.anchors[static_cast<size_t>(i)] = CW_SEGSEL_ANCHOR;
        refreshSelection(impl_->document, pathId);
    });
}

std::vector<ArtId> Workbench::selection() const { return selectionIds(impl_->document); }

size_t Workbench::selectAnchorsIn(const CWRealRect& area, Pick pick) {
    const auto inside = [&](CWRealPoint p) {
        return p.x >= area.left && p.x <= area.right && p.y >= area.bottom && p.y <= area.top;
    };
    // Found first: the walk reads art that the edits below may clone.
    struct Found {
        ArtId id;
        size_t anchorCount;           // the path's
        std::vector<size_t> anchors;  // those inside the area
    };
    std::vector<Found> found;
    size_t count = 0;
    for (const Art* a : impl_->document.artInPaintOrder()) {
        if (a->type != CW_ART_PATH || impl_->hiddenOrLocked(*a, true)) continue;
        std::vector<size_t> anchors;
        for (size_t i = 0; i < a->segments.size(); ++i)
            if (inside(a->segments[i].anchor)) anchors.push_back(i);
        if (anchors.empty()) continue;
        count += anchors.size();
        found.push_back({a->id, a->segments.size(), std::move(anchors)});
    }
    impl_->hostAction("Select Anchors", [&] {
        if (pick == Pick::Replace) deselectAll(impl_->document);
        for (const auto& [id, anchorCount, anchors] : found) {
            SelectionMark& mark = impl_->document.editMark(id);
            mark.anchors.resize(anchorCount, CW_SEGSEL_NONE);
            for (size_t i : anchors) {
                int16_t& state = mark.anchors[i];
                state = pick == Pick::Toggle && state == CW_SEGSEL_ANCHOR ? CW_SEGSEL_NONE : CW_SEGSEL_ANCHOR;
            }
            refreshSelection(impl_->document, id);
        }
    });
    return count;
}

// ---- the host's own edits -----------------------------------------------------------------------

namespace {

// A point the host can hold after a move: artwork coordinates stay finite.
CWRealPoint Moved(CWRealPoint p, float dx, float dy) {
    const CWRealPoint q{p.x + dx, p.y + dy};
    if (!std::isfinite(q.x) || !std::isfinite(q.y))
        throw Error("the move would take a point beyond the range of artwork coordinates");
    return q;
}

// A segment with its selected parts moved, by the CW_SEGSEL_* state of its anchor.
CWPathSegment MovedSegment(CWPathSegment s, int16_t state, float dx, float dy) {
    const bool anchor = state == CW_SEGSEL_ANCHOR;
    if (anchor) s.anchor = Moved(s.anchor, dx, dy);
    if (anchor || state == CW_SEGSEL_IN || state == CW_SEGSEL_IN_OUT) s.in = Moved(s.in, dx, dy);
    if (anchor || state == CW_SEGSEL_OUT || state == CW_SEGSEL_IN_OUT) s.out = Moved(s.out, dx, dy);
    return s;
}

}  // namespace

void Workbench::moveSelection(float dx, float dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) throw Error("a move is by a finite distance");
    if (dx == 0.0f && dy == 0.0f) throw Error("a move by no distance changes nothing");
    // Worked out before anything changes, so that a refusal leaves the document as it was.
    std::vector<std::pair<ArtId, std::vector<CWPathSegment>>> moved;
    for (ArtId id : selectionIds(impl_->document)) {
        const Art& path = selectable(*impl_, id);
        if (path.type != CW_ART_PATH) continue;
        std::vector<CWPathSegment> segments = path.segments;
        const SelectionMark& mark = impl_->document.mark(id);
        for (size_t i = 0; i < segments.size(); ++i) segments[i] = MovedSegment(segments[i], mark.anchor(i), dx, dy);
        moved.emplace_back(id, std::move(segments));
    }
    if (moved.empty()) throw Error("nothing is selected to move");
    impl_->hostEdit("Move", [&] {
        for (auto& [id, segments] : moved) {
            impl_->document.edit(id, true).segments = std::move(segments);
            impl_->document.artChanged(id);
        }
    });
}

namespace {

// A path needs two anchors to be drawn: what a deletion leaves with fewer goes.
constexpr size_t kFewestAnchors = 2;

// The runs of anchors a path keeps when its selected anchors go, as anchor indices in order, each
// a path of its own. A closed path opens where an anchor goes: its run through the last anchor
// goes on at the first.
std::vector<std::vector<size_t>> KeptRuns(const Art& path, const SelectionMark& mark) {
    const size_t count = path.segments.size();
    const auto goes = [&](size_t i) { return mark.anchor(i) == CW_SEGSEL_ANCHOR; };
    size_t first = 0;
    if (path.closed) {
        while (first < count && !goes(first)) ++first;
        ++first;  // just past an anchor that goes
    }
    std::vector<std::vector<size_t>> runs(1);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (first + k) % count;
        if (!goes(i))
            runs.back().push_back(i);
        else if (!runs.back().empty())
            runs.emplace_back();
    }
    std::erase_if(runs, [](const std::vector<size_t>& run) { return run.size() < kFewestAnchors; });
    return runs;
}

// A path with some of its anchors selected, and what is left of it.
struct Trimmed {
    ArtId id;
    std::vector<std::vector<size_t>> runs;
};

// The path `id` as the anchors `run` of `segments`, open, with nothing of it selected.
void MakePiece(HostState& host, ArtId id, const std::vector<CWPathSegment>& segments, const std::vector<size_t>& run) {
    Art& piece = host.document.edit(id, true);
    piece.segments.clear();
    for (size_t i : run) piece.segments.push_back(segments[i]);
    piece.closed = false;
    host.document.editMark(id) = {};
    host.document.artChanged(id);
    refreshSelection(host.document, id);
}

}  // namespace

void Workbench::deleteSelection() {
    // Each object whole, once: what lies in a fully selected container goes with it. A path with
    // only some anchors selected loses those.
    const std::vector<ArtId> selected = selectionIds(impl_->document);
    std::vector<ArtId> doomed;
    std::vector<Trimmed> trimmed;
    for (ArtId id : selected) {
        const Art& art = selectable(*impl_, id);
        const Art* parent = art.parent != 0 ? impl_->document.find(art.parent) : nullptr;
        if (parent != nullptr && (impl_->document.mark(parent->id).bits & CW_ATTR_FULLY_SELECTED) != 0) continue;
        const SelectionMark& mark = impl_->document.mark(id);
        const bool whole = (mark.bits & CW_ATTR_FULLY_SELECTED) != 0;
        const bool someAnchors = std::ranges::count(mark.anchors, CW_SEGSEL_ANCHOR) > 0;
        if (art.type == CW_ART_PATH && !whole && someAnchors) {
            std::vector<std::vector<size_t>> runs = KeptRuns(art, mark);
            if (runs.empty())
                doomed.push_back(id);
            else
                trimmed.push_back({id, std::move(runs)});
        } else if (art.type == CW_ART_PATH || whole) {
            doomed.push_back(id);
        }
    }
    if (doomed.empty() && trimmed.empty()) throw Error("nothing is selected to delete");
    impl_->hostEdit("Delete", [&] {
        impl_->document.beginChange(true);
        for (ArtId id : doomed) removeTree(impl_->document, id);
        for (const auto& [id, runs] : trimmed) {
            const Art& path = existing(impl_->document.doc, id);
            const std::vector<CWPathSegment> segments = path.segments;
            const LayerId layer = path.layer;
            const ArtId parent = path.parent;
            // The pieces after the first are copies of the path, each placed above the one before.
            ArtId below = id;
            for (size_t r = 1; r < runs.size(); ++r) {
                const ArtId piece = duplicateTree(impl_->document, id, layer, parent);
                if (const CWResult placed =
                        placeArt(impl_->document, piece, CW_PLACE_ABOVE, below, impl_->records.refusals);
                    placed != CW_OK)
                    throw Error("a piece of " + Named(existing(impl_->document.doc, id)) +
                                " could not be placed (error " + std::to_string(placed) + ")");
                MakePiece(*impl_, piece, segments, runs[r]);
                below = piece;
            }
            MakePiece(*impl_, id, segments, runs.front());
        }
    });
}

namespace {

Layer& existingLayer(Document& doc, LayerId id) {
    Layer* layer = findLayer(doc, id);
    if (layer == nullptr) throw Error("no layer with id " + std::to_string(id));
    return *layer;
}

// The layer's art leaves the selection, inside the edit that hides or locks the layer.
void DeselectLayerArt(HostState& host, LayerId layer) {
    for (ArtId id : selectionIds(host.document))
        if (const Art* art = host.document.find(id); art != nullptr && art->layer == layer && art->parent == 0)
            setSelected(host.document, id, false);
}

// A layer's visibility or lock as one named step; hiding or locking deselects the layer's art.
void SetLayerState(HostState& host, LayerId id, bool Layer::*state, bool on, bool deselects, const char* isOn,
                   const char* isOff, const char* turnOn, const char* turnOff) {
    const Layer& layer = existingLayer(host.document.doc, id);
    if (layer.*state == on)
        throw Error("the layer '" + Echoed(layer.name) + "' is " + (on ? isOn : isOff) + " already");
    host.hostEdit(on ? turnOn : turnOff, [&] {
        host.document.beginChange(true);
        if (deselects) DeselectLayerArt(host, id);
        Layer& edited = existingLayer(host.document.doc, id);
        edited.*state = on;
        edited.changed = true;
    });
}

}  // namespace

void Workbench::setLayerVisible(LayerId id, bool visible) {
    SetLayerState(*impl_, id, &Layer::visible, visible, !visible, "shown", "hidden", "Show Layer", "Hide Layer");
}

void Workbench::setLayerLocked(LayerId id, bool locked) {
    SetLayerState(*impl_, id, &Layer::locked, locked, locked, "locked", "unlocked", "Lock Layer", "Unlock Layer");
}

void Workbench::setCurrentLayer(LayerId id) {
    const Layer& layer = existingLayer(impl_->document.doc, id);
    if (impl_->document.doc.currentLayer == id)
        throw Error("the layer '" + Echoed(layer.name) + "' is the current layer already");
    impl_->hostEdit("Change Current Layer", [&] {
        impl_->document.beginChange(true);
        impl_->document.doc.currentLayer = id;
    });
}

}  // namespace wb
