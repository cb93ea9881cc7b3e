#pragma once
// ObjectToPullManager: which ObjectToPull the ropes are thrown at now.
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class ObjectToPull;

class ObjectToPullManager : public Component {
public:
    static void Reflect(TypeBuilder<ObjectToPullManager>& type);
    static InstanceRef<ObjectToPullManager> Instance;

    Ref<ObjectToPull> currentObjectToPull;

    void ChangeObjectToPull(Ref<ObjectToPull> objectToPull);

    // The current object, or nullptr after one logged error naming `reader`.
    static ObjectToPull* Current(std::string_view reader);

protected:
    void OnCreate() override;

private:
    bool reportedMissing_ = false;
};
