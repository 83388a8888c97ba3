#include "svg/svg_writer.h"

#include "io/file_io.h"
#include "model/units.h"
#include "svg/svg_numbers.h"
#include "svg/svg_reader.h"
#include "svg/svg_source.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace wb {

namespace {

using Attributes = AttributeList;

// One step of indentation for content we nest ourselves.
constexpr std::string_view kIndentStep = "  ";
// Corrections of a point mapped back into its parent's space (see PointText); each gains about
// as many digits as the inverse map lost, so two reach what a double holds.
constexpr int kPreimageCorrections = 2;
// Prefixes of the layer and corner-flag attributes; declared on the root when the file lacks them.
constexpr std::string_view kLayerPrefix = "inkscape";
constexpr std::string_view kNodeTypesPrefix = "sodipodi";

// Replace [from, to) of the source text with `text`; from == to inserts.
struct Edit {
    size_t from = 0;
    size_t to = 0;
    std::string text;
    int sequence = 0;  // keeps insertions at one offset in the order they were made
};

std::string_view PrefixOf(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

// The element name with its local part replaced ("svg:rect" -> "svg:path").
std::string Renamed(std::string_view qualified, std::string_view local) {
    const std::string_view prefix = PrefixOf(qualified);
    return prefix.empty() ? std::string(local) : std::string(prefix) + ":" + std::string(local);
}

const std::string* Find(const Attributes& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes)
        if (key == name) return &value;
    return nullptr;
}

void Set(Attributes& attributes, std::string_view name, std::string value) {
    for (auto& [key, old] : attributes)
        if (key == name) {
            old = std::move(value);
            return;
        }
    attributes.emplace_back(std::string(name), std::move(value));
}

void Remove(Attributes& attributes, std::string_view name) {
    std::erase_if(attributes, [&](const auto& entry) { return entry.first == name; });
}

// Drops "display:none" from a style attribute value.
std::string WithoutDisplayNone(std::string_view style) {
    std::string out;
    while (!style.empty()) {
        const size_t semicolon = style.find(';');
        const std::string_view declaration = style.substr(0, semicolon);
        style = semicolon == std::string_view::npos ? std::string_view() : style.substr(semicolon + 1);
        std::string compact;
        for (const char ch : declaration)
            if (!IsSvgSpace(ch)) compact += ch;
        if (compact == "display:none" || compact.empty()) continue;
        if (!out.empty()) out += ';';
        out += declaration;
    }
    return out;
}

// Brings display and locking attributes in line with the object's state.
void ApplyVisibility(Attributes& attributes, bool hidden, bool locked) {
    if (hidden && !IsDisplayNone(attributes)) Set(attributes, "display", "none");
    if (!hidden) {
        if (const std::string* display = Find(attributes, "display"); display && *display == "none")
            Remove(attributes, "display");
        if (const std::string* style = Find(attributes, "style"); style && IsDisplayNone(attributes)) {
            std::string kept = WithoutDisplayNone(*style);
            if (kept.empty())
                Remove(attributes, "style");
            else
                Set(attributes, "style", std::move(kept));
        }
    }
    // Only "true" locks (as the reader has it); any other value the file gives is left alone
    // unless the object became locked.
    const std::string* insensitive = Find(attributes, "sodipodi:insensitive");
    const bool markedLocked = insensitive && *insensitive == "true";
    if (locked && !markedLocked) Set(attributes, "sodipodi:insensitive", "true");
    if (!locked && markedLocked) Remove(attributes, "sodipodi:insensitive");
}

std::string StartTag(std::string_view name, const Attributes& attributes, bool selfClosing) {
    std::string tag = "<" + std::string(name);
    for (const auto& [key, value] : attributes) tag += " " + key + "=\"" + EscapeAttribute(value) + "\"";
    tag += selfClosing ? "/>" : ">";
    return tag;
}

class Writer {
public:
    Writer(const Document& doc, const SvgSource& source) : doc_(doc), src_(source) {
        claimed_.assign(src_.elements.size(), false);
        lastClaimedStart_.assign(src_.elements.size(), 0);
    }

    // The text in pieces that refer to `written` (filled here) and to the source's text.
    std::vector<std::string_view> Run(std::vector<std::string>& written) {
        PlaceLayers();
        DeleteUnclaimed();
        WriteDictionary();
        EmitContainers();
        return ApplyEdits(written);
    }

