// The workbench's C++ API: module life cycle, the messages it sends on the user's behalf, the
// transactions that become undo steps, and the read-back of what the module did.
#include "host_impl.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace wb {

namespace {

Workbench::Impl* g_activeHost = nullptr;

// Host event codes of the event record (ours; the module does not read them).
constexpr uint32_t kEventTrack = 0;
constexpr uint32_t kEventDown = 1;
constexpr uint32_t kEventDrag = 2;
constexpr uint32_t kEventUp = 3;
// Milliseconds between two events: the clock of the event record advances by this per event, so
// runs are reproducible.
constexpr uint32_t kEventInterval = 16;

int32_t portableSetCursor(void* host, int32_t cursorId)
{
    auto* impl = static_cast<Workbench::Impl*>(host);
    ++impl->calls["setCursor"];
    if (impl->resources.cursors.count(cursorId) == 0)
        return 0;
    impl->cursor = cursorId;
    return 1;
}

int32_t portableOpenUrl(void* host, const char* url)
{
    auto* impl = static_cast<Workbench::Impl*>(host);
    ++impl->calls["openUrl"];
    impl->urls.emplace_back(url != nullptr ? url : "");
    return 1;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

Workbench::Impl* activeHost() { return g_activeHost; }
void setActiveHost(Workbench::Impl* host) { g_activeHost = host; }

std::string resultText(CWResult code)
{
    switch (code) {
    case CW_OK: return "0";
    case CW_ERR_BAD_PARAMETER: return "'PARM'";
    case CW_ERR_OUT_OF_MEMORY: return "'!MEM'";
    case CW_ERR_NOT_FOUND: return "'!NOF'";
    case CW_ERR_CANT_EDIT: return "'!EDT'";
    default: break;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<uint32_t>(code));
    return buffer;
}

// ---- Impl ---------------------------------------------------------------------------------------

Workbench::Impl::Impl(Options opts)
    : options(std::move(opts)),
      preferences(options.preferencesPath.empty() && !options.preferencesInMemory
                      ? defaultPreferencesPath()
                      : options.preferencesPath,
                  options.preferencesInMemory, [this](const std::string& text) { diagnose(text); }),
      doc(wb::newDocument())
{
    view = View{doc.page, 1.0f, static_cast<int32_t>(doc.page.right - doc.page.left),
                static_cast<int32_t>(doc.page.top - doc.page.bottom)};
    portable = CWPortableInstance{CW_PORTABLE_INSTANCE_MAGIC, this, portableSetCursor,
                                  portableOpenUrl};
    if (std::optional<std::string> report = preferences.takeLoadReport())
        diagnose(*report);
}

Workbench::Impl::~Impl()
{
    if (g_activeHost == this)
        g_activeHost = nullptr;
}

std::optional<CWResult> Workbench::Impl::enter(const char* operation, const void* subject,
                                               Access access)
{
    ++calls[operation];
    if (auto hook = hooks.find(std::string_view(operation)); hook != hooks.end() && hook->second) {
        auto run = hook->second;  // the hook may replace itself
        run();
    }
    for (FailureState& failure : failures) {
        if (failure.rule.operation != operation)
            continue;
        if (failure.rule.subject != nullptr && failure.rule.subject != subject)
            continue;
        ++failure.calls;
        const bool hit = failure.rule.once ? failure.calls == failure.rule.nth
                                           : failure.calls >= failure.rule.nth;
        if (hit)
            return failure.rule.code;
    }
    if (access == Access::InsideCall && depth == 0) {
        diagnose(std::string(operation) + " called outside a host call");
        return CW_ERR_BAD_PARAMETER;
    }
    return std::nullopt;
}

void Workbench::Impl::diagnose(const std::string& text)
{
    diagnostics.push_back(text);
    if (options.diagnostic)
        options.diagnostic(text);
    else
        std::cerr << "curvewright: " << text << '\n';
}

CWViewPoint Workbench::Impl::toView(CWRealPoint p) const
{
    const double x = (static_cast<double>(p.x) - view.bounds.left) * view.zoom;
    const double y = (static_cast<double>(view.bounds.top) - p.y) * view.zoom;
    // Art far outside the view lies beyond the pixel range: it stays at the range's end, on its
    // own side of the view, instead of wrapping round to the other.
    const auto pixel = [](double v) {
        return static_cast<int32_t>(std::lround(std::clamp(v, double{INT32_MIN}, double{INT32_MAX})));
    };
    return CWViewPoint{pixel(x), pixel(y)};
}

CWHostMessage Workbench::Impl::hostMessage(void* target) const
{
    CWHostMessage message{};
    message.plugin = toHandle<CWPluginRef>(kPluginRefValue);
    message.globals = globals;
    message.basic = &kBasicSuite;
    message.target = target;
    return message;
}

// ---- module life cycle --------------------------------------------------------------------------

void Workbench::Impl::openLibrary(const std::filesystem::path& path)
{
    if (library != nullptr)
        throw Error("a module is loaded already: " + modulePath.string());
    if (g_activeHost != nullptr && g_activeHost != this)
        throw Error("another workbench holds a module; only one may at a time");
    ResourceBundle bundle = readResourceBundle(path);
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        throw Error("cannot load module " + path.string() + ": " + (why ? why : "unknown error"));
    }
    void* entry = dlsym(handle, CW_ENTRY_POINT_NAME);
    if (entry == nullptr) {
        dlclose(handle);
        throw Error("module " + path.string() + " has no entry point " CW_ENTRY_POINT_NAME);
    }
    library = handle;
    piMain = reinterpret_cast<CWPIMainProc>(entry);
    modulePath = path;
    resources = std::move(bundle);
    g_activeHost = this;
}

void Workbench::Impl::closeLibrary()
{
    if (library != nullptr)
        dlclose(library);
    library = nullptr;
    piMain = nullptr;
    if (g_activeHost == this)
        g_activeHost = nullptr;
}

void Workbench::Impl::resetRegistries()
{
    tools.clear();
    menus.clear();
    annotators.clear();
    notifiers.clear();
    actions.clear();
    icons.clear();
    currentTool = -1;
    drawing.clear();
    constraints.clear();
}

// ---- messages -----------------------------------------------------------------------------------

CWResult Workbench::Impl::send(const char* caller, const char* selector, void* message,
                               std::string target, SendKind kind)
{
    if (piMain == nullptr)
        throw Error(std::string("no module is loaded to receive ") + quoted(caller) + "/" +
                    quoted(selector));
    const bool outermost = depth == 0;
    bool implicitTransaction = false;
    if (outermost) {
        messageState = MessageState{};
        if (kind != SendKind::FollowUp) {
            invalidated.clear();
            messageUndoText.clear();
            messageRedoText.clear();
            messageDialogs.clear();
        }
        if (!transaction.open) {
            openTransaction(false);
            implicitTransaction = true;
        }
    }
    ++depth;
    CWResult result = CW_OK;
    try {
        result = piMain(caller, selector, message);
    } catch (...) {
        --depth;
        throw Error(std::string("the module let an exception escape from PIMain for ") +
                    quoted(caller) + "/" + quoted(selector));
    }
    --depth;

    if (kind == SendKind::FollowUp && building) {
        building->followUps.push_back(FollowUp{caller, selector, std::move(target), result});
        if (implicitTransaction)
            closeTransaction();
        return result;
    }
    TraceRecord record;
    record.caller = caller;
    record.selector = selector;
    record.target = std::move(target);
    record.result = result;
    if (kind == SendKind::Main && outermost) {
        building = std::move(record);
        return result;
    }
    if (implicitTransaction)
        record.undoStep = closeTransaction();
    finishRecord(std::move(record));
    return result;
}

void Workbench::Impl::finishRecord(TraceRecord record)
{
    record.cursor = cursor;
    if (record.caller != "Workbench") {
        record.undoText = messageUndoText;
        record.redoText = messageRedoText;
        record.dialogs = messageDialogs;
    }
    record.invalidated = invalidated;
    record.selection = selectionIds();
    trace.push_back(record);
    if (traceSink)
        traceSink(trace.back());
}

CWResult Workbench::Impl::userMessage(const char* caller, const char* selector, void* message,
                                      std::string target, bool endsTransaction)
{
    if (!transaction.open)
        openTransaction(false);
    const std::vector<ArtId> selectionBefore = selectionIds();
    const CWResult result = send(caller, selector, message, std::move(target), SendKind::Main);
    const bool documentChanged = messageState.contentChanged;
    followUps(selectionBefore, documentChanged);
    TraceRecord record = std::move(*building);
    building.reset();
    if (endsTransaction)
        record.undoStep = closeTransaction();
    record.annotations = drawing;
    finishRecord(std::move(record));
    throwPendingError();
    return result;
}

void Workbench::Impl::hostAction(const char* name, const std::function<void()>& action)
{
    endGesture();
    const std::vector<ArtId> selectionBefore = selectionIds();
    invalidated.clear();
    building = TraceRecord{};
    building->caller = "Workbench";
    building->selector = name;
    try {
        action();
        if (piMain != nullptr)
            followUps(selectionBefore, false);
    } catch (...) {
        building.reset();
        throw;
    }
    TraceRecord record = std::move(*building);
    building.reset();
    record.annotations = drawing;
    finishRecord(std::move(record));
    throwPendingError();
}

void Workbench::Impl::followUps(const std::vector<ArtId>& selectionBefore, bool documentChanged)
{
    if (selectionIds() != selectionBefore)
        notify(CW_NOTIFY_SELECTION_CHANGED, 0);
    if (documentChanged)
        notify(CW_NOTIFY_DOCUMENT_CHANGED, 0);
    drawRound();
}

void Workbench::Impl::notify(const char* type, uintptr_t data)
{
    for (size_t i = 0; i < notifiers.size(); ++i) {
        if (!notifiers[i].active || notifiers[i].type != type)
            continue;
        CWNotifierMessage message{};
        message.d = hostMessage(notifiers[i].handle);
        message.type = notifiers[i].type.c_str();
        message.data = data;
        send(CW_CALLER_NOTIFIER, CW_SEL_NOTIFY, &message, notifiers[i].name, SendKind::FollowUp);
    }
}

void Workbench::Impl::drawRound()
{
    std::vector<AnnotationDrawing> round;
    std::vector<size_t> active;
    for (size_t i = 0; i < annotators.size(); ++i)
        if (annotators[i].active)
            active.push_back(i);
    round.reserve(active.size());  // drawers point into it
    for (size_t i : active)
        round.push_back(AnnotationDrawing{annotators[i].name, {}});
    for (size_t n = 0; n < active.size(); ++n) {
        const AnnotatorInfo annotator = annotators[active[n]];
        const uintptr_t port = newHandle();
        ports[port] = n;
        CWAnnotationMessage message{};
        message.d = hostMessage(annotator.handle);
        message.view = toHandle<CWDocumentView>(kViewHandleValue);
        message.port = toHandle<CWDrawPort>(port);
        currentRound = &round;  // the port's drawer writes into round[n] (drawerCreate)
        send(CW_CALLER_ANNOTATION, CW_SEL_DRAW, &message, annotator.name, SendKind::FollowUp);
        currentRound = nullptr;
        ports.erase(port);
    }
    for (auto it = drawers.begin(); it != drawers.end();) {
        if (it->second.round) {
            diagnose("drawer of an \"AI Draw\" message was not destroyed");
            it = drawers.erase(it);
        } else {
            ++it;
        }
    }
    drawing = std::move(round);
}

void Workbench::Impl::throwPendingError()
{
    if (!pendingError)
        return;
    std::string text = std::move(*pendingError);
    pendingError.reset();
    throw Error(text);
}

// ---- transactions -------------------------------------------------------------------------------

void Workbench::Impl::openTransaction(bool gesture)
{
    if (transaction.open)
        closeTransaction();
    transaction = Transaction{};
    transaction.open = true;
    transaction.gesture = gesture;
}

void Workbench::Impl::endGesture()
{
    if (transaction.open && transaction.gesture)
        closeTransaction();
}

// ---- tool messages ------------------------------------------------------------------------------

int Workbench::Impl::findToolIndex(std::string_view title) const
{
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i].title == title)
            return static_cast<int>(i);
    return -1;
}

