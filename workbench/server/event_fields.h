// The fields of an event as the page sends them, and JSON text for the answers.
#pragma once

#include "host_records.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace wb {

using nlohmann::json;

// ---- event fields ------------------------------------------------------------------------------
// A number the host cannot hold as it stands (beyond single precision, outside an integer's
// range, or no number at all) refuses the event before anything reaches the workbench: it is
// never wrapped round or turned into an infinity.

[[noreturn]] inline void RefuseField(std::string_view name, std::string_view why) {
    throw Error("the event's \"" + std::string(name) + "\" " + std::string(why));
}

inline const json& NumberField(const json& event, const char* name) {
    const auto at = event.find(name);
    if (at == event.end()) RefuseField(name, "is missing");
    if (!at->is_number()) RefuseField(name, "is not a number");
    return *at;
}

inline float FloatField(const json& event, const char* name) {
    const double value = NumberField(event, name).get<double>();
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        RefuseField(name, "is beyond the host's single-precision range");
    return static_cast<float>(value);
}

template <class Int>
Int IntegerField(const json& event, const char* name, std::optional<Int> absent = std::nullopt) {
    if (absent && !event.contains(name)) return *absent;
    const json& field = NumberField(event, name);
    if (!field.is_number_integer()) RefuseField(name, "is not a whole number");
    constexpr auto lowest = std::numeric_limits<Int>::min();
    constexpr auto highest = std::numeric_limits<Int>::max();
    const bool inRange = field.is_number_unsigned() ? field.get<uint64_t>() <= static_cast<uint64_t>(highest)
                                                    : field.get<int64_t>() >= static_cast<int64_t>(lowest) &&
                                                          field.get<int64_t>() <= static_cast<int64_t>(highest);
    if (!inRange) RefuseField(name, "lies outside " + std::to_string(lowest) + " to " + std::to_string(highest));
    return static_cast<Int>(field.get<int64_t>());
}

// JSON text for the page. A string that is not UTF-8 (the module's text, a name from the file
// system, a message quoting what a request sent) is written with replacement characters rather
// than failing the answer.
inline std::string JsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

inline std::string ErrorText(const std::string& message) { return JsonText(json{{"error", message}}); }

// Answers that are JSON. With the parameter, the HTTP library leaves them uncompressed: on the
// loopback interface compressing costs more time than the bytes it saves.
inline constexpr const char* kJsonType = "application/json; charset=utf-8";

// Per-id selection boxes are sent for at most this many selected objects; beyond, their union.
inline constexpr size_t kSelectionBoxesEach = 256;
// The selected paths' anchors are sent while they number at most this many in all: enough for
// any selection a user works on point by point, small enough to keep the frame small.
inline constexpr size_t kSelectionAnchorsSent = 4096;

// The revisions a page says it holds ("seen"); a revision it does not name is one it lacks.
struct Seen {
    std::optional<uint64_t> revision, selection, statics, layers;
};

inline Seen SeenOf(const json& event) {
    Seen seen;
    const auto at = event.find("seen");
    if (at == event.end() || !at->is_object()) return seen;
    const auto field = [&](const char* name) -> std::optional<uint64_t> {
        const auto value = at->find(name);
        if (value == at->end() || !value->is_number_unsigned()) return std::nullopt;
        return value->get<uint64_t>();
    };
    return {field("revision"), field("selection"), field("static"), field("layers")};
}

}  // namespace wb
