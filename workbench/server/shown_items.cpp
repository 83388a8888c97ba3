/*
 * Turns the document into the list of items the page draws, bottom to top, and into SVG text for
 * what cannot be such an item. SourceFacts scans the file's elements once and notes for each why
 * it cannot be drawn from items. Walk's Layers then goes through the layers in paint order and
 * hands each top-level object to TopLevel, which lets Container and Shape append items and, if
 * either sets `why`, takes them back and puts the object into an svg part. Parts runs after that,
 * since it writes the text of parts already collected. Throughout, `items` and `reused` are
 * parallel: `reused` holds the index of the old item whose body still holds, or -1.
 */
#include "server/shown_items.h"

#include "svg/svg_inert.h"
#include "svg/svg_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace wb {

namespace {

// A transform counts as uniform (a stroke width scales by one factor) when its two axes differ in
// length, or stand off square, by less than this part of their length: the width is then out by
// less than a millionth.
constexpr double kUniformTolerance = 1e-6;
// Longer ids are not taken as item ids (the object is then shown through the SVG renderer).
constexpr size_t kMaxItemId = 256;
// A unit of an svg part that is a file element rather than art.
constexpr uint64_t kElementUnit = uint64_t{1} << 32;
// References followed from an svg part to the drawn elements it uses.
constexpr size_t kMaxUseTargets = 256;

// The uniform scale of a transform, none when it stretches, skews or flattens.
std::optional<double> UniformScale(const Affine& m) {
    // x and y are the lengths the unit axes get. A scale by 2 gives 2 and 2 and returns 2; axes of
    // 2 and 3 differ by far more than the tolerance and return none. A mirror (1, -1) passes, as
    // lengths have no sign.
    const double x = std::hypot(m.a, m.b), y = std::hypot(m.c, m.d);
    // Written as a negated comparison so that a NaN length is turned away along with zero.
    if (!(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // The second test is the dot product of the axes, which is x * y times the cosine of the angle
    // between them, hence the x * y on the right.
    if (std::fabs(x - y) > kUniformTolerance * x || std::fabs(m.a * m.c + m.b * m.d) > kUniformTolerance * x * y)
        return std::nullopt;
    return std::sqrt(x * y);
}

// Ids the page may take as they stand: what editors write, nothing a page could misread.
bool IsPlainId(std::string_view id) {
    // The character ranges are spelled out so that the test does not depend on the locale. An
    // empty id, one with a space and one with a letter outside ASCII all fail, and so does one of
    // 257 characters.
    if (id.empty() || id.size() > kMaxItemId) return false;
    return std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '-' || ch == '.' || ch == ':';
    });
}

// A shape's own transform the reader applied to its points; one that scales would scale the
// stroke as well, which the item's width does not follow. Moves and turns are fine.
bool TransformKeepsLengths(std::string_view value) {
    // Steps over the list one function at a time: "translate(3 4) rotate(30)" passes, while
    // "rotate(30) scale(2)" fails at its second entry. A matrix is refused even when it is a plain
    // turn, as its numbers are not looked at. An empty list passes.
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

// The attributes keep the order they have in the file.
Paint::Attributes PaintAttributesOf(const SvgSource& source, int32_t element) {
    Paint::Attributes out;
    for (const SvgAttribute& a : source.AttributesOf(element))
        if (const std::string_view name = source.AttributeName(a); IsPaintAttribute(name))
            out.emplace_back(name, source.AttributeValue(a));
    return out;
}

// to_chars writes the shortest text that reads back as the same float, whatever the locale, and
// adds no terminator, hence the append up to its end pointer. It would write an infinity as a
// word, which is not JSON; Body checks its coordinates before they come here.
void AppendNumber(std::string& out, float v) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v);
    out.append(text, written.ptr);
}

// Writes the quotes too: 255, 128, 0 becomes "#ff8000". Alpha is not written here; Body works it
// into the opacities.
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

// A handle exactly on its anchor bends nothing. Body writes a straight line when this holds at
// both ends of a piece, so the comparison is exact on purpose: a handle that is off by a little
// still makes a curve.
bool Retracted(CWRealPoint handle, CWRealPoint anchor) { return handle.x == anchor.x && handle.y == anchor.y; }

