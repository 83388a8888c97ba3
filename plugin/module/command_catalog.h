// The plug-in's menu commands in their fixed order: Join Paths, About, Help.
#pragma once

namespace MenuCommands {
class MenuCommand;

// A new object of command `index` (0 to 2) on the ordinary heap.
MenuCommand* CreateMenuCommand(int index);

}  // namespace MenuCommands
