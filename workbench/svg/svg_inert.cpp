#include "svg/svg_inert.h"

#include "svg/svg_numbers.h"
#include "svg/svg_reader.h"
#include "svg/svg_source.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace wb {

namespace {

// Elements taken out whole, by local name in any namespace.
constexpr std::array<std::string_view, 7> kActiveElements = {
    "script", "foreignObject", "set", "animate", "animateMotion", "animateTransform", "animateColor"};
// Namespaces whose elements are live HTML (images that fire onerror, frames, forms, scripts)
// once imported into the page; a drawing needs none of them outside a foreignObject.
constexpr std::array<std::string_view, 2> kLiveNamespaces = {"http://www.w3.org/1999/xhtml",
                                                             "http://www.w3.org/1998/Math/MathML"};
constexpr std::array<std::string_view, 2> kScriptSchemes = {"javascript", "vbscript"};
// Longer than any scheme above: a longer run of scheme characters is no script URL.
constexpr size_t kLongestScheme = 10;

char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool IsEventHandlerName(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    const std::string_view local = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
    return local.size() > 2 && Lower(local[0]) == 'o' && Lower(local[1]) == 'n';
}

// Read as a URL parser reads it: leading controls and spaces skipped, tabs and line breaks
// anywhere ignored, the scheme in any case.
bool IsScriptUrl(std::string_view value) {
    std::string scheme;
    for (const char ch : value) {
        if (scheme.empty() && static_cast<unsigned char>(ch) <= ' ') continue;
        if (ch == '\t' || ch == '\n' || ch == '\r') continue;
        if (ch == ':') return std::find(kScriptSchemes.begin(), kScriptSchemes.end(), scheme) != kScriptSchemes.end();
        const bool schemeChar = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                                ch == '+' || ch == '-' || ch == '.';
        if (!schemeChar || scheme.size() == kLongestScheme) return false;
        scheme += Lower(ch);
    }
    return false;
}

bool IsActiveElement(const SvgSource& source, int32_t element) {
    const std::string_view local = source.LocalName(element);
    if (std::find(kActiveElements.begin(), kActiveElements.end(), local) != kActiveElements.end()) return true;
    const std::string_view name = source.Name(element);
    const std::string_view prefix =
        name.substr(0, source.elements[element].prefixSize == 0 ? 0 : source.elements[element].prefixSize - 1);
    const std::string_view space = source.NamespaceOf(element, prefix);
    return std::find(kLiveNamespaces.begin(), kLiveNamespaces.end(), space) != kLiveNamespaces.end();
}

// The bytes of an attribute in its start tag, with the white space before it: from there to past
// the value's closing quote.
std::pair<uint32_t, uint32_t> AttributeExtent(const SvgSource& source, const SvgAttribute& attribute) {
    const std::string& text = source.text;
    size_t from = attribute.name.at;
    while (from > 0 && IsSvgSpace(text[from - 1])) --from;
    size_t at = attribute.name.at + attribute.name.size;
    while (at < text.size() && text[at] != '"' && text[at] != '\'') ++at;  // past S? '=' S?
    const size_t close = text.find(text[at], at + 1);
    return {static_cast<uint32_t>(from), static_cast<uint32_t>(close + 1)};
}

}  // namespace

std::string InertSvgText(std::string svg) {
    SvgSource source;
    source.fileName = "(shown drawing)";
    source.text = std::move(svg);
    IndexSvgSource(source);

    // Elements come in document order and attributes before their element's content, so the cuts
    // come out in order.
    std::vector<std::pair<uint32_t, uint32_t>> cuts;
    std::vector<bool> removed(source.elements.size(), false);
    for (int32_t element = 0; element < static_cast<int32_t>(source.elements.size()); ++element) {
        const int32_t parent = source.elements[element].parent;
        if (parent >= 0 && removed[parent]) {
            removed[element] = true;
            continue;
        }
        if (IsActiveElement(source, element)) {
            removed[element] = true;
            cuts.emplace_back(source.elements[element].start, source.elements[element].end);
            continue;
        }
        for (const SvgAttribute& attribute : source.AttributesOf(element))
            if (IsEventHandlerName(source.AttributeName(attribute)) || IsScriptUrl(source.AttributeValue(attribute)))
                cuts.push_back(AttributeExtent(source, attribute));
    }
    if (cuts.empty()) return std::move(source.text);

    std::string shown;
    shown.reserve(source.text.size());
    size_t kept = 0;
    for (const auto& [from, to] : cuts) {
        shown.append(source.text, kept, from - kept);
        kept = to;
    }
    shown.append(source.text, kept);
    return shown;
}

}  // namespace wb
