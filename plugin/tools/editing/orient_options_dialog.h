// The orient tool's options dialog: whether a transform also scales the artwork.
#pragma once

#include "framework/modal_dialog.h"

namespace Tools {

// Dialog resource of the options, its name, and its check box.
inline constexpr int kOrientOptionsResource = 16003;
inline constexpr const char* kOrientOptionsName = "ToolOrientOptions";
inline constexpr int kOrientScaleItem = 3;

// Shows scaleArtwork and, when the user presses OK, keeps the choice in the "OrientScaleArtwork"
// preference. Cancel changes nothing.
class ToolOrientOptionsDlg final : public AII::ModalDialog {
public:
    ToolOrientOptionsDlg(CWPluginRef pluginRef, const char* dialogName, int resourceId,
                         bool scaleArtwork) noexcept
        : ModalDialog(pluginRef, dialogName, resourceId), scaleArtwork_(scaleArtwork) {}

    int onInit() override;
    int onNotify(CWADMNotifier notifier) override;

    bool scaleArtwork() const noexcept { return scaleArtwork_; }

private:
    bool scaleArtwork_;
};

}  // namespace Tools
