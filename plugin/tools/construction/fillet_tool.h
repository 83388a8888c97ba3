// The fillet tool: rounds the meeting of two paths (or of two parts of one path) with an arc of
// a given radius. The interaction is the tangent circle tool's; the result is one new path, the
// arc joined to the kept pieces of the sources, which replaces the open sources.
#pragma once

#include "framework/fsm_tool.h"
#include "framework/two_path_picks.h"
#include "geometry/path_segments.h"
#include "geometry/tangent_circle.h"
#include "tools/construction/radius_options_dialog.h"
#include "tools/tool_descriptions.h"

namespace Tools {

// The tool's own settings, the same three as the tangent circle tool's.
namespace prefs {
inline constexpr RealPreference kFilletRadius{"FilletRadius", 50.0};
inline constexpr BoolPreference kFilletAsk{"FilletAsk", true};
inline constexpr BoolPreference kFilletPreview{"FilletPreview", true};
}  // namespace prefs
inline constexpr RadiusOptionsKeys kFilletOptionKeys{prefs::kFilletRadius, prefs::kFilletAsk, prefs::kFilletPreview};

class ToolFillet final : public Described<TwoPathTool<ToolFillet>, ToolId::Fillet>, public TTRCallbackPreview {
public:
    ToolFillet();

    const char* snapControl() override { return description().snapControl; }
    void editOptions(CWToolMessage* message) override;
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

    int cursorId();

    CWResult preview(double radius, bool on) override;
    CWResult removePreview() override;

private:
    void seekSecond(const ToolEvent& event) override;
    void dragRadius(const ToolEvent& event) override;
    void finish(const ToolEvent& event) override;
    void commitDraggedRadius(const ToolEvent& event) override;

    void filletSolve(bool invert, bool useHitPoints, double radius, geometry::Point2 reference);
    // The fillet path as new art directly above path A with its attributes, or null when the
    // fillet cannot be built (nothing is left in the document then).
    CWArt makeFilletArt();
    void commit();

    CWArt previewArt_ = nullptr;
    CWArt hiddenA_ = nullptr;
    CWArt hiddenB_ = nullptr;
    double angleA_ = 0;
    double angleB_ = 0;
    bool counterClockwise_ = false;
    geometry::Point2 reference_;
};

}  // namespace Tools
