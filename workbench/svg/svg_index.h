// Inside the svg room: the checks of a file's text before it becomes a document.
#pragma once

#include "svg/svg_source.h"

namespace wb {

// Refuses text that is not UTF-8 (UTF-16 or UTF-32, another declared encoding, a byte that is
// not UTF-8), indexes it (IndexSvgSource), and refuses what XML forbids outside the root
// element. Throws SvgError naming the place.
void IndexWellFormedSvg(SvgSource& source);

}  // namespace wb