CWResult Workbench::Impl::toolMessage(const char* selector, float x, float y, uint16_t modifiers,
                                      uint32_t eventKind, bool endsTransaction)
{
    if (currentTool < 0)
        throw Error(std::string("no tool is selected to receive ") + quoted(selector));
    eventTime += kEventInterval;
    CWEvent event{};
    event.kind = eventKind;
    event.time = eventTime;
    event.where = toView(CWRealPoint{x, y});
    event.clicks = eventKind == kEventTrack ? 0 : 1;
    event.modifiers = modifiers;
    CWToolMessage message{};
    message.d = hostMessage(tools[static_cast<size_t>(currentTool)].handle);
    message.cursor = CWRealPoint{x, y};
    message.event = &event;
    const CWResult result = userMessage(CW_CALLER_TOOL, selector, &message,
                                        tools[static_cast<size_t>(currentTool)].title,
                                        endsTransaction);
    lastToolCursor = message.cursor;
    return result;
}

// ---- Workbench ----------------------------------------------------------------------------------

Workbench::Workbench(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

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

void Workbench::openModule(const std::filesystem::path& path) { impl_->openLibrary(path); }

void Workbench::loadModule(const std::filesystem::path& path)
{
    impl_->openLibrary(path);
    const std::string name = path.filename().string();
    CWResult result = sendLifecycle(CW_CALLER_ACCESS, CW_SEL_RELOAD);
    if (result != CW_OK)
        throw ModuleError("module " + name + " answered \"SP Access\"/\"Reload\" with " +
                              resultText(result),
                          result);
    if (!impl_->started) {
        impl_->started = true;
        result = sendLifecycle(CW_CALLER_INTERFACE, CW_SEL_STARTUP);
        if (result != CW_OK)
            throw ModuleError("module " + name + " answered \"SP Interface\"/\"Startup\" with " +
                                  resultText(result),
                              result);
    }
}

void Workbench::unloadModule()
{
    if (impl_->library == nullptr)
        return;
    impl_->endGesture();
    impl_->currentTool = -1;  // the tool objects go; the next selection sends "AI Select" again
    const CWResult result = sendLifecycle(CW_CALLER_ACCESS, CW_SEL_UNLOAD);
    if (result != CW_OK)
        impl_->diagnose("module answered \"SP Access\"/\"Unload\" with " + resultText(result));
    impl_->closeLibrary();
}

void Workbench::reloadModule()
{
    const std::filesystem::path path = impl_->modulePath;
    if (path.empty())
        throw Error("no module was loaded before, so none can be reloaded");
    unloadModule();
    loadModule(path);
}

void Workbench::shutdown()
{
    if (impl_->library == nullptr)
        return;
    impl_->endGesture();
    const CWResult result = sendLifecycle(CW_CALLER_INTERFACE, CW_SEL_SHUTDOWN);
    if (result != CW_OK)
        impl_->diagnose("module answered \"SP Interface\"/\"Shutdown\" with " + resultText(result));
    const CWResult unloaded = sendLifecycle(CW_CALLER_ACCESS, CW_SEL_UNLOAD);
    if (unloaded != CW_OK)
        impl_->diagnose("module answered \"SP Access\"/\"Unload\" with " + resultText(unloaded));
    impl_->closeLibrary();
    impl_->resetRegistries();
    impl_->globals = nullptr;
    impl_->started = false;
}

bool Workbench::moduleLoaded() const { return impl_->library != nullptr; }
const std::filesystem::path& Workbench::modulePath() const { return impl_->modulePath; }
void* Workbench::keptGlobals() const { return impl_->globals; }
CWHostMessage Workbench::hostMessage(void* target) const { return impl_->hostMessage(target); }
const CWBasicSuite* Workbench::basicSuite() const { return &kBasicSuite; }
CWPluginRef Workbench::pluginRef() const { return toHandle<CWPluginRef>(kPluginRefValue); }

CWResult Workbench::callPIMain(const char* caller, const char* selector, void* message)
{
    const CWResult result = impl_->send(caller, selector, message, "", Impl::SendKind::Raw);
    if (impl_->depth == 0)
        impl_->throwPendingError();
    return result;
}

CWResult Workbench::sendLifecycle(const char* caller, const char* selector)
{
    CWHostMessage message = impl_->hostMessage(nullptr);
    const CWResult result = callPIMain(caller, selector, &message);
    if (std::string_view(caller) == CW_CALLER_ACCESS && std::string_view(selector) == CW_SEL_UNLOAD)
        impl_->globals = message.globals;
    return result;
}

const Document& Workbench::document() const { return impl_->doc; }
Document& Workbench::mutableDocument() { return impl_->doc; }

void Workbench::setDocument(Document document)
{
    impl_->endGesture();
    impl_->doc = std::move(document);
    impl_->undoStack.clear();
    impl_->redoStack.clear();
    impl_->view = View{impl_->doc.page, 1.0f,
                       static_cast<int32_t>(std::lround(impl_->doc.page.right - impl_->doc.page.left)),
                       static_cast<int32_t>(std::lround(impl_->doc.page.top - impl_->doc.page.bottom))};
}

void Workbench::newDocument() { setDocument(wb::newDocument()); }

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
    auto sendTo = [&](int tool, const char* selector) {
        CWToolMessage message{};
        message.d = impl_->hostMessage(impl_->tools[static_cast<size_t>(tool)].handle);
        CWEvent event{};
        message.event = &event;
        return impl_->userMessage(CW_CALLER_TOOL, selector, &message,
                                  impl_->tools[static_cast<size_t>(tool)].title);
    };
    if (index == impl_->currentTool)
        return sendTo(index, CW_SEL_RESELECT);
    CWResult first = CW_OK;
    if (impl_->currentTool >= 0)
        first = sendTo(impl_->currentTool, CW_SEL_DESELECT);
    impl_->currentTool = index;
    const CWResult selected = sendTo(index, CW_SEL_SELECT);
    return first != CW_OK ? first : selected;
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
    return impl_->toolMessage(CW_SEL_MOUSE_DOWN, x, y, modifiers, kEventDown, false);
}