// The subpaths an item draws: the path itself, or a compound path's paths.
std::vector<const Art*> SubpathsOf(const Document& document, const Art& art) {
    // Goes one level down, not deeper. The pointers lead into the document, so they hold only
    // while it stays unchanged.
    std::vector<const Art*> paths;
    if (art.type == CW_ART_PATH) paths.push_back(&art);
    for (const ArtId child : art.children)
        if (const Art* sub = findArt(document, child); sub != nullptr && sub->type == CW_ART_PATH) paths.push_back(sub);
    return paths;
}

}  // namespace

// ---- page ids and bounds ------------------------------------------------------------------------

std::string PageIds::of(const Art& art) {
    // An art with its own id costs no walk. The set built below holds views of the ids in the
    // document, so the document must not change while this object is in use.
    if (!art.svgId.empty()) return art.svgId;
    if (!used_) {
        used_.emplace();
        for (const auto& [id, other] : document_.art)
            if (!other.svgId.empty()) used_->insert(other.svgId);
    }
    return freshSvgId(art, [this](const std::string& candidate) { return used_->contains(candidate); });
}

// y grows upwards here, so the top is the largest y: the points (0, 0) and (10, 20) give {0, 20,
// 10, 0}. Handles count, so the box can be larger than the curve, and the stroke is left out.
// Body's box has another order: left, bottom, right, top.
std::optional<std::array<float, 4>> ControlBounds(const Document& document, const Art& art) {
    std::optional<std::array<float, 4>> box;
    const auto add = [&](CWRealPoint p) {
        // The first point starts the box, so that no made-up starting value can end up in the
        // result and art without points yields none.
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
                // Two opposite corners are enough to take in the whole inner box.
                add({(*inner)[0], (*inner)[1]});
                add({(*inner)[2], (*inner)[3]});
            }
    return box;
}

// ---- what a file allows ------------------------------------------------------------------------

// What the served file says about drawing it from items, found once per file.
ShownDocument::SourceFacts::SourceFacts(const SvgSource* source, const Document& document) {
    // A document that came from no file keeps the members' defaults. For one that did, the order
    // below matters: `reasonOf` must have its size before Scan writes into it, and Scan must be
    // done before the loop that reads it.
    if (source == nullptr) return;
    root = ResolvePaint(ResolvedPaint{}, PaintAttributesOf(*source, 0));
    // What the root passes on to all it holds (its opacity, say) is only faithful drawn as a whole.
    if (const ResolvedPaint inside = ResolvePaint(root, {}); !inside.unfaithful.empty()) Refuse(inside.unfaithful);
    // One entry per space, in the same order, so that an element's `space` can be used as the
    // index; none marks a space that stretches or skews.
    for (const Affine& space : source->spaces) spaceScale.push_back(UniformScale(space));
    const std::optional<double> scale = UniformScale(source->ToArt(0));
    if (!scale) Refuse("the drawing's viewBox stretches it");
    // The 1 stands in only once the drawing has been refused on the line above.
    rootScale = scale.value_or(1);
    reasonOf.assign(source->elements.size(), -1);
    Scan(*source, 0, true);
    for (int32_t element = 0; element < static_cast<int32_t>(source->elements.size()); ++element) {
        const SvgElement& e = source->elements[element];
        if (e.role == SvgRole::Layer) layers.emplace(element, ResolvePaint(root, PaintAttributesOf(*source, element)));
        // Collects the elements that draw something but are no art, directly in the root or in a
        // layer; Layers puts them back among the art. Deeper ones count against the group that
        // holds them. Going by rising index keeps each list in file order.
        if (e.role == SvgRole::Other && reasonOf[element] >= 0 && e.parent >= 0 &&
            (e.parent == 0 || source->elements[e.parent].role == SvgRole::Layer))
            others[e.parent].push_back(element);
    }
    // 0 stands for no art. The table is made once per file while the document goes on changing, so
    // Present checks each answer against the current document.
    artOf.assign(source->elements.size(), 0);
    for (const auto& [id, art] : document.art)
        if (art.sourceNode > 0 && static_cast<size_t>(art.sourceNode) < artOf.size()) artOf[art.sourceNode] = id;
}

