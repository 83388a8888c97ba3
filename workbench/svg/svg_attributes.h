// The attributes of one indexed element read by the SVG grammar (numbers, lengths, transforms),
// and the messages that name the file, the place, the element and the attribute when one is
// wrong. Inside the svg room: the reader and the shapes use it.
#pragma once

#include "model/affine.h"
#include "svg/svg_source.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wb {

class SvgAttributeReader {
public:
    // Which side of the viewport a percentage refers to (Diagonal: its normalised diagonal).
    enum class Axis { X, Y, Diagonal };

    explicit SvgAttributeReader(const SvgSource& source) : source_(source) {}

    const SvgSource& Source() const { return source_; }

    // "<name>" or "<name id="...">".
    std::string Describe(int32_t element) const;
    // Offset of an attribute's value in the text (the start tag when it cannot be found).
    size_t AttributeOffset(int32_t element, std::string_view name) const;
    std::string AttributeMessage(int32_t element, std::string_view name, size_t position,
                                 const std::string& message) const;
    [[noreturn]] void FailAttribute(int32_t element, std::string_view name, size_t position,
                                    const std::string& message) const;
    [[noreturn]] void FailElement(int32_t element, const std::string& message) const;

    std::optional<std::string_view> Attr(int32_t element, std::string_view name) const;
    // The number at `at` of the attribute's text, after commas and spaces; moves `at` past it.
    double Number(int32_t element, std::string_view name, std::string_view text, size_t& at) const;
    // A length in user units. Percentages refer to the viewBox (or the page size).
    std::optional<double> Length(int32_t element, std::string_view name, Axis axis) const;
    double LengthOr(int32_t element, std::string_view name, Axis axis, double fallback) const;
    // rx or ry: none when absent or "auto".
    std::optional<double> RadiusAttribute(int32_t element, std::string_view name, Axis axis) const;
    Affine Transform(int32_t element) const;

protected:
    // What percentages refer to, once the page is known (none: percentages are refused).
    std::optional<Point2d> percentBase_;

private:
    const SvgSource& source_;
};

}  // namespace wb
