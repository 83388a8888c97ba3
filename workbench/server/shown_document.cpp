#include "server/shown_document.h"

#include "server/shown_items.h"
#include "svg/svg_inert.h"
#include "svg/svg_reader.h"
#include "svg/svg_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace wb {

// ---- the shown state ----------------------------------------------------------------------------

ShownDocument::ShownDocument() = default;
ShownDocument::~ShownDocument() = default;

namespace {

// The change log keeps at most this many revisions and ids; a page further behind gets a full copy.
constexpr size_t kLogRevisions = 256;
constexpr size_t kLogIds = size_t{1} << 18;
// Resolved paints kept for reuse; a drawing with more distinct ones starts the cache over.
constexpr size_t kMaxPaints = 1u << 14;
// Each svg part splits the canvas below it from the one above, and the page keeps a canvas of the
// view's size for each: a drawing cut into more parts is drawn by the SVG renderer as a whole.
constexpr size_t kMaxSvgParts = 16;

bool SameLayers(const Document& a, const Document& b) {
    if (a.layers.size() != b.layers.size()) return false;
    for (size_t k = 0; k < a.layers.size(); ++k) {
        const Layer& x = a.layers[k];
        const Layer& y = b.layers[k];
        if (x.id != y.id || x.visible != y.visible || x.sourceNode != y.sourceNode || x.art != y.art) return false;
    }
    return true;
}

// Whether art written since it was shown is drawn as before (a write that changed only what the
// page is not sent, its name say, leaves its item as it was). The selection is not in the art.
bool DrawnAlike(const Art& a, const Art& b) {
    const auto sameSegment = [](const CWPathSegment& x, const CWPathSegment& y) {
        return x.anchor.x == y.anchor.x && x.anchor.y == y.anchor.y && x.in.x == y.in.x && x.in.y == y.in.y &&
               x.out.x == y.out.x && x.out.y == y.out.y && x.corner == y.corner;
    };
    return a.type == b.type && a.layer == b.layer && a.parent == b.parent && a.children == b.children &&
           a.closed == b.closed && a.userAttributes == b.userAttributes && a.paint == b.paint && a.svgId == b.svgId &&
           a.sourceNode == b.sourceNode && a.copiedFrom == b.copiedFrom &&
           std::equal(a.segments.begin(), a.segments.end(), b.segments.begin(), b.segments.end(), sameSegment);
}

bool SamePage(const Document& a, const Document& b) {
    return a.page.left == b.page.left && a.page.top == b.page.top && a.page.right == b.page.right &&
           a.page.bottom == b.page.bottom && a.rulerUnits == b.rulerUnits;
}

}  // namespace

