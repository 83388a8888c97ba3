// The module's one entry point: the host bracket, the dispatch of every message to its addressee
// and the translation of every failure into the host's result code.
#include "commands/menu_command.h"
#include "framework/base_tool.h"
#include "host/error.h"
#include "host/host_call.h"
#include "module/plugin_globals.h"
#include "module/startup.h"

#ifdef _WIN32
#define CW_MODULE_EXPORT __declspec(dllexport)
#else
#ifdef _WIN32
// Undecorated, with the default calling convention: the one export of the DLL.
#define CW_MODULE_EXPORT __declspec(dllexport)
#else
#define CW_MODULE_EXPORT __attribute__((visibility("default")))
#endif
#endif

namespace {

// One message as it arrived; strings are compared only by the host's own comparison.
struct Incoming {
    const char* selector;
    CWHostMessage* message;

    bool is(const char* a, const char* b) const { return message->basic->basicStringsEqual(a, b) != 0; }
    bool selectorIs(const char* name) const { return is(selector, name); }
};

// ---- addressees ------------------------------------------------------------------------------

struct ToolRoute {
    const char* selector;
    void (Tools::BaseTool::*operation)(CWToolMessage*);
};
constexpr ToolRoute kToolRoutes[] = {
    {CW_SEL_TRACK_CURSOR, &Tools::BaseTool::trackCursor},
    {CW_SEL_MOUSE_DOWN, &Tools::BaseTool::mouseDown},
    {CW_SEL_MOUSE_DRAG, &Tools::BaseTool::mouseDrag},
    {CW_SEL_MOUSE_UP, &Tools::BaseTool::mouseUp},
    {CW_SEL_SELECT, &Tools::BaseTool::select},
    {CW_SEL_DESELECT, &Tools::BaseTool::deselect},
    {CW_SEL_RESELECT, &Tools::BaseTool::reselect},
    {CW_SEL_EDIT_OPTIONS, &Tools::BaseTool::editOptions},
};

struct AnnotationRoute {
    const char* selector;
    void (IAnnotator::*operation)(CWAnnotationMessage*);
};
constexpr AnnotationRoute kAnnotationRoutes[] = {
    {CW_SEL_DRAW, &IAnnotator::drawAnnotations},
    {CW_SEL_INVALIDATE, &IAnnotator::invalidateAnnotations},
};

struct MenuRoute {
    const char* selector;
    void (MenuCommands::MenuCommand::*operation)(CWMenuMessage*);
};
constexpr MenuRoute kMenuRoutes[] = {
    {CW_SEL_GO, &MenuCommands::MenuCommand::go},
    {CW_SEL_UPDATE, &MenuCommands::MenuCommand::update},
};

// The first route whose selector matches, or null.
template <class Route, size_t N>
const Route* findRoute(const Incoming& in, const Route (&routes)[N]) {
    for (const Route& route : routes) {
        if (in.selectorIs(route.selector)) return &route;
    }
    return nullptr;
}

// Entries whose handle the host never gave (0) or whose object does not exist (between Unload
// and Reload) are never addressed.
template <class Entry, size_t N>
Entry* findEntry(Entry (&entries)[N], const void* target) {
    if (target == nullptr) return nullptr;
    for (Entry& entry : entries) {
        if (entry.handle == target) return &entry;
    }
    return nullptr;
}

void dispatchTool(const Incoming& in) {
    PluginGlobals* globals = Globals();
    if (globals == nullptr) return;
    ToolEntry* entry = findEntry(globals->tools, in.message->target);
    if (entry == nullptr || entry->tool == nullptr) return;
    if (const ToolRoute* route = findRoute(in, kToolRoutes)) {
        (entry->tool->*route->operation)(reinterpret_cast<CWToolMessage*>(in.message));
    }
}

void dispatchAnnotation(const Incoming& in) {
    PluginGlobals* globals = Globals();
    if (globals == nullptr) return;
    AnnotatorEntry* entry = findEntry(globals->annotators, in.message->target);
    if (entry == nullptr || entry->owner == nullptr) return;
    if (const AnnotationRoute* route = findRoute(in, kAnnotationRoutes)) {
        IAnnotator& owner = *entry->owner;
        (owner.*route->operation)(reinterpret_cast<CWAnnotationMessage*>(in.message));
    }
}

// The document changed list is not dispatched: its notifier stays off.
void dispatchNotifier(const Incoming& in) {
    PluginGlobals* globals = Globals();
    if (globals == nullptr) return;
    const auto* message = reinterpret_cast<const CWNotifierMessage*>(in.message);
    dispatchNotification(message, globals->selectionSubscribers);
    dispatchNotification(message, globals->modifierSubscribers);
}

void dispatchMenu(const Incoming& in) {
    PluginGlobals* globals = Globals();
    if (globals == nullptr) return;
    MenuCommandEntry* entry = findEntry(globals->menuCommands, in.message->target);
    if (entry == nullptr || entry->command == nullptr) return;
    if (const MenuRoute* route = findRoute(in, kMenuRoutes)) {
        (entry->command->*route->operation)(reinterpret_cast<CWMenuMessage*>(in.message));
    }
}

void dispatchAction(const Incoming& in) {
    PluginGlobals* globals = Globals();
    if (globals == nullptr) return;
    for (MenuCommandEntry& entry : globals->menuCommands) {
        if (entry.command != nullptr && entry.command->handlesActions()) {
            entry.command->doAction(reinterpret_cast<CWActionMessage*>(in.message));
        }
    }
}

void onReload(const Incoming& in) { reload(in.message); }
void onUnload(const Incoming& in) { unload(in.message); }
void onStartup(const Incoming& in) { startup(in.message); }
void onShutdown(const Incoming& in) { shutdown(in.message); }

// ---- the dispatch table ----------------------------------------------------------------------

// Tried in order, the first match wins. A null selector matches any; a null handler ignores the
// message.
struct Route {
    const char* caller;
    const char* selector;
    void (*handler)(const Incoming&);
};
constexpr Route kRoutes[] = {
    {CW_CALLER_ACCESS, CW_SEL_RELOAD, &onReload},
    {CW_CALLER_ACCESS, CW_SEL_UNLOAD, &onUnload},
    {CW_CALLER_ACCESS, nullptr, nullptr},
    {CW_CALLER_INTERFACE, CW_SEL_STARTUP, &onStartup},
    {CW_CALLER_INTERFACE, CW_SEL_SHUTDOWN, &onShutdown},
    {CW_CALLER_INTERFACE, nullptr, nullptr},
    {CW_CALLER_TOOL, nullptr, &dispatchTool},
    {CW_CALLER_ANNOTATION, nullptr, &dispatchAnnotation},
    {CW_CALLER_NOTIFIER, CW_SEL_NOTIFY, &dispatchNotifier},
    {CW_CALLER_MENU, nullptr, &dispatchMenu},
    {CW_CALLER_ACTION, CW_SEL_DO_ACTION, &dispatchAction},
};

void dispatch(const char* caller, const Incoming& in) {
    for (const Route& route : kRoutes) {
        if (!in.is(caller, route.caller)) continue;
        if (route.selector != nullptr && !in.selectorIs(route.selector)) continue;
        if (route.handler != nullptr) route.handler(in);
        return;
    }
}

}  // namespace

extern "C" CW_MODULE_EXPORT CWResult PIMain(const char* caller, const char* selector, void* message) {
    auto* header = static_cast<CWHostMessage*>(message);
    // Without a message or its basic suite the plug-in can neither compare strings nor reach the
    // host.
    if (header == nullptr || header->basic == nullptr) return errBadParameter;
    // Nothing is addressed by a missing name, and the host's comparison is not handed one.
    if (caller == nullptr || selector == nullptr) return CW_OK;

    enterHost(header->basic);
    const CWResult result = ai::ResultOf([&]() -> CWResult {
        dispatch(caller, Incoming{selector, header});
        return CW_OK;
    });
    leaveHost();
    return result;
}
