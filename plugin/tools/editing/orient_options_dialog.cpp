#include "tools/editing/orient_options_dialog.h"

#include "host/preferences.h"
#include "resource_ids.h"

namespace Tools {

int ToolOrientOptionsDlg::onInit() {
    ai::Check(Host().itemSetBoolean(item(resources::ToolOrientOptions::kScaleArtwork), scaleArtwork_ ? 1 : 0));
    return CW_OK;
}

int ToolOrientOptionsDlg::onNotify(CWADMNotifier notifier) {
    try {
        if (AII::IsOkButtonPress(notifier)) {
            int32_t checked = 0;
            ai::Check(Host().itemGetBoolean(item(resources::ToolOrientOptions::kScaleArtwork), &checked));
            scaleArtwork_ = checked != 0;
            putBoolPref(prefs::kOrientScaleArtwork, scaleArtwork_);
        }
    } catch (const ai::Error&) {
        // The box could not be read, so nothing is saved; OK must still close the dialog.
    }
    return ModalDialog::onNotify(notifier);
}

}  // namespace Tools
