/*
 * Builds a puller's rope, shows it being thrown, and tears it when it is overstretched or the game
 * asks for a cut. GenerateRope replaces `rope` and starts the throw; OnUpdate then refreshes the
 * threshold, tests the strain, restyles the tube and advances the throw, in that order. Too much
 * strain starts a timed routine that ends in Cut, the same method the event and channel
 * subscriptions reach. `hasBeenCut` lets the tearing happen at most once, and `ropeBuiltAfterCut_`
 * keeps a rope made after an empty cut from counting as torn.
 */
#include "gameplay/RopeGenerator.h"

#include <algorithm>
#include <limits>

#include "common/EventManager.h"
#include "gameplay/GoalTrigger.h"
#include "gameplay/InGameUI.h"
#include "gameplay/LevelData.h"
#include "gameplay/RopeBuilder.h"
#include "gameplay/RopeHolder.h"
#include "gameplay/RopePullerMain.h"
#include "platform/core/MathUtil.h"
#include "platform/render/CharacterRig.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeLineRenderer.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeTubeRenderer.h"
#include "platform/scene/Scene.h"

using VORLA_COMMON::EventManager;

REGISTER_COMPONENT(RopeGenerator)

Channel<Vec3> RopeGenerator::OnRopePinned;
// The channels are static and carry only a position, so a listener hears all generators and can't
// tell from the call which puller's rope it was.
Channel<Vec3> RopeGenerator::OnRopeStrained;
Channel<Vec3> RopeGenerator::OnRopeSnapped;

namespace {
constexpr float kArmingDelay = 1.0f;
constexpr float kApart = 1e-4f;  // m: a rope without rest length longer than this is stretched
}  // namespace

void RopeGenerator::Reflect(TypeBuilder<RopeGenerator>& type) {
    type.Doc("Builds the puller's rope (from the holder to the pulled object, pinned at both ends) and watches its "
             "strain: colour from tensionColor to normalColor and the tube's thickness follow t = (M - s) / M, with s "
             "= current / rest length and M the level's threshold; a rope over M for "
             "LevelData.ropeCutWaitTimeOnStretchedToLimit seconds snaps. Put it before RopePullerMain.");
    type.Field("rope", &RopeGenerator::rope, "the rope this generator built");
    type.Field("material", &RopeGenerator::material, "material of the rope");
    type.Field("blueprintResolution", &RopeGenerator::blueprintResolution, "particles per particle diameter");
    type.Field("blueprintThickness", &RopeGenerator::blueprintThickness, "particle radius");
    type.Field("ropeThicknessMax", &RopeGenerator::ropeThicknessMax, "tube thickness scale at rest and at creation");
    type.Field("ropeThicknessMin", &RopeGenerator::ropeThicknessMin, "smallest tube thickness scale under strain");
    type.Field("blueprintPooledParticles", &RopeGenerator::blueprintPooledParticles,
               "spare particles to grow and tear");
    type.Field("solver", &RopeGenerator::solver, "the level's rope solver (found on creation)");
    type.Field("ropeStrainMaxValueBeforeTearing", &RopeGenerator::ropeStrainMaxValueBeforeTearing,
               "threshold in force: 50 until armed, then the level's");
    type.Field("normalColor", &RopeGenerator::normalColor, "rope colour without strain");
    type.Field("tensionColor", &RopeGenerator::tensionColor, "rope colour at the tear threshold");
    type.Field("section", &RopeGenerator::section, "the tube's cross-section");
    type.Field("retractMultiple", &RopeGenerator::retractMultiple, "rope length / 100, capped at 1");
    type.Field("extrudedRenderer", &RopeGenerator::extrudedRenderer, "the rope's tube renderer");
    type.Field("updateThickness", &RopeGenerator::updateThickness, "armed: strain handling runs");
    type.Field("cutRopeRoutine", &RopeGenerator::cutRopeRoutine, "the pending wait-before-cut");
    type.Field("hasBeenCut", &RopeGenerator::hasBeenCut, "cut once; later cuts do nothing");
    type.Field("startedCutRoutine", &RopeGenerator::startedCutRoutine, "a wait-before-cut is pending");
    // With a compliance of 0.001 and a threshold of 1.5 the rope reaches the threshold at (1.5 -
    // 1) / 0.001 = 500 newtons.
    type.Field(
        "ropeStretchCompliance", &RopeGenerator::ropeStretchCompliance,
        "strain per newton: strain - 1 = tension x this, so a threshold M snaps the rope at a tension of (M - 1) / "
        "this (0: inextensible)");
    type.Field("throwTime", &RopeGenerator::throwTime, "seconds the thrown rope is shown flying to the object");
    type.Field("throwArc", &RopeGenerator::throwArc, "height of the flying rope's arc, world units");
    type.Field("strainLean", &RopeGenerator::strainLean, "degrees the puller leans back at the tear threshold");
    type.Field("throwProgress", &RopeGenerator::throwProgress, "share of the throw shown (1: landed)");
    type.Field("strainWarned", &RopeGenerator::strainWarned, "the strain warning was raised for this rise");
    type.Validate([](const RopeGenerator& g, const ReadContext& ctx) {
        if (g.throwTime < 0.0f) ctx.Child("throwTime").Fail("0 or more seconds", g.throwTime);
        if (g.ropeStretchCompliance < 0.0f)
            ctx.Child("ropeStretchCompliance").Fail("0 or more", g.ropeStretchCompliance);
        if (g.blueprintPooledParticles < 0) {
            ctx.Child("blueprintPooledParticles").Fail("0 or more", g.blueprintPooledParticles);
        }
    });
}

