// The selected art of a document, kept from answer to answer instead of found by a walk over
// every object: the host asks for it after every message that changes anything (the selection
// notification compares it, the trace records it, tools ask for the selected paths).
//
// Between two answers it looks only at the art and marks written since the last one (the art
// table it keeps shares its pages with the document's, so only written ones differ) and places each
// such object that is selected among the kept ones by its place in the paint order. That keeps
// the rest in order because art never moves in the paint order once placed: the lists change
// only by art being made or removed (undo and redo bring back the same objects in the same
// places), and art that is made or removed is written.
#pragma once

#include "model/art_index.h"
#include "model/document.h"

#include <vector>

namespace wb {

class KeptSelection {
public:
    // The document may have changed since the last answer.
    void stale() { fresh_ = false; }
    // The document was replaced or edited directly: everything is found afresh.
    void invalidate() {
        built_ = false;
        fresh_ = false;
    }

    // The placed art with the selected attribute, in paint order from the bottom (paintOrder).
    const std::vector<ArtId>& selected(const Document& doc, ArtIndex& index);
    // Every art with a selection mark (a selection attribute or an anchor in any state but none),
    // placed or not, in id order.
    const std::vector<ArtId>& marked(const Document& doc, ArtIndex& index);

private:
    void update(const Document& doc, ArtIndex& index);
    void rebuild(const Document& doc);

    bool built_ = false;
    bool fresh_ = false;
    ArtTable seen_;                // the art the lists were made from, sharing its objects
    std::vector<LayerId> layers_;  // the layers then, bottom to top
    std::vector<ArtId> selected_;
    std::vector<ArtId> marked_;
};

}  // namespace wb
