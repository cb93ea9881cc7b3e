#pragma once
// Channel<Args...>: an ordered list of handler registrations, raised synchronously.
//
// Rules every user relies on:
//  - Subscribe appends; the same handler may be registered more than once and then runs once per
//    registration.
//  - Unsubscribe removes the last equal registration; UnsubscribeAll removes every one. Removing
//    a handler that is not registered does nothing.
//  - Raise calls the registrations in order, skipping (and keeping) those whose owner is gone.
//    It walks the list as it was when the raise began: registrations added or removed meanwhile
//    take effect from the next raise. A nested raise starts from the list as it is then.
//
// The list is copy-on-write: a raise holds a reference to the current list, and a change made
// while a raise holds it copies the list first. Raising therefore never allocates.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Delegate.h"

template <class... Args>
class Channel {
public:
    using Handler = Delegate<Args...>;

    void Subscribe(const Handler& h) { Writable().push_back(h); }

    void Unsubscribe(const Handler& h) {
        if (!list_) return;
        auto it = std::find(list_->rbegin(), list_->rend(), h);
        if (it == list_->rend()) return;
        auto index = std::distance(list_->begin(), it.base()) - 1;
        auto& w = Writable();
        w.erase(w.begin() + index);
    }

    void UnsubscribeAll(const Handler& h) {
        if (!list_ || std::find(list_->begin(), list_->end(), h) == list_->end()) return;
        auto& w = Writable();
        w.erase(std::remove(w.begin(), w.end(), h), w.end());
    }

    void Raise(Args... args) const {
        if (!list_) return;
        std::shared_ptr<const std::vector<Handler>> snapshot = list_;
        for (const Handler& h : *snapshot) h(args...);
    }

    size_t Count() const { return list_ ? list_->size() : 0; }
    size_t CountOf(const Handler& h) const {
        return list_ ? static_cast<size_t>(std::count(list_->begin(), list_->end(), h)) : 0;
    }
    void Clear() { list_.reset(); }

private:
    std::vector<Handler>& Writable() {
        if (!list_) {
            list_ = std::make_shared<std::vector<Handler>>();
        } else if (list_.use_count() > 1) {
            list_ = std::make_shared<std::vector<Handler>>(*list_);
        }
        return *list_;
    }

    std::shared_ptr<std::vector<Handler>> list_;
};
