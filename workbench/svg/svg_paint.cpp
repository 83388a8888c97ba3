/*
 * Works out how a shape is painted from its parent's resolved paint and its own attributes.
 * ResolvePaint copies the parent, applies the plain attributes and then the style attribute, and
 * Declare hands each property to the parser for its kind of value. A parser answers with an
 * optional: a value goes into the paint, while none leaves the paint as it was and records why in
 * its unfaithful text, where the first reason stays. The copy hands that reason down to children,
 * so a parent has to be resolved before them.
 */
#include "svg/svg_paint.h"

#include "svg/svg_numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace wb {

namespace {

struct NamedColor {
    // Lower case, because ParseCssColor lowers the text before its binary search. A new entry has
    // to go in its sorted place or the search can miss it and its neighbours.
    std::string_view name;
    // Packed as 0xRRGGBB with no alpha; a named colour comes out fully opaque.
    uint32_t rgb;
};

// The CSS named colours, sorted by name.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// A property that changes how an object is drawn in a way the canvas items cannot carry, with
// the one value that leaves it without effect.
struct Unsupported {
    std::string_view property;
    // Lower case, since Declare compares it with the lowered value.
    std::string_view neutral;
};
// Declare reaches this table after the properties it can carry. Any value other than the neutral
// one, such as a url(...) for clip-path, marks the paint unfaithful.
constexpr std::array<Unsupported, 9> kUnsupported = {{{"filter", "none"},
                                                      {"clip-path", "none"},
                                                      {"mask", "none"},
                                                      {"marker", "none"},
                                                      {"marker-start", "none"},
                                                      {"marker-mid", "none"},
                                                      {"marker-end", "none"},
                                                      {"mix-blend-mode", "normal"},
                                                      {"vector-effect", "none"}}};

// The keywords of a property and what each means.
template <class Value>
using Keywords = std::pair<std::string_view, Value>;
// The bool goes into paint.evenOdd, so true stands for evenodd.
constexpr Keywords<bool> kFillRules[] = {{"nonzero", false}, {"evenodd", true}};
constexpr Keywords<LineCap> kCaps[] = {{"butt", LineCap::Butt}, {"round", LineCap::Round}, {"square", LineCap::Square}};
constexpr Keywords<LineJoin> kJoins[] = {
    {"miter", LineJoin::Miter}, {"round", LineJoin::Round}, {"bevel", LineJoin::Bevel}};
// A shape has no rows or columns to collapse, so collapse hides it just as hidden does.
constexpr Keywords<bool> kVisibility[] = {{"visible", true}, {"hidden", false}, {"collapse", false}};

// The table's length is deduced from the array reference. Names are compared exactly, so the
// caller passes text that is already lowered; an unknown keyword gives none, which Declare
// records.
template <class Value, size_t N>
std::optional<Value> Keyword(const Keywords<Value> (&keywords)[N], std::string_view keyword) {
    for (const auto& [name, value] : keywords)
        if (name == keyword) return value;
    return std::nullopt;
}

// Changes ASCII letters alone, independent of the locale; bytes of multi-byte characters pass
// through unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// The value 0 to 15, or -1 for a character that is no hex digit, which HexColor takes as a
// refusal.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Takes the digits without their '#'. Each digit is decoded into its own slot first, so the short
// and long forms can share one channel reader.
std::optional<SolidColor> HexColor(std::string_view digits) {
    std::array<int, 8> value{};
    for (size_t i = 0; i < digits.size(); ++i)
        if ((value[i] = HexDigit(digits[i])) < 0) return std::nullopt;
    const auto channel = [&](size_t i, bool shortForm) {
        // A short digit stands for itself doubled, and times 17 does that: a is 10, giving 170,
        // which is 0xaa. In the long form channel i takes digits 2i and 2i+1, so "1e" gives 1 * 16
        // + 14 = 30.
        return static_cast<uint8_t>(shortForm ? value[i] * 17 : value[2 * i] * 16 + value[2 * i + 1]);
    };
    switch (digits.size()) {
        case 3:
        case 4: {
            SolidColor c{channel(0, true), channel(1, true), channel(2, true), 1};
            // The fourth channel is alpha scaled from 0..255 to 0..1: in #0008 the digit 8 becomes
            // 136, and 136 / 255 is about 0.53.
            if (digits.size() == 4) c.alpha = channel(3, true) / 255.0;
            return c;
        }
        case 6:
        case 8: {
            SolidColor c{channel(0, false), channel(1, false), channel(2, false), 1};
            if (digits.size() == 8) c.alpha = channel(3, false) / 255.0;
            return c;
        }
        default:
            return std::nullopt;
    }
}

// A number, or a percentage of `whole`; none for anything else.
std::optional<double> NumberOrPercent(std::string_view text, double whole) {
    text = TrimSpaces(text);
    // The sign is cut off before parsing because ParseNumber wants the whole text to be a number.
    // A lone "%" leaves empty text and is refused.
    const bool percent = !text.empty() && text.back() == '%';
    const std::optional<double> number = ParseNumber(percent ? text.substr(0, text.size() - 1) : text);
    if (!number) return std::nullopt;
    // The result is not clamped, and a huge percentage can still overflow: 1e308% of 255 is
    // infinite. Callers therefore test for a finite value and clamp it themselves.
    return percent ? *number / 100 * whole : *number;
}

// rgb(r, g, b), rgba(r, g, b, a), and the same with spaces and "/ a".
std::optional<SolidColor> FunctionColor(std::string_view inside) {
    std::vector<std::string_view> parts;
    // One comma anywhere selects the comma form, where spaces no longer separate parts: "255, 0 0"
    // has two parts and is refused.
    const bool commas = inside.find(',') != std::string_view::npos;
    std::string_view rest = inside;
    if (commas) {
        for (size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest = rest.substr(comma + 1))
            parts.push_back(rest.substr(0, comma));
        // The text after the last comma is a part even when empty, so a trailing comma adds an
        // empty part that fails to parse as a number.
        parts.push_back(rest);
    } else {
        // Without a slash substr runs to the end, so all the text is split at spaces. With "255 0
        // 0 / 50%" the channels are "255 0 0 " and the alpha part is " 50%", trimmed later by
        // NumberOrPercent.
        const size_t slash = rest.find('/');
        std::string_view channels = rest.substr(0, slash);
        size_t at = 0;
        while (true) {
            SkipSpaces(channels, at);
            if (at >= channels.size()) break;
            const size_t from = at;
            while (at < channels.size() && !IsSvgSpace(channels[at])) ++at;
            parts.push_back(channels.substr(from, at - from));
        }
        if (slash != std::string_view::npos) parts.push_back(rest.substr(slash + 1));
    }
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    SolidColor c;
    uint8_t* channels[] = {&c.red, &c.green, &c.blue};
    for (size_t i = 0; i < 3; ++i) {
        // Percentages are of 255, and the clamp comes before the cast so that the value fits a
        // byte: 300 becomes 255, and 50% is 127.5, which lround makes 128.
        const std::optional<double> v = NumberOrPercent(parts[i], 255);
        if (!v || !std::isfinite(*v)) return std::nullopt;
        *channels[i] = static_cast<uint8_t>(std::lround(std::clamp(*v, 0.0, 255.0)));
    }
    if (parts.size() == 4) {
        // Alpha is a fraction of 1, so 0.5 and 50% mean the same.
        const std::optional<double> a = NumberOrPercent(parts[3], 1);
        if (!a || !std::isfinite(*a)) return std::nullopt;
        c.alpha = std::clamp(*a, 0.0, 1.0);
    }
    return c;
}

// A length in user units: a number, or a number in px.
std::optional<double> UserLength(std::string_view text) {
    text = TrimSpaces(text);
    // Text that is just "px" keeps its letters and fails as a number. Other units and percentages
    // fail too, since ParseNumber allows nothing after the number.
    if (text.size() > 2 && text.substr(text.size() - 2) == "px") text = text.substr(0, text.size() - 2);
    const std::optional<double> v = ParseNumber(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// A number or percentage brought into 0..1, so 150% counts as 1 instead of being refused.
std::optional<double> Opacity(std::string_view text) {
    const std::optional<double> v = NumberOrPercent(text, 1);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return std::clamp(*v, 0.0, 1.0);
}

// A current colour is kept as a kind and not looked up here, so a color declared after the fill is
// not missed. References such as url(#a) are no colour and give none.
std::optional<PaintValue> ParsePaint(std::string_view text) {
    const std::string value = Lower(TrimSpaces(text));
    if (value == "none") return PaintValue{PaintValue::Kind::None, {}};
    if (value == "currentcolor") return PaintValue{PaintValue::Kind::Current, {}};
    if (const std::optional<SolidColor> c = ParseCssColor(value)) return PaintValue{PaintValue::Kind::Solid, *c};
    return std::nullopt;
}

// The dash lengths; none when the list is not one. A list of zeros draws a solid line.
std::optional<std::vector<double>> DashArray(std::string_view text) {
    // An empty list is a valid answer meaning a solid line; a refusal is the empty optional
    // instead.
    std::vector<double> dash;
    if (Lower(TrimSpaces(text)) == "none") return dash;
    size_t at = 0;
    while (true) {
        // Takes one comma at most. In "5,,3" the second comma is left standing, the next piece
        // comes out empty and the list is refused.
        SkipCommaSpaces(text, at);
        if (at >= text.size()) break;
        const size_t from = at;
        while (at < text.size() && text[at] != ',' && !IsSvgSpace(text[at])) ++at;
        const std::optional<double> v = UserLength(text.substr(from, at - from));
        // One bad or negative length refuses the whole list, so no partly read pattern is drawn.
        if (!v || *v < 0) return std::nullopt;
        dash.push_back(*v);
    }
    if (std::all_of(dash.begin(), dash.end(), [](double v) { return v == 0; })) dash.clear();
    if (dash.size() % 2 == 1) dash.insert(dash.end(), dash.begin(), dash.end());
    return dash;
}

// An empty text means the paint is faithful so far. Later reasons are dropped, including those of
// a child whose parent already had one, and the quoted value is cut to 80 bytes.
void Unfaithful(ResolvedPaint& paint, std::string_view property, std::string_view value) {
    if (paint.unfaithful.empty())
        paint.unfaithful = std::string(property) + ": " + std::string(TrimSpaces(value).substr(0, 80));
}

// Sets one property; `parent` gives what "inherit" means.
void Declare(ResolvedPaint& paint, const ResolvedPaint& parent, std::string_view property, std::string_view text) {
    // The value keeps its own case for the message, while the lowered copy serves the keyword
    // comparisons.
    const std::string_view value = TrimSpaces(text);
    const std::string keyword = Lower(value);
    if (keyword == "inherit") {
        if (property == "opacity") paint.opacity = parent.opacity;
        return;  // the inherited properties start as the parent's
    }
    // A refused value leaves the target as it stood, either the parent's or one set earlier on the
    // same element, and is recorded.
    const auto take = [&](auto parsed, auto& into) {
        if (parsed)
            into = *parsed;
        else
            Unfaithful(paint, property, value);
    };
    if (property == "fill") return take(ParsePaint(value), paint.fill);
    if (property == "stroke") return take(ParsePaint(value), paint.stroke);
    if (property == "color") return take(ParseCssColor(keyword), paint.color);
    if (property == "fill-opacity") return take(Opacity(value), paint.fillOpacity);
    if (property == "stroke-opacity") return take(Opacity(value), paint.strokeOpacity);
    if (property == "opacity") return take(Opacity(value), paint.opacity);
    if (property == "stroke-width") {
        const std::optional<double> width = UserLength(value);
        // Zero is a valid width; a negative one is turned into none so that take records it.
        return take(width && *width >= 0 ? width : std::nullopt, paint.strokeWidth);
    }
    if (property == "stroke-miterlimit") {
        const std::optional<double> limit = ParseNumber(value);
        // A miter limit below 1 is invalid in SVG, so it is refused and not clamped.
        return take(limit && *limit >= 1 && std::isfinite(*limit) ? limit : std::nullopt, paint.miterLimit);
    }
    if (property == "stroke-dasharray") return take(DashArray(value), paint.dash);
    if (property == "stroke-dashoffset") return take(UserLength(value), paint.dashOffset);
    if (property == "fill-rule") return take(Keyword(kFillRules, keyword), paint.evenOdd);
    if (property == "stroke-linecap") return take(Keyword(kCaps, keyword), paint.cap);
    if (property == "stroke-linejoin") return take(Keyword(kJoins, keyword), paint.join);
    if (property == "visibility") return take(Keyword(kVisibility, keyword), paint.visible);
    if (property == "paint-order") {
        // The fill below the stroke, as the items are drawn; markers are refused on their own.
        const size_t fill = keyword.find("fill"), stroke = keyword.find("stroke");
        // A layer left out is painted after those named, so "stroke" alone puts the stroke below
        // the fill and is unfaithful. "fill" alone, or "markers" alone, keeps the fill first.
        const bool fillFirst =
            keyword == "normal" || stroke == std::string::npos || (fill != std::string::npos && fill < stroke);
        if (!fillFirst) Unfaithful(paint, property, value);
        return;
    }
    for (const Unsupported& unsupported : kUnsupported)
        if (property == unsupported.property) {
            if (keyword != unsupported.neutral) Unfaithful(paint, property, value);
            return;
        }
    // Everything else (display: the art's hidden state; font and text properties; rendering
    // hints; an editor's own) changes nothing a canvas draws of a shape.
}

// The declarations of a style attribute, in order. Quoted strings may hold ';'. A comment or an
// escape is not read here: the whole style is then unfaithful.
void DeclareStyle(ResolvedPaint& paint, const ResolvedPaint& parent, std::string_view style) {
    // Either could hide a ';' or a quote from the simple scan below. Nothing of the style is
    // applied then, and the values from plain attributes stand.
    if (style.find("/*") != std::string_view::npos || style.find('\\') != std::string_view::npos)
        return Unfaithful(paint, "style", style);
    size_t from = 0;
    char quote = 0;
    // Runs one step past the end, where an imagined ';' closes the last declaration, so "fill:red"
    // needs no semicolon of its own.
    for (size_t at = 0; at <= style.size(); ++at) {
        const char ch = at < style.size() ? style[at] : ';';
        // Inside quotes nothing but the same quote character counts, so a ';' or the other kind of
        // quote is plain text.
        if (quote != 0) {
            if (ch == quote) quote = 0;
            continue;
        }
        if (ch == '"' || ch == '\'') {
            quote = ch;
            continue;
        }
        if (ch != ';') continue;
        const std::string_view declaration = style.substr(from, at - from);
        // Moved on before the checks below, so a skipped declaration does not run into the next
        // one.
        from = at + 1;
        const size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) {
            // Blank pieces, as from ";;" or a trailing ';', are harmless; other text without a
            // colon is recorded.
            if (!TrimSpaces(declaration).empty()) Unfaithful(paint, "style", declaration);
            continue;
        }
        std::string_view value = TrimSpaces(declaration.substr(colon + 1));
        // No style sheets here: importance decides nothing.
        if (const size_t bang = value.find('!'); bang != std::string_view::npos) {
            // "red !important" is cut to "red " and applied, while any other word after the '!'
            // drops the declaration and records it.
            if (Lower(TrimSpaces(value.substr(bang + 1))) != "important") {
                Unfaithful(paint, "style", declaration);
                continue;
            }
            value = value.substr(0, bang);
        }
        // Property names are lowered here because CSS ignores their case; names from plain
        // attributes reach Declare as written.
        Declare(paint, parent, Lower(TrimSpaces(declaration.substr(0, colon))), value);
    }
    // With a quote still open the imagined ';' was taken as quoted text, so the last declaration
    // was not applied and this is its one trace.
    if (quote != 0) Unfaithful(paint, "style", style);
}

}  // namespace

// Tries hex, transparent, the rgb functions and then the names. Other notations, such as hsl(),
// fall through to the name search and give none.
std::optional<SolidColor> ParseCssColor(std::string_view text) {
    const std::string value = Lower(TrimSpaces(text));
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') return HexColor(std::string_view(value).substr(1));
    if (value == "transparent") return SolidColor{0, 0, 0, 0};
    for (const std::string_view function : {"rgb(", "rgba("})
        if (value.starts_with(function) && value.back() == ')')
            return FunctionColor(std::string_view(value).substr(function.size(), value.size() - function.size() - 1));
    // lower_bound gives the first name not below the value, which may be a different one, hence
    // the equality test that follows.
    const auto named = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), value,
                                        [](const NamedColor& c, const std::string& name) { return c.name < name; });
    if (named == std::end(kNamedColors) || named->name != value) return std::nullopt;
    // The casts keep the low byte: tomato is 0xff6347, shifted by 8 it is 0xff63, and the green
    // channel is 0x63.
    return SolidColor{static_cast<uint8_t>(named->rgb >> 16), static_cast<uint8_t>(named->rgb >> 8),
                      static_cast<uint8_t>(named->rgb), 1};
}

ResolvedPaint ResolvePaint(const ResolvedPaint& parent, const Paint::Attributes& own) {
    // Everything starts as the parent's, including any unfaithful reason, so each property not
    // declared here is inherited.
    ResolvedPaint paint = parent;
    // A group's opacity applies to its children blended together, which differs from fading each
    // one where they overlap. The element that sets an opacity is not marked for it, but its
    // children are.
    if (parent.opacity < 1) Unfaithful(paint, "opacity of a group", std::to_string(parent.opacity));
    // Opacity is not inherited in CSS, so the copied value is reset before the element's own
    // declarations.
    paint.opacity = 1;
    for (const auto& [name, value] : own)
        if (name != "style" && name != "class") Declare(paint, parent, name, value);
    // A second pass, because a style declaration wins over a plain attribute wherever it stands in
    // the list: fill="red" with style="fill:blue" ends up blue.
    for (const auto& [name, value] : own)
        if (name == "style") DeclareStyle(paint, parent, value);
    return paint;
}

}  // namespace wb
