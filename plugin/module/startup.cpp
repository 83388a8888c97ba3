#include "module/startup.h"

#include "commands/menu_command.h"
#include "framework/base_tool.h"
#include "host/host_call.h"
#include "module/command_catalog.h"
#include "module/tool_catalog.h"

#include <cstring>
#include <new>

namespace {

// The group or tool-set key of a tool that joins no other.
constexpr int kNoKey = -1;
constexpr int32_t kMenuAutoUpdateOptions = 1;
constexpr int32_t kMenuAutoUpdateAction = 1;

struct NotifierDescription {
    const char* name;
    const char* type;
    SubscriberList PluginGlobals::*list;
};

constexpr NotifierDescription kNotifiers[] = {
    {"CurvewrightSelChanged", CW_NOTIFY_SELECTION_CHANGED, &PluginGlobals::selectionSubscribers},
    {"CurvewrightToolModifierChanged", CW_NOTIFY_TOOL_MODIFIERS_CHANGED, &PluginGlobals::modifierSubscribers},
    {"CurvewrightDocumentChangedNotifier", CW_NOTIFY_DOCUMENT_CHANGED, &PluginGlobals::documentSubscribers},
};

// A host string that is disposed of however the scope ends.
class HostString {
public:
    explicit HostString(HostServices& host) noexcept : host_(host) {}
    ~HostString() {
        if (string_ != nullptr) host_.ustrDispose(string_);
    }
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;

    CWHostString* out() noexcept { return &string_; }
    CWHostString get() const noexcept { return string_; }

private:
    HostServices& host_;
    CWHostString string_ = nullptr;
};

// The tool number of the first earlier tool with the same key whose number the host delivers;
// CW_NO_TOOL_LEADER when the key is "none" or no such tool exists.
int16_t leader(HostServices& host, const PluginGlobals& globals, const int (&keys)[kToolCount], int index) {
    if (keys[index] == kNoKey) return CW_NO_TOOL_LEADER;
    for (int j = 0; j < index; ++j) {
        if (keys[j] != keys[index]) continue;
        int16_t number = 0;
        if (host.toolGetNumber(globals.tools[j].handle, &number) == CW_OK) return number;
    }
    return CW_NO_TOOL_LEADER;
}

void addTools(HostServices& host, PluginGlobals& globals, CWHostMessage* message) {
    int groupKeys[kToolCount];
    int toolsetKeys[kToolCount];
    for (int i = 0; i < kToolCount; ++i) {
        Tools::BaseTool& tool = *globals.tools[i].tool;
        groupKeys[i] = tool.groupKey(host.registry());
        toolsetKeys[i] = tool.toolsetKey(host.registry());
    }
    for (int i = 0; i < kToolCount; ++i) {
        Tools::BaseTool& tool = *globals.tools[i].tool;
        CWToolData data{};
        data.title = tool.title();
        data.tooltip = tool.tooltip();
        data.reserved = 0;
        data.sameGroupAs = leader(host, globals, groupKeys, i);
        data.sameToolsetAs = leader(host, globals, toolsetKeys, i);
        data.icon = tool.createIcon(message);
        // A tool the host refuses keeps handle 0 and never receives a message.
        (void)host.toolAdd(message->plugin, data.title, &data, tool.toolOptions(), &globals.tools[i].handle);
    }
}

void addMenuItems(HostServices& host, PluginGlobals& globals, CWHostMessage* message) {
    for (MenuCommandEntry& entry : globals.menuCommands) {
        MenuCommands::MenuCommand& command = *entry.command;
        const char* text = command.menuText();
        HostString made(host);
        ai::Check(host.ustrFromText(made.out(), text, static_cast<int32_t>(std::strlen(text)), CW_ENCODING_UTF8));
        HostString copied(host);
        ai::Check(host.ustrCopy(copied.out(), made.get()));
        const CWMenuData data{command.menuGroup(), copied.get()};

        int32_t criteria[6] = {0, 0, 0, 0, 0, 0};
        const bool autoUpdate = command.autoUpdateCriteria(criteria);
        entry.handle = nullptr;
        if (host.menuAddItem(message->plugin, command.menuName(), &data, autoUpdate ? kMenuAutoUpdateOptions : 0,
                             &entry.handle) != CW_OK) {
            entry.handle = nullptr;  // refused: never addressed, no error
            continue;
        }
        if (autoUpdate) {
            ai::Check(host.menuSetAutoUpdate(entry.handle, kMenuAutoUpdateAction, criteria[0], criteria[1], criteria[2],
                                             criteria[3], criteria[4], criteria[5]));
        }
    }
}

void addAnnotators(HostServices& host, PluginGlobals& globals, CWHostMessage* message) {
    for (AnnotatorEntry& entry : globals.annotators) {
        entry.handle = nullptr;
        if (host.annotatorAdd(message->plugin, entry.owner->annotatorName(), &entry.handle) != CW_OK) {
            entry.handle = nullptr;  // refused: never addressed, no error
            continue;
        }
        entry.owner->bindAnnotator(entry.handle);
        // Off until its tool is selected.
        ai::Check(host.annotatorSetActive(entry.handle, 0));
    }
}

void registerActions(PluginGlobals& globals, CWHostMessage* message) {
    for (MenuCommandEntry& entry : globals.menuCommands) {
        if (entry.command->handlesActions()) entry.command->registerAction(message);
    }
}

// A refused notifier ends the start sequence; what was registered before stays valid.
void addNotifiers(HostServices& host, PluginGlobals& globals, CWHostMessage* message) {
    for (const NotifierDescription& description : kNotifiers) {
        SubscriberList& list = globals.*description.list;
        list.notifier = nullptr;
        const CWResult result = host.notifierAdd(message->plugin, description.name, description.type, &list.notifier);
        if (result != CW_OK) {
            list.notifier = nullptr;
            throw ai::Error(result);
        }
        // On only while the list has subscribers.
        ai::Check(host.notifierSetActive(list.notifier, 0));
    }
}

void destroyObjects(PluginGlobals& globals) noexcept {
    for (int i = 0; i < kToolCount; ++i) {
        delete globals.tools[i].tool;  // back to the host heap
        globals.tools[i].tool = nullptr;
        globals.annotators[i].owner = nullptr;
    }
    for (MenuCommandEntry& entry : globals.menuCommands) {
        delete entry.command;
        entry.command = nullptr;
    }
}

}  // namespace

