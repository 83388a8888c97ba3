// The art of a document by id. A copy of a table shares the art objects with the table it was
// copied from; the first write to a shared object through either table clones that object for
// that table alone.
//
// The ids are dense and only grow, so the table is a vector by id, cut into pages of shared
// slots: a copy costs a pointer per page, not per object, and two tables that share a page
// share all of its art. Writing into a shared page clones the page (its pointers) first.
//
// Beside each object the table keeps what the user has selected of it (its selection mark), so
// that selecting or deselecting many objects copies pages of marks, never the objects: the
// objects stay shared with the undo history and with every copy made for showing the drawing.
//
// What keeps a snapshot intact: copy first, then ask for writable art. A writable pointer taken
// before the copy points into an object the two tables now share, and writing through it
// changes both.
#pragma once

#include "cw_base.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace wb {

using ArtId = uint32_t;
struct Art;

// What is selected of one object: its CW_ATTR_SELECTED / CW_ATTR_FULLY_SELECTED bits and, for a
// path, the CW_SEGSEL_* state of each anchor (anchors beyond the list are not selected).
struct SelectionMark {
    int32_t bits = 0;
    std::vector<int16_t> anchors;
    bool operator==(const SelectionMark&) const = default;
    // Whether anything of the object is selected: a bit or an anchor in any state but none.
    bool any() const;
    // Anchor k's state; CW_SEGSEL_NONE beyond the list.
    int16_t anchor(size_t k) const { return k < anchors.size() ? anchors[k] : int16_t{CW_SEGSEL_NONE}; }
};

class ArtTable {
    static constexpr size_t kPageBits = 6;  // 64 ids a page
    static constexpr size_t kPageSize = size_t{1} << kPageBits;
    struct Page {
        std::array<std::shared_ptr<Art>, kPageSize> slots;  // null where no art has the id
        std::array<SelectionMark, kPageSize> marks;         // empty where no art has the id
    };

public:
    // The live art as (id, art) pairs in id order.
    class const_iterator {
    public:
        using value_type = std::pair<ArtId, const Art&>;
        using reference = value_type;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;
        struct pointer {
            value_type entry;
            const value_type* operator->() const { return &entry; }
        };

        const_iterator() = default;
        reference operator*() const { return {id_, *table_->find(id_)}; }
        pointer operator->() const { return {**this}; }
        const_iterator& operator++() {
            id_ = table_->nextLive(id_ + 1);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return id_ == other.id_; }

    private:
        friend class ArtTable;
        const_iterator(const ArtTable* table, ArtId id) : table_(table), id_(id) {}
        const ArtTable* table_ = nullptr;
        ArtId id_ = 0;
    };

    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    size_t count(ArtId id) const { return find(id) != nullptr ? 1 : 0; }

    // The art of this id, or null. Reading never clones.
    const Art* find(ArtId id) const {
        const size_t page = id >> kPageBits;
        return page < pages_.size() && pages_[page] ? pages_[page]->slots[id & (kPageSize - 1)].get() : nullptr;
    }
    // The same, writable: an object (or page) shared with another table is cloned first.
    Art* edit(ArtId id);
    // The selection mark of art `id`; the empty mark for an id without art.
    const SelectionMark& mark(ArtId id) const {
        const size_t page = id >> kPageBits;
        return page < pages_.size() && pages_[page] ? pages_[page]->marks[id & (kPageSize - 1)] : kNoMark;
    }
    // The mark of art that must exist (std::out_of_range otherwise), writable: a shared page is
    // cloned, the art never.
    SelectionMark& editMark(ArtId id);
    // find and edit for art that must exist (std::out_of_range otherwise).
    const Art& at(ArtId id) const;
    Art& at(ArtId id);
    // Calls f(art) with every art in id order, writable.
    template <class F>
    void editAll(F&& f) {
        for (ArtId id = nextLive(0); id != idLimit(); id = nextLive(id + 1)) f(*edit(id));
    }

    // Stores art under its id, which must be free and not 0. Returns the stored object.
    Art& insert(Art art);
    // Removes the art of this id; false when there was none.
    bool erase(ArtId id);

    const_iterator begin() const { return {this, nextLive(0)}; }
    const_iterator end() const { return {this, idLimit()}; }

    // Calls visit(id, inA, inB) in id order for every id whose art is not one and the same
    // object in both tables (null where a table has none): the art they share is skipped
    // unread, a shared page at once. Stops at the first visit that returns false, and returns
    // false then.
    template <class Visit>
    friend bool forEachDifference(const ArtTable& a, const ArtTable& b, Visit&& visit) {
        return forEachUnsharedSlot(a, b, [&](ArtId id, const Page* x, const Page* y, size_t k) {
            const Art* inA = x != nullptr ? x->slots[k].get() : nullptr;
            const Art* inB = y != nullptr ? y->slots[k].get() : nullptr;
            return inA == inB || visit(id, inA, inB);
        });
    }
    // The same walk for every id whose art or selection mark differs between the tables.
    template <class Visit>
    friend bool forEachMarkDifference(const ArtTable& a, const ArtTable& b, Visit&& visit) {
        return forEachUnsharedSlot(a, b, [&](ArtId id, const Page* x, const Page* y, size_t k) {
            const bool sameArt =
                (x != nullptr ? x->slots[k].get() : nullptr) == (y != nullptr ? y->slots[k].get() : nullptr);
            const bool sameMark = (x != nullptr ? x->marks[k] : kNoMark) == (y != nullptr ? y->marks[k] : kNoMark);
            return (sameArt && sameMark) || visit(id);
        });
    }

private:
    static const SelectionMark kNoMark;

    // Calls slot(id, pageA, pageB, k) in id order for every slot of the pages the tables do not
    // share (null for a page a table lacks), until one returns false; false then.
    template <class Slot>
    static bool forEachUnsharedSlot(const ArtTable& a, const ArtTable& b, Slot&& slot) {
        const size_t pages = std::max(a.pages_.size(), b.pages_.size());
        for (size_t p = 0; p < pages; ++p) {
            const Page* x = p < a.pages_.size() ? a.pages_[p].get() : nullptr;
            const Page* y = p < b.pages_.size() ? b.pages_[p].get() : nullptr;
            if (x == y) continue;
            for (size_t k = 0; k < kPageSize; ++k)
                if (!slot(static_cast<ArtId>(p * kPageSize + k), x, y, k)) return false;
        }
        return true;
    }

    ArtId idLimit() const { return static_cast<ArtId>(pages_.size() * kPageSize); }
    // The first id from `id` on that has art, or idLimit().
    ArtId nextLive(ArtId id) const;
    // The page of `id` made this table's own (created when missing).
    Page& ownPage(ArtId id);

    std::vector<std::shared_ptr<Page>> pages_;
    size_t live_ = 0;
};

}  // namespace wb