void RopeGenerator::OnCreate() {
    onStarted = Callback::Bind<&RopeGenerator::Started>(this);
    onCleared = Callback::Bind<&RopeGenerator::Cleared>(this);
    onGameOver = Callback::Bind<&RopeGenerator::GameOver>(this);
    solver = Ref<RopeSolver>(GetScene().FindFirst<RopeSolver>(false));
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
    EventManager::Listen(subscriptions_, LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, GAME_OVER, onGameOver);
    subscriptions_.Add(GoalTrigger::OnCutRope, GoalTrigger::CutRope::Bind<&RopeGenerator::Cut>(this));
    subscriptions_.Add(InGameUI::OnCutActiveRopes, InGameUI::CutActiveRopes::Bind<&RopeGenerator::Cut>(this));
    subscriptions_.Add(RopeHolder::OnAddedRope, RopeHolder::AddedRope::Bind<&RopeGenerator::AddedRope>(this));
}

void RopeGenerator::OnStart() {
    // Overwrites any value loaded into the field. With 50 in force, a cut before arming needs a
    // rope over 50 times its rest length, or one with no rest length and its ends apart.
    ropeStrainMaxValueBeforeTearing = 50.0f;
    StartRoutine(Arm());
}

// Until the flag is set, OnUpdate neither reads the level's threshold nor touches colour,
// thickness or lean; the strain test and the throw run regardless.
Routine RopeGenerator::Arm() {
    co_await WaitForSeconds{kArmingDelay};
    updateThickness = true;
}

// [SECTION] Construction

Rope* RopeGenerator::GenerateRope(Vec3 pointA, Vec3 pointB, RopeCollider& start, RopeCollider& end) {
    RopeSolver* ropeSolver = solver.Get();
    if (!ropeSolver) {
        Log::Error("RopeGenerator " + Object().Path() + ": the scene has no RopeSolver; no rope built");
        return nullptr;
    }
    RopeBuilder builder;
    builder.material = material;
    builder.resolution = blueprintResolution;
    builder.thickness = blueprintThickness;
    builder.pooledParticles = blueprintPooledParticles;
    builder.stretchCompliance = ropeStretchCompliance;
    // Needed by the code below, which fetches the rope's RopeTubeRenderer and sets its arc.
    builder.addTube = true;
    builder.section = section;
    builder.tubeThickness = ropeThicknessMax;
    builder.color = normalColor;
    Rope& newRope = builder.Build(GetScene(), *ropeSolver, pointA, pointB, start, end,
                                  "RopeGenerator " + Object().Path());
    rope = Ref<Rope>(&newRope);
    extrudedRenderer = Ref<RopeTubeRenderer>(newRope.GetComponent<RopeTubeRenderer>());
    // A distance of 25 gives 0.25 and one of 140 gives 1. RopeHolder::SetUp derives its reeling
    // speed from this right after the call returns.
    retractMultiple = std::min(Distance(pointA, pointB) / 100.0f, 1.0f);
    throwProgress = 0.0f;
    // Has to be set before UpdateThrow, which asks RopeTorn whether to announce the landing; with
    // a throwTime of 0 that happens inside this very call.
    ropeBuiltAfterCut_ = hasBeenCut;
    extrudedRenderer->arc = throwArc;
    UpdateThrow();
    return &newRope;
}