    // The same pass, keeping the text of some elements and art whole instead of the pieces.
    SvgExcerpts Excerpts(const std::vector<int32_t>& startTags, const std::vector<ArtId>& art) {
        wanted_.insert(art.begin(), art.end());
        // The root declares both prefixes whatever was written, so that an excerpt's text does
        // not hang on what else the document changed.
        usedPrefixes_ = {std::string(kLayerPrefix), std::string(kNodeTypesPrefix)};
        PlaceLayers();
        DeleteUnclaimed();
        WriteDictionary();
        EmitContainers();
        SortEdits();
        SvgExcerpts out;
        const auto startTag = [&](int32_t element) {
            std::string tag = Written(El(element).start, El(element).openEnd);
            if (El(element).selfClosing && tag.ends_with("/>")) tag.replace(tag.size() - 2, 2, ">");
            return tag;
        };
        out.rootStartTag = startTag(0);
        for (const int32_t element : startTags)
            if (element > 0 && static_cast<size_t>(element) < src_.elements.size())
                out.startTags[element] = startTag(element);
        for (const ArtId id : art) {
            const auto placed = placed_.find(id);
            if (placed == placed_.end()) continue;
            out.art[id] = placed->second.element >= 0
                              ? Written(El(placed->second.element).start, El(placed->second.element).end)
                              : placed->second.text;
        }
        return out;
    }

private:
    // An entry of a container's content in paint order: a kept element or new text.
    struct Item {
        int32_t element = -1;
        std::string text;
        int32_t copiedFrom = -1;  // new text: the element of the art it copies, if any
    };

    // A start tag; notes the layer and corner-flag prefixes it uses so the root can declare them.
    std::string Tag(std::string_view name, const Attributes& attributes, bool selfClosing) {
        for (const auto& entry : attributes) {
            const std::string_view prefix = PrefixOf(entry.first);
            if (prefix == kLayerPrefix || prefix == kNodeTypesPrefix) usedPrefixes_.insert(std::string(prefix));
        }
        return StartTag(name, attributes, selfClosing);
    }

    const SvgElement& El(int32_t index) const { return src_.elements[static_cast<size_t>(index)]; }

    // Every id the file gives an element; gathered the first time a written id is checked.
    const std::unordered_set<std::string_view>& FileIds() {
        if (!fileIds_) {
            fileIds_.emplace();
            fileIds_->reserve(src_.elements.size());
            for (int32_t i = 0; i < static_cast<int32_t>(src_.elements.size()); ++i)
                if (const std::string_view id = src_.Id(i); !id.empty()) fileIds_->insert(id);
        }
        return *fileIds_;
    }

    std::string Describe(const Art& art) const {
        return src_.fileName + ": art '" + (art.svgId.empty() ? std::to_string(art.id) : art.svgId) + "'";
    }

    // ---- placing the document's content on the file's elements -------------------------------

    bool MayClaim(int32_t element, int32_t container, SvgRole role) {
        if (element <= 0 || static_cast<size_t>(element) >= src_.elements.size()) return false;
        const SvgElement& e = El(element);
        if (claimed_[element] || e.role != role || e.parent != container) return false;
        // Kept elements stay in file order; one that moved before another is written anew.
        uint32_t& last = lastClaimedStart_[static_cast<size_t>(container)];
        if (e.start < last) return false;
        last = e.start;
        claimed_[element] = true;
        return true;
    }

    void PlaceLayers() {
        std::vector<Item>& rootItems = content_[0];
        for (const Layer& layer : doc_.layers) {
            if (layer.sourceNode == 0) {
                for (const ArtId id : layer.art) rootItems.push_back(PlaceArt(id, 0));
            } else if (MayClaim(layer.sourceNode, 0, SvgRole::Layer)) {
                rootItems.push_back({layer.sourceNode, {}});
                std::vector<Item> items;
                for (const ArtId id : layer.art) items.push_back(PlaceArt(id, layer.sourceNode));
                content_[layer.sourceNode] = std::move(items);
                KeepLayer(layer);
            } else {
                rootItems.push_back({-1, NewLayer(layer, ChildIndent(0))});
            }
        }
    }

    Item PlaceArt(ArtId id, int32_t container) {
        Item item = PlaceArtIn(id, container);
        if (wanted_.contains(id)) placed_[id] = item;
        return item;
    }

