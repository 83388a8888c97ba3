// Modal dialogs from the resource bundle, answered by the dialog driver.
#include "bench_test.h"

#include <gmock/gmock.h>

namespace cwtest {
namespace {

using ::testing::HasSubstr;
using Step = wb::DialogStep;

// What the module's side of the test dialog saw.
struct DialogState {
    std::string name = "TestDialog";
    int32_t resource = 500;
    int32_t unit = CW_UNIT_POINTS;
    CWResult initResult = CW_OK;
    CWResult modalResult = -1;
    int32_t itemHit = -1;
    std::vector<std::string> notifications;  // "item: value"
    const CWDialogSuite* dialog = nullptr;
    const CWItemSuite* item = nullptr;
    const CWADMNotifierSuite* notifier = nullptr;
};
DialogState* g_state = nullptr;

CWItem itemOf(CWDialog dialog, int32_t id) {
    CWItem item = nullptr;
    g_state->dialog->dialogGetItem(dialog, id, &item);
    return item;
}

void onNotify(CWDialog dialog, CWADMNotifier notifier) {
    CWItem item = nullptr;
    g_state->notifier->admNotifierGetItem(notifier, &item);
    int32_t id = 0;
    g_state->item->itemGetId(item, &id);
    std::string seen = std::to_string(id);
    if (id == 3) {
        float value = 0;
        g_state->item->itemGetFloat(item, &value);
        seen += ": " + std::to_string(value);
    } else if (id >= 4 && id <= 6) {
        int32_t on = 0;
        g_state->item->itemGetBoolean(item, &on);
        seen += ": " + std::to_string(on);
    }
    if (g_state->notifier->admNotifierIsType(notifier, CW_NOTIFY_TEXT_SELECTION_CHANGED) != 0)
        seen += " (typed)";
    else if (g_state->notifier->admNotifierIsType(notifier, CW_NOTIFY_USER_CHANGED) == 0)
        seen += " (not a user change)";
    g_state->notifications.push_back(seen);
    if (id == 8)  // "Apply" switches the check box off
        g_state->item->itemEnable(itemOf(dialog, 4), 0);
    g_state->dialog->dialogDefaultNotify(dialog, notifier);
}

CWResult onInit(CWDialog dialog) {
    g_state->dialog->dialogSetNotifyProc(dialog, onNotify);
    g_state->dialog->dialogSetText(dialog, "Renamed");
    CWItem field = itemOf(dialog, 3);
    g_state->item->itemSetUnits(field, g_state->unit);
    g_state->item->itemSetPrecision(field, 2);
    g_state->item->itemSetFloat(field, 25.4f);
    g_state->item->itemSetBoolean(itemOf(dialog, 4), 1);
    g_state->item->itemSetBoolean(itemOf(dialog, 5), 1);
    return g_state->initResult;
}

class DialogTest : public BenchTest {
protected:
    void SetUp() override {
        BenchTest::SetUp();
        g_state = &state_;
        handle([&](const Message& m, Suites& s) {
            if (!m.is(CW_CALLER_MENU, CW_SEL_GO)) return CW_OK;
            state_.dialog = &s.dialog();
            state_.item = &s.item();
            state_.notifier = &s.admNotifier();
            state_.modalResult = s.dialog().dialogModal(m.header().plugin, state_.name.c_str(), state_.resource, 0,
                                                        onInit, &state_, 0, &state_.itemHit);
            return CW_OK;
        });
    }
    void TearDown() override {
        g_state = nullptr;
        BenchTest::TearDown();
    }

    const wb::DialogRecord& lastDialog() { return bench().dialogsShown().back(); }
    const wb::DialogItemState& itemOfRecord(int32_t id) {
        for (const wb::DialogItemState& item : lastDialog().items)
            if (item.id == id) return item;
        throw std::runtime_error("no item");
    }

