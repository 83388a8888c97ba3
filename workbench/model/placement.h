// Where art stands: made, placed in the paint order, duplicated, removed; which layers take art.
//
// Invariants:
// - Placed art appears once in the list that holds it (its parent's children or its layer's
//   art), and it and everything in it are on that list's layer.
// - New art goes only onto a shown, unlocked layer; a refusal says which layer, as a host tells
//   its user.
// - The container whose list changes is marked changed for export; a parent's selection follows
//   the members that come and go (selection_rules.h).
#pragma once

#include "model/edited_document.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wb {

bool editableLayer(const Layer* layer);
// What a host tells its user when a layer refuses new art.
std::string layerRefusal(const Layer& layer, bool current);
// Art hidden (or locked, with includeLocked) itself, through a container or through its layer.
bool hiddenOrLocked(const Document& doc, const Art& art, bool includeLocked);

// A new art object with the host's current paint and a fresh SVG id, not yet placed.
ArtId createArt(EditedDocument& document, int16_t type);
// Places art by CW_PLACE_* `order` relative to `reference` (none: on the current layer). A layer
// that refuses it adds its reason to `refusals`.
CWResult placeArt(EditedDocument& document, ArtId id, int16_t order, std::optional<ArtId> reference,
                  std::vector<std::string>& refusals);
// placeArt for art just made: art that cannot be placed is discarded again.
CWResult placeNewArt(EditedDocument& document, ArtId id, int16_t order, std::optional<ArtId> reference,
                     std::vector<std::string>& refusals);
// A copy of art and everything in it on `layer` under `parent`, selected as the original, not yet
// in any list.
ArtId duplicateTree(EditedDocument& document, ArtId source, LayerId layer, ArtId parent);
// Removes art and its children. `settleLater`: inside a call from the module, the art leaves its
// sibling list at the next call that is no disposal, or at the end of the message, all disposed
// members of a list in one pass (a batch of disposals through a long list is not quadratic);
// nothing the module or the host reads in between sees the list unsettled.
void removeTree(EditedDocument& document, ArtId id, bool settleLater = false);

// CW_PLACE_INSIDE_ON_TOP when `a` lies inside `other`, else CW_PLACE_ABOVE or CW_PLACE_BELOW by
// the paint order, where a container comes before (below) its children.
int16_t orderRelativeTo(EditedDocument& document, const Art& a, const Art& other);
// Where new art goes: on top of the current layer, above its topmost art, or into the layer (no
// reference) when it is empty.
struct InsertionPoint {
    std::optional<ArtId> above;
    const Layer* layer = nullptr;  // the current layer, null when there is none
    bool editable = false;
};
InsertionPoint insertionPoint(const Document& doc);

}  // namespace wb
