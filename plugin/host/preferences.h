// The plug-in's settings in the host's preference store, under its own prefix. Each access brings
// a temporary registry of its own, so preferences work from tool operations and dialog callbacks
// alike, inside a host call or not.
#pragma once

#include <string>

class HostServices;

inline constexpr const char* kPreferencePrefix = "Curvewright";

struct RealPreference {
    const char* key;
    double defaultValue;  // points for lengths
};
struct BoolPreference {
    const char* key;
    bool defaultValue;
};
struct TextPreference {
    const char* key;
    const char* defaultValue;
};

// Every key with its default: a key is always read with the same default.
namespace prefs {
inline constexpr RealPreference kCircleTTRRadius{"CircleTTRRadius", 50.0};
inline constexpr BoolPreference kCircleTTRAsk{"CircleTTRAsk", true};
inline constexpr BoolPreference kCircleTTRPreview{"CircleTTRPreview", true};
inline constexpr RealPreference kFilletRadius{"FilletRadius", 50.0};
inline constexpr BoolPreference kFilletAsk{"FilletAsk", true};
inline constexpr BoolPreference kFilletPreview{"FilletPreview", true};
inline constexpr BoolPreference kOrientScaleArtwork{"OrientScaleArtwork", true};
inline constexpr RealPreference kJoinWeldThreshold{"JoinWeldThreshold", 0.28};
inline constexpr BoolPreference kJoinConnectActive{"JoinConnectActive", false};
inline constexpr RealPreference kJoinConnectThreshold{"JoinConnectThreshold", 10.0};
inline constexpr BoolPreference kJoinConnectSmooth{"JoinConnectSmooth", true};
inline constexpr BoolPreference kJoinPreview{"JoinPreview", true};
inline constexpr TextPreference kHelpPageAddress{"HelpPageAddress", "https://curvewright.example.org/help/"};
inline constexpr TextPreference kProductPageAddress{"ProductPageAddress", "https://curvewright.example.org/"};

}  // namespace prefs

// The stored value, or defaultValue when the store has none or the host reports any error.
double getRealPref(const char* key, double defaultValue) noexcept;
// A failed write is lost without notice; a value that is not a finite number is not written.
void putRealPref(const char* key, double value) noexcept;
// Whether the stored value is non-zero; defaultValue when there is none or on any error.
bool getBoolPref(const char* key, bool defaultValue) noexcept;
void putBoolPref(const char* key, bool value) noexcept;
// The stored value, read through `host`, or the default when the store has none; any other
// failure is raised as the host's error (for a setting that decides what a step makes).
bool readBoolPref(HostServices& host, const BoolPreference& preference);

// The stored text, read through `host` (inside a host call); defaultValue when there is none or
// the host reports any error. Only running out of memory is thrown (std::bad_alloc).
std::string getTextPref(HostServices& host, const TextPreference& preference);
inline double getRealPref(const RealPreference& preference) noexcept {
    return getRealPref(preference.key, preference.defaultValue);
}
inline bool getBoolPref(const BoolPreference& preference) noexcept {
    return getBoolPref(preference.key, preference.defaultValue);
}
inline void putRealPref(const RealPreference& preference, double value) noexcept {
    putRealPref(preference.key, value);
}
inline void putBoolPref(const BoolPreference& preference, bool value) noexcept {
    putBoolPref(preference.key, value);
}
