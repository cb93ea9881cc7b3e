/*
 * Keeps the puller budget and the active-rope count, and derives the tear threshold from the
 * latter. CreatePuller spends one puller, tells listeners and the interface, then counts a rope;
 * RopeCut takes a rope off. Both finish with ChooseTearThreshold, so currentRopeTearValue follows
 * each change they make to the count. Other components reach the record through Instance, set in
 * OnCreate, while the threshold gets its first value in OnStart.
 */
#include "gameplay/LevelData.h"

#include <limits>

#include "gameplay/InGameUI.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(LevelData)

InstanceRef<LevelData> LevelData::Instance;
Channel<> LevelData::NoMorePullersLeft;
Channel<Vec3> LevelData::OnPullerCreated;

void LevelData::Reflect(TypeBuilder<LevelData>& type) {
    type.Doc("The level's configuration record. The tear thresholds are strain ratios (current length / rest "
             "length; 1.0 is a rope at rest): ropeTearValue applies while fewer than two ropes are active, "
             "ropeTearValueIfMoreThanOneAttached from two on.");
    type.Field("pullerOffsetAfterFall", &LevelData::pullerOffsetAfterFall,
               "only y is used: the height a fallen puller is moved to");
    type.Field("ropeTearValue", &LevelData::ropeTearValue, "tear threshold while fewer than two ropes are active");
    type.Field("ropeTearValueIfMoreThanOneAttached", &LevelData::ropeTearValueIfMoreThanOneAttached,
               "tear threshold while two or more ropes are active");
    type.Field("numOfPuller", &LevelData::numOfPuller, "pullers the player may still place; counts down");
    type.Field("pullerTemplate", &LevelData::pullerTemplate, "the puller template a tap instantiates");
    type.Field("isRopeCuttingNeededLevel", &LevelData::isRopeCuttingNeededLevel,
               "the start tap shows the rope-cut button instead of the tutorial prompt");
    type.Field("ropeCutWaitTimeOnStretchedToLimit", &LevelData::ropeCutWaitTimeOnStretchedToLimit,
               "seconds a rope over its threshold waits before it snaps");
    type.Field("tutorialText", &LevelData::tutorialText, "text of the tutorial prompt");
    type.Field("scalePullerIconCanvas", &LevelData::scalePullerIconCanvas,
               "scale of the puller-icon canvas at level start");
    type.Field("levelText", &LevelData::levelText, "the level caption of the in-level interface");
    type.Field("skinMat", &LevelData::skinMat, "material every puller's skin takes");
    type.Field("numberOnActiveRopes", &LevelData::numberOnActiveRopes, "active ropes: placed pullers minus cut ropes");
    type.Field("currentRopeTearValue", &LevelData::currentRopeTearValue, "the tear threshold in force");
    type.Method("RopeCut", &LevelData::RopeCut, "a rope was cut: one active rope fewer");
    type.Method("CreatePuller", &LevelData::CreatePuller, "place a puller at this point while the budget lasts");
}

void LevelData::OnCreate() { Instance = this; }

// Takes the value for fewer than two ropes without looking at numberOnActiveRopes; the count first
// matters at the next placement or cut.
void LevelData::OnStart() { currentRopeTearValue = ropeTearValue; }

void LevelData::ChooseTearThreshold() {
    // Going from one rope to two switches to ropeTearValueIfMoreThanOneAttached, and a cut back to
    // one restores ropeTearValue. Zero and negative counts also use ropeTearValue.
    currentRopeTearValue = numberOnActiveRopes < 2 ? ropeTearValue : ropeTearValueIfMoreThanOneAttached;
}

void LevelData::RopeCut() {
    // Not clamped at zero: ropes of pre-placed pullers lower the count without having raised it.
    if (numberOnActiveRopes > std::numeric_limits<int32_t>::min()) --numberOnActiveRopes;
    ChooseTearThreshold();
}

void LevelData::CreatePuller(Vec3 pos) {
    // Keeps the budget from going below zero. A level that starts at 0 stops here on every tap, so
    // it doesn't raise NoMorePullersLeft from this method.
    if (numOfPuller < 1) return;
    // The root is tested first because its rotation is read for the new puller; only the position
    // comes from the tap.
    SceneObject* puller = pullerTemplate.root ? GetScene().Instantiate(pullerTemplate, pos,
                                                                       pullerTemplate.root->GetTransform().Rotation())
                                              : nullptr;
    // Returning before the budget is touched means that a failed placement costs the player
    // nothing and raises no event.
    if (!puller) {
        Log::Error("LevelData: pullerTemplate is not set; no puller placed");
        return;
    }
    --numOfPuller;
    // Raised after the budget drops but before the rope count and threshold change: for the first
    // of two pullers, a listener called during the raise reads numOfPuller 1 and
    // numberOnActiveRopes still 0.
    OnPullerCreated.Raise(pos);
    if (InGameUI* ui = InGameUI::Instance.Require("InGameUI", "LevelData")) ui->UpdatePeopleCountText(numOfPuller);
    if (numOfPuller == 0) NoMorePullersLeft.Raise();
    // The limit checks here and in RopeCut prevent signed overflow, which is undefined in C++; at
    // the limit the count just stays put.
    if (numberOnActiveRopes < std::numeric_limits<int32_t>::max()) ++numberOnActiveRopes;
    ChooseTearThreshold();
}