ShownDocument::Change ShownDocument::update(const Document& document) {
    const bool sameArt =
        forEachDifference(shown_.art, document.art, [](ArtId, const Art*, const Art*) { return false; });
    const bool sameSource = started_ && shown_.source == document.source;
    if (sameSource && sameArt && SameLayers(shown_, document) && SamePage(shown_, document)) return Change::None;

    if (!sameSource || !facts_) {
        facts_ = std::make_unique<SourceFacts>(document.source.get(), document);
        factsOf_ = document.source;
        paints_.clear();
    }
    bool rebuildAll = !sameSource || !canvas_;
    if (paints_.size() > kMaxPaints) {
        paints_.clear();
        rebuildAll = true;
    }
    std::vector<uint8_t> dirty;
    if (!rebuildAll) {
        dirty.assign(std::max<size_t>(document.nextArtId, shown_.nextArtId) + 1, 0);
        std::vector<ArtId> changed;
        forEachDifference(shown_.art, document.art, [&](ArtId id, const Art* was, const Art* now) {
            if (id < dirty.size() && !(was != nullptr && now != nullptr && DrawnAlike(*was, *now))) {
                dirty[id] = 1;
                changed.push_back(id);
            }
            return true;
        });
        if (const std::optional<Change> patched = Patch(document, dirty, changed)) return *patched;
    }

    // Items first: they may find that the canvas cannot draw this document.
    std::vector<Item> items;
    std::vector<int32_t> reused;
    Walk walk{*this, document, rebuildAll ? nullptr : &dirty, items, reused, {}};
    std::string global = facts_->unfaithful;
    if (global.empty()) walk.Layers();
    if (global.empty() && walk.parts > kMaxSvgParts)
        global = "more than " + std::to_string(kMaxSvgParts) + " parts of the drawing need the SVG renderer";
    if (global.empty()) {
        std::unordered_set<std::string_view> ids;
        ids.reserve(items.size());
        for (const Item& item : items)
            if (!item.part && !ids.insert(item.id).second) {
                global = "two items share the id '" + item.id + "'";
                break;
            }
    }
    if (global.empty())
        for (const auto& [key, value] : document.dictionary)
            if (!std::isfinite(value))
                throw SvgError((document.source ? document.source->fileName : std::string("the drawing")) +
                               ": the dictionary entry '" + key + "' is not a finite number");
    const bool wasCanvas = started_ && canvas_ && sameSource;
    if (global.empty()) global = walk.Parts(wasCanvas);

    const bool pageMoved = !started_ || !SamePage(shown_, document);
    if (global.empty()) {
        // Canvas: what changed, item by item.
        std::vector<ArtId> touched;
        std::vector<std::string> touchedParts, removed;
        std::vector<uint8_t> kept(items_.size(), 0);
        for (size_t p = 0; p < items.size(); ++p) {
            const Item& item = items[p];
            int32_t q = reused[p];
            if (q < 0 && wasCanvas) {
                if (item.part) {
                    if (const auto old = partSlot_.find(item.id); old != partSlot_.end()) q = old->second;
                } else if (item.art < slotOf_.size()) {
                    q = slotOf_[item.art];
                }
            }
            const auto touch = [&] {
                if (item.part)
                    touchedParts.push_back(item.id);
                else
                    touched.push_back(item.art);
            };
            if (q < 0) {
                touch();
                continue;
            }
            kept[q] = 1;
            const Item& old = items_[q];
            const std::string_view below = p > 0 ? std::string_view(items[p - 1].id) : std::string_view();
            const std::string_view oldBelow = q > 0 ? std::string_view(items_[q - 1].id) : std::string_view();
            if (old.id != item.id) removed.push_back(old.id);
            if (old.id != item.id || below != oldBelow || (reused[p] < 0 && old.body != item.body)) touch();
        }
        if (wasCanvas)
            for (size_t q = 0; q < items_.size(); ++q)
                if (kept[q] == 0) removed.push_back(items_[q].id);
        for (size_t p = 0; p < items.size(); ++p)
            if (reused[p] >= 0) items[p].body = std::move(items_[reused[p]].body);

        const size_t changes = touched.size() + touchedParts.size() + removed.size();
        const bool drawn = !wasCanvas || pageMoved || changes > 0;
        items_ = std::move(items);
        slotOf_.assign(document.nextArtId + 1, -1);
        partSlot_.clear();
        inPart_.assign(document.nextArtId + 1, 0);
        for (size_t p = 0; p < items_.size(); ++p) {
            if (items_[p].part) {
                partSlot_.emplace(items_[p].id, static_cast<int32_t>(p));
                for (const uint64_t unit : items_[p].part->units)
                    if (unit < inPart_.size()) inPart_[unit] = 1;
            } else if (items_[p].art < slotOf_.size()) {
                slotOf_[items_[p].art] = static_cast<int32_t>(p);
            }
        }
        canvas_ = true;
        svgReason_.clear();
        writtenSvg_.clear();
        inertSvg_.clear();
        error_.clear();
        shown_ = document;
        started_ = true;
        if (!drawn) return Change::Unseen;
        Log(!wasCanvas, {0, std::move(touched), std::move(touchedParts), std::move(removed)});
        return Change::Drawn;
    }

    // SVG: the drawing as it would be saved, made inert.
    std::string written = WriteSvgText(document);
    const bool drawn = !started_ || canvas_ || pageMoved || written != writtenSvg_;
    if (drawn) {
        error_.clear();
        try {
            inertSvg_ = InertSvgText(written);
        } catch (const SvgError& failure) {
            // Never seen with the writer's own output; an empty page is shown rather than a
            // drawing nothing was taken out of, and the reason goes to the message line.
            inertSvg_ =
                BlankSvgText(document.page.right - document.page.left, document.page.top - document.page.bottom);
            error_ = std::string("the drawing cannot be shown: ") + failure.what();
        }
        writtenSvg_ = std::move(written);
    }
    canvas_ = false;
    svgReason_ = global;
    items_.clear();
    slotOf_.clear();
    partSlot_.clear();
    inPart_.clear();
    shown_ = document;
    started_ = true;
    if (!drawn) return Change::Unseen;
    ++revision_;
    log_.clear();
    loggedIds_ = 0;
    logBase_ = revision_;
    return Change::Drawn;
}

