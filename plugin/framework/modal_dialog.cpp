/*
 * Connects a host dialog, whose callbacks are plain static functions, to a C++ object found again
 * through the dialog's user data. run passes the object as that user data and waits in
 * dialogModal; initCallback then stores the dialog handle and installs the notify and draw
 * callbacks, which forward to the virtual onNotify and onDraw. The object must therefore stay
 * alive until run returns.
 */
#include "framework/modal_dialog.h"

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

int ModalDialog::onNotify(CWADMNotifier notifier) {
    return Host().dialogDefaultNotify(dialog_, notifier);
}

void ModalDialog::onDraw(CWDrawer drawer) {
    Host().dialogDefaultDraw(dialog_, drawer);
}

void ModalDialog::run() {
    HostServices& host = Host();
    // The item that closed the dialog is of no interest: the effects happen in onNotify.
    host.dialogModal(pluginRef_, dialogName_, resourceId_, 0, &ModalDialog::initCallback, this, 0,
                     nullptr);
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
        // Must precede onInit, since item() and the default handlers work through dialog_.
        self.dialog_ = dialog;
        HostServices& host = Host();
        host.dialogSetNotifyProc(dialog, &ModalDialog::notifyCallback);
        host.dialogSetDrawProc(dialog, &ModalDialog::drawCallback);
        return self.onInit();
    });
}

// The notify and draw callbacks have no result to report: an error is dropped here.
void ModalDialog::notifyCallback(CWDialog dialog, CWADMNotifier notifier) {
    GuardedDialogCallback([dialog, notifier]() -> CWResult {
        ownerOf(dialog).onNotify(notifier);
        return CW_OK;
    });
}

void ModalDialog::drawCallback(CWDialog dialog, CWDrawer drawer) {
    GuardedDialogCallback([dialog, drawer]() -> CWResult {
        ownerOf(dialog).onDraw(drawer);
        return CW_OK;
    });
}

}  // namespace AII
