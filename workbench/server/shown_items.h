// What the shown document's pieces share: what a served file allows of drawing it from items, and
// the walk over the document that builds the page's items.
#pragma once

#include "server/shown_document.h"
#include "svg/svg_paint.h"
#include "svg/svg_source.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// What the served file says about drawing it from items, found once per file.
struct ShownDocument::SourceFacts {
    std::string unfaithful;  // what keeps the whole drawing from being drawn from items
    ResolvedPaint root;      // the root element's paint
    double rootScale = 1;
    std::map<int32_t, ResolvedPaint> layers;        // a layer element's paint
    std::vector<std::optional<double>> spaceScale;  // per SvgSource::spaces
    // Why an element cannot be drawn from items: a shape's own attributes; a group's or layer's
    // children that are no art; all of anything else that draws. -1: nothing; else in `reasons`.
    std::vector<int16_t> reasonOf;
    std::vector<std::string> reasons;
    // The root's and the layers' children that draw but are no art, by container, in file order.
    std::map<int32_t, std::vector<int32_t>> others;
    // The text of every outermost definition (paint servers, clip paths, masks, markers, filters,
    // symbols, defs): what an svg part may refer to, wherever it lies in the file.
    std::string definitions;
    std::vector<ArtId> artOf;  // by element: the art read from it, 0 for none
    std::optional<std::map<std::string_view, int32_t, std::less<>>> byId;  // elements by id, when asked

    SourceFacts(const SvgSource* source, const Document& document);

    void Refuse(std::string why);

    int16_t Reason(std::string why);

    const std::string* ReasonOf(int32_t element) const;

    // Notes what in an element's content a canvas cannot draw; returns the first such reason of
    // the whole content (-1: none).
    int16_t Scan(const SvgSource& source, int32_t element, bool drawn);

    // The element a same-document reference (#id) names, or -1.
    int32_t Named(const SvgSource& source, std::string_view reference);
};

// One walk over the document in paint order.
struct ShownDocument::Walk {
    ShownDocument& shown;
    const Document& document;
    const std::vector<uint8_t>* dirty;  // by art id; null: every item is built anew
    std::vector<Item>& items;
    std::vector<int32_t>& reused;  // per item: the index in shown.items_ whose body it keeps, or -1
    std::string why;               // why the top-level object at hand cannot be drawn from items
    PageIds pageIds{document};
    int32_t run = -1;  // the svg part open at the top of `items`, or -1
    size_t parts = 0;

    bool Dirty(ArtId id) const { return dirty == nullptr || id >= dirty->size() || (*dirty)[id] != 0; }

    // Art directly in a layer (or the root): items when it can be drawn so, else part of an svg part.
    void TopLevel(const Art& art, const ResolvedPaint* paint, double scale, int32_t container,
                  const std::string& forced);

    // A drawn element of the file that is no art.
    void Other(int32_t element, int32_t container);

    void InPart(int32_t container, uint64_t unit, std::string id);

    void Container(const Art& art, const ResolvedPaint* paint, double scale);

    void Refuse(std::string reason);

    void Shape(const Art& art, const ResolvedPaint* container, double scale);

    // What a layer gives the art directly in it: the container its svg parts lie in, its paint and
    // stroke scale, and why none of it can be drawn from items (empty: it may).
    struct LayerSetting {
        int32_t container;
        const ResolvedPaint* paint;
        double scale;
        std::string forced;
    };
    LayerSetting Setting(const Layer& layer) const;

    // Whether art of the file still stands where the file had it, directly in `container`.
    bool Present(int32_t element, int32_t container) const;

    // Every layer's content in paint order. A drawn element of the file that is no art keeps its
    // place after the object the file has before it (of those still there), and new art written
    // after that object goes between them, as a save writes it.
    void Layers();

    bool AnyDirty(const Art& art) const;

    // The drawn elements a part's elements <use>, and those they use, that the file's definitions
    // lack: the part carries them among its own.
    std::string UseTargets(const std::vector<int32_t>& roots);

    // The svg parts' bodies: kept from the last update where nothing in them changed, else cut
    // out of the drawing as a save writes it. Returns why the parts cannot be shown (empty: they can).
    std::string Parts(bool wasCanvas);

    std::string Body(const Item& item, const std::vector<const Art*>& paths, const ResolvedPaint& paint, double scale);
};

}  // namespace wb
