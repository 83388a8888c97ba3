#include "host/units.h"

#include "host/host_call.h"

#include <array>
#include <cstdint>

namespace {

// Document ruler unit code (index) to display unit code; codes outside the table give
// CW_UNIT_NONE.
constexpr std::array<int, 8> kRulerUnitToDisplay = {
    CW_UNIT_NONE,         // 0: not a ruler unit
    CW_UNIT_INCHES,       // 1
    CW_UNIT_CENTIMETERS,  // 2
    CW_UNIT_POINTS,       // 3
    CW_UNIT_PICAS,        // 4
    CW_UNIT_MILLIMETERS,  // 5
    CW_UNIT_PIXELS,       // 6
    CW_UNIT_PERCENT,      // 7
};
constexpr int kUnknownRulerUnit = CW_UNIT_NONE;

// The host's "rulerType" preference (index) to display unit code; other values give points.
constexpr std::array<int, 8> kRulerTypeToDisplay = {
    CW_UNIT_INCHES,       // 0
    CW_UNIT_MILLIMETERS,  // 1
    CW_UNIT_POINTS,       // 2
    CW_UNIT_PICAS,        // 3
    CW_UNIT_CENTIMETERS,  // 4
    CW_UNIT_PERCENT,      // 5
    CW_UNIT_PIXELS,       // 6
    CW_UNIT_NONE,         // 7
};
constexpr int kUnknownRulerType = CW_UNIT_POINTS;
// Neither the document nor the host says.
constexpr int kFallbackUnit = CW_UNIT_POINTS;

constexpr const char* kHostRulerTypeKey = "rulerType";

constexpr int32_t kReadoutBufferSize = 127;
constexpr int32_t kReadoutPrecision = 3;
constexpr int32_t kAppendUnits = 1;

template <size_t N>
int lookUp(const std::array<int, N>& table, int32_t code, int otherwise) {
    if (code < 0 || code >= static_cast<int32_t>(N)) return otherwise;
    return table[static_cast<size_t>(code)];
}

}  // namespace

int displayUnitCode(HostServices& host) {
    // A suite the host does not offer counts as a query that failed.
    try {
        int16_t rulerUnits = 0;
        if (host.docGetRulerUnits(&rulerUnits) == CW_OK) {
            return lookUp(kRulerUnitToDisplay, rulerUnits, kUnknownRulerUnit);
        }
    } catch (const ai::Error&) {}
    try {
        int32_t rulerType = 0;
        if (host.prefGetInteger(nullptr, kHostRulerTypeKey, &rulerType) == CW_OK) {
            return lookUp(kRulerTypeToDisplay, rulerType, kUnknownRulerType);
        }
    } catch (const ai::Error&) {}
    return kFallbackUnit;
}

int displayUnitCode() { return displayUnitCode(Host()); }

std::string formatLength(HostServices& host, double points) {
    char text[kReadoutBufferSize] = {};
    ai::Check(host.admValueToText(static_cast<float>(points), text, kReadoutBufferSize, displayUnitCode(host),
                                  kReadoutPrecision, kAppendUnits));
    text[kReadoutBufferSize - 1] = '\0';
    return text;
}

std::string formatLength(double points) { return formatLength(Host(), points); }
