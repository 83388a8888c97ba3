// Failure injection, refused suites, allocation failure, nested calls, and the counters tests
// use to check how the module uses suites.
#include "bench_test.h"

#include <gmock/gmock.h>

namespace cwtest {
namespace {

using ::testing::HasSubstr;

// Makes the host fail on request and checks that exactly the chosen call, handle, suite or
// allocation is affected. SetUp provides one path and a handler that passes the menu message to
// action_; a test arranges the fault, sends the message and compares the results gathered inside
// it. The remaining tests cover a message nested in a host call and suite use outside one.
class FailureTest : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
        setDocument([&](wb::Document& d) { path_ = addPath(d, {{1, 1}, {2, 2}}); });
        handle([&](const Message& m, Suites& s) {
            if (m.is(CW_CALLER_MENU, CW_SEL_GO) && action_) return action_(m, s);
            return CW_OK;
        });
    }

    // Makes the same call several times within one message and returns each result in order. The
    // stored lambda refers to locals of this method, so action_ must be replaced before another
    // menu message is sent.
    std::vector<CWResult> countCalls(int times) {
        std::vector<CWResult> results;
        action_ = [&](const Message&, Suites& s) {
            for (int i = 0; i < times; ++i) {
                int16_t count = 0;
                results.push_back(s.path().pathGetSegmentCount(toHandle(path_), &count));
            }
            return CW_OK;
        };
        bench().runMenu(TM_MENU_NAME);
        return results;
    }

    wb::ArtId path_ = 0;
    std::function<CWResult(const Message&, Suites&)> action_;
};

constexpr CWResult kInjected = 0x494E4A31;  // 'INJ1'

TEST_F(FailureTest, AnOperationFailsOnceOrFromTheNthCallOn) {
    // Fails on the second call, once only; with false in place of true, the failure lasts from the
    // second call on.
    bench().failOperation({"pathGetSegmentCount", kInjected, 2, true, nullptr});
    EXPECT_EQ(countCalls(3), (std::vector<CWResult>{CW_OK, kInjected, CW_OK}));
    bench().clearFailures();
    // A rule counts calls from when it is set. Three were already made, yet the first call of the
    // new batch still succeeds.
    bench().failOperation({"pathGetSegmentCount", kInjected, 2, false, nullptr});
    EXPECT_EQ(countCalls(3), (std::vector<CWResult>{CW_OK, kInjected, kInjected}));
    // This counter runs on across both rules and includes the calls that failed.
    EXPECT_GE(bench().callCount("pathGetSegmentCount"), 6);
}

TEST_F(FailureTest, ASubjectLimitsTheRuleToOneHandle) {
    const CWToolHandle second = bench().tools()[1].handle;
    // The rule applies from the first call on, but only to the second tool's handle, so the tools
    // before and after it still answer.
    bench().failOperation({"toolGetNumber", kInjected, 1, false, second});
    std::vector<CWResult> results;
    action_ = [&](const Message&, Suites& s) {
        const auto& tools = s.need<CWToolSuite>(CW_TOOL_SUITE_NAME, CW_TOOL_SUITE_VERSION);
        for (const wb::ToolInfo& tool : bench().tools()) {
            int16_t number = 0;
            results.push_back(tools.toolGetNumber(tool.handle, &number));
        }
        return CW_OK;
    };
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(results, (std::vector<CWResult>{CW_OK, kInjected, CW_OK}));
}

