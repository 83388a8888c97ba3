// What is selected of the artwork, and how a change spreads.
//
// Invariants:
// - Selecting art selects all of it: every anchor of a path, every member of a container.
// - A container follows its members: selected when any member is, fully selected when all are
//   (members disposed but not yet taken out of its list do not count). Empty paths and containers
//   keep the bits they were given.
// - A path's anchor states, once it has any, follow its anchors one for one; an anchor without a
//   state of its own is not selected.
// - Marks are written only when they change, so art whose selection stays shares its page of
//   marks with the undo snapshots.
#pragma once

#include "model/edited_document.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace wb {

constexpr int32_t kSelectionBits = CW_ATTR_SELECTED | CW_ATTR_FULLY_SELECTED;

void setSelected(EditedDocument& document, ArtId id, bool selected);
void setSelected(EditedDocument& document, const std::vector<ArtId>& ids, bool selected);

// What became of one member of a container: its bits before and after, kNotAMember when it came
// or went.
constexpr int32_t kNotAMember = -1;
struct MemberChange {
    int32_t before = kNotAMember;
    int32_t after = kNotAMember;
};
// Recomputes the bits of art and of its ancestors. `change`, when known, often decides the
// container's bits without a look at the other members.
void refreshSelection(EditedDocument& document, ArtId id, std::optional<MemberChange> change = std::nullopt);
void deselectAll(EditedDocument& document);  // writes only the art that was selected

// The placed selected art in paint order. Takes a copy of the art table (keptSelection): hold no
// writable art across it.
std::vector<ArtId> selectionIds(EditedDocument& document);
// What the selection notification compares before and after: every selected art with the states
// of its anchors, so that a change of the selected anchors of a path that stays selected is a
// change too.
using SelectionState = std::vector<uint32_t>;
SelectionState selectionState(EditedDocument& document);

// The user attributes of art with its selection bits, as the module reads them.
int32_t attributesOf(const EditedDocument& document, const Art& art);
// Sets the attributes under `mask`; the selection bits among them select or deselect the art.
void setAttributes(EditedDocument& document, ArtId id, int32_t mask, int32_t value);
// The selection state of anchor `index` of a path.
void setAnchorState(EditedDocument& document, ArtId path, size_t index, int16_t state);

}  // namespace wb