void ShownDocument::SourceFacts::Refuse(std::string why) {
    // The first reason found is the one kept; later ones are dropped.
    if (unfaithful.empty()) unfaithful = std::move(why);
}

// Equal texts share one index, so each element needs just a small number however many are refused
// for the same reason.
int16_t ShownDocument::SourceFacts::Reason(std::string why) {
    const auto known = std::find(reasons.begin(), reasons.end(), why);
    if (known != reasons.end()) return static_cast<int16_t>(known - reasons.begin());
    reasons.push_back(std::move(why));
    return static_cast<int16_t>(reasons.size() - 1);
}

// Null means there is nothing against drawing the element from items, and also covers an index
// outside the file. The pointer leads into `reasons`, so adding a reason may invalidate it; Scan,
// which adds them, runs in the constructor.
const std::string* ShownDocument::SourceFacts::ReasonOf(int32_t element) const {
    if (element < 0 || static_cast<size_t>(element) >= reasonOf.size() || reasonOf[element] < 0) return nullptr;
    return &reasons[static_cast<size_t>(reasonOf[element])];
}

// Judges an element and what it holds, depth first. What it stores for the element and what it
// returns to the parent can differ; the end of the method decides both. `drawn` turns false below
// a definition, so that shapes in there raise no reason.
int16_t ShownDocument::SourceFacts::Scan(const SvgSource& source, int32_t element, bool drawn) {
    const SvgElement& e = source.elements[element];
    // `prefixSize` counts the colon: for "svg:rect" it is 4 and the prefix is "svg".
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
    // A nested svg element is no plain container and is refused further down like other elements
    // that cannot become items.
    bool container = name == "g" || (name == "svg" && element == 0);
    if (std::find(std::begin(kUndrawn), std::end(kUndrawn), name) != std::end(kUndrawn)) {
        // Copied just at the outermost definition, because `drawn` is false from here down: a
        // gradient inside a defs is already part of that defs' text and would otherwise appear
        // twice with the same id.
        if (drawn && std::find(std::begin(kDefinitions), std::end(kDefinitions), name) != std::end(kDefinitions))
            (definitions += source.text.substr(e.start, e.end - e.start)) += '\n';
        drawn = false;
        container = true;
    }
    int16_t own = -1;
    if (drawn && std::find(std::begin(kShapes), std::end(kShapes), name) != std::end(kShapes)) {
        // The result is both stored and returned, as a shape is judged by itself alone.
        if (const auto transform = source.Attribute(element, "transform");
            transform && !TransformKeepsLengths(*transform))
            own = Reason("a shape whose own transform scales its stroke");
        else if (source.Attribute(element, "pathLength"))
            own = Reason("a shape with a pathLength");
        return reasonOf[element] = own;
    }
    // What is left over, such as text, image or use, is refused by its name: "a <text> element".
    if (drawn && !container) own = Reason("a <" + std::string(name) + "> element");
    int16_t inside = -1, notArt = -1;
    for (const int32_t child : e.children) {
        const int16_t found = Scan(source, child, drawn);
        // Both keep the first reason in file order: `inside` from any child, `notArt` from
        // children that no art stands for.
        if (inside < 0) inside = found;
        if (notArt < 0 && source.elements[child].role == SvgRole::Other) notArt = found;
    }
    // Art is judged by its own element; a container by the children that are no art.
    const bool art = e.role == SvgRole::Root || e.role == SvgRole::Layer || e.role == SvgRole::Group;
    // A group with a path that has a pathLength stores nothing, as Shape refuses that path itself
    // when it gets there. Put a text element beside it and the group stores the text's reason,
    // because no art would ever report it.
    reasonOf[element] = art ? notArt : own >= 0 ? own : inside;
    // The parent is told of reasons inside art as well, so that an element that is no art is
    // judged by everything it holds.
    return own >= 0 ? own : inside;
}

// Finds the element a reference such as "#leaf" points to, or -1 when it is not of that form or
// nothing has the id. The index is built at the first call; where an id occurs twice, the first
// element in the file keeps it.
int32_t ShownDocument::SourceFacts::Named(const SvgSource& source, std::string_view reference) {
    if (!reference.starts_with('#')) return -1;
    if (!byId) {
        byId.emplace();
        for (int32_t element = 0; element < static_cast<int32_t>(source.elements.size()); ++element)
            if (const std::string_view id = source.Id(element); !id.empty()) byId->emplace(id, element);
    }
    const auto found = byId->find(reference.substr(1));
    return found == byId->end() ? -1 : found->second;
}

