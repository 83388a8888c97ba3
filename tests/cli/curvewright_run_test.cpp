// `curvewright` end to end: the real program, the real module, files in a scratch folder.
#include "cli/cli_fixture.h"
#include "svg/svg_reader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace wb {
namespace {

using cwtest::CurvewrightRun;
using cwtest::Lines;
using cwtest::Outcome;
using cwtest::ReadText;
using cwtest::WriteText;
namespace fs = std::filesystem;

// Without --trace - and with both outputs sent to files, a successful run prints nothing at all.
// That is why standard output and standard error are both compared with the empty string here.
TEST_F(CurvewrightRun, AScriptRunsThroughTheModuleAndTheTraceShowsEveryMessage) {
    const std::string input = ReadText(Path("lines.svg"));
    // The time is taken before the run, so that even a rewrite with identical bytes, which the
    // text comparison could not see, fails the test.
    const auto inputTime = fs::last_write_time(Path("lines.svg"));
    const Outcome run = Run("run arcs.cws --in lines.svg --out result.svg --trace trace.jsonl");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");

    // The input is untouched; the result keeps it and adds the two arcs.
    EXPECT_EQ(ReadText(Path("lines.svg")), input);
    EXPECT_EQ(fs::last_write_time(Path("lines.svg")), inputTime);
    const std::string result = ReadText(Path("result.svg"));
    // Everything from the comment to the second line stays byte for byte; the arcs follow it.
    const size_t from = input.find("  <!--"), to = input.find("</svg>");
    // The length to - from - 1 leaves out the newline just before </svg>. The search string puts
    // it back, followed by the start of a path, so the first arc has to come directly after the
    // second line with nothing in between.
    EXPECT_NE(result.find(input.substr(from, to - from - 1) + "\n  <path id="), std::string::npos) << result;
    const Document doc = ReadSvgText(result, "result.svg");
    // Two lines from the input plus two new arcs.
    EXPECT_EQ(doc.art.size(), 4u);

    // One JSON object per message, each with the step's line and the module's result.
    std::istringstream trace(ReadText(Path("trace.jsonl")));
    // Sets, because one script line can send several messages and the same selector comes back
    // many times. The checks after the loop ask whether a line or selector was seen, not how
    // often.
    std::set<int> lines;
    std::set<std::string> selectors;
    std::string text;
    while (std::getline(trace, text)) {
        const nlohmann::json record = nlohmann::json::parse(text);
        // These two are assertions because the record is const: reading a key that is not there
        // through operator[] is not allowed on a const JSON object, so the test has to stop before
        // it.
        ASSERT_TRUE(record.contains("result")) << text;
        ASSERT_TRUE(record.contains("caller")) << text;
        EXPECT_EQ(record["result"], 0) << text;
        lines.insert(record["line"].get<int>());
        selectors.insert(record["selector"].get<std::string>());
        // The check sits inside the loop and passes if no such message comes; the selector list
        // further down makes sure that one did.
        if (record["selector"] == "AI Go") {
            EXPECT_EQ(record["dialogs"], nlohmann::json::array({"AboutDialog"}));
        }
    }
    // The listed lines must have sent something. Lines left out, such as 10 and 16 to 18, are not
    // examined, so a message from one of them does not fail the test.
    for (const int line : {3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 19})
        EXPECT_TRUE(lines.contains(line)) << "line " << line;
    for (const char* selector :
         {"AI Select", "AI Track Cursor", "AI Mouse Down", "AI Mouse Drag", "AI Mouse Up", "AI Go"})
        EXPECT_TRUE(selectors.contains(selector)) << selector;
}

// With neither --in nor --out, the drawing starts from a blank page 1000 by 1000 points and is
// read back from standard output.
TEST_F(CurvewrightRun, WithoutFilesItDrawsOnAnEmptyPageAndWritesToStandardOutput) {
    WriteText(Path("one.cws"),
              "tool CWR Arc by three points\nclick 10 10\nmove 50 10\nclick 50 10\nmove 30 30\nclick 30 30\n");
    const Outcome run = Run("run one.cws");
    ASSERT_EQ(run.exit, 0) << run.err;
    const Document doc = ReadSvgText(run.out, "stdout");
    EXPECT_EQ(doc.page.right, 1000.0f);
    EXPECT_EQ(doc.page.top, 1000.0f);
    // The whole folder is compared, so a stray output or temporary file fails the test. The first
    // two names come from the fixture; one.cws is written above.
    EXPECT_EQ(Files(), (std::set<std::string>{"arcs.cws", "lines.svg", "one.cws"}));
}

TEST_F(CurvewrightRun, AScriptThatDoesNotParseStopsBeforeAnythingRuns) {
    WriteText(Path("bad.cws"), "select all\n# fine so far\nclik 10 10\nundo\n");
    WriteText(Path("result.svg"), "old result");
    const Outcome run = Run("run bad.cws --in lines.svg --out result.svg --trace trace.jsonl");
    EXPECT_EQ(run.exit, 1);
    // Calling rfind with position 0 can match at the very start and nowhere else, so comparing
    // with 0 is a prefix test. The list of steps is cut short here, and its later entries can
    // change without touching this test.
    EXPECT_EQ(run.err.rfind("curvewright: bad.cws:3:1: unknown step 'clik' (the steps are tool, options, select,", 0),
              0u)
        << run.err;
    EXPECT_EQ(Lines(run.err), 1u);
    // The old file has to survive a failed run, so the output must not be opened or emptied before
    // the run has succeeded.
    EXPECT_EQ(ReadText(Path("result.svg")), "old result");
    // The trace holds only the error: no message was sent.
    EXPECT_EQ(ReadText(Path("trace.jsonl")).rfind("{\"error\":\"bad.cws:3:1: unknown step 'clik' (", 0), 0u);
    EXPECT_EQ(Lines(ReadText(Path("trace.jsonl"))), 1u);
}

// Unlike a parse error, these failures come up while the script is running. Each script is well
// formed, and the message quotes the step's text after its line number.
TEST_F(CurvewrightRun, AFailingStepIsReportedWithItsLineAndNothingIsWritten) {
    WriteText(Path("bad.cws"), "select left\ntool CWR No Such Tool\nclick 1 1\n");
    WriteText(Path("result.svg"), "old result");
    const Outcome run = Run("run bad.cws --in lines.svg --out result.svg");
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find("curvewright: bad.cws:2: 'tool CWR No Such Tool': no tool titled"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadText(Path("result.svg")), "old result");
    // No trace was asked for and no result was made, so the folder holds just what was there
    // before the run, without a half-written temporary file.
    EXPECT_EQ(Files(), (std::set<std::string>{"arcs.cws", "bad.cws", "lines.svg", "result.svg"}));

    WriteText(Path("ids.cws"), "select nobody\n");
    const Outcome unknown = Run("run ids.cws --in lines.svg");
    EXPECT_EQ(unknown.exit, 1);
    EXPECT_NE(unknown.err.find("ids.cws:1: 'select nobody': no art with id 'nobody'"), std::string::npos)
        << unknown.err;
    // Without --out the drawing would go to standard output. A failed run must leave that empty
    // too, so that a pipe does not receive a partial drawing.
    EXPECT_EQ(unknown.out, "");

    // A fresh page has no history, so an undo as the very first step has nothing to take back and
    // counts as a failure, not as a step without effect.
    WriteText(Path("undo.cws"), "undo\n");
    const Outcome nothing = Run("run undo.cws");
    EXPECT_EQ(nothing.exit, 1);
    EXPECT_NE(nothing.err.find("undo.cws:1: 'undo': there is nothing to undo"), std::string::npos) << nothing.err;

    WriteText(Path("escape.cws"), "escape\n");
    const Outcome noTool = Run("run escape.cws");
    EXPECT_EQ(noTool.exit, 1);
    EXPECT_NE(noTool.err.find("escape.cws:1: 'escape': no tool is selected: there is nothing for Escape to cancel"),
              std::string::npos)
        << noTool.err;

    // The step queues an answer for a dialog to be shown later. When the script ends and the
    // answer was not used, the error is charged to the line that queued it.
    WriteText(Path("dialog.cws"), "dialog JoinPathsDialog press 1\n");
    const Outcome unused = Run("run dialog.cws");
    EXPECT_EQ(unused.exit, 1);
    EXPECT_NE(unused.err.find("dialog.cws:1: 'dialog JoinPathsDialog press 1': no dialog JoinPathsDialog was shown"),
              std::string::npos)
        << unused.err;
}

// A failed host call is the step's failure; --keep-going writes the drawing all the same.
TEST_F(CurvewrightRun, AFailedHostCallFailsItsStepAndKeepGoingWritesTheRest) {
    WriteText(Path("fail.cws"),
              "tool CWR Circle by 2 or 3 points\nfail pathSetClosed\nmove 300 300\ndown 300 300\ndrag 400 300\n"
              "up 400 300\nmove 600 300\ndown 600 300\ndrag 700 300\nup 700 300\n");
    const Outcome stopped = Run("run fail.cws --in lines.svg --out stopped.svg");
    EXPECT_EQ(stopped.exit, 1);
    EXPECT_NE(stopped.err.find("fail.cws:6: 'up 400 300': the module answered 'PARM'"), std::string::npos)
        << stopped.err;
    // Without --keep-going the first failure ends the run and no file appears.
    EXPECT_FALSE(fs::exists(Path("stopped.svg")));

    const Outcome kept = Run("run fail.cws --in lines.svg --out kept.svg --keep-going --trace trace.jsonl");
    // Keeping going changes what gets written, not the verdict: the exit code is still 1, so a
    // calling script notices the failure.
    EXPECT_EQ(kept.exit, 1);
    EXPECT_NE(kept.err.find("fail.cws:6: 'up 400 300': the module answered 'PARM'"), std::string::npos) << kept.err;
    // The failing step also leaves a record with its line and an error in the trace, next to the
    // records of the messages.
    EXPECT_NE(ReadText(Path("trace.jsonl")).find("\"line\":6,\"error\":"), std::string::npos);
    // The second circle is drawn after the failed first one.
    EXPECT_EQ(ReadSvgText(ReadText(Path("kept.svg")), "kept.svg").art.size(),
              ReadSvgText(ReadText(Path("lines.svg")), "lines.svg").art.size() + 1);

    // A failure that never comes tested nothing: misspelt, it is reported.
    WriteText(Path("typo.cws"), "fail artNu\n");
    // Even with --keep-going the unused fault gives exit code 1. Otherwise a misspelt operation
    // name would look like a passed fault test.
    const Outcome typo = Run("run typo.cws --out typo.svg --keep-going");
    EXPECT_EQ(typo.exit, 1);
    EXPECT_NE(typo.err.find("typo.cws:1: 'fail artNu': the module made no call of artNu"), std::string::npos)
        << typo.err;
}

TEST_F(CurvewrightRun, BadInputFilesGiveOneLineNamingFileAndPlace) {
    struct Case {
        const char* name;
        // A std::string and not a character pointer, because the UTF-16 and UTF-32 contents hold
        // zero bytes that would end a C string early.
        std::string content;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <path d=\"M 0 0\">\n</svg>\n", "broken.svg:3:"},
        {"html.svg", "<html/>", "html.svg:1:1: not an SVG document"},
        {"number.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<circle id=\"q\" r=\"?\"/></svg>",
         "number.svg:2:19: <circle id=\"q\">: attribute r, character 1: expected a number"},
        // Ill-formed in ways the XML parser lets through.
        {"two-roots.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n<svg/>\n",
         "two-roots.svg:2:1: not well-formed XML: a second root element"},
        {"text-after.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\nstray text\n",
         "text-after.svg:2:1: not well-formed XML: text outside the root element"},
        {"text-before.svg", "\xEF\xBB\xBFstray<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
         "text-before.svg:1:4: not well-formed XML: text outside the root element"},
        {"late-declaration.svg", "\n<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>",
         "late-declaration.svg:2:1: not well-formed XML: the XML declaration must come first"},
        {"latin1.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>caf\xE9</title></svg>",
         "latin1.svg:1:51: not well-formed XML: a byte that is not UTF-8"},
        {"overlong.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>\xC0\xAF</title></svg>",
         "overlong.svg:1:48: not well-formed XML: a byte that is not UTF-8"},
        {"declared-latin1.svg",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>",
         "declared-latin1.svg:1:1: the file declares the encoding ISO-8859-1; only UTF-8 SVG files can be read"},
        {"utf32.svg", std::string("\xFF\xFE\0\0<\0\0\0", 8), "utf32.svg: the file is in UTF-32"},
        {"utf16.svg", std::string("\xFF\xFE<\0s\0", 6), "utf16.svg: the file is in UTF-16"},
    };
    // The cases share one folder and one output name. That works because no case may create the
    // output, which is checked after each run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(Path(c.name), c.content);
        const Outcome run = Run(std::string("run arcs.cws --in ") + c.name + " --out result.svg");
        EXPECT_EQ(run.exit, 1);
        // Exactly one line: a bad file must not set off a string of follow-up errors.
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path("result.svg")));
        // The rejected file is compared byte for byte, zero bytes included, so the reader may not
        // repair or convert it in place.
        EXPECT_EQ(ReadText(Path(c.name)), c.content);
    }
    // The remaining runs name a file that does not exist: first the drawing, then the script, then
    // the module. All three end with exit code 1, as a failed run does, and not with 2, which
    // stands for wrong usage.
    const Outcome missing = Run("run arcs.cws --in nowhere.svg");
    EXPECT_EQ(missing.exit, 1);
    EXPECT_EQ(Lines(missing.err), 1u) << missing.err;
    EXPECT_NE(missing.err.find("nowhere.svg: cannot open"), std::string::npos) << missing.err;
    const Outcome noScript = Run("run nothing.cws");
    EXPECT_EQ(noScript.exit, 1);
    EXPECT_NE(noScript.err.find("nothing.cws: cannot open"), std::string::npos) << noScript.err;
    const Outcome noModule = Run("run arcs.cws --module missing.so");
    EXPECT_EQ(noModule.exit, 1);
    EXPECT_EQ(Lines(noModule.err), 1u) << noModule.err;
    EXPECT_NE(noModule.err.find("missing.so"), std::string::npos) << noModule.err;
}

