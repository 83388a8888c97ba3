/*
 * Builds and queries the values of a document: paint, layers, art and SVG ids. Layers list their
 * top-level art by id and art lists its children by id, while the objects themselves live in the
 * art table, so addArt has to update both the container's list and the table. siblingsOf leads
 * from an object back to the list it belongs in, and paintOrder walks those lists down from the
 * layers.
 */
#include "model/document.h"

#include <algorithm>
#include <stdexcept>

namespace wb {

// An empty list is stored as null, the same state as a default Paint, so attributes() has to
// supply a static empty list for it.
Paint::Paint(Attributes attributes)
    : attributes_(attributes.empty() ? nullptr : std::make_shared<const Attributes>(std::move(attributes))) {}

const Paint::Attributes& Paint::attributes() const {
    static const Attributes kNone;
    return attributes_ ? *attributes_ : kNone;
}

bool Paint::operator==(const Paint& other) const {
    // The pointer test settles copies of one value cheaply; paints built separately are compared
    // by content, where the order of the attributes counts.
    return attributes_ == other.attributes_ || attributes() == other.attributes();
}

Paint defaultPaint() {
    // One value for all new art: copies share it.
    static const Paint kDefault({{"fill", "none"}, {"stroke", "#000000"}, {"stroke-width", "1"}});
    return kDefault;
}

Document newDocument() {
    Document document;
    addLayer(document, "Layer 1");
    return document;
}

Art* findArt(Document& document, ArtId id) { return document.art.edit(id); }

const Art* findArt(const Document& document, ArtId id) { return document.art.find(id); }

// The pointer leads into the layers vector, so adding a layer may leave it dangling.
Layer* findLayer(Document& document, LayerId id) {
    for (Layer& layer : document.layers)
        if (layer.id == id) return &layer;
    return nullptr;
}

const Layer* findLayer(const Document& document, LayerId id) {
    for (const Layer& layer : document.layers)
        if (layer.id == id) return &layer;
    return nullptr;
}

LayerId addLayer(Document& document, std::string name) {
    Layer layer;
    layer.id = document.nextLayerId++;
    layer.name = std::move(name);
    document.layers.push_back(std::move(layer));
    // 0 stands for no current layer, as layer ids start at 1.
    if (document.currentLayer == 0) document.currentLayer = document.layers.back().id;
    return document.layers.back().id;
}

ArtId addArt(Document& document, Art art, LayerId layerId, ArtId parentId) {
    Layer* layer = findLayer(document, layerId);
    if (layer == nullptr) throw std::invalid_argument("addArt: no layer " + std::to_string(layerId));
    Art* parent = nullptr;
    if (parentId != 0) {
        parent = findArt(document, parentId);
        if (parent == nullptr || parent->type == CW_ART_PATH)
            throw std::invalid_argument("addArt: no group or compound path " + std::to_string(parentId));
    }
    // Both checks come first, so a refused call uses up no id.
    art.id = document.nextArtId++;
    art.layer = layerId;
    art.parent = parentId;
    art.children.clear();
    const ArtId id = art.id;
    if (parent != nullptr) {
        // The parent is already this document's own writable object, so a snapshot that shared it
        // keeps its old child list.
        parent->children.push_back(id);
        parent->changed = true;
    } else {
        layer->art.push_back(id);
        layer->changed = true;
    }
    document.art.insert(std::move(art));
    return id;
}

CWPathSegment cornerSegment(float x, float y) {
    CWPathSegment segment{};
    segment.anchor = {x, y};
    segment.in = {x, y};
    segment.out = {x, y};
    segment.corner = 1;
    return segment;
}

std::string freshSvgId(const Document& document, const Art& art) {
    return freshSvgId(art, [&](const std::string& candidate) {
        // The object's own present id does not count as taken, so it may be given the same one
        // again.
        return std::any_of(document.art.begin(), document.art.end(),
                           [&](const auto& entry) { return entry.first != art.id && entry.second.svgId == candidate; });
    });
}

std::string freshSvgId(const Art& art, const std::function<bool(const std::string&)>& usedByOthers) {
    const char* kind = art.type == CW_ART_GROUP ? "group" : art.type == CW_ART_COMPOUND_PATH ? "compound" : "path";
    const std::string base = "cw-" + std::string(kind) + "-" + std::to_string(art.id);
    std::string candidate = base;
    // With cw-path-12 and cw-path-12-2 both taken, the result is cw-path-12-3.
    for (int suffix = 2; usedByOthers(candidate); ++suffix) candidate = base + "-" + std::to_string(suffix);
    return candidate;
}

std::vector<ArtId>* siblingsOf(Document& document, const Art& art) {
    // The parent decides before the layer does, since nested art carries a layer id too.
    if (art.parent != 0) {
        Art* parent = findArt(document, art.parent);
        return parent == nullptr ? nullptr : &parent->children;
    }
    Layer* layer = findLayer(document, art.layer);
    return layer == nullptr ? nullptr : &layer->art;
}

const std::vector<ArtId>* siblingsOf(const Document& document, const Art& art) {
    if (art.parent != 0) {
        const Art* parent = findArt(document, art.parent);
        return parent == nullptr ? nullptr : &parent->children;
    }
    const Layer* layer = findLayer(document, art.layer);
    return layer == nullptr ? nullptr : &layer->art;
}

std::vector<ArtId> paintOrder(const Document& document) {
    std::vector<ArtId> out;
    // The document is const here, so the lookup picks the findArt that never clones.
    forEachInPaintOrder(
        document, [&](ArtId id) { return findArt(document, id); }, [&](const Art& art) { out.push_back(art.id); });
    return out;
}

}  // namespace wb
