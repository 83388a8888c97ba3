// The workbench's document model: what our host keeps of a drawing. Plain values, copyable, so an
// undo step is a snapshot of the whole document and handles stay valid across undo and redo; the
// copies share the art objects they have in common (model/art_table.h).
#pragma once

#include "cw_base.h"
#include "model/art_table.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wb {

// Art and layer identities (ArtId: model/art_table.h). The CWArt / CWLayer handles handed to the
// module are these numbers (never 0), so a handle to art that no longer exists is recognised
// instead of followed.
using LayerId = uint32_t;

// The SVG presentation of an object: its presentation attributes and "style", in source order.
// New art gets the current paint (no fill, black stroke of 1 point). A value shared by the objects
// that look alike (most of a drawing, as read), so a copy costs a pointer.
class Paint {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    Paint() = default;
    explicit Paint(Attributes attributes);

    const Attributes& attributes() const;
    bool operator==(const Paint& other) const;

private:
    std::shared_ptr<const Attributes> attributes_;  // null for none
};

// The XML tree a document was read from; defined by the SVG reader and kept, unchanged, so that
// export can rewrite only what the document changed.
struct SvgSource;

struct Art {
    ArtId id = 0;
    int16_t type = CW_ART_PATH;  // CW_ART_GROUP, CW_ART_PATH or CW_ART_COMPOUND_PATH
    LayerId layer = 0;
    ArtId parent = 0;                     // 0 when the art sits directly in its layer
    std::vector<ArtId> children;          // groups and compound paths: paint order, bottom to top
    std::vector<CWPathSegment> segments;  // paths: the anchors
    bool closed = false;
    int32_t userAttributes = 0;  // CW_ATTR_* bits but the selection's (ArtTable::mark)
    Paint paint;
    std::string name;
    bool centerPointVisible = false;
    std::string svgId;        // the id attribute; a fresh unique one for new art
    int32_t sourceNode = -1;  // the element it came from in Document::source; -1: new
    // New art copied from art of the file: that art's element, so that a copy replacing its
    // original is written in the original's place among the file's other elements; -1 otherwise.
    int32_t copiedFrom = -1;
    bool changed = true;  // differs from its source element (true for new art)
};

struct Layer {
    LayerId id = 0;
    std::string name;
    CWRGBColor color{0x4F00, 0x8000, 0xFF00};
    bool locked = false;
    bool visible = true;
    std::vector<ArtId> art;   // top-level art: paint order, bottom to top
    int32_t sourceNode = -1;  // the <g> it came from; -1 for a layer we made
    bool changed = true;
};

struct Document {
    std::vector<Layer> layers;  // paint order, bottom to top (layerGetFirst: the top)
    ArtTable art;               // every live art object, by id
    LayerId currentLayer = 0;
    std::map<std::string, double> dictionary;
    int16_t rulerUnits = CW_RULER_POINTS;
    CWRealRect page{0.0f, 1000.0f, 1000.0f, 0.0f};  // artwork rectangle of the page
    ArtId nextArtId = 1;
    LayerId nextLayerId = 1;
    std::shared_ptr<const SvgSource> source;  // null for a document not read from a file
};

// ---- helpers shared by the host, the SVG reader and tests --------------------------------------

// The paint new art gets: no fill, black stroke of 1 point.
Paint defaultPaint();

// A new empty document: page 1000 x 1000 points, one layer "Layer 1", which is current.
Document newDocument();

// Art by id, null for none. The writable one clones art the document shares with a copy of it.
Art* findArt(Document& document, ArtId id);
const Art* findArt(const Document& document, ArtId id);
Layer* findLayer(Document& document, LayerId id);
const Layer* findLayer(const Document& document, LayerId id);

// Adds a layer on top of the others; the first layer added becomes current. Returns its id.
LayerId addLayer(Document& document, std::string name);

// Adds art on top of the layer (parent 0) or inside the group or compound path `parent` (on top
// of its children). The art gets a fresh id (art.id is ignored), its layer and parent are set and
// it is not selected; its children must be empty (add them
// afterwards with this art as parent). Returns the new id. Throws std::invalid_argument for an
// unknown layer or parent.
ArtId addArt(Document& document, Art art, LayerId layer, ArtId parent = 0);

// An anchor with both handles retracted.
CWPathSegment cornerSegment(float x, float y);

// An id attribute no art of the document uses, derived from the art id ("cw-path-12").
std::string freshSvgId(const Document& document, const Art& art);
// The same with the question whether other art uses a candidate answered by the caller, who can
// gather the ids in use once when naming many art.
std::string freshSvgId(const Art& art, const std::function<bool(const std::string&)>& usedByOthers);

// The siblings list that holds art: its parent's children or its layer's art; null when the art
// is not placed.
std::vector<ArtId>* siblingsOf(Document& document, const Art& art);
const std::vector<ArtId>* siblingsOf(const Document& document, const Art& art);

// Every art id in paint order from the bottom: layers bottom to top, each container before its
// children.
std::vector<ArtId> paintOrder(const Document& document);

// The same walk with the art found by `find` (ArtId -> art pointer, null for none), handing each
// placed object to `visit`: for callers that keep their own table of the art.
template <typename Find, typename Visit>
void forEachInPaintOrder(const Document& document, Find&& find, Visit&& visit) {
    const auto walk = [&](const auto& self, ArtId id) -> void {
        auto* art = find(id);
        if (art == nullptr) return;
        visit(*art);
        for (ArtId child : art->children) self(self, child);
    };
    for (const Layer& layer : document.layers)
        for (ArtId id : layer.art) walk(walk, id);
}

}  // namespace wb
