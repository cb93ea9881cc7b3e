/*
 * Turns the state of a Bullet world after a step into enter, stay, exit and contact calls on
 * components. Detect compares what it finds with the sorted pair lists kept from the step before
 * and puts the resulting events into pending_; Deliver later empties that buffer and calls the
 * hooks. A pair is known by a 64-bit key made of two collider ids, and the merge and the binary
 * searches rely on both lists staying sorted by it. ColliderRemoved can take pairs out between the
 * two calls, so Deliver looks a trigger pair up again before an enter or stay. Handlers may switch
 * colliders off or destroy them, which is why events hold Ref handles that are resolved just
 * before use.
 */
#include "platform/physics/PhysicsEvents.h"

#include <algorithm>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

namespace {
// The first id takes the high 32 bits, so keys sort by a and then by b: ids 2 and 5 give
// 0x0000000200000005. The cast has to come before the shift, because shifting a 32-bit value by 32
// is undefined.
uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// Reads a's row of the matrix only: with a on layer 3 and b on layer 5 it tests bit 5 of
// layerCollisions[3].
bool LayersCollide(const PhysicsColliderEntry& a, const PhysicsColliderEntry& b) {
    return (a.layerCollisions[a.layer] >> b.layer) & 1u;
}

// Calls fn on every enabled component of the collider's object and of its body's object.
template <class Fn>
void ForEachReceiver(Collider& collider, Fn fn) {
    // The second slot is filled only when the body sits on another object, so components next to
    // both collider and body are not called twice.
    SceneObject* objects[2] = {&collider.Object(), nullptr};
    if (Rigidbody* rb = collider.AttachedRigidbody(); rb && &rb->Object() != objects[0]) objects[1] = &rb->Object();
    for (SceneObject* o : objects) {
        if (!o || !o->ActiveInHierarchy() || o->IsDestroyPending()) continue;
        o->ForEachComponent([&](Component& c) {
            // Tested again for each component, because the hook called just before may have
            // disabled this one or begun destroying the object.
            if (c.IsActiveAndEnabled() && !o->IsDestroyPending()) fn(c);
        });
    }
}

// Collects the colliders whose shapes touch one trigger.
struct TriggerQuery : btCollisionWorld::ContactResultCallback {
    const PhysicsColliderEntry& trigger;
    std::vector<PhysicsColliderEntry*>& found;

    TriggerQuery(const PhysicsColliderEntry& t, std::vector<PhysicsColliderEntry*>& out) : trigger(t), found(out) {}

    // Rejects whole objects before the narrow phase. Layers are not tested here, since a compound
    // body can carry several; DetectTriggers tests them for each collider found.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == trigger.object.get()) return false;
        // The user index must be tested before the pointer is cast: on a Body object the user
        // pointer leads to a different type of entry.
        if (!trigger.rigidbody && object->getUserIndex() == static_cast<int>(PhysicsObjectKind::Collider)) {
            // Static trigger against a static collider: neither side has a body.
            auto* other = static_cast<const PhysicsColliderEntry*>(object->getUserPointer());
            if (other && !other->rigidbody) return false;
        }
        return true;
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may pass the trigger as either wrapper, so the other side is found by comparing
        // collision objects.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == trigger.object.get() ? w1 : w0;
        // Compound bodies report their child shape here, so each collider of a body counts.
        auto* entry = static_cast<PhysicsColliderEntry*>(other->getCollisionShape()->getUserPointer());
        // This runs once per contact point, so the same entry can be pushed several times;
        // DetectTriggers removes the repeats by key. A shape without an entry, such as the
        // placeholder of a body with no solid collider, is skipped.
        if (entry && entry != &trigger) found.push_back(entry);
        return 0;
    }
};

struct FoundPair {
    uint64_t key;
    PhysicsColliderEntry* a;
    PhysicsColliderEntry* b;
};

struct FoundContact {
    uint64_t key;
    PhysicsColliderEntry* a;
    PhysicsColliderEntry* b;
    float distance;
    Vec3 pointOnB;
    Vec3 normalOnB;  // from b towards a
};
}  // namespace

// [SECTION] Detection

void PhysicsEvents::Detect(btCollisionWorld& world,
                           const std::vector<std::unique_ptr<PhysicsColliderEntry>>& colliders) {
    // Trigger events enter pending_ before contacts, and Deliver keeps that order.
    DetectTriggers(world, colliders);
    DetectContacts(world);
}

