// The transition choice and dispatch order of the tools' state machine, on a small machine of its
// own: the rules hold for every table, so they are checked once here, without a host. The real
// tables are exercised through the workbench in the other tests.
#include "framework/fsm_tool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Tools::FsmMachine;
using Tools::FsmState;
using Tools::FsmTransition;
using Tools::ToolEvent;

// Records which actions ran, in order.
struct Recorder {
    std::string log;
    bool acceptFirst = false;
    bool acceptSecond = false;

    void enter0(const ToolEvent&) { log += "enter0 "; }
    void enter1(const ToolEvent&) { log += "enter1 "; }
    void enter2(const ToolEvent&) { log += "enter2 "; }
    void enter3(const ToolEvent&) { log += "enter3 "; }
    void exit0(const ToolEvent&) { log += "exit0 "; }
    void during1(const ToolEvent&) { log += "during1 "; }
    void actionA(const ToolEvent&) { log += "A "; }
    void actionB(const ToolEvent&) { log += "B "; }
    void actionC(const ToolEvent&) { log += "C "; }
    void throwing(const ToolEvent&) { throw std::runtime_error("action failed"); }
    bool guardFirst(const ToolEvent&) {
        log += "g1 ";
        return acceptFirst;
    }
    bool guardSecond(const ToolEvent&) {
        log += "g2 ";
        return acceptSecond;
    }
};

using R = Recorder;

const FsmState<R> kStates[] = {
    {0, &R::enter0, nullptr, &R::exit0},
    {1, &R::enter1, &R::during1, nullptr},
    {2, &R::enter2, nullptr, nullptr},
    {3, &R::enter3, nullptr, nullptr},
};

// From state 0 on a down event: an unguarded match, a guarded one, another unguarded one and a
// second guarded one, in that order.
const FsmTransition<R> kTransitions[] = {
    {0, Tools::MouseDownEvent, nullptr, &R::actionA, 1},  {0, Tools::MouseDownEvent, &R::guardFirst, &R::actionB, 2},
    {0, Tools::MouseDownEvent, nullptr, &R::actionC, 3},  {0, Tools::MouseDownEvent, &R::guardSecond, &R::actionA, 1},
    {0, Tools::MouseUpEvent, nullptr, &R::actionA, 99},  // no state 99: ignored
    {0, Tools::MouseDragEvent, nullptr, &R::throwing, 1},
};

FsmMachine<R> MachineFor(R& recorder) { return FsmMachine<R>{&recorder, &Tools::KindOfEvent, kStates, kTransitions}; }

ToolEvent Event(int32_t kind) { return ToolEvent{kind, nullptr}; }

struct ChoiceCase {
    bool acceptFirst;
    bool acceptSecond;
    int32_t target;
    std::string log;  // what ran, from the guards to the target's entry
};
void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << "{accept first " << c.acceptFirst << ", accept second " << c.acceptSecond << "}";
}

class TransitionChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The first guard that accepts wins even over earlier unguarded matches; with every guard
// rejecting, the last unguarded match wins. Guards after an accepting one are not asked.
TEST_P(TransitionChoice, FirstAcceptingGuardElseLastUnguarded) {
    const ChoiceCase& c = GetParam();
    Recorder recorder;
    recorder.acceptFirst = c.acceptFirst;
    recorder.acceptSecond = c.acceptSecond;
    FsmMachine<R> machine = MachineFor(recorder);
    machine.enterFirstState(Event(Tools::MouseDownEvent));
    recorder.log.clear();
    machine.dispatch(Event(Tools::MouseDownEvent));
    ASSERT_NE(machine.current, nullptr);
    EXPECT_EQ(machine.current->id, c.target);
    EXPECT_EQ(recorder.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(Guards, TransitionChoice,
                         ::testing::Values(ChoiceCase{false, false, 3, "g1 g2 exit0 C enter3 "},
                                           ChoiceCase{true, false, 2, "g1 exit0 B enter2 "},
                                           ChoiceCase{true, true, 2, "g1 exit0 B enter2 "},
                                           ChoiceCase{false, true, 1, "g1 g2 exit0 A enter1 "}));

TEST(StateMachine, FirstEventEntersTheFirstStateBeforeDispatch) {
    Recorder recorder;
    FsmMachine<R> machine = MachineFor(recorder);
    EXPECT_EQ(machine.current, nullptr);
    machine.enterFirstState(Event(Tools::TrackCursorEvent));
    machine.dispatch(Event(Tools::TrackCursorEvent));  // no transition for it: stays
    machine.runDuring(Event(Tools::TrackCursorEvent));
    ASSERT_NE(machine.current, nullptr);
    EXPECT_EQ(machine.current->id, 0);
    EXPECT_EQ(recorder.log, "enter0 ");
}

TEST(StateMachine, DuringRunsInTheStateReachedByTheEvent) {
    Recorder recorder;
    recorder.acceptSecond = true;
    FsmMachine<R> machine = MachineFor(recorder);
    machine.enterFirstState(Event(Tools::MouseDownEvent));
    recorder.log.clear();
    machine.dispatch(Event(Tools::MouseDownEvent));
    machine.runDuring(Event(Tools::MouseDownEvent));
    EXPECT_EQ(recorder.log, "g1 g2 exit0 A enter1 during1 ");
}

TEST(StateMachine, TransitionToAnUnknownStateIsIgnored) {
    Recorder recorder;
    FsmMachine<R> machine = MachineFor(recorder);
    machine.enterFirstState(Event(Tools::MouseUpEvent));
    recorder.log.clear();
    machine.dispatch(Event(Tools::MouseUpEvent));
    ASSERT_NE(machine.current, nullptr);
    EXPECT_EQ(machine.current->id, 0);
    EXPECT_EQ(recorder.log, "");
}

// The state changes only after the exit and transition actions ran.
TEST(StateMachine, ThrowingTransitionActionKeepsTheState) {
    Recorder recorder;
    FsmMachine<R> machine = MachineFor(recorder);
    machine.enterFirstState(Event(Tools::MouseDragEvent));
    EXPECT_THROW(machine.dispatch(Event(Tools::MouseDragEvent)), std::runtime_error);
    ASSERT_NE(machine.current, nullptr);
    EXPECT_EQ(machine.current->id, 0);
}

}  // namespace