CWResult Workbench::mouseDrag(float x, float y, uint16_t modifiers)
{
    const bool inGesture = impl_->transaction.open && impl_->transaction.gesture;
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
CWResult sendToMenuItem(Workbench::Impl& impl, const MenuItemInfo* item, std::string_view name,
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
const Workbench::SnapResult& Workbench::lastSnap() const { return impl_->lastSnap; }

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
                        impl_->annotators[i].name, Impl::SendKind::FollowUp);
        }
    });
}

void Workbench::setView(const View& view)
{
    if (!(view.zoom > 0.0f) || view.width <= 0 || view.height <= 0)
        throw Error("a view needs a positive zoom and size");
    impl_->view = view;
}

CWViewPoint Workbench::artworkToView(float x, float y) const { return impl_->toView({x, y}); }

CWRealPoint Workbench::viewToArtwork(CWViewPoint p) const
{
    const View& v = impl_->view;
    return CWRealPoint{static_cast<float>(v.bounds.left + p.x / static_cast<double>(v.zoom)),
                       static_cast<float>(v.bounds.top - p.y / static_cast<double>(v.zoom))};
}

void Workbench::setRulerUnits(int16_t rulerUnits) { impl_->doc.rulerUnits = rulerUnits; }
void Workbench::setSnapping(bool on) { impl_->snapping = on; }

