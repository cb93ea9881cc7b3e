/*
 * Has a rope built from the puller to the current pulled object and shortens it frame by frame.
 * SetUp fills in the generator, the cursor and `isPulling`, which OnUpdate needs before it reels.
 * The speed lives in `currentRetractSpeed`: SetUp and the speed methods replace or scale it, and
 * OnUpdate only reads it. `isCut` is set from outside by RopeGenerator::Cut, and nothing here
 * clears it.
 */
#include "gameplay/RopeHolder.h"

#include "gameplay/InGameUI.h"
#include "gameplay/MainObjectPulled.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"
#include "gameplay/RopeGenerator.h"
#include "gameplay/RopePullerMain.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeCursor.h"

REGISTER_COMPONENT(RopeHolder)

Channel<Vec3, Ref<SceneObject>> RopeHolder::OnAddedRope;

void RopeHolder::Reflect(TypeBuilder<RopeHolder>& type) {
    type.Doc("The puller's end of the rope (a child of the puller, with a RopeCollider). Reels the rope in: each frame "
             "the rest length shrinks by currentRetractSpeed until it is at or below retractedLength. A rope of length "
             "d reels at ropeRetractSpeedFinal × min(d / 100, 1).");
    type.Field("retractRope", &RopeHolder::retractRope, "reel the rope in while set");
    type.Field("isPulling", &RopeHolder::isPulling, "the holder has a rope (set by SetUp)");
    type.Field("ropeRetractSpeedFinal", &RopeHolder::ropeRetractSpeedFinal,
               "base reeling speed, units of rest length per second");
    type.Field("ropeRetractSpeedPower", &RopeHolder::ropeRetractSpeedPower,
               "reeling speed once the puller can't back away");
    type.Field("retractedLength", &RopeHolder::retractedLength, "rest length at which reeling stops");
    type.Field("ropePullerMain", &RopeHolder::ropePullerMain, "the puller this holder belongs to");
    type.Field("ropeCursor", &RopeHolder::ropeCursor, "the length cursor of this holder's rope");
    type.Field("isCut", &RopeHolder::isCut, "the rope was cut: reeling stops");
    type.Field("currentRetractSpeed", &RopeHolder::currentRetractSpeed, "reeling speed in force");
    type.Field("ropeGenerator", &RopeHolder::ropeGenerator, "the puller's rope generator");
    type.Method("SetUp", &RopeHolder::SetUp, "build the rope to the current pulled object and announce it");
    type.Method("Retract", &RopeHolder::Retract, "reel at the length-scaled base speed");
    type.Method("SetRetractSpeed", &RopeHolder::SetRetractSpeed, "multiply the reeling speed by this");
    type.Method("StopRetract", &RopeHolder::StopRetract, "back to the base speed");
    type.Method("RetractFaster", &RopeHolder::RetractFaster, "reel at the power speed");
}

void RopeHolder::OnCreate() {
    subscriptions_.Add(InGameUI::OnRetractRopes, InGameUI::RetractRopes::Bind<&RopeHolder::Retract>(this));
    subscriptions_.Add(MainObjectPulled::OnCutRope, MainObjectPulled::CutRope::Bind<&RopeHolder::CutRope>(this));
    subscriptions_.Add(InGameUI::OnCutActiveRopes, InGameUI::CutActiveRopes::Bind<&RopeHolder::CutRope>(this));
    subscriptions_.Add(ObjectToPull::OnCutRope, ObjectToPull::CutRope::Bind<&RopeHolder::CutRope>(this));
}

float RopeHolder::ScaledRetractSpeed() const {
    RopeGenerator* generator = ropeGenerator.Get();
    // With a base speed of 10, a rope built over a distance of 25 reels at 2.5 and one over 150 at
    // the full 10. Without a generator the result is 0, which leaves the length unchanged.
    return ropeRetractSpeedFinal * (generator ? generator->retractMultiple : 0.0f);
}

void RopeHolder::SetUp() {
    RopePullerMain* puller = ropePullerMain.Get();
    if (!puller) {
        Log::Error("RopeHolder " + Object().Path() + ": ropePullerMain is not set");
        return;
    }
    ropeGenerator = Ref<RopeGenerator>(puller->GetComponent<RopeGenerator>());
    RopeGenerator* generator = ropeGenerator.Get();
    ObjectToPull* target = ObjectToPullManager::Current("RopeHolder");
    RopeCollider* start = GetComponent<RopeCollider>();
    RopeCollider* end = target ? target->GetComponent<RopeCollider>() : nullptr;
    if (!generator || !target || !start || !end) {
        Log::Error("RopeHolder " + Object().Path() +
                   ": needs the puller's RopeGenerator, a current pulled object, and a RopeCollider on both ends");
        return;
    }
    Rope* rope = generator->GenerateRope(GetTransform().Position(), target->GetTransform().Position(), *start, *end);
    if (!rope) return;
    ropeCursor = Ref<RopeCursor>(rope->GetComponent<RopeCursor>());
    isPulling = true;
    // Raised once the rope and cursor are in place, so listeners find a complete holder. The speed
    // is set afterwards, so a listener that changes it during this call is overruled by the next
    // line.
    OnAddedRope.Raise(puller->GetTransform().Forward(), Ref<SceneObject>(&Object()));
    currentRetractSpeed = ScaledRetractSpeed();
}

void RopeHolder::Retract() {
    if (!ropeGenerator) return;  // no rope yet: nothing to scale or reel
    currentRetractSpeed = ScaledRetractSpeed();
}

// Factors compound: from a speed of 8, two calls with 0.5 leave 2. The effect lasts until one of
// the other methods replaces the speed.
void RopeHolder::SetRetractSpeed(float value) { currentRetractSpeed *= value; }
// Reeling goes on after this call, at the base speed without the length scale: for a base of 10
// and a multiple of 0.25 that is 10, where Retract would give 2.5.
void RopeHolder::StopRetract() { currentRetractSpeed = ropeRetractSpeedFinal; }
// An absolute speed too, whatever the rope's length or any factor applied earlier.
void RopeHolder::RetractFaster() { currentRetractSpeed = ropeRetractSpeedPower; }

void RopeHolder::OnUpdate() {
    if (isCut || !isPulling || !retractRope) return;
    RopeCursor* cursor = ropeCursor.Get();
    RopeGenerator* generator = ropeGenerator.Get();
    Rope* rope = generator ? generator->rope.Get() : nullptr;
    if (!cursor || !rope) return;
    // At a length of 15.1, a speed of 10 and a deltaTime of 0.02, the rope goes to 14.9; with
    // retractedLength 15 the next frame then leaves it alone.
    float length = rope->RestLength();
    // Not clamped: the last step may end up to one frame's reel below the retracted length.
    if (length > retractedLength) cursor->ChangeLength(length - currentRetractSpeed * Time().deltaTime);
}
