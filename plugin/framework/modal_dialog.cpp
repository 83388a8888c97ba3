#include "framework/modal_dialog.h"

#include <utility>

namespace AII {

bool IsOkButtonPress(CWADMNotifier notifier) {
    HostServices& host = Host();
    // Other kinds of notification answer false here, before their sender is looked up, so they
    // cannot fail on the item calls below.
    if (host.admNotifierIsType(notifier, CW_NOTIFY_USER_CHANGED) == 0) return false;
    CWItem sender = nullptr;
    ai::Check(host.admNotifierGetItem(notifier, &sender));
    int32_t id = 0;
    ai::Check(host.itemGetId(sender, &id));
    return id == CW_ITEM_OK;
}

int ModalDialog::onNotify(CWADMNotifier notifier) { return Host().dialogDefaultNotify(dialog_, notifier); }

void ModalDialog::onDraw(CWDrawer drawer) {
    // A dialog drawn short of an item only looks wrong for a moment; nothing it holds changes.
    (void)Host().dialogDefaultDraw(dialog_, drawer);
}

namespace {

CWResult g_notifyFailure = CW_OK;

}  // namespace

NotifyFailures::NotifyFailures() noexcept : outer_(std::exchange(g_notifyFailure, CW_OK)) {}
NotifyFailures::~NotifyFailures() { g_notifyFailure = outer_; }
void NotifyFailures::note(CWResult result) noexcept {
    if (g_notifyFailure == CW_OK) g_notifyFailure = result;
}
CWResult NotifyFailures::first() const noexcept { return g_notifyFailure; }
void NotifyFailures::check() const { ai::Check(first()); }

void ModalDialog::run() {
    HostServices& host = Host();
    const NotifyFailures failures;
    // The item that closed the dialog is of no interest: the effects happen in onNotify.
    ai::Check(host.dialogModal(pluginRef_, dialogName_, resourceId_, 0, &ModalDialog::initCallback, this, 0, nullptr));
    failures.check();
}

CWItem DialogItem(CWDialog dialog, int number) {
    CWItem found = nullptr;
    ai::Check(Host().dialogGetItem(dialog, number, &found));
    return found;
}

void* DialogUserData(CWDialog dialog) {
    void* userData = nullptr;
    ai::Check(Host().dialogGetUserData(dialog, &userData));
    if (userData == nullptr) throw ai::Error(errBadParameter);
    return userData;
}

CWItem ModalDialog::item(int number) { return DialogItem(dialog_, number); }

// The cast back from void* is unchecked; it holds because run hands over `this` as a ModalDialog
// pointer, whatever the derived class.
ModalDialog& ModalDialog::ownerOf(CWDialog dialog) { return DialogContext<ModalDialog>(dialog); }

CWResult ModalDialog::initCallback(CWDialog dialog) {
    return GuardedDialogCallback([dialog]() -> CWResult {
        ModalDialog& self = ownerOf(dialog);
        self.dialog_ = dialog;
        HostServices& host = Host();
        ai::Check(host.dialogSetNotifyProc(dialog, &ModalDialog::notifyCallback));
        ai::Check(host.dialogSetDrawProc(dialog, &ModalDialog::drawCallback));
        return self.onInit();
    });
}

// The notify and draw callbacks have no result to report: a notification's failure waits for
// the dialog to close (run), a drawing's is dropped.
void ModalDialog::notifyCallback(CWDialog dialog, CWADMNotifier notifier) {
    const CWResult result =
        GuardedDialogCallback([dialog, notifier]() -> CWResult { return ownerOf(dialog).onNotify(notifier); });
    NotifyFailures::note(result);
}

void ModalDialog::drawCallback(CWDialog dialog, CWDrawer drawer) {
    GuardedDialogCallback([dialog, drawer]() -> CWResult {
        ownerOf(dialog).onDraw(drawer);
        return CW_OK;
    });
}

}  // namespace AII
