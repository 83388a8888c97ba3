// The preference store: the module's settings by prefix and key, in one JSON file.
//
// Invariants:
// - The file is written whole (a temporary file renamed over it), so it is never left half
//   written; a value the file cannot hold is refused, and nothing is written.
// - Entries this program cannot read are kept for the file until a setting of that key is saved.
#pragma once

#include "host_records.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace wb {

class PreferenceStore {
public:
    // Reads the file; a missing file is empty, a damaged one is empty and reported once through
    // `report`, as are the entries of a readable one that cannot be read. Nothing is read or
    // written when inMemory.
    PreferenceStore(std::filesystem::path path, bool inMemory, std::function<void(const std::string&)> report);

    std::optional<PrefValue> get(const std::string& prefix, const std::string& key) const;
    // Whether the file can hold the value so that it reads back: a real must be finite.
    static bool canHold(const PrefValue& value);
    // Writes through: the whole store goes to a temporary file renamed over the store. A damaged
    // store is first moved aside to "<file>.damaged" (reported when it was read). A value the
    // file cannot hold is refused (false) and nothing is written.
    [[nodiscard]] bool put(const std::string& prefix, const std::string& key, PrefValue value);
    void remove(const std::string& prefix, const std::string& key);
    const std::filesystem::path& path() const { return path_; }
    // The report about a damaged store, once (the store is read before anyone can listen).
    std::optional<std::string> takeLoadReport() { return std::exchange(loadReport_, std::nullopt); }

private:
    void save();

    std::optional<std::string> loadReport_;
    std::filesystem::path path_;
    bool inMemory_;
    bool damaged_ = false;
    std::function<void(const std::string&)> report_;
    std::map<std::string, std::map<std::string, PrefValue>> values_;
    // Entries of the file this program cannot read, by prefix and key, as their JSON text: kept
    // for the file until a setting of that key is saved.
    std::map<std::string, std::map<std::string, std::string>> unread_;
};

std::filesystem::path defaultPreferencesPath();

}  // namespace wb