    Item PlaceArtIn(ArtId id, int32_t container) {
        const Art& art = doc_.art.at(id);
        const SvgRole role = art.type == CW_ART_GROUP ? SvgRole::Group : SvgRole::Shape;
        if (!MayClaim(art.sourceNode, container, role))
            return {-1, NewArt(art, src_.ToArt(container), ChildIndent(container)), art.copiedFrom};
        if (art.type == CW_ART_GROUP) {
            std::vector<Item> items;
            for (const ArtId child : art.children) items.push_back(PlaceArt(child, art.sourceNode));
            content_[art.sourceNode] = std::move(items);
            KeepGroup(art);
        } else {
            KeepShape(art);
        }
        keptIds_.push_back(art.sourceNode);
        return {art.sourceNode, {}};
    }

    // ---- kept elements -----------------------------------------------------------------------

    void KeepLayer(const Layer& layer) {
        const SvgElement& e = El(layer.sourceNode);
        const Attributes given = src_.Attributes(layer.sourceNode);
        Attributes attributes = given;
        const auto label = src_.layerLabels.find(layer.sourceNode);
        if (label == src_.layerLabels.end() || layer.name != label->second)
            Set(attributes, "inkscape:label", layer.name);
        ApplyVisibility(attributes, !layer.visible, layer.locked);
        if (attributes != given)
            startTags_[layer.sourceNode] = Tag(src_.Name(layer.sourceNode), attributes, e.selfClosing);
    }

    void KeepGroup(const Art& art) {
        const SvgElement& e = El(art.sourceNode);
        const Attributes given = src_.Attributes(art.sourceNode);
        const Attributes attributes = ObjectAttributes(art, given, src_.LocalName(art.sourceNode), true, false);
        if (attributes != given) startTags_[art.sourceNode] = Tag(src_.Name(art.sourceNode), attributes, e.selfClosing);
    }

    bool ShapeChanged(const Art& art) const {
        if (art.changed) return true;
        if (art.type != CW_ART_COMPOUND_PATH) return false;
        if (art.children.size() != El(art.sourceNode).subpaths) return true;
        return std::any_of(art.children.begin(), art.children.end(),
                           [&](ArtId child) { return doc_.art.at(child).changed; });
    }

    void KeepShape(const Art& art) {
        if (!ShapeChanged(art)) return;
        const SvgElement& e = El(art.sourceNode);
        const std::string_view name = src_.Name(art.sourceNode), localName = src_.LocalName(art.sourceNode);
        const Attributes attributes =
            ShapeAttributes(art, src_.Attributes(art.sourceNode), localName, true, src_.ParentToArt(art.sourceNode));
        startTags_[art.sourceNode] = Tag(Renamed(name, "path"), attributes, e.selfClosing);
        if (localName != "path" && !e.selfClosing) closeTags_[art.sourceNode] = "</" + Renamed(name, "path") + ">";
    }

    // ---- attributes of written objects --------------------------------------------------------

    // The attributes of an object from those of its element (or none for new art): paint, name,
    // visibility and id from the document; geometry attributes dropped when `dropGeometry`, with
    // the place of the first one returned in `geometryAt`. An element of the file that had no id
    // gets none unless the art was given one; new art always gets one. An element written where
    // it stands (`keptInPlace`) keeps its id as the file has it, even one the file gives several
    // elements or an empty one: the file stays as it was where the document did not change it.
    Attributes ObjectAttributes(const Art& art, const Attributes& base, std::string_view localName, bool keptInPlace,
                                bool dropGeometry, size_t* geometryAt = nullptr) {
        Attributes out;
        std::set<std::string> paintWritten;
        bool nameWritten = false;
        const bool fromElement = art.sourceNode > 0;
        const bool withId = !fromElement || !art.svgId.empty() || Find(base, "id") != nullptr;
        bool idWritten = !withId;
        const std::string* ownId = keptInPlace ? Find(base, "id") : nullptr;
        const std::string id = !withId ? std::string() : ownId && *ownId == art.svgId ? *ownId : IdFor(art);
        for (const auto& [name, value] : base) {
            if (name == "id") {
                out.emplace_back(name, id);
                idWritten = true;
            } else if (dropGeometry && IsGeometryAttribute(localName, name)) {
                if (geometryAt && *geometryAt == std::string::npos) *geometryAt = out.size();
            } else if (IsPaintAttribute(name)) {
                for (const auto& [key, mine] : art.paint.attributes())
                    if (key == name && paintWritten.insert(key).second) out.emplace_back(key, mine);
            } else if (name == "inkscape:label") {
                // An empty label the file gives stays; a name the document cleared goes.
                if (!art.name.empty() || value.empty()) out.emplace_back(name, art.name);
                nameWritten = true;
            } else {
                out.emplace_back(name, value);
            }
        }
        if (!idWritten) out.insert(out.begin(), {"id", id});
        if (!nameWritten && !art.name.empty()) out.emplace_back("inkscape:label", art.name);
        for (const auto& [key, mine] : art.paint.attributes())
            if (paintWritten.insert(key).second) out.emplace_back(key, mine);
        ApplyVisibility(out, (art.userAttributes & CW_ATTR_HIDDEN) != 0, (art.userAttributes & CW_ATTR_LOCKED) != 0);
        return out;
    }

