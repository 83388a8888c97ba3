// The host's inner state at work: entering and leaving host calls, the messages sent to the
// module, the follow-up notifications and draw rounds, and the transactions that become undo steps.
#include "suites/host_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace wb {

namespace {

// A borrowed pointer: the destructor of the host it names clears it, so it does not outlive that
// host.
HostState* g_activeHost = nullptr;

// Adds to the call counter directly instead of going through enter, so no hook, failure rule or
// depth check applies here. An unknown cursor id gives 0 and leaves the recorded cursor as it was.
int32_t portableSetCursor(void* host, int32_t cursorId) {
    auto* impl = static_cast<HostState*>(host);
    ++impl->injection.calls["setCursor"];
    if (impl->resources.cursors.count(cursorId) == 0) return 0;
    impl->records.cursor = cursorId;
    return 1;
}

// Only records the address and reports success; nothing is opened. A null url is kept as an empty
// string, so the record still has one entry per call.
int32_t portableOpenUrl(void* host, const char* url) {
    auto* impl = static_cast<HostState*>(host);
    ++impl->injection.calls["openUrl"];
    impl->records.urls.emplace_back(url != nullptr ? url : "");
    return 1;
}

}  // namespace

HostState* activeHost() { return g_activeHost; }
void setActiveHost(HostState* host) { g_activeHost = host; }

std::string resultText(CWResult code) {
    switch (code) {
        case CW_OK:
            return "0";
        case CW_ERR_BAD_PARAMETER:
            return "'PARM'";
        case CW_ERR_OUT_OF_MEMORY:
            return "'!MEM'";
        case CW_ERR_NOT_FOUND:
            return "'!NOF'";
        case CW_ERR_CANT_EDIT:
            return "'!EDT'";
        default:
            break;
    }
    // Codes without a name are shown as eight hex digits of their unsigned value: -1 gives
    // 0xFFFFFFFF, which fits the buffer with room to spare.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<uint32_t>(code));
    return buffer;
}

// ---- Impl ---------------------------------------------------------------------------------------

HostState::HostState(Options opts)
    : options(std::move(opts)),
      preferences(options.preferencesPath.empty() && !options.preferencesInMemory ? defaultPreferencesPath()
                                                                                  : options.preferencesPath,
                  options.preferencesInMemory, [this](const std::string& text) { diagnose(text); }),
      records() {
    const Document& doc = document.doc;
    view = View{doc.page, 1.0f, static_cast<int32_t>(doc.page.right - doc.page.left),
                static_cast<int32_t>(doc.page.top - doc.page.bottom)};
    portable = CWPortableInstance{CW_PORTABLE_INSTANCE_MAGIC, this, portableSetCursor, portableOpenUrl};
    // Reported from the constructor body because diagnose writes to records, and here every member
    // is already constructed.
    if (std::optional<std::string> report = preferences.takeLoadReport()) diagnose(*report);
}

HostState::~HostState() {
    // Another host may have been made active since; its registration must survive this one's end.
    if (g_activeHost == this) g_activeHost = nullptr;
}

std::optional<CWResult> HostState::enter(const char* operation, const void* subject, Access access) {
    // Disposals in a row leave their lists unsettled; anything else (a hook too) sees them settled.
    if (document.hasUnsettledRemovals() && (std::strcmp(operation, "artDispose") != 0 || !injection.hooks.empty()))
        document.settleRemovals();
    // Injection comes before the depth check, so a call made outside a host call is still counted
    // and runs its hook, and a rule that hits answers it instead of the bad-parameter error. An
    // empty result tells the caller to go on.
    if (std::optional<CWResult> injected = injection.enter(operation, subject)) return injected;
    if (access == Access::InsideCall && depth == 0) {
        diagnose(std::string(operation) + " called outside a host call");
        return CW_ERR_BAD_PARAMETER;
    }
    return std::nullopt;
}

const Art* HostState::art(CWArt handle) const { return handle == nullptr ? nullptr : document.find(artIdOf(handle)); }

