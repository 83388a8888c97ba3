// The tangent circle tool: a circle of given radius touching two paths. Pick the first path,
// then the second; the radius comes from the options dialog (with a live preview) or straight
// from the settings, or is dragged out from the press on the second path.
#pragma once

#include "framework/fsm_tool.h"
#include "framework/two_path_picks.h"
#include "geometry/path_segments.h"
#include "geometry/tangent_circle.h"
#include "tools/construction/radius_options_dialog.h"
#include "tools/tool_descriptions.h"

namespace Tools {

// The tool's settings: the radius (points), whether finishing a pick asks for it, the preview.
namespace prefs {
inline constexpr RealPreference kCircleTTRRadius{"CircleTTRRadius", 50.0};
inline constexpr BoolPreference kCircleTTRAsk{"CircleTTRAsk", true};
inline constexpr BoolPreference kCircleTTRPreview{"CircleTTRPreview", true};
}  // namespace prefs
inline constexpr RadiusOptionsKeys kCircleTTROptionKeys{prefs::kCircleTTRRadius, prefs::kCircleTTRAsk,
                                                        prefs::kCircleTTRPreview};

// Snaps nothing, and keeps its state across a deselect.
class ToolCircleTTR final : public Described<TwoPathTool<ToolCircleTTR>, ToolId::CircleTTR>, public TTRCallbackPreview {
public:
    ToolCircleTTR();

    const char* snapControl() override { return description().snapControl; }
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

    void deselect(CWToolMessage* message) override;
    void reselect(CWToolMessage* message) override;
    void editOptions(CWToolMessage* message) override;

    int cursorId() const;

    CWResult preview(double radius, bool on) override;
    CWResult removePreview() override;

private:
    bool stateOutlived() override { return firstPickGone(); }

    void seekSecond(const ToolEvent& event) override;
    void dragRadius(const ToolEvent& event) override;
    void finish(const ToolEvent& event) override;
    void commitDraggedRadius(const ToolEvent& event) override;

    void solve(double radius, geometry::Point2 reference);
    void solveAtPicks(double radius);
    CWArt createCircle();

    CWArt previewArt_ = nullptr;
};

}  // namespace Tools