// Bad path data is milder than bad XML: the run succeeds and the problem is only a warning.
TEST_F(CurvewrightRun, PathDataWithAnErrorPartWayIsDrawnUpToItWithAWarning) {
    WriteText(Path("partial.svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n"
              "<path id=\"left\" d=\"M 10 10 L 90 90 L 5 x\"/><path id=\"right\" d=\"M 0 0 L 1 1\"/></svg>\n");
    WriteText(Path("select.cws"), "select left right\n");
    const Outcome run = Run("run select.cws --in partial.svg");
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(
        run.err,
        "curvewright: warning: partial.svg:2:40: <path id=\"left\">: attribute d, character 21: expected a number; "
        "the path is drawn up to there, as SVG renderers do\n");
    // Selecting changes nothing in the drawing, so the output equals the input byte for byte. The
    // faulty path data is passed on as written, not cut down to the part that was drawn.
    EXPECT_EQ(run.out, ReadText(Path("partial.svg")));
}

// The host tells why a tool drew nothing on a locked or hidden layer, and the run fails.
TEST_F(CurvewrightRun, DrawingOnALockedOrHiddenLayerIsReportedAndFailsTheRun) {
    struct Case {
        const char* state;  // the layer's attribute
        const char* message;
    };
    const Case cases[] = {
        {"sodipodi:insensitive=\"true\"", "the current layer 'Ink' is locked"},
        {"style=\"display:none\"", "the current layer 'Ink' is hidden"},
    };
    WriteText(
        Path("arc.cws"),
        "tool CWR Arc by three points\nmove 10 10\nclick 10 10\nmove 90 10\nclick 90 10\nmove 50 40\nclick 50 40\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The drawing is a single empty layer with the label Ink. The state under test is pasted
        // in as its last attribute, so the two cases differ in nothing else.
        WriteText(Path("layer.svg"),
                  std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                              "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                              "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\" "
                              "viewBox=\"0 0 100 100\">\n<g id=\"ink\" inkscape:groupmode=\"layer\" "
                              "inkscape:label=\"Ink\" ") +
                      c.state + "/>\n</svg>\n");
        const Outcome run = Run("run arc.cws --in layer.svg --out result.svg");
        EXPECT_EQ(run.exit, 1);
        // The newline at the end of the expected text makes sure that the message stops after the
        // reason.
        EXPECT_NE(run.err.find(std::string("arc.cws:3: 'click 10 10': ") + c.message + "\n"), std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(Path("result.svg")));
    }
}