void PhysicsEvents::DetectTriggers(btCollisionWorld& world,
                                   const std::vector<std::unique_ptr<PhysicsColliderEntry>>& colliders) {
    std::vector<FoundPair> found;
    std::vector<PhysicsColliderEntry*> touching;
    for (const auto& t : colliders) {
        if (t->mode != ColliderMode::Trigger || !t->object) continue;
        touching.clear();
        TriggerQuery query(*t, touching);
        // Candidates come from the broadphase bounds and are then tested shape against shape, so
        // poses and bounds must be up to date when Detect is called.
        world.contactTest(t->object.get(), query);
        for (PhysicsColliderEntry* o : touching) {
            if (o->mode == ColliderMode::None || !LayersCollide(*t, *o)) continue;
            if (!t->rigidbody && !o->rigidbody) continue;
            // A trigger on a body also touches that body's own solid colliders, which must not
            // count as overlaps.
            if (t->rigidbody && t->rigidbody == o->rigidbody) continue;
            // Two triggers find each other twice: the pair is keyed by the lower id.
            bool bothTriggers = o->mode == ColliderMode::Trigger;
            // With one trigger in the pair, the trigger is a whatever the ids are: trigger 7 and
            // solid 3 give the key (7, 3). Triggers 7 and 3 give (3, 7) from both queries.
            PhysicsColliderEntry* a = bothTriggers && o->id < t->id ? o : t.get();
            PhysicsColliderEntry* b = a == t.get() ? o : t.get();
            found.push_back({PairKey(a->id, b->id), a, b});
        }
    }
    // std::unique removes only neighbouring repeats, and the merge below needs the same ascending
    // key order as triggerPairs_.
    std::sort(found.begin(), found.end(), [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const FoundPair& x, const FoundPair& y) { return x.key == y.key; }),
                found.end());

    std::vector<TriggerPair> next;
    next.reserve(found.size());
    // Kept in separate lists so that pending_ receives the events grouped by kind, whatever order
    // the merge meets the pairs in.
    std::vector<Event> exits, enters, stays;
    size_t i = 0;
    for (const FoundPair& f : found) {
        // Both lists ascend by key, so an old key below f.key has no partner among the new
        // overlaps and its pair has ended. Old keys 1, 4, 6 against found keys 4, 5: 1 exits, 4
        // goes on, 5 enters, and 6 exits in the loop after this one.
        while (i < triggerPairs_.size() && triggerPairs_[i].key < f.key) {
            if (triggerPairs_[i].entered)
                exits.push_back({Kind::Exit, triggerPairs_[i].key, triggerPairs_[i].a, triggerPairs_[i].b, {}, {}});
            ++i;
        }
        bool existing = i < triggerPairs_.size() && triggerPairs_[i].key == f.key;
        if (existing) {
            // The copy carries the entered flag over, so a continuing pair is still owed its exit.
            next.push_back(triggerPairs_[i]);
            ++i;
        } else {
            next.push_back({f.key, Ref<Collider>(f.a->collider), Ref<Collider>(f.b->collider), false});
            enters.push_back({Kind::Enter, f.key, next.back().a, next.back().b, {}, {}});
        }
        stays.push_back({Kind::Stay, f.key, next.back().a, next.back().b, {}, {}});
    }
    for (; i < triggerPairs_.size(); ++i) {
        if (triggerPairs_[i].entered)
            exits.push_back({Kind::Exit, triggerPairs_[i].key, triggerPairs_[i].a, triggerPairs_[i].b, {}, {}});
    }
    // next was filled in the order of found, so the list stays sorted for FindTriggerPair and for
    // the next merge.
    triggerPairs_ = std::move(next);
    for (auto* list : {&exits, &enters, &stays}) pending_.insert(pending_.end(), list->begin(), list->end());
}

