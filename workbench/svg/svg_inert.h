// The SVG a page may show: the drawing with everything that could run once it is live in an
// HTML page taken out. Files keep their content; only what is shown goes through this.
#pragma once

#include <string>

namespace wb {

// The text without <script>, <foreignObject>, the animation elements (they can fire handlers
// and set links to script), elements in the HTML or MathML namespaces, event-handler attributes
// (on..., any case) and attributes holding a javascript: or vbscript: URL. Everything else stays
// byte for byte: a drawing with none of these comes back unchanged. Throws SvgError when the text
// is not well-formed XML.
std::string InertSvgText(std::string svg);

}  // namespace wb
