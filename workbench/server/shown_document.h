// What the web page shows of the document, kept on the host thread: a revision that moves with
// every change the page would see, how the page draws the drawing (canvas items built from the
// document model, with "svg parts" between them: the runs of top-level content a canvas could not
// draw faithfully, made inert for the browser's SVG renderer; or the whole drawing so when even
// that cannot be faithful), and a bounded log of which items changed, so that a page holding an
// older revision is sent only those. PROTOCOL.md beside this file describes the answer.
#pragma once

#include "model/document.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace wb {

struct ResolvedPaint;

// The ids the page sees art by: its SVG id, or the one the writer gives new art. The ids in use
// are gathered once, at the first art without one, so that naming every art of a large drawing
// is one walk over it rather than one per art.
class PageIds {
public:
    explicit PageIds(const Document& document) : document_(document) {}
    std::string of(const Art& art);

private:
    const Document& document_;
    std::optional<std::unordered_set<std::string_view>> used_;
};

// The box around an art's anchors and handles in artwork points (left, top, right, bottom); none
// for art without points.
std::optional<std::array<float, 4>> ControlBounds(const Document& document, const Art& art);

class ShownDocument {
public:
    enum class Change {
        None,    // the document is the one last seen
        Unseen,  // it changed, but not in anything the page draws (an object's name, say)
        Drawn,   // the revision moved
    };

    ShownDocument();
    ~ShownDocument();
    ShownDocument(const ShownDocument&) = delete;
    ShownDocument& operator=(const ShownDocument&) = delete;

    // Brings what is shown in line with the document. Throws SvgError when the document cannot
    // be written (a coordinate that is not a finite number, ...); what is shown stays as it was.
    Change update(const Document& document);

    uint64_t revision() const { return revision_; }
    // The document as last shown: what a change that cannot be written goes back to.
    const Document& shown() const { return shown_; }
    // Why the drawing cannot be shown at all (its inert form could not be made); empty normally.
    const std::string& error() const { return error_; }
    bool canvas() const { return canvas_; }
    // Why the drawing is drawn by the SVG renderer rather than from items; empty in canvas mode.
    const std::string& svgReason() const { return svgReason_; }

    // The answer to GET /api/document?since=R as JSON text: everything when `since` is absent,
    // older than the log or not a revision this document had; otherwise what changed since.
    std::string answer(std::optional<uint64_t> since) const;

private:
    // A run of top-level content of one container drawn by the SVG renderer.
    struct Part {
        int32_t container = 0;        // the element it lies in (0: the root, a layer's); < 0: a new layer
        std::vector<uint64_t> units;  // what it shows, in paint order: art ids, and file elements
                                      // (kElementUnit | index) that are no art
        std::string reason;           // why its first unit is not drawn from items
    };
    struct Item {
        ArtId art = 0;  // 0: an svg part
        std::string id;
        std::string body;                      // the item's JSON members after id and after, each led by a comma
        const ResolvedPaint* paint = nullptr;  // what the body was built with
        double scale = 1;
        std::unique_ptr<Part> part;
    };
    struct Logged {
        uint64_t revision = 0;
        std::vector<ArtId> touched;             // items added or changed (their paint order included)
        std::vector<std::string> touchedParts;  // the same for svg parts, by id
        std::vector<std::string> removed;       // ids of items gone
    };
    struct SourceFacts;
    struct Walk;

    std::string MappingJson(const Document& document) const;
    // The update for a change of a few top-level objects, made in place; none when the change is
    // one the whole walk must see.
    std::optional<Change> Patch(const Document& document, const std::vector<uint8_t>& dirty,
                                const std::vector<ArtId>& changed);
    // A new revision with what changed in it; `whole`: the page is sent everything anyway.
    void Log(bool whole, Logged change);
    const ResolvedPaint* Resolve(const ResolvedPaint* parent, const Paint& paint);

    bool started_ = false;
    uint64_t revision_ = 0;
    Document shown_;
    bool canvas_ = true;
    std::string svgReason_;
    std::string writtenSvg_, inertSvg_, error_;  // svg mode: the drawing written, and made inert

    std::vector<Item> items_;                               // canvas mode: paint order, bottom to top
    std::vector<int32_t> slotOf_;                           // by art id: its index in items_, -1 for none
    std::map<std::string, int32_t, std::less<>> partSlot_;  // by part id: its index in items_
    std::vector<uint8_t> inPart_;                           // by art id: 1 for top-level art an svg part shows
    std::deque<Logged> log_;                                // revisions after logBase_, oldest first
    size_t loggedIds_ = 0;
    uint64_t logBase_ = 0;  // a page at this revision or later can be sent a delta

    std::shared_ptr<const SvgSource> factsOf_;
    std::unique_ptr<SourceFacts> facts_;
    // Resolved paints by (container's paint, object's attributes); the Paint is kept so that its
    // attributes, whose address is the key, outlive the entry.
    std::map<std::pair<const ResolvedPaint*, const void*>, std::pair<Paint, std::unique_ptr<ResolvedPaint>>> paints_;
};

}  // namespace wb
