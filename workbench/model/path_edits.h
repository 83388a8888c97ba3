// Edits of a path's anchors and of art's geometry, with what follows from them.
//
// Invariants:
// - A document holds finite coordinates only (the writer could not write any other): an anchor or
//   handle at infinity (a construction that overflowed) is refused where it would enter.
// - An edit that changes nothing writes nothing: the art keeps its text in the file it came from.
// - After an edit of the anchors the index knows the new geometry and the path's selection
//   follows its anchors (new anchors come unselected).
#pragma once

#include "model/affine.h"
#include "model/edited_document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wb {

// What a host tells its user when a point cannot enter.
extern const char* const kUnboundedPointRefusal;

bool finiteSegments(const CWPathSegment* segments, int16_t count);
// `count` anchors from `first` lie within the path.
bool validRange(const Art& path, int16_t first, int16_t count);
// Anchors fit into a path's int16 count.
bool roomForSegments(const Art& path, int16_t count);

void setSegmentCount(EditedDocument& document, ArtId path, size_t count);
void setSegments(EditedDocument& document, ArtId path, size_t first, const CWPathSegment* segments, size_t count);
void insertSegments(EditedDocument& document, ArtId path, size_t first, const CWPathSegment* segments, size_t count);
void setClosed(EditedDocument& document, ArtId path, bool closed);

// Art and everything in it transformed by m: its anchors with CW_TRANSFORM_OBJECTS, its stroke
// width by lineScale. The arithmetic is in double precision; only the result is rounded back to
// the host's single precision.
void transformTree(EditedDocument& document, ArtId id, const Affine& m, float lineScale, int32_t flags);

// The circle or ellipse inscribed in the box, four anchors, closed.
std::vector<CWPathSegment> ovalSegments(float x0, float y0, float x1, float y1);

}  // namespace wb
