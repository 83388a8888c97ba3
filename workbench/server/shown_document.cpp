#include "server/shown_document.h"

#include "svg/svg_inert.h"
#include "svg/svg_paint.h"
#include "svg/svg_reader.h"
#include "svg/svg_source.h"
#include "svg/svg_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

namespace wb {

namespace {

// A transform counts as uniform (a stroke width scales by one factor) when its two axes differ in
// length, or stand off square, by less than this part of their length: the width is then out by
// less than a millionth.
constexpr double kUniformTolerance = 1e-6;
// The change log keeps at most this many revisions and ids; a page further behind gets a full copy.
constexpr size_t kLogRevisions = 256;
constexpr size_t kLogIds = size_t{1} << 18;
// Resolved paints kept for reuse; a drawing with more distinct ones starts the cache over.
constexpr size_t kMaxPaints = 1u << 14;
// Longer ids are not taken as item ids (the object is then shown through the SVG renderer).
constexpr size_t kMaxItemId = 256;
// Each svg part splits the canvas below it from the one above, and the page keeps a canvas of the
// view's size for each: a drawing cut into more parts is drawn by the SVG renderer as a whole.
constexpr size_t kMaxSvgParts = 16;
// A unit of an svg part that is a file element rather than art.
constexpr uint64_t kElementUnit = uint64_t{1} << 32;
// References followed from an svg part to the drawn elements it uses.
constexpr size_t kMaxUseTargets = 256;

// The uniform scale of a transform, none when it stretches, skews or flattens.
std::optional<double> UniformScale(const Affine& m) {
    const double x = std::hypot(m.a, m.b), y = std::hypot(m.c, m.d);
    if (!(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    if (std::fabs(x - y) > kUniformTolerance * x || std::fabs(m.a * m.c + m.b * m.d) > kUniformTolerance * x * y)
        return std::nullopt;
    return std::sqrt(x * y);
}

// Ids the page may take as they stand: what editors write, nothing a page could misread.
bool IsPlainId(std::string_view id) {
    if (id.empty() || id.size() > kMaxItemId) return false;
    return std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '-' || ch == '.' || ch == ':';
    });
}

// A shape's own transform the reader applied to its points; one that scales would scale the
// stroke as well, which the item's width does not follow. Moves and turns are fine.
bool TransformKeepsLengths(std::string_view value) {
    size_t at = 0;
    while (true) {
        while (at < value.size() &&
               (value[at] == ',' || value[at] == ' ' || value[at] == '\t' || value[at] == '\n' || value[at] == '\r'))
            ++at;
        if (at >= value.size()) return true;
        const std::string_view rest = value.substr(at);
        if (!rest.starts_with("translate") && !rest.starts_with("rotate")) return false;
        const size_t close = rest.find(')');
        if (close == std::string_view::npos) return false;
        at += close + 1;
    }
}

Paint::Attributes PaintAttributesOf(const SvgSource& source, int32_t element) {
    Paint::Attributes out;
    for (const SvgAttribute& a : source.AttributesOf(element))
        if (const std::string_view name = source.AttributeName(a); IsPaintAttribute(name))
            out.emplace_back(name, source.AttributeValue(a));
    return out;
}

void AppendNumber(std::string& out, float v) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v);
    out.append(text, written.ptr);
}

void AppendColor(std::string& out, const SolidColor& c) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\"#";
    for (const uint8_t channel : {c.red, c.green, c.blue}) {
        out += kHex[channel >> 4];
        out += kHex[channel & 15];
    }
    out += '"';
}

void AppendPoint(std::string& out, CWRealPoint p) {
    AppendNumber(out, p.x);
    out += ' ';
    AppendNumber(out, p.y);
}

bool Retracted(CWRealPoint handle, CWRealPoint anchor) { return handle.x == anchor.x && handle.y == anchor.y; }

