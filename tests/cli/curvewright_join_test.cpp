// `curvewright join` end to end: the real program and module on files in a scratch folder.
#include "support/text_file.h"
#include "svg/svg_reader.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace wb {
namespace {

namespace fs = std::filesystem;

using cwtest::ReadText;
using cwtest::WriteText;

// Three pieces of one line with gaps of 0.1 and 5 points, and a closed square that never takes
// part (y down in the file).
constexpr const char* kPieces = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 100">
  <path id="a" d="M 0 50 L 100 50"/>
  <path id="b" d="M 200 50 L 100.1 50"/>
  <path id="c" d="M 205 50 L 300 50"/>
  <path id="square" d="M 10 10 L 20 10 L 20 20 Z"/>
</svg>
)";

// The exit of −1 also stands for a program that did not end by itself, for instance one killed by
// a signal, so it can't be mistaken for the codes 0, 1 and 2 that the tests expect.
struct Outcome {
    int exit = -1;
    std::string err;
};

// Gives each test its own folder, named by process id and test name, so that tests running in
// parallel processes don't meet in the same files. The preferences variable is set in the test
// process and inherited by the program that Run starts; its file doesn't exist until a test writes
// it.
class CurvewrightJoin : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("cw-join-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left behind; an old out.svg
        // would spoil the checks that no output was written.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ::setenv("CURVEWRIGHT_PREFERENCES", Path("preferences.json").c_str(), 1);
        WriteText(Path("pieces.svg"), kPieces);
    }
    // Runs also after a failed ASSERT, which only leaves the test body.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Path(const std::string& name) const { return folder_ / name; }

    // The shell splits the arguments into words and changes to the scratch folder first, so tests
    // name files without a path and the messages show those short names. Each run overwrites
    // stderr.txt, so the outcome holds the text of that run alone.
    Outcome Run(const std::string& arguments) const {
        const std::string command =
            "cd '" + folder_.string() + "' && '" + CW_CURVEWRIGHT + "' join " + arguments + " 2>stderr.txt";
        const int status = std::system(command.c_str());
        Outcome outcome;
        // std::system returns a wait status, not the exit code: a program leaving with 2 typically
        // shows up as 512, from which WEXITSTATUS takes the 2.
        outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.err = ReadText(Path("stderr.txt"));
        return outcome;
    }

    // The open paths of the result, by their anchor counts.
    std::vector<size_t> OpenPathSizes(const std::string& file) const {
        const Document document = ReadSvgFile(Path(file));
        std::vector<size_t> sizes;
        for (const auto& [id, art] : document.art) {
            if (art.type == CW_ART_PATH && !art.closed) sizes.push_back(art.segments.size());
        }
        // Sorted so that the expected lists don't depend on the order in which the document keeps
        // its paths.
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }

    fs::path folder_;
};

