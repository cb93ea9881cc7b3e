/*
 * Simulates one effect in steps: each Step emits new particles, moves and ages the live ones,
 * removes the expired, then checks whether the effect has finished. Two flags carry the state:
 * emitting_ ends with Stop or the last cycle, while playing_ lasts until the remaining particles
 * are gone. Enabling registers the component with ParticleWorld, which drives Step, and Play
 * resets the timers and the random sequence.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/MathUtil.h"
#include "platform/core/Trig.h"
#include "platform/render/ParticleWorld.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& type) {
    type.Doc("A particle effect: a burst and a steady emission for `duration` seconds per cycle (repeating when "
             "looping), particles moving out in a cone around the object's up, fading from startColor/startSize "
             "to endColor/endSize. With stopAction Destroy its object removes itself once it has stopped and its "
             "particles are gone.");
    type.Field("looping", &ParticleSystem::looping, "start a new cycle after each one");
    type.Field("duration", &ParticleSystem::duration, "seconds of emission per cycle");
    type.Field("emissionRate", &ParticleSystem::emissionRate, "particles per second while emitting");
    type.Field("burstCount", &ParticleSystem::burstCount, "particles emitted at once at the start of each cycle");
    type.Field("startLifetime", &ParticleSystem::startLifetime, "seconds each particle lives");
    type.Field("startSpeed", &ParticleSystem::startSpeed, "initial speed, world units per second");
    type.Field("startSize", &ParticleSystem::startSize, "size at birth, world units");
    type.Field("endSize", &ParticleSystem::endSize, "size at the end of its life");
    type.Field("startColor", &ParticleSystem::startColor, "colour at birth");
    type.Field("endColor", &ParticleSystem::endColor, "colour at the end of its life");
    type.Field("coneAngle", &ParticleSystem::coneAngle, "degrees from the object's up (180: all directions)");
    type.Field("gravityModifier", &ParticleSystem::gravityModifier, "multiple of the project's gravity");
    type.Field("maxParticles", &ParticleSystem::maxParticles, "most particles alive at once");
    type.Field("playOnAwake", &ParticleSystem::playOnAwake, "start when enabled");
    type.Field("stopAction", &ParticleSystem::stopAction, "None, or Destroy: remove the object once finished");
    type.Field("seed", &ParticleSystem::seed, "seed of the emission's randomness");
    type.Field("drawOverUI", &ParticleSystem::drawOverUI, "drawn over the interface (a burst shown over an end panel)");
    type.Method("Play", &ParticleSystem::Play, "restart the effect");
    type.Method("Stop", &ParticleSystem::Stop, "end the emission; live particles fade out");
    // The float checks are written as !(x > 0) rather than x <= 0 so that NaN is rejected too.
    type.Validate([](const ParticleSystem& p, const ReadContext& ctx) {
        if (!(p.duration > 0)) ctx.Child("duration").Fail("a duration above 0 seconds", p.duration);
        if (!(p.emissionRate >= 0)) ctx.Child("emissionRate").Fail("a rate of 0 or more", p.emissionRate);
        if (!(p.startLifetime > 0)) ctx.Child("startLifetime").Fail("a lifetime above 0 seconds", p.startLifetime);
        if (p.maxParticles < 0 || p.maxParticles > 100000)
            ctx.Child("maxParticles").Fail("0 to 100000", p.maxParticles);
        if (p.burstCount < 0) ctx.Child("burstCount").Fail("0 or more", p.burstCount);
        if (!(p.startSize >= 0 && p.endSize >= 0)) ctx.Child("startSize").Fail("sizes of 0 or more", p.startSize);
    });
}

void ParticleSystem::OnEnable() {
    GetScene().System<ParticleWorld>().Add(*this);
    // A system that was disabled halfway still has playing_ set, so it carries on from where it
    // froze instead of restarting.
    if (playOnAwake && !playing_) Play();
}

void ParticleSystem::OnDisable() {
    if (ParticleWorld* w = GetScene().FindSystem<ParticleWorld>()) w->Remove(*this);
}

// Reseeding makes each run draw the same random sequence. Particles still alive are kept; Clear()
// removes them. The cast through uint32_t keeps a negative seed from being sign-extended: -1
// becomes 4294967295.
void ParticleSystem::Play() {
    random_.Seed(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    playing_ = true;
    emitting_ = true;
    burstDone_ = false;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
}

// playing_ stays set so that Step keeps moving the live particles and can apply stopAction after
// the last one.
void ParticleSystem::Stop() { emitting_ = false; }

// Particles beyond maxParticles are dropped, not postponed to a later step.
void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    Vec3 origin = t.Position();
    Quat rot = t.Rotation();
    // This is the lowest allowed cosine to the up axis: 180 degrees gives -1, the whole sphere; 90
    // gives 0, the upper half; 0 gives 1, straight up only.
    float cosMax = Trig::Cos(std::clamp(coneAngle, 0.0f, 180.0f) * MathUtil::kDegToRad);
    for (int i = 0; i < count && static_cast<int32_t>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the cap of the unit sphere around +y, then into the object's frame.
        float cosT = 1.0f - random_.Value() * (1.0f - cosMax);
        // The max keeps a rounding error from putting a negative number under the root.
        float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        float phi = 2.0f * std::numbers::pi_v<float> * random_.Value();
        Vec3 dir{sinT * Trig::Cos(phi), cosT, sinT * Trig::Sin(phi)};
        Particle p;
        p.position = origin;
        p.velocity = rot * dir * startSpeed;
        p.lifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Step(float dt) {
    if (!playing_) return;
    if (emitting_) {
        // The burst goes before the steady emission, so it has first claim on the room under
        // maxParticles.
        if (!burstDone_) {
            Emit(burstCount);
            burstDone_ = true;
        }
        // Only the part of the step inside the cycle emits: with duration 1, cycleTime_ 0.95 and
        // dt 0.1, that is 0.05 seconds.
        float emitTime = std::min(dt, std::max(0.0f, duration - cycleTime_));
        // The fraction is carried between steps, or low rates would never emit. At 20 per second
        // and dt 0.016 each step adds 0.32; the fourth reaches 1.28, emits one and keeps 0.28.
        emitCarry_ += emissionRate * emitTime;
        int n = static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        cycleTime_ += dt;
        if (cycleTime_ >= duration) {
            if (looping) {
                // Keeps the overshoot, so 1.05 in a cycle of 1 becomes 0.05 and the timing doesn't
                // drift. The next burst comes with the following Step.
                cycleTime_ = std::fmod(cycleTime_, duration);
                burstDone_ = false;
            } else {
                emitting_ = false;
            }
        }
    }
    Vec3 g = GetEngine().Project().gravity * gravityModifier;
    // Particles emitted in this step are also aged and moved by the full dt. Velocity is updated
    // before position, so gravity already affects this step's movement.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        float life = MathUtil::Clamp01(p.age / p.lifetime);
        p.size = MathUtil::Lerp(startSize, endSize, life);
        p.color = LerpUnclamped(startColor, endColor, life);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Checked after the removal above, so the effect ends in the same step as its last particle.
    // Clearing playing_ makes later steps return early, so the destruction is requested once per
    // run.
    if (!emitting_ && particles_.empty()) {
        playing_ = false;
        if (stopAction == ParticleStopAction::Destroy) GetScene().Destroy(Object());
    }
}

void ParticleSystem::DumpState(Json& out) const {
    out["particleCount"] = particles_.size();
    out["isPlaying"] = playing_;
    out["isEmitting"] = emitting_;
}