// [SECTION] Strain and cutting

float RopeGenerator::StrainRatio() const {
    // A missing rope counts as unstrained. Otherwise a current length of 12 against an eased rest
    // length of 10 gives 1.2.
    const Rope* r = rope.Get();
    if (!r) return 1.0f;
    const float current = r->CurrentLength();
    // Reeled in to nothing while its ends are still apart: stretched beyond any threshold.
    if (!(r->RestLength() > 0.0f)) return current > kApart ? std::numeric_limits<float>::infinity() : 1.0f;
    // Against the rest length the rope pulls at now, so a reel still being eased in isn't read as
    // stretch: the strain is what the tension makes.
    const float rest = r->EasedRestLength();
    return rest > 0.0f ? current / rest : 1.0f;
}

void RopeGenerator::OnUpdate() {
    if (updateThickness) {
        if (LevelData* level = LevelData::Instance.Require("LevelData", "RopeGenerator")) {
            ropeStrainMaxValueBeforeTearing = level->currentRopeTearValue;
        }
    }
    CheckStrain();
    if (updateThickness && rope) UpdateColorAndThickness();
    if (throwProgress < 1.0f) UpdateThrow();
}

// Starts at 1e-4 because progress is only added once the tube's reveal is above 0; a start at
// exactly 0 would never advance. With throwTime 0.5 and a deltaTime of 0.02 each update adds 0.04,
// so the rope lands on the 25th.
void RopeGenerator::UpdateThrow() {
    if (throwTime > 0.0f && throwProgress < 1.0f) {
        // The first call (at the build) shows nothing yet; each frame after adds its share.
        if (extrudedRenderer && extrudedRenderer->reveal > 0.0f) throwProgress += Time().deltaTime / throwTime;
        else throwProgress = std::max(throwProgress, 1e-4f);
    } else {
        throwProgress = 1.0f;
    }
    throwProgress = std::min(throwProgress, 1.0f);
    if (RopeTubeRenderer* tube = extrudedRenderer.Get()) tube->reveal = throwProgress;
    if (Rope* r = rope.Get()) {
        // The thin line would show the whole rope at once: it joins when the throw lands.
        if (auto* line = r->GetComponent<RopeLineRenderer>(); line && line->Enabled() != (throwProgress >= 1.0f))
            line->SetEnabled(throwProgress >= 1.0f);
    }
    // Raised once per rope, since OnUpdate stops calling this method when progress reaches 1. A
    // rope torn in flight finishes without the announcement.
    if (throwProgress >= 1.0f && !RopeTorn() && rope) OnRopePinned.Raise(RopeParticle(1.0f));
}

Vec3 RopeGenerator::RopeParticle(float along) const {
    const Rope* r = rope.Get();
    const RopeSolver* s = r ? r->Solver() : nullptr;
    const std::vector<int>* indices = r ? &r->SolverIndices() : nullptr;
    if (!s || r->ActiveParticleCount() < 1) return GetTransform().Position();
    // Rounds down to an active particle: 21 particles and `along` 0.5 give entry 10. The clamp
    // keeps values of `along` outside 0 to 1 on the rope's ends.
    int entry = std::clamp(static_cast<int>(along * static_cast<float>(r->ActiveParticleCount() - 1)), 0,
                           r->ActiveParticleCount() - 1);
    auto index = static_cast<size_t>((*indices)[static_cast<size_t>(entry)]);
    const auto& positions = s->Particles().positions;
    return index < positions.size() ? positions[index] : GetTransform().Position();
}

// Replaces the rig's whole local rotation instead of adding to it, so repeated calls don't
// accumulate and 0 stands the puller upright. Without a puller or skin nothing happens.
void RopeGenerator::Lean(float degrees) {
    RopePullerMain* puller = GetComponent<RopePullerMain>();
    CharacterRig* body = puller ? puller->skin.Get() : nullptr;
    if (!body) return;
    // Backwards, away from the object it faces (+z): a negative pitch.
    body->GetTransform().SetLocalRotation(Quat::Euler({-degrees, 0.0f, 0.0f}));
}

