/*
 * Checks how pullers get and play their animation clips. One AnimationsManager owns the list, and
 * set-up gives each ClipsetController that same list, so the tests compare list identity as well
 * as clip names. The controller tests load one small scene and run a frame before looking, then
 * compare the controller's state with what its AnimationPlayer reports. The manager's own test
 * stops earlier: a bad list has to make loading itself throw.
 */
#include <gtest/gtest.h>

#include "gameplay/AnimationsManager.h"
#include "gameplay/ClipsetController.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/AnimationState.h"
#include "platform/core/Log.h"
#include "platform/scene/LoadError.h"
#include "tests/support/TestEngine.h"

namespace {
// The order matters: an animation type indexes straight into this list, as `items[WIN]` does
// below, so moving an entry pairs types with the wrong clips.
const char* kClips = R"("characterAnimations": ["IDLE", "PULL", "FALL_DOWN", "RUN", "WIN"])";

// `manager` is spliced in as raw JSON after the type. An empty string drops the comma too, which
// keeps the JSON valid and leaves the manager without a list. Managers has to stay the first
// object, since the load-error test looks for its position in the path.
std::string Pullers(const std::string& manager = kClips) {
    return R"({ "objects": [
      { "name": "Managers", "components": [ { "type": "AnimationsManager")" +
           (manager.empty() ? "" : ", " + manager) + R"( } ] },
      { "name": "A", "components": [ { "type": "CharacterRig" }, { "type": "AnimationPlayer" }, { "type": "ClipsetController" } ] },
      { "name": "B", "components": [ { "type": "CharacterRig" }, { "type": "AnimationPlayer" }, { "type": "ClipsetController" } ] },
      { "name": "Plain", "components": [ { "type": "AnimationPlayer" } ] } ] })";
}
ClipsetController* Controller(Scene& s, const char* name) {
    return s.FindObject(name)->GetComponent<ClipsetController>();
}
}  // namespace

// Set-up takes the manager's own list (shared by every puller) and plays IDLE before the first
// frame; an object without a controller gets a new empty list.
TEST(ClipsetController, SetUpSharesTheListAndPlaysIdle) {
    TestEngine t;
    Scene& s = t.Load(Pullers());
    t.RunFrame();
    AnimationsManager* m = AnimationsManager::Instance.Get();
    ClipsetController* a = Controller(s, "A");
    ClipsetController* b = Controller(s, "B");
    EXPECT_TRUE(a->animationClips.SharesWith(m->characterAnimations));
    EXPECT_TRUE(b->animationClips.SharesWith(m->characterAnimations));
    ASSERT_TRUE(a->clipsetState);
    EXPECT_EQ(a->clipsetState->clip.Name(), "IDLE");
    EXPECT_EQ(a->clipsetComponent.Get(), s.FindObject("A")->GetComponent<AnimationPlayer>());

    AnimationClipList none = m->ReturnAnimationList(*s.FindObject("Plain"));
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_FALSE(none.SharesWith(m->characterAnimations));

    // Replacing a clip in the manager's list changes it for every puller.
    (*m->characterAnimations.items)[WIN] = {AnimationClip::Load("IDLE")};
    // Both controllers have to look up the replaced entry; a private copy of the list would still
    // give WIN.
    a->PlayAnim(WIN);
    b->PlayAnim(WIN);
    EXPECT_EQ(a->clipsetState->clip.Name(), "IDLE");
    EXPECT_EQ(b->clipsetState->clip.Name(), "IDLE");

    a->PlayAnim(FALL_DOWN);
    EXPECT_EQ(s.FindObject("A")->GetComponent<AnimationPlayer>()->CurrentClipName(), "FALL_DOWN");
    // The controller holds the player's current state object itself, not an equal one.
    EXPECT_EQ(a->clipsetState, s.FindObject("A")->GetComponent<AnimationPlayer>()->CurrentState());
}

// A controller set up with an object that has none gets no clips: it plays nothing (and says so).
TEST(ClipsetController, SetUpWithAnObjectWithoutControllerPlaysNothing) {
    TestEngine t;
    Scene& s = t.Load(Pullers());
    t.RunFrame();
    ClipsetController* a = Controller(s, "A");
    std::shared_ptr<AnimationState> before = a->clipsetState;
    LogCapture log;
    Log::SetQuiet(true);
    a->SetUp(*s.FindObject("Plain"));
    a->PlayAnim(PULL);
    Log::SetQuiet(false);
    // The empty list replaced the shared one, yet the old state stays and IDLE goes on playing.
    // Two messages are expected because SetUp tries IDLE by itself before PlayAnim asks for PULL.
    EXPECT_EQ(a->animationClips.Size(), 0u);
    EXPECT_EQ(a->clipsetState, before);
    EXPECT_EQ(s.FindObject("A")->GetComponent<AnimationPlayer>()->CurrentClipName(), "IDLE");
    EXPECT_TRUE(log.Contains("no clip for IDLE"));
    EXPECT_TRUE(log.Contains("no clip for PULL"));
}

// A copied puller shares the manager's list once set up; a copied manager does not share its list.
TEST(ClipsetController, InstantiatedPullersShareTheLevelsList) {
    TestEngine t;
    Scene& s = t.Load(Pullers());
    t.RunFrame();
    SceneObject* copy = s.Instantiate(*s.FindObject("A"));
    t.RunFrame();
    EXPECT_TRUE(copy->GetComponent<ClipsetController>()->animationClips.SharesWith(
        AnimationsManager::Instance.Get()->characterAnimations));
    EXPECT_EQ(copy->GetComponent<AnimationPlayer>()->CurrentClipName(), "IDLE");
    // No frame runs after this copy, so its list must already be separate when Instantiate
    // returns.
    SceneObject* managerCopy = s.Instantiate(*s.FindObject("Managers"));
    EXPECT_FALSE(managerCopy->GetComponent<AnimationsManager>()->characterAnimations.SharesWith(
        Controller(s, "A")->animationClips));
}

TEST(AnimationsManager, NeedsAClipForEveryAnimationType) {
    // One clip short, a null in the middle, and no list at all.
    for (const char* bad : {R"("characterAnimations": ["IDLE", "PULL", "FALL_DOWN", "RUN"])",
                            R"("characterAnimations": ["IDLE", "PULL", null, "RUN", "WIN"])", ""}) {
        TestEngine t;
        try {
            t.Load(Pullers(bad));
            ADD_FAILURE() << bad;
        } catch (const LoadError& e) {
            // A substring match, so a longer path that goes on to name the bad entry passes as
            // well.
            EXPECT_NE(std::string(e.what()).find("/objects/0/components/0/characterAnimations"), std::string::npos)
                << e.what();
        }
    }
}
