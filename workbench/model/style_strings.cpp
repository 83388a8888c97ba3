/*
 * Rewrites stroke widths held as text: scaleStrokeWidth finds the length in an attribute and
 * scaleLength scales it or leaves it alone.
 */
#include "model/style_strings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace wb {

bool scaleLength(std::string& text, double factor) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) return false;
    const std::string rest(end);
    if (!rest.empty() && rest != "px") return false;
    char buffer[64];
    // %g keeps six significant digits and drops trailing zeros: "1.50px" by 2 becomes "3px".
    std::snprintf(buffer, sizeof buffer, "%g", value * factor);
    text = buffer + rest;
    return true;
}

void scaleStrokeWidth(Paint& paint, double factor) {
    Paint::Attributes attributes = paint.attributes();
    for (auto& [name, value] : attributes) {
        if (name == "stroke-width") {
            scaleLength(value, factor);
        } else if (name == "style") {
            const std::string key = "stroke-width:";
            const size_t at = value.find(key);
            if (at == std::string::npos) continue;
            const size_t start = value.find_first_not_of(' ', at + key.size());
            const size_t stop = std::min(value.find(';', at), value.size());
            if (start == std::string::npos || start >= stop) continue;
            std::string number = value.substr(start, stop - start);
            while (!number.empty() && number.back() == ' ') number.pop_back();
            // Spaces after the number go with it: in "stroke-width: 2 ;fill:red" by 3, start is 14
            // and stop is 16, which gives "stroke-width: 6;fill:red".
            if (scaleLength(number, factor)) value = value.substr(0, start) + number + value.substr(stop);
        }
    }
    paint = Paint(std::move(attributes));
}

}  // namespace wb
