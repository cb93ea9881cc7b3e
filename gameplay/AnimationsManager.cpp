/*
 * Holds the clip list for the level's pullers and hands it out through the static Instance.
 * Loading checks that the first five entries exist, OnCreate publishes the manager, and
 * ClipsetController then asks for the list while it sets itself up.
 */
#include "gameplay/AnimationsManager.h"

#include "gameplay/AnimationType.h"
#include "gameplay/ClipsetController.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(AnimationsManager)

InstanceRef<AnimationsManager> AnimationsManager::Instance;

void AnimationsManager::Reflect(TypeBuilder<AnimationsManager>& type) {
    type.Doc("The clip list every puller shares, in ANIMATION_TYPE order: IDLE, PULL, FALL_DOWN, RUN, WIN "
             "(clip names of assets/anims).");
    type.Field("characterAnimations", &AnimationsManager::characterAnimations,
               "the pullers' clips in ANIMATION_TYPE order (at least five)");
    type.Validate([](const AnimationsManager& m, const ReadContext& ctx) {
        const auto& list = *m.characterAnimations.items;
        constexpr size_t kNeeded = 5;  // one per ANIMATION_TYPE
        // Has to come before the loop below, which reads the first five entries by index. A longer
        // list is accepted, and its further entries may be empty.
        if (list.size() < kNeeded) {
            ctx.Child("characterAnimations")
                .Fail("at least five clips (IDLE, PULL, FALL_DOWN, RUN, WIN)",
                      FieldCodec<AnimationClipList>::Write(m.characterAnimations));
        }
        for (size_t i = 0; i < kNeeded; ++i) {
            if (!list[i]) ctx.Child("characterAnimations").Child(i).Fail("a clip name", Json(nullptr));
        }
    });
}

// Set at creation because ClipsetController looks the manager up in its OnStart.
void AnimationsManager::OnCreate() { Instance = this; }

AnimationClipList AnimationsManager::ReturnAnimationList(const SceneObject& obj) const {
    if (obj.GetComponent<ClipsetController>()) return characterAnimations;
    return AnimationClipList{};
}
