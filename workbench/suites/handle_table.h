// The handles the host gives out and the tables of the objects the module holds through them.
//
// Invariants:
// - An art handle names art of one document only (its generation is part of the handle, where
//   there is room); a layer handle is the layer's id.
// - Registration handles are a base per kind plus the registration index, so a handle of the
//   wrong kind is recognised.
// - Every handle of a short-lived object (hit, string, drawer, dialog, item, ...) comes from one
//   counter and is never given out twice in a run, so a handle of one kind never names an object
//   of another and a disposed one names nothing.
#pragma once

#include "host_records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wb {

template <class Handle>
Handle toHandle(uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}
inline uintptr_t handleValue(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }
// An art handle is the art's id with the generation of its document above it, so a handle kept
// from an earlier document (whose ids start again from 1) names no art instead of other art.
// Where a handle has no room above the id (the 32-bit Windows test host), it is the bare id.
constexpr bool kArtHandlesHoldGeneration = sizeof(uintptr_t) >= 2 * sizeof(ArtId);
constexpr int kArtGenerationShift = kArtHandlesHoldGeneration ? 8 * sizeof(ArtId) : 0;
inline CWArt artHandle(ArtId id, uint32_t generation) {
    if constexpr (!kArtHandlesHoldGeneration)
        return toHandle<CWArt>(id);
    else
        return toHandle<CWArt>((static_cast<uint64_t>(generation) << kArtGenerationShift) | id);
}
// The id a handle names in the document of that generation; 0 (no art) for another generation's.
inline ArtId artIdOf(CWArt art, uint32_t generation) {
    const uintptr_t value = handleValue(art);
    if constexpr (!kArtHandlesHoldGeneration)
        return static_cast<ArtId>(value);
    else
        return (static_cast<uint64_t>(value) >> kArtGenerationShift) == generation ? static_cast<ArtId>(value) : 0;
}
inline CWLayer layerHandle(LayerId id) { return toHandle<CWLayer>(id); }
inline LayerId layerIdOf(CWLayer layer) { return static_cast<LayerId>(handleValue(layer)); }

// Registration handles: a base per kind plus the registration index.
constexpr uintptr_t kToolHandleBase = 0x1000;
constexpr uintptr_t kMenuHandleBase = 0x2000;
constexpr uintptr_t kAnnotatorHandleBase = 0x3000;
constexpr uintptr_t kNotifierHandleBase = 0x4000;
constexpr uintptr_t kRegistryCapacity = 0x1000;
// Handles of short-lived objects (hits, strings, drawers, ...) count up from here.
constexpr uintptr_t kFirstObjectHandle = 0x100000;
constexpr uintptr_t kPluginRefValue = 0x5C01;
constexpr uintptr_t kAccessRefValue = 0x5C02;
constexpr uintptr_t kViewHandleValue = 0x5C03;
constexpr uintptr_t kDocumentHandleValue = 0x5C04;

// Registry index of a handle of the given kind, or -1.
inline int registryIndex(const void* handle, uintptr_t base, size_t count) {
    const uintptr_t value = handleValue(handle);
    if (value < base || value >= base + kRegistryCapacity) return -1;
    const size_t index = value - base;
    return index < count ? static_cast<int>(index) : -1;
}

// The one counter of short-lived objects' handles.
class HandleCounter {
public:
    uintptr_t take() { return next_++; }

private:
    uintptr_t next_ = kFirstObjectHandle;
};

// Objects of one kind by handle. Handles come from the shared counter.
template <class Value>
class HandleTable {
public:
    explicit HandleTable(HandleCounter& counter) : counter_(&counter) {}

    uintptr_t add(Value value) {
        const uintptr_t handle = counter_->take();
        entries_.emplace(handle, std::move(value));
        return handle;
    }
    Value* find(uintptr_t handle) {
        const auto it = entries_.find(handle);
        return it == entries_.end() ? nullptr : &it->second;
    }
    const Value* find(uintptr_t handle) const {
        const auto it = entries_.find(handle);
        return it == entries_.end() ? nullptr : &it->second;
    }
    Value* find(const void* handle) { return find(handleValue(handle)); }
    const Value* find(const void* handle) const { return find(handleValue(handle)); }
    bool contains(const void* handle) const { return find(handle) != nullptr; }
    // False when the handle names nothing here.
    bool remove(uintptr_t handle) { return entries_.erase(handle) == 1; }
    bool remove(const void* handle) { return remove(handleValue(handle)); }
    // Removes the objects `drop` says so of, in handle order; returns how many.
    template <class Drop>
    size_t removeIf(Drop&& drop) {
        return std::erase_if(entries_, [&](const auto& entry) { return drop(entry.second); });
    }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    HandleCounter* counter_;
    std::map<uintptr_t, Value> entries_;
};

// An object that is only there or not (a dictionary reference, a copy scope).
struct Token {};

struct DrawerState {
    std::vector<Primitive>* sink = nullptr;  // where the primitives go
    CWRGBColor color{0, 0, 0};
    int32_t colorCode = 0;
    CWViewRect bounds{};
    bool round = false;  // made for an "AI Draw" message (must be destroyed before it returns)
};

// Everything the module holds for a while through a handle or an address.
struct HostObjects {
    HostObjects() = default;
    HostObjects(const HostObjects&) = delete;
    HostObjects& operator=(const HostObjects&) = delete;

    HandleCounter counter;
    HandleTable<CWHitData> hits{counter};
    HandleTable<std::string> strings{counter};
    HandleTable<Token> dictionaries{counter};
    HandleTable<DrawerState> drawers{counter};
    HandleTable<size_t> ports{counter};  // drawing port -> index into the draw round
    HandleTable<Token> copyScopes{counter};
    HandleTable<std::vector<ActionParamKey>> paramTypes{counter};
    HandleTable<ActionValues> paramValues{counter};
    std::set<uintptr_t> hostOwnedValues;  // the values of a "Do Action" message
    // By address: the host heap and the blocks of art handles a match hands out.
    std::map<const void*, std::unique_ptr<std::byte[]>> blocks;
    std::map<void*, std::unique_ptr<CWArt[]>> memoryHandles;
    // Dictionary keys live as long as the host: their text by name.
    std::map<std::string, std::unique_ptr<std::string>> dictKeys;
};

}  // namespace wb
