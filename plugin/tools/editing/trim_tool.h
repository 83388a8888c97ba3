// The trim tool: the selected paths are the cutters. Over any path it highlights the stretch
// between the crossings with the cutters nearest before and after the pointer; a click removes
// that stretch. An open path is shortened or cut in two, a closed path is opened, and the new
// ends lie exactly on the cutters.
#pragma once

#include "framework/fsm_tool.h"
#include "framework/notify.h"
#include "geometry/path_segments.h"
#include "geometry/trim_span.h"
#include "host/host_services.h"
#include "tools/tool_descriptions.h"

#include <optional>
#include <vector>

namespace Tools {

// One end of the stretch to remove: the crossing on the trimmed path (piece, t; t = −1 where
// the stretch runs to the path's own end) and the cutter met there.
struct TrimEnd {
    CWArt path = nullptr;
    int index = 0;
    double t = geometry::kPathEndT;
    CWArt cutPath = nullptr;
    int cutIndex = 0;
    double cutT = 0;
};

class ToolTrim final : public Described<FSMTool<ToolTrim>, ToolId::Trim> {
public:
    enum State : int32_t {
        Idle = 0,
        Pressed = 1,
        Dragged = 2,  // never entered: a drag is refused, and the release commits nothing
    };

    ToolTrim();
    ~ToolTrim() override;

    bool hasAnnotator() override { return true; }
    const char* snapControl() override { return description().snapControl; }

    // Collects the cutters and listens to selection changes while the tool is selected.
    void select(CWToolMessage* message) override;
    void deselect(CWToolMessage* message) override;
    void reselect(CWToolMessage* message) override;

    int cursorId();

    void renderAnnotations(AII::IAnnoSurface& surface, int forArea) override;

private:
    static const FsmState<ToolTrim> kStates[];
    static const FsmTransition<ToolTrim> kTransitions[];

    void collectCutters();
    void onSelectionChanged(const CWNotifierMessage* message);

    void clearSpan(const ToolEvent& event);
    void trackSpan(const ToolEvent& event);
    bool hasCutters(const ToolEvent& event);
    bool refuse(const ToolEvent& event);
    void commitTrim(const ToolEvent& event);

    void hitTest(const ToolEvent& event);
    void computeTrimSpan();
    // The anchors of the trimmed path, or nothing when it is no longer the path the stretch was
    // found on (an undo changed or removed it since).
    std::optional<geometry::SegmentArray> pathOfSpan(HostServices& host) const;

    std::vector<CWArt> cutters_;  // the selected paths at the last collection
    NotifyHandler<ToolTrim> selectionHandler_;
    geometry::PathHit hit_;  // the path element under the pointer; present 0: none
    bool spanValid_ = false;
    TrimEnd spanStart_;
    TrimEnd spanEnd_;
    geometry::SegmentArray spanPathAnchors_;  // the trimmed path when the stretch was found
    bool spanPathClosed_ = false;
    // Scratch of the search, kept from hover to hover so that reading the cutters allocates
    // nothing once it has grown: every cutter's anchors one after another, and the cutters
    // as the search sees them.
    geometry::SegmentArray cutterAnchors_;
    std::vector<geometry::TrimCutter> cutterViews_;
};

}  // namespace Tools