void createToolObjects(PluginGlobals& globals) {
    for (int i = 0; i < kToolCount; ++i) {
        Tools::BaseTool* tool = Tools::CreateTool(i);
        globals.tools[i].tool = tool;
        globals.annotators[i].owner = tool;
        // At reload the host's handle is still in the record; at startup it is 0 until added.
        tool->bindAnnotator(globals.annotators[i].handle);
    }
}

void createMenuCommandObjects(PluginGlobals& globals) {
    for (int i = 0; i < kMenuCommandCount; ++i) {
        globals.menuCommands[i].command = MenuCommands::CreateMenuCommand(i);
    }
}

void reload(CWHostMessage* message) {
    const void* basic = nullptr;
    if (message->basic->basicAcquireSuite(CW_BASIC_SUITE_NAME, CW_BASIC_SUITE_VERSION, &basic) != CW_OK ||
        basic == nullptr) {
        throw ai::Error(errBadParameter);
    }
    setKeptBasicSuite(static_cast<const CWBasicSuite*>(basic));
    auto* globals = static_cast<PluginGlobals*>(message->globals);
    SetGlobals(globals);
    if (globals == nullptr) return;
    createToolObjects(*globals);
    createMenuCommandObjects(*globals);
}

void unload(CWHostMessage* message) {
    PluginGlobals* globals = Globals();
    message->globals = globals;
    if (globals != nullptr) {
        HostServices& host = Host();
        clearSubscribers(globals->selectionSubscribers, host);
        clearSubscribers(globals->modifierSubscribers, host);
        clearSubscribers(globals->documentSubscribers, host);
        destroyObjects(*globals);
    }
    SetGlobals(nullptr);
    // Released last, so that the objects' destructors may still use a temporary registry.
    if (keptBasicSuite() != nullptr) {
        message->basic->basicReleaseSuite(CW_BASIC_SUITE_NAME, CW_BASIC_SUITE_VERSION);
        setKeptBasicSuite(nullptr);
    }
}

void startup(CWHostMessage* message) {
    HostServices& host = Host();
    void* block = nullptr;
    if (host.blockAllocate(sizeof(PluginGlobals), "", &block) != CW_OK || block == nullptr) {
        throw std::bad_alloc();
    }
    // Value-initialised: every object and handle null, the lists empty with notifier 0.
    PluginGlobals* globals = new (block) PluginGlobals{};
    // Kept from the start, so that a start that fails half-way leaves what it built reachable
    // for Shutdown instead of leaking the record and the objects already created.
    SetGlobals(globals);

    createToolObjects(*globals);
    createMenuCommandObjects(*globals);
    addTools(host, *globals, message);
    addMenuItems(host, *globals, message);
    addAnnotators(host, *globals, message);
    registerActions(*globals, message);
    addNotifiers(host, *globals, message);
}

void shutdown(CWHostMessage* /*message*/) {
    PluginGlobals* globals = Globals();
    if (globals == nullptr) return;
    destroyObjects(*globals);
    freeSubscriberList(globals->selectionSubscribers);
    freeSubscriberList(globals->modifierSubscribers);
    freeSubscriberList(globals->documentSubscribers);
    globals->~PluginGlobals();
    Host().blockFree(globals);
    SetGlobals(nullptr);
}