namespace {

// A change of more top-level objects than this is found by the whole walk.
constexpr size_t kPatchMost = 256;

// Where a layer's art list changed: old [from, oldEnd) became new [from, newEnd).
struct Replaced {
    size_t from = 0, oldEnd = 0, newEnd = 0;
};

Replaced ReplacedRange(const std::vector<ArtId>& was, const std::vector<ArtId>& now) {
    const size_t common = std::min(was.size(), now.size());
    size_t from = 0;
    while (from < common && was[from] == now[from]) ++from;
    size_t tail = 0;
    while (tail < common - from && was[was.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
    return {from, was.size() - tail, now.size() - tail};
}

}  // namespace

std::optional<ShownDocument::Change> ShownDocument::Patch(const Document& document, const std::vector<uint8_t>& dirty,
                                                          const std::vector<ArtId>& changed) {
    if (!started_ || !canvas_ || !facts_ || !facts_->unfaithful.empty() || !SamePage(shown_, document) ||
        shown_.layers.size() != document.layers.size() || changed.size() > kPatchMost)
        return std::nullopt;
    for (const auto& [key, value] : document.dictionary)
        if (!std::isfinite(value)) return std::nullopt;  // the whole walk says why
    const Document& before = shown_;                     // read only: a writable look-up would clone what it finds

    // The items of top-level art in the shown copy: the places of its shapes, one stretch.
    const auto oldPlaces = [&](ArtId top, size_t& first, size_t& last) {
        bool any = false;
        const auto visit = [&](const auto& self, ArtId id) -> void {
            if (id < slotOf_.size() && slotOf_[id] >= 0) {
                const size_t at = static_cast<size_t>(slotOf_[id]);
                first = any ? std::min(first, at) : at;
                last = any ? std::max(last, at) : at;
                any = true;
            }
            if (const Art* art = findArt(before, id))
                for (const ArtId child : art->children) self(self, child);
        };
        visit(visit, top);
        return any;
    };
    const auto inPart = [&](ArtId id) { return id < inPart_.size() && inPart_[id] != 0; };

    // One edit of items_: the old stretch [first, end) becomes `items`.
    struct Edit {
        size_t first = 0, end = 0;
        std::vector<Item> items;
        std::vector<int32_t> reused;
    };
    std::vector<Edit> edits;
    std::vector<ArtId> placed;  // top-level art the layer edits below have rebuilt
    std::vector<Item> none;
    std::vector<int32_t> noneReused;
    const Walk walk{*this, document, &dirty, none, noneReused, {}};  // for the layers' settings
    // Builds the items of top-level art into an edit; false when it would be an svg part.
    const auto build = [&](Edit& edit, const Art& art, const Walk::LayerSetting& setting) {
        Walk one{*this, document, &dirty, edit.items, edit.reused, {}};
        one.TopLevel(art, setting.paint, setting.scale, setting.container, setting.forced);
        return one.run < 0;
    };
    for (size_t k = 0; k < document.layers.size(); ++k) {
        const Layer& was = before.layers[k];
        const Layer& now = document.layers[k];
        if (was.id != now.id || was.visible != now.visible || was.sourceNode != now.sourceNode) return std::nullopt;
        if (was.art == now.art || !now.visible) continue;
        const Replaced range = ReplacedRange(was.art, now.art);
        if (range.oldEnd - range.from + range.newEnd - range.from > kPatchMost) return std::nullopt;
        // Elements that are no art keep their places by the file's art around them.
        const bool withOthers = now.sourceNode >= 0 && facts_->others.contains(now.sourceNode);
        Edit& edit = edits.emplace_back();
        bool first = true;
        for (size_t at = range.from; at < range.oldEnd; ++at) {
            const Art* art = findArt(before, was.art[at]);
            if (art == nullptr || inPart(art->id) || (withOthers && art->sourceNode > 0)) return std::nullopt;
            size_t from = 0, to = 0;
            if (!oldPlaces(art->id, from, to)) continue;
            edit.first = first ? from : std::min(edit.first, from);
            edit.end = first ? to + 1 : std::max(edit.end, to + 1);
            first = false;
        }
        if (first) {
            // Nothing drawn went: the new art goes above the items of the art below it.
            size_t below = range.from, steps = 0;
            while (first && below > 0 && steps++ < kPatchMost) {
                const ArtId id = now.art[--below];
                if (inPart(id) || (id < dirty.size() && dirty[id] != 0)) return std::nullopt;
                size_t from = 0, to = 0;
                if (oldPlaces(id, from, to)) {
                    edit.first = edit.end = to + 1;
                    first = false;
                }
            }
            if (first) return std::nullopt;
        }
        const Walk::LayerSetting setting = walk.Setting(now);
        for (size_t at = range.from; at < range.newEnd; ++at) {
            const Art* art = findArt(document, now.art[at]);
            if (art == nullptr || (withOthers && art->sourceNode > 0) || !build(edit, *art, setting))
                return std::nullopt;
            placed.push_back(art->id);
        }
    }
    // Art changed where it stands: its items rebuilt in their place.
    std::vector<ArtId> tops;
    for (const ArtId id : changed) {
        const Art* art = findArt(document, id);
        while (art != nullptr && art->parent != 0) art = findArt(document, art->parent);
        if (art == nullptr || std::find(placed.begin(), placed.end(), art->id) != placed.end() ||
            std::find(tops.begin(), tops.end(), art->id) != tops.end())
            continue;
        const Layer* layer = findLayer(document, art->layer);
        if (layer == nullptr) return std::nullopt;
        if (!layer->visible) continue;
        if (inPart(art->id)) return std::nullopt;
        size_t from = 0, to = 0;
        if (!oldPlaces(art->id, from, to)) return std::nullopt;  // where it would go is the walk's to find
        tops.push_back(art->id);
        Edit& edit = edits.emplace_back();
        edit.first = from;
        edit.end = to + 1;
        if (!build(edit, *art, walk.Setting(*layer))) return std::nullopt;
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.first < b.first; });
    for (size_t k = 1; k < edits.size(); ++k)
        if (edits[k].first < edits[k - 1].end) return std::nullopt;  // overlapping: the walk sorts it out

    // Made from the top down, so that the places of the edits below stay as they were.
    std::vector<ArtId> touched;
    std::vector<std::string> touchedParts, removed;
    for (Edit& edit : edits)
        for (size_t p = 0; p < edit.items.size(); ++p)
            if (edit.reused[p] >= 0) edit.items[p].body = std::move(items_[static_cast<size_t>(edit.reused[p])].body);
    size_t lowest = items_.size();
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        for (size_t q = edit->first; q < edit->end; ++q) {
            removed.push_back(items_[q].id);
            if (items_[q].art < slotOf_.size()) slotOf_[items_[q].art] = -1;
        }
        for (const Item& item : edit->items) touched.push_back(item.art);
        // The item above the stretch lies on another one now.
        if (edit->end < items_.size()) {
            const Item& above = items_[edit->end];
            if (above.part)
                touchedParts.push_back(above.id);
            else
                touched.push_back(above.art);
        }
        const auto at = items_.begin() + static_cast<std::ptrdiff_t>(edit->first);
        items_.erase(at, items_.begin() + static_cast<std::ptrdiff_t>(edit->end));
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(edit->first),
                      std::make_move_iterator(edit->items.begin()), std::make_move_iterator(edit->items.end()));
        lowest = edit->first;
    }
    // Places above the lowest edit may have moved.
    slotOf_.resize(std::max<size_t>(slotOf_.size(), document.nextArtId + 1), -1);
    inPart_.resize(std::max<size_t>(inPart_.size(), document.nextArtId + 1), 0);
    for (size_t p = lowest; p < items_.size(); ++p) {
        if (items_[p].part)
            partSlot_[items_[p].id] = static_cast<int32_t>(p);
        else if (items_[p].art < slotOf_.size())
            slotOf_[items_[p].art] = static_cast<int32_t>(p);
    }
    // (An id both removed and sent, as a replaced item's, is an item again: the answer sees to it.)
    shown_ = document;
    if (touched.empty() && touchedParts.empty() && removed.empty()) return Change::Unseen;
    Log(false, {0, std::move(touched), std::move(touchedParts), std::move(removed)});
    return Change::Drawn;
}

