#include "gameplay/Obstacle.h"

#include "common/EventManager.h"
#include "gameplay/GoalTrigger.h"
#include "platform/physics/Contact.h"

using VORLA_COMMON::EventManager;

REGISTER_COMPONENT(Obstacle)

void Obstacle::Reflect(TypeBuilder<Obstacle>& type) {
    type.Doc("A hazard, on an object with a solid collider: the object tagged \"MainObject\" (the one carrying its "
             "rigid body) touching it raises GAME_OVER and shows particleFX. It doesn't look at the game state.");
    type.Field("particleFX", &Obstacle::particleFX, "crash effect, activated on the crash (may be empty)");
}

void Obstacle::OnContact(const Contact& contact) {
    SceneObject* other = contact.otherBodyObject ? contact.otherBodyObject : contact.otherObject;
    if (!other || other->tag != GoalTrigger::kMainObjectTag) return;
    EventManager::TriggerEvent(GAME_OVER);
    if (SceneObject* fx = particleFX.Get()) fx->SetActive(true);
}
