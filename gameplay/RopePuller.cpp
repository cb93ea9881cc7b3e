/*
 * Builds a rope from this object to the current pulled object, then hauls on it frame by frame.
 * SetUp is the way in: it fills rope, ropeCursor, target and pullDir and sets isPulling, which
 * moves OnUpdate from its aiming branch to its pulling branch. The handlers for holding, releasing
 * and the retract button don't touch the rope; they choose currentRetractSpeed, and OnUpdate
 * applies it. CutRope sets isCut, after which OnUpdate returns at once.
 */
#include "gameplay/RopePuller.h"

#include "gameplay/InGameUI.h"
#include "gameplay/MainObjectPulled.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"
#include "gameplay/RopeBuilder.h"
#include "gameplay/RopeGenerator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeCursor.h"

REGISTER_COMPONENT(RopePuller)

Channel<Vec3> RopePuller::OnAddedRope;

void RopePuller::Reflect(TypeBuilder<RopePuller>& type) {
    type.Doc("The puller that takes over a dragged rope (RopeDragger.ropePullerFinal), or that throws its rope when "
             "tapped (isTapToThrowRope). SetUp builds its rope to the current pulled object with the RopeGenerator on "
             "its object, faces the object and adds pullForce; with retractRope it then pushes itself away with "
             "currPullForce and shortens the rope down to retractedLength. Needs a Rigidbody, a RopeCollider and a "
             "RopeGenerator on its object.");
    type.Field("pullerState", &RopePuller::pullerState, "CAN_MAKE_ROPE, or CAN_RETRACT once a tap threw the rope");
    type.Field("isTapToThrowRope", &RopePuller::isTapToThrowRope, "a tap on the puller builds its rope");
    type.Field("retractRope", &RopePuller::retractRope, "pull and shorten the rope once it is built");
    type.Field("pullForce", &RopePuller::pullForce, "added to currPullForce at every set-up, newtons");
    type.Field("isPulling", &RopePuller::isPulling, "the rope is built (set by SetUp; don't preset it)");
    type.Field("rope", &RopePuller::rope, "this puller's rope");
    type.Field("currPullForce", &RopePuller::currPullForce, "the force pushing the puller away, newtons");
    type.Field("target", &RopePuller::target, "what the puller faces (the pulled object once set up)");
    type.Field("pullDir", &RopePuller::pullDir, "facing direction, taken while not pulling and at set-up");
    type.Field("ropeRetractSpeed", &RopePuller::ropeRetractSpeed, "base shortening speed, units per second");
    type.Field("ropeRetractSpeedFinal", &RopePuller::ropeRetractSpeedFinal,
               "shortening speed while held under the finger or after the retract button");
    type.Field("moveBackSpeed", &RopePuller::moveBackSpeed, "how fast holding a tapped puller moves it back");
    type.Field("ropeCursor", &RopePuller::ropeCursor, "the length cursor of this puller's rope");
    type.Field("retractedLength", &RopePuller::retractedLength, "the rope isn't shortened below this rest length");
    type.Field("isCut", &RopePuller::isCut, "the rope was torn by the main object's fall; the puller is done");
    type.Field("currentRetractSpeed", &RopePuller::currentRetractSpeed, "shortening speed in force");
    type.Method("SetUp", &RopePuller::SetUp, "build the rope to the current pulled object and start pulling");
    type.Method("Retract", &RopePuller::Retract, "shorten at the final speed from now on");
    // A preset isPulling would send OnUpdate straight to its pulling branch with no rope and no
    // pullDir taken from a target. The pointer handlers test only for the two accepted states, so
    // with any other one the puller would ignore taps.
    type.Validate([](const RopePuller& p, const ReadContext& ctx) {
        if (p.isPulling) ctx.Child("isPulling").FailWith("isPulling is set by SetUp once the rope is built");
        if (p.pullerState != CAN_MAKE_ROPE && p.pullerState != CAN_RETRACT) {
            ctx.Child("pullerState").FailWith("a RopePuller is CAN_MAKE_ROPE or CAN_RETRACT");
        }
    });
}

void RopePuller::OnCreate() {
    subscriptions_.Add(MainObjectPulled::OnCutRope, MainObjectPulled::CutRope::Bind<&RopePuller::CutRope>(this));
    subscriptions_.Add(InGameUI::OnRetractRopes, InGameUI::RetractRopes::Bind<&RopePuller::Retract>(this));
}