    DialogState state_;
};

TEST_F(DialogTest, WithNoAnswerQueuedTheDialogIsConfirmedAsItOpened) {
    ASSERT_EQ(bench().runMenu(TM_MENU_NAME), CW_OK);
    EXPECT_EQ(state_.modalResult, CW_OK);
    EXPECT_EQ(state_.itemHit, CW_ITEM_OK);
    EXPECT_EQ(state_.notifications, std::vector<std::string>{"1"});
    EXPECT_EQ(lastDialog().name, "TestDialog");
    EXPECT_EQ(lastDialog().title, "Renamed");
    EXPECT_EQ(lastDialog().closedBy, CW_ITEM_OK);
    EXPECT_EQ(itemOfRecord(3).text, "25.40 pt");
    EXPECT_TRUE(itemOfRecord(4).checked);
    EXPECT_EQ(bench().trace().back().dialogs, std::vector<std::string>{"TestDialog"});
}

TEST_F(DialogTest, QueuedStepsArriveInOrderAsUserChanges) {
    state_.unit = CW_UNIT_MILLIMETERS;
    bench().queueDialog(
        "TestDialog",
        {{Step::Kind::Set, 3, 10.0}, {Step::Kind::Check, 4, 0}, {Step::Kind::Check, 6, 1}, {Step::Kind::Press, 2, 0}});
    bench().runMenu(TM_MENU_NAME);
    // 10 mm typed into a millimetre field is 28.3465 points for the module. The field reports
    // the typing first, then the user change that commits it.
    EXPECT_EQ(state_.notifications,
              (std::vector<std::string>{"3: 28.346457 (typed)", "3: 28.346457", "4: 0", "6: 1", "2"}));
    EXPECT_EQ(state_.itemHit, CW_ITEM_CANCEL);
    EXPECT_EQ(itemOfRecord(3).text, "10.00 mm");
    EXPECT_FALSE(itemOfRecord(5).checked);  // radio buttons of a group exclude each other
    EXPECT_TRUE(itemOfRecord(6).checked);
    EXPECT_EQ(bench().queuedDialogs(), 0u);
}

TEST_F(DialogTest, StepsThatLeaveTheDialogOpenEndWithOK) {
    bench().queueDialog("TestDialog", {{Step::Kind::Press, 4, 0}});
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(state_.notifications, (std::vector<std::string>{"4: 0", "1"}));
    EXPECT_EQ(state_.itemHit, CW_ITEM_OK);
}

TEST_F(DialogTest, AnAnswerForAnotherDialogIsAnError) {
    bench().queueDialog("OtherDialog", {{Step::Kind::Press, 1, 0}});
    try {
        bench().runMenu(TM_MENU_NAME);
        FAIL() << "no error";
    } catch (const wb::Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"TestDialog\" opened while the queued answer is for \"OtherDialog\""));
    }
    EXPECT_EQ(state_.itemHit, CW_ITEM_CANCEL);
    EXPECT_EQ(bench().queuedDialogs(), 1u);
}

// Dropped answers are not used: the next dialog gets the answer queued after them.
TEST_F(DialogTest, DroppedAnswersAreNotUsed) {
    bench().queueDialog("OtherDialog", {{Step::Kind::Press, 1, 0}});
    bench().queueDialog("TestDialog", {{Step::Kind::Press, 1, 0}});
    bench().dropQueuedDialogs();
    EXPECT_EQ(bench().queuedDialogs(), 0u);
    bench().queueDialog("TestDialog", {{Step::Kind::Press, 2, 0}});
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(state_.itemHit, CW_ITEM_CANCEL);
    EXPECT_EQ(bench().queuedDialogs(), 0u);
}

struct BadStepCase {
    const char* name;
    std::vector<Step> steps;
    const char* message;
};

TEST_F(DialogTest, BadStepsAreClearErrors) {
    const BadStepCase cases[] = {
        {"unknown item", {{Step::Kind::Press, 99, 0}}, "there is no item 99 of dialog \"TestDialog\""},
        {"number into a check box", {{Step::Kind::Set, 4, 1}}, "item 4 of dialog \"TestDialog\" is not a number field"},
        {"check a field", {{Step::Kind::Check, 3, 1}}, "is not a check box or radio button"},
        {"a number the field cannot hold",
         {{Step::Kind::Set, 3, 1e39}},
         "item 3 of dialog \"TestDialog\" cannot hold 1e+39"},
        {"check with 2", {{Step::Kind::Check, 4, 2}}, "can only be checked with 0 or 1"},
        {"disabled item",
         {{Step::Kind::Press, 8, 0}, {Step::Kind::Check, 4, 1}},
         "item 4 of dialog \"TestDialog\" is disabled"},
        {"step after closing",
         {{Step::Kind::Press, 1, 0}, {Step::Kind::Check, 4, 1}},
         "closed before all queued steps"},
    };
    for (const BadStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        bench().queueDialog("TestDialog", c.steps);
        try {
            bench().runMenu(TM_MENU_NAME);
            ADD_FAILURE() << "no error";
        } catch (const wb::Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        EXPECT_NE(state_.itemHit, -1);  // the dialog was closed all the same
        state_.itemHit = -1;
    }
}

TEST_F(DialogTest, ADriverAnswersInsteadOfTheQueue) {
    std::vector<wb::DialogItemState> seen;
    bench().setDialogDriver([&](wb::DialogSession& session) {
        seen = session.items();
        EXPECT_EQ(session.name(), "TestDialog");
        EXPECT_EQ(session.title(), "Renamed");
        session.apply({Step::Kind::Set, 3, 2.5});
        session.apply({Step::Kind::Press, 2, 0});
        EXPECT_TRUE(session.closed());
    });
    bench().runMenu(TM_MENU_NAME);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[2].text, "25.40 pt");
    EXPECT_EQ(state_.itemHit, CW_ITEM_CANCEL);
    EXPECT_EQ(state_.notifications, (std::vector<std::string>{"3: 2.500000 (typed)", "3: 2.500000", "2"}));
}

TEST_F(DialogTest, AFailingInitClosesTheDialogAtOnce) {
    state_.initResult = 0x494E4954;
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(state_.modalResult, 0x494E4954);
    EXPECT_EQ(state_.itemHit, CW_ITEM_CANCEL);
    EXPECT_TRUE(state_.notifications.empty());
}

TEST_F(DialogTest, AMissingTemplateIsNotFound) {
    state_.resource = 999;
    bench().runMenu(TM_MENU_NAME);
    EXPECT_EQ(state_.modalResult, CW_ERR_NOT_FOUND);
    EXPECT_TRUE(bench().dialogsShown().empty());
}

}  // namespace
}  // namespace cwtest
