/*
 * Makes outside text printable by walking it one UTF-8 sequence at a time: the sequence length
 * decides whether a step copies a whole character or escapes a single byte.
 */
#include "io/user_text.h"

#include <cstdio>

namespace wb {

namespace {

constexpr std::string_view kEllipsis = "\u2026";
constexpr unsigned char kDelete = 0x7F;

}  // namespace

// The caller must pass at < text.size(), since the lead byte is read before any bounds check.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong below
        if (lead == 0xED) high = 0x9F;  // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong below
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF above
    } else {
        return 0;
    }
    // The length test comes first, so the second byte is read only if it exists. E0 80 80 fails
    // here because 0x80 is below 0xA0.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

std::string Echoed(std::string_view text, size_t maxCharacters) {
    std::string shown;
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++characters) {
        // Tested only while input remains, so text of exactly maxCharacters gets no ellipsis.
        if (characters == maxCharacters) {
            shown += kEllipsis;
            break;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0 || byte < 0x20 || byte == kDelete) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
            // Skips one byte only, so decoding resumes right after it: E2 41 becomes \xE2 followed
            // by A.
            ++at;
        } else {
            shown.append(text.substr(at, length));
            at += length;
        }
    }
    return shown;
}

}  // namespace wb
