/*
 * Turns a position in the tool table into a new object of the matching concrete class.
 * createToolObjects calls it for each index at startup and again at reload, and destroyObjects
 * deletes the results.
 */
#include "module/tool_catalog.h"

#include "host/error.h"
#include "tools/construction/arc_tools.h"
#include "tools/construction/circle23_tool.h"
#include "tools/construction/circle_ttr_tool.h"
#include "tools/construction/curvature_tool.h"
#include "tools/construction/fillet_tool.h"
#include "tools/editing/extend_tools.h"
#include "tools/editing/join_tool.h"
#include "tools/editing/orient_tool.h"
#include "tools/editing/straighten_tool.h"
#include "tools/editing/trim_tool.h"

namespace Tools {

// The order is that of kToolDescriptions; an index outside it is a caller's mistake.
BaseTool* CreateTool(int index) {
    // The cast checks nothing, so an index with no matching case leaves the switch for the throw
    // below. With no default label, compilers can warn about a ToolId that lacks a case.
    switch (static_cast<ToolId>(index)) {
        case ToolId::Circle23:
            return new ToolCircle23();
        case ToolId::CircleTTR:
            return new ToolCircleTTR();
        case ToolId::Fillet:
            return new ToolFillet();
        case ToolId::Curvature:
            return new ToolCurvature();
        case ToolId::ExtendLine:
            return new ToolExtendLine();
        case ToolId::ExtendArc:
            return new ToolExtendArc();
        case ToolId::ExtendSmooth:
            return new ToolExtendSmooth();
        case ToolId::Join:
            return new ToolJoin();
        case ToolId::Trim:
            return new ToolTrim();
        case ToolId::ArcCSE:
            return new ToolArcCSE();
        case ToolId::Arc3Pt:
            return new ToolArc3Pt();
        case ToolId::ArcSED:
            return new ToolArcSED();
        case ToolId::Orient:
            return new ToolOrient();
        case ToolId::Straighten:
            return new ToolStraighten();
    }
    // Throws rather than returning null because createToolObjects calls bindAnnotator on the
    // result without testing it.
    throw ai::Error(errBadParameter);
}

}  // namespace Tools
