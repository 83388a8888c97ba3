#include "svg/svg_numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace wb {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

size_t SkipDigits(std::string_view text, size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos;
}

// Plain decimals beyond this many places are no shorter than the significant-digit forms.
constexpr int kMaxPlainDecimals = 9;
// Enough significant digits to name any double exactly.
constexpr int kMaxSignificantDigits = 17;

}  // namespace

bool IsSvgSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f'; }

void SkipSpaces(std::string_view text, size_t& pos) {
    while (pos < text.size() && IsSvgSpace(text[pos])) ++pos;
}

bool SkipCommaSpaces(std::string_view text, size_t& pos) {
    const size_t start = pos;
    SkipSpaces(text, pos);
    if (pos < text.size() && text[pos] == ',') {
        ++pos;
        SkipSpaces(text, pos);
    }
    return pos != start;
}

std::string_view TrimSpaces(std::string_view text) {
    size_t from = 0;
    SkipSpaces(text, from);
    size_t to = text.size();
    while (to > from && IsSvgSpace(text[to - 1])) --to;
    return text.substr(from, to - from);
}

namespace {

// The end of the number at pos by the grammar, whatever its value; npos when none is there.
size_t NumberEnd(std::string_view text, size_t pos) {
    size_t p = pos;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
    const size_t intStart = p;
    p = SkipDigits(text, p);
    bool digits = p > intStart;
    if (p < text.size() && text[p] == '.') {
        const size_t fracStart = p + 1;
        const size_t fracEnd = SkipDigits(text, fracStart);
        if (fracEnd > fracStart || digits) {
            digits = true;
            p = fracEnd;
        }
    }
    if (!digits) return std::string_view::npos;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        size_t q = p + 1;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
        const size_t expEnd = SkipDigits(text, q);
        if (expEnd > q) p = expEnd;
    }
    return p;
}

}  // namespace

std::optional<double> ScanNumber(std::string_view text, size_t& pos) {
    const size_t p = NumberEnd(text, pos);
    if (p == std::string_view::npos) return std::nullopt;
    // from_chars takes no leading '+'.
    const size_t from = (text[pos] == '+') ? pos + 1 : pos;
    double value = 0;
    const auto result = std::from_chars(text.data() + from, text.data() + p, value);
    if (result.ec != std::errc() || result.ptr != text.data() + p || !std::isfinite(value)) return std::nullopt;
    pos = p;
    return value;
}

bool IsNumberBeyondRange(std::string_view text, size_t pos) {
    size_t at = pos;
    return NumberEnd(text, pos) != std::string_view::npos && !ScanNumber(text, at);
}

std::string WhyNotANumber(std::string_view text, size_t pos) {
    if (pos >= text.size()) return "expected a number, found the end";
    if (IsNumberBeyondRange(text, pos)) return "the number is beyond the range of double precision";
    return "expected a number";
}

std::optional<double> ParseNumber(std::string_view text) {
    size_t pos = 0;
    SkipSpaces(text, pos);
    const auto value = ScanNumber(text, pos);
    SkipSpaces(text, pos);
    if (!value || pos != text.size()) return std::nullopt;
    return value;
}

namespace {

// A candidate text in a buffer: no string is made for the many a search turns down.
struct Candidate {
    char text[64];
    size_t size = 0;
};

// The text of v in the form asked, into the buffer; false when the form does not fit (too long
// for plain decimals: not a candidate). "-0" and "-0.000" read back as zero anyway: they are
// written without the sign.
bool Write(double v, std::chars_format format, int precision, Candidate& out) {
    const auto result = std::to_chars(out.text, out.text + sizeof out.text, v, format, precision);
    if (result.ec != std::errc()) return false;
    out.size = static_cast<size_t>(result.ptr - out.text);
    const std::string_view text(out.text, out.size);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) {
        std::copy(out.text + 1, out.text + out.size, out.text);
        --out.size;
    }
    return true;
}

double ReadBack(const Candidate& candidate) {
    size_t pos = 0;
    return ScanNumber(std::string_view(candidate.text, candidate.size), pos).value_or(NAN);
}

// A fixed form with a trailing fractional zero has the value of the form one place shorter,
// which was turned down already.
bool EndsInFractionZero(const Candidate& candidate) {
    const std::string_view text(candidate.text, candidate.size);
    return text.find('.') != std::string_view::npos && text.back() == '0';
}

// The shortest plain or significant-digit text `accepts` takes back; none when even 16
// significant digits are not accepted.
std::optional<std::string> ShortestAccepted(double v, const std::function<bool(double)>& accepts) {
    Candidate candidate;
    for (int places = 0; places <= kMaxPlainDecimals; ++places) {
        if (!Write(v, std::chars_format::fixed, places, candidate)) continue;
        if (places > 0 && EndsInFractionZero(candidate)) continue;
        if (accepts(ReadBack(candidate))) return std::string(candidate.text, candidate.size);
    }
    for (int digits = 1; digits < kMaxSignificantDigits; ++digits) {
        if (!Write(v, std::chars_format::general, digits, candidate)) continue;
        if (accepts(ReadBack(candidate))) return std::string(candidate.text, candidate.size);
    }
    return std::nullopt;
}

}  // namespace

std::string FormatShortest(double v, const std::function<bool(double)>& accepts) {
    // Nothing accepted: the value itself in its shortest exact text, so that the numbers of one
    // path follow one rule (never 17 digits beside 16 for the same double).
    if (std::optional<std::string> text = ShortestAccepted(v, accepts)) return *text;
    return FormatDouble(v);
}

std::string FormatDouble(double v) {
    if (std::optional<std::string> text = ShortestAccepted(v, [v](double back) { return back == v; })) return *text;
    Candidate exact;
    Write(v, std::chars_format::general, kMaxSignificantDigits, exact);
    return std::string(exact.text, exact.size);
}

}  // namespace wb
