/*
 * Turns the attribute text of one indexed element into numbers, user-unit lengths and affine
 * transforms, and builds the messages for text that does not parse. The parsing methods fetch the
 * text through Attr and walk it with a cursor `at` that each scanning step moves forward. A failed
 * step ends in FailAttribute, which throws SvgError with the place in the file, the element and
 * the character within the value. An absent attribute is not an error: it yields none, the
 * fallback or the identity. Percentages additionally depend on percentBase_, which must be set
 * before a length in percent is read.
 */
#include "svg/svg_attributes.h"

#include "svg/svg_numbers.h"
#include "svg/svg_source.h"

#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace wb {

namespace {

// User units per unit of an SVG length (CSS: 96 px to the inch). The ruler unit of a name is
// rulerUnitsFromName's to say.
struct LengthUnit {
    std::string_view name;
    double userUnits;
};
// Factors that multiply the written number: 12pt gives 12 * 96 / 72 = 16 user units.
constexpr std::array<LengthUnit, 6> kLengthUnits = {{
    {"pt", 96.0 / 72.0},
    {"in", 96.0},
    {"mm", 96.0 / 25.4},
    {"cm", 96.0 / 2.54},
    {"px", 1.0},
    {"pc", 16.0},
}};

}  // namespace

std::string SvgAttributeReader::Describe(int32_t element) const {
    const std::string name(source_.Name(element));
    const std::string_view id = source_.Id(element);
    return id.empty() ? "<" + name + ">" : "<" + name + " id=\"" + std::string(id) + "\">";
}

// Offset of an attribute's value in the text (the start tag when it cannot be found).
size_t SvgAttributeReader::AttributeOffset(int32_t element, std::string_view name) const {
    // The index keeps no way back from a name to its place here, so the start tag is scanned
    // again, and only when a message needs it.
    const SvgElement& e = source_.elements[element];
    const std::string_view tag = std::string_view(source_.text).substr(e.start, e.openEnd - e.start);
    // Starts past the '<' and the element name.
    size_t at = 1 + e.name.size;
    while (at < tag.size()) {
        SkipSpaces(tag, at);
        const size_t nameStart = at;
        while (at < tag.size() && tag[at] != '=' && !IsSvgSpace(tag[at]) && tag[at] != '>' && tag[at] != '/') ++at;
        const std::string_view attributeName = tag.substr(nameStart, at - nameStart);
        SkipSpaces(tag, at);
        // A '>' or '/' leaves no '=' to find, so the end of the tag also leaves the loop here and
        // yields the tag's start.
        if (at >= tag.size() || tag[at] != '=') break;
        ++at;
        SkipSpaces(tag, at);
        if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) break;
        const char quote = tag[at];
        const size_t valueStart = at + 1;
        // The offset is that of the first character inside the quotes: for <g id="a"> starting at
        // 100, id gives 107.
        if (attributeName == name) return e.start + valueStart;
        at = tag.find(quote, valueStart);
        if (at == std::string_view::npos) break;
        ++at;
    }
    return e.start;
}

std::string SvgAttributeReader::AttributeMessage(int32_t element, std::string_view name, size_t position,
                                                 const std::string& message) const {
    // `position` counts from zero within the value; the message shows it counted from one.
    return source_.Place(AttributeOffset(element, name) + position) + ": " + Describe(element) + ": attribute " +
           std::string(name) + ", character " + std::to_string(position + 1) + ": " + message;
}

void SvgAttributeReader::FailAttribute(int32_t element, std::string_view name, size_t position,
                                       const std::string& message) const {
    throw SvgError(AttributeMessage(element, name, position, message));
}

void SvgAttributeReader::FailElement(int32_t element, const std::string& message) const {
    throw SvgError(source_.Place(source_.elements[element].start) + ": " + Describe(element) + ": " + message);
}

std::optional<std::string_view> SvgAttributeReader::Attr(int32_t element, std::string_view name) const {
    return source_.Attribute(element, name);
}

double SvgAttributeReader::Number(int32_t element, std::string_view name, std::string_view text, size_t& at) const {
    SkipCommaSpaces(text, at);
    // Taken after the separators, so that an error points at the faulty number and not at the
    // comma or space before it.
    const size_t from = at;
    const auto value = ScanNumber(text, at);
    if (!value) FailAttribute(element, name, from, WhyNotANumber(text, from));
    return *value;
}

