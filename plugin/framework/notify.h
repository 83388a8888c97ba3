// Notification handlers and the subscriber lists that switch their host notifier on while anyone
// listens.
#pragma once

#include "cw_base.h"

class HostServices;

class INotifyHandler {
public:
    virtual void notify(const CWNotifierMessage* message) = 0;

protected:
    ~INotifyHandler() = default;
};

// Forwards notify to a member function of its owner; embedded in the owner, lives as long as it.
template <class T>
class NotifyHandler final : public INotifyHandler {
public:
    using Callback = void (T::*)(const CWNotifierMessage*);
    NotifyHandler(T* owner, Callback callback) : owner_(owner), callback_(callback) {}
    void notify(const CWNotifierMessage* message) override { (owner_->*callback_)(message); }

private:
    T* owner_;
    Callback callback_;
};

// An ordered list of handlers on host-heap storage, followed by the notifier it serves. Plain
// data: it lives inside PluginGlobals, which the host keeps across unload and reload.
struct SubscriberList {
    INotifyHandler** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    CWNotifierHandle notifier = nullptr;
};

// Appends handler unless present; the first subscriber switches the notifier on.
void subscribe(INotifyHandler* handler, SubscriberList& list, HostServices& host);
// Removes handler if present; an empty list switches the notifier off (also when it was empty).
void unsubscribe(SubscriberList& list, INotifyHandler* handler, HostServices& host);
// Calls every subscriber when the message is for this list's notifier; a handler may
// unsubscribe itself while being notified.
void dispatchNotification(const CWNotifierMessage* message, SubscriberList& list);
// Gives the list's storage back to the host heap and empties it.
void freeSubscriberList(SubscriberList& list) noexcept;
// Empties the list and switches its notifier off (the host's answer is not checked), so that no
// notification reaches handlers that are about to be destroyed.
void clearSubscribers(SubscriberList& list, HostServices& host) noexcept;

// The subscriber lists of the plug-in's three notifiers. They live in the module's globals
// record, which the host keeps across unload and reload; the module binds them here whenever it
// sets that record, and tools subscribe through them. All null while no record is set.
struct NotifierLists {
    SubscriberList* selection = nullptr;
    SubscriberList* modifier = nullptr;
    SubscriberList* document = nullptr;
};
const NotifierLists& Notifiers() noexcept;
void BindNotifiers(const NotifierLists& lists) noexcept;
