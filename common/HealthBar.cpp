/*
 * Finds a progress bar once, on creation, and lowers it on request by converting percentage points
 * to the bar's 0 to 1 scale.
 */
#include "common/HealthBar.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ProgressBar.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(HealthBar)

InstanceRef<HealthBar> HealthBar::Instance;

void HealthBar::Reflect(TypeBuilder<HealthBar>& type) {
    type.Doc("Lowers the progress bar on its object (or a child) by percentage points: ReduceHealth(10) takes a "
             "tenth of the full bar.");
    type.Field("healthBar", &HealthBar::healthBar, "the bar, found on creation");
    type.Method("ReduceHealth", &HealthBar::ReduceHealth, "lower the bar by this many percentage points");
}

void HealthBar::OnCreate() {
    Instance = this;
    healthBar = Ref<ProgressBar>(Object().GetComponentInChildren<ProgressBar>());
}

void HealthBar::ReduceHealth(float value) {
    ProgressBar* bar = healthBar.Get();
    // Reached when no bar was found on creation, and also when the bar found has since been
    // destroyed.
    if (!bar) {
        Log::Error("HealthBar on " + Object().Path() + ": no ProgressBar on the object or its children");
        return;
    }
    // From 0.35, a value of 10 leads to 0.25; from 0.05 the result would be -0.05 and is clamped
    // to 0.
    bar->SetValue(std::clamp(bar->Value() - value / 100.0f, 0.0f, 1.0f));
}

}  // namespace VORLA_COMMON
