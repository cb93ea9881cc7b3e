#pragma once
// HealthBar: lowers a progress bar by percentage points of the full bar, clamped to [0, 1],
// counting from the bar's target value (so quick successive hits add up even while the fill is
// still moving). A negative value raises it.
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"

class ProgressBar;

namespace VORLA_COMMON {

class HealthBar : public Component {
public:
    static void Reflect(TypeBuilder<HealthBar>& type);
    static InstanceRef<HealthBar> Instance;

    // Found on creation: the first progress bar on this object or its children.
    Ref<ProgressBar> healthBar;

    void ReduceHealth(float value);

protected:
    void OnCreate() override;
};

}  // namespace VORLA_COMMON
