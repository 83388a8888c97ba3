// Module life cycle in the workbench: loading, registries, unload/reload with kept globals,
// shutdown, and the balance of suites and host blocks.
#include "bench_test.h"

#include <gmock/gmock.h>

#include <fstream>

namespace cwtest {
namespace {

using ::testing::HasSubstr;

// Flattens the trace to "caller/selector" strings in recorded order, so a test compares the whole
// sequence at once and a missing, extra or misplaced message fails it.
std::vector<std::string> selectors(const wb::Workbench& bench) {
    std::vector<std::string> out;
    for (const wb::TraceRecord& r : bench.trace()) out.push_back(r.caller + "/" + r.selector);
    return out;
}

TEST_F(BenchTest, StartupRegistersWhatTheModuleAdds) {
    const auto& tools = bench().tools();
    // Asserted rather than expected, because the lines below index up to tools[2] and must not run
    // on a shorter list.
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0].title, TM_TOOL_LINE);
    EXPECT_EQ(tools[0].iconName, TM_ICON_NAME);
    EXPECT_EQ(tools[0].iconBase, TM_ICON_BASE);
    EXPECT_EQ(tools[0].iconNumber, 1);
    // The leaders are compared with the number the host gave the first tool, so the test does not
    // depend on which numbers are handed out.
    EXPECT_EQ(tools[1].groupLeader, tools[0].number);
    EXPECT_EQ(tools[1].toolsetLeader, tools[0].number);
    EXPECT_EQ(tools[2].toolsetLeader, CW_NO_TOOL_LEADER);
    ASSERT_EQ(bench().menuItems().size(), 1u);
    const wb::MenuItemInfo& menu = bench().menuItems()[0];
    EXPECT_EQ(menu.name, TM_MENU_NAME);
    EXPECT_EQ(menu.group, TM_MENU_GROUP);
    EXPECT_EQ(menu.text, TM_MENU_TEXT);
    EXPECT_TRUE(menu.autoUpdate);
    EXPECT_EQ(menu.criteria[2], 0x18000000);
    ASSERT_EQ(bench().annotators().size(), 3u);
    for (const wb::AnnotatorInfo& a : bench().annotators()) EXPECT_FALSE(a.active) << a.name;
    ASSERT_EQ(bench().notifiers().size(), 2u);
    EXPECT_EQ(bench().notifiers()[1].type, CW_NOTIFY_TOOL_MODIFIERS_CHANGED);
    ASSERT_EQ(bench().actions().size(), 1u);
    EXPECT_EQ(bench().actions()[0].keys.size(), 2u);
    EXPECT_EQ(bench().actions()[0].keys[0].label, "Weld: ");
    // The trace is not cleared first: both records come from the load that happened before the
    // test body. Reload precedes Startup even on a first load.
    EXPECT_EQ(selectors(bench()), (std::vector<std::string>{"SP Access/Reload", "SP Interface/Startup"}));
    // Within a message every acquisition was handed back; the kept basic suite stays out.
    EXPECT_EQ(bench().suitesHeld(), 1);
    EXPECT_EQ(bench().liveCounts().strings, 0);
}

TEST_F(BenchTest, ReloadHandsBackTheGlobalsWithoutStartup) {
    bench().clearTrace();
    const size_t tools = bench().tools().size();
    bench().reloadModule();
    EXPECT_EQ(selectors(bench()), (std::vector<std::string>{"SP Access/Unload", "SP Access/Reload"}));
    auto* globals = static_cast<TMGlobals*>(bench().keptGlobals());
    ASSERT_NE(globals, nullptr);
    EXPECT_EQ(globals->magic, TM_GLOBALS_MAGIC);
    // Reload has been sent twice by now, at the first load and here, yet only the second one
    // counts. Startup was not sent again, so its counter keeps the 1 from the first load.
    EXPECT_EQ(globals->reloads, 1);
    EXPECT_EQ(globals->startups, 1);
    EXPECT_EQ(bench().tools().size(), tools);   // the registrations survive the unload
    EXPECT_EQ(bench().liveCounts().blocks, 1);  // the globals block lives on in the host
}