// Replaces whatever the data put in currentRetractSpeed. Left at its default of 0, the rope would
// not shorten until a hold or the retract button changed the speed.
void RopePuller::OnStart() { currentRetractSpeed = ropeRetractSpeed; }

void RopePuller::Face(const SceneObject& what) { GetTransform().LookAt(what.GetTransform().Position(), Vec3::Up()); }

// All lookups come before the first write, so a missing part leaves the puller as it was: still
// aiming, with isPulling false.
void RopePuller::SetUp() {
    RopeGenerator* generator = GetComponent<RopeGenerator>();
    ObjectToPull* pulled = ObjectToPullManager::Current("RopePuller");
    RopeCollider* start = GetComponent<RopeCollider>();
    RopeCollider* end = pulled ? pulled->GetComponent<RopeCollider>() : nullptr;
    if (!generator || !pulled || !start || !end) {
        Log::Error("RopePuller " + Object().Path() +
                   ": needs a RopeGenerator and a RopeCollider on its object, and a current pulled object with a "
                   "RopeCollider");
        return;
    }
    Rope* built = generator->GenerateRope(GetTransform().Position(), pulled->GetTransform().Position(), *start, *end);
    if (!built) return;
    rope = Ref<Rope>(built);
    ropeCursor = Ref<RopeCursor>(built->GetComponent<RopeCursor>());
    target = Ref<SceneObject>(&pulled->Object());
    // Must come before pullDir is read, otherwise the pull would use the facing from before the
    // turn.
    Face(pulled->Object());
    pullDir = GetTransform().Forward();
    // Adds instead of assigning, so a force preset in the data counts too: 2 with the default
    // pullForce of 5 gives 7.
    currPullForce += pullForce;
    isPulling = true;
    // Raised last, so listeners find the rope, the direction and the force already set.
    OnAddedRope.Raise(pullDir);
}

void RopePuller::OnUpdate() {
    if (isCut) return;
    if (!isPulling) {
        if (SceneObject* t = target.Get()) Face(*t);
        // Follows the facing only until the rope is built; from then on pullDir stays as SetUp
        // took it, even if the body turns.
        pullDir = GetTransform().Forward();
        return;
    }
    if (!retractRope) return;
    // The puller faces the object, so the negated direction pushes it away. The push doesn't
    // depend on the rope's length and goes on after the shortening has ended.
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->AddForce(-pullDir * currPullForce, ForceMode::Force);
    Rope* r = rope.Get();
    RopeCursor* cursor = ropeCursor.Get();
    if (r && cursor && r->RestLength() > retractedLength) {
        // The cursor is given the new total length, not the difference: a rest length of 3.0 at
        // speed 10 over a 0.02 s frame asks for 2.8.
        cursor->ChangeLength(r->RestLength() - currentRetractSpeed * Time().deltaTime);
    }
}

void RopePuller::OnPointerDown() {
    if (!isTapToThrowRope || pullerState != CAN_MAKE_ROPE) return;
    SetUp();
    pullerState = CAN_RETRACT;
}

void RopePuller::OnPointerHeld() {
    // A puller whose rope was handed over stays at CAN_MAKE_ROPE, so holding it neither speeds up
    // the reeling nor moves it.
    if (pullerState != CAN_RETRACT) return;
    currentRetractSpeed = ropeRetractSpeedFinal;
    GetTransform().Translate(Vec3::Back() * (moveBackSpeed * Time().deltaTime), Space::Self);
}

void RopePuller::OnPointerUp() {
    // Without the state test, releasing a handed-over puller would undo the speed that Retract
    // gave it.
    if (pullerState == CAN_RETRACT) currentRetractSpeed = ropeRetractSpeed;
}

void RopePuller::Retract() { currentRetractSpeed = ropeRetractSpeedFinal; }

void RopePuller::CutRope() {
    Rope* r = rope.Get();
    // A puller without a rope isn't marked as cut, so it can still build one later. The isCut test
    // keeps a repeated event from cutting the same rope twice.
    if (!r || isCut) return;
    isCut = true;
    RopeBuilder::CutInTheMiddle(*r);
}
