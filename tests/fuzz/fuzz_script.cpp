// The gesture script parser on any bytes: a script parses into steps that each know their line,
// or is refused with a message naming the file and a line of it; nothing else may happen.
#include "fuzz_check.h"
#include "script/script.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kFileName = "fuzz.cws";

// Lines as the parser counts them: one more than the line feeds.
int LineCount(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = LineCount(text);
    try {
        const wb::Script script = wb::ParseScript(text, std::string(kFileName));
        FUZZ_CHECK(script.fileName == kFileName, script.fileName);
        int previous = 0;
        for (const wb::ScriptStep& step : script.steps) {
            FUZZ_CHECK(step.line > previous && step.line <= lines,
                       "step on line " + std::to_string(step.line) + " after line " + std::to_string(previous));
            FUZZ_CHECK(!step.source.empty(), "line " + std::to_string(step.line));
            previous = step.line;
        }
    } catch (const wb::ScriptError& error) {
        // "fuzz.cws:LINE:..." with LINE a line of the script.
        const std::string_view message = error.what();
        FUZZ_CHECK(message.starts_with(std::string(kFileName) + ":"), std::string(message));
        const std::string_view rest = message.substr(kFileName.size() + 1);
        int line = 0;
        const auto [end, status] = std::from_chars(rest.data(), rest.data() + rest.size(), line);
        FUZZ_CHECK(status == std::errc() && end != rest.data() + rest.size() && *end == ':',
                   "no line number: " + std::string(message));
        FUZZ_CHECK(line >= 1 && line <= lines, "line " + std::to_string(line) + " of " + std::to_string(lines));
    }
    return 0;
}
