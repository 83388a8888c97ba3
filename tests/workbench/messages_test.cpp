// What the workbench sends after the user's actions, and what it reads back: the draw round and
// its primitives, invalidated areas, notifications, the cursor, the trace.
#include "bench_test.h"

#include "script/trace.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace cwtest {
namespace {

using Kind = wb::Primitive::Kind;

// Plays the module's part with one handler that SetUp installs: it turns on an annotator and the
// notifiers, answers cursor tracking, draws, and logs what arrives. Tests steer it through cursor_
// and destroyDrawer_ and read the logs afterwards. A test that calls handle again replaces this
// handler, and with it the logging and the deselection on mouse up.
class MessagesTest : public BenchTest {
protected:
    void SetUp() override {
        // The base class sets up the workbench that handle and setDocument work on, so it has to
        // run first.
        BenchTest::SetUp();
        handle([&](const Message& m, Suites& s) {
            seen_.push_back(m.caller + "/" + m.selector);
            if (m.is(CW_CALLER_TOOL, CW_SEL_SELECT)) {
                // Annotators start inactive, so without this no Draw would arrive. Only the first
                // of the three is turned on, which is why the tests see a single Draw per event,
                // while both notifiers are activated.
                s.annotator().annotatorSetActive(bench().annotators()[0].handle, 1);
                for (const wb::NotifierInfo& n : bench().notifiers()) s.notifier().notifierSetActive(n.handle, 1);
            }
            if (m.is(CW_CALLER_TOOL, CW_SEL_TRACK_CURSOR)) {
                // Kept for the Draw that follows the same event, because the annotation message is
                // handled in a separate call.
                pointer_ = m.tool().cursor;
                const CWViewRect area{10, 20, 30, 40};
                CWDocumentView view = nullptr;
                s.view().viewGetCurrent(nullptr, &view);
                s.annotator().annotatorInvalidateRect(view, &area);
                CWAccessRef access = nullptr;
                CWModuleInstance instance = nullptr;
                const auto& accessSuite = s.need<CWAccessSuite>(CW_ACCESS_SUITE_NAME, CW_ACCESS_SUITE_VERSION);
                // The instance is reached in two steps, from the plugin to its access and from
                // there to the module instance, which is then read as a CWPortableInstance. Its
                // functions take the host pointer stored beside them.
                accessSuite.accessGetPluginAccess(m.header().plugin, &access);
                accessSuite.accessGetModuleInstance(access, &instance);
                auto* portable = reinterpret_cast<CWPortableInstance*>(instance);
                EXPECT_EQ(portable->magic, CW_PORTABLE_INSTANCE_MAGIC);
                // The answer is 1 when the cursor was set and 0 when it was refused; a refusal
                // leaves the previous cursor in place.
                cursorAnswers_.push_back(portable->setCursor(portable->host, cursor_));
                portable->openUrl(portable->host, "https://example.invalid/help");
            }
            // Every click under this handler therefore ends with an empty selection. A test that
            // needs the selection to outlast the mouse up installs its own handler.
            if (m.is(CW_CALLER_TOOL, CW_SEL_MOUSE_UP)) s.match().matchDeselectAll();
            if (m.is(CW_CALLER_NOTIFIER, CW_SEL_NOTIFY)) {
                auto& note = *static_cast<CWNotifierMessage*>(m.record);
                // Each note becomes "type data", so a selection change, whose data is 0, reads as
                // the type followed by " 0".
                notes_.push_back(std::string(note.type) + " " + std::to_string(note.data));
            }
            if (m.is(CW_CALLER_ANNOTATION, CW_SEL_DRAW)) {
                auto& draw = *static_cast<CWAnnotationMessage*>(m.record);
                CWDrawer drawer = nullptr;
                const CWViewRect bounds{0, 0, 100, 100};
                EXPECT_EQ(s.drawer().drawerCreate(draw.port, &bounds, 2, 1, &drawer), CW_OK);
                // The pointer is kept in artwork coordinates while the drawer takes view
                // coordinates, so it is converted here. The artwork point (100, 900) comes out as
                // (100, 100) in the view.
                CWViewPoint a = bench().artworkToView(pointer_.x, pointer_.y);
                CWViewPoint b{a.x + 10, a.y};
                const CWRGBColor red{0xFFFF, 0, 0};
                // Colour is a state of the drawer that applies to what is drawn after it: the line
                // takes the red, the rectangle and the text come after the colour code. The order
                // of these calls is the order of primitives the tests expect.
                s.drawer().drawerSetColor(drawer, &red);
                s.drawer().drawerDrawLine(drawer, &a, &b);
                s.drawer().drawerSetColorCode(drawer, 1);
                const CWViewRect box{a.x - 2, a.y - 2, a.x + 2, a.y + 2};
                s.drawer().drawerDrawRect(drawer, &box);
                s.drawer().drawerDrawText(drawer, "Radius: 5 pt", &b);
                // The host reports a drawer that is still open after the draw, which one test
                // provokes by clearing destroyDrawer_.
                if (destroyDrawer_) s.drawer().drawerDestroy(drawer);
            }
            return CW_OK;
        });
        setDocument([&](wb::Document& d) { path_ = addPath(d, {{1, 1}, {2, 2}}); });
        // Last, because the handler must already be installed to see Select and activate the
        // annotator and notifiers. That Select also lands in seen_, so a test comparing the log
        // clears it first.
        bench().selectTool(TM_TOOL_LINE);
    }