// ---- building items -----------------------------------------------------------------------------

const ResolvedPaint* ShownDocument::Resolve(const ResolvedPaint* parent, const Paint& paint) {
    // The same parent and the same attributes give the same pointer each time, as the result sits
    // behind a unique_ptr in the map. Shape relies on this: it compares pointers to tell whether
    // an item's paint is still the one its body was built with.
    const auto key = std::pair{parent, static_cast<const void*>(&paint.attributes())};
    auto found = paints_.find(key);
    if (found == paints_.end())
        found = paints_
                    .emplace(key, std::pair{paint,
                                            std::make_unique<ResolvedPaint>(ResolvePaint(*parent, paint.attributes()))})
                    .first;
    return found->second.second.get();
}

// Shows one top-level object either wholly from items or wholly in an svg part, never split
// between them. A `forced` reason, which comes from the layer, skips the attempt at items.
void ShownDocument::Walk::TopLevel(const Art& art, const ResolvedPaint* paint, double scale, int32_t container,
                                   const std::string& forced) {
    const size_t mark = items.size();
    why = forced;
    if (why.empty()) Container(art, paint, scale);
    if (why.empty()) {
        // A drawn item ends the current part, since what follows must be painted above it. An
        // object that yields no item leaves the part open: refused, hidden, refused gives one
        // part; refused, drawn, refused gives two.
        if (items.size() > mark) run = -1;
        return;
    }
    // The object may have left items behind before its refusal. Both lists are cut back to the
    // same length to stay parallel.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(mark), items.end());
    reused.resize(mark);
    // Container has its own check for hidden art, but a forced reason bypasses Container, so the
    // check is needed here too.
    if ((art.userAttributes & CW_ATTR_HIDDEN) != 0) return;
    // The '#' keeps part ids apart from item ids, as IsPlainId does not let it through.
    InPart(container, art.id, "#a" + std::to_string(art.id));
}

// The reason is there to dereference because the constructor lists only elements that have one.
// The added bit tells the two kinds of unit apart: element 5 becomes 4294967301, art 5 stays 5.
void ShownDocument::Walk::Other(int32_t element, int32_t container) {
    why = *shown.facts_->ReasonOf(element);
    InPart(container, kElementUnit | static_cast<uint64_t>(element), "#e" + std::to_string(element));
}