// The subpaths an item draws: the path itself, or a compound path's paths.
std::vector<const Art*> SubpathsOf(const Document& document, const Art& art) {
    std::vector<const Art*> paths;
    if (art.type == CW_ART_PATH) paths.push_back(&art);
    for (const ArtId child : art.children)
        if (const Art* sub = findArt(document, child); sub != nullptr && sub->type == CW_ART_PATH) paths.push_back(sub);
    return paths;
}

}  // namespace

// ---- page ids and bounds ------------------------------------------------------------------------

std::string PageIds::of(const Art& art) {
    if (!art.svgId.empty()) return art.svgId;
    if (!used_) {
        used_.emplace();
        for (const auto& [id, other] : document_.art)
            if (!other.svgId.empty()) used_->insert(other.svgId);
    }
    return freshSvgId(art, [this](const std::string& candidate) { return used_->contains(candidate); });
}

std::optional<std::array<float, 4>> ControlBounds(const Document& document, const Art& art) {
    std::optional<std::array<float, 4>> box;
    const auto add = [&](CWRealPoint p) {
        if (!box) box = std::array<float, 4>{p.x, p.y, p.x, p.y};
        auto& b = *box;
        b[0] = std::min(b[0], p.x);
        b[1] = std::max(b[1], p.y);
        b[2] = std::max(b[2], p.x);
        b[3] = std::min(b[3], p.y);
    };
    for (const CWPathSegment& s : art.segments) {
        add(s.anchor);
        add(s.in);
        add(s.out);
    }
    for (const ArtId child : art.children)
        if (const Art* sub = findArt(document, child))
            if (const auto inner = ControlBounds(document, *sub)) {
                add({(*inner)[0], (*inner)[1]});
                add({(*inner)[2], (*inner)[3]});
            }
    return box;
}

