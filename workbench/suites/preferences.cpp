// The preference store (one JSON file, written atomically) and "AI Preference Suite".
//
// File format:
//   {"format": "curvewright-preferences", "version": 1,
//    "host": {"rulerType": 2},
//    "plugins": {"Curvewright": {"FilletRadius": 12.5, "FilletAsk": true}}}
// Booleans, integers and reals keep their JSON type. An entry this program cannot read (an array,
// null, an integer beyond 32 bits) is reported once and reads as unset; every other entry is read,
// and the unread one is written back as it stood, so saving a setting never loses it. A file that
// does not read back as such a store at all is damaged: it reads as empty, is reported once, and
// is moved aside to "<file>.damaged" (never overwritten) before the first new setting is saved.
// Anything but a regular file of at most kMaxStoreBytes (a folder, a device, a FIFO, an
// unreadable file) is reported as what it is and left alone: settings then live in memory only.
#include "io/file_io.h"
#include "suites/host_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace wb {

namespace {

using nlohmann::json;

constexpr const char* kFormatName = "curvewright-preferences";
constexpr int kFormatVersion = 1;
constexpr const char* kHostSection = "host";
constexpr const char* kPluginSection = "plugins";
// A store holds a few settings; a file far larger than that is not one.
constexpr size_t kMaxStoreBytes = 1u << 20;

// A JSON integer as the store's integer: exactly, or not at all (an unsigned 64-bit number does
// not wrap into a negative one).
std::optional<int32_t> exactInt32(const json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<uint64_t>();
        if (n > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
        return static_cast<int32_t>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(n);
    }
    return std::nullopt;
}

// The stored value, or why it cannot be one.
std::variant<PrefValue, std::string> valueOf(const json& value) {
    if (value.is_boolean()) return PrefValue(value.get<bool>());
    if (value.is_number_integer()) {
        if (std::optional<int32_t> n = exactInt32(value)) return PrefValue(*n);
        return std::string("is an integer beyond 32 bits (") + value.dump() + ")";
    }
    if (value.is_number_float()) return PrefValue(value.get<double>());
    if (value.is_string()) return PrefValue(value.get<std::string>());
    return std::string("is not a boolean, integer, real or text");
}

json toJson(const PrefValue& value) {
    return std::visit([](auto v) { return json(v); }, value);
}

// Reads one section ({key: value}) into `values`; an entry that cannot be read goes to `unread`
// as its JSON text, with why in `problems`. Throws std::runtime_error when the section itself is
// not one.
void readSection(const json& section, const std::string& where, std::map<std::string, PrefValue>& values,
                 std::map<std::string, std::string>& unread, std::vector<std::string>& problems) {
    if (!section.is_object()) throw std::runtime_error(where + " is not an object");
    for (const auto& [key, value] : section.items()) {
        std::variant<PrefValue, std::string> v = valueOf(value);
        if (const PrefValue* read = std::get_if<PrefValue>(&v)) {
            values.emplace(key, *read);
        } else {
            unread.emplace(key, value.dump());
            problems.push_back(where + "." + key + " " + std::get<std::string>(v));
        }
    }
}

std::filesystem::path unusedPath(const std::filesystem::path& base) {
    std::error_code ignored;
    if (!std::filesystem::exists(base, ignored)) return base;
    for (int n = 2;; ++n) {
        std::filesystem::path candidate = base;
        candidate += "-" + std::to_string(n);
        if (!std::filesystem::exists(candidate, ignored)) return candidate;
    }
}

}  // namespace

std::filesystem::path defaultPreferencesPath() {
    if (const char* explicitPath = std::getenv("CURVEWRIGHT_PREFERENCES"); explicitPath && *explicitPath)
        return explicitPath;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "curvewright" / "preferences.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "curvewright" / "preferences.json";
    return "curvewright-preferences.json";
}

