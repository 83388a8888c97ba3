// The workbench's C++ API: the messages it sends on the user's behalf and the read-back of what
// the module did. The host's state lives in suites/host_state.h; the module loader in
// module_loader.cpp; the selection and the host's own edits in workbench_edits.cpp.
#include "workbench.h"

#include "suites/host_state.h"
#include "svg/svg_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace wb {

// ---- Workbench ----------------------------------------------------------------------------------

Workbench::Workbench(Options options) : impl_(std::make_unique<HostState>(std::move(options))) {}

// Shuts the module down while its library is still loaded. A destructor that lets an exception out
// ends the program, so a failure of the shutdown is noted as a diagnostic instead. Without a
// library there is nothing to undo.
Workbench::~Workbench() {
    if (impl_->library != nullptr) {
        try {
            shutdown();
        } catch (const std::exception& e) {
            impl_->diagnose(std::string("shutting the module down: ") + e.what());
        }
        // Comes after the shutdown, failed or not: the shutdown may still run the module's code,
        // which is gone once the library is closed.
        impl_->closeLibrary();
    }
}

// Reading leaves the host's state alone; mutableDocument() is the way to change the document from
// outside.
const Document& Workbench::document() const { return impl_->document.doc; }
Document& Workbench::mutableDocument() {
    // Told before the reference is handed out, because the host cannot see what the caller then
    // does with it. Edits made later through a kept reference are not announced again, so ask for
    // the reference anew before each round of edits.
    impl_->document.documentReplaced();
    return impl_->document.doc;
}

