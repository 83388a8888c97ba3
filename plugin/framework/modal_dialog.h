// Modal host dialogs built from the module's dialog resources, and the rules every dialog
// callback of the plug-in follows.
#pragma once

#include "host/error.h"
#include "host/host_call.h"

namespace AII {

// Runs one dialog callback inside its own host bracket (enterHost with the kept basic suite,
// leaveHost afterwards) and catches everything, so that no exception reaches the host's dialog
// loop. Returns the body's result, or the code of what it threw (std::bad_alloc as
// errOutOfMemory, anything else as errBadParameter). Used by every dialog, with or without
// ModalDialog.
template <class Body>
CWResult GuardedDialogCallback(Body&& body) noexcept {
    const CWBasicSuite* basic = keptBasicSuite();
    if (basic == nullptr) return errBadParameter;
    try {
        HostCall call(basic);
        return ai::ResultOf(body);
    } catch (...) {
        // Entering the host failed.
        return errBadParameter;
    }
}

// The host takes no answer from a dialog's notify callback: what a notification failed with is
// held from the dialog's opening (one scope around the modal run; a nested dialog keeps the
// outer one's) and thrown by check once it has closed.
class NotifyFailures {
public:
    NotifyFailures() noexcept;
    ~NotifyFailures();
    NotifyFailures(const NotifyFailures&) = delete;
    NotifyFailures& operator=(const NotifyFailures&) = delete;
    // From a notify callback: keeps the first failure.
    static void note(CWResult result) noexcept;
    void check() const;
    // The failure kept so far, CW_OK if none.
    CWResult first() const noexcept;

private:
    CWResult outer_;
};

// The open dialog's item with that resource number; the host's error is thrown.
CWItem DialogItem(CWDialog dialog, int number);

// The record a dialog was opened with as its user data (each dialog's callbacks find their
// state through it); a dialog without one is errBadParameter.
void* DialogUserData(CWDialog dialog);
template <class Context>
Context& DialogContext(CWDialog dialog) {
    return *static_cast<Context*>(DialogUserData(dialog));
}

// True when the notification is the user pressing the OK button (item 1): the moment the
// dialogs save their values.
bool IsOkButtonPress(CWADMNotifier notifier);

// Binds one object of the plug-in to one modal dialog. The host calls back into the object
// through the static callbacks while `run` waits in dialogModal.
class ModalDialog {
public:
    ModalDialog(CWPluginRef pluginRef, const char* dialogName, int resourceId) noexcept
        : pluginRef_(pluginRef), dialogName_(dialogName), resourceId_(resourceId) {}
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Fills the items; 0 is success, anything else closes the dialog at once.
    virtual int onInit() = 0;
    // Derived dialogs end by calling this default so that OK and Cancel still close the dialog.
    virtual int onNotify(CWADMNotifier notifier);
    virtual void onDraw(CWDrawer drawer);

    // Shows the dialog and returns when it closes; the effects happen in onNotify. Needs an
    // active host call (throws ai::Error(errBadParameter) otherwise).
    void run();

protected:
    // The dialog's item with that resource number; only while the dialog is open.
    CWItem item(int number);
    CWDialog dialog() const noexcept { return dialog_; }
    CWPluginRef pluginRef() const noexcept { return pluginRef_; }

private:
    static CWResult initCallback(CWDialog dialog);
    static void notifyCallback(CWDialog dialog, CWADMNotifier notifier);
    static void drawCallback(CWDialog dialog, CWDrawer drawer);
    static ModalDialog& ownerOf(CWDialog dialog);

    CWDialog dialog_ = nullptr;  // valid only while the dialog is open
    CWPluginRef pluginRef_;
    const char* dialogName_;
    int resourceId_;
};

}  // namespace AII
