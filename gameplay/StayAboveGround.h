#pragma once
// StayAboveGround: keeps the object's up axis on the normal of the ground under it (after all
// per-frame updates). The heading about the vertical is not kept.
#include "platform/scene/Component.h"
#include "platform/scene/LayerMask.h"

class StayAboveGround : public Component {
public:
    static void Reflect(TypeBuilder<StayAboveGround>& type);

    float rayLength = 1.0f;
    LayerMask mask = LayerMask::DefaultRaycastLayers();

protected:
    void OnLateUpdate() override;
};