// ---- preferences --------------------------------------------------------------------------------

void Workbench::setPreference(const std::string& prefix, const std::string& key, PrefValue value)
{
    impl_->preferences.put(prefix, key, value);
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
    impl_->dialogQueue.emplace_back(std::move(name), std::move(steps));
}

size_t Workbench::queuedDialogs() const { return impl_->dialogQueue.size(); }
void Workbench::setDialogDriver(DialogDriver driver) { impl_->dialogDriver = std::move(driver); }
const std::vector<DialogRecord>& Workbench::dialogsShown() const { return impl_->dialogsShown; }

// ---- action recorder ----------------------------------------------------------------------------

void Workbench::setRecording(bool on) { impl_->recording = on; }
bool Workbench::recording() const { return impl_->recording; }
const std::vector<RecordedEvent>& Workbench::recordedEvents() const { return impl_->recorded; }

CWResult Workbench::playAction(size_t n, bool withDialog)
{
    if (n < 1 || n > impl_->recorded.size())
        throw Error("no recorded event " + std::to_string(n) + " (" +
                    std::to_string(impl_->recorded.size()) + " recorded)");
    impl_->endGesture();
    const RecordedEvent event = impl_->recorded[n - 1];
    const uintptr_t values = impl_->newHandle();
    impl_->paramValues[values] = event.values;
    impl_->hostOwnedValues.insert(values);
    CWActionMessage message{};
    message.d = impl_->hostMessage(nullptr);
    message.eventName = event.name.c_str();
    message.showDialog = withDialog ? 1 : 0;
    message.params = toHandle<CWActionParamValue>(values);
    CWResult result = CW_OK;
    try {
        result = impl_->userMessage(CW_CALLER_ACTION, CW_SEL_DO_ACTION, &message, event.name);
    } catch (...) {
        impl_->paramValues.erase(values);
        impl_->hostOwnedValues.erase(values);
        throw;
    }
    impl_->paramValues.erase(values);
    impl_->hostOwnedValues.erase(values);
    return result;
}

