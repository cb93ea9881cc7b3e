/*
 * Pins down how a channel delivers a value to its subscribers: in registration order, duplicates
 * included, with changes made inside a handler held back until the next raise. Each handler
 * appends to a shared log, and the tests compare that log with the exact sequence expected, so a
 * wrong order fails as surely as a missing call. Handlers are either methods bound to a
 * heap-allocated listener, whose lifetime the test controls, or lambdas. One test leaves channels
 * aside and checks how a reference reports that its target was destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Channel.h"

namespace {
// A listener owned by the test: methods bound through Delegate::Bind.
struct Listener : EngineObject {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Channel<int>* channel = nullptr;
    // Must equal the delegate that was subscribed, since UnsubscribeSelf passes it back to the
    // channel for removal. Set it before the first raise.
    Delegate<int> self;
    Delegate<int> extra;

    void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void Other(int v) { log->push_back(name + "/other:" + std::to_string(v)); }
    void UnsubscribeSelf(int v) {
        log->push_back(name + ":" + std::to_string(v));
        channel->Unsubscribe(self);
    }
    void SubscribeExtra(int v) {
        log->push_back(name + ":" + std::to_string(v));
        channel->Subscribe(extra);
    }
};

// Listeners keep raw pointers to this log and channel, so declare the fixture before them; it is
// then destroyed last.
struct Fixture {
    std::vector<std::string> log;
    Channel<int> channel;
    std::unique_ptr<Listener> Make(const std::string& name) {
        auto l = std::make_unique<Listener>();
        l->log = &log;
        l->name = name;
        l->channel = &channel;
        return l;
    }
};
}  // namespace

TEST(Channel, RegistrationRules) {
    Fixture f;
    auto a = f.Make("a");
    auto b = f.Make("b");
    auto onA = Delegate<int>::Bind<&Listener::OnValue>(a.get());
    auto onB = Delegate<int>::Bind<&Listener::OnValue>(b.get());
    auto otherA = Delegate<int>::Bind<&Listener::Other>(a.get());

    f.channel.Raise(1);  // nobody listens: nothing happens
    f.channel.Subscribe(onA);
    f.channel.Subscribe(onB);
    f.channel.Subscribe(onA);
    f.channel.Subscribe(otherA);
    // onA was registered twice around onB, so "a:2" appears on both sides of "b:2" instead of
    // being merged.
    f.channel.Raise(2);
    EXPECT_EQ(f.log, (std::vector<std::string>{"a:2", "b:2", "a:2", "a/other:2"}));

    // Same object, same method: equal; another method of the same object: not equal.
    EXPECT_EQ(onA, Delegate<int>::Bind<&Listener::OnValue>(a.get()));
    EXPECT_FALSE(onA == otherA);

    f.log.clear();
    f.channel.Unsubscribe(onA);  // removes the last registration only
    f.channel.Raise(3);
    EXPECT_EQ(f.log, (std::vector<std::string>{"a:3", "b:3", "a/other:3"}));

    f.log.clear();
    f.channel.UnsubscribeAll(onB);
    f.channel.Unsubscribe(onB);  // not registered: nothing happens
    b.reset();                   // a destroyed owner is skipped, its registration kept
    f.channel.Raise(4);
    EXPECT_EQ(f.log, (std::vector<std::string>{"a:4", "a/other:4"}));
}

TEST(Channel, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Fixture f;
    auto quitter = f.Make("quitter");
    auto joiner = f.Make("joiner");
    auto late = f.Make("late");
    quitter->self = Delegate<int>::Bind<&Listener::UnsubscribeSelf>(quitter.get());
    joiner->extra = Delegate<int>::Bind<&Listener::OnValue>(late.get());
    f.channel.Subscribe(quitter->self);
    f.channel.Subscribe(Delegate<int>::Bind<&Listener::SubscribeExtra>(joiner.get()));

    f.channel.Raise(1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"quitter:1", "joiner:1"}));
    f.log.clear();
    // joiner subscribes late again during this raise, yet "late:2" appears once: it comes from the
    // registration made in the first raise, and the new one has to wait.
    f.channel.Raise(2);
    EXPECT_EQ(f.log, (std::vector<std::string>{"joiner:2", "late:2"}));
}

// The inner channel is raised from within an outer handler, so "inner" must be logged before the
// outer channel moves on to its second handler.
TEST(Channel, NestedRaiseRunsToCompletionFirst) {
    std::vector<std::string> log;
    Channel<> outer, inner;
    auto first = Delegate<>::FromFunction([&] {
        log.push_back("outer-1");
        inner.Raise();
    });
    outer.Subscribe(first);
    outer.Subscribe(Delegate<>::FromFunction([&] { log.push_back("outer-2"); }));
    inner.Subscribe(Delegate<>::FromFunction([&] { log.push_back("inner"); }));
    outer.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"outer-1", "inner", "outer-2"}));
}

TEST(Ref, EmptiesWhenItsTargetIsDestroyed) {
    auto target = std::make_unique<Listener>();
    Ref<Listener> ref(target.get());
    Ref<EngineObject> base = ref;
    EXPECT_TRUE(ref.IsAlive());
    EXPECT_EQ(base.Get(), target.get());
    target.reset();
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(ref.IsDestroyed());
    EXPECT_TRUE(base.IsDestroyed());
    // A reference that never had a target is empty but not destroyed, which tells it apart from
    // one whose target died.
    EXPECT_FALSE(Ref<Listener>().IsDestroyed());
}

TEST(Channel, OrderSurvivesManyRemovalsInAnyOrder) {
    Fixture f;
    // Holds the listeners alive until the raise; the unique_ptrs keep their addresses fixed while
    // the vector grows, so the bound delegates stay valid.
    std::vector<std::unique_ptr<Listener>> owners;
    std::vector<Delegate<int>> handlers;
    for (int i = 0; i < 100; ++i) {
        owners.push_back(f.Make(std::to_string(i)));
        handlers.push_back(Delegate<int>::Bind<&Listener::OnValue>(owners.back().get()));
        f.channel.Subscribe(handlers.back());
    }
    f.channel.Subscribe(handlers[99]);  // a second registration of the last one
    // Removes 60 of the first 90, leaving 1, 4, 7 and so on up to 88.
    for (int i = 0; i < 90; ++i) {
        if (i % 3 != 1) f.channel.UnsubscribeAll(handlers[i]);  // front to back, dead entries compacted
    }
    for (int i = 97; i >= 91; i -= 2) f.channel.Unsubscribe(handlers[i]);  // back to front
    f.channel.Unsubscribe(handlers[99]);                                   // removes only the later registration
    f.channel.Raise(0);
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i) {
        bool removed = (i < 90 && i % 3 != 1) || (i >= 91 && i <= 97 && i % 2 == 1);
        if (!removed) expected.push_back(std::to_string(i) + ":0");
    }
    EXPECT_EQ(f.log, expected);
    // 36 remain: 30 below 90, then 90, 92, 94, 96, 98 and 99. Removed registrations must not be
    // counted.
    EXPECT_EQ(f.channel.Count(), expected.size());
}
