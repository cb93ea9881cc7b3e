#pragma once
// CallbackList: the bus's list of subscriptions for one event. Subscribing appends (a callback
// registered twice runs twice); unsubscribing removes every equal registration; raising walks
// the list as it was when the raise began and skips callbacks whose owner is gone.
#include "platform/core/Channel.h"

class CallbackList {
public:
    void Add(const Callback& callback) { channel_.Subscribe(callback); }
    void Remove(const Callback& callback) { channel_.UnsubscribeAll(callback); }
    void Raise() const { channel_.Raise(); }
    size_t Count() const { return channel_.Count(); }

private:
    Channel<> channel_;
};
