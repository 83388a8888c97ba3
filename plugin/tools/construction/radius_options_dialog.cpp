#include "tools/construction/radius_options_dialog.h"

#include "framework/modal_dialog.h"
#include "framework/tool_support.h"
#include "host/units.h"
#include "resource_ids.h"

#include <cstring>

namespace Tools {

namespace {

// The dialog resource and its items.
namespace ids = resources::TTRFilletOptions;

// The decimals the field shows.
constexpr int32_t kRadiusPrecision = 4;

// What the dialog works on while it is open; the host hands it back as the dialog's user data.
struct RadiusOptionsContext {
    const char* title;
    int32_t result;
    TTRCallbackPreview* previewTarget;
    const RadiusOptionsKeys* keys;
    double confirmedRadius;  // the field's value when OK was pressed
};

float FieldValue(CWDialog dialog) {
    float value = 0;
    ai::Check(Host().itemGetFloat(AII::DialogItem(dialog, ids::kRadius), &value));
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
        RadiusOptionsContext& context = AII::DialogContext<RadiusOptionsContext>(dialog);
        CWItem sender = nullptr;
        ai::Check(host.admNotifierGetItem(notifier, &sender));
        int32_t id = 0;
        ai::Check(host.itemGetId(sender, &id));
        const bool userChange = host.admNotifierIsType(notifier, CW_NOTIFY_USER_CHANGED) != 0;
        if (id == CW_ITEM_OK && userChange) {
            // The tool goes on with this value, not with what the store gives back: a lost
            // write loses the setting, not the radius the user confirmed.
            context.confirmedRadius = FieldValue(dialog);
            putRealPref(context.keys->radius, context.confirmedRadius);
            putBoolPref(context.keys->ask, BoxChecked(dialog, ids::kAsk));
            putBoolPref(context.keys->preview, BoxChecked(dialog, ids::kPreview));
            return host.dialogDefaultNotify(dialog, notifier);
        }
        const bool edited = userChange || host.admNotifierIsType(notifier, CW_NOTIFY_TEXT_SELECTION_CHANGED) != 0;
        if ((id == ids::kRadius || id == ids::kPreview) && edited) {
            const float radius = FieldValue(dialog);
            const bool on = BoxChecked(dialog, ids::kPreview);
            // A refused redraw leaves the document as the preview made it; the next one shows it.
            if (context.previewTarget != nullptr) (void)context.previewTarget->preview(radius, on);
            return CW_OK;
        }
        return host.dialogDefaultNotify(dialog, notifier);
    }));
}

CWResult InitProc(CWDialog dialog) {
    return AII::GuardedDialogCallback([dialog]() -> CWResult {
        HostServices& host = Host();
        const RadiusOptionsContext& context = AII::DialogContext<RadiusOptionsContext>(dialog);
        ai::Check(host.dialogSetText(dialog, context.title));

        const CWItem field = AII::DialogItem(dialog, ids::kRadius);
        const float radius = static_cast<float>(readRealPref(host, context.keys->radius));
        ai::Check(host.itemSetStyleCode(field, CW_ITEM_STYLE_NUMERIC));
        ai::Check(host.itemSetUnits(field, displayUnitCode()));
        ai::Check(host.itemSetFloat(field, radius));
        ai::Check(host.itemSetPrecision(field, kRadiusPrecision));
        ai::Check(host.itemSetFlag148(field, 1));
        int32_t length = 0;
        ai::Check(host.itemGetTextLength(field, &length));
        ai::Check(host.itemSetSelectionRange(field, 0, length));

        ai::Check(
            host.itemSetBoolean(AII::DialogItem(dialog, ids::kAsk), readBoolPref(host, context.keys->ask) ? 1 : 0));
        ai::Check(host.itemSetBoolean(AII::DialogItem(dialog, ids::kPreview),
                                      readBoolPref(host, context.keys->preview) ? 1 : 0));
        ai::Check(host.dialogSetNotifyProc(dialog, &NotifyProc));

        // The document shows the preview as soon as the dialog opens (a refused redraw as above).
        if (context.previewTarget != nullptr) {
            (void)context.previewTarget->preview(readRealPref(host, context.keys->radius),
                                                 readBoolPref(host, context.keys->preview));
        }
        return CW_OK;
    });
}

}  // namespace

RadiusOptionsAnswer RunRadiusOptions(TTRCallbackPreview* previewTarget, CWPluginRef plugin, const char* title,
                                     const RadiusOptionsKeys& keys) {
    RadiusOptionsContext context{title, 0, previewTarget, &keys, 0};
    int32_t itemHit = 0;
    const AII::NotifyFailures failures;
    // Taken for a cancellation, a dialog that could not open or fill its items would have the
    // tool drop the pick without a word: the error is reported instead.
    ai::Check(Host().dialogModal(plugin, ids::kName, ids::kResource, 0, &InitProc, &context, 0, &itemHit));
    context.result = itemHit;
    RadiusOptionsAnswer answer;
    answer.failure = failures.first();
    if (context.result == CW_ITEM_OK) answer.radius = context.confirmedRadius;
    return answer;
}

bool AsksForRadius(const BoolPreference& ask, const CWToolMessage* message) {
    const bool stored = readBoolPref(Host(), ask);
    return (EventModifiers(message) & CW_MOD_COMMAND) != 0 ? !stored : stored;
}

RadiusOptionsAnswer AskForRadius(TTRCallbackPreview& tool, bool& dialogOpen, const CWToolMessage* message,
                                 const char* title, const RadiusOptionsKeys& keys) {
    dialogOpen = true;
    try {
        RadiusOptionsAnswer answer = RunRadiusOptions(&tool, message->d.plugin, title, keys);
        dialogOpen = false;
        return answer;
    } catch (...) {
        dialogOpen = false;
        // Should the removal fail as well, the first failure is the one reported.
        (void)tool.removePreview();
        throw;
    }
}
}  // namespace Tools
