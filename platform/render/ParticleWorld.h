#pragma once
// ParticleWorld: steps every enabled ParticleSystem of the scene once a frame, in the order they
// were enabled, in the pre-render phase (after OnLateUpdate, so an effect spawned this frame
// already moves this frame). A SceneSystem of Order 300.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/SceneSystem.h"

class ParticleSystem;
class Scene;

class ParticleWorld final : public SceneSystem {
public:
    explicit ParticleWorld(Scene&) {}
    int Order() const override { return 300; }
    void OnPreRender(float dt) override;

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);

private:
    std::vector<Ref<ParticleSystem>> systems_;
};
