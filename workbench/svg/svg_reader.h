// Reading SVG files into the workbench's document model.
//
// Artwork coordinates put the origin at the bottom-left corner of the viewBox, y up:
// art = (x - vbx, vby + vbh - y); without a viewBox the height gives it (art y = height - y),
// without either art y = -y. The page is the viewBox (or width by height) from the origin.
// Transforms are applied to the geometry; the document keeps the file (SvgSource) so that
// writing it back changes only what the document changed.
//
// Layers are the <g inkscape:groupmode="layer"> directly under the root. Art outside any layer
// is put into layers made for it, one per run of such art between layers, whose sourceNode is
// the root (0): they stand for the root's own content and are never written as elements.
// A subpath of a compound path has the compound's sourceNode and no svgId.
#pragma once

#include "model/document.h"
#include "svg/svg_source.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wb {

// Files larger than this are refused before they are read.
inline constexpr size_t kMaxSvgFileBytes = 32u << 20;
// Elements nested deeper than this are refused (no real drawing comes near it).
inline constexpr int kMaxSvgNesting = 256;

// Reads a file; throws SvgError naming the file and the place. Nothing outside the file is ever
// read: no external entities, no DTD, no referenced files. The file must be well-formed XML in
// UTF-8 (one root element, no text outside it, the XML declaration only at the start); path data
// with an error part way is read up to the error, as SVG renderers draw it, and the place goes
// to the source's warnings.
Document ReadSvgFile(const std::filesystem::path& file);
// The same for text already in memory; fileName is used in messages only.
Document ReadSvgText(std::string text, std::string fileName);

// Parses source.text and fills in its element index (elements, attributes, decoded values);
// throws SvgError when the text is not well-formed XML. Checks nothing else: ReadSvgText does.
void IndexSvgSource(SvgSource& source);

// An empty SVG page of the given size in points, as text (the document the command line starts
// from without an input file).
std::string BlankSvgText(double width, double height);

}  // namespace wb
