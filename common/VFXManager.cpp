/*
 * Turns an effect name into a sound and a particle copy. PlayParticle first picks the template and
 * the clip in one switch, then plays the clip, then spawns the template and adjusts the copy's
 * particle system. The two halves don't depend on each other, so an effect with only one of them
 * set up still does that part.
 */
#include "common/VFXManager.h"

#include "common/SoundManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(VFXManager)

InstanceRef<VFXManager> VFXManager::Instance;

void VFXManager::Reflect(TypeBuilder<VFXManager>& type) {
    type.Doc("Named particle effects (VFXName): PlayParticle spawns a copy of the effect's template at a position, "
             "with the matching SoundManager clip; non-looping copies remove themselves when done.");
    type.Field("hitEnemyFX", &VFXManager::hitEnemyFX, "particle template of HIT_ENEMY");
    type.Field("hitPLayerFX", &VFXManager::hitPLayerFX, "particle template of HIT_PLAYER");
    type.Field("spawnFX", &VFXManager::spawnFX, "particle template of SPAWN");
    type.Field("collectFX", &VFXManager::collectFX, "particle template of COLLECT");
    type.Field("powerupFX", &VFXManager::powerupFX, "particle template of POWERUP");
    type.Method("PlayParticle", &VFXManager::PlayParticle,
                "spawn the named effect at a world position, looping or not: [\"SPAWN\", [x, y, z], false]");
}

void VFXManager::OnCreate() { Instance = this; }

void VFXManager::PlayParticle(VFXName vfxName, Vec3 position, bool isLooping) {
    const TemplateRef* fx = nullptr;
    // A pointer to member names the clip without needing a SoundManager yet; the instance is
    // looked up after the switch, and only then is the clip read from it. A new VFXName value
    // needs its own case setting both pointers, or it ends in the default branch and does nothing.
    AudioClipRef SoundManager::*clip = nullptr;
    switch (vfxName) {
        case HIT_ENEMY:
            fx = &hitEnemyFX;
            clip = &SoundManager::hitEnemy;
            break;
        case HIT_PLAYER:
            fx = &hitPLayerFX;
            clip = &SoundManager::hitPlayer;
            break;
        case SPAWN:
            fx = &spawnFX;
            clip = &SoundManager::spawn;
            break;
        case COLLECT:
            fx = &collectFX;
            clip = &SoundManager::collect;
            break;
        case POWERUP:
            fx = &powerupFX;
            clip = &SoundManager::powerup;
            break;
        default: return;  // not an effect: no sound, no particles
    }
    if (SoundManager* sound = SoundManager::Instance.Require("SoundManager", "VFXManager")) {
        if (sound->*clip) sound->PlaySfx(sound->*clip);
    }
    // Checked after the sound, so an effect without a template is still heard. It also guards the
    // read of fx->root in the next statement.
    if (!*fx) return;
    SceneObject* copy = GetScene().Instantiate(*fx, position, fx->root->GetTransform().Rotation());
    if (!copy) return;
    ParticleSystem* ps = copy->GetComponent<ParticleSystem>();
    // A system on the copy's root wins; the children are searched only when the root has none.
    if (!ps) ps = copy->GetComponentInChildren<ParticleSystem>(true);
    if (!ps) return;
    // Both settings go to the copy, so the template stays as it was and the same effect can be
    // played looping once and non-looping the next time. Other particle systems in the copy keep
    // the values they were spawned with.
    ps->looping = isLooping;
    ps->stopAction = ParticleStopAction::Destroy;
}

}  // namespace VORLA_COMMON