    std::vector<std::string> seen_;
    std::vector<std::string> notes_;
    std::vector<int32_t> cursorAnswers_;
    CWRealPoint pointer_{};
    // The cursor requested at each tracking event. The module's resources contain 100, so the
    // default is accepted.
    int32_t cursor_ = 100;
    bool destroyDrawer_ = true;
    wb::ArtId path_ = 0;
};

TEST_F(MessagesTest, EveryEventIsFollowedByADrawOfTheActiveAnnotators) {
    seen_.clear();
    bench().trackCursor(100, 900);
    EXPECT_EQ(seen_, (std::vector<std::string>{"AI Tool/AI Track Cursor", "AI Annotation/AI Draw"}));
    ASSERT_EQ(bench().annotations().size(), 1u);  // only the active annotator draws
    const std::vector<wb::Primitive>* drawn = bench().annotationsOf(TM_TOOL_LINE);
    ASSERT_NE(drawn, nullptr);
    std::vector<Kind> kinds;
    for (const wb::Primitive& p : *drawn) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Color, Kind::Line, Kind::ColorCode, Kind::Rect, Kind::Text}));
    // Index 1 is the line, since setting the colour is recorded as a primitive of its own at index
    // 0.
    const wb::Primitive& line = (*drawn)[1];
    EXPECT_EQ(line.points[0].x, 100);
    EXPECT_EQ(line.points[0].y, 100);
    EXPECT_EQ(line.color.red, 0xFFFF);
    EXPECT_EQ((*drawn)[3].colorCode, 1);
    EXPECT_EQ((*drawn)[4].text, "Radius: 5 pt");
    EXPECT_EQ(bench().liveCounts().drawers, 0);
    ASSERT_EQ(bench().invalidated().size(), 1u);
    EXPECT_EQ(bench().invalidated()[0].right, 30);
}

TEST_F(MessagesTest, ADrawerLeftOpenIsReported) {
    // Has to be set before the event, because the handler reads the flag while it draws.
    destroyDrawer_ = false;
    bench().trackCursor(100, 900);
    EXPECT_THAT(diagnostics_, ::testing::Contains(::testing::HasSubstr("was not destroyed")));
    // The host not only reports the forgotten drawer but also gets rid of it, so the live count is
    // 0 here too.
    EXPECT_EQ(bench().liveCounts().drawers, 0);
}

