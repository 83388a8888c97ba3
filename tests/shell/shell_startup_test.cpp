// Startup and registration as the host sees them: tools with their palette groups and tool sets,
// menu items, annotators, notifiers, and what a refusing or failing host leaves behind.
#include "resource_ids.h"
#include "shell_fixture.h"

namespace cwtest {
namespace {

// Stands for no leader within these tables, where 0 is a valid index. The tests translate it to
// the host's CW_NO_TOOL_LEADER before comparing.
constexpr int kNoLeader = -1;

// What the host should hold for one tool. A row's position counts: it is the order of
// registration, and toolsetLeader refers to other rows by index.
struct ExpectedTool {
    const char* title;
    const char* tooltip;
    const char* iconName;
    int iconNumber;
    int toolsetLeader;  // index of the leading tool, or kNoLeader
};
// Each follower names the first tool of its set, not the one before it: row 6 points to 4, not to
// 5, and rows 7 and 13 both point to 2. A row put in the middle shifts these indexes and the tool
// numbers used in the tests below.
constexpr ExpectedTool kExpectedTools[] = {
    {"CWR Circle by 2 or 3 points", "Circle by 2 or 3 points", "ToolCircleTTR", 2, kNoLeader},
    {"CWR Tangent Circle", "Tangent Circle", "ToolCircleTTR", 1, 0},
    {"CWR Fillet", "Fillet", "ToolCircleTTR", 3, kNoLeader},
    {"CWR Curvature circle", "Curvature circle", "ToolCircleTTR", 4, 0},
    {"CWR Extend curve with line", "Extend curve with line", "ToolExtendLine", 5, kNoLeader},
    {"CWR Extend curve with arc", "Extend curve with arc", "ToolExtendArc", 6, 4},
    {"CWR Extend curve smoothly", "Extend curve smoothly", "ToolExtendSmooth", 7, 4},
    {"CWR Connect", "Connect", "ToolJoin", 8, 2},
    {"CWR Trim", "Trim", "ToolTrim", 9, kNoLeader},
    {"CWR Arc center-start-end", "Arc center-start-end", "ToolArcCSE", 10, kNoLeader},
    {"CWR Arc by three points", "Arc by three points", "ToolArc3Pt", 11, 9},
    {"CWR Arc start-end-direction", "Arc start-end-direction", "ToolArcSED", 12, 9},
    {"CWR Orient", "Orient", "ToolJoin", 13, kNoLeader},
    {"CWR Straighten", "Straighten", "ToolJoin", 14, 2},
};
constexpr int kToolCount = static_cast<int>(std::size(kExpectedTools));

// The criteria matter only for items with autoUpdate; the other rows leave them zero and the test
// does not compare them.
struct ExpectedMenuItem {
    const char* name;
    const char* group;
    const char* text;
    bool autoUpdate;
    std::array<int32_t, 6> criteria;
};
// In order of registration. The test that refuses the second menuAddItem relies on About being the
// second row.
constexpr ExpectedMenuItem kExpectedMenuItems[] = {
    {kJoinItem, "Objects Paths Popup", "Join &Paths", true, {0, 0, 0x18000000, 0, 0, 0}},
    {kAboutItem, "About", "About Curvewright", false, {}},
    {kHelpItem, "Help Menu", "Curvewright Help", false, {}},
};

struct ExpectedNotifier {
    const char* name;
    const char* type;
};
// Also in order of registration, so that refusing the second notifierAdd leaves just the first row
// registered.
constexpr ExpectedNotifier kExpectedNotifiers[] = {
    {"CurvewrightSelChanged", CW_NOTIFY_SELECTION_CHANGED},
    {kModifierNotifier, CW_NOTIFY_TOOL_MODIFIERS_CHANGED},
    {"CurvewrightDocumentChangedNotifier", CW_NOTIFY_DOCUMENT_CHANGED},
};

using StartupTest = ShellTest;

TEST_F(StartupTest, RegistersEveryToolWithItsPaletteGroupAndToolSet) {
    load();
    ASSERT_EQ(bench.tools().size(), std::size(kExpectedTools));
    for (int i = 0; i < kToolCount; ++i) {
        SCOPED_TRACE(kExpectedTools[i].title);
        const ExpectedTool& expected = kExpectedTools[i];
        EXPECT_EQ(tool(i).title, expected.title);
        EXPECT_EQ(tool(i).tooltip, expected.tooltip);
        EXPECT_EQ(tool(i).iconName, expected.iconName);
        EXPECT_EQ(tool(i).iconBase, resources::kIconBase);
        EXPECT_EQ(tool(i).iconNumber, expected.iconNumber);
        EXPECT_EQ(tool(i).options, 1);
        // Every tool shares the palette slot of the first one.
        EXPECT_EQ(tool(i).groupLeader, i == 0 ? CW_NO_TOOL_LEADER : tool(0).number);
        // The table holds row indexes while the host holds tool numbers, so the leader's index is
        // first looked up as the number the host gave that tool.
        EXPECT_EQ(tool(i).toolsetLeader,
                  expected.toolsetLeader == kNoLeader ? CW_NO_TOOL_LEADER : tool(expected.toolsetLeader).number);
    }
}

TEST_F(StartupTest, RegistersTheMenuItemsInTheirGroups) {
    load();
    ASSERT_EQ(bench.menuItems().size(), std::size(kExpectedMenuItems));
    for (size_t i = 0; i < std::size(kExpectedMenuItems); ++i) {
        const ExpectedMenuItem& expected = kExpectedMenuItems[i];
        SCOPED_TRACE(expected.name);
        const wb::MenuItemInfo& item = bench.menuItems()[i];
        EXPECT_EQ(item.name, expected.name);
        EXPECT_EQ(item.group, expected.group);
        EXPECT_EQ(item.text, expected.text);
        EXPECT_EQ(item.options, expected.autoUpdate ? 1 : 0);
        EXPECT_EQ(item.autoUpdate, expected.autoUpdate);
        // Action and criteria are looked at only where the module asks for automatic updates.
        if (expected.autoUpdate) {
            EXPECT_EQ(item.autoUpdateAction, 1);
            EXPECT_EQ(item.criteria, expected.criteria);
        }
    }
    // Both host strings of every item were given back.
    EXPECT_EQ(bench.liveCounts().strings, 0);
}

TEST_F(StartupTest, AnnotatorsAndNotifiersStartSwitchedOff) {
    load();
    // There is one annotator for each tool, in the same order and named after the tool's title,
    // which lets one table serve both.
    ASSERT_EQ(bench.annotators().size(), std::size(kExpectedTools));
    for (int i = 0; i < kToolCount; ++i) {
        EXPECT_EQ(bench.annotators()[static_cast<size_t>(i)].name, kExpectedTools[i].title);
        EXPECT_FALSE(bench.annotators()[static_cast<size_t>(i)].active) << kExpectedTools[i].title;
    }
    ASSERT_EQ(bench.notifiers().size(), std::size(kExpectedNotifiers));
    for (size_t i = 0; i < std::size(kExpectedNotifiers); ++i) {
        EXPECT_EQ(bench.notifiers()[i].name, kExpectedNotifiers[i].name);
        EXPECT_EQ(bench.notifiers()[i].type, kExpectedNotifiers[i].type);
        EXPECT_FALSE(bench.notifiers()[i].active) << kExpectedNotifiers[i].name;
    }
    EXPECT_EQ(bench.suitesHeld(), 1);  // the basic suite kept since Reload
    // The workbench must have had nothing to report about the module's calls during startup.
    EXPECT_TRUE(bench.diagnostics().empty());
}

TEST_F(StartupTest, SelectingAToolSwitchesOnOnlyItsAnnotator) {
    load();
    ASSERT_EQ(bench.selectTool(kExpectedTools[0].title), CW_OK);
    for (int i = 0; i < kToolCount; ++i) {
        // The comparison covers the whole list, so it fails both when the chosen tool's annotator
        // stays off and when another one comes on.
        EXPECT_EQ(bench.annotators()[static_cast<size_t>(i)].active, i == 0) << kExpectedTools[i].title;
    }
}

// The leader is the first earlier tool of the same key whose number the host gives.
TEST_F(StartupTest, ToolWhoseNumberCannotBeHadLeadsNoToolSet) {
    constexpr int kRefusedTool = 2;
    bool armed = false;
    // The failure has to name the tool's handle, which exists only once the third tool has been
    // added. The hook waits for that moment and then arms the failure once; from then on each
    // request for this tool's number is refused.
    bench.setOperationHook("toolAdd", [&] {
        if (!armed && bench.tools().size() == kRefusedTool + 1) {
            bench.failOperation({"toolGetNumber", CW_ERR_NOT_FOUND, 1, false, bench.tools()[kRefusedTool].handle});
            armed = true;
        }
    });
    load();
    ASSERT_TRUE(armed);
    ASSERT_EQ(bench.tools().size(), std::size(kExpectedTools));
    // Connect would normally follow tool 2. Since that tool's number cannot be had, Connect starts
    // the set itself, and Straighten then follows Connect.
    EXPECT_EQ(tool(7).toolsetLeader, CW_NO_TOOL_LEADER);
    EXPECT_EQ(tool(13).toolsetLeader, tool(7).number);
    // Having no readable number does not keep the tool out of the shared palette slot, as it only
    // needs the number of tool 0 for that.
    EXPECT_EQ(tool(kRefusedTool).groupLeader, tool(0).number);
    EXPECT_EQ(tool(7).groupLeader, tool(0).number);
    EXPECT_EQ(tool(5).toolsetLeader, tool(4).number);
}

TEST_F(StartupTest, RefusedMenuItemIsNeverAddressedAndTheOthersWork) {
    // Refuses the second menuAddItem, which is About, and only that call.
    bench.failOperation({"menuAddItem", CW_ERR_NOT_FOUND, 2, true, nullptr});
    load();
    ASSERT_EQ(bench.findMenuItem(kAboutItem), nullptr);
    ASSERT_NE(bench.findMenuItem(kHelpItem), nullptr);
    ASSERT_NE(bench.findMenuItem(kJoinItem), nullptr);

    // The refused item's handle is 0: a message addressed to 0 finds no command.
    AnyMessage message = MessageTo(bench, nullptr);
    // The message is answered with CW_OK and no dialog opens, so an item that was never registered
    // is not matched through its empty handle.
    EXPECT_EQ(bench.callPIMain(CW_CALLER_MENU, CW_SEL_GO, &message), CW_OK);
    EXPECT_TRUE(bench.dialogsShown().empty());

    EXPECT_EQ(bench.runMenu(kHelpItem), CW_OK);
    EXPECT_EQ(bench.openedUrls().size(), 1u);
    EXPECT_EQ(bench.runMenu(kJoinItem), CW_OK);
}

TEST_F(StartupTest, RefusedAnnotatorLeavesTheToolWorking) {
    // The first annotator belongs to the first tool, so the other tools keep theirs.
    bench.failOperation({"annotatorAdd", CW_ERR_NOT_FOUND, 1, true, nullptr});
    load();
    EXPECT_EQ(bench.annotators().size(), std::size(kExpectedTools) - 1);
    // Selecting the tool without an annotator and then another one covers switching both on and
    // off where there is nothing to switch.
    EXPECT_EQ(bench.selectTool(kExpectedTools[0].title), CW_OK);
    EXPECT_EQ(bench.selectTool(kExpectedTools[1].title), CW_OK);
}

// A host failure during startup is handed back unchanged, with the suites released; what was
// registered before stays.
TEST_F(StartupTest, RefusedNotifierEndsStartupWithTheHostsCode) {
    // The value only has to be recognisable, so that a code replaced on its way out by one of the
    // shell's own would show.
    constexpr CWResult kHostCode = 42;
    bench.failOperation({"notifierAdd", kHostCode, 2, true, nullptr});
    try {
        load();
        // FAIL returns from the test and throws nothing, so the catch below sees only the module's
        // error.
        FAIL() << "startup succeeded";
    } catch (const wb::ModuleError& error) {
        EXPECT_EQ(error.code(), kHostCode);
    }
    // The first notifier was accepted before the second was refused and is not taken back.
    EXPECT_EQ(bench.notifiers().size(), 1u);
    // Tools and menu items are complete because they are registered before the notifiers.
    EXPECT_EQ(bench.tools().size(), std::size(kExpectedTools));
    EXPECT_EQ(bench.menuItems().size(), std::size(kExpectedMenuItems));
    EXPECT_EQ(bench.suitesHeld(), 1);  // only the basic suite kept since Reload
    // The module still answers menu calls after the failed startup.
    EXPECT_EQ(bench.runMenu(kHelpItem), CW_OK);
    EXPECT_EQ(bench.openedUrls().size(), 1u);
}

// Switching a new notifier, annotator or menu item's updates is no less a host call: refused,
// startup ends with the host's code instead of leaving a notifier on.
TEST_F(StartupTest, RefusedSwitchEndsStartupWithTheHostsCode) {
    constexpr CWResult kHostCode = 42;
    for (const char* operation : {"notifierSetActive", "annotatorSetActive", "menuSetAutoUpdate"}) {
        SCOPED_TRACE(operation);
        // Each operation gets its own workbench, so neither a module already loaded nor an earlier
        // failure can affect the next round.
        wb::Workbench fresh(QuietOptions());
        fresh.failOperation({operation, kHostCode, 1, true, nullptr});
        try {
            fresh.loadModule(cwtest::modulePath());
            // Unlike FAIL, this does not return, so the remaining operations are still tried.
            ADD_FAILURE() << "startup succeeded";
        } catch (const wb::ModuleError& error) {
            EXPECT_EQ(error.code(), kHostCode);
        }
    }
}

// One way for startup to fail. The kind decides which fields count: an allocation has no name, and
// a refused suite ignores nth.
struct StartupFailure {
    const char* what;
    enum class Kind { Operation, Allocation, Suite } kind;
    const char* name;  // operation or suite
    int nth;
    CWResult expected;
};
// A code from the host, here 42, comes out unchanged, a failed allocation becomes out of memory,
// and a missing suite becomes bad parameter. Allocation 1 is the globals and allocation 2 the
// first tool, so the rows depend on the order in which startup allocates.
const StartupFailure kStartupFailures[] = {
    {"host string refused", StartupFailure::Kind::Operation, "ustrFromText", 1, 42},
    {"string copy refused", StartupFailure::Kind::Operation, "ustrCopy", 2, 42},
    {"globals not allocated", StartupFailure::Kind::Allocation, nullptr, 1, CW_ERR_OUT_OF_MEMORY},
    {"a tool not allocated", StartupFailure::Kind::Allocation, nullptr, 2, CW_ERR_OUT_OF_MEMORY},
    {"no notifier suite", StartupFailure::Kind::Suite, "AI Notifier Suite", 0, CW_ERR_BAD_PARAMETER},
    {"no tool suite", StartupFailure::Kind::Suite, "AI Tool Suite", 0, CW_ERR_BAD_PARAMETER},
};

// Adds the failure table to the usual fixture, so every row runs with a workbench of its own.
class StartupFailureTest : public ShellTest, public ::testing::WithParamInterface<StartupFailure> {};

TEST_P(StartupFailureTest, IsReturnedAsItsCodeWithEverySuiteReleased) {
    const StartupFailure& failure = GetParam();
    switch (failure.kind) {
        case StartupFailure::Kind::Operation:
            bench.failOperation({failure.name, failure.expected, failure.nth, true, nullptr});
            break;
        case StartupFailure::Kind::Allocation:
            bench.failAllocation(failure.nth, true);
            break;
        case StartupFailure::Kind::Suite:
            bench.refuseSuite(failure.name);
            break;
    }
    // No row expects CW_OK, so a startup that wrongly succeeds fails the comparison below without
    // a check of its own.
    CWResult code = CW_OK;
    try {
        load();
    } catch (const wb::ModuleError& error) {
        code = error.code();
    }
    EXPECT_EQ(code, failure.expected);
    EXPECT_EQ(bench.suitesHeld(), 1);  // the basic suite kept since Reload
    // Strings made before the failure must be given back too, as in the row where the second copy
    // is refused after earlier strings already exist.
    EXPECT_EQ(bench.liveCounts().strings, 0);
    EXPECT_TRUE(bench.diagnostics().empty());
}

// Test names are made from the rows, and googletest needs them to be unique, so each new row needs
// a description of its own.
INSTANTIATE_TEST_SUITE_P(Failures, StartupFailureTest, ::testing::ValuesIn(kStartupFailures), NameFromWhat());

}  // namespace
}  // namespace cwtest
