/*
 * Handles the Help item by passing the help page's address to the shared page opener.
 */
#include "commands/help_command.h"

#include "commands/web_pages.h"
#include "host/host_call.h"

namespace MenuCommands {

void HelpMenuCommand::go(CWMenuMessage* message) {
    HostServices& host = Host();
    OpenWebPage(host, message->d.plugin, HelpPageAddress(host));
}

}  // namespace MenuCommands
