#pragma once
// BoundCall: a reflected handler method with its arguments already read, ready to call on a
// component. Button bindings read theirs when the level file loads — references resolved through
// the file's ids, every value checked — so a click can no longer fail on bad data; an input
// script's `call` reads them when its line is played.
#include <memory>
#include <tuple>
#include <utility>

#include "platform/scene/FieldCodec.h"

class Component;

class BoundCall {
public:
    virtual ~BoundCall() = default;
    virtual void Invoke(Component& target) const = 0;
    // The same call with the references inside a copied hierarchy pointing at the copies
    // (Instantiate), the others kept.
    virtual std::shared_ptr<const BoundCall> Remapped(const RemapContext& remap) const = 0;
};

// The call of the member function `method` of a C with the argument values `args` (a tuple).
template <class C, class Method, class Args>
class BoundCallOf final : public BoundCall {
public:
    BoundCallOf(Method method, Args args) : method_(method), args_(std::move(args)) {}

    void Invoke(Component& target) const override {
        std::apply([&](const auto&... a) { (static_cast<C&>(target).*method_)(a...); }, args_);
    }

    std::shared_ptr<const BoundCall> Remapped(const RemapContext& remap) const override {
        Args copy = args_;
        std::apply([&](auto&... a) { (RemapOne(a, remap), ...); }, copy);
        return std::make_shared<BoundCallOf>(method_, std::move(copy));
    }

private:
    template <class T>
    static void RemapOne(T& value, const RemapContext& remap) {
        if constexpr (HasRemap<T>) FieldCodec<T>::Remap(value, remap);
    }
    Method method_;
    Args args_;
};
