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
// while a raise holds it copies the list first, so raising never allocates. Removal marks the
// entry dead and finds it through an index by handler identity, so a scene tearing down
// thousands of listeners (in any order) costs linear time; dead entries are compacted away once
// they outnumber the live ones.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Delegate.h"

template <class... Args>
class Channel {
public:
    using Handler = Delegate<Args...>;

    void Subscribe(const Handler& h) {
        List& w = Writable();
        w.index[h.Identity()].push_back(static_cast<uint32_t>(w.entries.size()));
        w.entries.push_back({h, true});
        ++w.live;
    }

    void Unsubscribe(const Handler& h) { Remove(h, false); }
    void UnsubscribeAll(const Handler& h) { Remove(h, true); }

    void Raise(Args... args) const {
        if (!list_) return;
        std::shared_ptr<const List> snapshot = list_;
        for (const Entry& e : snapshot->entries) {
            if (e.live) e.handler(args...);
        }
    }

    size_t Count() const { return list_ ? list_->live : 0; }
    size_t CountOf(const Handler& h) const {
        if (!list_) return 0;
        auto it = list_->index.find(h.Identity());
        return it == list_->index.end() ? 0 : it->second.size();
    }
    void Clear() { list_.reset(); }

private:
    struct Entry {
        Handler handler;
        bool live;
    };
    struct KeyHash {
        size_t operator()(const typename Handler::Key& k) const {
            size_t h = std::hash<const void*>()(k.invoke);
            h = h * 31 + std::hash<const void*>()(k.owner);
            return h * 31 + std::hash<const void*>()(k.function);
        }
    };
    struct List {
        std::vector<Entry> entries;
        // Positions of each handler's live registrations, ascending.
        std::unordered_map<typename Handler::Key, std::vector<uint32_t>, KeyHash> index;
        size_t live = 0;
    };

    void Remove(const Handler& h, bool all) {
        if (!list_) return;
        auto key = h.Identity();
        if (list_->index.find(key) == list_->index.end()) return;
        List& w = Writable();
        auto it = w.index.find(key);
        std::vector<uint32_t>& positions = it->second;
        size_t removeCount = all ? positions.size() : 1;
        for (size_t i = 0; i < removeCount; ++i) {
            w.entries[positions.back()].live = false;
            positions.pop_back();
            --w.live;
        }
        if (positions.empty()) w.index.erase(it);
        size_t dead = w.entries.size() - w.live;
        if (dead > 16 && dead > w.live) Compact(w);
    }

    static void Compact(List& w) {
        std::vector<Entry> kept;
        kept.reserve(w.live);
        w.index.clear();
        for (Entry& e : w.entries) {
            if (!e.live) continue;
            w.index[e.handler.Identity()].push_back(static_cast<uint32_t>(kept.size()));
            kept.push_back(std::move(e));
        }
        w.entries = std::move(kept);
    }

    List& Writable() {
        if (!list_) {
            list_ = std::make_shared<List>();
        } else if (list_.use_count() > 1) {
            list_ = std::make_shared<List>(*list_);
        }
        return *list_;
    }

    std::shared_ptr<List> list_;
};
