// The built plug-in module in the workbench: it loads, registers its tools and commands, and
// goes through unload, reload and shutdown with every suite and host object handed back.
#include "workbench_fixture.h"

#include <gmock/gmock.h>

namespace cwtest {
namespace {

using RealModuleTest = ModuleTest;

constexpr size_t kToolCount = 14;
constexpr size_t kMenuCount = 3;

TEST_F(RealModuleTest, StartupRegistersTheToolsAndCommands) {
    ASSERT_EQ(bench().tools().size(), kToolCount);
    EXPECT_NE(bench().findTool("CWR Fillet"), nullptr);
    EXPECT_NE(bench().findMenuItem("CurvewrightJoinPaths"), nullptr);
    EXPECT_EQ(bench().menuItems().size(), kMenuCount);
    for (const wb::AnnotatorInfo& annotator : bench().annotators()) EXPECT_FALSE(annotator.active) << annotator.name;
    for (const wb::NotifierInfo& notifier : bench().notifiers()) EXPECT_FALSE(notifier.active) << notifier.name;
    EXPECT_THAT(bench().diagnostics(), ::testing::IsEmpty());
}

TEST_F(RealModuleTest, UnloadReloadAndShutdownHandEverythingBack) {
    const std::vector<wb::ToolInfo> before = bench().tools();
    bench().reloadModule();
    ASSERT_EQ(bench().tools().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(bench().tools()[i].handle, before[i].handle);
    ASSERT_EQ(bench().selectTool("CWR Arc by three points"), CW_OK);
    bench().shutdown();
    EXPECT_EQ(bench().suitesHeld(), 0);
    const wb::LiveCounts live = bench().liveCounts();
    EXPECT_EQ(live.blocks, 0);
    EXPECT_EQ(live.hits, 0);
    EXPECT_EQ(live.strings, 0);
    EXPECT_EQ(live.memoryHandles, 0);
    EXPECT_EQ(live.dictionaries, 0);
    EXPECT_EQ(live.drawers, 0);
    EXPECT_THAT(bench().diagnostics(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace cwtest
