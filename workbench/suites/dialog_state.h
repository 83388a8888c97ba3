// The modal dialogs: the answers waiting for them, the ones open now and the record of the ones
// shown.
//
// Invariants:
// - Dialogs nest: the innermost open one is last in `open`; a dialog is closed and removed
//   before the one that opened it goes on.
// - An item handle names an item of a dialog that is open, and no longer once it closes; a
//   notifier handle lives only while its notification is delivered.
// - A queued answer is taken by the first dialog that opens; one of another name is a failure of
//   the run, not an answer to it.
#pragma once

#include "suites/handle_table.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wb {

struct ItemExtra {
    int32_t styleCode = 0;
    bool flag148 = false;
    int32_t justify = 0;
    CWViewRect localRect{};
    std::pair<int32_t, int32_t> selection{0, 0};
};

// One modal dialog while it is open.
struct OpenDialog {
    uintptr_t handle = 0;
    std::string name;
    int32_t resourceId = 0;
    std::string title;
    std::vector<DialogItemState> items;
    std::map<int32_t, ItemExtra> extras;
    std::map<int32_t, uintptr_t> itemHandles;  // item id -> item handle
    void* userData = nullptr;
    CWDialogNotifyProc notify = nullptr;
    CWDialogDrawProc draw = nullptr;
    CWViewRect localRect{};
    std::vector<Primitive> drawn;  // what the draw callback drew
    bool closed = false;
    int32_t closedBy = 0;

    DialogItemState* item(int32_t id);
};

// An item of an open dialog, as its handle names it.
struct DialogItemRef {
    uintptr_t dialog = 0;
    int32_t item = 0;
};

// A notification being delivered: of which item, of which type.
struct DialogNotification {
    uintptr_t dialog = 0;
    int32_t item = 0;
    std::string type;
};

struct DialogState {
    explicit DialogState(HandleCounter& counter) : items(counter), notifications(counter) {}

    std::deque<std::pair<std::string, std::vector<DialogStep>>> queue;  // answers by dialog name
    DialogDriver driver;
    std::vector<std::unique_ptr<OpenDialog>> open;  // innermost last
    HandleTable<DialogItemRef> items;
    HandleTable<DialogNotification> notifications;
    std::vector<DialogRecord> shown;
    std::vector<std::string> shownInMessage;  // names of the dialogs the current message opened
};

}  // namespace wb