Layer* HostState::layer(CWLayer handle) {
    return handle == nullptr ? nullptr : findLayer(document.doc, layerIdOf(handle));
}

bool HostState::hiddenOrLocked(const Art& art, bool includeLocked) const {
    return wb::hiddenOrLocked(document.doc, art, includeLocked);
}

void HostState::diagnose(const std::string& text) {
    // The text is kept in the records whichever way it is then shown, so it can be read back even
    // when a callback is set.
    records.diagnostics.push_back(text);
    if (options.diagnostic)
        options.diagnostic(text);
    else
        std::cerr << "curvewright: " << text << '\n';
}

// Artwork y grows upwards and view y downwards, so y is measured from the top edge. With
// bounds.top 800, zoom 2 and p.y 700, the pixel row is (800 - 700) * 2 = 200.
CWViewPoint HostState::toView(CWRealPoint p) const {
    const double x = (static_cast<double>(p.x) - view.bounds.left) * view.zoom;
    const double y = (static_cast<double>(view.bounds.top) - p.y) * view.zoom;
    // Art far outside the view lies beyond the pixel range: it stays at the range's end, on its
    // own side of the view, instead of wrapping round to the other.
    const auto pixel = [](double v) {
        // The clamp must come before the rounding and the cast, since a double outside the int32_t
        // range has no defined conversion.
        return static_cast<int32_t>(std::lround(std::clamp(v, double{INT32_MIN}, double{INT32_MAX})));
    };
    return CWViewPoint{pixel(x), pixel(y)};
}

CWHostMessage HostState::hostMessage(void* target) const {
    CWHostMessage message{};
    message.plugin = toHandle<CWPluginRef>(kPluginRefValue);
    message.globals = globals;
    message.basic = &kBasicSuite;
    message.target = target;
    return message;
}

// ---- messages -----------------------------------------------------------------------------------

CWResult HostState::send(const char* caller, const char* selector, void* message, std::string target, SendKind kind) {
    // Checked before anything changes, so a send without a module leaves the depth, the
    // transaction and the message lists untouched.
    if (piMain == nullptr)
        throw Error(std::string("no module is loaded to receive ") + quoted(caller) + "/" + quoted(selector));
    const bool outermost = depth == 0;
    bool implicitTransaction = false;
    if (outermost) {
        // Every outermost message starts with fresh message state, follow-ups included. A caller
        // that needs the state of the message before must read it before sending the next.
        document.messageState = MessageState{};
        // A follow-up keeps the lists of the message or action it follows, so what both of them
        // invalidate, name or show ends up in the one record.
        if (kind != SendKind::FollowUp) {
            records.invalidated.clear();
            document.messageUndoText.clear();
            document.messageRedoText.clear();
            dialogs.shownInMessage.clear();
        }
        // A transaction that is already open belongs to the caller and stays open after this
        // message. Only one opened here is closed here, so edits made by a message sent on its own
        // still become an undo step.
        if (!document.transaction.open) {
            openTransaction(false);
            implicitTransaction = true;
        }
    }
    ++depth;
    CWResult result = CW_OK;
    try {
        result = piMain(caller, selector, message);
    } catch (...) {
        // The depth has to drop on this path too; otherwise enter would take later calls from
        // outside for calls made inside a message.
        --depth;
        document.settleRemovals();
        throw Error(std::string("the module let an exception escape from PIMain for ") + quoted(caller) + "/" +
                    quoted(selector));
    }
    --depth;
    document.settleRemovals();

    // A follow-up gets no trace record of its own: its result is attached to the record being
    // built for the message or action that caused it.
    if (kind == SendKind::FollowUp && building) {
        building->followUps.push_back(FollowUp{caller, selector, std::move(target), result});
        if (implicitTransaction) closeTransaction();
        return result;
    }
    TraceRecord record;
    record.caller = caller;
    record.selector = selector;
    record.target = std::move(target);
    record.result = result;
    // The record of an outermost main message is parked, not finished: userMessage still has to
    // add the follow-ups, the undo step and the drawings before it goes into the trace.
    if (kind == SendKind::Main && outermost) {
        building = std::move(record);
        return result;
    }
    if (implicitTransaction) record.undoStep = closeTransaction();
    finishRecord(std::move(record));
    return result;
}

