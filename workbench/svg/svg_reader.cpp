#include "svg/svg_reader.h"

#include "io/file_io.h"
#include "io/user_text.h"
#include "svg/path_data.h"
#include "svg/svg_numbers.h"
#include "model/units.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace wb {

namespace {

// User units per unit of an SVG length (CSS: 96 px to the inch). The ruler unit of a name is
// rulerUnitsFromName's to say.
struct LengthUnit {
    std::string_view name;
    double userUnits;
};
constexpr std::array<LengthUnit, 6> kLengthUnits = {{
    {"pt", 96.0 / 72.0},
    {"in", 96.0},
    {"mm", 96.0 / 25.4},
    {"cm", 96.0 / 2.54},
    {"px", 1.0},
    {"pc", 16.0},
}};

// The page of a file that gives neither a viewBox nor a size.
constexpr double kDefaultPageSize = 1000;

// A handle shorter than this counts as retracted (the kernel's guard), so its anchor is a corner.
constexpr double kRetractedHandle = 0.0001;
// Two handles whose directions differ from a straight line by less than half a degree make a
// smooth anchor: files store handles rounded to a few decimals, so exact collinearity is rare.
const double kSmoothSine = std::sin(0.5 * std::acos(-1.0) / 180.0);
// Bezier handle length of a quarter circle of radius 1.
const double kQuarterCircleHandle = 4.0 / 3.0 * std::tan(std::acos(-1.0) / 8.0);

constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;

std::string_view Prefix(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

bool IsShapeName(std::string_view name) {
    return name == "path" || name == "rect" || name == "circle" || name == "ellipse" ||
           name == "line" || name == "polyline" || name == "polygon";
}

bool IsWhiteSpace(std::string_view text) {
    for (const char ch : text)
        if (!IsSvgSpace(ch)) return false;
    return true;
}

enum class Axis { X, Y, Diagonal };

// Builds the element index from the tree parsed in place in a copy of the text (`buffer`), so
// that every name and value the parser hands over lies at its own offset in the file.
class Indexer {
public:
    Indexer(SvgSource& source, const char* buffer) : source_(source), buffer_(buffer) {}

    void Index(const pugi::xml_node& root) {
        // Every element becomes one entry: sized once, the entries are never moved.
        size_t elements = 0, attributes = 0;
        for (pugi::xml_node node = root; node; node = Next(node, root))
            if (node.type() == pugi::node_element) {
                ++elements;
                for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
                    ++attributes;
            }
        source_.elements.reserve(elements);
        source_.attributes.reserve(attributes);
        IndexElement(root, -1, 0);
    }

private:
    [[noreturn]] void Fail(size_t offset, const std::string& message) {
        throw SvgError(source_.Place(offset) + ": " + message);
    }

    uint32_t OffsetOf(const char* parsed) const { return static_cast<uint32_t>(parsed - buffer_); }

    // The node after `node` in document order, within `root`.
    static pugi::xml_node Next(const pugi::xml_node& node, const pugi::xml_node& root) {
        if (pugi::xml_node child = node.first_child()) return child;
        for (pugi::xml_node at = node; at && at != root; at = at.parent())
            if (pugi::xml_node sibling = at.next_sibling()) return sibling;
        return {};
    }

    // The end of the start tag beginning at `from` ('<'): past its '>', looked for from `scanFrom`
    // (a place in the tag outside any value). Quoted values may hold '>'.
    size_t StartTagEnd(size_t from, size_t scanFrom) {
        const std::string& text = source_.text;
        for (size_t at = scanFrom; at < text.size(); ++at) {
            const char ch = text[at];
            if (ch == '"' || ch == '\'') {
                at = text.find(ch, at + 1);
                if (at == std::string::npos) break;
            } else if (ch == '>') {
                return at + 1;
            }
        }
        Fail(from, "cannot find the end of this start tag");
    }

    size_t NodeEnd(const pugi::xml_node& node, int32_t elementIndex) {
        const std::string& text = source_.text;
        const size_t at = static_cast<size_t>(node.offset_debug());
        size_t found = std::string::npos;
        switch (node.type()) {
            case pugi::node_element: return source_.elements[elementIndex].end;
            case pugi::node_pcdata: found = text.find('<', at); return found == std::string::npos ? text.size() : found;
            case pugi::node_cdata: found = text.find("]]>", at); return found == std::string::npos ? text.size() : found + 3;
            case pugi::node_comment: found = text.find("-->", at); return found == std::string::npos ? text.size() : found + 3;
            case pugi::node_pi:
            case pugi::node_declaration: found = text.find("?>", at); return found == std::string::npos ? text.size() : found + 2;
            default: Fail(at, "unexpected content inside an element");
        }
    }

    // The attribute's value as a span of the text when the text holds it as it is, otherwise
    // (entities, line breaks or tabs the parser normalised) of the decoded store.
    // `scanFrom` moves past the value's closing quote.
    SvgAttribute Attribute(const pugi::xml_attribute& attribute, size_t& scanFrom) {
        SvgAttribute record;
        record.name = {OffsetOf(attribute.name()), static_cast<uint32_t>(std::strlen(attribute.name()))};
        const std::string_view value = attribute.value();
        if (value.empty()) return record;  // the parser's shared empty string: no offset in the text
        const uint32_t at = OffsetOf(value.data());
        const char quote = source_.text[at - 1];
        const size_t close = source_.text.find(quote, at);
        scanFrom = close + 1;
        const std::string_view raw = std::string_view(source_.text).substr(at, close - at);
        if (raw == value) {
            record.value = {at, static_cast<uint32_t>(value.size())};
        } else {
            record.value = {static_cast<uint32_t>(source_.decoded.size()), static_cast<uint32_t>(value.size())};
            record.decoded = true;
            source_.decoded += value;
        }
        return record;
    }

    int32_t IndexElement(const pugi::xml_node& node, int32_t parent, int depth) {
        if (node.offset_debug() < 1) Fail(0, "cannot locate an element in the file");
        const size_t start = static_cast<size_t>(node.offset_debug()) - 1;
        if (depth > kMaxSvgNesting)
            Fail(start, "elements nested more than " + std::to_string(kMaxSvgNesting) + " deep");
        const int32_t index = static_cast<int32_t>(source_.elements.size());
        source_.elements.emplace_back();
        {
            SvgElement& element = source_.elements.back();
            const std::string_view name = node.name();
            element.name = {OffsetOf(name.data()), static_cast<uint32_t>(name.size())};
            const size_t colon = name.find(':');
            element.prefixSize = colon == std::string_view::npos ? 0 : static_cast<uint32_t>(colon + 1);
            element.parent = parent;
            element.start = static_cast<uint32_t>(start);
            element.spaceBefore = element.start;
            element.firstAttribute = static_cast<uint32_t>(source_.attributes.size());
            size_t scanFrom = element.name.at + element.name.size;
            size_t attributeCount = 0;
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
                ++attributeCount;
            // Elements with many attributes check names through a set, the others by a scan.
            constexpr size_t kScanAttributes = 16;
            std::set<std::string_view> names;
            const auto givenBefore = [&](std::string_view attributeName) {
                for (size_t i = element.firstAttribute; i < source_.attributes.size(); ++i)
                    if (source_.AttributeName(source_.attributes[i]) == attributeName) return true;
                return false;
            };
            for (const pugi::xml_attribute& attribute : node.attributes()) {
                const std::string_view attributeName = attribute.name();
                // The XML parser lets this through; the element could not be written back as
                // it is, and no other reader would agree on which value counts.
                const bool twice = attributeCount <= kScanAttributes ? givenBefore(attributeName)
                                                                      : !names.insert(attributeName).second;
                if (twice)
                    Fail(start, "not well-formed XML: attribute " + std::string(attributeName) + " is given twice");
                if (attributeName == "id") element.idAttribute = static_cast<int32_t>(source_.attributes.size());
                source_.attributes.push_back(Attribute(attribute, scanFrom));
                ++element.attributeCount;
            }
            element.openEnd = static_cast<uint32_t>(StartTagEnd(start, scanFrom));
            element.selfClosing = source_.text[element.openEnd - 2] == '/';
            const pugi::xml_node before = node.previous_sibling();
            if (before.type() == pugi::node_pcdata && before.offset_debug() >= 0) {
                const size_t from = static_cast<size_t>(before.offset_debug());
                const std::string_view space = std::string_view(source_.text).substr(from, start - from);
                if (IsWhiteSpace(space)) {
                    element.spaceBefore = static_cast<uint32_t>(from);
                    const size_t lineBreak = space.rfind('\n');
                    if (lineBreak != std::string_view::npos)
                        element.indent = {static_cast<uint32_t>(from + lineBreak + 1),
                                          static_cast<uint32_t>(space.size() - lineBreak - 1)};
                }
            }
        }
        size_t contentEnd = source_.elements[index].openEnd;
        for (const pugi::xml_node& child : node.children()) {
            int32_t childIndex = -1;
            if (child.type() == pugi::node_element) {
                childIndex = IndexElement(child, index, depth + 1);
                source_.elements[index].children.push_back(childIndex);
            }
            contentEnd = NodeEnd(child, childIndex);
        }
        SvgElement& element = source_.elements[index];
        if (element.selfClosing) {
            element.closeStart = element.end = element.openEnd;
        } else {
            if (source_.text.compare(contentEnd, 2, "</") != 0)
                Fail(contentEnd, "cannot find the end tag of <" + std::string(source_.Name(index)) + ">");
            const size_t close = source_.text.find('>', contentEnd);
            if (close == std::string::npos) Fail(contentEnd, "unterminated end tag");
            element.closeStart = static_cast<uint32_t>(contentEnd);
            element.end = static_cast<uint32_t>(close + 1);
        }
        return index;
    }

    SvgSource& source_;
    const char* buffer_;
};

// Turns the indexed file into the document model.
class Importer {
public:
    Importer(SvgSource& source, Document& doc) : source_(source), doc_(doc) {}

    void Run() {
        CheckRoot();
        ReadPage();
        ReadDictionary();
        ImportRoot();
    }

private:
    // ---- messages ------------------------------------------------------------------------------

    std::string Describe(int32_t element) const {
        const std::string name(source_.Name(element));
        const std::string_view id = source_.Id(element);
        return id.empty() ? "<" + name + ">" : "<" + name + " id=\"" + std::string(id) + "\">";
    }

    // Offset of an attribute's value in the text (the start tag when it cannot be found).
    size_t AttributeOffset(int32_t element, std::string_view name) const {
        const SvgElement& e = source_.elements[element];
        const std::string_view tag = std::string_view(source_.text).substr(e.start, e.openEnd - e.start);
        size_t at = 1 + e.name.size;
        while (at < tag.size()) {
            SkipSpaces(tag, at);
            const size_t nameStart = at;
            while (at < tag.size() && tag[at] != '=' && !IsSvgSpace(tag[at]) && tag[at] != '>' && tag[at] != '/') ++at;
            const std::string_view attributeName = tag.substr(nameStart, at - nameStart);
            SkipSpaces(tag, at);
            if (at >= tag.size() || tag[at] != '=') break;
            ++at;
            SkipSpaces(tag, at);
            if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) break;
            const char quote = tag[at];
            const size_t valueStart = at + 1;
            if (attributeName == name) return e.start + valueStart;
            at = tag.find(quote, valueStart);
            if (at == std::string_view::npos) break;
            ++at;
        }
        return e.start;
    }

    std::string AttributeMessage(int32_t element, std::string_view name, size_t position,
                                 const std::string& message) const {
        return source_.Place(AttributeOffset(element, name) + position) + ": " + Describe(element) +
               ": attribute " + std::string(name) + ", character " + std::to_string(position + 1) + ": " + message;
    }

    [[noreturn]] void FailAttribute(int32_t element, std::string_view name, size_t position,
                                    const std::string& message) const {
        throw SvgError(AttributeMessage(element, name, position, message));
    }

    [[noreturn]] void FailElement(int32_t element, const std::string& message) const {
        throw SvgError(source_.Place(source_.elements[element].start) + ": " + Describe(element) +
                       ": " + message);
    }

    // ---- names and namespaces ------------------------------------------------------------------

    bool IsSvg(int32_t element) const {
        const std::string_view prefix = Prefix(source_.Name(element));
        const std::string_view uri = source_.NamespaceOf(element, prefix);
        // A file without any namespace declaration is taken as SVG all the same.
        return uri == kSvgNamespace || (uri.empty() && prefix.empty() && rootUnbound_);
    }

    std::optional<std::string_view> Attr(int32_t element, std::string_view name) const {
        return source_.Attribute(element, name);
    }

    void CheckRoot() {
        const std::string_view prefix = Prefix(source_.Name(0));
        const std::string_view uri = source_.NamespaceOf(0, prefix);
        rootUnbound_ = uri.empty() && prefix.empty();
        if (source_.LocalName(0) != "svg" || !(uri == kSvgNamespace || rootUnbound_))
            throw SvgError(source_.Place(source_.elements[0].start) + ": not an SVG document: the root element is <" +
                           std::string(source_.Name(0)) + ">" + (uri.empty() ? "" : " in namespace " + std::string(uri)));
    }

    // ---- numbers, lengths, transforms ----------------------------------------------------------

    double Number(int32_t element, std::string_view name, std::string_view text, size_t& at) const {
        SkipCommaSpaces(text, at);
        const size_t from = at;
        const auto value = ScanNumber(text, at);
        if (!value) FailAttribute(element, name, from, WhyNotANumber(text, from));
        return *value;
    }

    // A length in user units. Percentages refer to the viewBox (or the page size).
    std::optional<double> Length(int32_t element, std::string_view name, Axis axis) const {
        const auto text = Attr(element, name);
        if (!text) return std::nullopt;
        std::string_view value = *text;
        size_t at = 0;
        SkipSpaces(value, at);
        const size_t from = at;
        const auto number = ScanNumber(value, at);
        if (!number) FailAttribute(element, name, from, WhyNotANumber(value, from));
        const size_t unitStart = at;
        while (at < value.size() && !IsSvgSpace(value[at])) ++at;
        const std::string_view unit = value.substr(unitStart, at - unitStart);
        SkipSpaces(value, at);
        if (at != value.size()) FailAttribute(element, name, at, "unexpected text after the length");
        if (unit.empty()) return *number;
        if (unit == "%") {
            if (!percentBase_) FailAttribute(element, name, unitStart, "a percentage needs a viewBox or a size");
            const double w = percentBase_->x, h = percentBase_->y;
            const double base = axis == Axis::X ? w : axis == Axis::Y ? h : std::sqrt((w * w + h * h) / 2);
            return *number * base / 100;
        }
        for (const LengthUnit& known : kLengthUnits)
            if (unit == known.name) return *number * known.userUnits;
        FailAttribute(element, name, unitStart, "unknown unit '" + std::string(unit) + "'");
    }

    double LengthOr(int32_t element, std::string_view name, Axis axis, double fallback) const {
        return Length(element, name, axis).value_or(fallback);
    }

    Affine Transform(int32_t element) const {
        const auto text = Attr(element, "transform");
        if (!text) return kIdentity;
        const std::string_view value = *text;
        const double degree = std::acos(-1.0) / 180.0;
        Affine result;
        size_t at = 0;
        while (true) {
            SkipCommaSpaces(value, at);
            if (at >= value.size()) break;
            const size_t nameStart = at;
            while (at < value.size() && std::isalpha(static_cast<unsigned char>(value[at]))) ++at;
            const std::string_view function = value.substr(nameStart, at - nameStart);
            SkipSpaces(value, at);
            if (at >= value.size() || value[at] != '(')
                FailAttribute(element, "transform", nameStart, "expected matrix, translate, scale, rotate, skewX or skewY");
            ++at;
            std::vector<double> args;
            while (true) {
                SkipCommaSpaces(value, at);
                if (at < value.size() && value[at] == ')') break;
                // The end of the attribute closes a function left open, as CSS parsing has it;
                // a parenthesis missing anywhere else stays an error.
                if (at >= value.size() && !args.empty()) break;
                if (args.size() == 6) FailAttribute(element, "transform", at, "too many numbers");
                args.push_back(Number(element, "transform", value, at));
            }
            const size_t close = at++;
            const auto expect = [&](std::initializer_list<size_t> counts) {
                for (const size_t count : counts)
                    if (args.size() == count) return;
                FailAttribute(element, "transform", close, "wrong number of values for " + std::string(function));
            };
            Affine step;
            if (function == "matrix") {
                expect({6});
                step = {args[0], args[1], args[2], args[3], args[4], args[5]};
            } else if (function == "translate") {
                expect({1, 2});
                step.e = args[0];
                step.f = args.size() == 2 ? args[1] : 0;
            } else if (function == "scale") {
                expect({1, 2});
                step.a = args[0];
                step.d = args.size() == 2 ? args[1] : args[0];
            } else if (function == "rotate") {
                expect({1, 3});
                const double angle = args[0] * degree;
                const Affine rotation{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
                if (args.size() == 3) {
                    step = Compose(Affine{1, 0, 0, 1, args[1], args[2]},
                                   Compose(rotation, Affine{1, 0, 0, 1, -args[1], -args[2]}));
                } else {
                    step = rotation;
                }
            } else if (function == "skewX") {
                expect({1});
                step.c = std::tan(args[0] * degree);
            } else if (function == "skewY") {
                expect({1});
                step.b = std::tan(args[0] * degree);
            } else {
                FailAttribute(element, "transform", nameStart, "unknown transform '" + std::string(function) + "'");
            }
            result = Compose(result, step);
        }
        return result;
    }

    // ---- the page ------------------------------------------------------------------------------

    void ReadPage() {
        Affine map{1, 0, 0, -1, 0, 0};
        const std::optional<double> width = SizeOfRoot("width");
        const std::optional<double> height = SizeOfRoot("height");
        if (const auto viewBox = Attr(0, "viewBox")) {
            const std::string_view value = *viewBox;
            size_t at = 0;
            std::array<double, 4> box{};
            for (double& number : box) number = Number(0, "viewBox", value, at);
            SkipSpaces(value, at);
            if (at != value.size()) FailAttribute(0, "viewBox", at, "expected four numbers");
            if (box[2] <= 0 || box[3] <= 0) FailAttribute(0, "viewBox", 0, "the width and height must be positive");
            map.e = -box[0];
            map.f = box[1] + box[3];
            doc_.page = {0.0f, static_cast<float>(box[3]), static_cast<float>(box[2]), 0.0f};
            percentBase_ = Point2d{box[2], box[3]};
        } else if (height) {
            map.f = *height;
            const double w = width.value_or(*height);
            doc_.page = {0.0f, static_cast<float>(*height), static_cast<float>(w), 0.0f};
            percentBase_ = Point2d{w, *height};
        } else {
            const double w = width.value_or(kDefaultPageSize);
            doc_.page = {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(-kDefaultPageSize)};
            if (width) percentBase_ = Point2d{w, kDefaultPageSize};
        }
        source_.rootParentToArt = map;
        SetSpace(0, Compose(map, Transform(0)));
    }

    // width or height of the root in user units; percentages (of a viewport we do not know) and
    // the absence of the attribute give none.
    std::optional<double> SizeOfRoot(std::string_view name) {
        const auto text = Attr(0, name);
        if (!text || text->find('%') != std::string::npos) return std::nullopt;
        const std::optional<double> size = Length(0, name, Axis::X);
        if (size && *size <= 0) return std::nullopt;
        if (name == "width" && size) {
            std::string_view value = *text;
            while (!value.empty() && IsSvgSpace(value.back())) value.remove_suffix(1);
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
        source_.dictionary = doc_.dictionary;
        source_.rulerUnits = doc_.rulerUnits;
    }

    // ---- art -----------------------------------------------------------------------------------

    struct Place {
        LayerId layer = 0;
        ArtId parent = 0;  // 0: directly in the layer
    };

    std::vector<ArtId>& ChildList(const Place& place) {
        if (place.parent != 0) return doc_.art.at(place.parent).children;
        for (Layer& layer : doc_.layers)
            if (layer.id == place.layer) return layer.art;
        throw SvgError(source_.fileName + ": internal error: lost a layer");
    }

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
        if (!IsSvg(element)) return;
        SvgElement& e = source_.elements[element];
        if (source_.LocalName(element) == "g") {
            e.role = SvgRole::Group;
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
        std::vector<SubPath> subpaths = ShapeGeometry(element);
        if (subpaths.empty()) return;  // nothing drawn: the element stays in the file only
        SvgElement& e = source_.elements[element];
        e.role = SvgRole::Shape;
        const Affine toArt = Compose(parentToArt, Transform(element));
        e.subpaths = static_cast<uint32_t>(subpaths.size());
        const std::vector<uint8_t> corners = CornerFlags(element, subpaths, toArt);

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
        Art& compound = NewArt(CW_ART_COMPOUND_PATH, place, element);
        ReadObjectAttributes(compound, element);
        const Place inside{place.layer, compound.id};
        for (const SubPath& sub : subpaths) {
            Art& path = NewArt(CW_ART_PATH, inside, element);
            path.userAttributes = doc_.art.at(inside.parent).userAttributes & (CW_ATTR_HIDDEN | CW_ATTR_LOCKED);
            fill(path, sub);
        }
    }

    // Notes a container's user space; returns it.
    Affine SetSpace(int32_t element, const Affine& toArt) {
        source_.elements[element].space = static_cast<int32_t>(source_.spaces.size());
        source_.spaces.push_back(toArt);
        return toArt;
    }

    static CWRealPoint ToArt(const Affine& m, Point2d p) {
        const Point2d q = Apply(m, p);
        return {static_cast<float>(q.x), static_cast<float>(q.y)};
    }

    // One flag per anchor of all subpaths: from sodipodi:nodetypes when it fits the data (one
    // letter per written end point, or one per anchor), otherwise from the handles.
    std::vector<uint8_t> CornerFlags(int32_t element, const std::vector<SubPath>& subpaths,
                                     const Affine& toArt) const {
        std::vector<uint8_t> flags;
        size_t written = 0, anchors = 0;
        for (const SubPath& sub : subpaths) {
            written += sub.writtenPoints;
            anchors += sub.nodes.size();
        }
        std::string types;
        if (const auto text = Attr(element, "sodipodi:nodetypes")) types = *text;
        const bool perWrittenPoint = types.size() == written;
        const bool perAnchor = !perWrittenPoint && types.size() == anchors;
        size_t at = 0;
        for (const SubPath& sub : subpaths) {
            for (size_t i = 0; i < sub.nodes.size(); ++i) {
                const char type = (perWrittenPoint || perAnchor) ? types[at + i] : 0;
                flags.push_back(type == 'c'                                 ? 1
                                : (type == 's' || type == 'z' || type == 'a') ? 0
                                                                             : CornerFromHandles(sub.nodes[i], toArt));
            }
            at += perWrittenPoint ? sub.writtenPoints : sub.nodes.size();
        }
        return flags;
    }

    static uint8_t CornerFromHandles(const PathNode& node, const Affine& toArt) {
        const Point2d anchor = Apply(toArt, node.anchor);
        const Point2d in = Apply(toArt, node.in), out = Apply(toArt, node.out);
        const Point2d u{in.x - anchor.x, in.y - anchor.y}, v{out.x - anchor.x, out.y - anchor.y};
        const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
        if (lu < kRetractedHandle || lv < kRetractedHandle) return 1;
        const double cross = (u.x * v.y - u.y * v.x) / (lu * lv);
        const double dot = u.x * v.x + u.y * v.y;
        return (std::fabs(cross) <= kSmoothSine && dot < 0) ? 0 : 1;
    }

    // ---- geometry of the shape elements, in their own user space -------------------------------

    std::vector<SubPath> ShapeGeometry(int32_t element) {
        const std::string_view name = source_.LocalName(element);
        if (name == "path") {
            const auto d = Attr(element, "d");
            if (!d) return {};
            PathData data = ParsePathData(*d);
            if (data.error)
                source_.warnings.push_back(AttributeMessage(element, "d", data.error->position, data.error->message) +
                                           "; the path is drawn up to there, as SVG renderers do" +
                                           (data.subpaths.empty() ? ", which leaves nothing: it is skipped" : ""));
            return std::move(data.subpaths);
        }
        if (name == "rect") return RectGeometry(element);
        if (name == "circle") {
            const double r = LengthOr(element, "r", Axis::Diagonal, 0);
            return EllipseGeometry(LengthOr(element, "cx", Axis::X, 0), LengthOr(element, "cy", Axis::Y, 0), r, r);
        }
        if (name == "ellipse") {
            std::optional<double> rx = RadiusAttribute(element, "rx", Axis::X);
            std::optional<double> ry = RadiusAttribute(element, "ry", Axis::Y);
            if (!rx) rx = ry;
            if (!ry) ry = rx;
            return EllipseGeometry(LengthOr(element, "cx", Axis::X, 0), LengthOr(element, "cy", Axis::Y, 0),
                                   rx.value_or(0), ry.value_or(0));
        }
        if (name == "line") {
            SubPath sub;
            const Point2d a{LengthOr(element, "x1", Axis::X, 0), LengthOr(element, "y1", Axis::Y, 0)};
            const Point2d b{LengthOr(element, "x2", Axis::X, 0), LengthOr(element, "y2", Axis::Y, 0)};
            sub.nodes = {{a, a, a}, {b, b, b}};
            sub.writtenPoints = 2;
            return {sub};
        }
        // polyline, polygon
        const auto points = Attr(element, "points");
        if (!points) return {};
        const std::string_view value = *points;
        SubPath sub;
        size_t at = 0;
        while (true) {
            SkipCommaSpaces(value, at);
            if (at >= value.size()) break;
            const double x = Number(element, "points", value, at);
            SkipCommaSpaces(value, at);
            if (at >= value.size()) FailAttribute(element, "points", at, "a point needs two numbers");
            const double y = Number(element, "points", value, at);
            sub.nodes.push_back({{x, y}, {x, y}, {x, y}});
        }
        if (sub.nodes.empty()) return {};
        sub.writtenPoints = sub.nodes.size();
        if (name == "polygon") {
            sub.closed = true;
            if (sub.nodes.size() > 1 && sub.nodes.back().anchor == sub.nodes.front().anchor) {
                sub.nodes.pop_back();
                sub.foldedClosingPoint = true;
            }
        }
        return {sub};
    }

    std::optional<double> RadiusAttribute(int32_t element, std::string_view name, Axis axis) const {
        const auto text = Attr(element, name);
        if (!text || *text == "auto") return std::nullopt;
        return Length(element, name, axis);
    }

    std::vector<SubPath> RectGeometry(int32_t element) const {
        const double x = LengthOr(element, "x", Axis::X, 0), y = LengthOr(element, "y", Axis::Y, 0);
        const double w = LengthOr(element, "width", Axis::X, 0), h = LengthOr(element, "height", Axis::Y, 0);
        if (!(w > 0) || !(h > 0)) return {};
        std::optional<double> rx = RadiusAttribute(element, "rx", Axis::X);
        std::optional<double> ry = RadiusAttribute(element, "ry", Axis::Y);
        if (!rx) rx = ry;
        if (!ry) ry = rx;
        const double cornerX = std::clamp(rx.value_or(0), 0.0, w / 2);
        const double cornerY = std::clamp(ry.value_or(0), 0.0, h / 2);
        SubPath sub;
        sub.closed = true;
        const auto lineTo = [&](Point2d p) {
            if (!sub.nodes.empty() && sub.nodes.back().anchor == p) return;
            sub.nodes.push_back({p, p, p});
        };
        // A quarter of an ellipse from the last anchor to p around the corner point c.
        const auto cornerTo = [&](Point2d c, Point2d p) {
            PathNode& last = sub.nodes.back();
            last.out = {last.anchor.x + (c.x - last.anchor.x) * kQuarterCircleHandle,
                        last.anchor.y + (c.y - last.anchor.y) * kQuarterCircleHandle};
            sub.nodes.push_back({p, {p.x + (c.x - p.x) * kQuarterCircleHandle, p.y + (c.y - p.y) * kQuarterCircleHandle}, p});
        };
        if (cornerX == 0 || cornerY == 0) {
            lineTo({x, y});
            lineTo({x + w, y});
            lineTo({x + w, y + h});
            lineTo({x, y + h});
        } else {
            lineTo({x + cornerX, y});
            lineTo({x + w - cornerX, y});
            cornerTo({x + w, y}, {x + w, y + cornerY});
            lineTo({x + w, y + h - cornerY});
            cornerTo({x + w, y + h}, {x + w - cornerX, y + h});
            lineTo({x + cornerX, y + h});
            cornerTo({x, y + h}, {x, y + h - cornerY});
            lineTo({x, y + cornerY});
            cornerTo({x, y}, {x + cornerX, y});
            // The last corner ends on the first anchor: fold it in.
            sub.nodes.front().in = sub.nodes.back().in;
            sub.nodes.pop_back();
        }
        sub.writtenPoints = sub.nodes.size();
        return {sub};
    }

    static std::vector<SubPath> EllipseGeometry(double cx, double cy, double rx, double ry) {
        if (!(rx > 0) || !(ry > 0)) return {};
        const double kx = rx * kQuarterCircleHandle, ky = ry * kQuarterCircleHandle;
        SubPath sub;
        sub.closed = true;
        // From the rightmost point in the direction of increasing angle, as SVG draws it.
        sub.nodes = {
            {{cx + rx, cy}, {cx + rx, cy - ky}, {cx + rx, cy + ky}},
            {{cx, cy + ry}, {cx + kx, cy + ry}, {cx - kx, cy + ry}},
            {{cx - rx, cy}, {cx - rx, cy + ky}, {cx - rx, cy - ky}},
            {{cx, cy - ry}, {cx - kx, cy - ry}, {cx + kx, cy - ry}},
        };
        sub.writtenPoints = sub.nodes.size();
        return {sub};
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

    void ImportRoot() {
        const SvgElement& root = source_.elements[0];
        const Affine rootToArt = source_.ToArt(0);
        const std::vector<int32_t> children = root.children;
        bool inMadeLayer = false;
        std::vector<size_t> madeLayers;
        for (const int32_t child : children) {
            if (IsLayer(child)) {
                SvgElement& e = source_.elements[child];
                e.role = SvgRole::Layer;
                Layer& layer = NewLayer(child);
                const auto label = Attr(child, "inkscape:label");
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
            if (!IsSvg(child) || !(source_.LocalName(child) == "g" || IsShapeName(source_.LocalName(child))))
                continue;
            if (!inMadeLayer) {
                madeLayers.push_back(doc_.layers.size());
                NewLayer(0);
                inMadeLayer = true;
            }
            ImportArt(child, Place{doc_.layers.back().id, 0}, rootToArt);
        }
        if (doc_.layers.empty()) {
            madeLayers.push_back(0);
            NewLayer(0);
        }
        for (size_t i = 0; i < doc_.layers.size(); ++i)
            if (doc_.layers[i].name.empty() && doc_.layers[i].sourceNode != 0) madeLayers.push_back(i);
        // Layers we made get "Layer N" names that no layer of the file uses.
        int number = 1;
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
        for (const Layer& layer : doc_.layers)
            if (layer.sourceNode > 0) source_.layerLabels[layer.sourceNode] = layer.name;
        doc_.currentLayer = doc_.layers.back().id;
    }

    // Hashes a key by its text, so that a key built in place is looked up without a copy.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };

    SvgSource& source_;
    Document& doc_;
    // The paints read so far, by their attribute names and values (each ended by a null byte).
    std::unordered_map<std::string, Paint, KeyHash, std::equal_to<>> paints_;
    std::string paintKey_;
    bool rootUnbound_ = false;
    std::optional<Point2d> percentBase_;
    int16_t unitsFromWidth_ = CW_RULER_POINTS;
};

std::string_view DetectUnsupportedEncoding(std::string_view text) {
    // UTF-32 first: its little-endian byte order mark begins like UTF-16's.
    if (text.starts_with(std::string_view("\xFF\xFE\x00\x00", 4)) || text.starts_with(std::string_view("\x00\x00\xFE\xFF", 4)))
        return "UTF-32";
    if (text.size() >= 4 && ((text[0] == '\0' && text[1] == '\0' && text[2] == '\0') ||
                             (text[1] == '\0' && text[2] == '\0' && text[3] == '\0')))
        return "UTF-32";
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return "UTF-16";
    if (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0')) return "UTF-16";
    return {};
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The encoding the XML declaration at the start names, or none.
std::optional<std::string> DeclaredEncoding(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (!text.starts_with("<?xml")) return std::nullopt;
    const std::string_view declaration = text.substr(0, text.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return std::nullopt;
    at = declaration.find_first_of("\"'", at);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(declaration.substr(at + 1, end - at - 1));
}

bool NamesUtf8(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // ASCII files are UTF-8 files; bytes beyond it are caught as not UTF-8.
    return name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii";
}

// The offset of the first byte that does not belong to well-formed UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF included), or none.
std::optional<size_t> FirstNonUtf8Byte(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            // Runs of ASCII, most of a drawing, a word at a time.
            constexpr uint64_t kHighBits = 0x8080808080808080u;
            uint64_t word = 0;
            for (++at; at + sizeof word <= text.size(); at += sizeof word) {
                std::memcpy(&word, text.data() + at, sizeof word);
                if ((word & kHighBits) != 0) break;
            }
            continue;
        }
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0) return at;
        at += length;
    }
    return std::nullopt;
}

// What XML forbids outside the root element and the parser lets through: a second root element,
// text, an XML declaration anywhere but at the very start. Scans [from, to), the part before
// the root (the prolog, which may also hold the document type) or after it; the parser has
// checked that what it holds is terminated.
void CheckOutsideRoot(const SvgSource& source, size_t from, size_t to, bool prolog) {
    const std::string_view text = std::string_view(source.text).substr(0, to);
    const size_t fileStart = source.text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const auto fail = [&](size_t at, const std::string& what) {
        throw SvgError(source.Place(at) + ": not well-formed XML: " + what);
    };
    const auto past = [&](size_t at, std::string_view end) {
        const size_t found = text.find(end, at);
        return found == std::string_view::npos ? text.size() : found + end.size();
    };
    size_t at = prolog ? std::max(from, fileStart) : from;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        if (IsSvgSpace(rest[0])) {
            ++at;
        } else if (rest.starts_with("<!--")) {
            at = past(at + 4, "-->");
        } else if (rest.starts_with("<?")) {
            const bool declaration = rest.starts_with("<?xml") && rest.size() > 5 && (IsSvgSpace(rest[5]) || rest[5] == '?');
            if (declaration && at != fileStart) fail(at, "the XML declaration must come first in the file");
            at = past(at + 2, "?>");
        } else if (prolog && rest.starts_with("<!DOCTYPE")) {
            const size_t subset = rest.find('['), close = rest.find('>');
            at = subset < close ? past(past(at + subset, "]"), ">") : past(at, ">");
        } else if (!prolog && rest[0] == '<' && rest.size() > 1 && rest[1] != '/' && rest[1] != '!') {
            fail(at, "a second root element; a document has one");
        } else {
            fail(at, "text outside the root element");
        }
    }
}

}  // namespace

void IndexSvgSource(SvgSource& source) {
    // The XML tree is needed only to index the file: it and the copy of the text it is parsed in
    // are gone before the document is built.
    std::string buffer = source.text;
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed =
        xml.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        throw SvgError(source.Place(static_cast<size_t>(parsed.offset)) + ": not well-formed XML: " +
                       parsed.description());
    const pugi::xml_node root = xml.document_element();
    if (!root) throw SvgError(source.fileName + ": not an SVG document: no root element");
    Indexer(source, buffer.data()).Index(root);
}

Document ReadSvgText(std::string text, std::string fileName) {
    auto source = std::make_shared<SvgSource>();
    source->fileName = std::move(fileName);
    source->text = std::move(text);
    if (source->text.size() > kMaxSvgFileBytes)
        throw SvgError(source->fileName + ": file too large (" + std::to_string(source->text.size()) +
                       " bytes; the limit is " + std::to_string(kMaxSvgFileBytes) + " bytes)");
    if (const std::string_view encoding = DetectUnsupportedEncoding(source->text); !encoding.empty())
        throw SvgError(source->fileName + ": the file is in " + std::string(encoding) +
                       "; only UTF-8 SVG files can be read (convert it first, e.g. with iconv -f " +
                       std::string(encoding) + " -t UTF-8)");
    if (const std::optional<std::string> encoding = DeclaredEncoding(source->text); encoding && !NamesUtf8(*encoding))
        throw SvgError(source->Place(0) + ": the file declares the encoding " + *encoding +
                       "; only UTF-8 SVG files can be read (convert it first, e.g. with iconv -f " + *encoding +
                       " -t UTF-8, and change the declaration)");
    if (const std::optional<size_t> bad = FirstNonUtf8Byte(source->text))
        throw SvgError(source->Place(*bad) + ": not well-formed XML: a byte that is not UTF-8 (the file declares no other encoding)");

    IndexSvgSource(*source);
    CheckOutsideRoot(*source, 0, source->elements[0].start, true);
    CheckOutsideRoot(*source, source->elements[0].end, source->text.size(), false);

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
        throw SvgError(error.what());
    }
    return ReadSvgText(std::move(bytes), file.string());
}

std::string BlankSvgText(double width, double height) {
    const std::string w = FormatDouble(width), h = FormatDouble(height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"" + std::string(kSvgNamespace) +
           "\" width=\"" + w + "pt\" height=\"" + h + "pt\" viewBox=\"0 0 " + w + " " + h + "\">\n</svg>\n";
}

}  // namespace wb
