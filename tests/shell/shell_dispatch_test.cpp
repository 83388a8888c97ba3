// Dispatch, the host bracket and the life cycle, observed from the host: which messages reach an
// object, which suites are held when, what a failure returns, and what unloading, reloading and
// shutting down leave behind.
#include "resource_ids.h"
#include "shell_fixture.h"

#include <algorithm>
#include <iterator>

namespace cwtest {
namespace {

constexpr const char* kFirstTool = "CWR Circle by 2 or 3 points";  // snaps its pointer
constexpr const char* kTangentCircleTool = "CWR Tangent Circle";   // does not snap
// Listens to the modifier keys while selected.
constexpr const char* kSubscribingTool = "CWR Arc center-start-end";
// Position from 0 in bench.annotators() of the annotator that becomes active when kSubscribingTool
// is selected. It depends on the order in which annotators are added, so an annotator added before
// it shifts the number.
constexpr size_t kSubscribingToolIndex = 9;
constexpr const char* kHelpUrl = "https://curvewright.example.org/help/";
constexpr const char* kProductUrl = "https://curvewright.example.org/";
// A made-up address that matches no registered object. The module may compare it with its handles
// but has nothing to find behind it.
const void* const kUnknownHandle = reinterpret_cast<const void*>(uintptr_t{0x7ffe0001});

// An event with every field zero. MessageTo leaves the record's event pointer null, so tool
// messages built by hand point here instead.
const CWEvent kNoButtons{};

// True also for an empty list. The two names are the suites a call may acquire for itself even
// when its message reaches no object; any other name means that some handler started work.
bool OnlyTheBracketSuites(const std::vector<std::string>& acquired) {
    return std::all_of(acquired.begin(), acquired.end(), [](const std::string& name) {
        return name == "SP Blocks Suite" || name == "AI Unicode String Suite";
    });
}

// ---- messages that reach nobody ------------------------------------------------------------

enum class Target { Unknown, FirstTool, FirstAnnotator, HelpItem };
// One message that must have no effect. The target is an enum rather than a handle because handles
// exist only after the module is loaded, while the table is built before any test runs.
// NameFromWhat turns `what` into the test's name, with each character that is not a letter or
// digit becoming '_', so the texts must still differ after that.
struct Unaddressed {
    const char* what;
    const char* caller;
    const char* selector;
    Target target;
};
// Most rows break one part of an otherwise deliverable message: the handle, the selector or the
// caller. In the last row all three are known, yet an update sent to a menu item must still do
// nothing.
const Unaddressed kUnaddressed[] = {
    {"tool message to an unknown tool", CW_CALLER_TOOL, CW_SEL_SELECT, Target::Unknown},
    {"unknown tool selector", CW_CALLER_TOOL, "AI Bogus", Target::FirstTool},
    {"drawing for an unknown annotator", CW_CALLER_ANNOTATION, CW_SEL_DRAW, Target::Unknown},
    {"unknown annotation selector", CW_CALLER_ANNOTATION, "AI Bogus", Target::FirstAnnotator},
    {"notification of an unknown notifier", CW_CALLER_NOTIFIER, CW_SEL_NOTIFY, Target::Unknown},
    {"menu message to an unknown item", CW_CALLER_MENU, CW_SEL_GO, Target::Unknown},
    {"unknown menu selector", CW_CALLER_MENU, "AI Bogus", Target::HelpItem},
    {"unknown access selector", CW_CALLER_ACCESS, "Bogus", Target::HelpItem},
    {"unknown interface selector", CW_CALLER_INTERFACE, "Bogus", Target::HelpItem},
    {"unknown caller", "Bogus Caller", CW_SEL_GO, Target::HelpItem},
    {"update of a menu item", CW_CALLER_MENU, CW_SEL_UPDATE, Target::HelpItem},
};

class UnaddressedTest : public ShellTest, public ::testing::WithParamInterface<Unaddressed> {};

TEST_P(UnaddressedTest, ReturnsZeroAndCallsNothing) {
    load();
    // A subscriber exists, so a stray notification would have someone to reach.
    ASSERT_EQ(bench.selectTool(kSubscribingTool), CW_OK);
    ASSERT_EQ(bench.selectTool(kTangentCircleTool), CW_OK);

    // The handle is looked up here, after load(), and Target::Unknown keeps the initial value.
    const void* target = kUnknownHandle;
    switch (GetParam().target) {
        case Target::Unknown:
            break;
        case Target::FirstTool:
            target = tool(0).handle;
            break;
        case Target::FirstAnnotator:
            target = bench.annotators().at(0).handle;
            break;
        case Target::HelpItem:
            target = menuItem(kHelpItem).handle;
            break;
    }
    // Taken after loading and selecting, so that the suites those steps acquired do not count
    // against the message under test.
    const auto before = RegistryCounts(bench);
    const std::vector<wb::AnnotatorInfo> annotatorsBefore = bench.annotators();
    AnyMessage message = MessageTo(bench, target);
    message.tool.event = &kNoButtons;

    EXPECT_EQ(bench.callPIMain(GetParam().caller, GetParam().selector, &message), CW_OK);
    const std::vector<std::string> acquired = AcquiredSince(bench, before);
    EXPECT_TRUE(OnlyTheBracketSuites(acquired)) << "acquired " << ::testing::PrintToString(acquired);
    EXPECT_TRUE(bench.openedUrls().empty());
    EXPECT_TRUE(bench.dialogsShown().empty());
    // Compares flag by flag with the copy taken before the call, so an annotator switched on and
    // one switched off both show.
    for (size_t i = 0; i < annotatorsBefore.size(); ++i) {
        EXPECT_EQ(bench.annotators()[i].active, annotatorsBefore[i].active);
    }
    EXPECT_EQ(bench.suitesHeld(), 1);  // the kept basic suite
}

INSTANTIATE_TEST_SUITE_P(Messages, UnaddressedTest, ::testing::ValuesIn(kUnaddressed), NameFromWhat());

using DispatchTest = ShellTest;

// Without its basic suite the module cannot compare the message's names or reach the host.
TEST_F(DispatchTest, MessageWithoutBasicSuiteIsRefused) {
    load();
    // The handle is a real one, so the refusal can only come from the missing basic suite, not
    // from an unknown target.
    AnyMessage message = MessageTo(bench, menuItem(kHelpItem).handle);
    message.d.basic = nullptr;
    EXPECT_EQ(bench.callPIMain(CW_CALLER_MENU, CW_SEL_GO, &message), CW_ERR_BAD_PARAMETER);
    EXPECT_EQ(bench.callPIMain(CW_CALLER_MENU, CW_SEL_GO, nullptr), CW_ERR_BAD_PARAMETER);
    EXPECT_TRUE(bench.openedUrls().empty());
}

TEST_F(DispatchTest, HelpOpensTheHelpPage) {
    load();
    EXPECT_EQ(bench.runMenu(kHelpItem), CW_OK);
    EXPECT_EQ(bench.openedUrls(), std::vector<std::string>{kHelpUrl});
    EXPECT_TRUE(bench.dialogsShown().empty());
}

TEST_F(DispatchTest, AboutShowsItsDialogAndOpensTheProductPageWithoutClosing) {
    load();
    // The steps are queued before the menu command because the dialog runs inside it. The web
    // address is pressed first: if that closed the dialog, closedBy would not be CW_ITEM_OK.
    bench.queueDialog("AboutDialog", {{wb::DialogStep::Kind::Press, resources::AboutDialog::kWebAddress, 0.0},
                                      {wb::DialogStep::Kind::Press, CW_ITEM_OK, 0.0}});
    EXPECT_EQ(bench.runMenu(kAboutItem), CW_OK);
    ASSERT_EQ(bench.dialogsShown().size(), 1u);
    const wb::DialogRecord& dialog = bench.dialogsShown()[0];
    EXPECT_EQ(dialog.resourceId, resources::AboutDialog::kResource);
    EXPECT_EQ(dialog.closedBy, CW_ITEM_OK);
    EXPECT_EQ(bench.openedUrls(), std::vector<std::string>{kProductUrl});
    const auto picture = std::find_if(dialog.drawn.begin(), dialog.drawn.end(),
                                      [](const auto& p) { return p.kind == wb::Primitive::Kind::Picture; });
    ASSERT_NE(picture, dialog.drawn.end());
    EXPECT_EQ(picture->resourceId, resources::kPictureAbout);
    ASSERT_EQ(picture->points.size(), 1u);
    EXPECT_EQ(picture->points[0].x, 50);
    EXPECT_EQ(picture->points[0].y, 0);
}

// ---- the host bracket ------------------------------------------------------------------------

// A message the host sends while the module is inside one of its calls uses the suites the outer
// call acquired; only the outermost return releases them.
TEST_F(DispatchTest, NestedCallsShareOneRegistry) {
    load();
    // Loading has already used these suites, so the test compares differences from here and not
    // absolute counts.
    const wb::SuiteCounts accessBefore = bench.suiteCounts("SP Access Suite");
    const wb::SuiteCounts blocksBefore = bench.suiteCounts("SP Blocks Suite");
    bool nested = false;
    // Starts at a value that is not CW_OK, so the check below passes only if the nested call
    // really returned success.
    CWResult nestedResult = -1;
    wb::SuiteCounts accessAfterNested, blocksAfterNested;
    // The hook runs while the outer Help command is still inside the module. The flag is set
    // before the nested call because that call is a Help command too and reaches the same
    // operation; without it the hook would recurse. The counts are read inside the hook, since the
    // outer call has released its suites by the time runMenu returns.
    bench.setOperationHook("accessGetPluginAccess", [&] {
        if (nested) return;
        nested = true;
        AnyMessage message = MessageTo(bench, menuItem(kHelpItem).handle);
        nestedResult = bench.callPIMain(CW_CALLER_MENU, CW_SEL_GO, &message);
        accessAfterNested = bench.suiteCounts("SP Access Suite");
        blocksAfterNested = bench.suiteCounts("SP Blocks Suite");
    });

    EXPECT_EQ(bench.runMenu(kHelpItem), CW_OK);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nestedResult, CW_OK);
    // If the counts were 3 acquired and 3 released before, they must be 4 and 3 here: the outer
    // call acquired once, the nested call added nothing and its return released nothing. After the
    // outer return they are 4 and 4.
    EXPECT_EQ(accessAfterNested.acquired, accessBefore.acquired + 1);
    EXPECT_EQ(accessAfterNested.released, accessBefore.released);
    EXPECT_EQ(blocksAfterNested.acquired, blocksBefore.acquired + 1);
    EXPECT_EQ(blocksAfterNested.released, blocksBefore.released);
    EXPECT_EQ(bench.suiteCounts("SP Access Suite").released, accessBefore.released + 1);
    EXPECT_EQ(bench.suiteCounts("SP Blocks Suite").released, blocksBefore.released + 1);
    // One page from the nested command and one from the outer, which still finishes its work.
    EXPECT_EQ(bench.openedUrls().size(), 2u);
}

// A nested call that fails returns the host's code and leaves the outer call's suites alone.
TEST_F(DispatchTest, FailingNestedCallKeepsTheOuterRegistry) {
    // The nested result starts as CW_OK, so finding this number in it proves that the code passed
    // through the module unchanged.
    constexpr CWResult kHostCode = 42;
    load();
    // This tool snaps its pointer, so tracking the cursor with it reaches the snapTrack operation
    // that is made to fail below.
    ASSERT_EQ(bench.selectTool(kFirstTool), CW_OK);
    const wb::SuiteCounts accessBefore = bench.suiteCounts("SP Access Suite");
    bool nested = false;
    CWResult nestedResult = CW_OK;
    int heldAfterNested = 0;
    bench.setOperationHook("accessGetPluginAccess", [&] {
        if (nested) return;
        nested = true;
        // Armed only here, just before the nested message, so the failure falls within the nested
        // call.
        bench.failOperation({"snapTrack", kHostCode, 1, true, nullptr});
        AnyMessage message = MessageTo(bench, tool(0).handle);
        message.tool.cursor = {100.0f, 100.0f};
        message.tool.event = &kNoButtons;
        nestedResult = bench.callPIMain(CW_CALLER_TOOL, CW_SEL_TRACK_CURSOR, &message);
        heldAfterNested = bench.suitesHeld();
    });

    EXPECT_EQ(bench.runMenu(kHelpItem), CW_OK);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nestedResult, kHostCode);
    EXPECT_GT(heldAfterNested, 1);  // the outer call still holds its suites
    EXPECT_EQ(bench.suiteCounts("SP Access Suite").acquired, accessBefore.acquired + 1);
    EXPECT_EQ(bench.suitesHeld(), 1);
    // The outer command opens its page although the call nested in it failed.
    EXPECT_EQ(bench.openedUrls().size(), 1u);
    EXPECT_TRUE(bench.diagnostics().empty());
}

