/*
 * Runs a puller character as a state machine on pullerState, driven by presses, rope buttons,
 * level events and the public calls Cut, StopMoving and NoGroundBelowFeet. The rope is the
 * RopeHolder's work: this class calls its SetUp and writes its currentRetractSpeed, while OnUpdate
 * moves the character itself. A rope is thrown only from CAN_MAKE_ROPE, either by CreateRope,
 * which goes on to IS_RETRACTING, or by ClickRopeBtn, which goes to CAN_RETRACT. No method here
 * returns to CAN_MAKE_ROPE.
 */
#include "gameplay/RopePullerMain.h"

#include "common/EventManager.h"
#include "gameplay/AnimationType.h"
#include "gameplay/ClipsetController.h"
#include "gameplay/GoalTrigger.h"
#include "gameplay/InGameUI.h"
#include "gameplay/LevelData.h"
#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"
#include "gameplay/RopeGenerator.h"
#include "gameplay/RopeHolder.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CharacterRig.h"

using VORLA_COMMON::EventManager;

REGISTER_COMPONENT(RopePullerMain)

void RopePullerMain::Reflect(TypeBuilder<RopePullerMain>& type) {
    type.Doc("The rope puller. With isCreatedByUser it throws its rope on its first frame; otherwise a press on it, "
             "or the rope button of its colour, throws it. Needs on its object: ClipsetController (before this), "
             "RopeGenerator (before this), a kinematic Rigidbody, a collider; a child with RopeHolder.");
    type.Field("pullerState", &RopePullerMain::pullerState, "what the puller is doing");
    type.Field("ropePullerColor", &RopePullerMain::ropePullerColor, "the rope button colour it answers");
    type.Field("isCreatedByUser", &RopePullerMain::isCreatedByUser, "throws its rope on its first frame (tap-placed)");
    type.Field("lookTowardsObjectToPull", &RopePullerMain::lookTowardsObjectToPull,
               "faces the object while it has no rope");
    type.Field("isMoving", &RopePullerMain::isMoving, "walks forward once the level starts");
    type.Field("moveSpeed", &RopePullerMain::moveSpeed, "walking speed, units per second");
    type.Field("autoRetract", &RopePullerMain::autoRetract, "backs away from the object while hauling");
    type.Field("moveBackSpeed", &RopePullerMain::moveBackSpeed, "backing speed; grows as other pullers add ropes");
    type.Field("ropeHolder", &RopePullerMain::ropeHolder, "this puller's rope holder");
    type.Field("moveBackSpeedAddValue", &RopePullerMain::moveBackSpeedAddValue,
               "growth of moveBackSpeed per other rope");
    type.Field("skin", &RopePullerMain::skin, "the body, which takes LevelData.skinMat");
    type.Field("clipsetController", &RopePullerMain::clipsetController,
               "its animation controller (taken on the first frame)");
    type.Field("canMove", &RopePullerMain::canMove, "walking is allowed");
    type.Field("pullDir", &RopePullerMain::pullDir, "backing axis in its own frame");
}

void RopePullerMain::OnCreate() {
    onStarted = Callback::Bind<&RopePullerMain::Started>(this);
    onCleared = Callback::Bind<&RopePullerMain::Cleared>(this);
    onGameOver = Callback::Bind<&RopePullerMain::GameOver>(this);
    // These channels are static, not one per puller, so a handler also hears about other pullers'
    // ropes and buttons and has to filter by holder, colour or state.
    subscriptions_.Add(RopeHolder::OnAddedRope, RopeHolder::AddedRope::Bind<&RopePullerMain::AddedRope>(this));
    subscriptions_.Add(InGameUI::OnClickedRopeBtn, InGameUI::ClickedRopeBtn::Bind<&RopePullerMain::ClickRopeBtn>(this));
    subscriptions_.Add(InGameUI::OnUnClickedRopeBtn,
                       InGameUI::UnClickedRopeBtn::Bind<&RopePullerMain::UnClickRopeBtn>(this));
    subscriptions_.Add(GoalTrigger::OnCutRope, GoalTrigger::CutRope::Bind<&RopePullerMain::Cut>(this));
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
    EventManager::Listen(subscriptions_, LEVEL_CLEAR, onCleared);
    EventManager::Listen(subscriptions_, GAME_OVER, onGameOver);
}

void RopePullerMain::OnStart() {
    // Has to be taken before CreateRope, because Play does nothing without a controller and the
    // PULL animation would be lost.
    clipsetController = Ref<ClipsetController>(GetComponent<ClipsetController>());
    if (isCreatedByUser) CreateRope();
    if (LevelData* level = LevelData::Instance.Require("LevelData", "RopePullerMain")) {
        if (CharacterRig* body = skin.Get()) body->SetMaterial(level->skinMat);
    }
}

// Takes a plain integer, so the header needs no ANIMATION_TYPE. Without a controller it does
// nothing, and the callers' state changes still go ahead.
void RopePullerMain::Play(int32_t animation) {
    if (ClipsetController* c = clipsetController.Get()) c->PlayAnim(static_cast<ANIMATION_TYPE>(animation));
}

void RopePullerMain::FaceObject() {
    ObjectToPull* target = ObjectToPullManager::Current("RopePullerMain");
    if (!target) return;
    Transform& t = GetTransform();
    Vec3 p = target->GetTransform().Position();
    // Aims at the object's x and z but at the puller's own height, so it turns without tilting.
    // With the puller at height 2 and the object at 0, it looks at a point at height 2, and
    // walking or backing away stays level.
    t.LookAt({p.x, t.Position().y, p.z}, Vec3::Up());
}