void PhysicsEvents::DetectContacts(btCollisionWorld& world) {
    std::vector<FoundContact> found;
    btDispatcher* dispatcher = world.getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            // One body object can stand for several colliders, so the collider is looked up from
            // the object together with the child index stored in the point.
            PhysicsColliderEntry* c0 = ColliderOf(*o0, pt.m_index0);
            PhysicsColliderEntry* c1 = ColliderOf(*o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Ordered by id: a is the lower. Bullet's normal points from body 1 towards body 0.
            bool swap = c1->id < c0->id;
            FoundContact f;
            f.a = swap ? c1 : c0;
            f.b = swap ? c0 : c1;
            f.key = PairKey(f.a->id, f.b->id);
            f.distance = pt.getDistance();
            // Swapping the sides also swaps the surface point and flips the normal. With ids 9 and
            // 4 on bodies 0 and 1, a is 4 and b is 9, so the point on b is Bullet's point on A.
            f.pointOnB = FromBt(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            f.normalOnB = FromBt(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            found.push_back(f);
        }
    }
    // Per pair: the deepest point speaks for it (ties keep Bullet's order, which is itself
    // deterministic).
    std::stable_sort(found.begin(), found.end(), [](const FoundContact& x, const FoundContact& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    std::vector<uint64_t> next;
    for (size_t i = 0; i < found.size();) {
        const FoundContact& f = found[i];
        // Needs contactPairs_ sorted, which holds because next is filled in ascending key order.
        bool wasTouching = std::binary_search(contactPairs_.begin(), contactPairs_.end(), f.key);
        bool touching = f.distance <= kTouchDistance;
        // A pair that was touching is kept as long as it has a point at all, even beyond
        // kTouchDistance. Distances of 0.0005, 0.004 and 0.0008 in three steps therefore send one
        // contact, at the first step.
        if (wasTouching || touching) next.push_back(f.key);
        if (touching && !wasTouching) {
            pending_.push_back({Kind::Contact, f.key, Ref<Collider>(f.a->collider), Ref<Collider>(f.b->collider),
                                f.pointOnB, f.normalOnB});
        }
        while (i < found.size() && found[i].key == f.key) ++i;
    }
    contactPairs_ = std::move(next);
}

// [SECTION] Delivery

PhysicsEvents::TriggerPair* PhysicsEvents::FindTriggerPair(uint64_t key) {
    // The pointer returned is good only until triggerPairs_ next changes, so it must not be kept
    // across a hook call.
    auto it = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), key,
                               [](const TriggerPair& p, uint64_t k) { return p.key < k; });
    return it != triggerPairs_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsEvents::Deliver() {
    std::vector<Event> events;
    // The buffer is taken out first, so the loop walks a list that handlers cannot change.
    events.swap(pending_);
    for (const Event& e : events) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        switch (e.kind) {
            // Detect has already dropped this pair from triggerPairs_, so an exit goes out without
            // a lookup.
            case Kind::Exit: SendTrigger(Kind::Exit, *a, *b); break;
            case Kind::Enter:
            case Kind::Stay: {
                // A handler earlier in this delivery may have ended the pair (switched a side off).
                TriggerPair* pair = FindTriggerPair(e.key);
                if (!pair || !a->IsInSimulation() || !b->IsInSimulation()) break;
                if (e.kind == Kind::Enter) {
                    // Set before the hooks run: if a handler removes one of the colliders,
                    // ColliderRemoved must see that an exit is owed.
                    pair->entered = true;
                } else if (!pair->entered) {
                    // A pair whose enter was skipped gets no stay either, so a stay is not sent
                    // without an enter before it.
                    break;
                }
                SendTrigger(e.kind, *a, *b);
                break;
            }
            case Kind::Contact:
                if (a->IsInSimulation() && b->IsInSimulation()) SendContact(*a, *b, e.point, e.normal);
                break;
        }
    }
}

// The pairs leave the list first and their exits go out afterwards, because an exit handler can
// switch off another collider and so enter this method again. Id 5 matches the keys (5, 8) and (2,
// 5) alike.
void PhysicsEvents::ColliderRemoved(uint32_t id) {
    std::vector<TriggerPair> ended;
    std::erase_if(triggerPairs_, [&](const TriggerPair& p) {
        uint32_t a = static_cast<uint32_t>(p.key >> 32), b = static_cast<uint32_t>(p.key);
        if (a != id && b != id) return false;
        if (p.entered) ended.push_back(p);
        return true;
    });
    std::erase_if(contactPairs_, [&](uint64_t key) {
        return static_cast<uint32_t>(key >> 32) == id || static_cast<uint32_t>(key) == id;
    });
    if (scene_.IsUnloading()) return;
    for (const TriggerPair& p : ended) {
        // Both sides are resolved anew for each pair, since an earlier exit handler may have
        // destroyed one of them.
        if (Collider* a = p.a.Get(); a && p.b.Get()) SendTrigger(Kind::Exit, *a, *p.b.Get());
    }
}

void PhysicsEvents::SendTrigger(Kind kind, Collider& a, Collider& b) {
    auto hook = [kind](Component& c, Collider& other) {
        switch (kind) {
            case Kind::Enter: ComponentHooks::TriggerEnter(c, other); break;
            case Kind::Stay: ComponentHooks::TriggerStay(c, other); break;
            case Kind::Exit: ComponentHooks::TriggerExit(c, other); break;
            case Kind::Contact: break;
        }
    };
    // a and b are plain references that a handler can leave dangling; the Refs tell whether they
    // may still be used.
    Ref<Collider> ra(a), rb(b);
    ForEachReceiver(a, [&](Component& c) {
        if (Collider* o = rb.Get()) hook(c, *o);
    });
    if (!rb.Get() || !ra.Get()) return;
    // The second side hears of an enter or stay only while the pair still stands.
    if (kind != Kind::Exit && (!a.IsInSimulation() || !b.IsInSimulation())) return;
    ForEachReceiver(b, [&](Component& c) {
        if (Collider* o = ra.Get()) hook(c, *o);
    });
}

void PhysicsEvents::SendContact(Collider& a, Collider& b, Vec3 point, Vec3 normal) {
    auto contactFor = [](Collider& self, Collider& other, Vec3 p, Vec3 n) {
        Contact c;
        c.thisCollider = &self;
        c.otherCollider = &other;
        c.otherObject = &other.Object();
        c.otherRigidbody = other.AttachedRigidbody();
        c.otherBodyObject = c.otherRigidbody ? &c.otherRigidbody->Object() : nullptr;
        c.point = p;
        c.normal = n;
        return c;
    };
    Ref<Collider> ra(a), rb(b);
    Contact forA = contactFor(a, b, point, normal);
    ForEachReceiver(a, [&](Component& c) { ComponentHooks::Contact(c, forA); });
    if (!ra.Get() || !rb.Get()) return;
    // Each receiver gets a normal that points from the other collider towards its own, so b's is
    // the negated one. The point is the same for both.
    Contact forB = contactFor(b, a, point, -normal);
    ForEachReceiver(b, [&](Component& c) { ComponentHooks::Contact(c, forB); });
}
