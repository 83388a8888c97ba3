// Modal dialogs and value formatting: "ADM Basic Suite", "ADM Dialog Suite", "ADM Item Suite",
// "ADM Notifier Suite", and the dialog driver that answers dialogs for the user.
//
// A dialog is built from the template of the module's resource bundle. After the module's init
// callback (and one call of its draw callback) the driver acts: the installed DialogDriver, or
// else the next queued answer, whose steps are applied in order; each step is delivered to the
// module's notify callback as "ADM User Changed Notifier" of its item. A value set in a number
// field is typed first, as a user would: "ADM Text Selection Change Notification" of the field
// comes before the user change that commits it. A dialog still open after that is confirmed: OK
// (item 1) is pressed.
#include "io/user_text.h"
#include "suites/host_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace wb {

namespace {

// Decimals of a number field whose precision the module has not set.
constexpr int32_t kDefaultFieldPrecision = 3;
// The largest magnitude a number field holds, in points: what a float holds.
constexpr double kLargestFieldValue = std::numeric_limits<float>::max();

// The %g conversion keeps six significant digits, so the largest float comes out as 3.40282e+38.
// Even a negative double with a three-digit exponent fits well within the 32 bytes.
std::string FormatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// ---- "ADM Basic Suite" --------------------------------------------------------------------------

CWResult valueToText(const char* operation, float value, char* text, int32_t bufferSize, int32_t unit,
                     int32_t precision, int32_t appendUnits) {
    // Shared body of the two formatting calls, which differ only in the operation name they
    // report. It needs no dialog or other host state, so it passes kAnywhere where the dialog and
    // item calls pass kInsideCall.
    return hostCall(operation, nullptr, kAnywhere, [&](HostState&) {
        if (text == nullptr || bufferSize <= 0) return CW_ERR_BAD_PARAMETER;
        const std::string formatted = formatValue(value, unit, precision, appendUnits != 0);
        // Text that does not fit is cut rather than refused, with one byte kept for the
        // terminator. With a bufferSize of 4, "12.50" gives n = min(5, 3) = 3 and the caller gets
        // "12."; with a bufferSize of 1 it gets an empty string. The check above keeps bufferSize
        // - 1 from going negative before the cast to an unsigned type.
        const size_t n = std::min(formatted.size(), static_cast<size_t>(bufferSize - 1));
        std::memcpy(text, formatted.data(), n);
        text[n] = '\0';
        return CW_OK;
    });
}

CWResult admValueToText(float value, char* text, int32_t bufferSize, int32_t unit, int32_t precision,
                        int32_t appendUnits) {
    return valueToText("admValueToText", value, text, bufferSize, unit, precision, appendUnits);
}

CWResult admValueToText2(float value, char* text, int32_t bufferSize, int32_t unit, int32_t precision,
                         int32_t appendUnits) {
    return valueToText("admValueToText2", value, text, bufferSize, unit, precision, appendUnits);
}

// ---- open dialogs -------------------------------------------------------------------------------

OpenDialog* findDialog(HostState& host, const void* handle) {
    // A dialog that is marked closed is still found here, until dialogModal takes it off the list.
    // Callers for which that matters test `closed` themselves, as findItem does.
    for (auto& open : host.dialogs.open)
        if (open->handle == handleValue(handle)) return open.get();
    return nullptr;
}

// What an item handle resolves to. Both pointers are null when the handle or its dialog is gone;
// `item` alone is null when the dialog has no item of that id, so callers test `item`.
struct ItemRef {
    OpenDialog* dialog = nullptr;
    DialogItemState* item = nullptr;
};

// Resolves in two steps, from handle to dialog handle and item id, then to the live objects. The
// table holds no pointers, so a stale entry cannot lead to a destroyed dialog.
ItemRef findItem(HostState& host, CWItem item) {
    const DialogItemRef* ref = host.dialogs.items.find(item);
    if (ref == nullptr) return {};
    OpenDialog* dialog = findDialog(host, reinterpret_cast<const void*>(ref->dialog));
    // A closed dialog stays listed until dialogModal has written its record, but its items must no
    // longer be read or changed by the module, so they stop resolving at once.
    if (dialog == nullptr || dialog->closed) return {};
    return ItemRef{dialog, dialog->item(ref->item)};
}

// Rebuilds the text of a number field from its value, unit and precision. Whatever changes one of
// those three has to call this afterwards, or the text length and the recorded text no longer
// match the value. Items of other kinds keep their text.
void refreshText(DialogItemState& item) {
    if (item.kind != "number") return;
    // A negative precision means the module has set none, and three decimals are used;
    // itemSetPrecision refuses negative numbers, so a module cannot bring that state back. The
    // unit is appended only for length units.
    item.text = formatValue(static_cast<float>(item.value), item.unit,
                            item.precision < 0 ? kDefaultFieldPrecision : item.precision, isLengthUnit(item.unit));
}

// Keeps at most one radio button of a group checked: with items 3, 4 and 5 in one group and 3
// checked, checking 5 clears 3. Unchecking a radio button selects no other, so a group may end up
// with none checked. Nobody is notified from here.
void setChecked(OpenDialog& dialog, DialogItemState& item, bool checked) {
    item.checked = checked;
    if (item.kind == "radio" && checked)
        for (DialogItemState& other : dialog.items)
            if (other.kind == "radio" && other.group == item.group && other.id != item.id) other.checked = false;
}

// Only marks the dialog. The object stays alive, since callbacks further up the stack may still be
// using it, and dialogModal removes it at the end. A later call would overwrite `closedBy`, which
// is why callers test `closed` first where the first answer has to stand.
void closeDialog(OpenDialog& dialog, int32_t item) {
    dialog.closed = true;
    dialog.closedBy = item;
}

// The host's own handling of a notification: a user change of OK or Cancel closes the dialog.
void defaultNotify(OpenDialog& dialog, int32_t itemId) {
    // The type of the notification plays no part here, only the item. Changes of other items leave
    // the dialog open.
    if (itemId == CW_ITEM_OK || itemId == CW_ITEM_CANCEL) closeDialog(dialog, itemId);
}

// Hands one notification of item `itemId` to the module.
void deliver(HostState& host, OpenDialog& dialog, int32_t itemId, const char* type = CW_NOTIFY_USER_CHANGED) {
    // The handle has to be registered before the callback runs, because the callback passes it
    // back to admNotifierGetItem, admNotifierIsType and dialogDefaultNotify, which look it up. It
    // is removed right after, so a module that keeps it gets an error later on.
    const uintptr_t notifier = host.dialogs.notifications.add(DialogNotification{dialog.handle, itemId, type});
    // An installed callback replaces the host's handling entirely. Pressing OK then closes the
    // dialog only if the callback hands the notifier on to dialogDefaultNotify.
    if (dialog.notify != nullptr)
        dialog.notify(toHandle<CWDialog>(dialog.handle), toHandle<CWADMNotifier>(notifier));
    else
        defaultNotify(dialog, itemId);
    host.dialogs.notifications.remove(notifier);
}

// The view of one open dialog that a driver works through. Items and drawing are handed out as
// copies, so a driver changes the dialog only through apply(), with its checks and notifications.
// It holds references and lives on the stack of runDriver, so a driver must not keep it.
class Session final : public DialogSession {
public:
    Session(HostState& host, OpenDialog& dialog) : host_(host), dialog_(dialog) {}