// Adds to the current part if that lies in the same container, else starts a new one. The part
// keeps the id and the reason of its first unit, so it is known by the same id as long as that
// unit leads it. Its body stays empty until Parts fills it.
void ShownDocument::Walk::InPart(int32_t container, uint64_t unit, std::string id) {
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

// Walks down through the groups, handing on the resolved paint and the scale for stroke widths. A
// refusal does not stop the walk; it makes Shape build no more items, and TopLevel drops those
// already there.
void ShownDocument::Walk::Container(const Art& art, const ResolvedPaint* paint, double scale) {
    if ((art.userAttributes & CW_ATTR_HIDDEN) != 0) return;
    if (art.type != CW_ART_GROUP) return Shape(art, paint, scale);
    const ResolvedPaint* inner = shown.Resolve(paint, art.paint);
    const SvgSource* source = document.source.get();
    if (source != nullptr && art.sourceNode > 0 && static_cast<size_t>(art.sourceNode) < source->elements.size()) {
        // This reason is about children of the group that no art stands for. Drawn from items they
        // would be lost, so the whole object goes to a part.
        if (source->elements[art.sourceNode].role == SvgRole::Group)
            if (const std::string* reason = shown.facts_->ReasonOf(art.sourceNode)) Refuse(*reason);
        const int32_t space = source->elements[art.sourceNode].space;
        if (space >= 0 && static_cast<size_t>(space) < shown.facts_->spaceScale.size()) {
            // The scale of the space replaces the inherited one and is not multiplied with it:
            // inside a scale of 2, a group whose space scales by 6 uses 6. A group that is not
            // from the file keeps the inherited scale.
            const std::optional<double> own = shown.facts_->spaceScale[space];
            if (!own) Refuse("a group whose transform stretches or skews it");
            scale = own.value_or(scale);
        }
    }
    for (const ArtId child : art.children)
        if (const Art* sub = findArt(document, child)) Container(*sub, inner, scale);
}

void ShownDocument::Walk::Refuse(std::string reason) {
    // Keeps the first reason, which becomes the part's if this object starts one.
    if (why.empty()) why = std::move(reason);
}

// Appends the item for a path or compound path, or refuses the object. The tests come in an order
// that counts: something that draws nothing returns before its id is looked at, so an odd id on an
// empty path does not send the object to a part.
void ShownDocument::Walk::Shape(const Art& art, const ResolvedPaint* container, double scale) {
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
    // A compound path's `d` is made from its children, so a change in one of them makes the item's
    // body out of date as well.
    bool changed = Dirty(art.id);
    for (const ArtId child : art.children) changed = changed || Dirty(child);
    // The table is from the last time the document was shown, so the id of newer art may lie past
    // its end.
    const int32_t before = art.id < shown.slotOf_.size() ? shown.slotOf_[art.id] : -1;
    // The old body holds only if everything it was built from is the same: points, paint, scale
    // and id. Then its index is noted and the new item's own body is left empty.
    if (!changed && before >= 0 && shown.items_[before].paint == paint && shown.items_[before].scale == scale &&
        shown.items_[before].id == item.id) {
        reused.push_back(before);
    } else {
        reused.push_back(-1);
        item.body = Body(item, paths, *paint, scale);
    }
    items.push_back(std::move(item));
}

// What a layer hands to its objects: container, paint, scale and perhaps a reason against items. A
// new layer has no element, so its container is made from its id as a negative number, id 3 giving
// -4, which meets neither the root's 0 nor an element's index.
ShownDocument::Walk::LayerSetting ShownDocument::Walk::Setting(const Layer& layer) const {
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

// Tells whether a file element still stands where the file has it, which makes it usable as a mark
// for placing its neighbours. Art that was deleted, put into a group or moved to another layer no
// longer counts. For a layer it is enough that the document still has it.
bool ShownDocument::Walk::Present(int32_t element, int32_t container) const {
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

// Merges the file's elements that are no art into the paint order of the art. Each is tied to the
// nearest sibling before it that is still present, or to the start of its container if there is
// none. With children path 3, text 4, path 5, the text follows path 3; once path 3 is deleted, it
// comes first.
void ShownDocument::Walk::Layers() {
    const SourceFacts& facts = *shown.facts_;
    std::map<int32_t, std::vector<int32_t>> after, atStart;  // by the object before (or container)
    for (const auto& [container, list] : facts.others) {
        const std::vector<int32_t>& siblings = document.source->elements[container].children;
        for (const int32_t element : list) {
            // Relies on children being listed by rising index. The search lands on the element
            // itself, and the loop steps back before it looks.
            auto at = std::lower_bound(siblings.begin(), siblings.end(), element);
            int32_t anchor = -1;
            while (anchor < 0 && at != siblings.begin())
                if (--at; Present(*at, container)) anchor = *at;
            (anchor < 0 ? atStart[container] : after[anchor]).push_back(element);
        }
    }
    using Pending = const std::vector<int32_t>*;
    // The pointers into `after` stay good because nothing is added to it from here on.
    const auto anchoredOn = [&](int32_t element) -> Pending {
        const auto found = after.find(element);
        return found == after.end() ? nullptr : &found->second;
    };
    // Clears the pointer after writing, so that no list comes out twice.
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
        // What waits in the root stood before this layer in the file and has to be painted below
        // it, even when the layer itself is hidden.
        if (layer.sourceNode > 0) flush(root);  // the layer's element is kept in the root
        Pending inLayer = nullptr;
        // A hidden layer hides the elements inside it too, so its list is not taken up.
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
            // Art that is new or was moved is no mark. It is drawn at once while the waiting
            // elements go on waiting: for A, new N, B with a text tied to A, the order is A, N,
            // text, B.
            const bool kept = withOthers && art->sourceNode > 0 && Present(art->sourceNode, layer.sourceNode);
            // Elements in the root do not belong to the layer object that stands for it, so they
            // are written even when that is hidden.
            if (kept && (layer.visible || layer.sourceNode == 0)) flush(pending);
            if (layer.visible) TopLevel(*art, paint, scale, container, forced);
            // Has to come after the flush above, which has written the list that this replaces.
            if (kept) pending = anchoredOn(art->sourceNode);
        }
        if (layer.visible && layer.sourceNode > 0) flush(inLayer);
        // From here the root waits with what followed this layer in the file; the next file layer,
        // root object or the end writes it.
        if (layer.sourceNode > 0) root = anchoredOn(layer.sourceNode);
    }
    flush(root);
}

// Looks through the whole subtree, since a part's text holds all of it. A child that cannot be
// found counts as a change.
bool ShownDocument::Walk::AnyDirty(const Art& art) const {
    if (Dirty(art.id)) return true;
    return std::any_of(art.children.begin(), art.children.end(), [&](ArtId child) {
        const Art* sub = findArt(document, child);
        return sub == nullptr || AnyDirty(*sub);
    });
}

// Returns the source text of drawn elements that `use` elements under the roots refer to. A part
// holds just a cut of the drawing, so such a target may lie outside it. Each target is searched in
// turn, as it may hold further references; `taken` keeps out repeats and so ends circles.
std::string ShownDocument::Walk::UseTargets(const std::vector<int32_t>& roots) {
    const SvgSource& source = *document.source;
    std::vector<int32_t> pending = roots, taken;
    std::string out;
    const auto inDefinitions = [&](int32_t element) {
        // Targets in here are already in the text of `definitions` and must not be added again.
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
        // Elements are in file order, so a subtree is one unbroken stretch that ends with the
        // first element starting past the root's end.
        for (int32_t element = root;
             element < static_cast<int32_t>(source.elements.size()) && source.elements[element].start < end;
             ++element) {
            if (source.LocalName(element) != "use") continue;
            std::optional<std::string_view> href = source.Attribute(element, "href");
            if (!href) href = source.Attribute(element, "xlink:href");
            const int32_t target = href ? shown.facts_->Named(source, *href) : -1;
            // Leaves out references that lead nowhere (-1) and the root (0), which would pull in
            // the whole drawing.
            if (target <= 0 || inDefinitions(target) || std::find(taken.begin(), taken.end(), target) != taken.end())
                continue;
            taken.push_back(target);
            pending.push_back(target);
            const SvgElement& e = source.elements[target];
            (out += source.text.substr(e.start, e.end - e.start)) += '\n';
        }
    }
    return out;
}

// Fills in the bodies of the svg parts, reusing those that did not change. Returns an empty string
// on success, else why a part could not be made; some bodies are then still empty, so the items
// cannot be used as they are.
std::string ShownDocument::Walk::Parts(bool wasCanvas) {
    std::vector<size_t> wanted;
    for (size_t p = 0; p < items.size(); ++p) {
        if (!items[p].part) continue;
        const Part& part = *items[p].part;
        if (const auto old = shown.partSlot_.find(items[p].id); wasCanvas && old != shown.partSlot_.end()) {
            const Part& was = *shown.items_[old->second].part;
            // A part is the same if it lies in the same container, shows the same units in the
            // same order and no art in it changed. File elements need no check, as their text is
            // taken straight from the source.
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
        // The root's start tag is written for each part anyway, and a new layer has no element, so
        // only layers of the file ask for a tag.
        if (part.container > 0) tags.push_back(part.container);
        for (const uint64_t unit : part.units)
            if ((unit & kElementUnit) == 0) art.push_back(static_cast<ArtId>(unit));
    }
    // One call for all the parts to be written, rather than one for each.
    const SvgExcerpts written = WriteSvgExcerpts(document, tags, art);
    const SvgSource* source = document.source.get();
    // The closing tag must repeat the name as the file has it, prefix included, to match the start
    // tag.
    const auto nameOf = [&](int32_t element) {
        return source ? std::string(source->Name(element)) : std::string("svg");
    };
    // The replace handler turns bytes that are not valid UTF-8 into the replacement character; by
    // default the library would throw.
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
                // An object's file element is searched for references only while the object is
                // unchanged.
                const Art* object = findArt(document, static_cast<ArtId>(unit));
                if (source != nullptr && object != nullptr && object->sourceNode > 0 && !object->changed)
                    elements.push_back(object->sourceNode);
            }
        }
        // Builds a whole small document: the root's start tag, the definitions, then the units
        // within their layer's tag. The units thus keep the attributes they inherit from the root
        // and the layer.
        std::string text = written.rootStartTag + "\n";
        if (source != nullptr) text += "<defs>\n" + shown.facts_->definitions + UseTargets(elements) + "</defs>\n";
        if (part.container > 0)
            text += written.startTags.at(part.container) + "\n" + units + "</" + nameOf(part.container) + ">\n";
        else
            text += units;
        text += "</" + nameOf(0) + ">\n";
        std::string inert;
        // An SvgError here becomes the returned reason instead of ending the update.
        try {
            inert = InertSvgText(std::move(text));
        } catch (const SvgError& failure) {
            return std::string("a part of the drawing cannot be cut out of it: ") + failure.what();
        }
        items[p].body = ",\"svg\":" + dump(inert) + ",\"reason\":" + dump(part.reason);
    }
    return {};
}

