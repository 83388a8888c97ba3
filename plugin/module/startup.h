// The module's life cycle: load, start, unload and shut down, and the registration of every tool,
// menu item, annotator, action and notifier with the host.
#pragma once

#include "module/plugin_globals.h"

// "SP Access"/"Reload": keeps the basic suite and rebuilds the objects into the globals the host
// hands back (none on the first load).
void reload(CWHostMessage* message);
// "SP Access"/"Unload": hands the globals to the host and destroys the objects; their host handles
// stay recorded for the next Reload. The subscriber lists are emptied with their notifiers off, so
// no notification can reach a destroyed tool; the rebuilt tools subscribe again on "AI Select".
void unload(CWHostMessage* message);
// "SP Interface"/"Startup": creates the globals and the objects and registers them.
void startup(CWHostMessage* message);
// "SP Interface"/"Shutdown": destroys and frees everything the plug-in created.
void shutdown(CWHostMessage* message);

// The 14 tools on the host heap and the 3 menu commands on the ordinary heap, stored in table
// order; host handles already in the record are left as they are.
void createToolObjects(PluginGlobals& globals);
void createMenuCommandObjects(PluginGlobals& globals);
