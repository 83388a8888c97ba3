// The art of a document by id. A copy of a table shares the art objects with the table it was
// copied from, so an undo snapshot costs one pointer per id; the first write to a shared object
// through either table clones that object for that table alone.
//
// What keeps a snapshot intact: copy first, then ask for writable art. A writable pointer taken
// before the copy points into an object the two tables now share, and writing through it
// changes both.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace wb {

using ArtId = uint32_t;
struct Art;

class ArtTable {
    using Slot = std::shared_ptr<Art>;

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
        reference operator*() const { return {static_cast<ArtId>(at_ - first_), **at_}; }
        pointer operator->() const { return {**this}; }
        const_iterator& operator++()
        {
            ++at_;
            skipEmpty();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        friend class ArtTable;
        const_iterator(const Slot* first, const Slot* at, const Slot* last)
            : first_(first), at_(at), last_(last)
        {
            skipEmpty();
        }
        void skipEmpty()
        {
            while (at_ != last_ && !*at_)
                ++at_;
        }
        const Slot* first_ = nullptr;
        const Slot* at_ = nullptr;
        const Slot* last_ = nullptr;
    };

    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    size_t count(ArtId id) const { return find(id) != nullptr ? 1 : 0; }

    // The art of this id, or null. Reading never clones.
    const Art* find(ArtId id) const { return id < slots_.size() ? slots_[id].get() : nullptr; }
    // The same, writable: an object shared with another table is cloned first.
    Art* edit(ArtId id);
    // find and edit for art that must exist (std::out_of_range otherwise).
    const Art& at(ArtId id) const;
    Art& at(ArtId id);

    // Calls f(art) with every art in id order, writable (each shared object cloned first).
    template <class F>
    void editAll(F&& f)
    {
        for (size_t id = 0; id < slots_.size(); ++id)
            if (slots_[id])
                f(*edit(static_cast<ArtId>(id)));
    }

    // Stores art under its id, which must be free and not 0 (ids are handed out densely and
    // only grow, so the table is a vector). Returns the stored object.
    Art& insert(Art art);
    // Removes the art of this id; false when there was none.
    bool erase(ArtId id);

    const_iterator begin() const { return {slots_.data(), slots_.data(), slots_.data() + slots_.size()}; }
    const_iterator end() const
    {
        const Slot* last = slots_.data() + slots_.size();
        return {slots_.data(), last, last};
    }

    // Calls visit(id, inA, inB) in id order for every id whose art is not one and the same
    // object in both tables (null where a table has none): the art they share is skipped
    // unread. Stops at the first visit that returns false, and returns false then.
    template <class Visit>
    friend bool forEachDifference(const ArtTable& a, const ArtTable& b, Visit&& visit)
    {
        const size_t common = std::min(a.slots_.size(), b.slots_.size());
        for (size_t id = 0; id < common; ++id)
            if (a.slots_[id] != b.slots_[id] &&
                !visit(static_cast<ArtId>(id), a.slots_[id].get(), b.slots_[id].get()))
                return false;
        for (size_t id = common; id < a.slots_.size(); ++id)
            if (a.slots_[id] && !visit(static_cast<ArtId>(id), a.slots_[id].get(), nullptr))
                return false;
        for (size_t id = common; id < b.slots_.size(); ++id)
            if (b.slots_[id] && !visit(static_cast<ArtId>(id), nullptr, b.slots_[id].get()))
                return false;
        return true;
    }

private:
    std::vector<Slot> slots_;  // by id; null where no art has the id
    size_t live_ = 0;
};

}  // namespace wb