TEST_F(MessagesTest, TheModuleSetsTheCursorAndOpensAddresses) {
    bench().trackCursor(10, 10);
    EXPECT_EQ(bench().cursor(), 100);
    cursor_ = 555;  // not a cursor of the module's resources
    bench().trackCursor(10, 10);
    EXPECT_EQ(cursorAnswers_, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(bench().cursor(), 100);
    EXPECT_EQ(bench().openedUrls().back(), "https://example.invalid/help");
    EXPECT_EQ(bench().trace().back().cursor, 100);
}

TEST_F(MessagesTest, ModifierChangesAndSelectionChangesReachActiveNotifiers) {
    // The notification carries its own modifier bits in its data, so the expected text is built
    // from the CW_NOTIFY_MOD constants and not from the CW_MOD ones passed in.
    bench().setModifiers(CW_MOD_OPTION | CW_MOD_SHIFT);
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0], std::string(CW_NOTIFY_TOOL_MODIFIERS_CHANGED) + " " +
                             std::to_string(CW_NOTIFY_MOD_OPTION | CW_NOTIFY_MOD_SHIFT));
    notes_.clear();
    bench().select({path_});
    // Two notes are expected in all: one from select, one from the deselection at mouse up. The
    // mouse down adds none.
    bench().click(500, 500);  // the mouse up deselects everything
    EXPECT_EQ(notes_, (std::vector<std::string>{std::string(CW_NOTIFY_SELECTION_CHANGED) + " 0",
                                                std::string(CW_NOTIFY_SELECTION_CHANGED) + " 0"}));
}

// Undo and redo that bring another selection back are selection changes; so is a change of the
// selected anchors of a path that stays selected. Selecting what is selected already is none.
TEST_F(MessagesTest, EveryChangeOfTheSelectionIsNotified) {
    const std::string changed = std::string(CW_NOTIFY_SELECTION_CHANGED) + " 0";
    bench().select({path_});
    notes_.clear();
    bench().select({path_});
    EXPECT_TRUE(notes_.empty());
    bench().selectAnchors(path_, {1});
    EXPECT_EQ(notes_, (std::vector<std::string>{changed}));
    bench().selectAnchors(path_, {1});
    // The log was not cleared in between, so a size still at 1 means the repeated call added
    // nothing.
    EXPECT_EQ(notes_.size(), 1u);

    // An undo step made with the path selected; the selection emptied; then undo and redo.
    handle([&](const Message& m, Suites& s) {
        if (m.is(CW_CALLER_TOOL, CW_SEL_MOUSE_DOWN)) {
            CWArt art = nullptr;
            // Creating an object changes the document, which gives undo a step to take back. This
            // handler does nothing on mouse up, so the path is still selected when the step ends.
            s.art().artNew(CW_ART_PATH, CW_PLACE_ABOVE, nullptr, &art);
        }
        if (m.is(CW_CALLER_NOTIFIER, CW_SEL_NOTIFY)) notes_.push_back(changed);
        return CW_OK;
    });
    bench().select({path_});
    bench().mouseDown(5, 5);
    bench().mouseUp(5, 5);
    // Undo must find a selection that differs from the one it restores, or there would be no
    // change to notify.
    bench().selectNone();
    notes_.clear();
    ASSERT_TRUE(bench().undo());
    EXPECT_EQ(bench().selection(), std::vector<wb::ArtId>{path_});
    EXPECT_EQ(notes_, (std::vector<std::string>{changed}));
    // Emptied again for the same reason: undo left the path selected, and redo restoring it would
    // otherwise change nothing.
    bench().selectNone();
    notes_.clear();
    ASSERT_TRUE(bench().redo());
    EXPECT_EQ(notes_, (std::vector<std::string>{changed}));
}