// The host never lets the user select art on a locked or hidden layer: a script naming such art
// stops there with the layer's name, and 'select all' takes only what the user could select.
TEST_F(CurvewrightRun, SelectingArtOnALockedOrHiddenLayerIsRefusedWithTheLayersName) {
    struct Case {
        const char* state;  // the layer's attribute
        const char* layer;
    };
    const Case cases[] = {{"sodipodi:insensitive=\"true\"", "locked layer 'Ink'"},
                          {"style=\"display:none\"", "hidden layer 'Ink'"}};
    // The first name, free, can be selected and the second cannot. One refused name is enough to
    // fail the whole step.
    WriteText(Path("select.cws"), "select free inked\n");
    WriteText(Path("anchors.cws"), "select-anchors inked 0\n");
    WriteText(Path("all.cws"), "select all\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        WriteText(Path("layer.svg"),
                  std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                              "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                              "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\" "
                              "viewBox=\"0 0 100 100\">\n<path id=\"free\" d=\"M 0 0 L 10 10\"/>\n"
                              "<g inkscape:groupmode=\"layer\" inkscape:label=\"Ink\" ") +
                      c.state + "><path id=\"inked\" d=\"M 20 20 L 30 30\"/></g>\n</svg>\n");
        // Selecting whole art and selecting single anchors must be refused with the same words, so
        // both scripts share one expectation.
        for (const char* script : {"select.cws", "anchors.cws"}) {
            const Outcome run = Run(std::string("run ") + script + " --in layer.svg --out result.svg");
            EXPECT_EQ(run.exit, 1) << script;
            EXPECT_NE(run.err.find(std::string("'inked' lies on the ") + c.layer + ", where nothing can be selected\n"),
                      std::string::npos)
                << run.err;
            EXPECT_FALSE(fs::exists(Path("result.svg")));
        }
        const Outcome all = Run("run all.cws --in layer.svg --out result.svg --trace trace.jsonl");
        ASSERT_EQ(all.exit, 0) << all.err;
        // The trace is parsed as one JSON value. That works only if it holds a single record,
        // because the parser throws on further text after the first value.
        EXPECT_EQ(nlohmann::json::parse(ReadText(Path("trace.jsonl")))["selection"], nlohmann::json::array({"free"}));
        // The next round checks that the refused scripts leave no result, so the file from this
        // successful run has to go first.
        fs::remove(Path("result.svg"));
    }
}

