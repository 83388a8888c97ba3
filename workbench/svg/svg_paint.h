// An object's paint as a plain 2D canvas can draw it: its presentation attributes and style, and
// those of the containers around it, resolved by SVG's inheritance rules into solid colours and
// stroke settings. Whatever such a canvas cannot draw as the browser's SVG renderer would (paint
// servers, filters, clipping, markers, group opacity, a value not understood here) is not guessed
// at: the result says so, and the caller shows the drawing through the SVG renderer instead.
#pragma once

#include "model/document.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

struct SolidColor {
    uint8_t red = 0, green = 0, blue = 0;
    double alpha = 1;  // 0 to 1
    friend bool operator==(const SolidColor&, const SolidColor&) = default;
};

// A fill or stroke: none, a colour, or the current `color` (taken when the paint is used).
struct PaintValue {
    enum class Kind : uint8_t { None, Solid, Current };
    Kind kind = Kind::None;
    SolidColor color;
    friend bool operator==(const PaintValue&, const PaintValue&) = default;
};

enum class LineCap : uint8_t { Butt, Round, Square };
enum class LineJoin : uint8_t { Miter, Round, Bevel };

struct ResolvedPaint {
    // Inherited by the children.
    PaintValue fill{PaintValue::Kind::Solid, {}};
    double fillOpacity = 1;
    bool evenOdd = false;
    PaintValue stroke;
    double strokeOpacity = 1;
    double strokeWidth = 1;  // in the user space of the object
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 4;
    std::vector<double> dash;  // empty: a solid line
    double dashOffset = 0;
    SolidColor color;
    bool visible = true;
    // The object's own; a container's below 1 makes its content unfaithful (it is composited as
    // a whole by the SVG renderer).
    double opacity = 1;
    // Why a canvas cannot draw this faithfully; empty when it can. Passed on to the children.
    std::string unfaithful;
};

// The paint of an object inside a container resolved as `parent`, given the object's own paint
// attributes (presentation attributes and style, in source order; style wins, as in CSS).
ResolvedPaint ResolvePaint(const ResolvedPaint& parent, const Paint::Attributes& own);

// A CSS colour as a plain value: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba() with numbers or
// percentages, a named colour, transparent; none for anything else.
std::optional<SolidColor> ParseCssColor(std::string_view text);

}  // namespace wb