TEST_F(DispatchTest, SuitesAreReleasedLastToFirst) {
    load();
    // One snapshot of all registry counts per release, plus a last one after the command.
    // Neighbouring snapshots differ by one release: three releases give four snapshots and three
    // pairs.
    std::vector<std::vector<wb::SuiteCounts>> beforeEachRelease;
    bench.setOperationHook("basicReleaseSuite", [&] { beforeEachRelease.push_back(RegistryCounts(bench)); });
    EXPECT_EQ(bench.runMenu(kAboutItem), CW_OK);
    // The hook is removed first, so the closing snapshot is the only one added from here on.
    bench.setOperationHook("basicReleaseSuite", {});
    beforeEachRelease.push_back(RegistryCounts(bench));

    std::vector<size_t> releasedSlots;
    for (size_t k = 0; k + 1 < beforeEachRelease.size(); ++k) {
        for (size_t slot = 0; slot < kRegistryOrder.size(); ++slot) {
            // The slot whose released count changed is the suite given back in this step. A
            // release of a suite outside kRegistryOrder, such as the basic suite, adds no slot.
            if (beforeEachRelease[k + 1][slot].released != beforeEachRelease[k][slot].released) {
                releasedSlots.push_back(slot);
            }
        }
    }
    // With fewer releases the order check below would prove little.
    ASSERT_GE(releasedSlots.size(), 3u);
    // Ascending when read backwards means descending in time, for example slots 14, 10, 0.
    EXPECT_TRUE(std::is_sorted(releasedSlots.rbegin(), releasedSlots.rend()));
    // The sort check lets equal neighbours pass, so this one rules out a suite released twice.
    EXPECT_EQ(std::adjacent_find(releasedSlots.begin(), releasedSlots.end()), releasedSlots.end());
    EXPECT_EQ(releasedSlots.back(), 0u);  // "SP Blocks Suite"
    EXPECT_EQ(bench.suitesHeld(), 1);
}

