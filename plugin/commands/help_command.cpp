#include "commands/help_command.h"

#include "commands/web_pages.h"
#include "host/host_call.h"

namespace MenuCommands {

void HelpMenuCommand::go(CWMenuMessage* message) {
    OpenWebPage(Host(), message->d.plugin, kHelpPageUrl);
}

}  // namespace MenuCommands
