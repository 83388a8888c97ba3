// The workbench's C++ API: the messages it sends on the user's behalf and the read-back of what
// the module did. The host's state lives in suites/host_state.h; the module loader in
// module_loader.cpp.
#include "workbench.h"

#include "io/user_text.h"
#include "suites/host_state.h"
#include "svg/svg_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace wb {

// ---- Workbench ----------------------------------------------------------------------------------

Workbench::Workbench(Options options) : impl_(std::make_unique<HostState>(std::move(options))) {}

Workbench::~Workbench()
{
    if (impl_->library != nullptr) {
        try {
            shutdown();
        } catch (const std::exception& e) {
            impl_->diagnose(std::string("shutting the module down: ") + e.what());
        }
        impl_->closeLibrary();
    }
}

const Document& Workbench::document() const { return impl_->document.doc; }
Document& Workbench::mutableDocument()
{
    impl_->document.documentReplaced();
    return impl_->document.doc;
}

void Workbench::setDocument(Document document)
{
    // Every tool starts afresh on the new document: a gesture in progress is cancelled in the
    // one it began in, and the current tool is deselected there and selected again here.
    const int tool = impl_->currentTool;
    std::exception_ptr failure;
    impl_->cancelGesture(failure);
    impl_->document.undoStack.clear();
    impl_->document.redoStack.clear();
    const auto replace = [&] {
        impl_->document.doc = std::move(document);
        ++impl_->document.generation;
        impl_->document.documentReplaced();
        impl_->view = View{impl_->document.doc.page, 1.0f,
                           static_cast<int32_t>(std::lround(impl_->document.doc.page.right - impl_->document.doc.page.left)),
                           static_cast<int32_t>(std::lround(impl_->document.doc.page.top - impl_->document.doc.page.bottom))};
    };
    if (impl_->piMain == nullptr) {
        replace();
    } else {
        try {
            impl_->hostAction("New Document", replace, true);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (tool >= 0 && impl_->piMain != nullptr) {
        impl_->currentTool = tool;
        try {
            impl_->toolSelector(tool, CW_SEL_SELECT);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Workbench::newDocument() { setDocument(wb::newDocument()); }

CWArt Workbench::artHandle(ArtId id) const { return impl_->artHandle(id); }
ArtId Workbench::artIdOf(CWArt art) const { return impl_->artIdOf(art); }

const std::vector<ToolInfo>& Workbench::tools() const { return impl_->tools; }
const std::vector<MenuItemInfo>& Workbench::menuItems() const { return impl_->menus; }
const std::vector<AnnotatorInfo>& Workbench::annotators() const { return impl_->annotators; }
const std::vector<NotifierInfo>& Workbench::notifiers() const { return impl_->notifiers; }
const std::vector<ActionInfo>& Workbench::actions() const { return impl_->actions; }

const ToolInfo* Workbench::findTool(std::string_view title) const
{
    const int index = impl_->findToolIndex(title);
    return index < 0 ? nullptr : &impl_->tools[static_cast<size_t>(index)];
}

const MenuItemInfo* Workbench::findMenuItem(std::string_view name) const
{
    for (const MenuItemInfo& item : impl_->menus)
        if (item.name == name)
            return &item;
    return nullptr;
}

CWResult Workbench::selectTool(std::string_view title)
{
    const int index = impl_->findToolIndex(title);
    if (index < 0)
        throw Error("no tool titled " + quoted(title));
    impl_->endGesture();
    if (index == impl_->currentTool)
        return impl_->toolSelector(index, CW_SEL_RESELECT);
    CWResult first = CW_OK;
    if (impl_->currentTool >= 0)
        first = impl_->toolSelector(impl_->currentTool, CW_SEL_DESELECT);
    impl_->currentTool = index;
    const CWResult selected = impl_->toolSelector(index, CW_SEL_SELECT);
    return first != CW_OK ? first : selected;
}

CWResult Workbench::deselectTool()
{
    impl_->endGesture();
    if (impl_->currentTool < 0)
        return CW_OK;
    const int index = impl_->currentTool;
    impl_->currentTool = -1;
    return impl_->toolSelector(index, CW_SEL_DESELECT);
}

CWResult Workbench::cancelGesture()
{
    const int tool = impl_->currentTool;
    if (tool < 0)
        throw Error("no tool is selected: there is nothing for Escape to cancel");
    std::exception_ptr failure;
    CWResult first = impl_->cancelGesture(failure);
    impl_->currentTool = tool;
    // Then chosen again, as the user would to start it over: a tool that keeps its state across
    // a deselection drops it only then.
    for (const char* selector : {CW_SEL_SELECT, CW_SEL_RESELECT}) {
        try {
            const CWResult result = impl_->toolSelector(tool, selector);
            if (first == CW_OK)
                first = result;
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return first;
}

const ToolInfo* Workbench::currentTool() const
{
    return impl_->currentTool < 0 ? nullptr : &impl_->tools[static_cast<size_t>(impl_->currentTool)];
}

CWResult Workbench::trackCursor(float x, float y, uint16_t modifiers)
{
    impl_->endGesture();
    return impl_->toolMessage(CW_SEL_TRACK_CURSOR, x, y, modifiers, kEventTrack, true);
}

CWResult Workbench::mouseDown(float x, float y, uint16_t modifiers)
{
    impl_->openTransaction(true);
    impl_->pressedAt = CWRealPoint{x, y};
    return impl_->toolMessage(CW_SEL_MOUSE_DOWN, x, y, modifiers, kEventDown, false);
}

CWResult Workbench::mouseDrag(float x, float y, uint16_t modifiers)
{
    const bool inGesture = impl_->document.transaction.open && impl_->document.transaction.gesture;
    return impl_->toolMessage(CW_SEL_MOUSE_DRAG, x, y, modifiers, kEventDrag, !inGesture);
}

CWResult Workbench::mouseUp(float x, float y, uint16_t modifiers)
{
    return impl_->toolMessage(CW_SEL_MOUSE_UP, x, y, modifiers, kEventUp, true);
}

CWResult Workbench::click(float x, float y, uint16_t modifiers)
{
    const CWResult down = mouseDown(x, y, modifiers);
    const CWResult up = mouseUp(x, y, modifiers);
    return down != CW_OK ? down : up;
}

CWResult Workbench::setModifiers(uint16_t modifiers)
{
    impl_->endGesture();
    CWResult first = CW_OK;
    const std::vector<NotifierInfo> notifiers = impl_->notifiers;
    for (const NotifierInfo& notifier : notifiers) {
        if (!notifier.active || notifier.type != CW_NOTIFY_TOOL_MODIFIERS_CHANGED)
            continue;
        CWNotifierMessage message{};
        message.d = impl_->hostMessage(notifier.handle);
        message.type = CW_NOTIFY_TOOL_MODIFIERS_CHANGED;
        message.data = notificationModifiers(modifiers);
        const CWResult result =
            impl_->userMessage(CW_CALLER_NOTIFIER, CW_SEL_NOTIFY, &message, notifier.name);
        if (first == CW_OK)
            first = result;
    }
    return first;
}

CWResult Workbench::editOptions()
{
    if (impl_->currentTool < 0)
        throw Error("no tool is selected to receive \"AI Edit Options\"");
    impl_->endGesture();
    const ToolInfo& tool = impl_->tools[static_cast<size_t>(impl_->currentTool)];
    CWToolMessage message{};
    message.d = impl_->hostMessage(tool.handle);
    CWEvent event{};
    message.event = &event;
    return impl_->userMessage(CW_CALLER_TOOL, CW_SEL_EDIT_OPTIONS, &message, tool.title);
}

namespace {

// Ends any gesture and sends the menu message to the item found under `name`.
CWResult sendToMenuItem(HostState& impl, const MenuItemInfo* item, std::string_view name,
                        const char* selector)
{
    if (item == nullptr)
        throw Error("no menu item named " + quoted(name));
    impl.endGesture();
    CWMenuMessage message{};
    message.d = impl.hostMessage(item->handle);
    return impl.userMessage(CW_CALLER_MENU, selector, &message, item->name);
}

}  // namespace

CWResult Workbench::runMenu(std::string_view name)
{
    return sendToMenuItem(*impl_, findMenuItem(name), name, CW_SEL_GO);
}

CWResult Workbench::updateMenu(std::string_view name)
{
    return sendToMenuItem(*impl_, findMenuItem(name), name, CW_SEL_UPDATE);
}

CWRealPoint Workbench::lastToolCursor() const { return impl_->lastToolCursor; }
const SnapResult& Workbench::lastSnap() const { return impl_->lastSnap; }
uint64_t Workbench::snapTracks() const { return impl_->snapTracks; }

// ---- view ---------------------------------------------------------------------------------------

const View& Workbench::view() const { return impl_->view; }

void Workbench::setZoom(float zoom)
{
    if (!(zoom > 0.0f))
        throw Error("zoom must be a positive number, not " + std::to_string(zoom));
    impl_->hostAction("Zoom", [&] {
        View& v = impl_->view;
        const double cx = (static_cast<double>(v.bounds.left) + v.bounds.right) / 2.0;
        const double cy = (static_cast<double>(v.bounds.top) + v.bounds.bottom) / 2.0;
        const double halfWidth = v.width / 2.0 / zoom;
        const double halfHeight = v.height / 2.0 / zoom;
        v.zoom = zoom;
        v.bounds = CWRealRect{static_cast<float>(cx - halfWidth), static_cast<float>(cy + halfHeight),
                              static_cast<float>(cx + halfWidth), static_cast<float>(cy - halfHeight)};
        if (impl_->piMain == nullptr)
            return;
        for (size_t i = 0; i < impl_->annotators.size(); ++i) {
            if (!impl_->annotators[i].active)
                continue;
            CWAnnotationMessage message{};
            message.d = impl_->hostMessage(impl_->annotators[i].handle);
            message.view = toHandle<CWDocumentView>(kViewHandleValue);
            impl_->send(CW_CALLER_ANNOTATION, CW_SEL_INVALIDATE, &message,
                        impl_->annotators[i].name, HostState::SendKind::FollowUp);
        }
    });
}

void Workbench::setView(const View& view)
{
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

CWRealPoint Workbench::viewToArtwork(CWViewPoint p) const
{
    const View& v = impl_->view;
    return CWRealPoint{static_cast<float>(v.bounds.left + p.x / static_cast<double>(v.zoom)),
                       static_cast<float>(v.bounds.top - p.y / static_cast<double>(v.zoom))};
}

void Workbench::setRulerUnits(int16_t rulerUnits) { impl_->document.doc.rulerUnits = rulerUnits; }
void Workbench::setSnapping(bool on) { impl_->snapping = on; }

// ---- preferences --------------------------------------------------------------------------------

void Workbench::setPreference(const std::string& prefix, const std::string& key, PrefValue value)
{
    if (!impl_->preferences.put(prefix, key, value))
        throw Error("the preference " + key + " cannot be stored: a real must be a finite number");
}

std::optional<PrefValue> Workbench::preference(const std::string& prefix,
                                               const std::string& key) const
{
    return impl_->preferences.get(prefix, key);
}

void Workbench::removePreference(const std::string& prefix, const std::string& key)
{
    impl_->preferences.remove(prefix, key);
}

const std::filesystem::path& Workbench::preferencesPath() const
{
    return impl_->preferences.path();
}

// ---- dialogs ------------------------------------------------------------------------------------

void Workbench::queueDialog(std::string name, std::vector<DialogStep> steps)
{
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

CWResult Workbench::playAction(size_t n, bool withDialog)
{
    if (n < 1 || n > impl_->recorder.recorded.size())
        throw Error("no recorded event " + std::to_string(n) + " (" +
                    std::to_string(impl_->recorder.recorded.size()) + " recorded)");
    impl_->endGesture();
    const RecordedEvent event = impl_->recorder.recorded[n - 1];
    const uintptr_t values = impl_->objects.paramValues.add(event.values);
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

const std::vector<Primitive>* Workbench::annotationsOf(std::string_view annotator) const
{
    for (const AnnotationDrawing& drawing : impl_->records.drawing)
        if (drawing.annotator == annotator)
            return &drawing.primitives;
    return nullptr;
}

const std::vector<CWViewRect>& Workbench::invalidated() const { return impl_->records.invalidated; }
const std::vector<TraceRecord>& Workbench::trace() const { return impl_->records.trace; }
void Workbench::clearTrace() { impl_->records.trace.clear(); }
void Workbench::setTraceSink(std::function<void(const TraceRecord&)> sink)
{
    impl_->records.traceSink = std::move(sink);
}
int Workbench::redrawCount() const { return impl_->records.redraws; }
const std::vector<std::string>& Workbench::diagnostics() const { return impl_->records.diagnostics; }
std::vector<std::string> Workbench::takeRefusals() { return std::exchange(impl_->records.refusals, {}); }

// ---- failure injection and counters -------------------------------------------------------------

void Workbench::failOperation(FailureRule rule)
{
    if (rule.nth < 1)
        throw Error("a failure rule counts calls from 1");
    impl_->injection.failures.push_back(FailureState{std::move(rule), 0});
}

void Workbench::clearFailures()
{
    impl_->injection.failures.clear();
    impl_->injection.refusedSuites.clear();
}

void Workbench::refuseSuite(std::string name, int32_t version)
{
    impl_->injection.refusedSuites.emplace_back(std::move(name), version);
}

void Workbench::failAllocation(int nth, bool once)
{
    failOperation(FailureRule{"blockAllocate", CW_ERR_OUT_OF_MEMORY, nth, once, nullptr});
}

void Workbench::setOperationHook(std::string operation, std::function<void()> hook)
{
    if (hook)
        impl_->injection.hooks[std::move(operation)] = std::move(hook);
    else
        impl_->injection.hooks.erase(operation);
}

int Workbench::callCount(std::string_view operation) const
{
    auto it = impl_->injection.calls.find(operation);
    return it == impl_->injection.calls.end() ? 0 : it->second;
}

std::map<std::string, int, std::less<>> Workbench::callCounts() const
{
    return impl_->injection.calls;
}

SuiteCounts Workbench::suiteCounts(std::string_view suiteName) const
{
    auto it = impl_->injection.suites.find(suiteName);
    return it == impl_->injection.suites.end() ? SuiteCounts{} : it->second;
}

int Workbench::suitesHeld() const
{
    int held = 0;
    for (const auto& [name, counts] : impl_->injection.suites)
        held += counts.acquired - counts.released;
    return held;
}

LiveCounts Workbench::liveCounts() const
{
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

bool Workbench::undo()
{
    impl_->endGesture();
    if (impl_->document.undoStack.empty())
        return false;
    impl_->hostAction("Undo", [&] {
        UndoStep step = std::move(impl_->document.undoStack.back());
        impl_->document.undoStack.pop_back();
        impl_->document.restore(*step.before);
        impl_->document.redoStack.push_back(std::move(step));
    });
    return true;
}

bool Workbench::redo()
{
    impl_->endGesture();
    if (impl_->document.redoStack.empty())
        return false;
    impl_->hostAction("Redo", [&] {
        UndoStep step = std::move(impl_->document.redoStack.back());
        impl_->document.redoStack.pop_back();
        impl_->document.restore(*step.after);
        impl_->document.undoStack.push_back(std::move(step));
    });
    return true;
}

std::vector<std::string> Workbench::undoTexts() const
{
    std::vector<std::string> texts;
    for (const UndoStep& step : impl_->document.undoStack)
        texts.push_back(step.undoText);
    return texts;
}

std::vector<std::string> Workbench::redoTexts() const
{
    std::vector<std::string> texts;
    for (const UndoStep& step : impl_->document.redoStack)
        texts.push_back(step.redoText);
    return texts;
}

// ---- the user's selection -----------------------------------------------------------------------

namespace {

const Art& existing(const Document& doc, ArtId id)
{
    const Art* a = findArt(doc, id);
    if (a == nullptr)
        throw Error("no art with id " + std::to_string(id));
    return *a;
}

std::string Named(const Art& art)
{
    return art.svgId.empty() ? "art " + std::to_string(art.id) : "'" + Echoed(art.svgId) + "'";
}

// The host lets the user select only art that is shown and unlocked, in shown and unlocked
// groups, on a shown and unlocked layer (what hiddenOrLocked tells); anything else is refused
// with the reason.
const Art& selectable(const HostState& host, ArtId id)
{
    const Art& art = existing(host.document.doc, id);
    if (!host.hiddenOrLocked(art, true))
        return art;
    for (const Art* a = &art; a != nullptr; a = a->parent != 0 ? findArt(host.document.doc, a->parent) : nullptr) {
        const char* state = (a->userAttributes & CW_ATTR_HIDDEN) != 0   ? "hidden"
                            : (a->userAttributes & CW_ATTR_LOCKED) != 0 ? "locked"
                                                                        : nullptr;
        if (state == nullptr)
            continue;
        if (a == &art)
            throw Error(Named(art) + " is " + state + ", so it cannot be selected");
        throw Error(Named(art) + " lies in the " + state + " group " + Named(*a) + ", so it cannot be selected");
    }
    const Layer* layer = findLayer(host.document.doc, art.layer);
    const std::string name = layer == nullptr ? std::string("(none)") : "'" + Echoed(layer->name) + "'";
    throw Error(Named(art) + " lies on the " + (layer != nullptr && layer->visible ? "locked" : "hidden") +
                " layer " + name + ", where nothing can be selected");
}

}  // namespace

void Workbench::select(const std::vector<ArtId>& art)
{
    for (ArtId id : art)
        selectable(*impl_, id);
    impl_->hostAction("Select", [&] {
        deselectAll(impl_->document);
        setSelected(impl_->document, art, true);
    });
}

void Workbench::selectAll()
{
    impl_->hostAction("Select All", [&] {
        deselectAll(impl_->document);
        std::vector<ArtId> paths;
        for (const auto& [id, a] : impl_->document.doc.art)
            if (a.type == CW_ART_PATH && !impl_->hiddenOrLocked(a, true))
                paths.push_back(id);
        setSelected(impl_->document, paths, true);
    });
}

void Workbench::selectNone()
{
    impl_->hostAction("Select None", [&] { deselectAll(impl_->document); });
}

void Workbench::selectAnchors(ArtId pathId, const std::vector<int>& anchors)
{
    const Art& p = selectable(*impl_, pathId);
    if (p.type != CW_ART_PATH)
        throw Error("art " + std::to_string(pathId) + " is not a path");
    for (int i : anchors)
        if (i < 0 || static_cast<size_t>(i) >= p.segments.size())
            throw Error("path " + std::to_string(pathId) + " has no anchor " + std::to_string(i) +
                        " (it has " + std::to_string(p.segments.size()) + ")");
    impl_->hostAction("Select Anchors", [&] {
        deselectAll(impl_->document);
        const size_t count = p.segments.size();
        SelectionMark& mark = impl_->document.editMark(pathId);
        mark.anchors.assign(count, CW_SEGSEL_NONE);
        for (int i : anchors)
            mark.anchors[static_cast<size_t>(i)] = CW_SEGSEL_ANCHOR;
        refreshSelection(impl_->document, pathId);
    });
}

std::vector<ArtId> Workbench::selection() const { return selectionIds(impl_->document); }

size_t Workbench::selectAnchorsIn(const CWRealRect& area, Pick pick)
{
    const auto inside = [&](CWRealPoint p) {
        return p.x >= area.left && p.x <= area.right && p.y >= area.bottom && p.y <= area.top;
    };
    // Found first: the walk reads art that the edits below may clone.
    struct Found {
        ArtId id;
        size_t anchorCount;            // the path's
        std::vector<size_t> anchors;   // those inside the area
    };
    std::vector<Found> found;
    size_t count = 0;
    for (const Art* a : impl_->document.artInPaintOrder()) {
        if (a->type != CW_ART_PATH || impl_->hiddenOrLocked(*a, true))
            continue;
        std::vector<size_t> anchors;
        for (size_t i = 0; i < a->segments.size(); ++i)
            if (inside(a->segments[i].anchor))
                anchors.push_back(i);
        if (anchors.empty())
            continue;
        count += anchors.size();
        found.push_back({a->id, a->segments.size(), std::move(anchors)});
    }
    impl_->hostAction("Select Anchors", [&] {
        if (pick == Pick::Replace)
            deselectAll(impl_->document);
        for (const auto& [id, anchorCount, anchors] : found) {
            SelectionMark& mark = impl_->document.editMark(id);
            mark.anchors.resize(anchorCount, CW_SEGSEL_NONE);
            for (size_t i : anchors) {
                int16_t& state = mark.anchors[i];
                state = pick == Pick::Toggle && state == CW_SEGSEL_ANCHOR ? CW_SEGSEL_NONE : CW_SEGSEL_ANCHOR;
            }
            refreshSelection(impl_->document, id);
        }
    });
    return count;
}

// ---- the host's own edits -----------------------------------------------------------------------

namespace {

// A point the host can hold after a move: artwork coordinates stay finite.
CWRealPoint Moved(CWRealPoint p, float dx, float dy)
{
    const CWRealPoint q{p.x + dx, p.y + dy};
    if (!std::isfinite(q.x) || !std::isfinite(q.y))
        throw Error("the move would take a point beyond the range of artwork coordinates");
    return q;
}

// A segment with its selected parts moved, by the CW_SEGSEL_* state of its anchor.
CWPathSegment MovedSegment(CWPathSegment s, int16_t state, float dx, float dy)
{
    const bool anchor = state == CW_SEGSEL_ANCHOR;
    if (anchor)
        s.anchor = Moved(s.anchor, dx, dy);
    if (anchor || state == CW_SEGSEL_IN || state == CW_SEGSEL_IN_OUT)
        s.in = Moved(s.in, dx, dy);
    if (anchor || state == CW_SEGSEL_OUT || state == CW_SEGSEL_IN_OUT)
        s.out = Moved(s.out, dx, dy);
    return s;
}

}  // namespace

void Workbench::moveSelection(float dx, float dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        throw Error("a move is by a finite distance");
    if (dx == 0.0f && dy == 0.0f)
        throw Error("a move by no distance changes nothing");
    // Worked out before anything changes, so that a refusal leaves the document as it was.
    std::vector<std::pair<ArtId, std::vector<CWPathSegment>>> moved;
    for (ArtId id : selectionIds(impl_->document)) {
        const Art& path = selectable(*impl_, id);
        if (path.type != CW_ART_PATH)
            continue;
        std::vector<CWPathSegment> segments = path.segments;
        const SelectionMark& mark = impl_->document.mark(id);
        for (size_t i = 0; i < segments.size(); ++i)
            segments[i] = MovedSegment(segments[i], mark.anchor(i), dx, dy);
        moved.emplace_back(id, std::move(segments));
    }
    if (moved.empty())
        throw Error("nothing is selected to move");
    impl_->hostEdit("Move", [&] {
        for (auto& [id, segments] : moved) {
            impl_->document.edit(id, true).segments = std::move(segments);
            impl_->document.artChanged(id);
        }
    });
}

namespace {

// A path needs two anchors to be drawn: what a deletion leaves with fewer goes.
constexpr size_t kFewestAnchors = 2;

// The runs of anchors a path keeps when its selected anchors go, as anchor indices in order, each
// a path of its own. A closed path opens where an anchor goes: its run through the last anchor
// goes on at the first.
std::vector<std::vector<size_t>> KeptRuns(const Art& path, const SelectionMark& mark)
{
    const size_t count = path.segments.size();
    const auto goes = [&](size_t i) { return mark.anchor(i) == CW_SEGSEL_ANCHOR; };
    size_t first = 0;
    if (path.closed) {
        while (first < count && !goes(first))
            ++first;
        ++first;  // just past an anchor that goes
    }
    std::vector<std::vector<size_t>> runs(1);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (first + k) % count;
        if (!goes(i))
            runs.back().push_back(i);
        else if (!runs.back().empty())
            runs.emplace_back();
    }
    std::erase_if(runs, [](const std::vector<size_t>& run) { return run.size() < kFewestAnchors; });
    return runs;
}

// A path with some of its anchors selected, and what is left of it.
struct Trimmed {
    ArtId id;
    std::vector<std::vector<size_t>> runs;
};

// The path `id` as the anchors `run` of `segments`, open, with nothing of it selected.
void MakePiece(HostState& host, ArtId id, const std::vector<CWPathSegment>& segments, const std::vector<size_t>& run)
{
    Art& piece = host.document.edit(id, true);
    piece.segments.clear();
    for (size_t i : run)
        piece.segments.push_back(segments[i]);
    piece.closed = false;
    host.document.editMark(id) = {};
    host.document.artChanged(id);
    refreshSelection(host.document, id);
}

}  // namespace

void Workbench::deleteSelection()
{
    // Each object whole, once: what lies in a fully selected container goes with it. A path with
    // only some anchors selected loses those.
    const std::vector<ArtId> selected = selectionIds(impl_->document);
    std::vector<ArtId> doomed;
    std::vector<Trimmed> trimmed;
    for (ArtId id : selected) {
        const Art& art = selectable(*impl_, id);
        const Art* parent = art.parent != 0 ? impl_->document.find(art.parent) : nullptr;
        if (parent != nullptr && (impl_->document.mark(parent->id).bits & CW_ATTR_FULLY_SELECTED) != 0)
            continue;
        const SelectionMark& mark = impl_->document.mark(id);
        const bool whole = (mark.bits & CW_ATTR_FULLY_SELECTED) != 0;
        const bool someAnchors = std::ranges::count(mark.anchors, CW_SEGSEL_ANCHOR) > 0;
        if (art.type == CW_ART_PATH && !whole && someAnchors) {
            std::vector<std::vector<size_t>> runs = KeptRuns(art, mark);
            if (runs.empty())
                doomed.push_back(id);
            else
                trimmed.push_back({id, std::move(runs)});
        } else if (art.type == CW_ART_PATH || whole) {
            doomed.push_back(id);
        }
    }
    if (doomed.empty() && trimmed.empty())
        throw Error("nothing is selected to delete");
    impl_->hostEdit("Delete", [&] {
        impl_->document.beginChange(true);
        for (ArtId id : doomed)
            removeTree(impl_->document, id);
        for (const auto& [id, runs] : trimmed) {
            const Art& path = existing(impl_->document.doc, id);
            const std::vector<CWPathSegment> segments = path.segments;
            const LayerId layer = path.layer;
            const ArtId parent = path.parent;
            // The pieces after the first are copies of the path, each placed above the one before.
            ArtId below = id;
            for (size_t r = 1; r < runs.size(); ++r) {
                const ArtId piece = duplicateTree(impl_->document, id, layer, parent);
                if (const CWResult placed = placeArt(impl_->document, piece, CW_PLACE_ABOVE, below, impl_->records.refusals);
                    placed != CW_OK)
                    throw Error("a piece of " + Named(existing(impl_->document.doc, id)) + " could not be placed (error " +
                                std::to_string(placed) + ")");
                MakePiece(*impl_, piece, segments, runs[r]);
                below = piece;
            }
            MakePiece(*impl_, id, segments, runs.front());
        }
    });
}

namespace {

Layer& existingLayer(Document& doc, LayerId id)
{
    Layer* layer = findLayer(doc, id);
    if (layer == nullptr)
        throw Error("no layer with id " + std::to_string(id));
    return *layer;
}

// The layer's art leaves the selection, inside the edit that hides or locks the layer.
void DeselectLayerArt(HostState& host, LayerId layer)
{
    for (ArtId id : selectionIds(host.document))
        if (const Art* art = host.document.find(id); art != nullptr && art->layer == layer && art->parent == 0)
            setSelected(host.document, id, false);
}


// A layer's visibility or lock as one named step; hiding or locking deselects the layer's art.
void SetLayerState(HostState& host, LayerId id, bool Layer::*state, bool on, bool deselects,
                   const char* isOn, const char* isOff, const char* turnOn, const char* turnOff)
{
    const Layer& layer = existingLayer(host.document.doc, id);
    if (layer.*state == on)
        throw Error("the layer '" + Echoed(layer.name) + "' is " + (on ? isOn : isOff) + " already");
    host.hostEdit(on ? turnOn : turnOff, [&] {
        host.document.beginChange(true);
        if (deselects)
            DeselectLayerArt(host, id);
        Layer& edited = existingLayer(host.document.doc, id);
        edited.*state = on;
        edited.changed = true;
    });
}

}  // namespace

void Workbench::setLayerVisible(LayerId id, bool visible)
{
    SetLayerState(*impl_, id, &Layer::visible, visible, !visible, "shown", "hidden", "Show Layer", "Hide Layer");
}

void Workbench::setLayerLocked(LayerId id, bool locked)
{
    SetLayerState(*impl_, id, &Layer::locked, locked, locked, "locked", "unlocked", "Lock Layer", "Unlock Layer");
}

void Workbench::setCurrentLayer(LayerId id)
{
    const Layer& layer = existingLayer(impl_->document.doc, id);
    if (impl_->document.doc.currentLayer == id)
        throw Error("the layer '" + Echoed(layer.name) + "' is the current layer already");
    impl_->hostEdit("Change Current Layer", [&] {
        impl_->document.beginChange(true);
        impl_->document.doc.currentLayer = id;
    });
}

}  // namespace wb
