// Text from outside as messages echo it: cut after a bound, never split inside a character, and
// anything that is not printable UTF-8 written as \xNN.
#include "io/user_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares wb::Echoed with a table of expected texts under its default bound, then once under the
// path bound passed explicitly.
TEST(Echoed, CutsAfterTheBoundAndEscapesWhatIsNoText) {
    const std::string e = "\xC3\xA9";  // é, two bytes
    std::string manyE;
    // 70 characters are 140 bytes; a cut that counted bytes would keep only 32 of them, not 64.
    for (int i = 0; i < 70; ++i) manyE += e;
    std::string cutE;
    for (size_t i = 0; i < wb::kMaxEchoedCharacters; ++i) cutE += e;
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    // A doubled backslash in the expected text is one real backslash: the tab byte comes back as
    // four characters, and each byte of a malformed sequence is escaped separately.
    const Case cases[] = {
        {"short", "click", "click"},
        {"exactly the bound", std::string(64, 'a'), std::string(64, 'a')},
        {"one past the bound", std::string(65, 'a'), std::string(64, 'a') + "\u2026"},
        {"a megabyte", std::string(1 << 20, 'a'), std::string(64, 'a') + "\u2026"},
        {"characters, not bytes", manyE, cutE + "\u2026"},
        {"four-byte character", "\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"},
        {"control characters", "a\tb\x1B[2J\x7F", "a\\x09b\\x1B[2J\\x7F"},
        {"stray continuation byte", "\x80x", "\\x80x"},
        {"overlong form", "\xC0\x80", "\\xC0\\x80"},
        {"overlong three bytes", "\xE0\x80\x80", "\\xE0\\x80\\x80"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"cut short by the end", "\xE2\x82", "\\xE2\\x82"},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ carries on after a mismatch, so the trace tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wb::Echoed(c.text), c.shown);
    }
    // The literal 4096 pins the path bound, so changing that constant fails here.
    EXPECT_EQ(wb::Echoed(std::string(5000, 'p'), wb::kMaxEchoedPathCharacters), std::string(4096, 'p') + "\u2026");
}

}  // namespace
