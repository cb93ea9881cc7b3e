#pragma once
// ParticleSystem: emits short-lived particles from its object — a burst at the start of each
// cycle and a steady rate while emitting — moving them in world space with an initial speed
// and gravity, fading their colour and size over their lifetime. Simulated headless, so effects
// keep their timing without a display (ParticleWorld steps every system once a frame, after
// OnLateUpdate, by scaled game time).
//
//  - Emitting lasts `duration` seconds per cycle; a looping system starts a new cycle each
//    time, a non-looping one stops emitting after one cycle. Its remaining particles live out
//    their lifetime; once none are left the system has stopped, and with stopAction Destroy it
//    destroys its object (at the end of the frame).
//  - playOnAwake starts it when it is enabled; Play() restarts it; Stop() ends the emission.
//  - Randomness comes from `seed`, so the same scene gives the same particles.
//
// For the renderer: Particles() — world position, size (world units), colour — drawn as
// camera-facing quads, additively or blended by alpha.
#include <vector>

#include "platform/core/Random.h"
#include "platform/render/ParticleStopAction.h"
#include "platform/scene/Component.h"

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0;
    ColorRGBA color;
};

class ParticleSystem : public Component {
public:
    static void Reflect(TypeBuilder<ParticleSystem>& type);

    bool looping = true;
    float duration = 1.0f;       // seconds of emission per cycle
    float emissionRate = 20.0f;  // particles per second while emitting
    int32_t burstCount = 0;      // particles at the start of each cycle
    float startLifetime = 1.0f;  // seconds
    float startSpeed = 2.0f;     // world units per second
    float startSize = 0.3f;      // world units
    float endSize = 0.3f;
    ColorRGBA startColor = ColorRGBA::White();
    ColorRGBA endColor{1, 1, 1, 0};
    float coneAngle = 180.0f;      // degrees from the object's up; 180 sends them every way
    float gravityModifier = 0.0f;  // multiple of the project's gravity
    int32_t maxParticles = 200;
    bool playOnAwake = true;
    ParticleStopAction stopAction = ParticleStopAction::None;
    int32_t seed = 1;
    bool drawOverUI = false;  // drawn after the interface: a burst that must show over an end panel

    void Play();
    void Stop();
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    size_t ParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    // One simulation step of dt game seconds (ParticleWorld calls it).
    void Step(float dt);

    void DumpState(Json& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Emit(int count);

    std::vector<Particle> particles_;
    Random random_;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstDone_ = false;
};
