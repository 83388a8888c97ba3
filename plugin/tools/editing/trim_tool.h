// The trim tool: cuts the piece of a path between crossings.
#pragma once

#include "tools/inert_tool.h"
#include "tools/tool_descriptions.h"

namespace Tools {

// Registered with its palette entry but not built yet: answers every message by doing nothing.
class ToolTrim final : public Described<InertTool, ToolId::Trim> {};

}  // namespace Tools
