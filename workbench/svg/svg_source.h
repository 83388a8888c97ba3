// What the workbench keeps of an SVG file it read: the file's bytes and an index of its elements,
// so that writing the document back copies everything it did not change byte for byte.
#pragma once

#include "model/affine.h"
#include "model/document.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wb {

// The namespace of the workbench's own elements (the document dictionary in <metadata>).
inline constexpr std::string_view kCurvewrightNamespace = "https://curvewright.invalid/ns/1";
inline constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
// What the inkscape: (layers, labels) and sodipodi: (corner flags, locking) prefixes stand for
// in SVG editors; files that bind these prefixes to something else keep their binding.
inline constexpr std::string_view kInkscapeNamespace = "http://www.inkscape.org/namespaces/inkscape";
inline constexpr std::string_view kSodipodiNamespace = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";

// A file that cannot be read or written; the message names the file and the place.
class SvgError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SvgRole : uint8_t {
    Root,        // the <svg> element; layers made for art outside any layer point here
    Layer,       // <g inkscape:groupmode="layer"> directly under the root
    Group,       // any other <g>: group art
    Shape,       // path, rect, circle, ellipse, line, polyline, polygon: path or compound art
    Dictionary,  // our own element holding the document dictionary
    Other,       // everything else, kept as it is
};

// A stretch of SvgSource::text (or of SvgSource::decoded): offsets, so the record stays valid
// however the source is copied or moved.
struct TextSpan {
    uint32_t at = 0;
    uint32_t size = 0;
};

struct SvgAttribute {
    TextSpan name;
    TextSpan value;        // the value as the XML parser hands it over (entities decoded)
    bool decoded = false;  // value lies in SvgSource::decoded: the file's text differs from it
};

// One element of the file. Names and values are spans of the file's text, so a large drawing
// costs a few dozen bytes per element beyond its text.
struct SvgElement {
    TextSpan name;                // qualified name as written ("path", "svg:path")
    uint32_t prefixSize = 0;      // the prefix with its colon ("svg:"), 0 for none
    uint32_t firstAttribute = 0;  // the element's attributes: SvgSource::attributes from here on,
    uint32_t attributeCount = 0;  // in source order
    int32_t idAttribute = -1;     // index in SvgSource::attributes of its id, -1 for none
    SvgRole role = SvgRole::Other;
    bool selfClosing = false;
    int32_t parent = -1;
    std::vector<int32_t> children;  // element children, in document order

    // Byte ranges in SvgSource::text: the element runs from `start` ('<') to `end`; its start tag
    // ends at `openEnd`; `closeStart` is where "</name>" begins (== end when self-closing).
    uint32_t start = 0, openEnd = 0, closeStart = 0, end = 0;
    uint32_t spaceBefore = 0;  // start of the white space before the element (== start if none)
    TextSpan indent;           // the white space after the last line break before the element

    // Root, Layer, Group: its user space (its own transform included) mapped to artwork, in
    // SvgSource::spaces; -1 for other elements (a shape's own transform went into its geometry).
    int32_t space = -1;
    uint32_t subpaths = 0;  // Shape: subpaths it was read with
};

// An element's attributes decoded, for rewriting a start tag.
using AttributeList = Paint::Attributes;

struct SvgSource {
    std::string fileName;              // as given to the reader, for messages
    std::string text;                  // the file's bytes
    std::string decoded;               // attribute values whose decoded form differs from the text
    std::vector<SvgElement> elements;  // elements[0] is the root <svg>; Art/Layer::sourceNode index it
    std::vector<SvgAttribute> attributes;
    std::vector<Affine> spaces;                  // the containers' user spaces mapped to artwork (SvgElement::space)
    Affine rootParentToArt;                      // the viewBox mapped to artwork
    std::map<int32_t, std::string> layerLabels;  // Layer: the name it was read with
    // What the file said about the document, so that an unchanged dictionary is not rewritten.
    std::map<std::string, double> dictionary;
    int16_t rulerUnits = 0;
    int32_t dictionaryElement = -1;  // our <metadata> child, -1 when the file has none
    // What the reader made good as other SVG readers do ("file:line:column: what"), for the user.
    std::vector<std::string> warnings;

    std::string_view Text(TextSpan span) const { return std::string_view(text).substr(span.at, span.size); }
    std::string_view Name(int32_t element) const { return Text(elements[element].name); }
    std::string_view LocalName(int32_t element) const { return Name(element).substr(elements[element].prefixSize); }
    std::string_view Id(int32_t element) const;  // "" when it has none
    std::string_view Indent(int32_t element) const { return Text(elements[element].indent); }
    std::string_view AttributeName(const SvgAttribute& attribute) const { return Text(attribute.name); }
    std::string_view AttributeValue(const SvgAttribute& attribute) const;
    // The element's attributes as the records above, in source order.
    std::span<const SvgAttribute> AttributesOf(int32_t element) const {
        return std::span(attributes).subspan(elements[element].firstAttribute, elements[element].attributeCount);
    }
    AttributeList Attributes(int32_t element) const;
    // A container's user space mapped to artwork (identity for an element that is none).
    const Affine& ToArt(int32_t element) const;
    // The space an element's own attributes are given in, mapped to artwork.
    const Affine& ParentToArt(int32_t element) const;

    // "file:line:column" of a byte offset in text.
    std::string Place(size_t offset) const;
    // The value of an attribute of an element, or none.
    std::optional<std::string_view> Attribute(int32_t element, std::string_view name) const;
    // The namespace a prefix ("" for the default) stands for at an element, "" when unbound.
    std::string_view NamespaceOf(int32_t element, std::string_view prefix) const;
};

}  // namespace wb

namespace wb {

// Attributes that make up an object's paint (Art::paint): presentation attributes, style, class.
bool IsPaintAttribute(std::string_view name);
// Attributes that give a shape element its geometry (including transform and the corner flags
// of sodipodi:nodetypes); a changed shape is written without them and gets a new d.
bool IsGeometryAttribute(std::string_view elementLocalName, std::string_view name);

// Attribute value text with &, <, >, " and line breaks and tabs escaped.
std::string EscapeAttribute(std::string_view value);

// The attribute makes its element undisplayed: display="none", or display:none in a style.
bool SaysDisplayNone(std::string_view name, std::string_view value);
// The 'display' of an element is none, by attribute or in its style.
bool IsDisplayNone(const AttributeList& attributes);
bool IsDisplayNone(const SvgSource& source, int32_t element);

}  // namespace wb
