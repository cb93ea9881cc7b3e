#pragma once
// Internal to platform/physics: finds trigger overlaps and beginning contacts after each step,
// buffers them, and delivers them to the components of both sides.
//
// Triggers: a pair (trigger, other collider) overlaps when Bullet's narrow phase finds the
// shapes touching, their layers collide and at least one side belongs to a rigid body (two
// colliders of one body never pair). A new pair gets OnTriggerEnter, every overlapping pair —
// new ones included — OnTriggerStay at every step, and a pair that ended OnTriggerExit. When a
// collider is switched off or destroyed, its pairs end at once and their exits are delivered
// right then, while both sides still exist; the side that went away is inactive by then and
// gets no hooks, the side that stays does.
//
// Contacts: a pair of solid colliders begins when a contact point of theirs comes within
// kTouchDistance; it lasts while Bullet keeps a contact point for it. OnContact goes out when it
// begins.
//
// Each side's hooks go to its collider's object and, when the collider belongs to a rigid body
// on another object (an ancestor), to that object too: to every component that is enabled on
// an active object, in component order.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsEntries.h"

class Scene;

class PhysicsEvents {
public:
    static constexpr float kTouchDistance = 0.001f;

    explicit PhysicsEvents(Scene& scene) : scene_(scene) {}

    // After a step: trigger overlaps from contact queries of every trigger, contacts from the
    // step's manifolds. Trigger objects must be at their current poses.
    void Detect(btCollisionWorld& world, const std::vector<std::unique_ptr<PhysicsColliderEntry>>& colliders);
    // Delivers what Detect buffered: exits, enters, stays, then contacts.
    void Deliver();
    // The collider with this id left the simulation: its trigger pairs end and their exits are
    // delivered now (unless the scene is unloading); its contact pairs are forgotten.
    void ColliderRemoved(uint32_t id);

private:
    enum class Kind { Exit, Enter, Stay, Contact };
    struct TriggerPair {
        uint64_t key;
        Ref<Collider> a, b;
        bool entered;  // its OnTriggerEnter went out, so it is owed an exit
    };
    struct Event {
        Kind kind;
        uint64_t key;
        Ref<Collider> a, b;
        Vec3 point;   // contacts: on b
        Vec3 normal;  // contacts: from b towards a
    };

    void DetectTriggers(btCollisionWorld& world, const std::vector<std::unique_ptr<PhysicsColliderEntry>>& colliders);
    void DetectContacts(btCollisionWorld& world);
    TriggerPair* FindTriggerPair(uint64_t key);
    void SendTrigger(Kind kind, Collider& a, Collider& b);
    void SendContact(Collider& a, Collider& b, Vec3 point, Vec3 normal);

    Scene& scene_;
    std::vector<TriggerPair> triggerPairs_;  // sorted by key
    std::vector<uint64_t> contactPairs_;     // sorted
    std::vector<Event> pending_;
};
