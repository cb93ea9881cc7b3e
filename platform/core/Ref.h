#pragma once
// EngineObject and Ref<T>: weak references that know when their target is gone.
//
// Scenes own their objects and components; everything else refers to them through Ref<T>. A Ref
// shares a small anchor with its target; the target clears the anchor when it is destroyed, so
// a Ref to a destroyed object reads as empty instead of dangling. The count is not atomic: the
// scene model lives on the main thread only.
#include <cstdint>
#include <type_traits>
#include <utility>

class EngineObject;

namespace detail {
struct Anchor {
    EngineObject* target;
    uint32_t refs;
};

class AnchorPtr {
public:
    AnchorPtr() = default;
    explicit AnchorPtr(Anchor* a) : a_(a) {}
    AnchorPtr(const AnchorPtr& o) : a_(o.a_) {
        if (a_) ++a_->refs;
    }
    AnchorPtr(AnchorPtr&& o) noexcept : a_(std::exchange(o.a_, nullptr)) {}
    AnchorPtr& operator=(AnchorPtr o) noexcept {
        std::swap(a_, o.a_);
        return *this;
    }
    ~AnchorPtr() { Release(); }

    Anchor* get() const { return a_; }
    bool operator==(const AnchorPtr& o) const { return a_ == o.a_; }

private:
    void Release() {
        if (a_ && --a_->refs == 0) delete a_;
        a_ = nullptr;
    }
    Anchor* a_ = nullptr;
};
}  // namespace detail

// Base of everything a Ref can point at: scene objects and components.
class EngineObject {
public:
    EngineObject() : anchor_(new detail::Anchor{this, 1}) {}
    virtual ~EngineObject() { anchor_.get()->target = nullptr; }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    const detail::AnchorPtr& Anchor() const { return anchor_; }

private:
    detail::AnchorPtr anchor_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) anchor_ = static_cast<const EngineObject*>(target)->Anchor();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {
        if (!other.Get()) anchor_ = other.RawAnchor();  // keep "was set, now destroyed"
    }

    T* Get() const {
        detail::Anchor* a = anchor_.get();
        return a && a->target ? static_cast<T*>(a->target) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return IsAlive(); }

    bool IsAlive() const { return anchor_.get() && anchor_.get()->target; }
    // Pointed at something once, which has since been destroyed.
    bool IsDestroyed() const { return anchor_.get() && !anchor_.get()->target; }
    bool IsEmpty() const { return !anchor_.get(); }
    void Reset() { anchor_ = detail::AnchorPtr(); }

    bool operator==(const Ref& o) const { return anchor_ == o.anchor_; }
    bool operator==(const T* p) const { return Get() == p; }

    const detail::AnchorPtr& RawAnchor() const { return anchor_; }
    static Ref FromAnchor(detail::AnchorPtr a) {
        Ref r;
        r.anchor_ = std::move(a);
        return r;
    }

private:
    detail::AnchorPtr anchor_;
};

// Checked down-cast: an empty Ref when the target is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}
