#pragma once
// VFXManager: named particle effects. PlayParticle plays the effect's sound through SoundManager
// (random pitch, one-shot) and spawns a copy of its particle template at a world position with
// the template's own rotation; the copy loops or not as asked and removes itself once it has
// stopped and its particles are gone. The copy is not kept: a looping one lasts until its scene
// unloads. A name outside VFXName does nothing; a missing template or clip skips that part.
#include "common/VFXName.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/InstanceRef.h"
#include "platform/scene/TemplateRef.h"

namespace VORLA_COMMON {

class VFXManager : public Component {
public:
    static void Reflect(TypeBuilder<VFXManager>& type);
    static InstanceRef<VFXManager> Instance;

    TemplateRef hitEnemyFX;
    TemplateRef hitPLayerFX;
    TemplateRef spawnFX;
    TemplateRef collectFX;
    TemplateRef powerupFX;

    void PlayParticle(VFXName vfxName, Vec3 position, bool isLooping);

protected:
    void OnCreate() override;
};

}  // namespace VORLA_COMMON
