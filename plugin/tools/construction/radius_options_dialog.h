// The radius options dialog shared by the tangent circle and fillet tools: the radius, whether
// finishing a pick asks for it, and whether the document previews the result while it is open.
// Each tool keeps its own three settings.
#pragma once

#include "cw_base.h"
#include "host/preferences.h"

namespace Tools {

// How the dialog has a tool redraw its preview: with the radius in the field (points) and
// whether the Preview box is on. The tool removes its previous preview each time.
class TTRCallbackPreview {
public:
    // The host's answer to the redraw (not used by the dialog).
    virtual CWResult preview(double radius, bool on) = 0;

protected:
    ~TTRCallbackPreview() = default;
};

// The three settings one tool keeps.
struct RadiusOptionsKeys {
    RealPreference radius;
    BoolPreference ask;
    BoolPreference preview;
};
inline constexpr RadiusOptionsKeys kCircleTTROptionKeys{prefs::kCircleTTRRadius, prefs::kCircleTTRAsk,
                                                        prefs::kCircleTTRPreview};
inline constexpr RadiusOptionsKeys kFilletOptionKeys{prefs::kFilletRadius, prefs::kFilletAsk,
                                                     prefs::kFilletPreview};

// Titles the dialog shows in place of its resource title.
inline constexpr const char* kCircleOptionsTitle = "Circle options";
inline constexpr const char* kFilletOptionsTitle = "Fillet options";

// Shows the dialog and returns the identifier of the item that closed it (1 OK, 2 Cancel);
// anything but 1 is a cancellation, a host error included. OK stores all three settings; nothing
// else stores any. With a preview target the preview is shown at once and at every change of the
// radius or the Preview box.
int RunRadiusOptions(TTRCallbackPreview* previewTarget, CWPluginRef plugin, const char* title,
                     const RadiusOptionsKeys& keys);

}  // namespace Tools
