// The record of everything the plug-in registered with the host. Allocated from the host heap at
// Startup and handed to the host at Unload, so that a reloaded module rebuilds its objects into
// the same record and the host's handles stay valid.
#pragma once

#include "framework/notify.h"
#include "tools/tool_descriptions.h"

namespace Tools {
class BaseTool;
}
namespace MenuCommands {
class MenuCommand;
}

using Tools::kToolCount;
inline constexpr int kMenuCommandCount = 3;

struct ToolEntry {
    Tools::BaseTool* tool;
    CWToolHandle handle;
};
struct AnnotatorEntry {
    Tools::BaseTool* owner;  // the tool of the same index
    CWAnnotatorHandle handle;
};
struct MenuCommandEntry {
    MenuCommands::MenuCommand* command;
    CWMenuItemHandle handle;
};

struct PluginGlobals {
    ToolEntry tools[kToolCount];
    AnnotatorEntry annotators[kToolCount];
    MenuCommandEntry menuCommands[kMenuCommandCount];
    SubscriberList selectionSubscribers;
    SubscriberList modifierSubscribers;
    SubscriberList documentSubscribers;
};

// Null until Startup, or a Reload that hands a record back.
PluginGlobals* Globals() noexcept;
void SetGlobals(PluginGlobals* globals) noexcept;