    Attributes ShapeAttributes(const Art& art, const Attributes& base, std::string_view localName, bool keptInPlace,
                               const Affine& parentToArt) {
        size_t geometryAt = std::string::npos;
        Attributes out = ObjectAttributes(art, base, localName, keptInPlace, true, &geometryAt);
        std::string d, types;
        PathGeometry(art, parentToArt, d, types);
        if (geometryAt == std::string::npos || geometryAt > out.size()) geometryAt = out.size();
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(geometryAt),
                   {{"d", std::move(d)}, {"sodipodi:nodetypes", std::move(types)}});
        return out;
    }

    // The id written for art: its own unless another element or art has it, else a fresh one.
    std::string IdFor(const Art& art) {
        const bool fromFile = art.sourceNode > 0 && static_cast<size_t>(art.sourceNode) < src_.elements.size();
        const auto taken = [&](const std::string& candidate) {
            if (WrittenIds().contains(candidate)) return true;
            // The element the art came from passes its id on, kept in place or not.
            return FileIds().contains(candidate) && !(fromFile && src_.Id(art.sourceNode) == candidate);
        };
        std::string id = art.svgId;
        if (id.empty() || taken(id)) {
            const std::string fresh = freshSvgId(doc_, art);
            id = fresh;
            for (int suffix = 2; taken(id); ++suffix) id = fresh + "-" + std::to_string(suffix);
        }
        Claim(id);
        return id;
    }

    // Notes an id written anew, so no later object is given it.
    void Claim(const std::string& id) { WrittenIds().insert(ownedIds_.emplace_back(id)); }

    // The ids written so far. Most saves never ask (nothing new to name), so the ids of kept
    // elements are gathered only when the first question comes.
    std::unordered_set<std::string_view>& WrittenIds() {
        for (; keptIdsGathered_ < keptIds_.size(); ++keptIdsGathered_) ids_.insert(src_.Id(keptIds_[keptIdsGathered_]));
        return ids_;
    }

    // ---- geometry -----------------------------------------------------------------------------

