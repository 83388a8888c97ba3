// The plug-in's pages on the web and the way the commands open them.
#pragma once

#include "cw_base.h"

#include <string>

class HostServices;

namespace MenuCommands {

// The addresses are settings ("HelpPageAddress", "ProductPageAddress") with the built-in pages
// as defaults. The operating system's "open" verb would start a program named by a path, so only
// a web address (http or https) is taken from a setting; anything else gives the built-in page.
std::string HelpPageAddress(HostServices& host);
std::string ProductPageAddress(HostServices& host);

// Whether `address` is an http or https address of printable characters without blanks.
bool IsWebAddress(const std::string& address);

// Opens url in the user's browser through the module instance of the plug-in. Nothing is
// reported when it cannot be opened.
void OpenWebPage(HostServices& host, CWPluginRef plugin, const std::string& url) noexcept;

}  // namespace MenuCommands
