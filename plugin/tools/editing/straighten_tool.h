// The straighten tool: straightens or rotates one segment.
#pragma once

#include "tools/inert_tool.h"
#include "tools/tool_descriptions.h"

namespace Tools {

// Registered with its palette entry but not built yet: answers every message by doing nothing.
class ToolStraighten final : public Described<InertTool, ToolId::Straighten> {};

}  // namespace Tools