TEST_F(FailureTest, ARefusedSuiteIsANullTable) {
    bench().refuseSuite(CW_SNAP_SUITE_NAME);
    const wb::SuiteCounts before = bench().suiteCounts(CW_ART_SUITE_NAME);
    CWResult refused = CW_OK, wrongVersion = CW_OK;
    // Starts as a non-null pointer, so the check for null shows that the refused call really
    // cleared it.
    const void* snapTable = &refused;
    const void* other = nullptr;
    action_ = [&](const Message& m, Suites& s) {
        refused = m.header().basic->basicAcquireSuite(CW_SNAP_SUITE_NAME, CW_SNAP_SUITE_VERSION, &snapTable);
        const void* ignored = nullptr;
        wrongVersion = m.header().basic->basicAcquireSuite(CW_ART_SUITE_NAME, CW_ART_SUITE_VERSION + 1, &ignored);
        other = s.get(CW_ART_SUITE_NAME, CW_ART_SUITE_VERSION);
        return CW_OK;
    };
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(refused, CW_ERR_NOT_FOUND);
    EXPECT_EQ(snapTable, nullptr);
    EXPECT_EQ(wrongVersion, CW_ERR_NOT_FOUND);
    EXPECT_NE(other, nullptr);
    // Only the successful acquire counts, not the one with the wrong version. The lambda does not
    // release the suite itself, yet the release has been counted once the message is over.
    EXPECT_EQ(bench().suiteCounts(CW_ART_SUITE_NAME).acquired, before.acquired + 1);
    EXPECT_EQ(bench().suiteCounts(CW_ART_SUITE_NAME).released, before.released + 1);
    EXPECT_EQ(bench().suiteCounts(CW_SNAP_SUITE_NAME).acquired, 0);
}

TEST_F(FailureTest, HostHeapAllocationCanFail) {
    bench().failAllocation(1, true);
    CWResult first = CW_OK, second = CW_OK;
    action_ = [&](const Message&, Suites& s) {
        void* a = nullptr;
        void* b = nullptr;
        first = s.blocks().blockAllocate(16, "", &a);
        second = s.blocks().blockAllocate(16, "", &b);
        // Only b is freed, because the failed allocation left no block behind; the live count must
        // end where it began.
        s.blocks().blockFree(b);
        return CW_OK;
    };
    const int live = bench().liveCounts().blocks;
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(first, CW_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(second, CW_OK);
    EXPECT_EQ(bench().liveCounts().blocks, live);
}

TEST_F(FailureTest, AHookSendsANestedMessageFromInsideAHostCall) {
    int depthInside = 0;
    int nested = 0;
    action_ = [&](const Message&, Suites& s) {
        // The first entry triggers the hook, which sends the same message again. The second takes
        // the other branch, which ends the recursion and sees a depth of 2.
        if (++nested == 1)
            s.document().docRedraw();
        else
            depthInside = bench().callDepth();
        return CW_OK;
    };
    bench().setOperationHook("docRedraw", [&] {
        CWMenuMessage message{bench().hostMessage(bench().menuItems()[0].handle)};
        bench().callPIMain(CW_CALLER_MENU, CW_SEL_GO, &message);
    });
    bench().clearTrace();
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(depthInside, 2);
    EXPECT_EQ(bench().callDepth(), 0);
    ASSERT_GE(bench().trace().size(), 2u);  // the nested message has a record of its own
    EXPECT_EQ(bench().trace()[0].selector, CW_SEL_GO);
}

TEST_F(FailureTest, DocumentOperationsOutsideAHostCallAreRefusedAndReported) {
    const void* table = nullptr;
    const CWBasicSuite* basic = bench().basicSuite();
    ASSERT_EQ(basic->basicAcquireSuite(CW_ART_SUITE_NAME, CW_ART_SUITE_VERSION, &table), CW_OK);
    CWArt art = nullptr;
    EXPECT_EQ(static_cast<const CWArtSuite*>(table)->artNew(CW_ART_PATH, CW_PLACE_ABOVE, nullptr, &art),
              CW_ERR_BAD_PARAMETER);
    basic->basicReleaseSuite(CW_ART_SUITE_NAME, CW_ART_SUITE_VERSION);
    // Checked with ASSERT because calling back() on an empty list is undefined.
    ASSERT_FALSE(diagnostics_.empty());
    EXPECT_THAT(diagnostics_.back(), HasSubstr("artNew called outside a host call"));
    // Releasing more than was acquired is reported too.
    basic->basicReleaseSuite(CW_ART_SUITE_NAME, CW_ART_SUITE_VERSION);
    EXPECT_THAT(diagnostics_.back(), HasSubstr("released more often than acquired"));
}

}  // namespace
}  // namespace cwtest
