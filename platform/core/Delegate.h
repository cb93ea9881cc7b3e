#pragma once
// Delegate<Args...>: a handler bound to one object's method. Two delegates are equal when they
// name the same object and the same method; a delegate whose object is destroyed is "dead" and
// calling it does nothing. `Callback` is the parameterless kind.
//
//   Callback onStarted = Callback::Bind<&GameStateManager::Started>(this);
//
// The method is a template argument, so each bound method gets its own invoker function and the
// invoker's address is the method's identity: no allocation and a cheap equality test.
#include <functional>
#include <memory>

#include "platform/core/Ref.h"

template <class... Args>
class Delegate {
public:
    Delegate() = default;

    template <auto Method, class T>
    static Delegate Bind(T* owner) {
        Delegate d;
        d.owner_ = Ref<EngineObject>(static_cast<EngineObject*>(owner));
        d.invoke_ = [](EngineObject* o, const Function*, Args... args) {
            (static_cast<T*>(o)->*Method)(std::forward<Args>(args)...);
        };
        return d;
    }

    // A handler with no owning object (tests, the app's own observers). It is alive as long as
    // the delegate exists; copies compare equal to each other.
    static Delegate FromFunction(std::function<void(Args...)> f) {
        Delegate d;
        d.function_ = std::make_shared<Function>(std::move(f));
        d.invoke_ = [](EngineObject*, const Function* fn, Args... args) { (*fn)(std::forward<Args>(args)...); };
        return d;
    }

    bool IsSet() const { return invoke_ != nullptr; }
    bool IsAlive() const { return invoke_ && (function_ || owner_.IsAlive()); }
    EngineObject* Owner() const { return owner_.Get(); }

    // Calls the method; does nothing when the delegate is empty or its owner is gone.
    void operator()(Args... args) const {
        if (!invoke_) return;
        if (function_) {
            invoke_(nullptr, function_.get(), std::forward<Args>(args)...);
        } else if (EngineObject* o = owner_.Get()) {
            invoke_(o, nullptr, std::forward<Args>(args)...);
        }
    }

    // Identity for hashing: equal delegates have equal keys.
    struct Key {
        const void* invoke;
        const void* owner;
        const void* function;
        bool operator==(const Key&) const = default;
    };
    Key Identity() const { return {reinterpret_cast<const void*>(invoke_), owner_.RawAnchor().get(), function_.get()}; }

    bool operator==(const Delegate& o) const {
        return invoke_ == o.invoke_ && owner_ == o.owner_ && function_ == o.function_;
    }

private:
    using Function = std::function<void(Args...)>;
    using Invoker = void (*)(EngineObject*, const Function*, Args...);

    Ref<EngineObject> owner_;
    std::shared_ptr<Function> function_;
    Invoker invoke_ = nullptr;
};

using Callback = Delegate<>;
