// Text forms: trace records as JSON lines, modifier words, primitive kinds.
#include "script/trace.h"

#include "io/user_text.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace wb {

namespace {

using nlohmann::json;

// Turns what the host records into text and reads modifier words back into event bits. A trace
// record becomes one JSON object: each annotation drawing is converted primitive by primitive, and
// the result is dumped without indentation so that it fits a JSONL file. Parsing works the other
// way, from a number or '+'-joined names to a 16-bit mask, and reports bad input by throwing
// Error. No state is kept between calls; the only shared data is the constant name table.
struct ModifierName {
    const char* name;
    uint16_t bit;
};
constexpr ModifierName kModifierNames[] = {
    {"shift", CW_MOD_SHIFT},
    {"option", CW_MOD_OPTION},
    {"command", CW_MOD_COMMAND},
    {"capslock", CW_MOD_CAPSLOCK},
};

json rectJson(const CWViewRect& r) { return json::array({r.left, r.top, r.right, r.bottom}); }

// Fields depend on the kind, so a reader has to look at "kind" first; "color" and "colorCode" are
// added after the switch for each kind.
json primitiveJson(const Primitive& p) {
    json out = {{"kind", primitiveKindName(p.kind)}};
    switch (p.kind) {
        case Primitive::Kind::Line:
        case Primitive::Kind::Polygon: {
            json points = json::array();
            for (const CWViewPoint& v : p.points) points.push_back(json::array({v.x, v.y}));
            out["points"] = points;
            break;
        }
        case Primitive::Kind::Ellipse:
        case Primitive::Kind::Rect:
        case Primitive::Kind::Clip:
            out["rect"] = rectJson(p.rect);
            break;
        case Primitive::Kind::Text:
        case Primitive::Kind::TextAlt:
            out["text"] = p.text;
            // at(0) throws std::out_of_range if a text primitive carries no point, where [0] would
            // be undefined behaviour.
            out["at"] = json::array({p.points.at(0).x, p.points.at(0).y});
            break;
        case Primitive::Kind::Picture:
            out["resource"] = p.resourceId;
            out["at"] = json::array({p.points.at(0).x, p.points.at(0).y});
            break;
        // These kinds have no geometry; the fields written after the switch carry their values.
        case Primitive::Kind::Color:
        case Primitive::Kind::ColorCode:
            break;
    }
    out["color"] = json::array({p.color.red, p.color.green, p.color.blue});
    out["colorCode"] = p.colorCode;
    return out;
}

}  // namespace

const char* primitiveKindName(Primitive::Kind kind) {
    switch (kind) {
        case Primitive::Kind::Line:
            return "line";
        case Primitive::Kind::Polygon:
            return "polygon";
        case Primitive::Kind::Ellipse:
            return "ellipse";
        case Primitive::Kind::Rect:
            return "rect";
        case Primitive::Kind::Text:
            return "text";
        case Primitive::Kind::TextAlt:
            return "text-alt";
        case Primitive::Kind::Picture:
            return "picture";
        case Primitive::Kind::Color:
            return "color";
        case Primitive::Kind::ColorCode:
            return "color-code";
        case Primitive::Kind::Clip:
            return "clip";
    }
    // The switch has no default, so a compiler can warn when a new kind lacks a name; only a value
    // outside the enumerators gets here.
    return "unknown";
}

std::string traceRecordJson(const TraceRecord& record) {
    // Starting from an explicit object makes a record without drawings give {} instead of null;
    // the explicit arrays below give [] in the same way.
    json annotations = json::object();
    for (const AnnotationDrawing& drawing : record.annotations) {
        json primitives = json::array();
        for (const Primitive& p : drawing.primitives) primitives.push_back(primitiveJson(p));
        // Keyed by annotator: a second drawing with the same key replaces the first.
        annotations[drawing.annotator] = primitives;
    }
    json invalidated = json::array();
    for (const CWViewRect& r : record.invalidated) invalidated.push_back(rectJson(r));
    json followUps = json::array();
    for (const FollowUp& f : record.followUps)
        followUps.push_back(
            {{"caller", f.caller}, {"selector", f.selector}, {"target", f.target}, {"result", f.result}});
    const json out = {
        {"caller", record.caller},
        {"selector", record.selector},
        {"target", record.target},
        {"result", record.result},
        {"resultText", resultText(record.result)},
        {"cursor", record.cursor},
        {"undoText", record.undoText},
        {"redoText", record.redoText},
        {"undoStep", record.undoStep},
        {"annotations", annotations},
        {"invalidated", invalidated},
        {"dialogs", record.dialogs},
        {"selection", record.selection},
        {"followUps", followUps},
    };
    // dump() without an indent adds no line breaks and escapes those inside strings, which keeps
    // the record on one line.
    return out.dump();
}

// The first characters choose the form: 0x means hexadecimal, another leading digit decimal,
// anything else names. Forms do not mix: "512+shift" stops at the '+' and is refused, and
// "shift+512" fails the name lookup.
uint16_t parseModifiers(std::string_view text) {
    if (text.empty()) throw Error("empty modifier word");
    // A bare "0x" is too short for this branch and goes to the decimal one, which stops at the 'x'
    // and throws.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        unsigned value = 0;
        // from_chars does not accept a 0x prefix, so the digits start two characters in: "0x200"
        // parses "200" in base 16 and gives 512.
        const char* begin = text.data() + 2;
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(begin, end, value, 16);
        // The value is parsed as unsigned so that "0x10000" is seen to exceed 16 bits and is
        // refused rather than cut to 0; the stop check refuses trailing characters, as in "0x20g".
        if (error != std::errc() || stop != end || value > 0xFFFF)
            throw Error("\"" + Echoed(text) + "\" is not a modifier word");
        return static_cast<uint16_t>(value);
    }
    if (text.front() >= '0' && text.front() <= '9') {
        unsigned value = 0;
        // The base is fixed at 10, so a leading zero does not mean octal: "010" is 10.
        auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
        if (error != std::errc() || stop != text.data() + text.size() || value > 0xFFFF)
            throw Error("\"" + Echoed(text) + "\" is not a modifier word");
        return static_cast<uint16_t>(value);
    }
    uint16_t bits = 0;
    size_t start = 0;
    // The <= matters for a trailing '+': in "shift+" start becomes 6, the length, and one more
    // pass looks up the empty name and refuses it.
    while (start <= text.size()) {
        const size_t plus = text.find('+', start);
        const std::string_view name =
            text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        bool known = false;
        for (const ModifierName& entry : kModifierNames) {
            if (name == entry.name) {
                // Bits are combined with OR, so order and repeats make no difference:
                // "shift+shift" equals "shift". Names match case-sensitively.
                bits |= entry.bit;
                known = true;
            }
        }
        if (!known)
            throw Error("\"" + Echoed(name) + "\" is not a modifier (shift, option, command, capslock or a number)");
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return bits;
}

}  // namespace wb
