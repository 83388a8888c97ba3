#include "framework/notify.h"

#include "host/host_services.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kInitialCapacity = 4;

NotifierLists gNotifiers;

// Makes room for one more handler; the storage comes from the host heap.
void reserveOneMore(SubscriberList& list) {
    if (list.count < list.capacity) return;
    const int32_t capacity = list.capacity == 0 ? kInitialCapacity : list.capacity * 2;
    void* block = nullptr;
    if (blocks().blockAllocate(sizeof(INotifyHandler*) * static_cast<size_t>(capacity), "", &block) != CW_OK ||
        block == nullptr) {
        throw std::bad_alloc();
    }
    auto* items = static_cast<INotifyHandler**>(block);
    std::copy(list.items, list.items + list.count, items);
    if (list.items != nullptr) blocks().blockFree(list.items);
    list.items = items;
    list.capacity = capacity;
}

INotifyHandler** find(SubscriberList& list, INotifyHandler* handler) {
    return std::find(list.items, list.items + list.count, handler);
}

}  // namespace

void subscribe(INotifyHandler* handler, SubscriberList& list, HostServices& host) {
    if (find(list, handler) != list.items + list.count) return;
    reserveOneMore(list);
    const bool wasEmpty = list.count == 0;
    list.items[list.count++] = handler;
    if (wasEmpty) ai::Check(host.notifierSetActive(list.notifier, 1));
}

void unsubscribe(SubscriberList& list, INotifyHandler* handler, HostServices& host) {
    INotifyHandler** end = list.items + list.count;
    INotifyHandler** position = find(list, handler);
    if (position != end) {
        std::copy(position + 1, end, position);
        --list.count;
    }
    if (list.count == 0) ai::Check(host.notifierSetActive(list.notifier, 0));
}

void dispatchNotification(const CWNotifierMessage* message, SubscriberList& list) {
    if (list.notifier == nullptr || message->d.target != list.notifier) return;
    // The list may change under the loop: a handler can unsubscribe itself (or subscribe
    // another). Step on only past a handler that is still where it was, so that the one moving
    // into its place is not skipped.
    for (int32_t i = 0; i < list.count;) {
        INotifyHandler* handler = list.items[i];
        handler->notify(message);
        if (i < list.count && list.items[i] == handler) ++i;
    }
}

void freeSubscriberList(SubscriberList& list) noexcept {
    if (list.items != nullptr) {
        try {
            blocks().blockFree(list.items);
        } catch (const ai::Error&) {
            // No host heap at the moment: the storage is lost rather than freed elsewhere.
        }
    }
    list.items = nullptr;
    list.count = 0;
    list.capacity = 0;
}

void clearSubscribers(SubscriberList& list, HostServices& host) noexcept {
    if (list.count > 0) {
        try {
            // A notifier left on only sends to a list that ignores it; the list is emptied anyway.
            (void)host.notifierSetActive(list.notifier, 0);
        } catch (const ai::Error&) {
            // Without the notifier suite the host cannot be told; the list is emptied anyway.
        }
    }
    freeSubscriberList(list);
}

const NotifierLists& Notifiers() noexcept { return gNotifiers; }

void BindNotifiers(const NotifierLists& lists) noexcept { gNotifiers = lists; }
