// The gesture script parser: every step, and the errors that stop a run before it starts.
#include "script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace wb {
namespace {

using Kind = ScriptStep::Kind;

// Parses a text that must hold exactly one step. When nothing was parsed the failure is recorded
// and a default step returned, because front() on an empty vector is undefined.
ScriptStep One(const std::string& line) {
    const Script script = ParseScript(line, "s.cws");
    EXPECT_EQ(script.steps.size(), 1u) << line;
    return script.steps.empty() ? ScriptStep{} : script.steps.front();
}

TEST(ScriptParser, EveryStep) {
    struct Case {
        const char* line;
        Kind kind;
    };
    // The word after `select` decides between three kinds: `all`, `none`, or else a list of ids.
    const Case cases[] = {
        {"tool CWR Fillet", Kind::Tool},
        {"options", Kind::Options},
        {"select a b", Kind::Select},
        {"select all", Kind::SelectAll},
        {"select none", Kind::SelectNone},
        {"select-anchors p 0 2", Kind::SelectAnchors},
        {"move 1 2", Kind::Move},
        {"down 1 2", Kind::Down},
        {"drag 1 2", Kind::Drag},
        {"up 1 2", Kind::Up},
        {"click 1 2 shift", Kind::Click},
        {"escape", Kind::Escape},
        {"keys option", Kind::Keys},
        {"menu CurvewrightJoinPaths", Kind::Menu},
        {"dialog JoinPathsDialog press 1", Kind::Dialog},
        {"zoom 2", Kind::Zoom},
        {"units mm", Kind::Units},
        {"pref FilletAsk false", Kind::Pref},
        {"undo", Kind::Undo},
        {"redo", Kind::Redo},
        {"record on", Kind::Record},
        {"play 1 dialog", Kind::Play},
    };
    for (const Case& c : cases) EXPECT_EQ(One(c.line).kind, c.kind) << c.line;
}

TEST(ScriptParser, StepsCarryTheirValues) {
    // Indentation and the trailing comment are dropped from both name and source, but source keeps
    // the three spaces after `tool` as they were typed.
    const ScriptStep tool = One("  tool   CWR Arc by three points   # the comment goes");
    EXPECT_EQ(tool.name, "CWR Arc by three points");
    EXPECT_EQ(tool.source, "tool   CWR Arc by three points");

    // Both coordinates are exact in single precision (3e2 is 300), so they can be compared without
    // a tolerance.
    const ScriptStep click = One("click -12.5 3e2 shift+option");
    EXPECT_EQ(click.x, -12.5f);
    EXPECT_EQ(click.y, 300.0f);
    EXPECT_EQ(click.modifiers, CW_MOD_SHIFT | CW_MOD_OPTION);
    // Modifiers may be given as a number instead of names: 0x100 is the command bit, and a plain 0
    // means no keys.
    EXPECT_EQ(One("down 0 0 0x100").modifiers, CW_MOD_COMMAND);
    EXPECT_EQ(One("keys 0").modifiers, 0);

    // The first word is the id even though it ends in a digit; the whole numbers after it are
    // anchor indices.
    const ScriptStep anchors = One("select-anchors path-7 0 3");
    EXPECT_EQ(anchors.ids, std::vector<std::string>{"path-7"});
    EXPECT_EQ(anchors.anchors, (std::vector<int>{0, 3}));
    EXPECT_EQ(One("select a b").ids, (std::vector<std::string>{"a", "b"}));

    // Answers follow each other without separators, so each must take exactly its own words: `set`
    // and `check` an item and a value, `press` an item alone. The eight words after the dialog's
    // name thus make three steps.
    const ScriptStep dialog = One("dialog JoinPathsDialog set 4 0.5 check 7 1 press 1");
    EXPECT_EQ(dialog.name, "JoinPathsDialog");
    ASSERT_EQ(dialog.dialogSteps.size(), 3u);
    EXPECT_EQ(dialog.dialogSteps[0].kind, DialogStep::Kind::Set);
    EXPECT_EQ(dialog.dialogSteps[0].item, 4);
    EXPECT_EQ(dialog.dialogSteps[0].value, 0.5);
    EXPECT_EQ(dialog.dialogSteps[1].kind, DialogStep::Kind::Check);
    EXPECT_EQ(dialog.dialogSteps[1].value, 1);
    EXPECT_EQ(dialog.dialogSteps[2].kind, DialogStep::Kind::Press);
    EXPECT_EQ(dialog.dialogSteps[2].item, 1);

    // std::get throws when the variant holds another type, so these lines also check that `false`
    // is stored as a bool and 12.5 as a double.
    EXPECT_EQ(std::get<bool>(One("pref FilletAsk false").preference), false);
    EXPECT_EQ(std::get<double>(One("pref FilletRadius 12.5").preference), 12.5);
    EXPECT_EQ(One("units cm").units, CW_RULER_CENTIMETERS);
    // `play` and `record` share the field `on`: without the word `dialog` after it, `play 3`
    // leaves it false.
    EXPECT_EQ(One("play 3").number, 3);
    EXPECT_FALSE(One("play 3").on);
    EXPECT_TRUE(One("record on").on);
}

TEST(ScriptParser, LineNumbersCountBlankAndCommentLines) {
    const Script script = ParseScript("# heading\n\nselect all\r\n   \nundo\n", "s.cws");
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[1].line, 5);
}

