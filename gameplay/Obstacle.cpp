/*
 * Turns a touch by the main object into a lost level, a crash signal carrying its position, and a
 * visible effect.
 */
#include "gameplay/Obstacle.h"

#include "common/EventManager.h"
#include "common/GameStateManager.h"
#include "gameplay/GoalTrigger.h"
#include "platform/physics/Contact.h"

using VORLA_COMMON::EventManager;
using VORLA_COMMON::GameStateManager;

REGISTER_COMPONENT(Obstacle)

Channel<Vec3> Obstacle::OnCrashed;

void Obstacle::Reflect(TypeBuilder<Obstacle>& type) {
    type.Doc("A hazard, on an object with a solid collider: the object tagged \"MainObject\" (the one carrying its "
             "rigid body) touching it raises GAME_OVER and shows particleFX. It doesn't look at the game state.");
    type.Field("particleFX", &Obstacle::particleFX, "crash effect, activated on the crash (may be empty)");
}

void Obstacle::OnContact(const Contact& contact) {
    // The body's object is preferred because the collider touched may sit on a child without the
    // tag.
    SceneObject* other = contact.otherBodyObject ? contact.otherBodyObject : contact.otherObject;
    if (!other || other->tag != GoalTrigger::kMainObjectTag) return;
    // Only the crash that ends the level is worth a show; later bumps of the lost crate aren't.
    GameStateManager* state = GameStateManager::Instance.Get();
    // Must be read before GAME_OVER is raised, since a listener may change the state. The saved
    // answer gates only the crash signal; the event and the effect follow any touch by the main
    // object.
    bool ends = state && state->gameState == VORLA_COMMON::GAME_ACTIVE;
    EventManager::TriggerEvent(GAME_OVER);
    if (ends) OnCrashed.Raise(other->GetTransform().Position());
    if (SceneObject* fx = particleFX.Get()) fx->SetActive(true);
}
