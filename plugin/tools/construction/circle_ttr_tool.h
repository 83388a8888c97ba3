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

// Not an FSMTool: it owns its machine, does not snap the pointer, and keeps its state across a
// deselect.
class ToolCircleTTR final : public Described<TwoPathPicks<BaseTool>, ToolId::CircleTTR>,
                            public TTRCallbackPreview {
public:
    using enum two_path::State;

    ToolCircleTTR();

    bool hasAnnotator() override { return true; }
    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

    void mouseDown(CWToolMessage* message) override { handleEvent(MouseDownEvent, message); }
    void mouseDrag(CWToolMessage* message) override { handleEvent(MouseDragEvent, message); }
    void mouseUp(CWToolMessage* message) override { handleEvent(MouseUpEvent, message); }
    void trackCursor(CWToolMessage* message) override { handleEvent(TrackCursorEvent, message); }
    void select(CWToolMessage* message) override;
    void deselect(CWToolMessage* message) override;
    void reselect(CWToolMessage* message) override;
    void editOptions(CWToolMessage* message) override;

    CWResult preview(double radius, bool on) override;
    CWResult removePreview() override;

private:
    static const FsmState<ToolCircleTTR> kStates[];
    static const FsmTransition<ToolCircleTTR> kTransitions[];

    void handleEvent(int32_t kind, CWToolMessage* message);
    int cursorId() const;

    // Actions and guards.
    void enterIdle(const ToolEvent& event);
    void secondHitTestAndSolve(const ToolEvent& event);
    void dragRadiusAndSolve(const ToolEvent& event);
    void finish(const ToolEvent& event);
    void createCircleAction(const ToolEvent& event);

    void solve(double radius, geometry::Point2 reference);
    void solveAtPicks(double radius);
    CWArt createCircle();

    CWRealPoint pointer_{0, 0};
    CWRealPoint dragPointer_{0, 0};
    double dragRadius_ = 0;
    geometry::TangentCircle circle_;
    bool circleValid_ = false;
    CWArt previewArt_ = nullptr;
    bool dialogOpen_ = false;
    FsmMachine<ToolCircleTTR> stateMachine_;
};

}  // namespace Tools
