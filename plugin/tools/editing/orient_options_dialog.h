// The orient tool's options dialog: whether a transform also scales the artwork.
#pragma once

#include "framework/modal_dialog.h"
#include "host/preferences.h"

namespace Tools {

// Whether a transform scales the artwork too; the options dialog sets it.
namespace prefs {
inline constexpr BoolPreference kOrientScaleArtwork{"OrientScaleArtwork", true};
}  // namespace prefs

// Shows scaleArtwork and, when the user presses OK, keeps the choice in the "OrientScaleArtwork"
// preference. Cancel changes nothing.
class ToolOrientOptionsDlg final : public AII::ModalDialog {
public:
    ToolOrientOptionsDlg(CWPluginRef pluginRef, const char* dialogName, int resourceId, bool scaleArtwork) noexcept
        : ModalDialog(pluginRef, dialogName, resourceId), scaleArtwork_(scaleArtwork) {}

    int onInit() override;
    int onNotify(CWADMNotifier notifier) override;

    bool scaleArtwork() const noexcept { return scaleArtwork_; }

private:
    bool scaleArtwork_;
};

}  // namespace Tools
