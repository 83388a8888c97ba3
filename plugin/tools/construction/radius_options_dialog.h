// The radius options dialog shared by the tangent circle and fillet tools: the radius, whether
// finishing a pick asks for it, and whether the document previews the result while it is open.
// Each tool keeps its own three settings.
#pragma once

#include "cw_base.h"
#include "host/preferences.h"

#include <optional>

namespace Tools {

// How the dialog has a tool redraw its preview: with the radius in the field (points) and
// whether the Preview box is on. The tool removes its previous preview each time.
class TTRCallbackPreview {
public:
    // The host's answer to the redraw (not used by the dialog).
    virtual CWResult preview(double radius, bool on) = 0;
    // Takes whatever the previews put in the document out again; the answer is the first refusal.
    virtual CWResult removePreview() = 0;

protected:
    ~TTRCallbackPreview() = default;
};

// The three settings one tool keeps.
struct RadiusOptionsKeys {
    RealPreference radius;
    BoolPreference ask;
    BoolPreference preview;
};

// Titles the dialog shows in place of its resource title.
inline constexpr const char* kCircleOptionsTitle = "Circle options";
inline constexpr const char* kFilletOptionsTitle = "Fillet options";

// What the user answered: the radius confirmed with OK (points), or none when cancelled; and
// what a notification failed with while the user answered (CW_OK when none did), for the caller
// to throw once it has tidied up after the answer.
struct RadiusOptionsAnswer {
    std::optional<double> radius;
    CWResult failure = CW_OK;
};

// Shows the dialog. OK stores all three settings; nothing else stores any. With a preview target
// the preview is shown at once and at every change of the radius or the Preview box. A host error
// while the dialog opens or fills its items is thrown: nothing was asked then.
RadiusOptionsAnswer RunRadiusOptions(TTRCallbackPreview* previewTarget, CWPluginRef plugin, const char* title,
                                     const RadiusOptionsKeys& keys);

// Whether finishing a pick asks for the radius: the tool's Ask setting (a failed read is thrown),
// turned round while the command key is held.
bool AsksForRadius(const BoolPreference& ask, const CWToolMessage* message);

// The dialog for a finished pick, with the tool as preview target and `dialogOpen` set while it
// is open. Should it not open, the pick stays for another release and the preview it may have
// shown is taken back.
RadiusOptionsAnswer AskForRadius(TTRCallbackPreview& tool, bool& dialogOpen, const CWToolMessage* message,
                                 const char* title, const RadiusOptionsKeys& keys);
}  // namespace Tools
