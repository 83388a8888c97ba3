// The connect tool: joins two path ends with an adjustable curve.
#pragma once

#include "tools/inert_tool.h"
#include "tools/tool_descriptions.h"

namespace Tools {

// Registered with its palette entry but not built yet: answers every message by doing nothing.
class ToolJoin final : public Described<InertTool, ToolId::Join> {};

}  // namespace Tools