void RopeGenerator::CheckStrain() {
    // The flag keeps a rope that stays over the threshold from starting another wait each frame.
    // It stays set after the wait's cut, until AddedRope clears it.
    if (!rope || startedCutRoutine) return;
    if (StrainRatio() > ropeStrainMaxValueBeforeTearing) {
        cutRopeRoutine = StartRoutine(WaitBeforeCut());
        startedCutRoutine = true;
    }
}

Routine RopeGenerator::WaitBeforeCut() {
    LevelData* level = LevelData::Instance.Require("LevelData", "RopeGenerator");
    float wait = level ? level->ropeCutWaitTimeOnStretchedToLimit : 1.0f;
    co_await WaitForSeconds{wait};
    // Both values are taken before Cut, which sets `hasBeenCut` and tears the rope at the middle.
    // If something else cut the rope during the wait, `snaps` is false and no snap is announced.
    // The strain isn't measured again, so easing off doesn't call the cut off.
    bool snaps = !hasBeenCut && rope;
    Vec3 where = RopeParticle(0.5f);
    Cut();
    if (snaps) OnRopeSnapped.Raise(where);
}

// Two measures are used. With M = 1.5 and s = 1.2, t = 0.3 / 1.5 = 0.2 drives colour and
// thickness, while toward = 0.2 / 0.5 = 0.4 drives the lean and the warning. An infinite strain
// ends as t = 0 and a full lean.
void RopeGenerator::UpdateColorAndThickness() {
    float m = ropeStrainMaxValueBeforeTearing;
    float t = m != 0.0f ? (m - StrainRatio()) / m : 0.0f;
    if (!(t >= 0.0f)) t = 0.0f;  // also catches NaN
    if (RopeTubeRenderer* tube = extrudedRenderer.Get()) {
        tube->thicknessScale = std::max(ropeThicknessMax * t, ropeThicknessMin);
    }
    if (Rope* r = rope.Get()) {
        r->RendererMaterial().color = LerpUnclamped(tensionColor, normalColor, MathUtil::Clamp01(t));
    }
    // How far from rest towards the threshold: 0 at rest, 1 at the threshold.
    float toward = m > 1.0f ? (StrainRatio() - 1.0f) / (m - 1.0f) : 0.0f;
    if (!(toward >= 0.0f)) toward = 0.0f;
    if (!RopeTorn()) Lean(strainLean * std::min(toward, 1.0f));
    // The gap between raising at 0.8 and resetting below 0.4 stops a strain hovering near the
    // limit from warning repeatedly. For M = 1.5 that means a warning at s = 1.4 and a reset below
    // 1.2.
    if (toward >= kStrainWarning && !strainWarned && !hasBeenCut) {
        strainWarned = true;
        OnRopeStrained.Raise(RopeParticle(0.5f));
    } else if (toward < kStrainWarning * 0.5f) {
        strainWarned = false;  // eased off: the next rise warns again
    }
}

void RopeGenerator::AddedRope(Vec3, Ref<SceneObject>) {
    // The arguments are ignored and the channel is shared, so a rope added by any holder cancels
    // this generator's pending cut. If the rope is still over the threshold, CheckStrain starts a
    // fresh wait.
    if (cutRopeRoutine) StopRoutine(cutRopeRoutine);
    startedCutRoutine = false;
}

void RopeGenerator::Cut() {
    if (hasBeenCut) return;
    // Set before the rope is looked up, so a cut without a rope also uses up the one cut; it then
    // returns before the puller falls or the level's count changes.
    hasBeenCut = true;
    Rope* r = rope.Get();
    if (!r) return;
    RopeBuilder::CutInTheMiddle(*r);
    Lean(0.0f);
    RopePullerMain* puller = GetComponent<RopePullerMain>();
    if (puller) {
        // A torn rope isn't reeled into nothing: the holder stops with the cut.
        if (RopeHolder* holder = puller->ropeHolder.Get()) holder->isCut = true;
        puller->Cut();
    }
    if (LevelData* level = LevelData::Instance.Require("LevelData", "RopeGenerator")) level->RopeCut();
}