void HostState::finishRecord(TraceRecord record) {
    record.cursor = records.cursor;
    // Host actions do not clear the undo texts and the dialog list, which may still hold those of
    // an earlier message, so their records leave these fields empty.
    if (record.caller != "Workbench") {
        record.undoText = document.messageUndoText;
        record.redoText = document.messageRedoText;
        record.dialogs = dialogs.shownInMessage;
    }
    record.invalidated = records.invalidated;
    record.selection = selectionIds(document);
    records.trace.push_back(record);
    if (records.traceSink) records.traceSink(records.trace.back());
}

CWResult HostState::userMessage(const char* caller, const char* selector, void* message, std::string target,
                                bool endsTransaction) {
    // Opened before send so that send finds it open and does not close it itself. With
    // endsTransaction false it remains open afterwards, and several messages can share one undo
    // step.
    if (!document.transaction.open) openTransaction(false);
    const SelectionState selectionBefore = selectionState(document);
    const CWResult result = send(caller, selector, message, std::move(target), SendKind::Main);
    // Must be read before followUps: each notification or draw message is an outermost send and
    // resets messageState.
    const bool documentChanged = document.messageState.contentChanged;
    followUps(selectionBefore, documentChanged);
    TraceRecord record = std::move(*building);
    building.reset();
    // Closed after the follow-ups, so edits the module makes while answering them belong to the
    // same undo step as the message.
    if (endsTransaction) record.undoStep = closeTransaction();
    record.annotations = records.drawing;
    finishRecord(std::move(record));
    // Comes last so that the record is already in the trace and the transaction dealt with when
    // the error is thrown.
    throwPendingError();
    return result;
}

// Passing documentChanged as a definite value tells recordHostAction that no transaction was
// opened for this action, so it closes none and records no undo step. An open gesture is ended
// first and keeps its own step.
void HostState::hostAction(const char* name, const std::function<void()>& action, bool documentChanged) {
    endGesture();
    recordHostAction(name, action, documentChanged);
}

void HostState::hostEdit(const std::string& name, const std::function<void()>& action) {
    endGesture();
    openTransaction(false);
    document.transaction.undoText = "Undo " + name;
    document.transaction.redoText = "Redo " + name;
    const auto edit = [&] {
        try {
            action();
        } catch (...) {
            // A failed edit is rolled back from the snapshot, if one was taken, and only then is
            // the transaction that holds the snapshot replaced by an empty one. The exception goes
            // on to recordHostAction, which drops the unfinished record.
            if (document.transaction.before) document.restore(*document.transaction.before);
            document.transaction = Transaction{};
            throw;
        }
    };
    // The nullopt marks an edit with a transaction of its own: whether the document changed is
    // read from that transaction after the action, and the transaction is closed as the undo step.
    recordHostAction(name.c_str(), edit, std::nullopt);
}

void HostState::recordHostAction(const char* name, const std::function<void()>& action,
                                 std::optional<bool> documentChanged) {
    const SelectionState selectionBefore = selectionState(document);
    records.invalidated.clear();
    // The record exists before the action runs, so that the follow-up messages have one to attach
    // to.
    building = TraceRecord{};
    building->caller = "Workbench";
    building->selector = name;
    try {
        action();
        if (piMain != nullptr)
            followUps(selectionBefore, documentChanged.value_or(document.transaction.contentChanged));
    } catch (...) {
        building.reset();
        if (!documentChanged) closeTransaction();  // what the edit did stays, as its own step
        throw;
    }
    TraceRecord record = std::move(*building);
    building.reset();
    if (!documentChanged) record.undoStep = closeTransaction();
    record.annotations = records.drawing;
    finishRecord(std::move(record));
    throwPendingError();
}

