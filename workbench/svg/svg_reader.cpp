/*
 * Turns SVG text into a Document in two passes: the text is first indexed into an SvgSource, then
 * an importer walks that index and fills the document. The root is checked first, then come the
 * page, the ruler units and dictionary, and last the art, because later steps use what earlier
 * ones stored. Transforms are multiplied down the tree and applied to the points of each shape, so
 * art holds page coordinates. Along the way the importer notes roles, container spaces and layer
 * labels in the source, which the document then keeps. Failures are thrown, so no partly filled
 * document is returned.
 */
#include "svg/svg_reader.h"

#include "io/file_io.h"
#include "model/units.h"
#include "svg/path_data.h"
#include "svg/svg_attributes.h"
#include "svg/svg_index.h"
#include "svg/svg_numbers.h"
#include "svg/svg_shapes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace wb {

namespace {

// The page of a file that gives neither a viewBox nor a size.
constexpr double kDefaultPageSize = 1000;

// Gives a view into the argument, so the name must outlive the result; "svg:g" gives "svg", and a
// name without a colon gives an empty view.
std::string_view Prefix(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

// Turns the indexed file into the document model.
class Importer : private SvgAttributeReader {
public:
    Importer(SvgSource& source, Document& doc) : SvgAttributeReader(source), source_(source), doc_(doc) {}

    // The order matters: IsSvg needs the flag set by CheckRoot, ReadDictionary starts from the
    // units ReadPage found in the width, and ImportRoot places art by the root space ReadPage
    // stored.
    void Run() {
        CheckRoot();
        ReadPage();
        ReadDictionary();
        ImportRoot();
    }

private:
    // ---- names and namespaces ------------------------------------------------------------------

    bool IsSvg(int32_t element) const {
        // Prefixes are resolved at the element itself, since a declaration may sit on any
        // ancestor. The fallback covers unprefixed names only, so an element with an unbound
        // prefix is not taken as SVG.
        const std::string_view prefix = Prefix(source_.Name(element));
        const std::string_view uri = source_.NamespaceOf(element, prefix);
        // A file without any namespace declaration is taken as SVG all the same.
        return uri == kSvgNamespace || (uri.empty() && prefix.empty() && rootUnbound_);
    }

    void CheckRoot() {
        const std::string_view prefix = Prefix(source_.Name(0));
        const std::string_view uri = source_.NamespaceOf(0, prefix);
        rootUnbound_ = uri.empty() && prefix.empty();
        if (source_.LocalName(0) != "svg" || !(uri == kSvgNamespace || rootUnbound_))
            throw SvgError(source_.Place(source_.elements[0].start) + ": not an SVG document: the root element is <" +
                           std::string(source_.Name(0)) + ">" +
                           (uri.empty() ? "" : " in namespace " + std::string(uri)));
    }

    // ---- the page ------------------------------------------------------------------------------

    void ReadPage() {
        // Maps x to x + e and y to f - y. With viewBox "10 20 100 50", e is -10 and f is 70, so
        // the bottom-left corner (10, 70) lands on (0, 0) and the top-left (10, 20) on (0, 50).
        Affine map{1, 0, 0, -1, 0, 0};
        // Both sizes are read even when a viewBox decides the page: they do not scale the art
        // then, but reading the width still picks up the ruler units.
        const std::optional<double> width = SizeOfRoot("width");
        const std::optional<double> height = SizeOfRoot("height");
        if (const auto viewBox = Attr(0, "viewBox")) {
            const std::string_view value = *viewBox;
            size_t at = 0;
            std::array<double, 4> box{};
            for (double& number : box) number = Number(0, "viewBox", value, at);
            SkipSpaces(value, at);
            // The four reads each move the position on, so anything but spaces left here is a
            // fifth value or stray text.
            if (at != value.size()) FailAttribute(0, "viewBox", at, "expected four numbers");
            if (box[2] <= 0 || box[3] <= 0) FailAttribute(0, "viewBox", 0, "the width and height must be positive");
            map.e = -box[0];
            map.f = box[1] + box[3];
            doc_.page = {0.0f, static_cast<float>(box[3]), static_cast<float>(box[2]), 0.0f};
            percentBase_ = Point2d{box[2], box[3]};
        } else if (height) {
            // Without a width the page is square: a height of 200 alone gives 200 by 200.
            map.f = *height;
            const double w = width.value_or(*height);
            doc_.page = {0.0f, static_cast<float>(*height), static_cast<float>(w), 0.0f};
            percentBase_ = Point2d{w, *height};
        } else {
            // With no height to flip around, y is only negated, so the page hangs below the
            // origin, from 0 down to minus the default size.
            const double w = width.value_or(kDefaultPageSize);
            doc_.page = {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(-kDefaultPageSize)};
            if (width) percentBase_ = Point2d{w, kDefaultPageSize};
        }
        // The root's own transform is left out of this matrix but is part of the root's space, so
        // art under the root gets it exactly once.
        source_.rootParentToArt = map;
        SetSpace(0, Compose(map, Transform(0)));
    }

    // width or height of the root in user units; percentages (of a viewport we do not know) and
    // the absence of the attribute give none.
    std::optional<double> SizeOfRoot(std::string_view name) {
        const auto text = Attr(0, name);
        if (!text || text->find('%') != std::string::npos) return std::nullopt;
        const std::optional<double> size = Length(0, name, Axis::X);
        // A zero or negative size counts as absent, not as an error, so height="0" leads to the
        // page without a height.
        if (size && *size <= 0) return std::nullopt;
        if (name == "width" && size) {
            std::string_view value = *text;
            while (!value.empty() && IsSvgSpace(value.back())) value.remove_suffix(1);
            // At least one character must stand before the two-letter unit. "210mm" is looked up
            // as "mm"; "200" is looked up as "00", names no unit and leaves the default.
            if (value.size() > 2)
                if (const auto units = rulerUnitsFromName(value.substr(value.size() - 2))) unitsFromWidth_ = *units;
        }
        return size;
    }

    // ---- the dictionary ------------------------------------------------------------------------

    bool IsOurs(int32_t element, std::string_view localName) const {
        return source_.LocalName(element) == localName &&
               source_.NamespaceOf(element, Prefix(source_.Name(element))) == kCurvewrightNamespace;
    }

    // Takes the first matching element at whatever depth and ignores later ones. Ruler units come
    // from its attribute, else from the unit of the root's width, else points. A key given twice
    // keeps its last value.
    void ReadDictionary() {
        doc_.rulerUnits = unitsFromWidth_;
        for (int32_t i = 0; i < static_cast<int32_t>(source_.elements.size()); ++i) {
            if (!IsOurs(i, "document")) continue;
            source_.elements[i].role = SvgRole::Dictionary;
            source_.dictionaryElement = i;
            if (const auto units = Attr(i, "rulerUnits")) {
                const auto code = rulerUnitsFromName(*units);
                if (!code) FailAttribute(i, "rulerUnits", 0, "unknown ruler units '" + std::string(*units) + "'");
                doc_.rulerUnits = *code;
            }
            for (const int32_t entry : source_.elements[i].children) {
                if (!IsOurs(entry, "entry")) continue;
                const auto key = Attr(entry, "key");
                const auto value = Attr(entry, "value");
                if (!key || !value) FailElement(entry, "an entry needs a key and a value");
                const auto number = ParseNumber(*value);
                if (!number) FailAttribute(entry, "value", 0, "expected a number");
                doc_.dictionary[std::string(*key)] = *number;
            }
            break;
        }
        // Set even when the file has no dictionary element, so the source holds the same starting
        // values as the document.
        source_.dictionary = doc_.dictionary;
        source_.rulerUnits = doc_.rulerUnits;
    }

    // ---- art -----------------------------------------------------------------------------------

    struct Place {
        LayerId layer = 0;
        ArtId parent = 0;  // 0: directly in the layer
    };

    // The parent must already be in the document, and its id takes precedence over the layer. The
    // result refers into the document's own containers, so use it before adding art or layers.
    std::vector<ArtId>& ChildList(const Place& place) {
        if (place.parent != 0) return doc_.art.at(place.parent).children;
        for (Layer& layer : doc_.layers)
            if (layer.id == place.layer) return layer.art;
        throw SvgError(source_.fileName + ": internal error: lost a layer");
    }

    // Appends to the parent's child list, so siblings keep the order in which the caller imports
    // them, which is file order. Imported art starts as unchanged.
    Art& NewArt(int16_t type, const Place& place, int32_t element) {
        const ArtId id = doc_.nextArtId++;
        Art fresh;
        fresh.id = id;
        Art& art = doc_.art.insert(std::move(fresh));
        art.type = type;
        art.layer = place.layer;
        art.parent = place.parent;
        art.sourceNode = element;
        art.changed = false;
        ChildList(place).push_back(id);
        return art;
    }

    void ReadObjectAttributes(Art& art, int32_t element) {
        art.svgId = source_.Id(element);
        art.paint = PaintOf(element);
        if (const auto label = Attr(element, "inkscape:label")) art.name = *label;
        if (IsDisplayNone(source_, element)) art.userAttributes |= CW_ATTR_HIDDEN;
        if (const auto locked = Attr(element, "sodipodi:insensitive"); locked && *locked == "true")
            art.userAttributes |= CW_ATTR_LOCKED;
    }

    // The element's paint attributes; elements that give the same share one paint.
    Paint PaintOf(int32_t element) {
        // The null after each name and value keeps neighbours apart: fill="red" becomes "fill",
        // null, "red", null. Source order is part of the key, so the same attributes in another
        // order make a separate paint.
        paintKey_.clear();
        for (const SvgAttribute& a : source_.AttributesOf(element))
            if (const std::string_view name = source_.AttributeName(a); IsPaintAttribute(name))
                (((paintKey_ += name) += '\0') += source_.AttributeValue(a)) += '\0';
        if (const auto known = paints_.find(std::string_view(paintKey_)); known != paints_.end()) return known->second;
        Paint::Attributes attributes;
        for (const SvgAttribute& a : source_.AttributesOf(element))
            if (IsPaintAttribute(source_.AttributeName(a)))
                attributes.emplace_back(source_.AttributeName(a), source_.AttributeValue(a));
        return paints_.emplace(paintKey_, Paint(std::move(attributes))).first->second;
    }

    // Imports an element that can be art (shape or group) into place; other elements are kept
    // in the file only.
    void ImportArt(int32_t element, const Place& place, const Affine& parentToArt) {
        // The walk goes down only through g elements, so a path inside defs makes no art. A layer
        // group nested in another layer is imported as an ordinary group.
        if (!IsSvg(element)) return;
        SvgElement& e = source_.elements[element];
        if (source_.LocalName(element) == "g") {
            e.role = SvgRole::Group;
            // The element's own transform applies first, then the parent's. Under a viewBox of "0
            // 0 200 100", translate(10 0) takes (5, 20) to (15, 20) and then to (15, 80).
            const Affine toArt = SetSpace(element, Compose(parentToArt, Transform(element)));
            Art& group = NewArt(CW_ART_GROUP, place, element);
            ReadObjectAttributes(group, element);
            const Place inside{place.layer, group.id};
            const std::vector<int32_t> children = e.children;
            for (const int32_t child : children) ImportArt(child, inside, toArt);
        } else if (IsShapeName(source_.LocalName(element))) {
            ImportShape(element, place, parentToArt);
        }
    }

    void ImportShape(int32_t element, const Place& place, const Affine& parentToArt) {
        std::vector<SubPath> subpaths = ShapeGeometry(*this, element, source_.warnings);
        if (subpaths.empty()) return;  // nothing drawn: the element stays in the file only
        SvgElement& e = source_.elements[element];
        e.role = SvgRole::Shape;
        const Affine toArt = Compose(parentToArt, Transform(element));
        e.subpaths = static_cast<uint32_t>(subpaths.size());
        // One flat list of flags for the nodes of all subpaths together. The running index below
        // is shared between calls of fill, so subpaths must be filled in order, each once: with 4
        // and 3 nodes they take flags 0 to 3 and 4 to 6.
        const std::vector<uint8_t> corners = CornerFlags(*this, element, subpaths, toArt);

        size_t cornerAt = 0;
        const auto fill = [&](Art& path, const SubPath& sub) {
            path.closed = sub.closed;
            path.segments.reserve(sub.nodes.size());
            for (const PathNode& node : sub.nodes) {
                CWPathSegment segment{};
                segment.anchor = ToArt(toArt, node.anchor);
                segment.in = ToArt(toArt, node.in);
                segment.out = ToArt(toArt, node.out);
                // Finite in the file, yet too large for the document's single precision once
                // placed (a huge radius, a scale blowing it up): refused, or it could be neither
                // edited nor written back.
                for (const CWRealPoint p : {segment.anchor, segment.in, segment.out})
                    if (!std::isfinite(p.x) || !std::isfinite(p.y))
                        FailElement(element, "a coordinate lies beyond the range of artwork coordinates");
                segment.corner = corners[cornerAt++];
                path.segments.push_back(segment);
            }
        };
        if (subpaths.size() == 1) {
            Art& path = NewArt(CW_ART_PATH, place, element);
            ReadObjectAttributes(path, element);
            fill(path, subpaths.front());
            return;
        }
        // Only the compound gets the id, name and paint; its subpaths carry geometry and the flags
        // copied below.
        Art& compound = NewArt(CW_ART_COMPOUND_PATH, place, element);
        ReadObjectAttributes(compound, element);
        const Place inside{place.layer, compound.id};
        for (const SubPath& sub : subpaths) {
            Art& path = NewArt(CW_ART_PATH, inside, element);
            // The compound is looked up again by id because NewArt has added to the art since the
            // reference was taken.
            path.userAttributes = doc_.art.at(inside.parent).userAttributes & (CW_ATTR_HIDDEN | CW_ATTR_LOCKED);
            fill(path, sub);
        }
    }

    // Notes a container's user space; returns it.
    Affine SetSpace(int32_t element, const Affine& toArt) {
        // The index is taken before the push, so it points at the entry about to be added.
        source_.elements[element].space = static_cast<int32_t>(source_.spaces.size());
        source_.spaces.push_back(toArt);
        return toArt;
    }

    // Computes in double and narrows last, so the whole chain of transforms is rounded to single
    // precision only once.
    static CWRealPoint ToArt(const Affine& m, Point2d p) {
        const Point2d q = Apply(m, p);
        return {static_cast<float>(q.x), static_cast<float>(q.y)};
    }

    // ---- layers --------------------------------------------------------------------------------

    bool IsLayer(int32_t element) const {
        const auto mode = Attr(element, "inkscape:groupmode");
        return source_.LocalName(element) == "g" && IsSvg(element) && mode && *mode == "layer";
    }

    Layer& NewLayer(int32_t element) {
        Layer& layer = doc_.layers.emplace_back();
        layer.id = doc_.nextLayerId++;
        layer.sourceNode = element;
        layer.changed = false;
        return layer;
    }

    // Layers follow file order: path, path, layer group, path gives a made layer with two paths,
    // the file's layer, and a second made layer. Elements that cannot be art, such as defs, do not
    // end a run.
    void ImportRoot() {
        const SvgElement& root = source_.elements[0];
        const Affine rootToArt = source_.ToArt(0);
        const std::vector<int32_t> children = root.children;
        bool inMadeLayer = false;
        // Indices rather than references, because the list of layers grows while this is filled.
        std::vector<size_t> madeLayers;
        for (const int32_t child : children) {
            if (IsLayer(child)) {
                SvgElement& e = source_.elements[child];
                e.role = SvgRole::Layer;
                Layer& layer = NewLayer(child);
                const auto label = Attr(child, "inkscape:label");
                // Stays empty when the label is empty, or when there is neither label nor id; such
                // a layer is numbered further down.
                layer.name = label ? *label : source_.Id(child);
                layer.visible = !IsDisplayNone(source_, child);
                const auto locked = Attr(child, "sodipodi:insensitive");
                layer.locked = locked && *locked == "true";
                const Place place{layer.id, 0};
                const Affine toArt = SetSpace(child, Compose(rootToArt, Transform(child)));
                const std::vector<int32_t> content = e.children;
                for (const int32_t item : content) ImportArt(item, place, toArt);
                inMadeLayer = false;
                continue;
            }
            if (!IsSvg(child) || !(source_.LocalName(child) == "g" || IsShapeName(source_.LocalName(child)))) continue;
            if (!inMadeLayer) {
                madeLayers.push_back(doc_.layers.size());
                NewLayer(0);
                inMadeLayer = true;
            }
            ImportArt(child, Place{doc_.layers.back().id, 0}, rootToArt);
        }
        // A file without art still gets one layer, which the choice of the current layer at the
        // end relies on.
        if (doc_.layers.empty()) {
            madeLayers.push_back(0);
            NewLayer(0);
        }
        // Unnamed layers of the file join after the made ones and so get the higher numbers. Made
        // layers have source node 0 and are already listed.
        for (size_t i = 0; i < doc_.layers.size(); ++i)
            if (doc_.layers[i].name.empty() && doc_.layers[i].sourceNode != 0) madeLayers.push_back(i);
        // Layers we made get "Layer N" names that no layer of the file uses.
        int number = 1;
        // The number never goes back. If the file has a "Layer 1", two made layers become "Layer
        // 2" and "Layer 3".
        for (const size_t index : madeLayers) {
            while (true) {
                const std::string name = "Layer " + std::to_string(number++);
                bool taken = false;
                for (const Layer& layer : doc_.layers) taken = taken || layer.name == name;
                if (!taken) {
                    doc_.layers[index].name = name;
                    break;
                }
            }
        }
        // Layers made here have no element of their own and are skipped; a file layer that was
        // given a number is recorded under that name.
        for (const Layer& layer : doc_.layers)
            if (layer.sourceNode > 0) source_.layerLabels[layer.sourceNode] = layer.name;
        doc_.currentLayer = doc_.layers.back().id;
    }

    // Hashes a key by its text, so that a key built in place is looked up without a copy.
    struct KeyHash {
        using is_transparent = void;
        // Stored strings and looked-up views must hash alike, which holds because both pass
        // through the same string_view hash.
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };

    SvgSource& source_;
    Document& doc_;
    // The paints read so far, by their attribute names and values (each ended by a null byte).
    std::unordered_map<std::string, Paint, KeyHash, std::equal_to<>> paints_;
    // Scratch buffer for PaintOf, kept as a member so its storage is reused from element to
    // element.
    std::string paintKey_;
    bool rootUnbound_ = false;
    int16_t unitsFromWidth_ = CW_RULER_POINTS;
};

}  // namespace

// The file name is stored first because the error messages use it, and the size is checked before
// any parsing. The importer holds plain references, but it is gone before the source is handed to
// the document.
Document ReadSvgText(std::string text, std::string fileName) {
    auto source = std::make_shared<SvgSource>();
    source->fileName = std::move(fileName);
    source->text = std::move(text);
    if (source->text.size() > kMaxSvgFileBytes)
        throw SvgError(source->fileName + ": file too large (" + std::to_string(source->text.size()) +
                       " bytes; the limit is " + std::to_string(kMaxSvgFileBytes) + " bytes)");
    IndexWellFormedSvg(*source);

    Document doc;
    Importer(*source, doc).Run();
    doc.source = std::move(source);
    return doc;
}

Document ReadSvgFile(const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = ReadFileLimited(file, kMaxSvgFileBytes);
    } catch (const FileError& error) {
        // File errors are rethrown as SvgError, so a caller has one type to catch for both reading
        // and parsing.
        throw SvgError(error.what());
    }
    return ReadSvgText(std::move(bytes), file.string());
}

// The viewBox repeats the size, so one user unit is one point: 612 by 792 gives width="612pt" and
// viewBox "0 0 612 792". Both sizes must be positive, or ReadPage refuses the result.
std::string BlankSvgText(double width, double height) {
    const std::string w = FormatDouble(width), h = FormatDouble(height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"" + std::string(kSvgNamespace) + "\" width=\"" +
           w + "pt\" height=\"" + h + "pt\" viewBox=\"0 0 " + w + " " + h + "\">\n</svg>\n";
}

}  // namespace wb