TEST_F(CurvewrightJoin, WeldsByDefaultAndReportsPathsInAndOut) {
    const Outcome run = Run("pieces.svg -o out.svg");
    ASSERT_EQ(run.exit, 0) << run.err;
    // Welding a to b merges the ends at 100 and 100.1 into one anchor, 2 + 2 − 1 = 3, while c
    // keeps its 2 because the gap of 5 is too wide for the default. The closed square is in
    // neither this list nor the reported counts.
    EXPECT_EQ(OpenPathSizes("out.svg"), (std::vector<size_t>{2, 3}));
    EXPECT_NE(run.err.find("3 open paths in, 2 paths out"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(Path("pieces.svg")), kPieces);
    // The path joined to nothing is written as it was.
    EXPECT_NE(ReadText(Path("out.svg")).find("\n  <path id=\"c\" d=\"M 205 50 L 300 50\"/>\n"), std::string::npos);
}

// What is no path keeps its place: the joined path takes the place of its first piece among all
// elements, a path joined to nothing keeps its element and id, so what refers to it still does.
TEST_F(CurvewrightJoin, TheJoinedPathTakesItsFirstPiecesPlaceAndAPathLeftAloneKeepsItsElement) {
    WriteText(
        Path("labelled.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 300 100">
  <path id="a" d="M 0 50 L 100 50"/>
  <path id="b" d="M 200 50 L 100.1 50"/>
  <text id="label" x="150" y="45">over the line</text>
  <image id="picture" href="picture.png" width="10" height="10"/>
  <path id="lonely" d="M 0 90 L 300 90"/>
  <use id="again" xlink:href="#lonely" y="-5"/>
</svg>
)");
    const Outcome run = Run("labelled.svg -o out.svg");
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::string out = ReadText(Path("out.svg"));
    // The joined path runs in b's direction and then through a reversed; the welded anchor lies
    // midway between the two ends, (100 + 100.1) / 2 = 100.05.
    const size_t joined = out.find("d=\"M 200,50 L 100.05,50 L 0,50\"");
    ASSERT_NE(joined, std::string::npos) << out;
    EXPECT_LT(joined, out.find("<text id=\"label\""));
    EXPECT_LT(out.find("<text id=\"label\""), out.find("<image id=\"picture\""));
    // Line break, indentation and the spacing inside d are part of the search, so the element must
    // come out exactly as it was written in the input.
    const size_t lonely = out.find("\n  <path id=\"lonely\" d=\"M 0 90 L 300 90\"/>\n");
    EXPECT_NE(lonely, std::string::npos) << out;
    EXPECT_LT(out.find("<image id=\"picture\""), lonely);
    EXPECT_LT(lonely, out.find("<use id=\"again\" xlink:href=\"#lonely\""));
    EXPECT_EQ(out.find("id=\"a\""), std::string::npos);
    EXPECT_EQ(out.find("id=\"b\""), std::string::npos);
}

// The reader's warnings are shown, and a path it skipped is named by its element and line.
TEST_F(CurvewrightJoin, ShowsTheReadersWarningsNamingWhatWasSkipped) {
    // Path a breaks off at the x, the 21st character of its d counted from 1, and keeps the line
    // from 0 to 100, enough to weld to b. Path nowhere fails before its first point and doesn't
    // count, hence two paths in and one out.
    WriteText(Path("flawed.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 100">
  <path id="a" d="M 0 50 L 100 50 L 5 x"/>
  <path id="b" d="M 200 50 L 100.1 50"/>
  <path id="nowhere" d="M nan 50 L 10 50"/>
</svg>
)");
    const Outcome run = Run("flawed.svg -o out.svg");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.err.find("curvewright join: warning: flawed.svg:2:"), std::string::npos) << run.err;
    EXPECT_NE(
        run.err.find("<path id=\"a\">: attribute d, character 21: expected a number; the path is drawn up to there"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("curvewright join: warning: flawed.svg:4:"), std::string::npos) << run.err;
    EXPECT_NE(
        run.err.find("<path id=\"nowhere\">: attribute d, character 3: expected a number; the path is drawn up to "
                     "there, as SVG renderers do, which leaves nothing: it is skipped"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("2 open paths in, 1 path out"), std::string::npos) << run.err;
}

// With a reach of 6 the gap of 5 is bridged as well. The bridge adds no anchors of its own, so the
// welded 3 and c's 2 make 5 in either shape. The second pass writes over the first one's out.svg,
// which is allowed for an output.
TEST_F(CurvewrightJoin, ConnectBridgesWiderGaps) {
    for (const char* shape : {"--straight", "--smooth"}) {
        const Outcome run = Run(std::string("pieces.svg -o out.svg --connect 6 ") + shape);
        ASSERT_EQ(run.exit, 0) << run.err;
        EXPECT_EQ(OpenPathSizes("out.svg"), (std::vector<size_t>{5})) << shape;
    }
}

TEST_F(CurvewrightJoin, SelectNamesThePathsThatTakePart) {
    const Outcome run = Run("pieces.svg -o out.svg --select b c --connect 10");
    ASSERT_EQ(run.exit, 0) << run.err;
    // The ends of b and c at 200 and 205 are bridged rather than welded, so both anchors stay: 2 +
    // 2 = 4. Path a keeps its 2.
    EXPECT_EQ(OpenPathSizes("out.svg"), (std::vector<size_t>{2, 4}));  // a would weld to b, but is not selected
    EXPECT_NE(Run("pieces.svg -o out2.svg --select nosuch").err.find("no path, group or shape with id \"nosuch\""),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Path("out2.svg")));
}

// The stored threshold of 6 must take effect, shown by the single path of 5 anchors, while --weld
// 0.5 holds for this run only and must not reach the file.
TEST_F(CurvewrightJoin, LeavesTheStoredSettingsAsTheyWere) {
    WriteText(Path("preferences.json"),
              R"({"plugins": {"Curvewright": {"JoinConnectActive": true, "JoinConnectThreshold": 6}}})");
    const std::string before = ReadText(Path("preferences.json"));
    const Outcome run = Run("pieces.svg -o out.svg --weld 0.5");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(OpenPathSizes("out.svg"), (std::vector<size_t>{5}));  // the stored connecting
    EXPECT_EQ(ReadText(Path("preferences.json")), before);
}

// Exit 2 stands for arguments that can't be used, a missing input among them; exit 1 for input
// that was read but offers nothing to join. Each message is only a part of the expected text.
TEST_F(CurvewrightJoin, RefusesWhatCannotWork) {
    struct Case {
        const char* arguments;
        int exit;
        const char* message;
    };
    WriteText(Path("closed.svg"),
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M 1 1 L 5 1 L 5 5 Z"/></svg>)");
    // The limit quoted for 1e39 is the largest float. For a and c the nearest ends lie at 100 and
    // 205, 105 points apart, beyond the default reach.
    const Case cases[] = {
        {"pieces.svg -o pieces.svg", 2, "inputs are never overwritten"},
        {"pieces.svg -o out.svg --weld -1", 2, "--weld needs a distance"},
        {"pieces.svg -o out.svg --weld 1e39", 2, "--weld needs a distance from 0 to 3.40282e+38 points, not 1e+39"},
        {"pieces.svg -o out.svg --smooth --no-connect", 2, "--smooth shapes the bridges"},
        {"pieces.svg -o out.svg --connect 5 --no-connect", 2, "excludes"},
        {"closed.svg -o out.svg", 1, "no open path of two or more anchors"},
        {"pieces.svg -o out.svg --weld 0 --no-connect", 1,
         "the 3 open paths have no ends close enough to join; nothing was joined or written"},
        {"pieces.svg -o out.svg --select a c", 1, "the 2 open paths have no ends close enough"},
        {"pieces.svg --select --weld 1 -o out.svg", 2,
         "--select: needs at least one id before the next option, not --weld"},
        {"pieces.svg -o out.svg --select", 2, "--select"},
        {"missing.svg -o out.svg", 2, "missing.svg"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.arguments);
        EXPECT_EQ(run.exit, c.exit) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
        // The cases share one folder, so an out.svg written by one would also fail those after it.
        EXPECT_FALSE(fs::exists(Path("out.svg"))) << c.arguments;
    }
    // Covers the first case, whose output names its own input and which the check for out.svg
    // can't catch.
    EXPECT_EQ(ReadText(Path("pieces.svg")), kPieces);
}

}  // namespace
}  // namespace wb