TEST_F(DispatchTest, RefusedSuiteFailsOnlyItsUsers) {
    // Refused before loading, so the module never gets to hold this suite.
    bench.refuseSuite("AI Cursor Snap Suite");
    load();
    // Selecting works without the snap suite; only tracking the cursor needs it.
    ASSERT_EQ(bench.selectTool(kFirstTool), CW_OK);
    EXPECT_EQ(bench.trackCursor(100.0f, 100.0f), CW_ERR_BAD_PARAMETER);
    ASSERT_EQ(bench.selectTool(kTangentCircleTool), CW_OK);
    EXPECT_EQ(bench.trackCursor(100.0f, 100.0f), CW_OK);
    EXPECT_EQ(bench.runMenu(kHelpItem), CW_OK);
    // The failed call must not leave behind the suites it did acquire.
    EXPECT_EQ(bench.suitesHeld(), 1);
}

// ---- life cycle ------------------------------------------------------------------------------

template <class Info>
std::vector<const void*> HandlesOf(const std::vector<Info>& infos) {
    // Keeps the list's order, so comparing two results checks both the handles and their
    // positions.
    std::vector<const void*> handles;
    for (const Info& info : infos) handles.push_back(info.handle);
    return handles;
}

// Throws for an unknown name instead of returning false, because a misspelt name would otherwise
// satisfy a check that the notifier is inactive.
bool NotifierActive(const wb::Workbench& bench, std::string_view name) {
    for (const wb::NotifierInfo& notifier : bench.notifiers()) {
        if (notifier.name == name) return notifier.active;
    }
    throw wb::Error("no notifier " + std::string(name));
}

