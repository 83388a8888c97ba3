/*
 * Shows values given in points in a display unit and maps ruler units to their names and back, by
 * linear search in two small constant tables. A display unit that findLengthUnit does not know
 * counts as a plain number, with factor 1 and no suffix.
 */
#include "model/units.h"

#include "cw_adm_suites.h"
#include "cw_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wb {

namespace {

// pointsPerUnit is what formatValue divides by: 36 points shown in inches are 36 / 72 = 0.5. The
// suffix brings its own leading space, so it is appended as it stands.
struct UnitInfo {
    int32_t code;
    double pointsPerUnit;
    const char* suffix;
};

// Display units that are lengths; everything else is shown as a plain number.
constexpr UnitInfo kLengthUnits[] = {
    {CW_UNIT_POINTS, 1.0, " pt"},
    {CW_UNIT_INCHES, 72.0, " in"},
    {CW_UNIT_MILLIMETERS, 72.0 / 25.4, " mm"},
    {CW_UNIT_CENTIMETERS, 72.0 / 2.54, " cm"},
    {CW_UNIT_PICAS, 12.0, " pc"},
    {CW_UNIT_PIXELS, 1.0, " px"},
};

struct RulerName {
    const char* name;
    int16_t code;
};
constexpr RulerName kRulerNames[] = {
    {"pt", CW_RULER_POINTS},      {"in", CW_RULER_INCHES}, {"mm", CW_RULER_MILLIMETERS},
    {"cm", CW_RULER_CENTIMETERS}, {"px", CW_RULER_PIXELS}, {"pc", CW_RULER_PICAS},
};

// Decimals admValueToText writes at most; more would only show float noise.
constexpr int32_t kMaxPrecision = 10;
const UnitInfo* findLengthUnit(int32_t code) {
    for (const UnitInfo& unit : kLengthUnits)
        if (unit.code == code) return &unit;
    return nullptr;
}

}  // namespace

bool isLengthUnit(int32_t displayUnit) { return findLengthUnit(displayUnit) != nullptr; }

double pointsPerDisplayUnit(int32_t displayUnit) {
    const UnitInfo* unit = findLengthUnit(displayUnit);
    return unit != nullptr ? unit->pointsPerUnit : 1.0;
}

std::optional<int16_t> rulerUnitsFromName(std::string_view name) {
    // The comparison is exact, so "MM" is not found.
    for (const RulerName& entry : kRulerNames)
        if (name == entry.name) return entry.code;
    return std::nullopt;
}

std::string_view rulerUnitsName(int16_t units) {
    for (const RulerName& entry : kRulerNames)
        if (units == entry.code) return entry.name;
    return "pt";
}

std::string formatValue(float points, int32_t displayUnit, int32_t precision, bool appendUnits) {
    const UnitInfo* unit = findLengthUnit(displayUnit);
    const double value = static_cast<double>(points) / (unit != nullptr ? unit->pointsPerUnit : 1.0);
    // The clamp also keeps the text inside the buffer: the largest float has 39 digits before the
    // point, which with a sign, the point and 10 decimals makes 51 characters.
    const int32_t decimals = std::clamp(precision, 0, kMaxPrecision);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(decimals), value);
    std::string text = buffer;
    // "-0.000" reads as a sign error to a user; it is zero.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    if (appendUnits && unit != nullptr) text += unit->suffix;
    return text;
}

}  // namespace wb