void HostState::followUps(const SelectionState& selectionBefore, bool documentChanged) {
    // The selection is compared once, before any notification goes out, so a selection change the
    // module makes while answering is not announced again from here. The draw round runs even when
    // neither notification was due.
    if (selectionState(document) != selectionBefore) notify(CW_NOTIFY_SELECTION_CHANGED, 0);
    if (documentChanged) notify(CW_NOTIFY_DOCUMENT_CHANGED, 0);
    drawRound();
}

void HostState::notify(const char* type, uintptr_t data) {
    for (size_t i = 0; i < notifiers.size(); ++i) {
        if (!notifiers[i].active || notifiers[i].type != type) continue;
        CWNotifierMessage message{};
        message.d = hostMessage(notifiers[i].handle);
        message.type = notifiers[i].type.c_str();
        message.data = data;
        send(CW_CALLER_NOTIFIER, CW_SEL_NOTIFY, &message, notifiers[i].name, SendKind::FollowUp);
    }
}

void HostState::drawRound() {
    std::vector<AnnotationDrawing> round;
    std::vector<size_t> active;
    // The active annotators are listed before the first message, so switching one on or off while
    // another draws takes effect only in the next round.
    for (size_t i = 0; i < annotators.size(); ++i)
        if (annotators[i].active) active.push_back(i);
    round.reserve(active.size());  // drawers point into it
    for (size_t i : active) round.push_back(AnnotationDrawing{annotators[i].name, {}});
    for (size_t n = 0; n < active.size(); ++n) {
        const AnnotatorInfo annotator = annotators[active[n]];
        // The port stands for the position in the round, not in annotators. If annotators 0 and 2
        // are active, active is {0, 2} and the second port holds 1, leading to round[1].
        const uintptr_t port = objects.ports.add(n);
        CWAnnotationMessage message{};
        message.d = hostMessage(annotator.handle);
        message.view = toHandle<CWDocumentView>(kViewHandleValue);
        message.port = toHandle<CWDrawPort>(port);
        currentRound = &round;  // the port's drawer writes into round[n] (drawerCreate)
        send(CW_CALLER_ANNOTATION, CW_SEL_DRAW, &message, annotator.name, SendKind::FollowUp);
        currentRound = nullptr;
        objects.ports.remove(port);
    }
    // Drawers left over from the round hold pointers into it, so they are removed before the round
    // is handed to the records. One diagnostic is written for each.
    const size_t leftOpen = objects.drawers.removeIf([](const DrawerState& drawer) { return drawer.round; });
    for (size_t n = 0; n < leftOpen; ++n) diagnose("drawer of an \"AI Draw\" message was not destroyed");
    records.drawing = std::move(round);
}

void HostState::throwPendingError() {
    if (!pendingError) return;
    std::string text = std::move(*pendingError);
    // Cleared before the throw so that one error is reported once and does not surface again after
    // the next message.
    pendingError.reset();
    throw Error(text);
}

// ---- transactions -------------------------------------------------------------------------------

void HostState::openTransaction(bool gesture) {
    // Transactions do not nest: opening one first closes the one still open, whose edits become
    // their own step instead of being lost in the reset below.
    if (document.transaction.open) closeTransaction();
    document.transaction = Transaction{};
    document.transaction.open = true;
    document.transaction.gesture = gesture;
}

std::string HostState::closeTransaction() {
    // A tool's gesture the module left unnamed is named after the tool, as the user knows it.
    std::string tool;
    if (document.transaction.gesture && currentTool >= 0) {
        const ToolInfo& info = tools[static_cast<size_t>(currentTool)];
        // The leading space lets the name be appended to a verb. A tool titled Pen without a
        // tooltip gives " Pen"; outside a gesture the text stays empty.
        tool = " " + (info.tooltip.empty() ? info.title : info.tooltip);
    }
    return document.closeTransaction(tool);
}

void HostState::endGesture() {
    if (gestureOpen()) closeTransaction();
}

