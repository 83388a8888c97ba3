// What the host shows of each tool (palette title, tooltip, icon, tool set), one row per tool in
// the fixed order of the tool table, and the mixin through which every tool answers with its row.
#pragma once

#include "framework/base_tool.h"

#include <array>

namespace Tools {

// Positions in the tool table, in PluginGlobals and in the host's palette order.
enum class ToolId : int {
    Circle23,
    CircleTTR,
    Fillet,
    Curvature,
    ExtendLine,
    ExtendArc,
    ExtendSmooth,
    Join,
    Trim,
    ArcCSE,
    Arc3Pt,
    ArcSED,
    Orient,
    Straighten,
};
inline constexpr int kToolCount = static_cast<int>(ToolId::Straighten) + 1;

struct ToolDescription {
    const char* title;  // also the name of the tool's annotator
    const char* tooltip;
    const char* iconName;
    int32_t icon;             // the icon image's resource
    int toolsetKey;           // tools with the same key form one tool set
    const char* snapControl;  // host snapping while the tool waits for input; null: none
};

// Every tool shares one palette slot and asks for the same options.
inline constexpr int kToolGroupKey = 1;
inline constexpr int kToolOptions = 1;

extern const std::array<ToolDescription, kToolCount> kToolDescriptions;

inline const ToolDescription& DescriptionOf(ToolId id) { return kToolDescriptions[static_cast<int>(id)]; }

// The icon of a tool's row: iconCreate of its name and number; the host's error is thrown.
CWIcon CreateToolIcon(const CWHostMessage* message, const ToolDescription& description);

// Adds the answers of the tool's row to a tool base: title, tooltip, icon, options and keys.
template <class Base, ToolId kId>
class Described : public Base {
public:
    using Base::Base;

    static const ToolDescription& description() { return DescriptionOf(kId); }

    CWIcon createIcon(CWHostMessage* message) override { return CreateToolIcon(message, description()); }
    const char* title() override { return description().title; }
    const char* tooltip() override { return description().tooltip; }
    int toolOptions() override { return kToolOptions; }
    int groupKey(SuiteRegistry& /*registry*/) override { return kToolGroupKey; }
    int toolsetKey(SuiteRegistry& /*registry*/) override { return description().toolsetKey; }
};

}  // namespace Tools