TEST(ScriptParser, ALineThatDoesNotParseNamesItsPlace) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Places read file:line:column, counted from 1. A missing word is reported just past the end
    // of the line: `click 1` has seven characters, so column 8. A surplus word is reported where
    // it starts: in `click 1 2 3 4` the 3 stands in the place of the modifiers, so the 4 at column
    // 13 is the one too many. Numbers fail at different limits: 1e400 does not fit a double, while
    // 1e39 does but exceeds single precision, whose largest value is about 3.4e38.
    const Case cases[] = {
        {"select all\nclik 1 2", "s.cws:2:1: unknown step 'clik'"},
        {"click 1", "s.cws:1:8: click needs X Y and optionally modifier keys"},
        {"click 1 2 3 4", "s.cws:1:13: click needs X Y and optionally modifier keys"},
        {"move 1 y", "s.cws:1:8: expected a number, found 'y'"},
        {"down 1 2 shfit", "s.cws:1:10: \"shfit\" is not a modifier"},
        {"tool", "s.cws:1:5: tool needs the title of a tool"},
        {"options now", "s.cws:1:9: options takes nothing after it"},
        {"select", "s.cws:1:7: select needs ids, 'all' or 'none'"},
        {"select-anchors p 1.5", "s.cws:1:18: expected a whole number, found '1.5'"},
        {"dialog D set 4", "s.cws:1:10: set needs an item number and a value"},
        {"dialog D check 5 2", "s.cws:1:18: check needs 0 or 1"},
        {"dialog D push 1", "s.cws:1:10: unknown dialog answer 'push'"},
        {"zoom 0", "s.cws:1:6: the zoom must be positive"},
        {"zoom 1e-300", "s.cws:1:6: the zoom must lie between 0.001 and 10000 view pixels per point, not 1e-300"},
        {"move 1e400 0", "s.cws:1:6: the number 1e400 is beyond the range of double precision"},
        {"units furlong", "s.cws:1:7: unknown units 'furlong'"},
        {"pref FilletAsk", "s.cws:1:15: pref needs a key and a value"},
        {"pref FilletAsk yes", "s.cws:1:16: expected a number, found 'yes'"},
        {"record maybe", "s.cws:1:8: record needs on or off"},
        {"play 0", "s.cws:1:6: recorded events count from 1"},
        {"play 1 loud", "s.cws:1:8: expected 'dialog' or nothing"},
        {"undo 2", "s.cws:1:6: undo takes nothing after it"},
        {"escape now", "s.cws:1:8: escape takes nothing after it"},
        {"click 1e39 0", "s.cws:1:7: the coordinate is out of range"},
    };
    // Only the start of the message is compared, so an entry may leave out its tail. A script that
    // parses reaches ADD_FAILURE, and an exception of another type escapes the catch and fails the
    // test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            ParseScript(c.script, "s.cws");
            ADD_FAILURE() << "parsed";
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

// A runaway token (a megabyte on one line) is echoed cut short; bytes that are no text are
// written as \xNN, so the message is UTF-8 and cannot drive a terminal.
TEST(ScriptParser, EchoedWordsAreCutShortAndTheirControlBytesEscaped) {
    // Digits rather than letters, so that the same text can also continue a number after `1e`,
    // `0.` or `0x`.
    const std::string huge(1 << 20, '7');
    const std::string cut = std::string(64, '7') + "\u2026";
    struct Case {
        std::string script;
        std::string message;
    };
    // The limit of 64 characters covers the whole echoed word, prefix included: `x` leaves room
    // for 63 sevens, `1e` for 62. After `shift+` only the part that failed is echoed, though the
    // column is still that of the whole word. The zoom of 1 and 300 zeros fits a double, so it
    // gets as far as the range check. In the last entry \xFF and \xFE can't occur in UTF-8 and are
    // escaped, while the valid pair \xC3\xA9 passes unchanged.
    const Case cases[] = {
        {huge, "s.cws:1:1: unknown step '" + cut + "'"},
        {"move 1 x" + huge, "s.cws:1:8: expected a number, found 'x" + std::string(63, '7') + "\u2026'"},
        {"move 1 1e" + huge, "s.cws:1:8: the number 1e" + std::string(62, '7') + "\u2026 is beyond"},
        {"select-anchors p 0." + huge,
         "s.cws:1:18: expected a whole number, found '0." + std::string(62, '7') + "\u2026'"},
        {"zoom 1" + std::string(300, '0'),
         "s.cws:1:6: the zoom must lie between 0.001 and 10000 view pixels per point, not 1" + std::string(63, '0') +
             "\u2026"},
        {"units " + huge, "s.cws:1:7: unknown units '" + cut + "'"},
        {"dialog D " + huge, "s.cws:1:10: unknown dialog answer '" + cut + "'"},
        {"keys 0x" + huge, "s.cws:1:6: \"0x" + std::string(62, '7') + "\u2026\" is not a modifier word"},
        {"keys shift+" + huge, "s.cws:1:6: \"" + cut + "\" is not a modifier"},
        {"clik\x1b]0;owned\x07", "s.cws:1:1: unknown step 'clik\\x1B]0;owned\\x07'"},
        {"units \xff\xfe\xc3\xa9", "s.cws:1:7: unknown units '\\xFF\\xFE\xc3\xa9'"},
    };
    for (const Case& c : cases) {
        // The expected message labels the case because the script itself can be a megabyte long;
        // the failure output below is shortened for the same reason.
        SCOPED_TRACE(c.message.substr(0, 80));
        try {
            ParseScript(c.script, "s.cws");
            ADD_FAILURE() << "parsed";
        } catch (const ScriptError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message.substr(0, 400);
        }
    }
}

}  // namespace
}  // namespace wb
