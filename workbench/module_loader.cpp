// The module loader: opening the shared library, finding PIMain beside its resource bundle, and
// the life-cycle messages (Startup, Reload, Unload, Shutdown) sent on the user's behalf.
#include "workbench.h"

#include "suites/host_state.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace wb {

// ---- module life cycle --------------------------------------------------------------------------

void HostState::openLibrary(const std::filesystem::path& path) {
    // The refusals and the loading come before the first member is written, so a failure there
    // leaves this host as it was. The bundle is read while there is no library handle yet that a
    // throw would have to release.
    if (library != nullptr) throw Error("a module is loaded already: " + modulePath.string());
    if (activeHost() != nullptr && activeHost() != this)
        throw Error("another workbench holds a module; only one may at a time");
    ResourceBundle bundle = readResourceBundle(path);
#ifdef _WIN32
    HMODULE handle = LoadLibraryW(path.c_str());
    if (handle == nullptr)
        throw Error("cannot load module " + path.string() + ": error " + std::to_string(GetLastError()));
    void* entry = reinterpret_cast<void*>(GetProcAddress(handle, CW_ENTRY_POINT_NAME));
    if (entry == nullptr) {
        FreeLibrary(handle);
        throw Error("module " + path.string() + " has no entry point " CW_ENTRY_POINT_NAME);
    }
#else
    // Clears an older error, so that the dlerror() below speaks of this dlopen.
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
#endif
    library = handle;
    piMain = reinterpret_cast<CWPIMainProc>(entry);
    modulePath = path;
    resources = std::move(bundle);
    setActiveHost(this);
}

// modulePath stays, because reloadModule needs it after the close. globals, started and the
// registries stay as well; shutdown resets those itself.
void HostState::closeLibrary() {
    if (library != nullptr) {
#ifdef _WIN32
        FreeLibrary(static_cast<HMODULE>(library));
#else
        dlclose(library);
#endif
    }
    library = nullptr;
    piMain = nullptr;
    if (activeHost() == this) setActiveHost(nullptr);
}

// Called from shutdown but not from unloadModule, so the registered tools, menus and the rest
// outlast an unload and the load after it.
void HostState::resetRegistries() {
    tools.clear();
    menus.clear();
    annotators.clear();
    notifiers.clear();
    actions.clear();
    icons.clear();
    currentTool = -1;
    records.drawing.clear();
    constraints.clear();
}

void Workbench::openModule(const std::filesystem::path& path) { impl_->openLibrary(path); }

// Reload is sent on every load, the first included. Startup follows only while started is false:
// on the first load, and on the first one after shutdown. A bad answer throws with the library
// still open, so moduleLoaded() is true afterwards.
void Workbench::loadModule(const std::filesystem::path& path) {
    impl_->openLibrary(path);
    const std::string name = path.filename().string();
    CWResult result = sendLifecycle(CW_CALLER_ACCESS, CW_SEL_RELOAD);
    if (result != CW_OK)
        throw ModuleError("module " + name + " answered \"SP Access\"/\"Reload\" with " + resultText(result), result);
    if (!impl_->started) {
        // Set before the message goes out, so a Startup that fails is not sent again by a later
        // load.
        impl_->started = true;
        result = sendLifecycle(CW_CALLER_INTERFACE, CW_SEL_STARTUP);
        if (result != CW_OK)
            throw ModuleError("module " + name + " answered \"SP Interface\"/\"Startup\" with " + resultText(result),
                              result);
    }
}

void Workbench::unloadModule() {
    if (impl_->library == nullptr) return;
    impl_->endGesture();
    impl_->currentTool = -1;  // the tool objects go; the next selection sends "AI Select" again
    // The message runs code of the library, so it must go out before closeLibrary. A bad answer is
    // only diagnosed, and the library is closed all the same.
    const CWResult result = sendLifecycle(CW_CALLER_ACCESS, CW_SEL_UNLOAD);
    if (result != CW_OK) impl_->diagnose("module answered \"SP Access\"/\"Unload\" with " + resultText(result));
    impl_->closeLibrary();
}

void Workbench::reloadModule() {
    // The path outlasts an unload, so this also works when no module is loaded now: unloadModule
    // then returns at once and the last module is opened again.
    const std::filesystem::path path = impl_->modulePath;
    if (path.empty()) throw Error("no module was loaded before, so none can be reloaded");
    unloadModule();
    loadModule(path);
}

void Workbench::shutdown() {
    if (impl_->library == nullptr) return;
    impl_->endGesture();
    const CWResult result = sendLifecycle(CW_CALLER_INTERFACE, CW_SEL_SHUTDOWN);
    if (result != CW_OK) impl_->diagnose("module answered \"SP Interface\"/\"Shutdown\" with " + resultText(result));
    const CWResult unloaded = sendLifecycle(CW_CALLER_ACCESS, CW_SEL_UNLOAD);
    if (unloaded != CW_OK) impl_->diagnose("module answered \"SP Access\"/\"Unload\" with " + resultText(unloaded));
    impl_->closeLibrary();
    impl_->resetRegistries();
    // Must come after the Unload message, because sendLifecycle stores that message's globals
    // here. With started false too, the next loadModule begins with a fresh Startup.
    impl_->globals = nullptr;
    impl_->started = false;
}

bool Workbench::moduleLoaded() const { return impl_->library != nullptr; }
const std::filesystem::path& Workbench::modulePath() const { return impl_->modulePath; }
void* Workbench::keptGlobals() const { return impl_->globals; }
CWHostMessage Workbench::hostMessage(void* target) const { return impl_->hostMessage(target); }
const CWBasicSuite* Workbench::basicSuite() const { return &kBasicSuite; }
CWPluginRef Workbench::pluginRef() const { return toHandle<CWPluginRef>(kPluginRefValue); }

CWResult Workbench::callPIMain(const char* caller, const char* selector, void* message) {
    const CWResult result = impl_->send(caller, selector, message, "", HostState::SendKind::Raw);
    // A pending error is thrown only at depth 0; at any other depth the result is returned and the
    // error stays pending.
    if (impl_->depth == 0) impl_->throwPendingError();
    return result;
}

CWResult Workbench::sendLifecycle(const char* caller, const char* selector) {
    CWHostMessage message = impl_->hostMessage(nullptr);
    const CWResult result = callPIMain(caller, selector, &message);
    // Compared as string views, since comparing the char pointers would compare addresses. Only
    // the Unload message has its globals kept.
    if (std::string_view(caller) == CW_CALLER_ACCESS && std::string_view(selector) == CW_SEL_UNLOAD)
        impl_->globals = message.globals;
    return result;
}

}  // namespace wb
