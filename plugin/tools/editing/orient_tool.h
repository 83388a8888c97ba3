// The orient tool: transforms the selection from a stored axis to a new one.
#pragma once

#include "tools/inert_tool.h"
#include "tools/tool_descriptions.h"

namespace Tools {

// Registered with its palette entry but not built yet: answers every message by doing nothing.
class ToolOrient final : public Described<InertTool, ToolId::Orient> {};

}  // namespace Tools
