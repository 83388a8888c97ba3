// `curvewright run` on absurd input: it ends with a clear failure (or does the work), never
// crashes, hangs or writes half of what it was asked to.
#include "cli/cli_fixture.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace cwtest {
namespace {

// Every line of the text is a JSON object.
void ExpectJsonLines(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

// A file name is any bytes: the error that names it is still a trace record.
TEST_F(CurvewrightRun, AnInputNamedInBytesThatAreNoTextFailsWithATraceOfJson) {
    const Outcome run = Run("run arcs.cws --in \"$(printf '\\377\\033[2J.svg')\" --out result.svg --trace trace.jsonl");
    EXPECT_EQ(run.exit, 1) << run.err;
    EXPECT_NE(run.err.find("curvewright: \\xFF\\x1B[2J.svg: cannot open"), std::string::npos) << run.err;
    const std::string trace = ReadText(Path("trace.jsonl"));
    ExpectJsonLines(trace);
    EXPECT_NE(trace.find("cannot open"), std::string::npos) << trace;
    EXPECT_FALSE(fs::exists(Path("result.svg")));
}

// A megabyte name in a step is echoed cut short, in the message as in the trace.
TEST_F(CurvewrightRun, AHugeNameInAStepIsEchoedCutShort) {
    const std::string huge(1'000'000, 'x');
    const std::string cut = std::string(64, 'x') + "\u2026";
    for (const std::string step : {"tool ", "menu ", "select ", "select-anchors "}) {
        SCOPED_TRACE(step);
        WriteText(Path("huge.cws"), step + huge + (step == "select-anchors " ? " 0\n" : "\n"));
        const Outcome run = Run("run huge.cws --in lines.svg --out result.svg --trace trace.jsonl");
        EXPECT_EQ(run.exit, 1);
        EXPECT_LT(run.err.size(), 1000u);
        EXPECT_NE(run.err.find(cut), std::string::npos) << run.err.substr(0, 1000);
        EXPECT_LT(ReadText(Path("trace.jsonl")).size(), 1000u);
        EXPECT_FALSE(fs::exists(Path("result.svg")));
    }
}

// Constructions from points near the end of the single-precision range would overflow to
// infinity: the tools build nothing, as for any figure that cannot exist, and the drawing keeps
// only finite numbers. (The host refuses non-finite points too: see the document suite tests.)
TEST_F(CurvewrightRun, AConstructionThatWouldOverflowBuildsNothing) {
    const char* scripts[] = {
        "tool CWR Arc center-start-end\nclick 0 0\nclick 3.4e38 3.4e38\nclick -3.4e38 3.4e38\n",
        "tool CWR Circle by 2 or 3 points\ndown 500 600\ndrag 3e38 3e38\nup -3e38 3e38\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        WriteText(Path("s.cws"), script);
        const Outcome run = Run("run s.cws --in lines.svg --out result.svg");
        EXPECT_EQ(run.exit, 0) << run.err;
        EXPECT_EQ(ReadText(Path("result.svg")), ReadText(Path("lines.svg")));
    }
}

// A trace or drawing that could never be written is found before the run, so the other one is
// not written either.
TEST_F(CurvewrightRun, AnOutputThatCanNeverBeWrittenStopsTheRunBeforeItWritesAnything) {
    fs::create_directory(Path("folder"));
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--out result.svg --trace folder", "curvewright: folder: is a folder, not a file\n"},
        {"--out result.svg --trace missing/trace.jsonl",
         "curvewright: missing/trace.jsonl: the folder missing does not exist\n"},
        {"--trace folder", "curvewright: folder: is a folder, not a file\n"},
        {"--out missing/result.svg --trace trace.jsonl",
         "curvewright: missing/result.svg: the folder missing does not exist\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = Run("run arcs.cws --in lines.svg " + c.arguments);
        EXPECT_EQ(run.exit, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_FALSE(fs::exists(Path("result.svg")));
        EXPECT_TRUE(fs::is_empty(Path("folder")));
    }
    // The trace that can be written tells why the run failed.
    EXPECT_NE(ReadText(Path("trace.jsonl")).find("the folder missing does not exist"), std::string::npos);
}

// A dialog's number field holds single precision: a value past its range is refused, so the
// module never reads infinity and stores it.
TEST_F(CurvewrightRun, ADialogValueBeyondTheRangeOfItsFieldIsRefused) {
    WriteText(Path("join.cws"), "select all\ndialog JoinPathsDialog set 4 1e308 press 1\nmenu Join Paths\n");
    const Outcome run = Run("run join.cws --in lines.svg --out result.svg");
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find("join.cws:3: 'menu Join Paths': item 4 of dialog \"JoinPathsDialog\" cannot hold "),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(Path("result.svg")));
    // The settings stored stay readable.
    const Outcome next = Run("run arcs.cws --in lines.svg --out result.svg");
    EXPECT_EQ(next.exit, 0);
    EXPECT_EQ(next.err, "");
}

}  // namespace
}  // namespace cwtest
