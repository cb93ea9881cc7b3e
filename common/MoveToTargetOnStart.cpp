/*
 * Hands the whole move to a tween started once in OnStart; the component has no update of its own
 * and keeps no progress.
 */
#include "common/MoveToTargetOnStart.h"

#include "platform/anim/Tween.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(MoveToTargetOnStart)

void MoveToTargetOnStart::Reflect(TypeBuilder<MoveToTargetOnStart>& type) {
    type.Doc("Before its first frame, moves its object from where it stands to the target's position over time "
             "seconds of game time, at constant speed (the target's later moves are not followed).");
    type.Field("target", &MoveToTargetOnStart::target, "where to go (its position at the start)");
    type.Field("time", &MoveToTargetOnStart::time, "seconds the move takes");
    type.Validate([](const MoveToTargetOnStart& m, const ReadContext& ctx) {
        // Only a negative time is rejected: -0.5 fails the read, while 0, the default, passes.
        if (m.time < 0.0f) ctx.Child("time").Fail("0 or more seconds", m.time);
    });
}

void MoveToTargetOnStart::OnStart() {
    SceneObject* to = target.Get();
    // Without a target no tween is started, so the object stays where it stands.
    if (!to) {
        Log::Error(Object().Path() + ": MoveToTargetOnStart has no target to move to");
        return;
    }
    // The target's position is read here, once, which is why its later moves have no effect.
    Tween::MoveTo(Object(), to->GetTransform().Position(), time).SetEase(Ease::Linear);
}
