// What a newcomer reads and types: the script reference, `curvewright help` and
// `--version`, and the commands of examples/README.md on a fresh copy of the examples.
#include "cli/cli_fixture.h"
#include "script/script.h"

#include <fstream>
#include <sstream>

namespace cwtest {
namespace {

// The documents are read straight from the source tree, so an edit to them is tested without
// installing or copying anything.
const fs::path kSourceDir = CW_SOURCE_DIR;

TEST(Docs, TheScriptReferenceListsEveryScriptStep) {
    const std::string readme = ReadText(kSourceDir / "cli" / "SCRIPTS.md");
    // The names come from the program's own step list. The pattern is a whole table cell with the
    // name in backquotes, so a mention in running text does not count.
    for (const wb::StepReference& step : wb::ScriptStepReference())
        EXPECT_NE(readme.find("| `" + std::string(step.name) + "` |"), std::string::npos) << step.name;
}

TEST_F(CurvewrightRun, HelpTellsTheStepsAndTheTools) {
    const Outcome all = Run("help");
    ASSERT_EQ(all.exit, 0) << all.err;
    // The newline and two spaces tie the name to the start of an entry. The space after it keeps
    // select from being satisfied by select-anchors.
    for (const wb::StepReference& step : wb::ScriptStepReference())
        EXPECT_NE(all.out.find("\n  " + std::string(step.name) + " "), std::string::npos) << step.name;
    // The expected text contains a line break, so wrapping this paragraph differently fails the
    // test.
    EXPECT_NE(all.out.find("y up from its\nbottom-left corner"), std::string::npos) << all.out;

    const Outcome click = Run("help click");
    EXPECT_EQ(click.exit, 0);
    EXPECT_NE(click.out.find("example: click 100 100 option"), std::string::npos) << click.out;
    const Outcome escape = Run("help escape");
    EXPECT_EQ(escape.exit, 0);
    EXPECT_NE(escape.out.find("escape\n  press Escape: a press in progress is cancelled"), std::string::npos)
        << escape.out;
    // A title of several words works without quotes and in any case; the answer gives the proper
    // spelling to use in a script.
    const Outcome tool = Run("help cwr FILLET");
    EXPECT_EQ(tool.exit, 0) << tool.err;
    EXPECT_NE(tool.out.find("in a script: tool CWR Fillet"), std::string::npos) << tool.out;
    const Outcome unknown = Run("help frobnicate");
    EXPECT_EQ(unknown.exit, 2);
    EXPECT_NE(unknown.err.find("no step or tool named \"frobnicate\" (the steps are tool, options,"), std::string::npos)
        << unknown.err;
    const Outcome version = Run("--version");
    EXPECT_EQ(version.exit, 0);
    // Only the prefix is fixed, so the version number can change freely.
    EXPECT_EQ(version.out.rfind("curvewright ", 0), 0u) << version.out;
}

TEST_F(CurvewrightRun, OutputThatCannotBeWrittenFailsTheCommand) {
    // On Linux, writing to /dev/full fails as if the disk were full. With buffered output the
    // error may not show until the flush, so each command has to check its output at the end and
    // not just after single writes.
    for (const char* command : {"info", "info --json", "help", "run arcs.cws --in lines.svg"}) {
        SCOPED_TRACE(command);
        const std::string line =
            "cd '" + Path("").string() + "' && '" + CW_CURVEWRIGHT + "' " + command + " >/dev/full 2>stderr.txt";
        // std::system returns a wait status, not the exit code. WIFEXITED has to hold before
        // WEXITSTATUS means anything.
        const int status = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(ReadText(Path("stderr.txt")).find("cannot write to standard output"), std::string::npos);
    }
}

// Every command of the examples' README works as written on a fresh copy, from the top folder.
TEST_F(CurvewrightRun, TheExamplesReadmeCommandsWorkOnAFreshCopy) {
    fs::copy(kSourceDir / "examples", Path("examples"), fs::copy_options::recursive);
    fs::create_directories(Path("build"));
    // The link gives the copy a build/bin folder holding the real program, so commands that use
    // that path run as written.
    fs::create_directory_symlink(fs::path(CW_CURVEWRIGHT).parent_path(), Path("build/bin"));
    std::istringstream readme(ReadText(kSourceDir / "examples" / "README.md"));
    std::string line;
    bool inBlock = false;
    int commands = 0;
    // A line starting with three backquotes opens or closes a block. Each line inside is run as a
    // complete command, so a block in that README cannot hold sample output or a command split
    // over lines.
    while (std::getline(readme, line)) {
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            continue;
        }
        if (!inBlock) continue;
        SCOPED_TRACE(line);
        // The commands share one folder and run in order, so a later one can use files an earlier
        // one made.
        const int status =
            std::system(("cd '" + Path("").string() + "' && " + line + " >/dev/null 2>stderr.txt").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(Path("stderr.txt"));
        ++commands;
    }
    // If the blocks were no longer recognised, the loop would pass without running anything; the
    // minimum count prevents that.
    EXPECT_GE(commands, 14);
    EXPECT_TRUE(fs::is_regular_file(Path("out/saved.jsonl")));
    // A run whose gestures stopped reaching the art still succeeds and writes its input back
    // unchanged, so each result must differ from the drawing it started from.
    const std::pair<const char*, const char*> made[] = {
        {"arcs", "start"},        {"circles", "start"},     {"tangent-and-fillet", "start"},
        {"curvature", "start"},   {"extend", "start"},      {"connect", "start"},
        {"trim", "start"},        {"straighten", "sketch"}, {"orient", "house"},
        {"join-paths", "broken"}, {"joined", "broken"}};
    // For example, out/arcs.svg is compared with examples/start.svg.
    for (const auto& [result, drawing] : made) {
        SCOPED_TRACE(result);
        const fs::path resultFile = Path("out") / (std::string(result) + ".svg");
        ASSERT_TRUE(fs::is_regular_file(resultFile));
        EXPECT_NE(ReadText(resultFile), ReadText(Path("examples") / (std::string(drawing) + ".svg")));
    }
}

}  // namespace
}  // namespace cwtest