// A length in user units. Percentages refer to the viewBox (or the page size).
std::optional<double> SvgAttributeReader::Length(int32_t element, std::string_view name, Axis axis) const {
    const auto text = Attr(element, name);
    if (!text) return std::nullopt;
    std::string_view value = *text;
    size_t at = 0;
    SkipSpaces(value, at);
    const size_t from = at;
    const auto number = ScanNumber(value, at);
    if (!number) FailAttribute(element, name, from, WhyNotANumber(value, from));
    // The unit is whatever follows the number up to the next space; without any, the number is
    // already in user units. Names are compared exactly, so "MM" is refused.
    const size_t unitStart = at;
    while (at < value.size() && !IsSvgSpace(value[at])) ++at;
    const std::string_view unit = value.substr(unitStart, at - unitStart);
    SkipSpaces(value, at);
    if (at != value.size()) FailAttribute(element, name, at, "unexpected text after the length");
    if (unit.empty()) return *number;
    if (unit == "%") {
        if (!percentBase_) FailAttribute(element, name, unitStart, "a percentage needs a viewBox or a size");
        const double w = percentBase_->x, h = percentBase_->y;
        // The diagonal is normalised by the square root of 2: for a 300 by 400 base it is
        // sqrt(125000), about 353.6, so 10% gives about 35.4.
        const double base = axis == Axis::X ? w : axis == Axis::Y ? h : std::sqrt((w * w + h * h) / 2);
        return *number * base / 100;
    }
    for (const LengthUnit& known : kLengthUnits)
        if (unit == known.name) return *number * known.userUnits;
    // FailAttribute never returns, so no value is needed after it.
    FailAttribute(element, name, unitStart, "unknown unit '" + std::string(unit) + "'");
}

// The fallback stands in for an absent attribute only; a malformed one still throws.
double SvgAttributeReader::LengthOr(int32_t element, std::string_view name, Axis axis, double fallback) const {
    return Length(element, name, axis).value_or(fallback);
}

Affine SvgAttributeReader::Transform(int32_t element) const {
    const auto text = Attr(element, "transform");
    if (!text) return kIdentity;
    const std::string_view value = *text;
    const double degree = std::acos(-1.0) / 180.0;
    // Starts as the identity, as does each `step` below: the branches that set only some of the
    // fields rely on it.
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
            // Six is the most that any function takes, so a seventh number is refused before it is
            // read. At the end of the text with no number read yet, the call to Number below
            // reports the error.
            if (args.size() == 6) FailAttribute(element, "transform", at, "too many numbers");
            args.push_back(Number(element, "transform", value, at));
        }
        // Keeps the place of the closing parenthesis for the count error and moves past it. For a
        // function left open, `at` becomes one more than the size, so the test at the top of the
        // outer loop needs >= and not ==.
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
            // A single value moves along x only, whereas a single scale value applies to both
            // axes.
            step.e = args[0];
            step.f = args.size() == 2 ? args[1] : 0;
        } else if (function == "scale") {
            expect({1, 2});
            step.a = args[0];
            step.d = args.size() == 2 ? args[1] : args[0];
        } else if (function == "rotate") {
            expect({1, 3});
            const double angle = args[0] * degree;
            // Fields are in the order a, b, c, d, e, f, with x' = a*x + c*y + e and y' = b*x + d*y
            // + f. A rotation by 90 takes (1, 0) to (0, 1), which is clockwise on screen as y
            // points down.
            const Affine rotation{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
            if (args.size() == 3) {
                // Rotation about a point: moves that point to the origin, rotates, then moves it
                // back. Compose applies its second argument first, so the order matters.
                step = Compose(Affine{1, 0, 0, 1, args[1], args[2]},
                               Compose(rotation, Affine{1, 0, 0, 1, -args[1], -args[2]}));
            } else {
                step = rotation;
            }
        } else if (function == "skewX") {
            expect({1});
            // x shifts by y times the tangent: skewX(45) takes (0, 10) to (10, 10).
            step.c = std::tan(args[0] * degree);
        } else if (function == "skewY") {
            expect({1});
            step.b = std::tan(args[0] * degree);
        } else {
            // Reached only after the arguments have been read, so a bad number inside an unknown
            // function is reported first.
            FailAttribute(element, "transform", nameStart, "unknown transform '" + std::string(function) + "'");
        }
        // The rightmost function acts on a point first: "translate(10) scale(2)" takes x = 3 to 6
        // and then to 16.
        result = Compose(result, step);
    }
    return result;
}

std::optional<double> SvgAttributeReader::RadiusAttribute(int32_t element, std::string_view name, Axis axis) const {
    const auto text = Attr(element, name);
    // Only the exact word counts as "auto"; with spaces around it, the text goes on to Length and
    // is refused as a number.
    if (!text || *text == "auto") return std::nullopt;
    return Length(element, name, axis);
}

}  // namespace wb