TEST_F(MessagesTest, InactiveNotifiersReceiveNothing) {
    handle([&](const Message& m, Suites& s) {
        if (m.is(CW_CALLER_TOOL, CW_SEL_MOUSE_DOWN))
            for (const wb::NotifierInfo& n : bench().notifiers()) s.notifier().notifierSetActive(n.handle, 0);
        if (m.caller == CW_CALLER_NOTIFIER) notes_.push_back(m.selector);
        return CW_OK;
    });
    // The click has to come first, as its mouse down is what deactivates the notifiers; the
    // modifier change would otherwise still be delivered.
    bench().click(1, 1);
    EXPECT_EQ(bench().setModifiers(CW_MOD_OPTION), CW_OK);
    EXPECT_TRUE(notes_.empty());
}

TEST_F(MessagesTest, TheTraceHasOneRecordPerMessageAsJson) {
    bench().clearTrace();
    std::vector<std::string> lines;
    bench().setTraceSink([&](const wb::TraceRecord& r) { lines.push_back(wb::traceRecordJson(r)); });
    bench().select({path_});
    bench().trackCursor(100, 900);
    // Two user actions give two records, although the module receives more messages than that:
    // what an action sets off, such as the Draw after tracking, is nested in its record under
    // followUps.
    ASSERT_EQ(lines.size(), 2u);
    const auto selectRecord = nlohmann::json::parse(lines[0]);
    // A selection made by the user is no message to the module, so the workbench itself stands as
    // the caller.
    EXPECT_EQ(selectRecord["caller"], "Workbench");
    EXPECT_EQ(selectRecord["selection"], nlohmann::json::array({path_}));
    const auto record = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(record["caller"], CW_CALLER_TOOL);
    EXPECT_EQ(record["selector"], CW_SEL_TRACK_CURSOR);
    EXPECT_EQ(record["target"], TM_TOOL_LINE);
    EXPECT_EQ(record["result"], 0);
    EXPECT_EQ(record["cursor"], 100);
    EXPECT_EQ(record["invalidated"], nlohmann::json::parse("[[10, 20, 30, 40]]"));
    // Five entries for the handler's five drawer calls between create and destroy: colour, line,
    // colour code, rectangle and text.
    EXPECT_EQ(record["annotations"][TM_TOOL_LINE].size(), 5u);
    EXPECT_EQ(record["annotations"][TM_TOOL_LINE][1]["kind"], "line");
    EXPECT_EQ(record["followUps"][0]["selector"], CW_SEL_DRAW);
    EXPECT_EQ(bench().trace().size(), 2u);
    // The sink refers to the local lines, which ends with this function while the workbench lives
    // on, so it is removed here.
    bench().setTraceSink({});
}

struct ModifierCase {
    const char* text;
    uint16_t bits;
};

TEST(Modifiers, NamesAndNumbers) {
    // Numbers are taken in hexadecimal with 0x and in decimal without it: "2048" gives 0x800. A
    // numeric bit needs no name to be accepted.
    const ModifierCase cases[] = {
        {"shift", CW_MOD_SHIFT},
        {"option+command", CW_MOD_OPTION | CW_MOD_COMMAND},
        {"capslock+shift", CW_MOD_CAPSLOCK | CW_MOD_SHIFT},
        {"0x200", 0x200},
        {"2048", 0x800},
    };
    for (const ModifierCase& c : cases) EXPECT_EQ(wb::parseModifiers(c.text), c.bits) << c.text;
    // In turn: nothing at all, an empty part after the plus, an unknown name, a prefix without
    // digits, a number beyond 16 bits (0x1FFFF is 131071, the limit 65535), and letters after
    // digits.
    for (const char* bad : {"", "shift+", "alt", "0x", "0x1FFFF", "12abc"})
        EXPECT_THROW(wb::parseModifiers(bad), wb::Error) << bad;
    // Caps lock has no notification bit, so four modifiers go in and three come out.
    EXPECT_EQ(wb::notificationModifiers(CW_MOD_SHIFT | CW_MOD_COMMAND | CW_MOD_OPTION | CW_MOD_CAPSLOCK),
              uint32_t{CW_NOTIFY_MOD_SHIFT | CW_NOTIFY_MOD_COMMAND | CW_NOTIFY_MOD_OPTION});
}

}  // namespace
}  // namespace cwtest
