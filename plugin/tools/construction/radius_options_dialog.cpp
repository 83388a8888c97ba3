#include "tools/construction/radius_options_dialog.h"

#include "framework/modal_dialog.h"
#include "host/units.h"

#include <cstring>

namespace Tools {

namespace {

constexpr const char* kDialogName = "TTRFilletOptions";
constexpr int kDialogResource = 16000;

// Items of the dialog resource.
constexpr int32_t kRadiusItem = 4;
constexpr int32_t kAskItem = 5;
constexpr int32_t kPreviewItem = 6;

// The decimals the field shows.
constexpr int32_t kRadiusPrecision = 4;

// What the dialog works on while it is open; the host hands it back as the dialog's user data.
struct RadiusOptionsContext {
    const char* title;
    int32_t result;
    TTRCallbackPreview* previewTarget;
    const RadiusOptionsKeys* keys;
};

float FieldValue(CWDialog dialog) {
    float value = 0;
    ai::Check(Host().itemGetFloat(AII::DialogItem(dialog, kRadiusItem), &value));
    return value;
}

bool BoxChecked(CWDialog dialog, int32_t id) {
    int32_t value = 0;
    ai::Check(Host().itemGetBoolean(AII::DialogItem(dialog, id), &value));
    return value != 0;
}

void NotifyProc(CWDialog dialog, CWADMNotifier notifier) {
    AII::NotifyFailures::note(AII::GuardedDialogCallback([dialog, notifier]() -> CWResult {
        HostServices& host = Host();
        const RadiusOptionsContext& context = AII::DialogContext<RadiusOptionsContext>(dialog);
        CWItem sender = nullptr;
        ai::Check(host.admNotifierGetItem(notifier, &sender));
        int32_t id = 0;
        ai::Check(host.itemGetId(sender, &id));
        const bool userChange = host.admNotifierIsType(notifier, CW_NOTIFY_USER_CHANGED) != 0;
        if (id == CW_ITEM_OK && userChange) {
            putRealPref(context.keys->radius, FieldValue(dialog));
            putBoolPref(context.keys->ask, BoxChecked(dialog, kAskItem));
            putBoolPref(context.keys->preview, BoxChecked(dialog, kPreviewItem));
            return host.dialogDefaultNotify(dialog, notifier);
        }
        const bool edited = userChange || host.admNotifierIsType(notifier, CW_NOTIFY_TEXT_SELECTION_CHANGED) != 0;
        if ((id == kRadiusItem || id == kPreviewItem) && edited) {
            const float radius = FieldValue(dialog);
            const bool on = BoxChecked(dialog, kPreviewItem);
            return context.previewTarget != nullptr ? context.previewTarget->preview(radius, on) : CW_OK;
        }
        return host.dialogDefaultNotify(dialog, notifier);
    }));
}

CWResult InitProc(CWDialog dialog) {
    return AII::GuardedDialogCallback([dialog]() -> CWResult {
        HostServices& host = Host();
        const RadiusOptionsContext& context = AII::DialogContext<RadiusOptionsContext>(dialog);
        ai::Check(host.dialogSetText(dialog, context.title));

        const CWItem field = AII::DialogItem(dialog, kRadiusItem);
        const float radius = static_cast<float>(getRealPref(context.keys->radius));
        ai::Check(host.itemSetStyleCode(field, CW_ITEM_STYLE_NUMERIC));
        ai::Check(host.itemSetUnits(field, displayUnitCode()));
        ai::Check(host.itemSetFloat(field, radius));
        ai::Check(host.itemSetPrecision(field, kRadiusPrecision));
        ai::Check(host.itemSetFlag148(field, 1));
        int32_t length = 0;
        ai::Check(host.itemGetTextLength(field, &length));
        ai::Check(host.itemSetSelectionRange(field, 0, length));

        ai::Check(host.itemSetBoolean(AII::DialogItem(dialog, kAskItem), getBoolPref(context.keys->ask) ? 1 : 0));
        ai::Check(host.itemSetBoolean(AII::DialogItem(dialog, kPreviewItem), getBoolPref(context.keys->preview) ? 1 : 0));
        ai::Check(host.dialogSetNotifyProc(dialog, &NotifyProc));

        // The document shows the preview as soon as the dialog opens.
        if (context.previewTarget != nullptr) {
            context.previewTarget->preview(getRealPref(context.keys->radius), getBoolPref(context.keys->preview));
        }
        return CW_OK;
    });
}

}  // namespace

int RunRadiusOptions(TTRCallbackPreview* previewTarget, CWPluginRef plugin, const char* title,
                     const RadiusOptionsKeys& keys) {
    RadiusOptionsContext context{title, 0, previewTarget, &keys};
    int32_t itemHit = 0;
    // An error from the dialog itself is not reported: the caller sees a result other than OK.
    const AII::NotifyFailures failures;
    if (Host().dialogModal(plugin, kDialogName, kDialogResource, 0, &InitProc, &context, 0, &itemHit) != CW_OK) {
        return 0;
    }
    failures.check();
    context.result = itemHit;
    return context.result;
}

}  // namespace Tools