    // The shortest text for each coordinate of an artwork point such that reading it back in
    // a space mapped to artwork by toArt gives the same single-precision point.
    std::string PointText(const Art& art, CWRealPoint point, const Affine& toArt, const Affine& fromArt) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            throw SvgError(Describe(art) + ": a coordinate is not a finite number");
        // The search starts from the point mapped back, corrected by what it misses when mapped
        // forth again: a parent space far from the artwork origin (a viewBox far out) costs the
        // inverse map digits that a float near 0 still has, and in a skewed or rotated space an
        // exact preimage may need every digit of both coordinates.
        Point2d exact = Apply(fromArt, {point.x, point.y});
        for (int round = 0; round < kPreimageCorrections; ++round) {
            const Point2d forth = Apply(toArt, exact);
            const double dx = point.x - forth.x, dy = point.y - forth.y;
            if (dx == 0 && dy == 0) break;
            exact = {exact.x + fromArt.a * dx + fromArt.c * dy, exact.y + fromArt.b * dx + fromArt.d * dy};
        }
        const auto same = [&](double x, double y) {
            const Point2d back = Apply(toArt, {x, y});
            return static_cast<float>(back.x) == point.x && static_cast<float>(back.y) == point.y;
        };
        std::string xText = FormatShortest(exact.x, [&](double x) { return same(x, exact.y); });
        const double x = ParseNumber(xText).value_or(exact.x);
        std::string yText = FormatShortest(exact.y, [&](double y) { return same(x, y); });
        return xText + "," + yText;
    }

    void PathGeometry(const Art& art, const Affine& toArt, std::string& d, std::string& types) {
        const std::optional<Affine> fromArt = Invert(toArt);
        if (!fromArt) throw SvgError(Describe(art) + ": cannot be written inside a group whose transform flattens it");
        std::vector<const Art*> paths;
        if (art.type == CW_ART_PATH) paths.push_back(&art);
        for (const ArtId child : art.children)
            if (const Art& sub = doc_.art.at(child); sub.type == CW_ART_PATH) paths.push_back(&sub);
        const auto flag = [](const CWPathSegment& s) { return s.corner != 0 ? 'c' : 's'; };
        const auto retracted = [](CWRealPoint handle, CWRealPoint anchor) {
            return handle.x == anchor.x && handle.y == anchor.y;
        };
        for (const Art* path : paths) {
            const std::vector<CWPathSegment>& s = path->segments;
            if (s.empty()) continue;
            const auto text = [&](CWRealPoint p) { return PointText(art, p, toArt, *fromArt); };
            if (!d.empty()) d += ' ';
            d += "M " + text(s[0].anchor);
            types += flag(s[0]);
            // A closed path of one anchor with retracted handles is its move-to and Z alone.
            const bool dot = s.size() == 1 && retracted(s[0].out, s[0].anchor) && retracted(s[0].in, s[0].anchor);
            const size_t pieces = path->closed && !dot ? s.size() : s.size() - 1;
            for (size_t i = 0; i < pieces; ++i) {
                const CWPathSegment& from = s[i];
                const CWPathSegment& to = s[(i + 1) % s.size()];
                const bool closing = i + 1 == s.size();
                const bool straight = retracted(from.out, from.anchor) && retracted(to.in, to.anchor);
                if (closing && straight && !(to.anchor.x == from.anchor.x && to.anchor.y == from.anchor.y))
                    break;  // Z draws it; a last anchor on the first one needs its line written
                d += straight ? " L " + text(to.anchor)
                              : " C " + text(from.out) + " " + text(to.in) + " " + text(to.anchor);
                types += flag(to);
            }
            if (path->closed) d += " Z";
        }
    }

    // ---- new content -------------------------------------------------------------------------

    std::string NewArt(const Art& art, const Affine& toArt, const std::string& indent) {
        const bool fromFile = art.sourceNode > 0 && static_cast<size_t>(art.sourceNode) < src_.elements.size() &&
                              El(art.sourceNode).role == (art.type == CW_ART_GROUP ? SvgRole::Group : SvgRole::Shape);
        const Attributes base = fromFile ? src_.Attributes(art.sourceNode) : Attributes();
        const std::string_view localName = fromFile ? src_.LocalName(art.sourceNode) : "";
        if (art.type != CW_ART_GROUP) {
            const Attributes attributes = ShapeAttributes(art, base, localName, false, toArt);
            std::string name = fromFile ? Renamed(src_.Name(art.sourceNode), "path") : "path";
            if (fromFile && !El(art.sourceNode).selfClosing) {
                const SvgElement& e = El(art.sourceNode);
                return Tag(name, attributes, false) + src_.text.substr(e.openEnd, e.closeStart - e.openEnd) + "</" +
                       name + ">";
            }
            return Tag(name, attributes, true);
        }
        // A group written anew takes its parent's coordinates: its transform is not kept.
        const Attributes attributes = ObjectAttributes(art, base, "g", false, true);
        const std::string name(fromFile ? src_.Name(art.sourceNode) : "g");
        if (art.children.empty()) return Tag(name, attributes, true);
        std::string text = Tag(name, attributes, false);
        const std::string inner = indent + std::string(kIndentStep);
        for (const ArtId child : art.children) text += "\n" + inner + NewArt(doc_.art.at(child), toArt, inner);
        return text + "\n" + indent + "</" + name + ">";
    }

    std::string NewLayer(const Layer& layer, const std::string& indent) {
        Attributes attributes;
        std::string id = "layer" + std::to_string(layer.id);
        for (int suffix = 2; WrittenIds().contains(id) || FileIds().contains(id); ++suffix)
            id = "layer" + std::to_string(layer.id) + "-" + std::to_string(suffix);
        Claim(id);
        attributes.emplace_back("id", id);
        attributes.emplace_back("inkscape:groupmode", "layer");
        attributes.emplace_back("inkscape:label", layer.name);
        ApplyVisibility(attributes, !layer.visible, layer.locked);
        const Affine& toArt = src_.ToArt(0);
        if (layer.art.empty()) return Tag("g", attributes, true);
        std::string text = Tag("g", attributes, false);
        const std::string inner = indent + std::string(kIndentStep);
        for (const ArtId id2 : layer.art) text += "\n" + inner + NewArt(doc_.art.at(id2), toArt, inner);
        return text + "\n" + indent + "</g>";
    }

    // ---- deletions, dictionary -----------------------------------------------------------------

    void DeleteUnclaimed() {
        for (size_t i = 1; i < src_.elements.size(); ++i) {
            const SvgElement& e = src_.elements[i];
            if (e.role != SvgRole::Layer && e.role != SvgRole::Group && e.role != SvgRole::Shape) continue;
            if (claimed_[i]) continue;
            // Only the outermost element that goes: its content goes with it.
            if (e.parent != 0 && !claimed_[e.parent]) continue;
            AddEdit(e.spaceBefore, e.end, {});
        }
    }

    void WriteDictionary() {
        if (doc_.dictionary == src_.dictionary && doc_.rulerUnits == src_.rulerUnits) return;
        const bool replacing = src_.dictionaryElement >= 0;
        const std::string indent = replacing ? std::string(src_.Indent(src_.dictionaryElement)) : ChildIndent(0);
        const std::string inner = indent + std::string(kIndentStep);
        std::string text = "<cw:document xmlns:cw=\"" + std::string(kCurvewrightNamespace) + "\" rulerUnits=\"" +
                           std::string(rulerUnitsName(doc_.rulerUnits)) + "\"";
        if (doc_.dictionary.empty()) {
            text += "/>";
        } else {
            text += ">";
            for (const auto& [key, value] : doc_.dictionary) {
                if (!std::isfinite(value))
                    throw SvgError(src_.fileName + ": the dictionary entry '" + key + "' is not a finite number");
                text += "\n" + inner + "<cw:entry key=\"" + EscapeAttribute(key) + "\" value=\"" + FormatDouble(value) +
                        "\"/>";
            }
            text += "\n" + indent + "</cw:document>";
        }
        if (replacing) {
            const SvgElement& e = El(src_.dictionaryElement);
            AddEdit(e.start, e.end, text);
            return;
        }
        const std::string block =
            "<metadata>\n" + inner + Reindented(text, std::string(kIndentStep)) + "\n" + indent + "</metadata>";
        if (El(0).selfClosing)
            rootStartContent_ = "\n" + indent + block;
        else
            AddEdit(El(0).openEnd, El(0).openEnd, "\n" + indent + block);
    }

    static std::string Reindented(const std::string& text, const std::string& extra) {
        std::string out;
        for (const char ch : text) {
            out += ch;
            if (ch == '\n') out += extra;
        }
        return out;
    }

    // ---- emitting the edits -------------------------------------------------------------------

    // The indentation of new content in a container: its first indented child's, else one step
    // past its own. Asked once per new object, and a container may hold every object of the
    // file with no indentation at all: found once per container.
    const std::string& ChildIndent(int32_t container) {
        const auto [known, fresh] = childIndents_.try_emplace(container);
        if (!fresh) return known->second;
        for (const int32_t child : El(container).children)
            if (!src_.Indent(child).empty()) return known->second = src_.Indent(child);
        return known->second = std::string(src_.Indent(container)) + std::string(kIndentStep);
    }

    // Where content goes at the end of a container: after its last non-blank content.
    size_t ContentEnd(int32_t container) const {
        const SvgElement& e = El(container);
        size_t at = e.closeStart;
        while (at > e.openEnd && IsSvgSpace(src_.text[at - 1])) --at;
        return at;
    }

    // New items [first, last) between the kept elements `before` and `after` (-1: the container's
    // start or end) that copy art whose element is gone from this stretch of the file are written
    // in those elements' places, so that they keep their places among the elements that are no
    // art (text, images, uses); the items around such a copy go with it, in paint order. False
    // when none does.
    bool WriteInPlacesOfOriginals(int32_t container, const std::vector<Item>& items, size_t first, size_t last,
                                  int32_t before, int32_t after) {
        uint32_t floor = before >= 0 ? El(before).end : El(container).openEnd;
        const uint32_t ceiling = after >= 0 ? El(after).spaceBefore : El(container).closeStart;
        std::vector<int32_t> places(last - first, -1);
        bool any = false;
        for (size_t k = first; k < last; ++k) {
            const int32_t original = items[k].copiedFrom;
            if (original <= 0 || static_cast<size_t>(original) >= src_.elements.size() || claimed_[original]) continue;
            const SvgElement& e = El(original);
            if (e.parent != container || e.spaceBefore < floor || e.end > ceiling) continue;
            places[k - first] = original;
            floor = e.end;  // later copies go after it: paint order is file order
            any = true;
        }
        if (!any) return false;
        int32_t place = *std::find_if(places.begin(), places.end(), [](int32_t p) { return p >= 0; });
        for (size_t k = first; k < last; ++k) {
            if (places[k - first] >= 0) place = places[k - first];
            // The original goes (DeleteUnclaimed) from its white space on; insertions at one
            // offset come before the deletion, in the order they were made.
            AddEdit(El(place).spaceBefore, El(place).spaceBefore,
                    "\n" + std::string(src_.Indent(place)) + items[k].text);
        }
        return true;
    }

    void EmitContainers() {
        for (const auto& [container, items] : content_) {
            const SvgElement& c = El(container);
            size_t i = 0;
            std::string endText;
            while (i < items.size()) {
                if (items[i].element >= 0) {
                    ++i;
                    continue;
                }
                const size_t first = i;
                while (i < items.size() && items[i].element < 0) ++i;
                const int32_t before = first > 0 ? items[first - 1].element : -1;
                const int32_t after = i < items.size() ? items[i].element : -1;
                if (WriteInPlacesOfOriginals(container, items, first, i, before, after)) continue;
                const std::string indent = before >= 0  ? std::string(src_.Indent(before))
                                           : after >= 0 ? std::string(src_.Indent(after))
                                                        : ChildIndent(container);
                std::string text;
                for (size_t k = first; k < i; ++k) text += "\n" + indent + items[k].text;
                if (before >= 0)
                    AddEdit(El(before).end, El(before).end, text);
                else if (after >= 0)
                    AddEdit(El(after).spaceBefore, El(after).spaceBefore, text);
                else
                    endText += text;
            }
            if (container == 0) endText = rootStartContent_ + endText;
            if (endText.empty()) continue;
            if (c.selfClosing) {
                endContent_[container] = endText + "\n" + std::string(src_.Indent(container)) + "</" +
                                         std::string(src_.Name(container)) + ">";
            } else {
                AddEdit(ContentEnd(container), ContentEnd(container), endText);
            }
        }
        // The root's start tag declares the prefixes we wrote and the file did not.
        std::string declarations;
        for (const std::string& prefix : usedPrefixes_)
            if (src_.NamespaceOf(0, prefix).empty())
                declarations += " xmlns:" + prefix + "=\"" +
                                std::string(prefix == kLayerPrefix ? kInkscapeNamespace : kSodipodiNamespace) + "\"";
        if (!declarations.empty()) {
            const SvgElement& root = El(0);
            std::string tag = src_.text.substr(root.start, root.openEnd - root.start);
            const size_t closing = root.selfClosing ? 2 : 1;
            tag.insert(tag.size() - closing, declarations);
            startTags_[0] = tag;
        }
        for (size_t i = 0; i < src_.elements.size(); ++i) {
            const int32_t index = static_cast<int32_t>(i);
            const SvgElement& e = src_.elements[i];
            const auto tag = startTags_.find(index);
            const auto content = endContent_.find(index);
            if (content != endContent_.end()) {
                // A self-closing element that now has content.
                std::string open =
                    tag != startTags_.end() ? tag->second : src_.text.substr(e.start, e.openEnd - e.start);
                open.erase(open.size() - 2);
                AddEdit(e.start, e.openEnd, open + ">" + content->second);
                continue;
            }
            if (tag != startTags_.end()) AddEdit(e.start, e.openEnd, tag->second);
            if (const auto close = closeTags_.find(index); close != closeTags_.end())
                AddEdit(e.closeStart, e.end, close->second);
        }
    }

    void AddEdit(size_t from, size_t to, std::string text) {
        edits_.push_back({from, to, std::move(text), static_cast<int>(edits_.size())});
    }

    void SortEdits() {
        std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
            if (a.from != b.from) return a.from < b.from;
            if ((a.from == a.to) != (b.from == b.to)) return a.from == a.to;  // insertions first
            return a.sequence < b.sequence;
        });
    }

    // The source text of [from, to) with the sorted edits inside it made; an insertion at either
    // end belongs to the content beside the stretch.
    std::string Written(size_t from, size_t to) const {
        auto edit =
            std::lower_bound(edits_.begin(), edits_.end(), from, [](const Edit& e, size_t at) { return e.from < at; });
        std::string out;
        size_t at = from;
        for (; edit != edits_.end() && edit->from <= to; ++edit) {
            const bool insertion = edit->from == edit->to;
            if (insertion && (edit->from == from || edit->from == to)) continue;
            if (edit->to > to) break;
            if (edit->from < at)
                throw SvgError(src_.fileName + ": internal error: overlapping edits at " + src_.Place(edit->from));
            out.append(src_.text, at, edit->from - at);
            out += edit->text;
            at = edit->to;
        }
        out.append(src_.text, at, to - at);
        return out;
    }

    std::vector<std::string_view> ApplyEdits(std::vector<std::string>& written) {
        SortEdits();
        // Reserved up front: the pieces point into these strings, which must not move.
        written.reserve(written.size() + edits_.size());
        std::vector<std::string_view> pieces;
        pieces.reserve(2 * edits_.size() + 1);
        const std::string_view text = src_.text;
        size_t at = 0;
        for (Edit& edit : edits_) {
            if (edit.from < at)
                throw SvgError(src_.fileName + ": internal error: overlapping edits at " + src_.Place(edit.from));
            if (edit.from > at) pieces.push_back(text.substr(at, edit.from - at));
            if (!edit.text.empty()) pieces.push_back(written.emplace_back(std::move(edit.text)));
            at = edit.to;
        }
        if (at < text.size()) pieces.push_back(text.substr(at));
        return pieces;
    }

    const Document& doc_;
    const SvgSource& src_;
    std::vector<bool> claimed_;
    std::vector<uint32_t> lastClaimedStart_;                 // by container: where its last kept element starts
    std::map<int32_t, std::vector<Item>> content_;           // kept containers: their content in paint order
    std::map<int32_t, std::string> startTags_;               // rewritten start tags
    std::map<int32_t, std::string> closeTags_;               // renamed end tags
    std::map<int32_t, std::string> endContent_;              // content for self-closing containers
    std::unordered_map<int32_t, std::string> childIndents_;  // ChildIndent's answers
    std::string rootStartContent_;
    std::unordered_set<std::string_view> ids_;  // ids written so far: the file's, or ownedIds_
    std::vector<int32_t> keptIds_;              // kept elements in writing order; ids_ has the
                                                // ids of the first keptIdsGathered_
    size_t keptIdsGathered_ = 0;
    std::deque<std::string> ownedIds_;
    std::optional<std::unordered_set<std::string_view>> fileIds_;
    std::set<std::string> usedPrefixes_;
    std::vector<Edit> edits_;
    std::unordered_set<ArtId> wanted_;        // art whose text Excerpts keeps
    std::unordered_map<ArtId, Item> placed_;  // ... and how it was placed
};

}  // namespace

