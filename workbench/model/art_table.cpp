/*
 * Implements copy-on-write storage of art and selection marks in shared pages. The writing methods
 * check the id with find and then call ownPage, so a page that another table also holds is cloned
 * before anything in it changes. Insert and erase keep live_ equal to the number of filled slots,
 * and nextLive finds those slots for iteration.
 */
#include "model/art_table.h"

#include "model/document.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace wb {

const SelectionMark ArtTable::kNoMark{};

bool SelectionMark::any() const {
    return bits != 0 ||
           std::any_of(anchors.begin(), anchors.end(), [](int16_t state) { return state != CW_SEGSEL_NONE; });
}

SelectionMark& ArtTable::editMark(ArtId id) {
    if (find(id) == nullptr) throw std::out_of_range("no art with id " + std::to_string(id));
    return ownPage(id).marks[id & (kPageSize - 1)];
}

ArtTable::Page& ArtTable::ownPage(ArtId id) {
    const size_t page = id >> kPageBits;
    if (page >= pages_.size()) pages_.resize(page + 1);
    std::shared_ptr<Page>& slot = pages_[page];
    if (!slot)
        slot = std::make_shared<Page>();
    else if (slot.use_count() > 1)
        slot = std::make_shared<Page>(*slot);
    return *slot;
}

Art* ArtTable::edit(ArtId id) {
    if (find(id) == nullptr) return nullptr;
    // The page must be owned before the count is read: cloning it copies the slot pointers, which
    // raises the count of art that both pages hold to at least 2, so the test below then clones
    // the art too.
    std::shared_ptr<Art>& art = ownPage(id).slots[id & (kPageSize - 1)];
    // Counts the pages that hold it: more than one, and another table may see it.
    if (art.use_count() > 1) art = std::make_shared<Art>(*art);
    return art.get();
}

const Art& ArtTable::at(ArtId id) const {
    if (const Art* art = find(id)) return *art;
    throw std::out_of_range("no art with id " + std::to_string(id));
}

Art& ArtTable::at(ArtId id) {
    if (Art* art = edit(id)) return *art;
    throw std::out_of_range("no art with id " + std::to_string(id));
}

Art& ArtTable::insert(Art art) {
    const ArtId id = art.id;
    if (id == 0 || find(id) != nullptr)
        throw std::invalid_argument("art id " + std::to_string(id) + " is " + (id == 0 ? "not an id" : "taken"));
    std::shared_ptr<Art>& slot = ownPage(id).slots[id & (kPageSize - 1)];
    slot = std::make_shared<Art>(std::move(art));
    ++live_;
    return *slot;
}

bool ArtTable::erase(ArtId id) {
    if (find(id) == nullptr) return false;
    Page& page = ownPage(id);
    page.slots[id & (kPageSize - 1)].reset();
    // An emptied slot must read as unselected, since mark() returns its mark without checking for
    // art.
    page.marks[id & (kPageSize - 1)] = {};
    --live_;
    return true;
}

ArtId ArtTable::nextLive(ArtId id) const {
    const ArtId limit = idLimit();
    while (id < limit) {
        const Page* page = pages_[id >> kPageBits].get();
        if (page == nullptr) {
            // Jumps to the first id of the next page: from id 70 in a missing page 1, (1 + 1) << 6
            // gives 128.
            id = static_cast<ArtId>(((id >> kPageBits) + 1) << kPageBits);
            continue;
        }
        if (page->slots[id & (kPageSize - 1)]) return id;
        ++id;
    }
    return limit;
}

}  // namespace wb