PreferenceStore::PreferenceStore(std::filesystem::path path, bool inMemory,
                                 std::function<void(const std::string&)> report)
    : path_(std::move(path)), inMemory_(inMemory), report_(std::move(report)) {
    if (inMemory_) return;
    std::string text;
    try {
        text = ReadFileLimited(path_, kMaxStoreBytes);
    } catch (const FileError& e) {
        if (e.problem() == FileProblem::Missing) return;
        // A folder, a device, a FIFO, an unreadable or oversized file: not a store we may read,
        // so it is never moved aside or replaced either.
        inMemory_ = true;
        loadReport_ = std::string("preference store ") + e.what() + ": settings are kept in memory only";
        return;
    }
    std::vector<std::string> problems;
    try {
        const json root = json::parse(text);
        if (!root.is_object()) throw std::runtime_error("the top level is not an object");
        if (root.contains("format") && root["format"] != kFormatName)
            throw std::runtime_error("it is not a preference store of this program");
        if (root.contains("version")) {
            const std::optional<int32_t> version = exactInt32(root["version"]);
            if (!version || *version > kFormatVersion)
                throw std::runtime_error("its version is not one this program reads");
        }
        if (root.contains(kHostSection))
            readSection(root[kHostSection], kHostSection, values_[""], unread_[""], problems);
        if (root.contains(kPluginSection)) {
            const json& plugins = root[kPluginSection];
            if (!plugins.is_object()) throw std::runtime_error(std::string(kPluginSection) + " is not an object");
            for (const auto& [prefix, section] : plugins.items()) {
                if (prefix.empty()) throw std::runtime_error("a plug-in section has an empty name");
                readSection(section, std::string(kPluginSection) + "." + prefix, values_[prefix], unread_[prefix],
                            problems);
            }
        }
    } catch (const std::exception& e) {
        values_.clear();
        unread_.clear();
        damaged_ = true;
        std::filesystem::path aside = path_;
        aside += ".damaged";
        loadReport_ = "preference store " + path_.string() + " is damaged (" + e.what() +
                      "): read as empty; it is kept as " + unusedPath(aside).string() + " when settings are next saved";
        return;
    }
    if (!problems.empty()) {
        std::string list;
        for (const std::string& problem : problems) list += (list.empty() ? "" : "; ") + problem;
        loadReport_ = "preference store " + path_.string() + ": " + list +
                      ": read as unset; the other settings are read, and the file keeps " +
                      (problems.size() == 1 ? "this entry as it stands" : "these entries as they stand");
    }
}

std::optional<PrefValue> PreferenceStore::get(const std::string& prefix, const std::string& key) const {
    auto section = values_.find(prefix);
    if (section == values_.end()) return std::nullopt;
    auto value = section->second.find(key);
    if (value == section->second.end()) return std::nullopt;
    return value->second;
}

bool PreferenceStore::canHold(const PrefValue& value) {
    const double* real = std::get_if<double>(&value);
    return real == nullptr || std::isfinite(*real);
}

bool PreferenceStore::put(const std::string& prefix, const std::string& key, PrefValue value) {
    if (!canHold(value)) return false;
    values_[prefix][key] = value;
    unread_[prefix].erase(key);
    save();
    return true;
}

void PreferenceStore::remove(const std::string& prefix, const std::string& key) {
    auto section = values_.find(prefix);
    const bool known = section != values_.end() && section->second.erase(key) != 0;
    if (unread_[prefix].erase(key) == 0 && !known) return;
    save();
}

void PreferenceStore::save() {
    if (inMemory_) return;
    std::error_code error;
    // Only a regular file (or a new one) is ever replaced: whatever took its place since it was
    // read is left alone.
    const std::filesystem::file_type type = std::filesystem::status(path_, error).type();
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found) {
        report_("preference store " + path_.string() +
                " is no longer a regular file: settings are kept in memory only");
        inMemory_ = true;
        return;
    }
    if (damaged_) {
        std::filesystem::path aside = path_;
        aside += ".damaged";
        aside = unusedPath(aside);
        std::filesystem::rename(path_, aside, error);
        if (error) {
            report_("preference store " + path_.string() + " is damaged and cannot be moved to " + aside.string() +
                    " (" + error.message() + "): settings are kept in memory only");
            inMemory_ = true;
            return;
        }
        damaged_ = false;
    }
    json root = {{"format", kFormatName}, {"version", kFormatVersion}};
    json plugins = json::object();
    for (const auto& [prefix, section] : values_) {
        json out = json::object();
        for (const auto& [key, value] : section) out[key] = toJson(value);
        if (const auto unread = unread_.find(prefix); unread != unread_.end())
            for (const auto& [key, text] : unread->second) out[key] = json::parse(text);
        if (prefix.empty())
            root[kHostSection] = out;
        else
            plugins[prefix] = out;
    }
    root[kPluginSection] = plugins;

    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
    try {
        SaveFile(path_, root.dump(2) + '\n');
    } catch (const FileError& e) {
        // The message starts with the store's file name and says which step failed.
        report_(std::string("cannot save preference store ") + e.what() + ": the new settings are kept in memory only");
    }
}

