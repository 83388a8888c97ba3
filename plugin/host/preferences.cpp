#include "host/preferences.h"

#include "host/host_call.h"

#include <cmath>
#include <cstdint>

// A missing kept basic suite or preference suite counts as a store that answers nothing.

namespace {

// Room for a text preference at the first attempt (a web address, say).
constexpr size_t kTextPreferenceGuess = 256;

}  // namespace

double getRealPref(const char* key, double defaultValue) noexcept {
    try {
        TemporaryHost temporary;
        double value = defaultValue;
        if (temporary.services().prefGetReal(kPreferencePrefix, key, &value) != CW_OK) {
            return defaultValue;
        }
        return value;
    } catch (const ai::Error&) {
        return defaultValue;
    }
}

void putRealPref(const char* key, double value) noexcept {
    // A value that is not a finite number could not be read back: the old setting stays.
    if (!std::isfinite(value)) return;
    try {
        TemporaryHost temporary;
        (void)temporary.services().prefPutReal(kPreferencePrefix, key,
                                               value);  // unstored, the setting lasts the session
    } catch (const ai::Error&) {}
}

bool getBoolPref(const char* key, bool defaultValue) noexcept {
    try {
        TemporaryHost temporary;
        int32_t value = defaultValue ? 1 : 0;
        if (temporary.services().prefGetBoolean(kPreferencePrefix, key, &value) != CW_OK) {
            return defaultValue;
        }
        return value != 0;
    } catch (const ai::Error&) {
        return defaultValue;
    }
}

double readRealPref(HostServices& host, const RealPreference& preference) {
    double value = preference.defaultValue;
    const CWResult result = host.prefGetReal(kPreferencePrefix, preference.key, &value);
    if (result == CW_ERR_NOT_FOUND) return preference.defaultValue;
    ai::Check(result);
    return value;
}

bool readBoolPref(HostServices& host, const BoolPreference& preference) {
    int32_t value = preference.defaultValue ? 1 : 0;
    const CWResult result = host.prefGetBoolean(kPreferencePrefix, preference.key, &value);
    if (result == CW_ERR_NOT_FOUND) return preference.defaultValue;
    ai::Check(result);
    return value != 0;
}

std::string getTextPref(HostServices& host, const TextPreference& preference) {
    try {
        std::string text(kTextPreferenceGuess, '\0');
        for (;;) {
            int32_t length = 0;
            if (host.prefGetString(kPreferencePrefix, preference.key, text.data(), static_cast<int32_t>(text.size()),
                                   &length) != CW_OK ||
                length < 0) {
                return preference.defaultValue;
            }
            if (static_cast<size_t>(length) < text.size()) {
                text.resize(static_cast<size_t>(length));
                return text;
            }
            text.assign(static_cast<size_t>(length) + 1, '\0');  // cut: read the whole text again
        }
    } catch (const ai::Error&) {
        return preference.defaultValue;
    }
}

void putBoolPref(const char* key, bool value) noexcept {
    try {
        TemporaryHost temporary;
        (void)temporary.services().prefPutBoolean(kPreferencePrefix, key, value ? 1 : 0);  // as above
    } catch (const ai::Error&) {}
}
