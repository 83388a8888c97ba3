#include "module/command_catalog.h"

#include "commands/about_command.h"
#include "commands/help_command.h"
#include "commands/join_paths_command.h"
#include "host/error.h"

#include <iterator>

namespace MenuCommands {

namespace {

template <class Command>
MenuCommand* Make() {
    return new Command();
}

// The menu table's order: the index is the position in PluginGlobals.
constexpr MenuCommand* (*kFactories[])() = {
    &Make<JoinPathsCommand>,
    &Make<AboutMenuCommand>,
    &Make<HelpMenuCommand>,
};

}  // namespace

MenuCommand* CreateMenuCommand(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kFactories))) {
        throw ai::Error(errBadParameter);
    }
    return kFactories[index]();
}

}  // namespace MenuCommands
