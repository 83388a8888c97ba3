/*
 * Keeps a working copy of the join settings in step with a modal dialog and has the engine rebuild
 * its preview after each change handled here. RunJoinDialog holds a JoinDialogContext on its stack
 * for the length of the modal call; JoinDialogInit fills the items from it, and JoinDialogNotify
 * passes later changes to HandleUserChange. The engine must have collected its candidates
 * beforehand, because the dialog only asks for refreshes. After closing, the preview is undone,
 * failures are thrown, and only then does the caller receive the edited settings.
 */
#include "commands/join_dialog.h"

#include "framework/modal_dialog.h"
#include "host/units.h"
#include "resource_ids.h"

namespace MenuCommands {

namespace {

// The dialog resource and its items.
namespace ids = resources::JoinPathsDialog;

// Length fields are shown in the document's units with three decimals.
constexpr int32_t kLengthPrecision = 3;

// What the dialog works on while it is open; the callbacks find it through the dialog's user data.
struct JoinDialogContext {
    int32_t result = 0;
    CWDialog dialog = nullptr;
    CWItem weldThreshold = nullptr;
    CWItem connectThreshold = nullptr;
    CWItem connectActive = nullptr;
    CWItem smoothJoin = nullptr;
    CWItem lineSegment = nullptr;
    CWItem preview = nullptr;
    JoinOptions options;
    // Borrowed from the caller of RunJoinDialog, never owned.
    JoinEngine* engine = nullptr;
};

// Takes points and LengthOf stores the item's float unconverted, so both rely on the item holding
// points whatever unit it shows. A setting of 0.28 stays an exact copy until its field is edited,
// then takes the float's rounding.
void SetUpLength(HostServices& host, CWItem item, double points) {
    ai::Check(host.itemSetStyleCode(item, CW_ITEM_STYLE_NUMERIC));
    ai::Check(host.itemSetUnits(item, displayUnitCode(host)));
    ai::Check(host.itemSetFloat(item, static_cast<float>(points)));
    ai::Check(host.itemSetPrecision(item, kLengthPrecision));
}

double LengthOf(HostServices& host, CWItem item) {
    float value = 0;
    ai::Check(host.itemGetFloat(item, &value));
    return value;
}

bool CheckedOf(HostServices& host, CWItem item) {
    int32_t value = 0;
    ai::Check(host.itemGetBoolean(item, &value));
    return value != 0;
}

// The connect threshold and the bridge shape only mean something while connecting; their
// labels stay enabled.
void ApplyConnectActive(HostServices& host, JoinDialogContext& context) {
    context.options.connectActive = CheckedOf(host, context.connectActive);
    const int32_t enabled = context.options.connectActive ? 1 : 0;
    ai::Check(host.itemEnable(context.connectThreshold, enabled));
    ai::Check(host.itemEnable(context.smoothJoin, enabled));
    ai::Check(host.itemEnable(context.lineSegment, enabled));
    // Refreshes here because JoinDialogInit needs it too; the kConnectActive case therefore
    // returns early instead of building the preview twice.
    context.engine->RefreshPreview(host, context.options);
}

// A user change of one of the dialog's own items; false for everything else.
bool HandleUserChange(HostServices& host, JoinDialogContext& context, CWADMNotifier notifier) {
    if (host.admNotifierIsType(notifier, CW_NOTIFY_USER_CHANGED) == 0) return false;
    CWItem sender = nullptr;
    ai::Check(host.admNotifierGetItem(notifier, &sender));
    int32_t id = 0;
    ai::Check(host.itemGetId(sender, &id));
    JoinOptions& options = context.options;
    switch (id) {
        case ids::kWeldThreshold:
            options.weldThreshold = LengthOf(host, context.weldThreshold);
            break;
        case ids::kConnectActive:
            ApplyConnectActive(host, context);
            return true;
        case ids::kConnectThreshold:
            options.connectThreshold = LengthOf(host, context.connectThreshold);
            break;
        case ids::kLineSegment:
        case ids::kSmoothJoin:
            // Either button may report the change, but smoothJoin alone decides: with the line
            // segment chosen it reads 0 and connectSmooth becomes false.
            options.connectSmooth = CheckedOf(host, context.smoothJoin);
            break;
        case ids::kPreview:
            options.preview = CheckedOf(host, context.preview);
            break;
        default:
            return false;
    }
    // Needed even when the preview was just switched off, since the refresh also removes the old
    // joined paths.
    context.engine->RefreshPreview(host, options);
    return true;
}

// Has no return value to carry an error, so the result is noted and surfaces in RunJoinDialog at
// failures.check(). Changes not handled here go to the host's default handler.
void JoinDialogNotify(CWDialog dialog, CWADMNotifier notifier) {
    AII::NotifyFailures::note(AII::GuardedDialogCallback([dialog, notifier]() -> CWResult {
        HostServices& host = Host();
        JoinDialogContext& context = AII::DialogContext<JoinDialogContext>(dialog);
        return HandleUserChange(host, context, notifier) ? CW_OK : host.dialogDefaultNotify(dialog, notifier);
    }));
}

CWResult JoinDialogInit(CWDialog dialog) {
    return AII::GuardedDialogCallback([dialog]() -> CWResult {
        HostServices& host = Host();
        JoinDialogContext& context = AII::DialogContext<JoinDialogContext>(dialog);
        context.dialog = dialog;
        ai::Check(host.dialogSetNotifyProc(dialog, &JoinDialogNotify));
        context.weldThreshold = AII::DialogItem(dialog, ids::kWeldThreshold);
        context.connectThreshold = AII::DialogItem(dialog, ids::kConnectThreshold);
        context.connectActive = AII::DialogItem(dialog, ids::kConnectActive);
        context.smoothJoin = AII::DialogItem(dialog, ids::kSmoothJoin);
        context.lineSegment = AII::DialogItem(dialog, ids::kLineSegment);
        context.preview = AII::DialogItem(dialog, ids::kPreview);
        const JoinOptions& options = context.options;
        SetUpLength(host, context.weldThreshold, options.weldThreshold);
        SetUpLength(host, context.connectThreshold, options.connectThreshold);
        // Must precede ApplyConnectActive, which reads this box back into the options and would
        // otherwise overwrite the stored setting.
        ai::Check(host.itemSetBoolean(context.connectActive, options.connectActive ? 1 : 0));
        ai::Check(host.itemSetBoolean(context.smoothJoin, options.connectSmooth ? 1 : 0));
        ai::Check(host.itemSetBoolean(context.lineSegment, options.connectSmooth ? 0 : 1));
        ai::Check(host.itemSetBoolean(context.preview, options.preview ? 1 : 0));
        // Enables the connect items and draws the first preview.
        ApplyConnectActive(host, context);
        return CW_OK;
    });
}

}  // namespace

int32_t RunJoinDialog(HostServices& host, JoinEngine& engine, CWPluginRef plugin, JoinOptions& options) {
    JoinDialogContext context;
    context.options = options;
    context.engine = &engine;
    const AII::NotifyFailures failures;
    const CWResult shown =
        host.dialogModal(plugin, ids::kName, ids::kResource, 0, &JoinDialogInit, &context, 0, &context.result);
    // A failed preview step leaves the document as far as it got: the message's changes go.
    ai::Check(host.undoChanges());
    // Checked only after the undo, so a failed dialog leaves no preview behind; this error takes
    // precedence over one noted by a callback.
    ai::Check(shown);
    failures.check();
    // The engine still lists the undone preview's art. RunJoin forgets those handles, whereas
    // ClearPreview would try to dispose of them.
    options = context.options;
    return context.result;
}

}  // namespace MenuCommands
