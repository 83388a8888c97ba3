// The plug-in's pages on the web and the way the commands open them.
#pragma once

#include "cw_base.h"

class HostServices;

namespace MenuCommands {

inline constexpr const char* kHelpPageUrl = "https://curvewright.example.org/help/";
inline constexpr const char* kProductPageUrl = "https://curvewright.example.org/";

// Opens url in the user's browser through the module instance of the plug-in. Nothing is
// reported when it cannot be opened.
void OpenWebPage(HostServices& host, CWPluginRef plugin, const char* url) noexcept;

}  // namespace MenuCommands
