/*
 * Answers questions about an indexed SVG file: ids, attribute values, coordinate spaces,
 * namespaces and places for messages. The lookups go from an element's record through its range of
 * attributes to spans of `text` or `decoded`, so the views they return hold only while those
 * strings stay unchanged. Element indices are not checked here; callers must pass valid ones. The
 * free functions below classify attribute names for rewriting a tag, escape values, and find out
 * whether an element is hidden.
 */
#include "svg/svg_source.h"

#include "svg/svg_numbers.h"

#include <algorithm>
#include <array>

namespace wb {

namespace {

// The size must match the number of names: with fewer, the rest would be empty strings and an
// empty name would count as paint. The order does not matter.
constexpr std::array<std::string_view, 32> kPaintAttributes = {"style",
                                                               "class",
                                                               "fill",
                                                               "fill-opacity",
                                                               "fill-rule",
                                                               "stroke",
                                                               "stroke-width",
                                                               "stroke-linecap",
                                                               "stroke-linejoin",
                                                               "stroke-miterlimit",
                                                               "stroke-dasharray",
                                                               "stroke-dashoffset",
                                                               "stroke-opacity",
                                                               "opacity",
                                                               "color",
                                                               "display",
                                                               "visibility",
                                                               "paint-order",
                                                               "vector-effect",
                                                               "marker",
                                                               "marker-start",
                                                               "marker-mid",
                                                               "marker-end",
                                                               "clip-path",
                                                               "clip-rule",
                                                               "mask",
                                                               "filter",
                                                               "mix-blend-mode",
                                                               "shape-rendering",
                                                               "color-interpolation",
                                                               "solid-color",
                                                               "solid-opacity"};

}  // namespace

std::string SvgSource::Place(size_t offset) const {
    offset = std::min(offset, text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    // The search starts one before the offset, so that a line break at the offset itself counts as
    // the end of its own line.
    const size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    // Offset 0 needs its own test: a text starting with a line break would otherwise give column
    // 0.
    const size_t column = (lineStart == std::string::npos || offset == 0) ? offset + 1 : offset - lineStart;
    return fileName + ":" + std::to_string(line) + ":" + std::to_string(column);
}

std::string_view SvgSource::Id(int32_t element) const {
    const int32_t id = elements[element].idAttribute;
    // An empty id attribute and a missing one look the same to the caller.
    return id < 0 ? std::string_view() : AttributeValue(attributes[static_cast<size_t>(id)]);
}

std::string_view SvgSource::AttributeValue(const SvgAttribute& attribute) const {
    // `decoded` is made a view before substr, since std::string::substr would return a temporary
    // and leave the result dangling.
    return attribute.decoded ? std::string_view(decoded).substr(attribute.value.at, attribute.value.size)
                             : Text(attribute.value);
}

// The values are copied into the list, so the writer can change it and compare it with an
// untouched one.
AttributeList SvgSource::Attributes(int32_t element) const {
    AttributeList list;
    list.reserve(elements[element].attributeCount);
    for (const SvgAttribute& a : AttributesOf(element)) list.emplace_back(AttributeName(a), AttributeValue(a));
    return list;
}

const Affine& SvgSource::ToArt(int32_t element) const {
    // Static because a reference to it is returned.
    static const Affine kNone;
    const int32_t space = elements[element].space;
    return space < 0 ? kNone : spaces[static_cast<size_t>(space)];
}

// One lookup is enough, as a container's stored space already leads all the way to artwork; the
// transforms of outer groups are not multiplied in again.
const Affine& SvgSource::ParentToArt(int32_t element) const {
    const int32_t parent = elements[element].parent;
    return parent < 0 ? rootParentToArt : ToArt(parent);
}

// Compares the name as written, prefix included. An attribute that is present but empty gives "",
// not nullopt.
std::optional<std::string_view> SvgSource::Attribute(int32_t element, std::string_view name) const {
    for (const SvgAttribute& a : AttributesOf(element))
        if (AttributeName(a) == name) return AttributeValue(a);
    return std::nullopt;
}

std::string_view SvgSource::NamespaceOf(int32_t element, std::string_view prefix) const {
    constexpr std::string_view kXmlns = "xmlns";
    // From the element outwards, so the nearest declaration wins. An empty one, xmlns="", ends the
    // search too and reads as unbound rather than as the outer binding.
    for (int32_t at = element; at >= 0; at = elements[at].parent)
        for (const SvgAttribute& a : AttributesOf(at)) {
            const std::string_view name = AttributeName(a);
            if (!name.starts_with(kXmlns)) continue;
            const std::string_view rest = name.substr(kXmlns.size());
            // For prefix "svg", xmlns:svg leaves ":svg", 4 = 3 + 1 characters. The size test comes
            // first, so rest[0] is not read from an empty view.
            if (prefix.empty() ? rest.empty()
                               : (rest.size() == prefix.size() + 1 && rest[0] == ':' && rest.substr(1) == prefix))
                return AttributeValue(a);
        }
    return {};
}

// The writer replaces these attributes with the art's own paint and copies the others from the
// element. A paint name missing from the table would be copied from the file and then added again
// from the paint.
bool IsPaintAttribute(std::string_view name) {
    return std::find(kPaintAttributes.begin(), kPaintAttributes.end(), name) != kPaintAttributes.end();
}

bool IsGeometryAttribute(std::string_view element, std::string_view name) {
    // These count for every element name: the writer puts in a new d and new corner flags, and an
    // old one left on, say, a rect would then appear twice in the tag.
    if (name == "transform" || name == "sodipodi:nodetypes" || name == "d") return true;
    if (element == "rect")
        return name == "x" || name == "y" || name == "width" || name == "height" || name == "rx" || name == "ry";
    if (element == "circle") return name == "cx" || name == "cy" || name == "r";
    if (element == "ellipse") return name == "cx" || name == "cy" || name == "rx" || name == "ry";
    if (element == "line") return name == "x1" || name == "y1" || name == "x2" || name == "y2";
    if (element == "polyline" || element == "polygon") return name == "points";
    return false;
}

// Expects decoded text: a value that is already escaped would be escaped again, "&amp;" becoming
// "&amp;amp;". Single quotes pass unchanged, so the result belongs between double quotes, as
// StartTag writes it.
std::string EscapeAttribute(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // An XML parser turns a raw line break or tab in an attribute into a space; as
            // character references they survive being read back.
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\t':
                out += "&#9;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

bool SaysDisplayNone(std::string_view name, std::string_view value) {
    if (name == "display") return TrimSpaces(value) == "none";
    if (name != "style") return false;
    // Takes one declaration off the front per pass: "fill:red; display : none" gives "fill:red",
    // then " display : none", which matches once both sides of the colon are trimmed.
    while (!value.empty()) {
        const size_t semicolon = value.find(';');
        const std::string_view declaration = value.substr(0, semicolon);
        // Without the npos test, npos + 1 would wrap to 0 and the last declaration would be read
        // forever.
        value = semicolon == std::string_view::npos ? std::string_view() : value.substr(semicolon + 1);
        const size_t colon = declaration.find(':');
        // Skips pieces that are no declaration, such as the empty one between two semicolons.
        if (colon == std::string_view::npos) continue;
        if (TrimSpaces(declaration.substr(0, colon)) == "display" &&
            TrimSpaces(declaration.substr(colon + 1)) == "none")
            return true;
    }
    return false;
}

bool IsDisplayNone(const AttributeList& attributes) {
    return std::any_of(attributes.begin(), attributes.end(),
                       [](const auto& attribute) { return SaysDisplayNone(attribute.first, attribute.second); });
}

// Tests the source's views directly, without building an AttributeList; the overload above serves
// lists the writer has already changed.
bool IsDisplayNone(const SvgSource& source, int32_t element) {
    const std::span<const SvgAttribute> attributes = source.AttributesOf(element);
    return std::any_of(attributes.begin(), attributes.end(), [&](const SvgAttribute& a) {
        return SaysDisplayNone(source.AttributeName(a), source.AttributeValue(a));
    });
}

}  // namespace wb
