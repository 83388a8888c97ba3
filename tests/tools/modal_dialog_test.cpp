// The modal dialog base through the About dialog, the one dialog built on it so far: its init,
// notify and draw callbacks reach the dialog object, and an error inside any of them stays
// inside the module (init reports its code, notify and draw drop it).
#include "resource_ids.h"
#include "workbench_fixture.h"

#include <algorithm>

namespace {

constexpr const char* kAboutItem = "HelpAboutCurvewright";
constexpr const char* kAboutDialog = "AboutDialog";

using ModalDialog = cwtest::ModuleTest;

bool DrewPicture(const wb::DialogRecord& record) {
    return std::any_of(record.drawn.begin(), record.drawn.end(), [](const wb::Primitive& p) {
        return p.kind == wb::Primitive::Kind::Picture && p.resourceId == resources::kPictureAbout;
    });
}

wb::DialogStep Press(int32_t item) { return {wb::DialogStep::Kind::Press, item, 0.0}; }

TEST_F(ModalDialog, CallbacksReachTheDialogObject) {
    // Between messages the module holds only the basic suite it keeps from Reload to Unload.
    const int heldBetweenMessages = bench().suitesHeld();
    bench().queueDialog(kAboutDialog, {Press(resources::AboutDialog::kWebAddress), Press(CW_ITEM_OK)});
    ASSERT_EQ(bench().runMenu(kAboutItem), CW_OK);
    ASSERT_EQ(bench().dialogsShown().size(), 1u);
    const wb::DialogRecord& record = bench().dialogsShown().front();
    EXPECT_EQ(record.name, kAboutDialog);
    EXPECT_EQ(record.closedBy, CW_ITEM_OK);
    EXPECT_TRUE(DrewPicture(record));            // draw callback, after the default drawing
    EXPECT_EQ(bench().openedUrls().size(), 1u);  // notify callback, before the default
    EXPECT_EQ(bench().callDepth(), 0);
    EXPECT_EQ(bench().suitesHeld(), heldBetweenMessages);
}

TEST_F(ModalDialog, FailingInitClosesTheDialogAtOnce) {
    const int heldBetweenMessages = bench().suitesHeld();
    bench().failOperation({"dialogGetItem", 42, 1, true, nullptr});
    ASSERT_EQ(bench().runMenu(kAboutItem), 42);  // the dialog that could not open is the message's failure
    ASSERT_EQ(bench().dialogsShown().size(), 1u);
    EXPECT_EQ(bench().dialogsShown().front().closedBy, CW_ITEM_CANCEL);
    EXPECT_FALSE(DrewPicture(bench().dialogsShown().front()));
    EXPECT_EQ(bench().callDepth(), 0);
    EXPECT_EQ(bench().suitesHeld(), heldBetweenMessages);
}

// The callbacks find their object with dialogGetUserData: the first call is the init's, the
// second the draw's, the third the first notification's. A drawing that failed only looks
// wrong; a notification that failed is the message's failure once the dialog has closed.
TEST_F(ModalDialog, FailingDrawIsDroppedFailingNotifyReported) {
    struct Case {
        int failingCall;
        bool pictureDrawn;
        CWResult result;
    };
    const int heldBetweenMessages = bench().suitesHeld();
    for (const Case& c : {Case{2, false, CW_OK}, Case{3, true, 42}}) {
        SCOPED_TRACE("dialogGetUserData call " + std::to_string(c.failingCall));
        bench().clearFailures();
        bench().failOperation({"dialogGetUserData", 42, c.failingCall, true, nullptr});
        bench().queueDialog(kAboutDialog, {Press(CW_ITEM_OK)});
        ASSERT_EQ(bench().runMenu(kAboutItem), c.result);
        const wb::DialogRecord& record = bench().dialogsShown().back();
        // A notification that failed never reached the default handling; the OK the host presses
        // after the answer's steps closes the dialog.
        EXPECT_EQ(record.closedBy, CW_ITEM_OK);
        EXPECT_EQ(DrewPicture(record), c.pictureDrawn);
        EXPECT_EQ(bench().callDepth(), 0);
        EXPECT_EQ(bench().suitesHeld(), heldBetweenMessages);
    }
}

}  // namespace

// A length beyond what a number field holds (it hands values out in single precision) is
// refused as it is typed: the field keeps its value and says why, OK then stores that value, and
// the store still reads back whole in the next run.
TEST_F(ModalDialog, ALengthTheFieldCannotHoldIsRefusedAndTheStoreStaysReadable) {
    struct Case {
        const char* dialog;
        int32_t lengthItem;
        const char* key;
        double stored;  // the default, kept
        bool fromMenu;  // Join Paths from the menu, else the fillet tool's options
    };
    const Case cases[] = {
        {"TTRFilletOptions", resources::TTRFilletOptions::kRadius, "FilletRadius", 50.0, false},
        {"JoinPathsDialog", resources::JoinPathsDialog::kWeldThreshold, "JoinWeldThreshold", 0.28, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::string refusal;
        std::vector<double> values;
        bench().setDialogDriver([&](wb::DialogSession& session) {
            EXPECT_EQ(session.name(), c.dialog);
            const auto value = [&] {
                for (const wb::DialogItemState& item : session.items())
                    if (item.id == c.lengthItem) return item.value;
                return -1.0;
            };
            values.push_back(value());
            try {
                session.apply({wb::DialogStep::Kind::Set, c.lengthItem, 1e39});
            } catch (const wb::Error& e) {
                refusal = e.what();
            }
            values.push_back(value());
            session.apply(Press(CW_ITEM_OK));
        });
        if (c.fromMenu) {
            cwtest::addPath(bench().mutableDocument(), {{0, 0}, {100, 0}});
            bench().selectAll();
            ASSERT_EQ(bench().runMenu("CurvewrightJoinPaths"), CW_OK);
        } else {
            ASSERT_EQ(bench().selectTool("CWR Fillet"), CW_OK);
            ASSERT_EQ(bench().editOptions(), CW_OK);
        }
        EXPECT_NE(refusal.find("cannot hold 1e+39"), std::string::npos) << refusal;
        ASSERT_EQ(values.size(), 2u);
        EXPECT_EQ(values[1], values[0]);
        EXPECT_NEAR(values[0], c.stored, 1e-6);
        EXPECT_EQ(bench().preference("Curvewright", c.key), wb::PrefValue(c.stored));
    }
    bench().unloadModule();
    const std::unique_ptr<wb::Workbench> next = secondWorkbench();
    EXPECT_EQ(next->preference("Curvewright", "FilletRadius"), wb::PrefValue(50.0));
    EXPECT_TRUE(reported().empty()) << reported().front();
}
