// Paint attributes as text: what a transform does to the lengths in them.
//
// Invariant: only a plain number, with or without "px", is a length that scales; any other value
// (another unit, a percentage, a keyword) is left as written.
#pragma once

#include "model/document.h"

#include <string>

namespace wb {

// Scales a plain number (optionally "px") by factor; false, and the text as it was, otherwise.
bool scaleLength(std::string& text, double factor);
// The stroke width of the paint, as an attribute or inside its "style", scaled by factor.
void scaleStrokeWidth(Paint& paint, double factor);

}  // namespace wb
