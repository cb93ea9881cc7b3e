#pragma once
// AudioSystem: the scene's mixer. Once a frame, after OnLateUpdate (a SceneSystem of Order 400,
// pre-render phase), it mixes the frame's worth of real time — Time.unscaledDeltaTime at the
// device's sample rate, carrying the fraction to the next frame — from every enabled
// AudioSource, in the order they were enabled, and queues it on the engine's audio device.
// When the device wants no samples (the silent device of headless runs) it only advances the
// voices, so what is playing when is the same with or without sound.
#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/SceneSystem.h"

class AudioSource;
class Scene;

class AudioSystem final : public SceneSystem {
public:
    explicit AudioSystem(Scene& scene) : scene_(scene) {}
    int Order() const override { return 400; }
    void OnPreRender(float dt) override;

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    // Mixes `frames` output frames now (the frame loop calls it through OnPreRender).
    void MixFrames(size_t frames);

private:
    Scene& scene_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<float> buffer_;
    double carry_ = 0.0;
};
