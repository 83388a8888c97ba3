// The table-driven state machine behind every tool, and the handling of mouse and cursor
// messages it shares: snap, invalidate the old preview, step the machine, set the
// cursor, invalidate the new preview.
#pragma once

#include "framework/annotation.h"
#include "framework/base_tool.h"
#include "framework/tool_support.h"

#include <cstdint>
#include <span>

namespace Tools {

enum ToolEventKind : int32_t {
    MouseDownEvent = 0,
    MouseUpEvent = 1,
    MouseDragEvent = 2,
    TrackCursorEvent = 3,
};

// What the state machine sees: the kind and the tool message, whose cursor point has already
// been snapped (an event hook may still replace it).
struct ToolEvent {
    int32_t kind;
    CWToolMessage* message;
};

template <class T>
struct FsmState {
    using Action = void (T::*)(const ToolEvent&);
    int32_t id;
    Action entry;
    Action during;
    Action exit;
};

template <class T>
struct FsmTransition {
    using Guard = bool (T::*)(const ToolEvent&);
    using Action = void (T::*)(const ToolEvent&);
    int32_t from;
    int32_t event;
    Guard guard;
    Action action;
    int32_t to;
};

inline int32_t KindOfEvent(const ToolEvent& event) noexcept { return event.kind; }

// One tool's machine: constant tables of states and transitions, and the current state (none
// until the first event). Actions are member functions of the owner.
template <class T>
struct FsmMachine {
    T* owner;
    int32_t (*eventKind)(const ToolEvent&);
    std::span<const FsmState<T>> states;
    std::span<const FsmTransition<T>> transitions;
    const FsmState<T>* current = nullptr;

    void run(typename FsmState<T>::Action action, const ToolEvent& event) {
        if (action != nullptr) (owner->*action)(event);
    }

    void enterFirstState(const ToolEvent& event) {
        if (states.empty()) return;
        current = &states.front();
        run(current->entry, event);
    }

    // Among the transitions from the current state for this event kind, in table order: the
    // first whose guard accepts wins; failing that, the last unguarded one. A rejecting guard is
    // skipped; an unguarded match is only a fallback while guarded ones remain to be tried.
    const FsmTransition<T>* choose(const ToolEvent& event) {
        const int32_t kind = eventKind(event);
        const FsmTransition<T>* fallback = nullptr;
        for (const FsmTransition<T>& transition : transitions) {
            if (transition.from != current->id || transition.event != kind) continue;
            if (transition.guard == nullptr) {
                fallback = &transition;
            } else if ((owner->*transition.guard)(event)) {
                return &transition;
            }
        }
        return fallback;
    }

    const FsmState<T>* stateWithId(int32_t id) const {
        for (const FsmState<T>& state : states) {
            if (state.id == id) return &state;
        }
        return nullptr;
    }

    // Exit, transition action, then the target becomes current before its entry runs, so that a
    // throwing action leaves the machine where the actions had got to.
    void dispatch(const ToolEvent& event) {
        if (current == nullptr) return;
        const FsmTransition<T>* transition = choose(event);
        if (transition == nullptr) return;
        const FsmState<T>* target = stateWithId(transition->to);
        if (target == nullptr) return;
        run(current->exit, event);
        run(transition->action, event);
        current = target;
        run(current->entry, event);
    }

    void runDuring(const ToolEvent& event) {
        if (current != nullptr) run(current->during, event);
    }
};

// Marks "no current state" in the answers of currentStateId.
inline constexpr int32_t kNoState = -1;

// A tool whose behaviour is a state machine over its own tables. T is the tool class that owns
// the actions; it supplies `int cursorId()`, the cursor for its present state.
template <class T>
class FSMTool : public BaseTool {
public:
    void mouseDown(CWToolMessage* message) override { handleEvent(MouseDownEvent, message); }
    void mouseDrag(CWToolMessage* message) override { handleEvent(MouseDragEvent, message); }
    void mouseUp(CWToolMessage* message) override { handleEvent(MouseUpEvent, message); }
    void trackCursor(CWToolMessage* message) override { handleEvent(TrackCursorEvent, message); }

    void select(CWToolMessage* /*message*/) override {
        if (hasAnnotator()) setAnnotatorActive(*this, true);
    }
    // Drops the current state, so that the next event starts in the first state again.
    void deselect(CWToolMessage* /*message*/) override {
        if (hasAnnotator()) setAnnotatorActive(*this, false);
        invalidateToolAnnotations(*this);
        machine_.current = nullptr;
    }
    void reselect(CWToolMessage* /*message*/) override {}

    // Control string for host snapping; null: the tool gets the raw pointer.
    virtual const char* snapControl() = 0;
    virtual void beforeEvent() {}
    // Sees every event before the state machine; may replace the event's cursor point.
    virtual void onEvent(ToolEvent& /*event*/) {}
    // Whether the current state refers to art that is gone (undone, its document closed): the
    // event then starts in the first state again. Asked once the old preview is invalidated.
    virtual bool stateOutlived() { return false; }

protected:
    FSMTool(std::span<const FsmState<T>> states, std::span<const FsmTransition<T>> transitions)
        : machine_{nullptr, &KindOfEvent, states, transitions} {}

    int32_t currentStateId() const noexcept { return machine_.current != nullptr ? machine_.current->id : kNoState; }
    bool hasCurrentState() const noexcept { return machine_.current != nullptr; }
    // Drops the current state without its exit action, so that the next event starts in the
    // first state again (as deselecting does): for a tool whose gesture a failure has ended.
    void dropState() noexcept { machine_.current = nullptr; }

private:
    void handleEvent(int32_t kind, CWToolMessage* message) {
        // Bound here rather than in the constructor: while FSMTool is being built the T object
        // does not exist yet, so the downcast is only valid once construction is over.
        machine_.owner = static_cast<T*>(this);
        beforeEvent();
        snapCursor(snapControl(), message);
        ToolEvent event{kind, message};
        onEvent(event);
        invalidateToolAnnotations(*this);
        if (machine_.current != nullptr && stateOutlived()) machine_.current = nullptr;
        if (machine_.current == nullptr) machine_.enterFirstState(event);
        machine_.dispatch(event);
        machine_.runDuring(event);
        setToolCursor(static_cast<T*>(this)->cursorId(), message);
        invalidateToolAnnotations(*this);
    }

    FsmMachine<T> machine_;
};

}  // namespace Tools
