// Writing the workbench's document as SVG.
//
// The file the document was read from is copied byte for byte except where the document changed:
//  - a changed path is rewritten in place with a new d (absolute M, C, L and Z; L where both
//    handles of a piece are retracted) and its corner flags in sodipodi:nodetypes; a changed
//    rect, circle, ellipse, line, polyline or polygon becomes a <path> keeping its other
//    attributes. Numbers are the shortest that read back to the same single-precision artwork
//    coordinates. Under a parent transform that turns or skews, a coordinate far smaller than
//    the other one of its point (say 1e-15 next to 60, the rounding left where a point sits on
//    an axis) can be out of reach of any pair of doubles; it then comes back as near as the
//    parent's rounding allows, within a small fraction of a float step of the larger one.
//  - Changed art is written in the coordinate system of its parent element: its own transform
//    was applied to the geometry when it was read, so the attribute is dropped and the points
//    are mapped through the inverse of the parent's transforms (and the viewBox mapping).
//  - Art that is gone is removed with the white space before it; new art is inserted next to its
//    neighbours in paint order, with their indentation, and gets a fresh unique id.
//  - The document dictionary and ruler units go to <metadata> in our own namespace, only when
//    they differ from what the file held.
// A document that was not read from a file is written as a new file with its page as viewBox.
#pragma once

#include "model/document.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// The SVG text of a document in pieces to be written one after the other: stretches of the file
// it was read from and the text written anew, so a large drawing is not copied to be saved.
struct SvgPieces {
    std::shared_ptr<const SvgSource> source;  // the pieces point into its text and into `written`
    std::vector<std::string> written;
    std::vector<std::string_view> pieces;

    SvgPieces() = default;
    SvgPieces(SvgPieces&&) = default;
    SvgPieces& operator=(SvgPieces&&) = default;
    SvgPieces(const SvgPieces&) = delete;  // the copy's pieces would point into this one

    std::string Joined() const;
};

// The SVG text of the document; throws SvgError when it cannot be written (a coordinate that is
// not a finite number, new art inside a group whose transform cannot be inverted).
SvgPieces WriteSvgPieces(const Document& document);
std::string WriteSvgText(const Document& document);

// Some of what WriteSvgText writes, each whole: the root's start tag (declaring the layer and
// corner-flag prefixes in any case), the start tags of the given elements of the file (layers),
// and the text of the given top-level art, as a save would write them. Art that is not placed is
// left out. Throws as WriteSvgText does.
struct SvgExcerpts {
    std::string rootStartTag;
    std::map<int32_t, std::string> startTags;
    std::map<ArtId, std::string> art;
};
SvgExcerpts WriteSvgExcerpts(const Document& document, const std::vector<int32_t>& startTags,
                             const std::vector<ArtId>& art);

// WriteSvgText saved with SaveFile (io/file_io.h); throws SvgError (nothing is written then).
void SaveSvgFile(const Document& document, const std::filesystem::path& file);

}  // namespace wb