// ---- what a file allows ------------------------------------------------------------------------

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

    SourceFacts(const SvgSource* source, const Document& document) {
        if (source == nullptr) return;
        root = ResolvePaint(ResolvedPaint{}, PaintAttributesOf(*source, 0));
        // What the root passes on to all it holds (its opacity, say) is only faithful drawn as a whole.
        if (const ResolvedPaint inside = ResolvePaint(root, {}); !inside.unfaithful.empty()) Refuse(inside.unfaithful);
        for (const Affine& space : source->spaces) spaceScale.push_back(UniformScale(space));
        const std::optional<double> scale = UniformScale(source->ToArt(0));
        if (!scale) Refuse("the drawing's viewBox stretches it");
        rootScale = scale.value_or(1);
        reasonOf.assign(source->elements.size(), -1);
        Scan(*source, 0, true);
        for (int32_t element = 0; element < static_cast<int32_t>(source->elements.size()); ++element) {
            const SvgElement& e = source->elements[element];
            if (e.role == SvgRole::Layer)
                layers.emplace(element, ResolvePaint(root, PaintAttributesOf(*source, element)));
            if (e.role == SvgRole::Other && reasonOf[element] >= 0 && e.parent >= 0 &&
                (e.parent == 0 || source->elements[e.parent].role == SvgRole::Layer))
                others[e.parent].push_back(element);
        }
        artOf.assign(source->elements.size(), 0);
        for (const auto& [id, art] : document.art)
            if (art.sourceNode > 0 && static_cast<size_t>(art.sourceNode) < artOf.size()) artOf[art.sourceNode] = id;
    }

    void Refuse(std::string why) {
        if (unfaithful.empty()) unfaithful = std::move(why);
    }

    int16_t Reason(std::string why) {
        const auto known = std::find(reasons.begin(), reasons.end(), why);
        if (known != reasons.end()) return static_cast<int16_t>(known - reasons.begin());
        reasons.push_back(std::move(why));
        return static_cast<int16_t>(reasons.size() - 1);
    }

    const std::string* ReasonOf(int32_t element) const {
        if (element < 0 || static_cast<size_t>(element) >= reasonOf.size() || reasonOf[element] < 0) return nullptr;
        return &reasons[static_cast<size_t>(reasonOf[element])];
    }

    // Notes what in an element's content a canvas cannot draw; returns the first such reason of
    // the whole content (-1: none).
    int16_t Scan(const SvgSource& source, int32_t element, bool drawn) {
        const SvgElement& e = source.elements[element];
        const std::string_view prefix =
            e.prefixSize > 0 ? source.Name(element).substr(0, e.prefixSize - 1) : std::string_view();
        if (source.NamespaceOf(element, prefix) != kSvgNamespace) return -1;  // drawn by no one
        const std::string_view name = source.LocalName(element);
        // A sheet may restyle anything, the items included.
        if (name == "style") {
            Refuse("a <style> sheet");
            return -1;
        }
        constexpr std::string_view kShapes[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
        // Never drawn where they stand; what refers to them (paint, clip-path, use, ...) is refused.
        constexpr std::string_view kUndrawn[] = {"defs",           "metadata",       "title",  "desc",         "symbol",
                                                 "clipPath",       "mask",           "marker", "pattern",      "filter",
                                                 "linearGradient", "radialGradient", "script", "foreignObject"};
        // Of those, what an svg part may refer to.
        constexpr std::string_view kDefinitions[] = {"defs",    "symbol", "clipPath",       "mask",          "marker",
                                                     "pattern", "filter", "linearGradient", "radialGradient"};
        bool container = name == "g" || (name == "svg" && element == 0);
        if (std::find(std::begin(kUndrawn), std::end(kUndrawn), name) != std::end(kUndrawn)) {
            if (drawn && std::find(std::begin(kDefinitions), std::end(kDefinitions), name) != std::end(kDefinitions))
                (definitions += source.text.substr(e.start, e.end - e.start)) += '\n';
            drawn = false;
            container = true;
        }
        int16_t own = -1;
        if (drawn && std::find(std::begin(kShapes), std::end(kShapes), name) != std::end(kShapes)) {
            if (const auto transform = source.Attribute(element, "transform");
                transform && !TransformKeepsLengths(*transform))
                own = Reason("a shape whose own transform scales its stroke");
            else if (source.Attribute(element, "pathLength"))
                own = Reason("a shape with a pathLength");
            return reasonOf[element] = own;
        }
        if (drawn && !container) own = Reason("a <" + std::string(name) + "> element");
        int16_t inside = -1, notArt = -1;
        for (const int32_t child : e.children) {
            const int16_t found = Scan(source, child, drawn);
            if (inside < 0) inside = found;
            if (notArt < 0 && source.elements[child].role == SvgRole::Other) notArt = found;
        }
        // Art is judged by its own element; a container by the children that are no art.
        const bool art = e.role == SvgRole::Root || e.role == SvgRole::Layer || e.role == SvgRole::Group;
        reasonOf[element] = art ? notArt : own >= 0 ? own : inside;
        return own >= 0 ? own : inside;
    }

    // The element a same-document reference (#id) names, or -1.
    int32_t Named(const SvgSource& source, std::string_view reference) {
        if (!reference.starts_with('#')) return -1;
        if (!byId) {
            byId.emplace();
            for (int32_t element = 0; element < static_cast<int32_t>(source.elements.size()); ++element)
                if (const std::string_view id = source.Id(element); !id.empty()) byId->emplace(id, element);
        }
        const auto found = byId->find(reference.substr(1));
        return found == byId->end() ? -1 : found->second;
    }
};

// ---- building items -----------------------------------------------------------------------------