void ShownDocument::Log(bool whole, Logged change) {
    ++revision_;
    change.revision = revision_;
    const size_t changes = change.touched.size() + change.touchedParts.size() + change.removed.size();
    // A change as large as the drawing is sent whole anyway; the log need not hold it.
    if (whole || changes > items_.size() / 2 + 1) {
        log_.clear();
        loggedIds_ = 0;
        logBase_ = revision_;
        return;
    }
    loggedIds_ += changes;
    log_.push_back(std::move(change));
    while (!log_.empty() && (log_.size() > kLogRevisions || loggedIds_ > kLogIds)) {
        const Logged& oldest = log_.front();
        loggedIds_ -= oldest.touched.size() + oldest.touchedParts.size() + oldest.removed.size();
        logBase_ = oldest.revision;
        log_.pop_front();
    }
}

// ---- the answer ---------------------------------------------------------------------------------

std::string ShownDocument::MappingJson(const Document& document) const {
    const Affine m = document.source ? document.source->rootParentToArt
                                     : Affine{1, 0, 0, -1, -document.page.left, document.page.top};
    // (+ 0.0: no negative zeros in the answer)
    nlohmann::json mapping = {{"x", -m.e + 0.0},
                              {"bottom", m.f + 0.0},
                              {"toArt", {m.a + 0.0, m.b + 0.0, m.c + 0.0, m.d + 0.0, m.e + 0.0, m.f + 0.0}}};
    return mapping.dump();
}