using LifecycleTest = ShellTest;

TEST_F(LifecycleTest, UnloadSilencesSubscribersAndReloadRebuildsWithTheSameHandles) {
    load();
    ASSERT_EQ(bench.selectTool(kSubscribingTool), CW_OK);
    ASSERT_TRUE(NotifierActive(bench, kModifierNotifier));
    // The handles are copied out before the unload, to be compared with the lists after the
    // reload.
    const auto tools = HandlesOf(bench.tools());
    const auto menus = HandlesOf(bench.menuItems());
    const auto annotators = HandlesOf(bench.annotators());
    const auto notifiers = HandlesOf(bench.notifiers());

    bench.unloadModule();
    EXPECT_NE(bench.keptGlobals(), nullptr);
    // No notification may reach the destroyed tools.
    EXPECT_FALSE(NotifierActive(bench, kModifierNotifier));
    // Unloading also gives back the basic suite that a loaded module keeps, so the held count
    // drops to 0 and not to the usual 1.
    EXPECT_EQ(bench.suiteCounts("SP Basic Suite").acquired, bench.suiteCounts("SP Basic Suite").released);
    EXPECT_EQ(bench.suitesHeld(), 0);

    bench.loadModule(cwtest::modulePath());  // Reload with the kept globals, no Startup
    // Totals over both loads: 14 is what the first load added, and a reload that registered its
    // tools again would bring it to 28.
    EXPECT_EQ(bench.callCount("toolAdd"), 14);
    EXPECT_EQ(bench.callCount("menuAddItem"), 3);
    EXPECT_EQ(bench.callCount("annotatorAdd"), 14);
    EXPECT_EQ(bench.callCount("notifierAdd"), 3);
    EXPECT_EQ(HandlesOf(bench.tools()), tools);
    EXPECT_EQ(HandlesOf(bench.menuItems()), menus);
    EXPECT_EQ(HandlesOf(bench.annotators()), annotators);
    EXPECT_EQ(HandlesOf(bench.notifiers()), notifiers);

    // The rebuilt objects answer under the old handles.
    ASSERT_EQ(bench.selectTool(kTangentCircleTool), CW_OK);
    // This tool was already selected before the unload. Choosing another one in between makes this
    // a new selection, which must switch on its annotator and its notifier again.
    ASSERT_EQ(bench.selectTool(kSubscribingTool), CW_OK);
    EXPECT_TRUE(bench.annotators().at(kSubscribingToolIndex).active);
    EXPECT_TRUE(NotifierActive(bench, kModifierNotifier));
    EXPECT_EQ(bench.runMenu(kHelpItem), CW_OK);
    EXPECT_EQ(bench.openedUrls().size(), 1u);
    EXPECT_TRUE(bench.diagnostics().empty());
}

