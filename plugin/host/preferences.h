// The plug-in's settings in the host's preference store, under its own prefix. Each access brings
// a temporary registry of its own, so preferences work from tool operations and dialog callbacks
// alike, inside a host call or not.
#pragma once

#include <string>

class HostServices;

inline constexpr const char* kPreferencePrefix = "Curvewright";

// A setting: its key with its default, named once in namespace prefs by the tool or command
// that keeps it, so that a key is always read with the same default.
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

// The stored value, or defaultValue when the store has none or the host reports any error.
double getRealPref(const char* key, double defaultValue) noexcept;
// A failed write is lost without notice; a value that is not a finite number is not written.
void putRealPref(const char* key, double value) noexcept;
// Whether the stored value is non-zero; defaultValue when there is none or on any error.
bool getBoolPref(const char* key, bool defaultValue) noexcept;
void putBoolPref(const char* key, bool value) noexcept;

// The stored value read through `host` (inside a host call), or defaultValue when the store has
// none; any other host error is thrown. For a setting that decides what a step makes, where the
// default in place of the user's value would make something else without a word.
double readRealPref(HostServices& host, const RealPreference& preference);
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
inline void putRealPref(const RealPreference& preference, double value) noexcept { putRealPref(preference.key, value); }
inline void putBoolPref(const BoolPreference& preference, bool value) noexcept { putBoolPref(preference.key, value); }
