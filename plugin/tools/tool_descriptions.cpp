/*
 * Holds the table from which the tools' palette texts, icons, tool sets and snapping are read, and
 * turns a row into a host icon. DescriptionOf indexes the table with the ToolId value, so the rows
 * must stand in the order of that enum: two swapped rows would still compile and give two tools
 * each other's texts, icons and keys. A row left out at the end would compile too, and leave null
 * strings there.
 */
#include "tools/tool_descriptions.h"

#include "framework/tool_support.h"
#include "host/host_call.h"
#include "resource_ids.h"

namespace Tools {

// The circle and fillet tools all show the tangent circle's icon name; only the numbers differ.
const std::array<ToolDescription, kToolCount> kToolDescriptions = {{
    {"CWR Circle by 2 or 3 points", "Circle by 2 or 3 points", "ToolCircleTTR", resources::kIconCircle23, 1,
     kSnapPoints},
    {"CWR Tangent Circle", "Tangent Circle", "ToolCircleTTR", resources::kIconTangentCircle, 1, nullptr},
    {"CWR Fillet", "Fillet", "ToolCircleTTR", resources::kIconFillet, 2, nullptr},
    {"CWR Curvature circle", "Curvature circle", "ToolCircleTTR", resources::kIconCurvature, 1, kSnapOutlines},
    {"CWR Extend curve with line", "Extend curve with line", "ToolExtendLine", resources::kIconExtendLine, 3,
     kSnapOutlines},
    {"CWR Extend curve with arc", "Extend curve with arc", "ToolExtendArc", resources::kIconExtendArc, 3,
     kSnapOutlines},
    {"CWR Extend curve smoothly", "Extend curve smoothly", "ToolExtendSmooth", resources::kIconExtendSmooth, 3,
     kSnapOutlines},
    {"CWR Connect", "Connect", "ToolJoin", resources::kIconConnect, 2, kSnapAnchors},
    {"CWR Trim", "Trim", "ToolTrim", resources::kIconTrim, 4, nullptr},
    {"CWR Arc center-start-end", "Arc center-start-end", "ToolArcCSE", resources::kIconArcCenterStartEnd, 5,
     kSnapPoints},
    {"CWR Arc by three points", "Arc by three points", "ToolArc3Pt", resources::kIconArcThreePoints, 5, kSnapPoints},
    {"CWR Arc start-end-direction", "Arc start-end-direction", "ToolArcSED", resources::kIconArcStartEndDirection, 5,
     kSnapPoints},
    {"CWR Orient", "Orient", "ToolJoin", resources::kIconOrient, 6, kSnapPoints},
    {"CWR Straighten", "Straighten", "ToolJoin", resources::kIconStraighten, 2, kSnapAnchors},
}};

CWIcon CreateToolIcon(const CWHostMessage* message, const ToolDescription& description) {
    CWIcon icon = nullptr;
    // Rows store the full resource number, while the call takes a base and an offset from it: an
    // icon numbered kIconBase + 3 is passed as 3. Check throws on an error, so the return is
    // reached only with a created icon.
    ai::Check(Host().iconCreate(message->plugin, description.iconName, resources::kIconBase,
                                description.icon - resources::kIconBase, &icon));
    return icon;
}

}  // namespace Tools
