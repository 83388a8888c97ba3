// Ruler and display units: their names and sizes in points, and values shown in them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wb {

// Points per unit of a ruler or display unit, and names.
std::optional<int16_t> rulerUnitsFromName(std::string_view name);  // "pt", "in", "mm", "cm", "px", "pc"
std::string_view rulerUnitsName(int16_t units);                    // the inverse; "pt" for other codes
bool isLengthUnit(int32_t displayUnit);                            // shown with a unit suffix
double pointsPerDisplayUnit(int32_t displayUnit);                  // 1 for units that are no length
std::string formatValue(float points, int32_t displayUnit, int32_t precision, bool appendUnits);

}  // namespace wb
