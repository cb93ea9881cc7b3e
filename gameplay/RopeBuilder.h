#pragma once
// RopeBuilder: the one way the game builds a rope object — a straight rope between two world
// points in a given solver (the rope physics by PinnedRope: its blueprint, particle filters and
// rigid pins), its first particle pinned to `start` at (0, 0.5, 0), its last active one to `end`
// at (0, -0.5, 0) — with the renderers and the length cursor the game uses. The rope generators
// fill one from their fields and differ only in what they switch on.
//
// Steps: a scene object "rope" at the origin with the Rope and its line renderer (path smoother
// decimation 0.1, texture scale (1, 5)), optionally a tube renderer; the blueprint; the rope joins
// the solver (world position kept); optionally its own material colour; a length cursor at its
// start; the particle filters; the pins.
#include <optional>
#include <string>

#include "platform/assets/Material.h"
#include "platform/core/ColorRGBA.h"
#include "platform/rope/PinnedRope.h"
#include "platform/rope/RopeSection.h"

class Rope;
class RopeCollider;
class RopeSolver;
class Scene;

struct RopeBuilder {
    static constexpr float kControlPointMass = 0.1f;    // kg, so every particle weighs this
    static constexpr Vec3 kStartPinOffset{0, 0.5f, 0};  // in the start collider's frame
    static constexpr Vec3 kEndPinOffset{0, -0.5f, 0};   // in the end collider's frame: its bottom

    Material material;
    float resolution = 0.0f;
    float thickness = 0.0f;
    int32_t pooledParticles = 0;
    float stretchCompliance = 0.0f;
    bool addTube = false;
    RopeSection section;
    float tubeThickness = 0.0f;
    std::optional<ColorRGBA> color;  // the rope's own material colour, when set

    // The new rope; `who` names the caller in the log when the rope can't be pinned.
    Rope& Build(Scene& scene, RopeSolver& solver, Vec3 pointA, Vec3 pointB, RopeCollider& start, RopeCollider& end,
                const std::string& who) const;

    // Replaces the rope's pins with one batch: its first particle to bodyA at offsetA, its last
    // active particle to bodyB at offsetB, rigid and unbreakable. A rope with fewer than two
    // particles is left unpinned, with an error naming `who`.
    static void Pin(Rope& rope, RopeCollider& bodyA, RopeCollider& bodyB, Vec3 offsetA, Vec3 offsetB,
                    const std::string& who);

    // A cut: neither end stays attached (every pin batch removed, every pin switched off) and the
    // rope splits at its middle element (element count / 2, rounded down).
    static void CutInTheMiddle(Rope& rope);

private:
    PinnedRope Definition() const;
};