// A click away from the pointer moves it there first, as a real pointer passes through every
// position: the third click of an arc is the point it passes through, moves or not.
TEST_F(CurvewrightRun, AClickAwayFromThePointerMovesItThereFirst) {
    // Three ways to give the same three points: with a stray move before the last click, with
    // clicks alone, and with the last point given by releasing the second press somewhere else.
    // All of them must yield the same arc.
    const std::vector<std::string> scripts = {
        "tool CWR Arc by three points\nclick 10 10\nclick 90 10\nmove 60 30\nclick 50 40\n",
        "tool CWR Arc by three points\nclick 10 10\nclick 90 10\nclick 50 40\n",
        "tool CWR Arc by three points\ndown 10 10\nup 10 10\ndown 90 10\nup 50 40\n",
    };
    // The circle through (10, 10), (90, 10) and (50, 40).
    constexpr double kCentreY = -5.0 / 3.0, kRadius = 40 - kCentreY, kTolerance = 1e-3;
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        WriteText(Path("arc.cws"), script);
        const Outcome run = Run("run arc.cws --trace trace.jsonl");
        ASSERT_EQ(run.exit, 0) << run.err;
        const Document doc = ReadSvgText(run.out, "stdout");
        // Stops the test on an empty drawing, since the next line reads the first entry without
        // looking.
        ASSERT_EQ(doc.art.size(), 1u);
        const Art& arc = doc.art.begin()->second;
        // By symmetry the centre has x = 50. Equal distance to (10, 10) and (50, 40) means 1600 +
        // (10 - y)² = (40 - y)², so y = -5/3 and the radius is 40 + 5/3, about 41.667. An arc bent
        // through (60, 30), where the stray move went, would lie on another circle.
        for (const CWPathSegment& s : arc.segments)
            EXPECT_NEAR(std::hypot(s.anchor.x - 50, s.anchor.y - kCentreY), kRadius, kTolerance);
        // The first click is the start and the second the end. These two checks also fix the
        // direction of the path.
        EXPECT_NEAR(arc.segments.front().anchor.x, 10, kTolerance);
        EXPECT_NEAR(arc.segments.back().anchor.x, 90, kTolerance);
        // Every press and release has the pointer there already.
        std::istringstream trace(ReadText(Path("trace.jsonl")));
        std::string text, previous;
        while (std::getline(trace, text)) {
            const nlohmann::json record = nlohmann::json::parse(text);
            const std::string selector = record["selector"];
            if (selector == "AI Mouse Down") {
                // A press directly after any other message fails, and so does a press that opens
                // the trace, since previous is still empty then.
                EXPECT_TRUE(previous == "AI Track Cursor" || previous == "AI Mouse Up") << previous;
            }
            previous = selector;
        }
    }
}

