#pragma once
// The bus's second set of events, whose callbacks receive two scene objects. Same rules as
// CallbackList.
#include "platform/core/Channel.h"
#include "platform/scene/SceneObject.h"

using ObjectPairCallback = Delegate<Ref<SceneObject>, Ref<SceneObject>>;

class ObjectPairEvent {
public:
    void Add(const ObjectPairCallback& callback) { channel_.Subscribe(callback); }
    void Remove(const ObjectPairCallback& callback) { channel_.UnsubscribeAll(callback); }
    void Raise(const Ref<SceneObject>& first, const Ref<SceneObject>& second) const { channel_.Raise(first, second); }
    size_t Count() const { return channel_.Count(); }

private:
    Channel<Ref<SceneObject>, Ref<SceneObject>> channel_;
};
