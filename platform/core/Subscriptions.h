#pragma once
// Subscriptions: the registrations a component makes when it is activated and removes — exactly
// the same ones, in the same order — when it is deactivated. Build the list once (OnCreate), then
// SubscribeAll in OnEnable and UnsubscribeAll in OnDisable, so the two can never drift apart.
//
//   subscriptions.Add(RopeHolder::OnAddedRope, RopeHolder::AddedRope::Bind<&Me::AddedRope>(this));
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Channel.h"

class Subscriptions {
public:
    template <class... Args>
    void Add(Channel<Args...>& channel, Delegate<Args...> handler) {
        Add([&channel, handler] { channel.Subscribe(handler); }, [&channel, handler] { channel.Unsubscribe(handler); });
    }
    // Any other pair of subscribe and unsubscribe actions (the event bus).
    void Add(std::function<void()> subscribe, std::function<void()> unsubscribe) {
        entries_.push_back({std::move(subscribe), std::move(unsubscribe)});
    }

    void SubscribeAll() const {
        for (const Entry& e : entries_) e.subscribe();
    }
    void UnsubscribeAll() const {
        for (const Entry& e : entries_) e.unsubscribe();
    }
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::function<void()> subscribe, unsubscribe;
    };
    std::vector<Entry> entries_;
};