void RopePullerMain::CreateRope() {
    // Each press on the puller ends up here, so this test is what stops a second press from
    // throwing again.
    if (pullerState != CAN_MAKE_ROPE) return;
    if (lookTowardsObjectToPull) FaceObject();
    // A direction in the puller's own frame, not in the world: OnUpdate applies it in Space::Self,
    // so its negative means backwards whichever way the character faces.
    pullDir = Vec3::Forward();
    if (RopeHolder* holder = ropeHolder.Get()) holder->SetUp();
    // Played after the holder's SetUp and before the state changes: if SetUp raises OnAddedRope at
    // once, AddedRope still sees CAN_MAKE_ROPE and plays IDLE, which PULL then replaces.
    Play(PULL);
    canMove = false;
    pullerState = IS_RETRACTING;
    isMoving = false;
}

void RopePullerMain::ClickRopeBtn(ROPE_PULLER_COLOR rColor, Callback callback) {
    if (rColor != ropePullerColor) return;
    RopeHolder* holder = ropeHolder.Get();
    // One call does one step. The call that throws the rope stops at CAN_RETRACT, and it takes
    // another call to reach IS_RETRACTING, where OnUpdate may back the puller away. In other
    // states the button has no effect.
    if (pullerState == CAN_RETRACT) {
        if (holder) holder->currentRetractSpeed = holder->ScaledRetractSpeed();
        pullerState = IS_RETRACTING;
    } else if (pullerState == CAN_MAKE_ROPE) {
        // Backs away along its facing, as a tapped puller does: with autoRetract a button's
        // puller hauls by backing away too, not only by reeling.
        pullDir = Vec3::Forward();
        if (holder) holder->SetUp();
        pullerState = CAN_RETRACT;
        Play(PULL);
        // Runs only on the call that throws, not when reeling starts or when the colour doesn't
        // match.
        callback();
    }
}

void RopePullerMain::UnClickRopeBtn(ROPE_PULLER_COLOR rColor) {
    // Only a hauling puller goes back to CAN_RETRACT. One that has reached PULLED_TO_MAX, fallen
    // or stopped keeps its state when the button is released.
    if (rColor != ropePullerColor || pullerState != IS_RETRACTING) return;
    pullerState = CAN_RETRACT;
    if (RopeHolder* holder = ropeHolder.Get()) holder->currentRetractSpeed = holder->ropeRetractSpeedFinal;
}

void RopePullerMain::AddedRope(Vec3, Ref<SceneObject> ropePuller) {
    RopeHolder* holder = ropeHolder.Get();
    // The object sent is compared with the holder's object, not with this puller's own. Only ropes
    // of others raise the speed: from 1, with an added value of 1, two other ropes make it 3.
    // Without a holder, every rope counts as another's.
    if (!holder || ropePuller.Get() != &holder->Object()) moveBackSpeed += moveBackSpeedAddValue;
    // Any rope ends the walking, this puller's or another's; clearing isMoving also keeps Started
    // from setting it off later.
    canMove = false;
    isMoving = false;
    if (pullerState == CAN_MAKE_ROPE) Play(IDLE);
}

void RopePullerMain::Cut() {
    // Pullers in other states, such as CAN_RETRACT, stay on their feet when this event comes.
    if (pullerState != IS_RETRACTING && pullerState != PULLED_TO_MAX) return;
    pullerState = FALL;
    Play(FALL_DOWN);
    Transform& t = GetTransform();
    Vec3 p = t.Position();
    if (LevelData* level = LevelData::Instance.Require("LevelData", "RopePullerMain")) {
        // The y value is used as the height itself and isn't added to the current one: 0.3 puts
        // the puller at height 0.3 wherever it stood. x and z are kept.
        t.SetPosition({p.x, level->pullerOffsetAfterFall.y, p.z});
    }
    Object().SetLayer(kFallenLayer);
}

void RopePullerMain::StopMoving() {
    // Leaving IS_RETRACTING is what ends the backing away in OnUpdate. The current state isn't
    // tested, so the caller has to choose the moment.
    pullerState = PULLED_TO_MAX;
    if (RopeHolder* holder = ropeHolder.Get()) holder->currentRetractSpeed = holder->ropeRetractSpeedPower;
}

void RopePullerMain::NoGroundBelowFeet() {
    pullerState = NOGROUND;
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        // Gravity doesn't move a kinematic body, and frozen axes would still hold a dynamic one,
        // so both have to be released for the fall.
        body->isKinematic = false;
        body->freezePositionX = body->freezePositionY = body->freezePositionZ = false;
        body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = false;
    }
    Object().SetLayer(kFallenLayer);
}

void RopePullerMain::Started() {
    // Pullers not set to walk ignore the start. So does one that has thrown its rope with
    // CreateRope, since that clears isMoving.
    if (!isMoving) return;
    Play(RUN);
    canMove = true;
}

void RopePullerMain::Cleared() {
    Play(WIN);
    // None of the press, button or cut handlers accepts STOP, so the puller no longer reacts to
    // them once the level has ended.
    pullerState = STOP;
}

void RopePullerMain::GameOver() {
    Play(FALL_DOWN);
    pullerState = STOP;
}

void RopePullerMain::OnUpdate() {
    // Only a standing puller keeps turning to the object; a walking one holds its heading.
    if (pullerState == CAN_MAKE_ROPE && !isMoving && lookTowardsObjectToPull) FaceObject();
    float dt = Time().deltaTime;
    if (autoRetract && pullerState == IS_RETRACTING)
        GetTransform().Translate(-pullDir * (moveBackSpeed * dt), Space::Self);
    // Needs both flags: isMoving says that this puller is a walker, and canMove that the start has
    // come and no rope has ended the walk.
    if (isMoving && canMove) GetTransform().Translate(Vec3::Forward() * (moveSpeed * dt), Space::Self);
}
