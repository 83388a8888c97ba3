/*
 * Holds the constant table of what the host displays for each of the fourteen tools and turns a
 * row into an icon handle. DescriptionOf indexes the table with the ToolId value, so rows and
 * enumerators must stay in the same order. Described hands its tool's row to CreateToolIcon when
 * the host asks for an icon.
 */
#include "tools/tool_descriptions.h"

#include "framework/tool_support.h"
#include "host/host_call.h"

namespace Tools {

// The circle and fillet tools all show the tangent circle's icon name; only the numbers differ.
const std::array<ToolDescription, kToolCount> kToolDescriptions = {{
    {"CWR Circle by 2 or 3 points", "Circle by 2 or 3 points", "ToolCircleTTR", 2, 1, kSnapPoints},
    {"CWR Tangent Circle", "Tangent Circle", "ToolCircleTTR", 1, 1, nullptr},
    {"CWR Fillet", "Fillet", "ToolCircleTTR", 3, 2, nullptr},
    {"CWR Curvature circle", "Curvature circle", "ToolCircleTTR", 4, 1, kSnapOutlines},
    {"CWR Extend curve with line", "Extend curve with line", "ToolExtendLine", 5, 3, kSnapOutlines},
    {"CWR Extend curve with arc", "Extend curve with arc", "ToolExtendArc", 6, 3, kSnapOutlines},
    {"CWR Extend curve smoothly", "Extend curve smoothly", "ToolExtendSmooth", 7, 3, kSnapOutlines},
    {"CWR Connect", "Connect", "ToolJoin", 8, 2, kSnapAnchors},
    {"CWR Trim", "Trim", "ToolTrim", 9, 4, nullptr},
    {"CWR Arc center-start-end", "Arc center-start-end", "ToolArcCSE", 10, 5, kSnapPoints},
    {"CWR Arc by three points", "Arc by three points", "ToolArc3Pt", 11, 5, kSnapPoints},
    {"CWR Arc start-end-direction", "Arc start-end-direction", "ToolArcSED", 12, 5, kSnapPoints},
    {"CWR Orient", "Orient", "ToolJoin", 13, 6, kSnapPoints},
    {"CWR Straighten", "Straighten", "ToolJoin", 14, 2, kSnapAnchors},
}};

CWIcon CreateToolIcon(const CWHostMessage* message, const ToolDescription& description) {
    CWIcon icon = nullptr;
    // The base and the row's number are passed apart; for Trim they are 16050 and 9, which name
    // image 16059. A host error is thrown here, so the return below is reached only after success.
    ai::Check(Host().iconCreate(message->plugin, description.iconName, kIconResourceBase,
                                description.iconNumber, &icon));
    return icon;
}

}  // namespace Tools
