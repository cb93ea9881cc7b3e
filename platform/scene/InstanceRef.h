#pragma once
// InstanceRef<T>: a manager's static `Instance`. It is a weak reference, so it empties when the
// manager's scene is unloaded instead of dangling. Readers call Require(): when the scene holds
// no such manager it logs one error naming what is missing (once, until an instance is set
// again) and returns nullptr, and the reader skips that step — a missing manager is a fault of
// the level file, never a crash.
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"

template <class T>
class InstanceRef {
public:
    InstanceRef& operator=(T* instance) {
        ref_ = Ref<T>(instance);
        reported_ = false;
        return *this;
    }

    T* Get() const { return ref_.Get(); }
    explicit operator bool() const { return ref_.IsAlive(); }

    T* Require(std::string_view typeName, std::string_view reader) const {
        T* t = ref_.Get();
        if (!t && !reported_) {
            reported_ = true;
            Log::Error(std::string(typeName) + ".Instance is missing (needed by " + std::string(reader) +
                       "): the scene must hold an active " + std::string(typeName));
        }
        return t;
    }

private:
    Ref<T> ref_;
    mutable bool reported_ = false;
};
