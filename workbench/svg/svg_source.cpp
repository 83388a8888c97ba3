#include "svg/svg_source.h"

#include "svg/svg_numbers.h"

#include <algorithm>
#include <array>

namespace wb {

namespace {

constexpr std::array<std::string_view, 32> kPaintAttributes = {
    "style", "class", "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width",
    "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray",
    "stroke-dashoffset", "stroke-opacity", "opacity", "color", "display", "visibility",
    "paint-order", "vector-effect", "marker", "marker-start", "marker-mid", "marker-end",
    "clip-path", "clip-rule", "mask", "filter", "mix-blend-mode", "shape-rendering",
    "color-interpolation", "solid-color", "solid-opacity"};

std::string_view Trim(std::string_view text) {
    size_t from = 0;
    SkipSpaces(text, from);
    size_t to = text.size();
    while (to > from && IsSvgSpace(text[to - 1])) --to;
    return text.substr(from, to - from);
}

}  // namespace

std::string SvgSource::Place(size_t offset) const {
    offset = std::min(offset, text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    const size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const size_t column =
        (lineStart == std::string::npos || offset == 0) ? offset + 1 : offset - lineStart;
    return fileName + ":" + std::to_string(line) + ":" + std::to_string(column);
}

const std::string* SvgSource::Attribute(int32_t element, std::string_view name) const {
    for (const auto& [key, value] : elements[element].attributes)
        if (key == name) return &value;
    return nullptr;
}

std::string SvgSource::NamespaceOf(int32_t element, std::string_view prefix) const {
    const std::string key = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (int32_t at = element; at >= 0; at = elements[at].parent)
        if (const std::string* uri = Attribute(at, key)) return *uri;
    return {};
}

bool IsPaintAttribute(std::string_view name) {
    return std::find(kPaintAttributes.begin(), kPaintAttributes.end(), name) !=
           kPaintAttributes.end();
}

bool IsGeometryAttribute(std::string_view element, std::string_view name) {
    if (name == "transform" || name == "sodipodi:nodetypes" || name == "d") return true;
    if (element == "rect")
        return name == "x" || name == "y" || name == "width" || name == "height" || name == "rx" ||
               name == "ry";
    if (element == "circle") return name == "cx" || name == "cy" || name == "r";
    if (element == "ellipse") return name == "cx" || name == "cy" || name == "rx" || name == "ry";
    if (element == "line") return name == "x1" || name == "y1" || name == "x2" || name == "y2";
    if (element == "polyline" || element == "polygon") return name == "points";
    return false;
}

std::string EscapeAttribute(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case '\t': out += "&#9;"; break;
            default: out += ch;
        }
    }
    return out;
}

bool IsDisplayNone(const std::vector<std::pair<std::string, std::string>>& attributes) {
    for (const auto& [name, value] : attributes) {
        if (name == "display" && Trim(value) == "none") return true;
        if (name != "style") continue;
        std::string_view rest = value;
        while (!rest.empty()) {
            const size_t semicolon = rest.find(';');
            const std::string_view declaration = rest.substr(0, semicolon);
            rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
            const size_t colon = declaration.find(':');
            if (colon == std::string_view::npos) continue;
            if (Trim(declaration.substr(0, colon)) == "display" &&
                Trim(declaration.substr(colon + 1)) == "none")
                return true;
        }
    }
    return false;
}

}  // namespace wb
