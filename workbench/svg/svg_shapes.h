// Inside the svg room: the geometry of the shape elements (path, rect, circle, ellipse, line,
// polyline, polygon) in their own user space, and which of their anchors are corners.
#pragma once

#include "model/affine.h"
#include "svg/path_data.h"
#include "svg/svg_attributes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

bool IsShapeName(std::string_view name);

// The element's subpaths; none when it draws nothing. Path data with an error part way is read
// up to the error and the place goes to `warnings`.
std::vector<SubPath> ShapeGeometry(const SvgAttributeReader& attributes, int32_t element,
                                   std::vector<std::string>& warnings);

// One flag per anchor of all subpaths: from sodipodi:nodetypes when it fits the data (one
// letter per written end point, or one per anchor), otherwise from the handles placed by toArt.
std::vector<uint8_t> CornerFlags(const SvgAttributeReader& attributes, int32_t element,
                                 const std::vector<SubPath>& subpaths, const Affine& toArt);

}  // namespace wb
