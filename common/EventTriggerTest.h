#pragma once
// Diagnostic: raises TAPPED_START when the key "q" goes down.
#include "platform/scene/Component.h"

namespace VORLA_COMMON {

class EventTriggerTest : public Component {
public:
    static void Reflect(TypeBuilder<EventTriggerTest>& type);

protected:
    void OnUpdate() override;
};

}  // namespace VORLA_COMMON