// ---- read-back ----------------------------------------------------------------------------------

int32_t Workbench::cursor() const { return impl_->cursor; }
const std::vector<std::string>& Workbench::openedUrls() const { return impl_->urls; }
const std::vector<AnnotationDrawing>& Workbench::annotations() const { return impl_->drawing; }

const std::vector<Primitive>* Workbench::annotationsOf(std::string_view annotator) const
{
    for (const AnnotationDrawing& drawing : impl_->drawing)
        if (drawing.annotator == annotator)
            return &drawing.primitives;
    return nullptr;
}

const std::vector<CWViewRect>& Workbench::invalidated() const { return impl_->invalidated; }
const std::vector<TraceRecord>& Workbench::trace() const { return impl_->trace; }
void Workbench::clearTrace() { impl_->trace.clear(); }
void Workbench::setTraceSink(std::function<void(const TraceRecord&)> sink)
{
    impl_->traceSink = std::move(sink);
}
int Workbench::redrawCount() const { return impl_->redraws; }
const std::vector<std::string>& Workbench::diagnostics() const { return impl_->diagnostics; }

// ---- failure injection and counters -------------------------------------------------------------

void Workbench::failOperation(FailureRule rule)
{
    if (rule.nth < 1)
        throw Error("a failure rule counts calls from 1");
    impl_->failures.push_back(FailureState{std::move(rule), 0});
}