TEST_F(BenchTest, ShutdownBalancesSuitesAndFreesTheGlobals) {
    bench().clearTrace();
    bench().shutdown();
    // Shutdown has to come before Unload, the reverse of loading, where Reload precedes Startup.
    EXPECT_EQ(selectors(bench()), (std::vector<std::string>{"SP Interface/Shutdown", "SP Access/Unload"}));
    EXPECT_FALSE(bench().moduleLoaded());
    // One suite and one block stay held while the module is loaded; both counts must fall to 0
    // here, or the module kept something past its end.
    EXPECT_EQ(bench().suitesHeld(), 0);
    EXPECT_EQ(bench().liveCounts().blocks, 0);
    EXPECT_TRUE(bench().tools().empty());
    // A new run starts with Startup again.
    bench().clearTrace();
    bench().loadModule(testModulePath());
    EXPECT_EQ(selectors(bench()), (std::vector<std::string>{"SP Access/Reload", "SP Interface/Startup"}));
}

TEST_F(BenchTest, AStartupFailureIsAModuleErrorAndLeavesTheModuleLoaded) {
    bench().shutdown();
    // The failure is armed before the load because Startup runs inside loadModule. The 2 selects
    // the second notifierAdd call: the first succeeds, which is why one notifier is left at the
    // end.
    bench().failOperation({"notifierAdd", 0x12345678, 2, true, nullptr});
    try {
        bench().loadModule(testModulePath());
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // cannot mistake it for the expected error.
        FAIL() << "loadModule succeeded";
    } catch (const wb::ModuleError& e) {
        EXPECT_EQ(e.code(), 0x12345678);
        EXPECT_THAT(e.what(), HasSubstr("\"SP Interface\"/\"Startup\""));
        EXPECT_THAT(e.what(), HasSubstr("0x12345678"));
    }
    EXPECT_TRUE(bench().moduleLoaded());
    EXPECT_EQ(bench().notifiers().size(), 1u);  // the first notifier was added before
}

TEST_F(BenchTest, LoadingAMissingModuleNamesIt) {
    // The module loaded earlier has to go first; otherwise moduleLoaded at the end would speak of
    // that one and not of the failed load.
    bench().shutdown();
    const std::filesystem::path missing = temp_.path() / "no-such-module.so";
    try {
        bench().loadModule(missing);
        FAIL() << "loadModule succeeded";
    } catch (const wb::Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(missing.string()));
    }
    EXPECT_FALSE(bench().moduleLoaded());
}

TEST_F(BenchTest, OnlyOneWorkbenchHoldsAModule) {
    // The second workbench gets its own preferences file, so the module is the one thing the two
    // compete for.
    wb::Workbench other(testOptions(temp_.path() / "other.json"));
    EXPECT_THROW(other.loadModule(testModulePath()), wb::Error);
}

TEST_F(BenchTest, ADamagedResourceBundleIsAClearError) {
    bench().shutdown();
    // The bundle is found by the module's file name, copied-module.so leading to
    // copied-module.resources.json, so a copy can be given a bad bundle while the real module's
    // files stay untouched.
    const std::filesystem::path copy = temp_.path() / "copied-module.so";
    std::filesystem::copy_file(testModulePath(), copy);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before loadModule reads it.
    std::ofstream(temp_.path() / "copied-module.resources.json") << "{\"dialogs\": {\"x\": {}}}";
    try {
        bench().loadModule(copy);
        FAIL() << "loadModule succeeded";
    } catch (const wb::Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("copied-module.resources.json"));
        EXPECT_THAT(e.what(), HasSubstr("\"x\" is not a resource number"));
    }
}

TEST_F(BenchTest, ToolSelectionSendsDeselectSelectAndReselect) {
    bench().clearTrace();
    std::vector<std::string> seen;
    handle([&](const Message& m, Suites&) {
        if (m.caller == CW_CALLER_TOOL) seen.push_back(m.selector + " " + toolTitle(bench(), m.header().target));
        return CW_OK;
    });
    bench().selectTool(TM_TOOL_LINE);
    bench().selectTool(TM_TOOL_PROBE);
    bench().selectTool(TM_TOOL_PROBE);
    // With no tool selected yet, the first call sends Select alone. Changing tools sends Deselect
    // to the old tool before Select to the new one, and choosing the current tool again sends just
    // Reselect.
    EXPECT_EQ(seen, (std::vector<std::string>{"AI Select Test Line", "AI Deselect Test Line", "AI Select Test Probe",
                                              "AI Reselect Test Probe"}));
    EXPECT_THROW(bench().selectTool("No such tool"), wb::Error);
}

}  // namespace
}  // namespace cwtest
