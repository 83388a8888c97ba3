#include "host/preferences.h"

#include "host/host_call.h"

#include <cstdint>

// A missing kept basic suite or preference suite counts as a store that answers nothing.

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
    try {
        TemporaryHost temporary;
        temporary.services().prefPutReal(kPreferencePrefix, key, value);
    } catch (const ai::Error&) {
    }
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

void putBoolPref(const char* key, bool value) noexcept {
    try {
        TemporaryHost temporary;
        temporary.services().prefPutBoolean(kPreferencePrefix, key, value ? 1 : 0);
    } catch (const ai::Error&) {
    }
}
