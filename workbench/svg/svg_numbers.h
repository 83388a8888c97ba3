// The SVG number grammar and the one number formatter of the workbench's SVG output.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wb {

// SVG white space: space, tab, line feed, form feed, carriage return.
bool IsSvgSpace(char ch);
void SkipSpaces(std::string_view text, size_t& pos);
// Skips white space with at most one comma in it; true when something was skipped.
bool SkipCommaSpaces(std::string_view text, size_t& pos);
// The text without the white space around it.
std::string_view TrimSpaces(std::string_view text);

// Reads one number at pos: sign? (digits ('.' digits?)? | '.' digits) (('e'|'E') sign? digits)?
// An 'e' not followed by an exponent is left unread ("1em" reads 1). On success pos is past the
// number; without a number at pos (or with one out of the double range) it returns none and pos
// stays.
std::optional<double> ScanNumber(std::string_view text, size_t& pos);

// Why ScanNumber found no number at pos: "expected a number" (", found the end"), or a number
// beyond the double range ("1e400").
std::string WhyNotANumber(std::string_view text, size_t pos);
// A number by the grammar at pos whose value lies beyond the double range.
bool IsNumberBeyondRange(std::string_view text, size_t pos);

// The whole text (white space around it allowed) is one number.
std::optional<double> ParseNumber(std::string_view text);

// The shortest decimal text of v that `accepts` takes back, trying plain decimals with 0 to 9
// places first and then 1 to 16 significant digits; FormatDouble(v) when nothing shorter is
// accepted. `accepts` receives the value the text reads back as (exactly as ScanNumber reads it).
std::string FormatShortest(double v, const std::function<bool(double)>& accepts);

// The shortest text that reads back to the same double.
std::string FormatDouble(double v);

}  // namespace wb