    const std::string& name() const override { return dialog_.name; }
    int32_t resourceId() const override { return dialog_.resourceId; }
    std::string title() const override { return dialog_.title; }
    std::vector<DialogItemState> items() const override { return dialog_.items; }
    std::vector<Primitive> drawn() const override { return dialog_.drawn; }
    bool closed() const override { return dialog_.closed; }

    // Plays one user action: check it, change the item, then notify the module. The change comes
    // first so that a callback reading the item sees the new state. An impossible step throws;
    // dialogModal catches that, makes it the pending error and cancels the dialog.
    void apply(const DialogStep& step) override {
        const std::string where = "item " + std::to_string(step.item) + " of dialog \"" + dialog_.name + "\"";
        if (dialog_.closed)
            throw Error("dialog \"" + dialog_.name + "\" is closed already; " + where + " cannot be changed");
        DialogItemState* item = dialog_.item(step.item);
        if (item == nullptr) throw Error("there is no " + where);
        // This holds for the closing press too: if the module has disabled OK, confirming the
        // dialog ends in this error.
        if (!item->enabled) throw Error(where + " is disabled");
        switch (step.kind) {
            case DialogStep::Kind::Set:
                if (item->kind != "number")
                    throw Error(where + " is not a number field (it is \"" + item->kind + "\")");
                // NaN and infinity are refused before the range test, so the range message is
                // given only for finite numbers.
                if (!std::isfinite(step.value)) throw Error(where + " cannot take a value that is not a number");
                // The field hands its value out in single precision (itemGetFloat): a value beyond
                // that is refused as typed, and the field keeps the value it had.
                if (const double points = step.value * pointsPerDisplayUnit(item->unit);
                    std::fabs(points) <= kLargestFieldValue) {
                    // Steps give values in the unit the field displays, while the item stores
                    // points. In a unit of 72 points, a step of 2 stores 144.
                    item->value = points;
                } else {
                    // The limit is turned back into the display unit so that it can be compared
                    // with what was typed. In a unit of 72 points it reads 4.72614e+36 instead of
                    // 3.40282e+38.
                    const std::string largest = FormatNumber(kLargestFieldValue / pointsPerDisplayUnit(item->unit));
                    throw Error(where + " cannot hold " + FormatNumber(step.value) + ": its values lie between -" +
                                largest + " and " + largest + "; it keeps " + item->text);
                }
                // The text has to be current before the first notification, since the callback may
                // ask for its length.
                refreshText(*item);
                deliver(host_, dialog_, step.item, CW_NOTIFY_TEXT_SELECTION_CHANGED);
                // Once this delivery has closed the dialog, the item handle no longer resolves, so
                // the user change that would follow is not sent.
                if (dialog_.closed) return;
                break;
            case DialogStep::Kind::Check:
                if (item->kind != "checkbox" && item->kind != "radio")
                    throw Error(where + " is not a check box or radio button (it is \"" + item->kind + "\")");
                // Exact comparison is intended: the value stands for a flag, and something like
                // 0.5 is an error rather than "on".
                if (step.value != 0.0 && step.value != 1.0) throw Error(where + " can only be checked with 0 or 1");
                setChecked(dialog_, *item, step.value != 0.0);
                break;
            case DialogStep::Kind::Press:
                // A press flips a check box but only ever turns a radio button on. For other
                // kinds, such as a push button, nothing changes in the item and the notification
                // below is the whole effect. The value of the step is ignored.
                if (item->kind == "checkbox")
                    setChecked(dialog_, *item, !item->checked);
                else if (item->kind == "radio")
                    setChecked(dialog_, *item, true);
                break;
        }
        // The user change that commits the step. For OK and Cancel this is also what closes the
        // dialog, either through the host's default handling or through the module's callback.
        deliver(host_, dialog_, step.item);
    }

private:
    HostState& host_;
    OpenDialog& dialog_;
};

// Chooses who answers, in a fixed order: a cancelled gesture, then the installed driver, then the
// queue. While a driver is installed the queue is left untouched. With neither, the dialog is
// simply confirmed.
void runDriver(HostState& host, OpenDialog& dialog) {
    Session session(host, dialog);
    if (host.cancellingGesture) {
        // The user pressed Escape: nothing the release would ask about is wanted.
        session.apply(DialogStep{DialogStep::Kind::Press, CW_ITEM_CANCEL, 0.0});
        // The module's callback may have swallowed the press, but an abandoned gesture must not
        // leave the dialog open, so it is closed regardless.
        if (!dialog.closed) closeDialog(dialog, CW_ITEM_CANCEL);
        return;
    }
    if (host.dialogs.driver) {
        host.dialogs.driver(session);
    } else if (!host.dialogs.queue.empty()) {
        // On a mismatch the answer is not taken off the queue, so the next dialog to open is
        // compared with the same entry. The dialog is closed directly, without telling the module.
        if (host.dialogs.queue.front().first != dialog.name) {
            host.pendingError = "dialog \"" + dialog.name + "\" opened while the queued answer is for \"" +
                                Echoed(host.dialogs.queue.front().first) + "\"; it was cancelled";
            closeDialog(dialog, CW_ITEM_CANCEL);
            return;
        }
        // The steps are moved out and the entry removed before any of them is applied, because a
        // step may make the module open another dialog. With answers for A and B queued, a dialog
        // B opened by a step of A must find its own answer at the front.
        const std::vector<DialogStep> steps = std::move(host.dialogs.queue.front().second);
        host.dialogs.queue.pop_front();
        for (const DialogStep& step : steps) {
            // Left-over steps mean that the answer does not fit the dialog, so they are reported
            // instead of being dropped.
            if (dialog.closed) {
                throw Error("dialog \"" + dialog.name + "\" closed before all queued steps were applied");
            }
            session.apply(step);
        }
    }
    // An answer or driver that already pressed OK or Cancel has normally closed the dialog, and no
    // second press follows.
    if (!dialog.closed) session.apply(DialogStep{DialogStep::Kind::Press, CW_ITEM_OK, 0.0});
}

// For a number field the text of the template gives way to the formatted starting value; other
// kinds keep the template's text.
DialogItemState itemFromTemplate(const DialogTemplateItem& t) {
    DialogItemState item;
    item.id = t.id;
    item.kind = t.kind;
    item.text = t.text;
    item.group = t.group;
    refreshText(item);
    return item;
}

// ---- "ADM Dialog Suite" -------------------------------------------------------------------------

CWResult dialogModal(CWPluginRef plugin, const char* name, int32_t resourceId, int32_t /*style*/, CWDialogInitProc init,
                     void* userData, int32_t /*options*/, int32_t* itemHit) {
    // Runs the whole life of a dialog within one call: build, init, draw, answer, record, remove.
    // Notify callbacks run inside it and may call it again for a nested dialog.
    return hostCall("dialogModal", plugin, kInsideCall, [&](HostState& host) {
        if (handleValue(plugin) != kPluginRefValue || name == nullptr) return CW_ERR_BAD_PARAMETER;
        auto found = host.resources.dialogs.find(resourceId);
        if (found == host.resources.dialogs.end()) {
            host.diagnose("dialog \"" + std::string(name) + "\": the module's resources have no dialog " +
                          std::to_string(resourceId));
            return CW_ERR_NOT_FOUND;
        }
        const DialogTemplate& tpl = found->second;
        // Each dialog has its own heap allocation, so the reference `dialog` stays valid when
        // nested dialogs make the `open` vector grow.
        auto owned = std::make_unique<OpenDialog>();
        OpenDialog& dialog = *owned;
        dialog.handle = host.newHandle();
        dialog.name = name;
        dialog.resourceId = resourceId;
        dialog.title = tpl.title;
        dialog.userData = userData;
        for (const DialogTemplateItem& t : tpl.items) {
            dialog.items.push_back(itemFromTemplate(t));
            dialog.itemHandles[t.id] = host.dialogs.items.add(DialogItemRef{dialog.handle, t.id});
        }
        // The dialog must be listed before init runs, because the calls init makes on its handle
        // are resolved through this list.
        host.dialogs.open.push_back(std::move(owned));
        host.dialogs.shownInMessage.push_back(dialog.name);

        DialogRecord record;
        CWResult result = CW_OK;
        const CWDialog handle = toHandle<CWDialog>(dialog.handle);
        // Remembered so that a refusal during this dialog can be told from earlier ones: a count
        // of 2 here and 3 afterwards means that one happened while it was open.
        const int injectedBefore = host.injection.injectedFailures;
        try {
            if (init != nullptr) {
                const CWResult initResult = init(handle);
                // A failing init skips drawing and answering, and its result goes back to the
                // caller. The dialog is still recorded as shown, closed by Cancel.
                if (initResult != CW_OK) {
                    closeDialog(dialog, CW_ITEM_CANCEL);
                    result = initResult;
                }
            }
            if (!dialog.closed && dialog.draw != nullptr) {
                // The drawer writes straight into dialog.drawn and exists only during the
                // callback. The final false marks it as the host's own, so the module cannot
                // destroy it through drawerDestroy.
                const uintptr_t drawer =
                    host.objects.drawers.add(DrawerState{&dialog.drawn, {0, 0, 0}, 0, dialog.localRect, false});
                dialog.draw(handle, toHandle<CWDrawer>(drawer));
                host.objects.drawers.remove(drawer);
            }
            if (!dialog.closed) runDriver(host, dialog);
            // A dialog that a refused host call kept open is the refusal's doing: the user
            // cancels it. Otherwise the module failed to close it.
            if (!dialog.closed && host.injection.injectedFailures != injectedBefore) {
                closeDialog(dialog, CW_ITEM_CANCEL);
            } else if (!dialog.closed) {
                // This dialog gets 0 as its closing item, which sets it apart from one that was
                // cancelled.
                host.pendingError = "dialog \"" + dialog.name + "\" did not close when OK was pressed";
                closeDialog(dialog, 0);
            }
        } catch (const std::exception& e) {
            // The first error is kept, as later ones are often its consequence. Stopping the
            // exception here also lets the record and the cleanup below run.
            if (!host.pendingError) host.pendingError = e.what();
            if (!dialog.closed) closeDialog(dialog, CW_ITEM_CANCEL);
        }

        // The record is taken before the dialog is destroyed, so it holds the final state of the
        // items. A nested dialog records itself before its opener gets here, so `shown` is in
        // closing order, while `shownInMessage` is in opening order.
        record.name = dialog.name;
        record.resourceId = dialog.resourceId;
        record.title = dialog.title;
        record.closedBy = dialog.closedBy;
        record.items = dialog.items;
        record.drawn = dialog.drawn;
        host.dialogs.shown.push_back(std::move(record));
        if (itemHit != nullptr) *itemHit = dialog.closedBy;
        // The item handles go before the dialog does, so none of them outlives it in the table.
        for (const auto& [id, item] : dialog.itemHandles) host.dialogs.items.remove(item);
        // Removing the last entry is right only because dialogs nest: each one opened meanwhile
        // has already removed itself.
        host.dialogs.open.pop_back();
        return result;
    });
}

// Common frame of the dialog calls: it resolves the handle and refuses an unknown one before
// `body` runs. Unlike onItem it still accepts a dialog that is marked closed but not yet removed.
template <class Body>
CWResult onDialog(const char* operation, CWDialog dialog, Body&& body) {
    return hostCall(operation, dialog, kInsideCall, [&](HostState& host) {
        OpenDialog* open = findDialog(host, dialog);
        if (open == nullptr) return CW_ERR_BAD_PARAMETER;
        return body(host, *open);
    });
}

// The callback is used once, right after init, so it takes effect only if it is set during init.
CWResult dialogSetDrawProc(CWDialog dialog, CWDialogDrawProc draw) {
    return onDialog("dialogSetDrawProc", dialog, [&](HostState&, OpenDialog& d) {
        d.draw = draw;
        return CW_OK;
    });
}

CWResult dialogDefaultDraw(CWDialog dialog, CWDrawer /*drawer*/) {
    // The host draws its items itself; nothing to record.
    return onDialog("dialogDefaultDraw", dialog, [&](HostState&, OpenDialog&) { return CW_OK; });
}

// Takes effect with the next notification. A null callback puts the host's default handling back
// in place.
CWResult dialogSetNotifyProc(CWDialog dialog, CWDialogNotifyProc notify) {
    return onDialog("dialogSetNotifyProc", dialog, [&](HostState&, OpenDialog& d) {
        d.notify = notify;
        return CW_OK;
    });
}

CWResult dialogDefaultNotify(CWDialog dialog, CWADMNotifier notifier) {
    return onDialog("dialogDefaultNotify", dialog, [&](HostState& host, OpenDialog& d) {
        const DialogNotification* delivered = host.dialogs.notifications.find(notifier);
        // The notifier must be one being delivered now, and for this very dialog. With nested
        // dialogs several can be live, and one dialog's notifier must not close another.
        if (delivered == nullptr || delivered->dialog != d.handle) return CW_ERR_BAD_PARAMETER;
        defaultNotify(d, delivered->item);
        return CW_OK;
    });
}

// Returns the pointer that was given to dialogModal; the host never looks behind it.
CWResult dialogGetUserData(CWDialog dialog, void** userData) {
    return onDialog("dialogGetUserData", dialog, [&](HostState&, OpenDialog& d) {
        if (userData == nullptr) return CW_ERR_BAD_PARAMETER;
        *userData = d.userData;
        return CW_OK;
    });
}

// The rectangle becomes the bounds of the dialog's drawer, which is set up after init, so a later
// change no longer reaches the draw callback.
CWResult dialogSetLocalRect(CWDialog dialog, const CWViewRect* rect) {
    return onDialog("dialogSetLocalRect", dialog, [&](HostState&, OpenDialog& d) {
        if (rect == nullptr) return CW_ERR_BAD_PARAMETER;
        d.localRect = *rect;
        return CW_OK;
    });
}

// Replaces the title taken from the template; the record shows whichever title is set when the
// dialog ends.
CWResult dialogSetText(CWDialog dialog, const char* text) {
    return onDialog("dialogSetText", dialog, [&](HostState&, OpenDialog& d) {
        if (text == nullptr) return CW_ERR_BAD_PARAMETER;
        d.title = text;
        return CW_OK;
    });
}

CWResult dialogGetItem(CWDialog dialog, int32_t itemId, CWItem* item) {
    return onDialog("dialogGetItem", dialog, [&](HostState&, OpenDialog& d) {
        if (item == nullptr) return CW_ERR_BAD_PARAMETER;
        // Item handles are made when the dialog opens, so asking twice for the same id gives the
        // same handle.
        auto it = d.itemHandles.find(itemId);
        if (it == d.itemHandles.end()) return CW_ERR_NOT_FOUND;
        *item = toHandle<CWItem>(it->second);
        return CW_OK;
    });
}

// ---- "ADM Item Suite" ---------------------------------------------------------------------------

template <class Body>
CWResult onItem(const char* operation, CWItem item, Body&& body) {
    // Counterpart of onDialog for items. The body gets the dialog as well, because some changes
    // reach beyond the item: extras are kept per dialog, and checking a radio button clears its
    // neighbours.
    return hostCall(operation, item, kInsideCall, [&](HostState& host) {
        ItemRef ref = findItem(host, item);
        if (ref.item == nullptr) return CW_ERR_BAD_PARAMETER;
        return body(*ref.dialog, *ref.item);
    });
}

CWResult itemGetId(CWItem item, int32_t* itemId) {
    return onItem("itemGetId", item, [&](OpenDialog&, DialogItemState& i) {
        if (itemId == nullptr) return CW_ERR_BAD_PARAMETER;
        *itemId = i.id;
        return CW_OK;
    });
}

CWResult itemSetStyleCode(CWItem item, int32_t style) {
    return onItem("itemSetStyleCode", item, [&](OpenDialog& d, DialogItemState& i) {
        // The entry in `extras` is created on first use with the defaults of ItemExtra; the other
        // item setters below rely on this too.
        d.extras[i.id].styleCode = style;
        return CW_OK;
    });
}

// Disabling affects the user's side only: steps on the item are refused, while the module can
// still change it through this suite.
CWResult itemEnable(CWItem item, int32_t enabled) {
    return onItem("itemEnable", item, [&](OpenDialog&, DialogItemState& i) {
        i.enabled = enabled != 0;
        return CW_OK;
    });
}

CWResult itemSetFlag148(CWItem item, int32_t on) {
    return onItem("itemSetFlag148", item, [&](OpenDialog& d, DialogItemState& i) {
        d.extras[i.id].flag148 = on != 0;
        return CW_OK;
    });
}

CWResult itemSetLocalRect(CWItem item, const CWViewRect* rect) {
    return onItem("itemSetLocalRect", item, [&](OpenDialog& d, DialogItemState& i) {
        if (rect == nullptr) return CW_ERR_BAD_PARAMETER;
        d.extras[i.id].localRect = *rect;
        return CW_OK;
    });
}

// Counts bytes without a terminator. For a number field this is the formatted text, including a
// unit if one is appended.
CWResult itemGetTextLength(CWItem item, int32_t* length) {
    return onItem("itemGetTextLength", item, [&](OpenDialog&, DialogItemState& i) {
        if (length == nullptr) return CW_ERR_BAD_PARAMETER;
        *length = static_cast<int32_t>(i.text.size());
        return CW_OK;
    });
}

CWResult itemSetSelectionRange(CWItem item, int32_t start, int32_t end) {
    return onItem("itemSetSelectionRange", item, [&](OpenDialog& d, DialogItemState& i) {
        d.extras[i.id].selection = {start, end};
        return CW_OK;
    });
}

CWResult itemSetJustify(CWItem item, int32_t justify) {
    return onItem("itemSetJustify", item, [&](OpenDialog& d, DialogItemState& i) {
        d.extras[i.id].justify = justify;
        return CW_OK;
    });
}

// The stored value stays in points and only its display changes. Later steps are read in the new
// unit, though, so the same typed number then means a different length.
CWResult itemSetUnits(CWItem item, int32_t unit) {
    return onItem("itemSetUnits", item, [&](OpenDialog&, DialogItemState& i) {
        i.unit = unit;
        refreshText(i);
        return CW_OK;
    });
}

CWResult itemSetPrecision(CWItem item, int32_t places) {
    return onItem("itemSetPrecision", item, [&](OpenDialog&, DialogItemState& i) {
        // Negative numbers are kept as the mark for "not set", see refreshText.
        if (places < 0) return CW_ERR_BAD_PARAMETER;
        i.precision = places;
        refreshText(i);
        return CW_OK;
    });
}

// Follows the same radio group rule as a user's click, but delivers no notification, so a callback
// may call it without triggering itself.
CWResult itemSetBoolean(CWItem item, int32_t value) {
    return onItem("itemSetBoolean", item, [&](OpenDialog& d, DialogItemState& i) {
        setChecked(d, i, value != 0);
        return CW_OK;
    });
}

CWResult itemGetBoolean(CWItem item, int32_t* value) {
    return onItem("itemGetBoolean", item, [&](OpenDialog&, DialogItemState& i) {
        if (value == nullptr) return CW_ERR_BAD_PARAMETER;
        *value = i.checked ? 1 : 0;
        return CW_OK;
    });
}

// Takes the value in points, as it is stored, not in the display unit. The module is not notified
// of its own change.
CWResult itemSetFloat(CWItem item, float value) {
    return onItem("itemSetFloat", item, [&](OpenDialog&, DialogItemState& i) {
        i.value = value;
        refreshText(i);
        return CW_OK;
    });
}

CWResult itemGetFloat(CWItem item, float* value) {
    return onItem("itemGetFloat", item, [&](OpenDialog&, DialogItemState& i) {
        // The value is narrowed to single precision on the way out; the range check in
        // Session::apply keeps typed values within what this conversion can represent.
        if (value == nullptr) return CW_ERR_BAD_PARAMETER;
        *value = static_cast<float>(i.value);
        return CW_OK;
    });
}

// ---- "ADM Notifier Suite" -----------------------------------------------------------------------

CWResult admNotifierGetItem(CWADMNotifier notifier, CWItem* item) {
    return hostCall("admNotifierGetItem", notifier, kInsideCall, [&](HostState& host) {
        const DialogNotification* delivered = host.dialogs.notifications.find(notifier);
        if (delivered == nullptr || item == nullptr) return CW_ERR_BAD_PARAMETER;
        // The notification names its dialog by handle, so the dialog is looked up afresh and the
        // item handle comes from its own map.
        OpenDialog* dialog = findDialog(host, reinterpret_cast<const void*>(delivered->dialog));
        if (dialog == nullptr) return CW_ERR_BAD_PARAMETER;
        auto handle = dialog->itemHandles.find(delivered->item);
        if (handle == dialog->itemHandles.end()) return CW_ERR_NOT_FOUND;
        *item = toHandle<CWItem>(handle->second);
        return CW_OK;
    });
}

// Answers 1 or 0 instead of a result code: an unknown notifier or a null type is simply "no". The
// strings are compared by content, so the module need not pass the host's own constant.
int32_t admNotifierIsType(CWADMNotifier notifier, const char* type) {
    return hostCall("admNotifierIsType", notifier, kInsideCall, [&](HostState& host) -> CWResult {
        const DialogNotification* delivered = host.dialogs.notifications.find(notifier);
        return delivered != nullptr && type != nullptr && delivered->type == type ? 1 : 0;
    });
}

}  // namespace

// Returns the first item with the id, or null. The pointer goes into the `items` vector and stays
// valid because nothing is added once dialogModal has filled it.
DialogItemState* OpenDialog::item(int32_t id) {
    for (DialogItemState& i : items)
        if (i.id == id) return &i;
    return nullptr;
}

// The suite tables are filled by position, so the order of the functions has to follow the members
// of each suite's struct.
const CWADMBasicSuite kADMBasicSuite{admValueToText, admValueToText2};
const CWDialogSuite kDialogSuite{dialogModal,         dialogSetDrawProc,   dialogDefaultDraw,
                                 dialogSetNotifyProc, dialogDefaultNotify, dialogGetUserData,
                                 dialogSetLocalRect,  dialogSetText,       dialogGetItem};
const CWItemSuite kItemSuite{itemGetId,         itemSetStyleCode,      itemEnable,     itemSetFlag148, itemSetLocalRect,
                             itemGetTextLength, itemSetSelectionRange, itemSetJustify, itemSetUnits,   itemSetPrecision,
                             itemSetBoolean,    itemGetBoolean,        itemSetFloat,   itemGetFloat};
const CWADMNotifierSuite kADMNotifierSuite{admNotifierGetItem, admNotifierIsType};

}  // namespace wb