namespace {

std::string prefixOf(const char* prefix) { return prefix != nullptr ? prefix : ""; }

// What every getter does: check its parameters, look the key up, and hand back the stored value
// as the getter's type; a value that type cannot hold exactly is refused.
template <class T, class Convert>
CWResult prefGet(const char* operation, const char* prefix, const char* key, T* value, Convert convert) {
    return hostCall(operation, nullptr, kAnywhere, [&](HostState& host) {
        if (key == nullptr || value == nullptr) return CW_ERR_BAD_PARAMETER;
        std::optional<PrefValue> stored = host.preferences.get(prefixOf(prefix), key);
        if (!stored) return CW_ERR_NOT_FOUND;
        // A text is no number.
        const std::optional<T> converted = std::visit(
            [&](const auto& v) -> std::optional<T> {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    return std::nullopt;
                else
                    return convert(v);
            },
            *stored);
        if (!converted) return CW_ERR_BAD_PARAMETER;
        *value = *converted;
        return CW_OK;
    });
}

CWResult prefPut(const char* operation, const char* prefix, const char* key, PrefValue value) {
    return hostCall(operation, nullptr, kAnywhere, [&](HostState& host) {
        if (key == nullptr) return CW_ERR_BAD_PARAMETER;
        // What the file cannot hold (a real that is not a finite number) is never written.
        return host.preferences.put(prefixOf(prefix), key, value) ? CW_OK : CW_ERR_BAD_PARAMETER;
    });
}

CWResult prefGetBoolean(const char* prefix, const char* key, int32_t* value) {
    // An integer is handed back as it is (non-zero is true); a real as 0 or 1.
    return prefGet("prefGetBoolean", prefix, key, value, [](auto v) -> std::optional<int32_t> {
        using T = decltype(v);
        if constexpr (std::is_same_v<T, double>)
            return v != 0.0 ? 1 : 0;
        else
            return static_cast<int32_t>(v);
    });
}

CWResult prefPutBoolean(const char* prefix, const char* key, int32_t value) {
    return prefPut("prefPutBoolean", prefix, key, PrefValue(value != 0));
}

CWResult prefGetInteger(const char* prefix, const char* key, int32_t* value) {
    // A real is an integer only when it is a whole number within 32 bits.
    return prefGet("prefGetInteger", prefix, key, value, [](auto v) -> std::optional<int32_t> {
        using T = decltype(v);
        if constexpr (std::is_same_v<T, double>) {
            if (!(v >= INT32_MIN && v <= INT32_MAX) || std::trunc(v) != v) return std::nullopt;
        }
        return static_cast<int32_t>(v);
    });
}

CWResult prefGetReal(const char* prefix, const char* key, double* value) {
    // Every 32-bit integer is exactly a double.
    return prefGet("prefGetReal", prefix, key, value,
                   [](auto v) -> std::optional<double> { return static_cast<double>(v); });
}

CWResult prefPutReal(const char* prefix, const char* key, double value) {
    return prefPut("prefPutReal", prefix, key, PrefValue(value));
}

CWResult prefGetString(const char* prefix, const char* key, char* buffer, int32_t bufferSize, int32_t* length) {
    return hostCall("prefGetString", nullptr, kAnywhere, [&](HostState& host) {
        if (key == nullptr || buffer == nullptr || bufferSize < 1 || length == nullptr) return CW_ERR_BAD_PARAMETER;
        std::optional<PrefValue> stored = host.preferences.get(prefixOf(prefix), key);
        if (!stored) return CW_ERR_NOT_FOUND;
        const std::string* text = std::get_if<std::string>(&*stored);
        if (text == nullptr || text->size() > static_cast<size_t>(INT32_MAX)) return CW_ERR_BAD_PARAMETER;
        const size_t copied = std::min(text->size(), static_cast<size_t>(bufferSize) - 1);
        std::copy_n(text->data(), copied, buffer);
        buffer[copied] = '\0';
        *length = static_cast<int32_t>(text->size());
        return CW_OK;
    });
}

}  // namespace

const CWPreferenceSuite kPreferenceSuite{prefGetBoolean, prefPutBoolean, prefGetInteger,
                                         prefGetReal,    prefPutReal,    prefGetString};

}  // namespace wb