// Builds the members the page draws from: path, box, fill, stroke and opacities. Members at their
// SVG default are left out (nonzero rule, opacity 1, butt cap, miter join, limit 4, no dash), so
// the page has to read a missing one as that default.
std::string ShownDocument::Walk::Body(const Item& item, const std::vector<const Art*>& paths,
                                      const ResolvedPaint& paint, double scale) {
    std::string out = ",\"d\":\"";
    constexpr float kMost = std::numeric_limits<float>::max();
    // Starts inside out, so that the first point sets all four sides. Shape has made sure that
    // there is at least one.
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
        // Handles are included, so the box surely holds the curve without its extremes being
        // worked out.
        for (const CWPathSegment& segment : s) {
            extend(segment.anchor);
            extend(segment.in);
            extend(segment.out);
        }
        out += first ? "M " : " M ";
        first = false;
        AppendPoint(out, s[0].anchor);
        // Adds one piece from a segment to the next. A closed triangle of straight sides gives "M
        // 0 0 L 10 0 L 10 5 Z".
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
            // A curved last piece is written out before the Z, which could only draw a straight
            // one. A closed path of a single point has no such piece.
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
    // The colour's alpha joins the opacity here because the written colour has no room for it.
    double fillOpacity = fill ? paint.fillOpacity * fill->alpha : 0;
    double strokeOpacity = stroke ? paint.strokeOpacity * stroke->alpha : 0;
    // The points are already in artwork units while the width is not: a width of 2 under a scale
    // of 3 is written as 6.
    const double width = paint.strokeWidth * scale;
    // Paint that cannot be seen is dropped before the opacity is dealt with, as the step below
    // asks whether both fill and stroke are left.
    if (fillOpacity <= 0) fill.reset();
    if (strokeOpacity <= 0 || !(width > 0)) stroke.reset();
    // The object's opacity goes into its one paint; with both, the page composites them.
    double opacity = paint.opacity;
    // With a fill alone, a fill opacity of 0.5 and an object opacity of 0.5 become a fill opacity
    // of 0.25. With both, multiplying each would let the fill show through the stroke where they
    // overlap.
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
        // Indexed by the enum's value, so both lists must keep the order of LineCap and LineJoin.
        constexpr const char* kCaps[] = {"butt", "round", "square"};
        constexpr const char* kJoins[] = {"miter", "round", "bevel"};
        if (paint.cap != LineCap::Butt)
            (out += ",\"cap\":\"") += std::string(kCaps[static_cast<int>(paint.cap)]) + "\"";
        if (paint.join != LineJoin::Miter)
            (out += ",\"join\":\"") += std::string(kJoins[static_cast<int>(paint.join)]) + "\"";
        else if (paint.miterLimit != 4)
            number("miter", paint.miterLimit);
        // Dashes are lengths along the stroke and take the same scale as its width.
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
    // Still below 1 only when the item has both a fill and a stroke.
    if (opacity < 1) number("opacity", opacity);
    return out;
}

}  // namespace wb
