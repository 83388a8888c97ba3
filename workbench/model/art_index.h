// What the host derives from a document to answer pointer queries without visiting every object:
// a bounding-volume hierarchy over the control boxes of the paths' pieces, and where art stands
// in the paint order. The tree is a cache: it is told which art changed (touch) or that the
// document was replaced (invalidate), and brings itself up to date at the next query.
#pragma once

#include "model/document.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace wb {

struct Box {
    float left, bottom, right, top;
    bool meets(const Box& other) const {
        return left <= other.right && other.left <= right && bottom <= other.top && other.bottom <= top;
    }
};

class ArtIndex {
public:
    // Element k of a path: anchor k together with piece k, the piece that ends at anchor k
    // (piece 0 closes a closed path; an open path's element 0 is its first anchor alone).
    struct Element {
        Box box;  // control box of the anchor and the piece's four points
        ArtId art;
        int32_t index;
    };

    // The document was replaced or edited in ways nobody reported: rebuild from scratch.
    void invalidate();
    // Art `id` changed (geometry, place in the paint order, or it was made or removed).
    void touch(ArtId id);
    // The document `now` is about to become `next` (undo, redo): touches the art that differs.
    void touchDifferences(const Document& now, const Document& next);

    // Every element of every path whose box meets `box` (hidden and locked art included), in no
    // particular order.
    void query(const Document& doc, const Box& box, std::vector<Element>& out);

    // Whether art `a` comes before art `b` in the paint order walk (paintOrder): it paints
    // below. Art that is not placed comes before all placed art.
    bool paintsBelow(const Document& doc, ArtId a, ArtId b);
    // Whether the paint order walk reaches the art (it lies in a layer, or in placed art).
    bool placed(const Document& doc, ArtId id) { return placeOf(doc, id, placeA_); }

private:
    struct Node {
        Box box;
        uint32_t first;  // leaf: first element; inner: index of the left child (right = left + 1)
        uint32_t count;  // leaf: element count; inner: 0
    };

    void refresh(const Document& doc);
    void rebuild(const Document& doc);
    void build(uint32_t node, uint32_t first, uint32_t count);
    // Art's place in the paint order walk: its layer's index, then its index among its siblings
    // at each level from the top-level art down. False when it is not placed.
    bool placeOf(const Document& doc, ArtId id, std::vector<uint32_t>& place);
    // Where `id` stands in `siblings`, or siblings.size().
    size_t siblingIndex(const std::vector<ArtId>& siblings, ArtId id);

    bool complete_ = false;            // the tree reflects the document, but for `moved_`
    std::vector<Element> elements_;    // the tree's elements, in leaf order
    std::vector<Node> nodes_;          // nodes_[0] is the root
    std::unordered_set<ArtId> moved_;  // art whose elements in the tree are out of date
    std::vector<Element> overlay_;     // the current elements of the moved art
    std::vector<ArtId> pending_;       // touched since the last query
    // Each art's index among its siblings when last found, by art id (ids are dense): checked
    // before use, since art made or removed below it since shifts it, and then looked for near
    // where it was.
    std::vector<uint32_t> siblingIndex_;
    std::vector<uint32_t> placeA_, placeB_;  // paintsBelow's scratch
};

}  // namespace wb