std::string ShownDocument::answer(std::optional<uint64_t> since) const {
    const bool full = !since || *since < logBase_ || *since > revision_ || (!canvas_ && *since != revision_);
    std::string out = "{\"revision\":" + std::to_string(revision_) + ",\"full\":" + (full ? "true" : "false") +
                      ",\"mode\":\"" + (canvas_ ? "canvas" : "svg") + "\",\"mapping\":" + MappingJson(shown_);
    const CWRealRect& page = shown_.page;
    out += ",\"page\":" + nlohmann::json({page.left, page.top, page.right, page.bottom}).dump();
    if (!canvas_) {
        out +=
            ",\"reason\":" + nlohmann::json(svgReason_).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (full)
            out +=
                ",\"svg\":" + nlohmann::json(inertSvg_).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += ",\"items\":[],\"removed\":[]}";
        return out;
    }
    const auto appendItem = [&](std::string& to, size_t p) {
        to += "{\"id\":\"";
        to += items_[p].id;
        to += "\",\"after\":";
        if (p == 0) {
            to += "null";
        } else {
            to += '"';
            to += items_[p - 1].id;
            to += '"';
        }
        to += items_[p].body;
        to += '}';
    };
    out += ",\"items\":[";
    std::vector<std::string_view> removed;
    if (full) {
        size_t bytes = out.size() + 64;
        for (const Item& item : items_) bytes += item.body.size() + 2 * item.id.size() + 24;
        out.reserve(bytes);
        for (size_t p = 0; p < items_.size(); ++p) {
            if (p > 0) out += ',';
            appendItem(out, p);
        }
    } else {
        std::vector<size_t> places;
        std::unordered_set<std::string_view> sent;
        for (const Logged& change : log_) {
            if (change.revision <= *since) continue;
            for (const ArtId art : change.touched)
                if (art < slotOf_.size() && slotOf_[art] >= 0) places.push_back(static_cast<size_t>(slotOf_[art]));
            for (const std::string& id : change.touchedParts)
                if (const auto part = partSlot_.find(id); part != partSlot_.end())
                    places.push_back(static_cast<size_t>(part->second));
            for (const std::string& id : change.removed) removed.push_back(id);
        }
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        for (size_t k = 0; k < places.size(); ++k) {
            if (k > 0) out += ',';
            appendItem(out, places[k]);
            sent.insert(items_[places[k]].id);
        }
        std::sort(removed.begin(), removed.end());
        removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
        // An id gone and back (an undo) is an item again, not a removal.
        std::erase_if(removed, [&](std::string_view id) { return sent.contains(id); });
    }
    out += "],\"removed\":[";
    for (size_t k = 0; k < removed.size(); ++k) {
        if (k > 0) out += ',';
        out += '"';
        out += removed[k];
        out += '"';
    }
    out += "]}";
    return out;
}

}  // namespace wb