// Takes back an open gesture and deselects the tool. A step that throws does not stop the next
// one: the first exception goes into failure unless it already holds one, and the first result
// other than CW_OK is returned.
CWResult HostState::cancelGesture(std::exception_ptr& failure) {
    // Both values are taken now because currentTool is cleared before the deselect message, which
    // still needs the index and the gesture's state.
    const int tool = currentTool;
    const bool inGesture = gestureOpen();
    CWResult first = CW_OK;
    const auto keep = [&](const std::function<CWResult()>& step) {
        try {
            const CWResult result = step();
            if (first == CW_OK) first = result;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    if (tool >= 0 && piMain != nullptr) {
        // The release lets the tool end the gesture the way it always does (its preview art goes,
        // its picks are used up); whatever the release makes is rolled back below.
        if (inGesture) {
            cancellingGesture = true;
            // Sent while currentTool is still set, since toolMessage throws without a tool. The
            // transaction is not ended, because its snapshot is needed for the rollback.
            keep([&] { return toolMessage(CW_SEL_MOUSE_UP, pressedAt.x, pressedAt.y, 0, kEventUp, false); });
            cancellingGesture = false;
        }
        currentTool = -1;
        // Within a gesture the deselect leaves the transaction open, so whatever it changes is
        // rolled back as well; without one its edits become a step of their own.
        keep([&] { return toolSelector(tool, CW_SEL_DESELECT, !inGesture); });
    }
    if (inGesture) {
        // The snapshot and the change flag are taken out before the transaction is emptied. It has
        // to be empty before hostAction runs, which would otherwise end the gesture and store the
        // very edits being cancelled.
        const std::shared_ptr<const Document> before = std::move(document.transaction.before);
        const bool contentChanged = document.transaction.contentChanged;
        document.transaction = Transaction{};
        // Without a snapshot there is nothing to restore, and no record is made.
        if (before)
            hostAction(
                "Cancel Gesture", [&] { document.restore(*before); }, contentChanged);
    }
    return first;
}

CWResult HostState::toolSelector(int toolIndex, const char* selector, bool endsTransaction) {
    const ToolInfo& tool = tools[static_cast<size_t>(toolIndex)];
    CWToolMessage message{};
    message.d = hostMessage(tool.handle);
    CWEvent event{};
    // Points the message at a zeroed event, so the module finds a valid pointer although no mouse
    // event lies behind this message.
    message.event = &event;
    return userMessage(CW_CALLER_TOOL, selector, &message, tool.title, endsTransaction);
}

// ---- tool messages ------------------------------------------------------------------------------

int HostState::findToolIndex(std::string_view title) const {
    // Of several tools with the same title the one registered first is found; an unknown title
    // gives -1.
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i].title == title) return static_cast<int>(i);
    return -1;
}

CWResult HostState::toolMessage(const char* selector, float x, float y, uint16_t modifiers, uint32_t eventKind,
                                bool endsTransaction) {
    if (currentTool < 0) throw Error(std::string("no tool is selected to receive ") + quoted(selector));
    // Time advances by a fixed interval per message instead of following a clock, so the same
    // sequence of messages carries the same times on every run.
    eventTime += kEventInterval;
    CWEvent event{};
    event.kind = eventKind;
    event.time = eventTime;
    // The event carries the position in view pixels, while message.cursor below holds the same
    // point in artwork coordinates.
    event.where = toView(CWRealPoint{x, y});
    event.clicks = eventKind == kEventTrack ? 0 : 1;
    event.modifiers = modifiers;
    CWToolMessage message{};
    message.d = hostMessage(tools[static_cast<size_t>(currentTool)].handle);
    message.cursor = CWRealPoint{x, y};
    message.event = &event;
    const CWResult result =
        userMessage(CW_CALLER_TOOL, selector, &message, tools[static_cast<size_t>(currentTool)].title, endsTransaction);
    // Read back after the call because the module gets the message by pointer and may have moved
    // the cursor, for example by snapping it.
    lastToolCursor = message.cursor;
    return result;
}

}  // namespace wb
