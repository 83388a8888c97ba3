#include "model/art_table.h"

#include "model/document.h"

#include <stdexcept>
#include <string>

namespace wb {

Art* ArtTable::edit(ArtId id)
{
    if (id >= slots_.size() || !slots_[id])
        return nullptr;
    Slot& slot = slots_[id];
    if (slot.use_count() > 1)
        slot = std::make_shared<Art>(*slot);
    return slot.get();
}

const Art& ArtTable::at(ArtId id) const
{
    if (const Art* art = find(id))
        return *art;
    throw std::out_of_range("no art with id " + std::to_string(id));
}

Art& ArtTable::at(ArtId id)
{
    if (Art* art = edit(id))
        return *art;
    throw std::out_of_range("no art with id " + std::to_string(id));
}

Art& ArtTable::insert(Art art)
{
    const ArtId id = art.id;
    if (id == 0 || find(id) != nullptr)
        throw std::invalid_argument("art id " + std::to_string(id) + " is " +
                                    (id == 0 ? "not an id" : "taken"));
    if (id >= slots_.size())
        slots_.resize(static_cast<size_t>(id) + 1);
    slots_[id] = std::make_shared<Art>(std::move(art));
    ++live_;
    return *slots_[id];
}

bool ArtTable::erase(ArtId id)
{
    if (find(id) == nullptr)
        return false;
    slots_[id].reset();
    --live_;
    return true;
}

}  // namespace wb
