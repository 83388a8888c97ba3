/*
 * Stores one shared record pointer; replacing it frees nothing.
 */
#include "shell/plugin_globals.h"

namespace {

PluginGlobals* gGlobals = nullptr;

}  // namespace

PluginGlobals* Globals() noexcept { return gGlobals; }

void SetGlobals(PluginGlobals* globals) noexcept { gGlobals = globals; }