// Works through every step even when the module fails in one of them: each exception is caught,
// the first is kept in `failure`, and it is thrown at the end. Stopping halfway could leave the
// old document's gesture or tool state mixed with the new document.
void Workbench::setDocument(Document document) {
    // Every tool starts afresh on the new document: a gesture in progress is cancelled in the
    // one it began in, and the current tool is deselected there and selected again here.
    const int tool = impl_->currentTool;
    std::exception_ptr failure;
    impl_->cancelGesture(failure);
    // The steps hold states of the former document; undoing one after the replacement would bring
    // that document back.
    impl_->document.undoStack.clear();
    impl_->document.redoStack.clear();
    const auto replace = [&] {
        impl_->document.doc = std::move(document);
        ++impl_->document.generation;
        impl_->document.documentReplaced();
        // Shows the whole page at one pixel per point. A page from left 0 to right 595.28 and from
        // top 841.89 to bottom 0 gives a view of 595 by 842 pixels. The height is top minus bottom
        // because artwork y grows upwards.
        impl_->view =
            View{impl_->document.doc.page, 1.0f,
                 static_cast<int32_t>(std::lround(impl_->document.doc.page.right - impl_->document.doc.page.left)),
                 static_cast<int32_t>(std::lround(impl_->document.doc.page.top - impl_->document.doc.page.bottom))};
    };
    // Before the module is loaded there is nobody to tell, so the document is replaced directly;
    // otherwise it goes through hostAction like the host's other actions.
    if (impl_->piMain == nullptr) {
        replace();
    } else {
        try {
            impl_->hostAction("New Document", replace, true);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    // The number saved at the start is used, since cancelling the gesture deselects the tool. With
    // no tool chosen before, none is chosen now.
    if (tool >= 0 && impl_->piMain != nullptr) {
        impl_->currentTool = tool;
        try {
            impl_->toolSelector(tool, CW_SEL_SELECT);
        } catch (...) {
            // An earlier failure is more likely to be the cause, so a later one does not replace
            // it.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

// The qualifier is needed: inside this member a plain newDocument() would name the member itself,
// not the free function that makes the document.
void Workbench::newDocument() { setDocument(wb::newDocument()); }

CWArt Workbench::artHandle(ArtId id) const { return impl_->artHandle(id); }
ArtId Workbench::artIdOf(CWArt art) const { return impl_->artIdOf(art); }

const std::vector<ToolInfo>& Workbench::tools() const { return impl_->tools; }
const std::vector<MenuItemInfo>& Workbench::menuItems() const { return impl_->menus; }
const std::vector<AnnotatorInfo>& Workbench::annotators() const { return impl_->annotators; }
const std::vector<NotifierInfo>& Workbench::notifiers() const { return impl_->notifiers; }
const std::vector<ActionInfo>& Workbench::actions() const { return impl_->actions; }

// Returns null for an unknown title. The pointer leads into the host's list of tools, so do not
// keep it across anything that changes that list.
const ToolInfo* Workbench::findTool(std::string_view title) const {
    const int index = impl_->findToolIndex(title);
    return index < 0 ? nullptr : &impl_->tools[static_cast<size_t>(index)];
}

const MenuItemInfo* Workbench::findMenuItem(std::string_view name) const {
    for (const MenuItemInfo& item : impl_->menus)
        if (item.name == name) return &item;
    return nullptr;
}

// An unknown title throws before anything is touched, so the gesture and the current tool stay as
// they were. Choosing the current tool again sends only a reselect; another tool gets its select
// after the old one's deselect.
CWResult Workbench::selectTool(std::string_view title) {
    const int index = impl_->findToolIndex(title);
    if (index < 0) throw Error("no tool titled " + quoted(title));
    impl_->endGesture();
    if (index == impl_->currentTool) return impl_->toolSelector(index, CW_SEL_RESELECT);
    CWResult first = CW_OK;
    if (impl_->currentTool >= 0) first = impl_->toolSelector(impl_->currentTool, CW_SEL_DESELECT);
    // Set between the two messages, so the old tool is still current during its deselect and the
    // new one already is during its select. It remains current even if it answers the select with
    // an error.
    impl_->currentTool = index;
    const CWResult selected = impl_->toolSelector(index, CW_SEL_SELECT);
    // An error from the deselect does not stop the select, but it is the one reported, as it came
    // first.
    return first != CW_OK ? first : selected;
}

CWResult Workbench::deselectTool() {
    impl_->endGesture();
    if (impl_->currentTool < 0) return CW_OK;
    const int index = impl_->currentTool;
    // Cleared before the message, unlike in selectTool: no tool is current while the module
    // handles the deselect, and none is left current if the message throws.
    impl_->currentTool = -1;
    return impl_->toolSelector(index, CW_SEL_DESELECT);
}

CWResult Workbench::cancelGesture() {
    const int tool = impl_->currentTool;
    if (tool < 0) throw Error("no tool is selected: there is nothing for Escape to cancel");
    std::exception_ptr failure;
    CWResult first = impl_->cancelGesture(failure);
    // Cancelling deselects the tool, but to the user it is still the chosen one, so it is made
    // current again before the messages below.
    impl_->currentTool = tool;
    // Then chosen again, as the user would to start it over: a tool that keeps its state across
    // a deselection drops it only then.
    for (const char* selector : {CW_SEL_SELECT, CW_SEL_RESELECT}) {
        // Each message has its own try, so the reselect is sent even when the select threw.
        try {
            const CWResult result = impl_->toolSelector(tool, selector);
            if (first == CW_OK) first = result;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    return first;
}

const ToolInfo* Workbench::currentTool() const {
    return impl_->currentTool < 0 ? nullptr : &impl_->tools[static_cast<size_t>(impl_->currentTool)];
}

// A move without the button means the gesture is over, so one still open is ended before the tool
// hears of the move.
CWResult Workbench::trackCursor(float x, float y, uint16_t modifiers) {
    impl_->endGesture();
    return impl_->toolMessage(CW_SEL_TRACK_CURSOR, x, y, modifiers, kEventTrack, true);
}

CWResult Workbench::mouseDown(float x, float y, uint16_t modifiers) {
    // Opened before the message, so that what the tool changes on the press already belongs to the
    // gesture.
    impl_->openTransaction(true);
    impl_->pressedAt = CWRealPoint{x, y};
    return impl_->toolMessage(CW_SEL_MOUSE_DOWN, x, y, modifiers, kEventDown, false);
}

CWResult Workbench::mouseDrag(float x, float y, uint16_t modifiers) {
    // Both flags are needed, since a transaction can be open without being a gesture. The last
    // argument is false for a press and for a drag within a gesture, and true for a move, a
    // release and a drag that no press began.
    const bool inGesture = impl_->document.transaction.open && impl_->document.transaction.gesture;
    return impl_->toolMessage(CW_SEL_MOUSE_DRAG, x, y, modifiers, kEventDrag, !inGesture);
}

CWResult Workbench::mouseUp(float x, float y, uint16_t modifiers) {
    return impl_->toolMessage(CW_SEL_MOUSE_UP, x, y, modifiers, kEventUp, true);
}

CWResult Workbench::click(float x, float y, uint16_t modifiers) {
    const CWResult down = mouseDown(x, y, modifiers);
    // Sent even when the press returned an error, so that the gesture it opened gets its release.
    // The press's error is still the one returned.
    const CWResult up = mouseUp(x, y, modifiers);
    return down != CW_OK ? down : up;
}

CWResult Workbench::setModifiers(uint16_t modifiers) {
    impl_->endGesture();
    CWResult first = CW_OK;
    // A copy, because a notifier may change the host's list while it handles the message, which
    // would invalidate the loop. Whether a notifier is active is therefore judged as of the start.
    const std::vector<NotifierInfo> notifiers = impl_->notifiers;
    for (const NotifierInfo& notifier : notifiers) {
        if (!notifier.active || notifier.type != CW_NOTIFY_TOOL_MODIFIERS_CHANGED) continue;
        CWNotifierMessage message{};
        message.d = impl_->hostMessage(notifier.handle);
        message.type = CW_NOTIFY_TOOL_MODIFIERS_CHANGED;
        message.data = notificationModifiers(modifiers);
        const CWResult result = impl_->userMessage(CW_CALLER_NOTIFIER, CW_SEL_NOTIFY, &message, notifier.name);
        // One notifier's error does not keep the others from being told; the first error is
        // returned.
        if (first == CW_OK) first = result;
    }
    return first;
}

CWResult Workbench::editOptions() {
    if (impl_->currentTool < 0) throw Error("no tool is selected to receive \"AI Edit Options\"");
    impl_->endGesture();
    const ToolInfo& tool = impl_->tools[static_cast<size_t>(impl_->currentTool)];
    CWToolMessage message{};
    message.d = impl_->hostMessage(tool.handle);
    // The event stays zeroed, as no mouse position goes with this request; it is there so that the
    // message's event pointer is not null. It lives on the stack, so it is valid only during the
    // call.
    CWEvent event{};
    message.event = &event;
    return impl_->userMessage(CW_CALLER_TOOL, CW_SEL_EDIT_OPTIONS, &message, tool.title);
}

namespace {

// Ends any gesture and sends the menu message to the item found under `name`.
CWResult sendToMenuItem(HostState& impl, const MenuItemInfo* item, std::string_view name, const char* selector) {
    // Callers pass the result of their lookup unchecked, and null ends here. The test comes before
    // endGesture, so a wrong name does not end the gesture.
    if (item == nullptr) throw Error("no menu item named " + quoted(name));
    impl.endGesture();
    CWMenuMessage message{};
    message.d = impl.hostMessage(item->handle);
    return impl.userMessage(CW_CALLER_MENU, selector, &message, item->name);
}

}  // namespace

CWResult Workbench::runMenu(std::string_view name) {
    return sendToMenuItem(*impl_, findMenuItem(name), name, CW_SEL_GO);
}

CWResult Workbench::updateMenu(std::string_view name) {
    return sendToMenuItem(*impl_, findMenuItem(name), name, CW_SEL_UPDATE);
}

CWRealPoint Workbench::lastToolCursor() const { return impl_->lastToolCursor; }
const SnapResult& Workbench::lastSnap() const { return impl_->lastSnap; }
uint64_t Workbench::snapTracks() const { return impl_->snapTracks; }

// ---- view ---------------------------------------------------------------------------------------

const View& Workbench::view() const { return impl_->view; }

// Keeps the centre and the pixel size and works out new bounds. With a view of 600 by 400 pixels
// centred on (300, 200), zoom 2 gives half sizes of 150 and 100, so the bounds become left 150,
// top 300, right 450 and bottom 100.
void Workbench::setZoom(float zoom) {
    // Written as a negated comparison so that NaN is refused too; zoom <= 0 would let it through.
    if (!(zoom > 0.0f)) throw Error("zoom must be a positive number, not " + std::to_string(zoom));
    impl_->hostAction("Zoom", [&] {
        View& v = impl_->view;
        const double cx = (static_cast<double>(v.bounds.left) + v.bounds.right) / 2.0;
        const double cy = (static_cast<double>(v.bounds.top) + v.bounds.bottom) / 2.0;
        // Taken from the pixel size and the new zoom rather than by scaling the old bounds, so
        // rounding in the width and height does not build up over many zooms.
        const double halfWidth = v.width / 2.0 / zoom;
        const double halfHeight = v.height / 2.0 / zoom;
        v.zoom = zoom;
        v.bounds = CWRealRect{static_cast<float>(cx - halfWidth), static_cast<float>(cy + halfHeight),
                              static_cast<float>(cx + halfWidth), static_cast<float>(cy - halfHeight)};
        if (impl_->piMain == nullptr) return;
        // Counts by index and reads the size again on each turn, because an annotator may change
        // the list while it handles the message and a range loop's iterators would not survive
        // that.
        for (size_t i = 0; i < impl_->annotators.size(); ++i) {
            if (!impl_->annotators[i].active) continue;
            CWAnnotationMessage message{};
            message.d = impl_->hostMessage(impl_->annotators[i].handle);
            message.view = toHandle<CWDocumentView>(kViewHandleValue);
            impl_->send(CW_CALLER_ANNOTATION, CW_SEL_INVALIDATE, &message, impl_->annotators[i].name,
                        HostState::SendKind::FollowUp);
        }
    });
}

// Checks everything before storing, so a refused view leaves the old one in place. Unlike setZoom
// it runs no host action and sends the annotators nothing.
void Workbench::setView(const View& view) {
    // The negated form also refuses a NaN zoom, which fails both comparisons.
    if (!(view.zoom >= kMinZoom && view.zoom <= kMaxZoom))
        throw Error("the zoom must lie between " + FormatDouble(kMinZoom) + " and " + FormatDouble(kMaxZoom) +
                    " view pixels per point, not " + FormatDouble(view.zoom));
    if (view.width <= 0 || view.height <= 0 || view.width > kMaxViewPixels || view.height > kMaxViewPixels)
        throw Error("a view is 1 to " + std::to_string(kMaxViewPixels) + " pixels wide and high, not " +
                    std::to_string(view.width) + " by " + std::to_string(view.height));
    const CWRealRect& b = view.bounds;
    if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) || !std::isfinite(b.bottom))
        throw Error("a view shows finite artwork coordinates");
    impl_->view = view;
}

CWViewPoint Workbench::artworkToView(float x, float y) const { return impl_->toView({x, y}); }

// Subtracts y because pixels count downwards and artwork upwards. With left 0, top 800 and zoom 2,
// the view point (100, 50) is the artwork point (50, 775).
CWRealPoint Workbench::viewToArtwork(CWViewPoint p) const {
    const View& v = impl_->view;
    return CWRealPoint{static_cast<float>(v.bounds.left + p.x / static_cast<double>(v.zoom)),
                       static_cast<float>(v.bounds.top - p.y / static_cast<double>(v.zoom))};
}

void Workbench::setRulerUnits(int16_t rulerUnits) { impl_->document.doc.rulerUnits = rulerUnits; }
void Workbench::setSnapping(bool on) { impl_->snapping = on; }

// ---- preferences --------------------------------------------------------------------------------

void Workbench::setPreference(const std::string& prefix, const std::string& key, PrefValue value) {
    if (!impl_->preferences.put(prefix, key, value))
        throw Error("the preference " + key + " cannot be stored: a real must be a finite number");
}

std::optional<PrefValue> Workbench::preference(const std::string& prefix, const std::string& key) const {
    return impl_->preferences.get(prefix, key);
}

void Workbench::removePreference(const std::string& prefix, const std::string& key) {
    impl_->preferences.remove(prefix, key);
}

const std::filesystem::path& Workbench::preferencesPath() const { return impl_->preferences.path(); }

// ---- dialogs ------------------------------------------------------------------------------------

void Workbench::queueDialog(std::string name, std::vector<DialogStep> steps) {
    impl_->dialogs.queue.emplace_back(std::move(name), std::move(steps));
}

size_t Workbench::queuedDialogs() const { return impl_->dialogs.queue.size(); }
void Workbench::dropQueuedDialogs() { impl_->dialogs.queue.clear(); }
void Workbench::setDialogDriver(DialogDriver driver) { impl_->dialogs.driver = std::move(driver); }
const std::vector<DialogRecord>& Workbench::dialogsShown() const { return impl_->dialogs.shown; }

// ---- action recorder ----------------------------------------------------------------------------

void Workbench::setRecording(bool on) { impl_->recorder.recording = on; }
bool Workbench::recording() const { return impl_->recorder.recording; }
const std::vector<RecordedEvent>& Workbench::recordedEvents() const { return impl_->recorder.recorded; }

CWResult Workbench::playAction(size_t n, bool withDialog) {
    // Events are numbered from 1. Zero has to be refused here, as n - 1 would wrap round to a huge
    // index.
    if (n < 1 || n > impl_->recorder.recorded.size())
        throw Error("no recorded event " + std::to_string(n) + " (" + std::to_string(impl_->recorder.recorded.size()) +
                    " recorded)");
    impl_->endGesture();
    // A copy, so that the name and values stay valid through the call even if the list of recorded
    // events changes meanwhile.
    const RecordedEvent event = impl_->recorder.recorded[n - 1];
    const uintptr_t values = impl_->objects.paramValues.add(event.values);
    // Marks the values as the host's own, so liveCounts() leaves them out and does not show them
    // as something the module failed to release.
    impl_->objects.hostOwnedValues.insert(values);
    CWActionMessage message{};
    message.d = impl_->hostMessage(nullptr);
    message.eventName = event.name.c_str();
    message.showDialog = withDialog ? 1 : 0;
    message.params = toHandle<CWActionParamValue>(values);
    CWResult result = CW_OK;
    try {
        result = impl_->userMessage(CW_CALLER_ACTION, CW_SEL_DO_ACTION, &message, event.name);
    } catch (...) {
        // Both entries go on this path as on the normal one: liveCounts() subtracts the size of
        // one table from the other, so a mark left behind would make its count too low.
        impl_->objects.paramValues.remove(values);
        impl_->objects.hostOwnedValues.erase(values);
        throw;
    }
    impl_->objects.paramValues.remove(values);
    impl_->objects.hostOwnedValues.erase(values);
    return result;
}

// ---- read-back ----------------------------------------------------------------------------------

int32_t Workbench::cursor() const { return impl_->records.cursor; }
const std::vector<std::string>& Workbench::openedUrls() const { return impl_->records.urls; }
const std::vector<AnnotationDrawing>& Workbench::annotations() const { return impl_->records.drawing; }

const std::vector<Primitive>* Workbench::annotationsOf(std::string_view annotator) const {
    for (const AnnotationDrawing& drawing : impl_->records.drawing)
        if (drawing.annotator == annotator) return &drawing.primitives;
    return nullptr;
}

const std::vector<CWViewRect>& Workbench::invalidated() const { return impl_->records.invalidated; }
const std::vector<TraceRecord>& Workbench::trace() const { return impl_->records.trace; }
void Workbench::clearTrace() { impl_->records.trace.clear(); }
void Workbench::setTraceSink(std::function<void(const TraceRecord&)> sink) {
    impl_->records.traceSink = std::move(sink);
}
int Workbench::redrawCount() const { return impl_->records.redraws; }
const std::vector<std::string>& Workbench::diagnostics() const { return impl_->records.diagnostics; }
// Hands the list over and leaves an empty one, so each refusal is reported only once.
std::vector<std::string> Workbench::takeRefusals() { return std::exchange(impl_->records.refusals, {}); }

// ---- failure injection and counters -------------------------------------------------------------

void Workbench::failOperation(FailureRule rule) {
    if (rule.nth < 1) throw Error("a failure rule counts calls from 1");
    // The count starts at 0 with the rule, so calls made before it was set do not count towards
    // nth.
    impl_->injection.failures.push_back(FailureState{std::move(rule), 0});
}

// Also lifts the refusals of suites; hooks and call counts stay as they are.
void Workbench::clearFailures() {
    impl_->injection.failures.clear();
    impl_->injection.refusedSuites.clear();
}

void Workbench::refuseSuite(std::string name, int32_t version) {
    impl_->injection.refusedSuites.emplace_back(std::move(name), version);
}

void Workbench::failAllocation(int nth, bool once) {
    failOperation(FailureRule{"blockAllocate", CW_ERR_OUT_OF_MEMORY, nth, once, nullptr});
}

void Workbench::setOperationHook(std::string operation, std::function<void()> hook) {
    // An empty function removes the hook instead of storing something that cannot be called.
    if (hook)
        impl_->injection.hooks[std::move(operation)] = std::move(hook);
    else
        impl_->injection.hooks.erase(operation);
}

int Workbench::callCount(std::string_view operation) const {
    // Looks up without inserting, so asking about an operation that was never called gives 0 and
    // leaves the table unchanged.
    auto it = impl_->injection.calls.find(operation);
    return it == impl_->injection.calls.end() ? 0 : it->second;
}

std::map<std::string, int, std::less<>> Workbench::callCounts() const { return impl_->injection.calls; }

SuiteCounts Workbench::suiteCounts(std::string_view suiteName) const {
    auto it = impl_->injection.suites.find(suiteName);
    return it == impl_->injection.suites.end() ? SuiteCounts{} : it->second;
}

// Adds up acquired minus released over the suites: one with 3 and 2 and another with 2 and 2 give
// 1. Zero is what a module that releases all it acquires leaves behind.
int Workbench::suitesHeld() const {
    int held = 0;
    for (const auto& [name, counts] : impl_->injection.suites) held += counts.acquired - counts.released;
    return held;
}

LiveCounts Workbench::liveCounts() const {
    LiveCounts counts;
    counts.blocks = static_cast<int>(impl_->objects.blocks.size());
    counts.memoryHandles = static_cast<int>(impl_->objects.memoryHandles.size());
    counts.hits = static_cast<int>(impl_->objects.hits.size());
    counts.strings = static_cast<int>(impl_->objects.strings.size());
    counts.dictionaries = static_cast<int>(impl_->objects.dictionaries.size());
    counts.drawers = static_cast<int>(impl_->objects.drawers.size());
    counts.copyScopes = static_cast<int>(impl_->objects.copyScopes.size());
    counts.paramTypes = static_cast<int>(impl_->objects.paramTypes.size());
    counts.paramValues = static_cast<int>(impl_->objects.paramValues.size() - impl_->objects.hostOwnedValues.size());
    return counts;
}

int Workbench::callDepth() const { return impl_->depth; }

// ---- undo and redo ----------------------------------------------------------------------------

bool Workbench::undo() {
    // Ending the gesture may itself add a step, so the stack is looked at only afterwards.
    impl_->endGesture();
    if (impl_->document.undoStack.empty()) return false;
    impl_->hostAction("Undo", [&] {
        // With steps A and B, undo restores B's `before` and moves B to the redo stack, leaving A
        // on top. The step is moved, not copied, so it is in one stack at a time.
        UndoStep step = std::move(impl_->document.undoStack.back());
        impl_->document.undoStack.pop_back();
        impl_->document.restore(*step.before);
        impl_->document.redoStack.push_back(std::move(step));
    });
    return true;
}

bool Workbench::redo() {
    impl_->endGesture();
    if (impl_->document.redoStack.empty()) return false;
    impl_->hostAction("Redo", [&] {
        UndoStep step = std::move(impl_->document.redoStack.back());
        impl_->document.redoStack.pop_back();
        // The mirror of undo: the same step is used, but its `after` state is restored, and it
        // returns to the undo stack to be undone again.
        impl_->document.restore(*step.after);
        impl_->document.undoStack.push_back(std::move(step));
    });
    return true;
}

// Oldest first; the last text belongs to the step that undo() would take next.
std::vector<std::string> Workbench::undoTexts() const {
    std::vector<std::string> texts;
    for (const UndoStep& step : impl_->document.undoStack) texts.push_back(step.undoText);
    return texts;
}

// The last text belongs to the step that redo() would take next, which is the one undone most
// recently.
std::vector<std::string> Workbench::redoTexts() const {
    std::vector<std::string> texts;
    for (const UndoStep& step : impl_->document.redoStack) texts.push_back(step.redoText);
    return texts;
}

}  // namespace wb