TEST_F(LifecycleTest, ShutdownGivesBackEveryBlockAndSuite) {
    load();
    ASSERT_EQ(bench.selectTool(kSubscribingTool), CW_OK);  // subscriber storage on the host heap
    // Unlike an unload, which leaves the globals with the host, a shutdown must free that block
    // too, so no live block remains.
    bench.shutdown();
    EXPECT_EQ(bench.liveCounts().blocks, 0);
    EXPECT_EQ(bench.suitesHeld(), 0);
    EXPECT_TRUE(bench.diagnostics().empty());
}

TEST_F(LifecycleTest, ReloadWithoutGlobalsCreatesNothing) {
    // Opens the module without the usual start, so the Reload sent next finds no globals from an
    // earlier session.
    bench.openModule(cwtest::modulePath());
    EXPECT_EQ(bench.sendLifecycle(CW_CALLER_ACCESS, CW_SEL_RELOAD), CW_OK);
    EXPECT_EQ(bench.suitesHeld(), 1);  // the kept basic suite
    EXPECT_EQ(bench.liveCounts().blocks, 0);
    EXPECT_TRUE(bench.tools().empty());
    EXPECT_EQ(bench.sendLifecycle(CW_CALLER_ACCESS, CW_SEL_UNLOAD), CW_OK);
    // Nothing was built, so the unload has no globals to hand to the host.
    EXPECT_EQ(bench.keptGlobals(), nullptr);
    EXPECT_EQ(bench.suitesHeld(), 0);
}

}  // namespace
}  // namespace cwtest