const ResolvedPaint* ShownDocument::Resolve(const ResolvedPaint* parent, const Paint& paint) {
    const auto key = std::pair{parent, static_cast<const void*>(&paint.attributes())};
    auto found = paints_.find(key);
    if (found == paints_.end())
        found = paints_
                    .emplace(key, std::pair{paint,
                                            std::make_unique<ResolvedPaint>(ResolvePaint(*parent, paint.attributes()))})
                    .first;
    return found->second.second.get();
}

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
                  const std::string& forced) {
        const size_t mark = items.size();
        why = forced;
        if (why.empty()) Container(art, paint, scale);
        if (why.empty()) {
            if (items.size() > mark) run = -1;
            return;
        }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(mark), items.end());
        reused.resize(mark);
        if ((art.userAttributes & CW_ATTR_HIDDEN) != 0) return;
        InPart(container, art.id, "#a" + std::to_string(art.id));
    }

    // A drawn element of the file that is no art.
    void Other(int32_t element, int32_t container) {
        why = *shown.facts_->ReasonOf(element);
        InPart(container, kElementUnit | static_cast<uint64_t>(element), "#e" + std::to_string(element));
    }

    void InPart(int32_t container, uint64_t unit, std::string id) {
        if (run < 0 || items[static_cast<size_t>(run)].part->container != container) {
            Item item;
            item.id = std::move(id);
            item.part = std::make_unique<Part>();
            item.part->container = container;
            item.part->reason = why;
            run = static_cast<int32_t>(items.size());
            items.push_back(std::move(item));
            reused.push_back(-1);
            ++parts;
        }
        items[static_cast<size_t>(run)].part->units.push_back(unit);
    }

    void Container(const Art& art, const ResolvedPaint* paint, double scale) {
        if ((art.userAttributes & CW_ATTR_HIDDEN) != 0) return;
        if (art.type != CW_ART_GROUP) return Shape(art, paint, scale);
        const ResolvedPaint* inner = shown.Resolve(paint, art.paint);
        const SvgSource* source = document.source.get();
        if (source != nullptr && art.sourceNode > 0 && static_cast<size_t>(art.sourceNode) < source->elements.size()) {
            if (source->elements[art.sourceNode].role == SvgRole::Group)
                if (const std::string* reason = shown.facts_->ReasonOf(art.sourceNode)) Refuse(*reason);
            const int32_t space = source->elements[art.sourceNode].space;
            if (space >= 0 && static_cast<size_t>(space) < shown.facts_->spaceScale.size()) {
                const std::optional<double> own = shown.facts_->spaceScale[space];
                if (!own) Refuse("a group whose transform stretches or skews it");
                scale = own.value_or(scale);
            }
        }
        for (const ArtId child : art.children)
            if (const Art* sub = findArt(document, child)) Container(*sub, inner, scale);
    }

    void Refuse(std::string reason) {
        if (why.empty()) why = std::move(reason);
    }

    void Shape(const Art& art, const ResolvedPaint* container, double scale) {
        const ResolvedPaint* paint = shown.Resolve(container, art.paint);
        if (!paint->unfaithful.empty()) Refuse(paint->unfaithful);
        if (!paint->visible) return;
        const SvgSource* source = document.source.get();
        // A shape's own transform and pathLength go when it is written anew.
        if (!art.changed && source != nullptr && art.sourceNode > 0 &&
            static_cast<size_t>(art.sourceNode) < source->elements.size() &&
            source->elements[art.sourceNode].role == SvgRole::Shape)
            if (const std::string* reason = shown.facts_->ReasonOf(art.sourceNode)) Refuse(*reason);
        const std::vector<const Art*> paths = SubpathsOf(document, art);
        if (std::none_of(paths.begin(), paths.end(), [](const Art* p) { return !p->segments.empty(); })) return;
        Item item;
        item.art = art.id;
        item.id = pageIds.of(art);
        if (!IsPlainId(item.id)) Refuse("an id the page does not take as it stands");
        if (!why.empty()) return;  // the object goes to an svg part: no item is built for it
        item.paint = paint;
        item.scale = scale;
        bool changed = Dirty(art.id);
        for (const ArtId child : art.children) changed = changed || Dirty(child);
        const int32_t before = art.id < shown.slotOf_.size() ? shown.slotOf_[art.id] : -1;
        if (!changed && before >= 0 && shown.items_[before].paint == paint && shown.items_[before].scale == scale &&
            shown.items_[before].id == item.id) {
            reused.push_back(before);
        } else {
            reused.push_back(-1);
            item.body = Body(item, paths, *paint, scale);
        }
        items.push_back(std::move(item));
    }

    // What a layer gives the art directly in it: the container its svg parts lie in, its paint and
    // stroke scale, and why none of it can be drawn from items (empty: it may).
    struct LayerSetting {
        int32_t container;
        const ResolvedPaint* paint;
        double scale;
        std::string forced;
    };
    LayerSetting Setting(const Layer& layer) const {
        const SourceFacts& facts = *shown.facts_;
        LayerSetting out{layer.sourceNode >= 0 ? layer.sourceNode : -1 - static_cast<int32_t>(layer.id),
                         &facts.root,
                         facts.rootScale,
                         {}};
        if (const auto own = facts.layers.find(layer.sourceNode); layer.sourceNode > 0 && own != facts.layers.end()) {
            out.paint = &own->second;
            const int32_t space = document.source->elements[layer.sourceNode].space;
            if (space >= 0) {
                const std::optional<double> layerScale = facts.spaceScale[space];
                if (!layerScale) out.forced = "a layer whose transform stretches or skews it";
                out.scale = layerScale.value_or(out.scale);
            }
        }
        return out;
    }

    // Whether art of the file still stands where the file had it, directly in `container`.
    bool Present(int32_t element, int32_t container) const {
        const SvgSource& source = *document.source;
        const SvgRole role = source.elements[element].role;
        if (role == SvgRole::Layer)
            return std::any_of(document.layers.begin(), document.layers.end(),
                               [&](const Layer& layer) { return layer.sourceNode == element; });
        if (role != SvgRole::Group && role != SvgRole::Shape) return false;
        const Art* art = findArt(document, shown.facts_->artOf[element]);
        if (art == nullptr || art->parent != 0 || art->sourceNode != element) return false;
        const Layer* layer = findLayer(document, art->layer);
        return layer != nullptr && layer->sourceNode == container;
    }

    // Every layer's content in paint order. A drawn element of the file that is no art keeps its
    // place after the object the file has before it (of those still there), and new art written
    // after that object goes between them, as a save writes it.
    void Layers() {
        const SourceFacts& facts = *shown.facts_;
        std::map<int32_t, std::vector<int32_t>> after, atStart;  // by the object before (or container)
        for (const auto& [container, list] : facts.others) {
            const std::vector<int32_t>& siblings = document.source->elements[container].children;
            for (const int32_t element : list) {
                auto at = std::lower_bound(siblings.begin(), siblings.end(), element);
                int32_t anchor = -1;
                while (anchor < 0 && at != siblings.begin())
                    if (--at; Present(*at, container)) anchor = *at;
                (anchor < 0 ? atStart[container] : after[anchor]).push_back(element);
            }
        }
        using Pending = const std::vector<int32_t>*;
        const auto anchoredOn = [&](int32_t element) -> Pending {
            const auto found = after.find(element);
            return found == after.end() ? nullptr : &found->second;
        };
        const auto flush = [&](Pending& pending) {
            if (pending != nullptr)
                for (const int32_t element : *pending) Other(element, document.source->elements[element].parent);
            pending = nullptr;
        };
        Pending root = nullptr;
        if (const auto first = atStart.find(0); first != atStart.end()) root = &first->second;
        flush(root);
        for (const Layer& layer : document.layers) {
            const auto [container, paint, scale, forced] = Setting(layer);
            if (layer.sourceNode > 0) flush(root);  // the layer's element is kept in the root
            Pending inLayer = nullptr;
            if (const auto first = atStart.find(layer.sourceNode);
                layer.visible && layer.sourceNode > 0 && first != atStart.end())
                inLayer = &first->second;
            flush(inLayer);
            // Art outside any layer of the file sits in the root among its other elements.
            Pending& pending = layer.sourceNode == 0 ? root : inLayer;
            const bool withOthers = layer.sourceNode >= 0 && facts.others.contains(layer.sourceNode);
            for (const ArtId id : layer.art) {
                const Art* art = findArt(document, id);
                if (art == nullptr) continue;
                const bool kept = withOthers && art->sourceNode > 0 && Present(art->sourceNode, layer.sourceNode);
                if (kept && (layer.visible || layer.sourceNode == 0)) flush(pending);
                if (layer.visible) TopLevel(*art, paint, scale, container, forced);
                if (kept) pending = anchoredOn(art->sourceNode);
            }
            if (layer.visible && layer.sourceNode > 0) flush(inLayer);
            if (layer.sourceNode > 0) root = anchoredOn(layer.sourceNode);
        }
        flush(root);
    }

    bool AnyDirty(const Art& art) const {
        if (Dirty(art.id)) return true;
        return std::any_of(art.children.begin(), art.children.end(), [&](ArtId child) {
            const Art* sub = findArt(document, child);
            return sub == nullptr || AnyDirty(*sub);
        });
    }

    // The drawn elements a part's elements <use>, and those they use, that the file's definitions
    // lack: the part carries them among its own.
    std::string UseTargets(const std::vector<int32_t>& roots) {
        const SvgSource& source = *document.source;
        std::vector<int32_t> pending = roots, taken;
        std::string out;
        const auto inDefinitions = [&](int32_t element) {
            for (int32_t at = element; at > 0; at = source.elements[at].parent) {
                const std::string_view name = source.LocalName(at);
                if (name == "defs" || name == "symbol" || name == "pattern" || name == "clipPath" || name == "mask" ||
                    name == "marker")
                    return true;
            }
            return false;
        };
        while (!pending.empty() && taken.size() < kMaxUseTargets) {
            const int32_t root = pending.back();
            pending.pop_back();
            const uint32_t end = source.elements[root].end;
            for (int32_t element = root;
                 element < static_cast<int32_t>(source.elements.size()) && source.elements[element].start < end;
                 ++element) {
                if (source.LocalName(element) != "use") continue;
                std::optional<std::string_view> href = source.Attribute(element, "href");
                if (!href) href = source.Attribute(element, "xlink:href");
                const int32_t target = href ? shown.facts_->Named(source, *href) : -1;
                if (target <= 0 || inDefinitions(target) ||
                    std::find(taken.begin(), taken.end(), target) != taken.end())
                    continue;
                taken.push_back(target);
                pending.push_back(target);
                const SvgElement& e = source.elements[target];
                (out += source.text.substr(e.start, e.end - e.start)) += '\n';
            }
        }
        return out;
    }

    // The svg parts' bodies: kept from the last update where nothing in them changed, else cut
    // out of the drawing as a save writes it. Returns why the parts cannot be shown (empty: they can).
    std::string Parts(bool wasCanvas) {
        std::vector<size_t> wanted;
        for (size_t p = 0; p < items.size(); ++p) {
            if (!items[p].part) continue;
            const Part& part = *items[p].part;
            if (const auto old = shown.partSlot_.find(items[p].id); wasCanvas && old != shown.partSlot_.end()) {
                const Part& was = *shown.items_[old->second].part;
                const bool same = was.container == part.container && was.units == part.units &&
                                  std::none_of(part.units.begin(), part.units.end(), [&](uint64_t unit) {
                                      if ((unit & kElementUnit) != 0) return false;
                                      const Art* art = findArt(document, static_cast<ArtId>(unit));
                                      return art == nullptr || AnyDirty(*art);
                                  });
                if (same) {
                    reused[p] = old->second;
                    continue;
                }
            }
            wanted.push_back(p);
        }
        if (wanted.empty()) return {};
        std::vector<int32_t> tags;
        std::vector<ArtId> art;
        for (const size_t p : wanted) {
            const Part& part = *items[p].part;
            if (part.container > 0) tags.push_back(part.container);
            for (const uint64_t unit : part.units)
                if ((unit & kElementUnit) == 0) art.push_back(static_cast<ArtId>(unit));
        }
        const SvgExcerpts written = WriteSvgExcerpts(document, tags, art);
        const SvgSource* source = document.source.get();
        const auto nameOf = [&](int32_t element) {
            return source ? std::string(source->Name(element)) : std::string("svg");
        };
        const auto dump = [](const std::string& text) {
            return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        };
        for (const size_t p : wanted) {
            const Part& part = *items[p].part;
            std::string units;
            std::vector<int32_t> elements;
            for (const uint64_t unit : part.units) {
                if ((unit & kElementUnit) != 0) {
                    const SvgElement& e = source->elements[static_cast<int32_t>(unit & ~kElementUnit)];
                    (units += source->text.substr(e.start, e.end - e.start)) += '\n';
                    elements.push_back(static_cast<int32_t>(unit & ~kElementUnit));
                } else if (const auto text = written.art.find(static_cast<ArtId>(unit)); text != written.art.end()) {
                    (units += text->second) += '\n';
                    const Art* object = findArt(document, static_cast<ArtId>(unit));
                    if (source != nullptr && object != nullptr && object->sourceNode > 0 && !object->changed)
                        elements.push_back(object->sourceNode);
                }
            }
            std::string text = written.rootStartTag + "\n";
            if (source != nullptr) text += "<defs>\n" + shown.facts_->definitions + UseTargets(elements) + "</defs>\n";
            if (part.container > 0)
                text += written.startTags.at(part.container) + "\n" + units + "</" + nameOf(part.container) + ">\n";
            else
                text += units;
            text += "</" + nameOf(0) + ">\n";
            std::string inert;
            try {
                inert = InertSvgText(std::move(text));
            } catch (const SvgError& failure) {
                return std::string("a part of the drawing cannot be cut out of it: ") + failure.what();
            }
            items[p].body = ",\"svg\":" + dump(inert) + ",\"reason\":" + dump(part.reason);
        }
        return {};
    }

    std::string Body(const Item& item, const std::vector<const Art*>& paths, const ResolvedPaint& paint, double scale) {
        std::string out = ",\"d\":\"";
        constexpr float kMost = std::numeric_limits<float>::max();
        std::array<float, 4> box{kMost, kMost, -kMost, -kMost};  // left, bottom, right, top
        const auto extend = [&](CWRealPoint p) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                throw SvgError(item.id + ": a coordinate is not a finite number");
            box[0] = std::min(box[0], p.x);
            box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x);
            box[3] = std::max(box[3], p.y);
        };
        bool first = true;
        for (const Art* path : paths) {
            const std::vector<CWPathSegment>& s = path->segments;
            if (s.empty()) continue;
            for (const CWPathSegment& segment : s) {
                extend(segment.anchor);
                extend(segment.in);
                extend(segment.out);
            }
            out += first ? "M " : " M ";
            first = false;
            AppendPoint(out, s[0].anchor);
            const auto piece = [&](const CWPathSegment& from, const CWPathSegment& to, bool closing) {
                if (Retracted(from.out, from.anchor) && Retracted(to.in, to.anchor)) {
                    if (closing) return;  // the Z draws it
                    out += " L ";
                } else {
                    out += " C ";
                    AppendPoint(out, from.out);
                    out += ' ';
                    AppendPoint(out, to.in);
                    out += ' ';
                }
                AppendPoint(out, to.anchor);
            };
            for (size_t k = 1; k < s.size(); ++k) piece(s[k - 1], s[k], false);
            if (path->closed) {
                if (s.size() > 1) piece(s.back(), s.front(), true);
                out += " Z";
            }
        }
        out += "\",\"bbox\":[";
        for (size_t k = 0; k < 4; ++k) {
            if (k > 0) out += ',';
            AppendNumber(out, box[k]);
        }
        out += ']';

        const auto color = [&](const PaintValue& value) -> std::optional<SolidColor> {
            if (value.kind == PaintValue::Kind::None) return std::nullopt;
            return value.kind == PaintValue::Kind::Current ? paint.color : value.color;
        };
        std::optional<SolidColor> fill = color(paint.fill), stroke = color(paint.stroke);
        double fillOpacity = fill ? paint.fillOpacity * fill->alpha : 0;
        double strokeOpacity = stroke ? paint.strokeOpacity * stroke->alpha : 0;
        const double width = paint.strokeWidth * scale;
        if (fillOpacity <= 0) fill.reset();
        if (strokeOpacity <= 0 || !(width > 0)) stroke.reset();
        // The object's opacity goes into its one paint; with both, the page composites them.
        double opacity = paint.opacity;
        if (opacity < 1 && !(fill && stroke)) {
            fillOpacity *= opacity;
            strokeOpacity *= opacity;
            opacity = 1;
        }
        const auto number = [&](const char* name, double v) {
            out += ",\"";
            out += name;
            out += "\":";
            AppendNumber(out, static_cast<float>(v));
        };
        out += ",\"fill\":";
        if (fill) {
            AppendColor(out, *fill);
            if (paint.evenOdd) out += ",\"fillRule\":\"evenodd\"";
            if (fillOpacity < 1) number("fillOpacity", fillOpacity);
        } else {
            out += "null";
        }
        out += ",\"stroke\":";
        if (stroke) {
            AppendColor(out, *stroke);
            number("width", width);
            constexpr const char* kCaps[] = {"butt", "round", "square"};
            constexpr const char* kJoins[] = {"miter", "round", "bevel"};
            if (paint.cap != LineCap::Butt)
                (out += ",\"cap\":\"") += std::string(kCaps[static_cast<int>(paint.cap)]) + "\"";
            if (paint.join != LineJoin::Miter)
                (out += ",\"join\":\"") += std::string(kJoins[static_cast<int>(paint.join)]) + "\"";
            else if (paint.miterLimit != 4)
                number("miter", paint.miterLimit);
            if (!paint.dash.empty()) {
                out += ",\"dash\":[";
                for (size_t k = 0; k < paint.dash.size(); ++k) {
                    if (k > 0) out += ',';
                    AppendNumber(out, static_cast<float>(paint.dash[k] * scale));
                }
                out += ']';
                if (paint.dashOffset != 0) number("dashOffset", paint.dashOffset * scale);
            }
            if (strokeOpacity < 1) number("strokeOpacity", strokeOpacity);
        } else {
            out += "null";
        }
        if (opacity < 1) number("opacity", opacity);
        return out;
    }
};

