// Text from outside (a script, the command line) as messages show it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wb {

// At most this many characters of what the user wrote are echoed in a message: enough to
// recognise it, too few for a runaway token (a line of a megabyte) to bury the message.
inline constexpr size_t kMaxEchoedCharacters = 64;
// File names are echoed whole up to the longest name a path may have (PATH_MAX): no longer one
// names a file.
inline constexpr size_t kMaxEchoedPathCharacters = 4096;

// The length of the well-formed UTF-8 sequence starting at text[at] (1 for ASCII), or 0 when the
// bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a code point
// past U+10FFFF, a sequence cut short by the end).
size_t Utf8SequenceLength(std::string_view text, size_t at);

// The text for a message: control characters and bytes that are not UTF-8 written as \xNN (so
// the message is valid UTF-8 and cannot drive a terminal), and cut after maxCharacters
// characters with an ellipsis.
std::string Echoed(std::string_view text, size_t maxCharacters = kMaxEchoedCharacters);

}  // namespace wb
