// The tangent circle tool: a circle of given radius touching two paths.
#pragma once

#include "tools/inert_tool.h"
#include "tools/tool_descriptions.h"

namespace Tools {

// Registered with its palette entry but not built yet: answers every message by doing nothing.
class ToolCircleTTR final : public Described<InertTool, ToolId::CircleTTR> {};

}  // namespace Tools