// Names as a newcomer writes them: tool titles in any case, menu items by their label; what is
// not known lists what is.
TEST_F(CurvewrightRun, ToolsAndMenuItemsAreFoundAsTheUserNamesThem) {
    WriteText(Path("names.cws"),
              "tool cwr arc BY THREE points\nmenu Join Paths\nmenu About Curvewright\nmenu HelpAboutCurvewright\n");
    const Outcome run = Run("run names.cws");
    EXPECT_EQ(run.exit, 0) << run.err;

    struct Case {
        std::string step;
        // Separate pieces of one message. Checking them one by one leaves the rest of the list
        // open, so a new tool or menu item does not break the case.
        std::vector<std::string> parts;
    };
    // "CWR Arc" is the beginning of real titles and is still refused: case is ignored, but the
    // title has to be complete.
    const std::vector<Case> cases = {
        {"tool CWR Arc",
         {"u.cws:1: 'tool CWR Arc': no tool titled \"CWR Arc\" (the tools are ", "CWR Arc by three points, "}},
        {"menu Paste",
         {"u.cws:1: 'menu Paste': no menu item named \"Paste\" (the items are ",
          "CurvewrightJoinPaths (\"Join Paths\")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        WriteText(Path("u.cws"), c.step + "\n");
        const Outcome unknown = Run("run u.cws");
        EXPECT_EQ(unknown.exit, 1);
        for (const std::string& part : c.parts) EXPECT_NE(unknown.err.find(part), std::string::npos) << unknown.err;
    }
}

// Clicks snap to nearby art unless snapping is off.
TEST_F(CurvewrightRun, SnapOffLeavesClicksWhereTheyAre) {
    // A point 2 points from the start of line "left" (10, 10), within the snap radius at zoom 1.
    for (const bool snap : {true, false}) {
        SCOPED_TRACE(snap ? "snap on" : "snap off");
        // The two scripts differ only in the leading step that turns snapping off.
        WriteText(Path("snap.cws"), std::string(snap ? "" : "snap off\n") +
                                        "tool CWR Arc by three points\nclick 12 10\nclick 200 10\nclick 100 60\n");
        const Outcome run = Run("run snap.cws --in lines.svg");
        ASSERT_EQ(run.exit, 0) << run.err;
        const Document doc = ReadSvgText(run.out, "stdout");
        const Art* arc = nullptr;
        // New art gets a fresh id, so the arc is found by ruling out the two lines that came with
        // the input.
        for (const auto& [id, art] : doc.art)
            if (art.svgId != "left" && art.svgId != "right") arc = &art;
        ASSERT_NE(arc, nullptr);
        // With snapping the start jumps from x = 12 to the line's end at x = 10; without it the
        // start stays at 12. Both numbers are exact as floats, so no tolerance is needed.
        EXPECT_EQ(arc->segments.front().anchor.x, snap ? 10.0f : 12.0f);
    }
}

TEST_F(CurvewrightRun, AnExistingOutputIsReplacedWholeAndTheInputNeverWritten) {
    WriteText(Path("result.svg"), "old result");
    const Outcome run = Run("run arcs.cws --in lines.svg --out result.svg");
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::string result = ReadText(Path("result.svg"));
    EXPECT_EQ(result.rfind("<?xml", 0), 0u);
    // The last seven characters are the closing tag and its newline. Together with the check of
    // the beginning, this rules out remains of the old text at either end.
    EXPECT_EQ(result.substr(result.size() - 7), "</svg>\n");
    EXPECT_EQ(Files(), (std::set<std::string>{"arcs.cws", "lines.svg", "result.svg"}));

    const std::string input = ReadText(Path("lines.svg"));
    // The path is spelt differently from --in on purpose: the program has to see that both name
    // the same file, which comparing the two arguments as text would miss.
    const Outcome same = Run("run arcs.cws --in lines.svg --out ./lines.svg");
    // Exit code 2 marks a wrong command line, as opposed to 1 for a run that failed.
    EXPECT_EQ(same.exit, 2);
    EXPECT_NE(same.err.find("--out names the input file"), std::string::npos) << same.err;
    EXPECT_EQ(ReadText(Path("lines.svg")), input);
}

// "-" is standard output for the trace as for the drawing, not a file of that name.
TEST_F(CurvewrightRun, TheTraceGoesToStandardOutputWhenNamedDash) {
    const Outcome run = Run("run arcs.cws --in lines.svg --out result.svg --trace -");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_FALSE(fs::exists(Path("-")));
    // The first record must open the output, with no heading or part of the drawing before it.
    EXPECT_EQ(run.out.rfind("{\"line\":", 0), 0u) << run.out;
    EXPECT_EQ(ReadText(Path("result.svg")).rfind("<?xml", 0), 0u);
}

TEST_F(CurvewrightRun, BadUsageExitsWithTwoAndEverySubcommandHasHelp) {
    EXPECT_EQ(Run("").exit, 2);
    EXPECT_EQ(Run("run").exit, 2);
    EXPECT_EQ(Run("run arcs.cws --frobnicate").exit, 2);
    EXPECT_EQ(Run("paint").exit, 2);
    // Outputs that would overwrite an input, or each other.
    const std::string script = ReadText(Path("arcs.cws"));
    EXPECT_EQ(Run("run arcs.cws --out arcs.cws").exit, 2);
    // Neither file exists yet, so the clash between r.svg and ./r.svg has to be found from the
    // paths alone.
    EXPECT_EQ(Run("run arcs.cws --out r.svg --trace ./r.svg").exit, 2);
    EXPECT_EQ(Run("run arcs.cws --in lines.svg --trace lines.svg").exit, 2);
    // No --out means that the drawing goes to standard output, and the dash sends the trace there
    // as well. Mixed together neither could be read, so the combination is refused.
    const Outcome both = Run("run arcs.cws --in lines.svg --trace -");
    EXPECT_EQ(both.exit, 2);
    EXPECT_NE(both.err.find("would both go to standard output"), std::string::npos) << both.err;
    // Refusing is not enough: the script named as an output above must still have its old content.
    EXPECT_EQ(ReadText(Path("arcs.cws")), script);
    EXPECT_FALSE(fs::exists(Path("r.svg")));
    for (const char* command : {"--help", "run --help", "info --help"}) {
        const Outcome help = Run(command);
        EXPECT_EQ(help.exit, 0) << command;
        // Help that was asked for goes to standard output with exit code 0, unlike the usage
        // errors above.
        EXPECT_NE(help.out.find("Usage:"), std::string::npos) << command << ": " << help.out;
    }
}

TEST_F(CurvewrightRun, InfoListsWhatTheModuleRegistered) {
    const Outcome info = Run("info");
    ASSERT_EQ(info.exit, 0) << info.err;
    // The preferences path lies in the test's own folder, so the runs do not touch the user's real
    // settings.
    EXPECT_NE(info.out.find("preferences: " + Path("preferences.json").string()), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("curvewright-plugin.so"), std::string::npos);
    EXPECT_NE(info.out.find("CWR Arc by three points  [tool set: CWR Arc center-start-end]"), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("CurvewrightJoinPaths"), std::string::npos);
    EXPECT_NE(info.out.find("CurvewrightToolModifierChanged  AI Tool Modifiers Changed Notifier"), std::string::npos);

    const Outcome json = Run("info --json");
    ASSERT_EQ(json.exit, 0) << json.err;
    const nlohmann::json listing = nlohmann::json::parse(json.out);
    // The counts here and below are exact, so adding or removing a tool, menu item or notifier in
    // the module means changing them too.
    EXPECT_EQ(listing["tools"].size(), 14u);
    // Every tool says what its clicks do and what the keys change.
    for (const auto& tool : listing["tools"]) {
        // A missing entry is read as an empty string, so a tool without the text and a tool with
        // an empty text both fail.
        EXPECT_FALSE(tool.value("clicks", "").empty()) << tool["title"];
        // The key has to be there, but its value is not examined, so a tool without modifier keys
        // can still list it.
        EXPECT_TRUE(tool.contains("modifiers")) << tool["title"];
    }
    EXPECT_NE(info.out.find("      clicks: click the start, the end, then a point the arc passes through\n"),
              std::string::npos)
        << info.out;
    EXPECT_EQ(listing["menuItems"].size(), 3u);
    EXPECT_EQ(listing["notifiers"].size(), 3u);
}

}  // namespace
}  // namespace wb
