// The "Join paths" dialog: the weld and connect settings with a live preview of the result.
#pragma once

#include "commands/join_engine.h"

class HostServices;

namespace MenuCommands {

// Runs the dialog modally on `options`, refreshing the engine's preview as the values change,
// and returns the number of the item that closed it (CW_ITEM_OK when confirmed). `options` holds
// the values as the user left them, whichever button closed the dialog. Whatever preview the
// dialog left in the document is taken back before anything is reported, a failure too.
int32_t RunJoinDialog(HostServices& host, JoinEngine& engine, CWPluginRef plugin, JoinOptions& options);

}  // namespace MenuCommands
