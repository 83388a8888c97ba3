// The plug-in's tools in their fixed order (the index is the position in PluginGlobals).
#pragma once

namespace Tools {
class BaseTool;

// A new object of tool `index` (0 to 13) on the host heap. Throws std::bad_alloc.
BaseTool* CreateTool(int index);

}  // namespace Tools