// ---- the shown state ----------------------------------------------------------------------------

ShownDocument::ShownDocument() = default;
ShownDocument::~ShownDocument() = default;

namespace {

bool SameLayers(const Document& a, const Document& b) {
    if (a.layers.size() != b.layers.size()) return false;
    for (size_t k = 0; k < a.layers.size(); ++k) {
        const Layer& x = a.layers[k];
        const Layer& y = b.layers[k];
        if (x.id != y.id || x.visible != y.visible || x.sourceNode != y.sourceNode || x.art != y.art) return false;
    }
    return true;
}

// Whether art written since it was shown is drawn as before: a change of its selection (the
// commonest write, and one that touches every object of a marquee) leaves its item as it was.
bool DrawnAlike(const Art& a, const Art& b) {
    constexpr int32_t kSelectionBits = CW_ATTR_SELECTED | CW_ATTR_FULLY_SELECTED;
    const auto sameSegment = [](const CWPathSegment& x, const CWPathSegment& y) {
        return x.anchor.x == y.anchor.x && x.anchor.y == y.anchor.y && x.in.x == y.in.x && x.in.y == y.in.y &&
               x.out.x == y.out.x && x.out.y == y.out.y && x.corner == y.corner;
    };
    return a.type == b.type && a.layer == b.layer && a.parent == b.parent && a.children == b.children &&
           a.closed == b.closed && (a.userAttributes & ~kSelectionBits) == (b.userAttributes & ~kSelectionBits) &&
           a.paint == b.paint && a.svgId == b.svgId && a.sourceNode == b.sourceNode && a.copiedFrom == b.copiedFrom &&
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
