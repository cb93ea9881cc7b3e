#pragma once
// RopeGenerator: builds a puller's physics rope and watches it.
//
// Construction (GenerateRope): a straight rope from the holder to the pulled object, drawn as a
// coloured tube, first particle pinned to the holder, last to the object; every particle collides
// with everything. retractMultiple = distance / 100, capped at 1, scales the holder's reeling.
//
// Strain (every frame, armed one second after the first frame): s = current length / rest
// length. The colour blends from tensionColor to normalColor and the tube thins as s approaches
// the level's tear threshold M: t = max(0, (M - s) / M). A rope over M starts a wait of
// LevelData.ropeCutWaitTimeOnStretchedToLimit, then is cut — unless a rope is added meanwhile.
//
// Cut: once only — releases both pins, tears the rope in the middle, stops its holder's reeling,
// makes its puller fall and lowers the level's active-rope count.
//
// Presentation: the tube is drawn flying from the holder to the object over `throwTime` (the
// rope's physics is built and pinned at once); OnRopePinned marks the landing. Strain past 80 %
// of the way to the threshold (s - 1 >= 0.8 (M - 1)) raises OnRopeStrained once per rise and
// leans the puller back by up to `strainLean` degrees; a rope that snaps from strain raises
// OnRopeSnapped. The feedback cues of the level listen to these channels.
//
// Order on GAME_OVER: on the puller template this component comes before RopePullerMain, so it
// subscribes first and cuts first: a hauling puller falls to the ground (its Cut runs while it is
// still hauling) before its own GAME_OVER handler puts it in STOP.
#include "platform/assets/Material.h"
#include "platform/core/Channel.h"
#include "platform/core/ColorRGBA.h"
#include "platform/rope/RopeSection.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

class Rope;
class RopeCollider;
class RopeSolver;
class RopeTubeRenderer;

class RopeGenerator : public Component {
public:
    static void Reflect(TypeBuilder<RopeGenerator>& type);

    // Where it happened, in world units: the rope's landing point, its middle.
    using RopePinned = Delegate<Vec3>;
    using RopeStrained = Delegate<Vec3>;
    using RopeSnapped = Delegate<Vec3>;
    static Channel<Vec3> OnRopePinned;
    static Channel<Vec3> OnRopeStrained;
    static Channel<Vec3> OnRopeSnapped;
    // The strain warning's share of the way from rest (1) to the threshold.
    static constexpr float kStrainWarning = 0.8f;

    Ref<Rope> rope;
    Material material;
    float blueprintResolution = 0.0f;
    float blueprintThickness = 0.0f;
    float ropeThicknessMax = 0.0f;
    float ropeThicknessMin = 0.0f;
    int32_t blueprintPooledParticles = 0;
    Ref<RopeSolver> solver;
    float ropeStrainMaxValueBeforeTearing = 50.0f;
    ColorRGBA normalColor = ColorRGBA::Green();
    ColorRGBA tensionColor = ColorRGBA::Red();
    RopeSection section;
    float retractMultiple = 0.0f;
    Ref<RopeTubeRenderer> extrudedRenderer;
    bool updateThickness = false;
    RoutineHandle cutRopeRoutine;
    bool hasBeenCut = false;
    bool startedCutRoutine = false;
    // Strain per newton of tension: strain − 1 = tension × this (0: not at all).
    float ropeStretchCompliance = 0.0f;
    float throwTime = 0.0f;      // seconds the thrown rope is shown flying (0: at once)
    float throwArc = 0.0f;       // how high the flying rope arcs, world units
    float strainLean = 0.0f;     // degrees the puller leans back at the threshold
    float throwProgress = 1.0f;  // 0..1 of the flight shown
    bool strainWarned = false;   // OnRopeStrained was raised for this rise

    Rope* GenerateRope(Vec3 pointA, Vec3 pointB, RopeCollider& start, RopeCollider& end);
    void Cut();
    void CheckStrain();
    // Current length / rest length; for a rope without rest length, infinite (over any
    // threshold) while its ends are apart and 1 when they meet.
    float StrainRatio() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void AddedRope(Vec3 d, Ref<SceneObject> ropePuller);
    void Started() {}
    void Cleared() {}
    void GameOver() { Cut(); }
    void UpdateColorAndThickness();
    void UpdateThrow();
    void Lean(float degrees);
    // The particle `along` the rope (0 at the holder, 1 at the object); the holder without a rope.
    Vec3 RopeParticle(float along) const;
    Routine Arm();
    Routine WaitBeforeCut();

    // A cut that found no rope marks the generator cut for good, yet the rope it builds later
    // is whole: it lands and strains in the puller's arms like any other.
    bool RopeTorn() const { return hasBeenCut && !ropeBuiltAfterCut_; }

    Callback onStarted, onCleared, onGameOver;
    bool ropeBuiltAfterCut_ = false;
};
