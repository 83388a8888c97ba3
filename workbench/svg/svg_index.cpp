// The file as XML: the encodings we refuse, what XML forbids that the parser lets through, and
// the element index built from the parsed tree.
#include "svg/svg_index.h"

#include "io/user_text.h"
#include "svg/svg_numbers.h"
#include "svg/svg_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace wb {

namespace {

constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;

bool IsWhiteSpace(std::string_view text) {
    for (const char ch : text)
        if (!IsSvgSpace(ch)) return false;
    return true;
}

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
                for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                     attribute = attribute.next_attribute())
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
            case pugi::node_element:
                return source_.elements[elementIndex].end;
            case pugi::node_pcdata:
                found = text.find('<', at);
                return found == std::string::npos ? text.size() : found;
            case pugi::node_cdata:
                found = text.find("]]>", at);
                return found == std::string::npos ? text.size() : found + 3;
            case pugi::node_comment:
                found = text.find("-->", at);
                return found == std::string::npos ? text.size() : found + 3;
            case pugi::node_pi:
            case pugi::node_declaration:
                found = text.find("?>", at);
                return found == std::string::npos ? text.size() : found + 2;
            default:
                Fail(at, "unexpected content inside an element");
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
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                 attribute = attribute.next_attribute())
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

std::string_view DetectUnsupportedEncoding(std::string_view text) {
    // UTF-32 first: its little-endian byte order mark begins like UTF-16's.
    if (text.starts_with(std::string_view("\xFF\xFE\x00\x00", 4)) ||
        text.starts_with(std::string_view("\x00\x00\xFE\xFF", 4)))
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
            const bool declaration =
                rest.starts_with("<?xml") && rest.size() > 5 && (IsSvgSpace(rest[5]) || rest[5] == '?');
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
        throw SvgError(source.Place(static_cast<size_t>(parsed.offset)) +
                       ": not well-formed XML: " + parsed.description());
    const pugi::xml_node root = xml.document_element();
    if (!root) throw SvgError(source.fileName + ": not an SVG document: no root element");
    Indexer(source, buffer.data()).Index(root);
}

void IndexWellFormedSvg(SvgSource& source) {
    if (const std::string_view encoding = DetectUnsupportedEncoding(source.text); !encoding.empty())
        throw SvgError(source.fileName + ": the file is in " + std::string(encoding) +
                       "; only UTF-8 SVG files can be read (convert it first, e.g. with iconv -f " +
                       std::string(encoding) + " -t UTF-8)");
    if (const std::optional<std::string> encoding = DeclaredEncoding(source.text); encoding && !NamesUtf8(*encoding))
        throw SvgError(source.Place(0) + ": the file declares the encoding " + *encoding +
                       "; only UTF-8 SVG files can be read (convert it first, e.g. with iconv -f " + *encoding +
                       " -t UTF-8, and change the declaration)");
    if (const std::optional<size_t> bad = FirstNonUtf8Byte(source.text))
        throw SvgError(source.Place(*bad) +
                       ": not well-formed XML: a byte that is not UTF-8 (the file declares no other encoding)");

    IndexSvgSource(source);
    CheckOutsideRoot(source, 0, source.elements[0].start, true);
    CheckOutsideRoot(source, source.elements[0].end, source.text.size(), false);
}

}  // namespace wb
