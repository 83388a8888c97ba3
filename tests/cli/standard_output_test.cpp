// Standard output carries the program's own output alone (the drawing, the trace, a listing, the
// server's address); what the module prints goes to standard error.
#include "cli/cli_fixture.h"
#include "svg/svg_reader.h"
#include "test_module_protocol.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace cwtest {
namespace {

// Two short lines whose pieces lie far apart: the tangent circle search rejects their boxes and
// prints its diagnostic line.
constexpr const char* kApart =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="600pt" height="400pt" viewBox="0 0 600 400">
  <path id="a" d="M 100,300 L 200,300" fill="none" stroke="#000"/>
  <path id="b" d="M 400,100 L 400,0" fill="none" stroke="#000"/>
</svg>
)";
constexpr const char* kTangentPicks =
    "tool CWR Tangent Circle\npref CircleTTRAsk false\nclick 150 100\nclick 400 350\n";
constexpr const char* kTangentDiagnostic = "BBOXes do not intersect\n";

// The whole text is one SVG document and nothing else.
void ExpectSvgAlone(const std::string& text) {
    EXPECT_EQ(text.rfind("<", 0), 0u) << text.substr(0, 200);
    EXPECT_EQ(text.substr(text.size() - std::min<size_t>(text.size(), 7)), "</svg>\n");
    EXPECT_NO_THROW(wb::ReadSvgText(text, "standard output"));
}

void ExpectJsonLines(const std::string& text) {
    EXPECT_FALSE(text.empty());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(nlohmann::json::accept(line)) << line.substr(0, 200);
}

class StandardOutput : public CurvewrightRun {
protected:
    void SetUp() override {
        CurvewrightRun::SetUp();
        WriteText(Path("apart.svg"), kApart);
        WriteText(Path("tangent.cws"), kTangentPicks);
        WriteText(Path("select-none.cws"), "select none\n");
    }
    // The module of the workbench's tests, built to print at startup and shutdown.
    static std::string PrintingModule() { return std::string(" --module '") + CW_PRINTING_MODULE + "'"; }
};

TEST_F(StandardOutput, TheTangentCircleDiagnosticGoesToStandardErrorBesideTheDrawingOrTheTrace) {
    const Outcome drawing = Run("run tangent.cws --in apart.svg --out -");
    ASSERT_EQ(drawing.exit, 0) << drawing.err;
    ExpectSvgAlone(drawing.out);
    // The module keeps printing where it prints.
    EXPECT_NE(drawing.err.find(kTangentDiagnostic), std::string::npos) << drawing.err;

    const Outcome trace = Run("run tangent.cws --in apart.svg --out result.svg --trace -");
    ASSERT_EQ(trace.exit, 0) << trace.err;
    ExpectJsonLines(trace.out);
    EXPECT_NE(trace.err.find(kTangentDiagnostic), std::string::npos) << trace.err;
    ExpectSvgAlone(ReadText(Path("result.svg")));
}

TEST_F(StandardOutput, WhatAModulePrintsAtStartupAndShutdownStaysOffEveryCommandsOutput) {
    struct Case {
        const char* arguments;
        void (*check)(const std::string&);
    };
    const Case cases[] = {
        {"run select-none.cws --out -", ExpectSvgAlone},
        {"run select-none.cws --out result.svg --trace -", ExpectJsonLines},
        {"info --json", [](const std::string& out) { EXPECT_TRUE(nlohmann::json::accept(out)) << out; }},
        {"info", [](const std::string& out) { EXPECT_EQ(out.rfind("module: ", 0), 0u) << out; }},
        {"help " TM_TOOL_LINE, [](const std::string& out) { EXPECT_EQ(out.rfind(TM_TOOL_LINE "\n", 0), 0u) << out; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = Run(c.arguments + PrintingModule());
        ASSERT_EQ(outcome.exit, 0) << outcome.err;
        c.check(outcome.out);
        EXPECT_EQ(Count(outcome.out, "test module:"), 0u) << outcome.out;
        EXPECT_NE(outcome.err.find(TM_STARTUP_DIAGNOSTIC), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(TM_SHUTDOWN_DIAGNOSTIC), std::string::npos) << outcome.err;
    }
}

TEST_F(StandardOutput, ServePrintsItsAddressAloneOnStandardOutput) {
    // Waits for the second line (the server is listening by then), then stops the server.
    const std::string command = "cd '" + folder_.string() + "' && ('" + CW_CURVEWRIGHT + "' serve" + PrintingModule() +
                                " >stdout.txt 2>stderr.txt & server=$!; "
                                "for i in $(seq 1000); do grep -q serving stdout.txt && break; sleep 0.01; done; "
                                "kill $server; wait $server)";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = ReadText(Path("stdout.txt"));
    EXPECT_EQ(out.rfind("http://127.0.0.1:", 0), 0u) << out;
    EXPECT_EQ(Lines(out), 2u) << out;
    EXPECT_NE(ReadText(Path("stderr.txt")).find(TM_STARTUP_DIAGNOSTIC), std::string::npos);
}

// "-" is standard output for join as for run, not a file of that name (the lines lie 94 pt apart).
TEST_F(StandardOutput, JoinWritesTheDrawingAloneToStandardOutputWhenNamedDash) {
    const Outcome join = Run("join lines.svg -o - --connect 100");
    ASSERT_EQ(join.exit, 0) << join.err;
    ExpectSvgAlone(join.out);
    EXPECT_FALSE(fs::exists(Path("-")));
    EXPECT_NE(join.err.find("2 open paths in"), std::string::npos) << join.err;
}

}  // namespace
}  // namespace cwtest
