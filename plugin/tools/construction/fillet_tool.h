// The fillet tool: rounds the meeting of two paths with an arc.
#pragma once

#include "tools/inert_tool.h"
#include "tools/tool_descriptions.h"

namespace Tools {

// Registered with its palette entry but not built yet: answers every message by doing nothing.
class ToolFillet final : public Described<InertTool, ToolId::Fillet> {};

}  // namespace Tools