void Workbench::clearFailures()
{
    impl_->failures.clear();
    impl_->refusedSuites.clear();
}

void Workbench::refuseSuite(std::string name, int32_t version)
{
    impl_->refusedSuites.emplace_back(std::move(name), version);
}

void Workbench::failAllocation(int nth, bool once)
{
    failOperation(FailureRule{"blockAllocate", CW_ERR_OUT_OF_MEMORY, nth, once, nullptr});
}

void Workbench::setOperationHook(std::string operation, std::function<void()> hook)
{
    if (hook)
        impl_->hooks[std::move(operation)] = std::move(hook);
    else
        impl_->hooks.erase(operation);
}

int Workbench::callCount(std::string_view operation) const
{
    auto it = impl_->calls.find(operation);
    return it == impl_->calls.end() ? 0 : it->second;
}

SuiteCounts Workbench::suiteCounts(std::string_view suiteName) const
{
    auto it = impl_->suites.find(suiteName);
    return it == impl_->suites.end() ? SuiteCounts{} : it->second;
}

int Workbench::suitesHeld() const
{
    int held = 0;
    for (const auto& [name, counts] : impl_->suites)
        held += counts.acquired - counts.released;
    return held;
}

LiveCounts Workbench::liveCounts() const
{
    LiveCounts counts;
    counts.blocks = static_cast<int>(impl_->blocks.size());
    counts.memoryHandles = static_cast<int>(impl_->memoryHandles.size());
    counts.hits = static_cast<int>(impl_->hits.size());
    counts.strings = static_cast<int>(impl_->strings.size());
    counts.dictionaries = static_cast<int>(impl_->dictionaries.size());
    counts.drawers = static_cast<int>(impl_->drawers.size());
    counts.copyScopes = static_cast<int>(impl_->copyScopes.size());
    counts.paramTypes = static_cast<int>(impl_->paramTypes.size());
    counts.paramValues = static_cast<int>(impl_->paramValues.size() - impl_->hostOwnedValues.size());
    return counts;
}

int Workbench::callDepth() const { return impl_->depth; }

}  // namespace wb