SvgPieces WriteSvgPieces(const Document& document) {
    SvgPieces out;
    out.source = document.source;
    if (!out.source) {
        const CWRealRect& page = document.page;
        out.source = ReadSvgText(BlankSvgText(std::fabs(page.right - page.left), std::fabs(page.top - page.bottom)),
                                 "(new document)")
                         .source;
    }
    out.pieces = Writer(document, *out.source).Run(out.written);
    return out;
}

SvgExcerpts WriteSvgExcerpts(const Document& document, const std::vector<int32_t>& startTags,
                             const std::vector<ArtId>& art) {
    if (!document.source) {
        // Written against a blank file, as WriteSvgPieces does.
        const CWRealRect& page = document.page;
        const std::shared_ptr<const SvgSource> blank =
            ReadSvgText(BlankSvgText(std::fabs(page.right - page.left), std::fabs(page.top - page.bottom)),
                        "(new document)")
                .source;
        return Writer(document, *blank).Excerpts(startTags, art);
    }
    return Writer(document, *document.source).Excerpts(startTags, art);
}

std::string SvgPieces::Joined() const {
    size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    for (const std::string_view piece : pieces) text += piece;
    return text;
}

std::string WriteSvgText(const Document& document) { return WriteSvgPieces(document).Joined(); }

void SaveSvgFile(const Document& document, const std::filesystem::path& file) {
    const SvgPieces svg = WriteSvgPieces(document);
    try {
        SaveFile(file, svg.pieces);
    } catch (const FileError& error) {
        throw SvgError(error.what());
    }
}

}  // namespace wb
