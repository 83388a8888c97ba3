// The extend tools: continue an open path's end with a line, an arc or smoothly.
#pragma once

#include "tools/inert_tool.h"
#include "tools/tool_descriptions.h"

namespace Tools {

// Registered with its palette entry but not built yet: answers every message by doing nothing.
class ToolExtendLine final : public Described<InertTool, ToolId::ExtendLine> {};

// Registered with its palette entry but not built yet: answers every message by doing nothing.
class ToolExtendArc final : public Described<InertTool, ToolId::ExtendArc> {};

// Registered with its palette entry but not built yet: answers every message by doing nothing.
class ToolExtendSmooth final : public Described<InertTool, ToolId::ExtendSmooth> {};

}  // namespace Tools
