// What the workbench keeps of an SVG file it read: the file's bytes and an index of its elements,
// so that writing the document back copies everything it did not change byte for byte.
#pragma once

#include "model/affine.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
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

struct SvgElement {
    std::string name;       // qualified name as written ("path", "svg:path")
    std::string localName;  // without the prefix
    std::string id;
    SvgRole role = SvgRole::Other;
    int32_t parent = -1;
    std::vector<int32_t> children;  // element children, in document order
    std::vector<std::pair<std::string, std::string>> attributes;  // decoded, in source order

    // Byte ranges in SvgSource::text: the element runs from `start` ('<') to `end`; its start tag
    // ends at `openEnd`; `closeStart` is where "</name>" begins (== end when self-closing).
    size_t start = 0, openEnd = 0, closeStart = 0, end = 0;
    bool selfClosing = false;
    size_t spaceBefore = 0;  // start of the white space before the element (== start if none)
    std::string indent;      // the white space after the last line break before the element

    Affine parentToArt;  // the parent's user space to artwork coordinates
    Affine toArt;        // this element's user space (its own transform included) to artwork
    size_t subpaths = 0; // Shape: subpaths it was read with
    std::string label;   // Layer: the name it was read with
};

struct SvgSource {
    std::string fileName;  // as given to the reader, for messages
    std::string text;      // the file's bytes
    std::vector<SvgElement> elements;  // elements[0] is the root <svg>; Art/Layer::sourceNode index it
    // What the file said about the document, so that an unchanged dictionary is not rewritten.
    std::map<std::string, double> dictionary;
    int16_t rulerUnits = 0;
    int32_t dictionaryElement = -1;    // our <metadata> child, -1 when the file has none
    // What the reader made good as other SVG readers do ("file:line:column: what"), for the user.
    std::vector<std::string> warnings;

    // "file:line:column" of a byte offset in text.
    std::string Place(size_t offset) const;
    // The value of an attribute of an element, or null.
    const std::string* Attribute(int32_t element, std::string_view name) const;
    // The namespace a prefix ("" for the default) stands for at an element, "" when unbound.
    std::string NamespaceOf(int32_t element, std::string_view prefix) const;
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

// The 'display' of an element is none, by attribute or in its style.
bool IsDisplayNone(const std::vector<std::pair<std::string, std::string>>& attributes);

}  // namespace wb
