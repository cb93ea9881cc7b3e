/*
 * Mirrors the scene's enabled colliders and rigid bodies into a Bullet world, steps it and copies
 * the results back to the components. Registering only creates an entry; Sync later compares each
 * entry with its component and builds, moves or rebuilds the Bullet side where they differ. A step
 * runs Sync, applies the pending forces, simulates, writes poses and velocities back, and then
 * detects events, which are delivered by a separate call. Ray casts test the engine's own shape
 * data from current transforms, while sweeps and contact queries rely on what Bullet was last
 * given.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsEntries.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeRaycast.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/Scene.h"

// [SECTION] Bullet callbacks
//
// Bullet offers these hooks as process-wide function pointers. They are pure functions of the
// shapes' entries (no game code, no state of their own), so every world can share them.

namespace {
constexpr float kMinSize = 1e-4f;     // shapes never collapse to zero (a scale of 0)
constexpr float kMinMass = 1e-7f;     // the smallest mass a dynamic body is given
constexpr float kSleepSpeed = 0.05f;  // m/s and rad/s under which a body may fall asleep

// Compound shapes and the placeholder sphere carry no user pointer, so they give null here;
// callers must allow for that.
const PhysicsColliderEntry* EntryOf(const btCollisionShape* shape) {
    return shape ? static_cast<const PhysicsColliderEntry*>(shape->getUserPointer()) : nullptr;
}

bool EntriesCollide(const PhysicsColliderEntry& a, const PhysicsColliderEntry& b) {
    // With a on layer 2 and b on layer 5, this reads bit 5 of row 2.
    return (a.layerCollisions[a.layer] >> b.layer) & 1u;
}

// Per-collider layers inside compound bodies: Bullet asks before testing each child pair.
bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    const PhysicsColliderEntry* ea = EntryOf(a);
    const PhysicsColliderEntry* eb = EntryOf(b);
    // A shape without an entry has no layer to judge by, so the pair is let through.
    return !ea || !eb || EntriesCollide(*ea, *eb);
}

// Per-collider materials, combined as the mean of both sides.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const PhysicsColliderEntry* e0 = EntryOf(w0->getCollisionShape());
    const PhysicsColliderEntry* e1 = EntryOf(w1->getCollisionShape());
    if (e0 && e1) {
        // Friction of 0.6 against 0.2 gives 0.4. The clamps matter because fields written at run
        // time do not pass through the checks in Collider::Reflect.
        cp.m_combinedFriction = std::max(0.0f, (e0->collider->friction + e1->collider->friction) * 0.5f);
        cp.m_combinedRestitution = std::clamp((e0->collider->bounciness + e1->collider->bounciness) * 0.5f, 0.0f, 1.0f);
    }
    return true;
}

// The layers an object may collide with others on, as a bit set. A body has one bit for each layer
// among its solid colliders, a static collider has one bit, and a trigger has none, which is what
// keeps triggers out of every pair.
uint32_t LayerBitsOf(const btCollisionObject& o) {
    void* p = o.getUserPointer();
    if (!p) return 0;
    if (o.getUserIndex() == static_cast<int>(PhysicsObjectKind::Body))
        return static_cast<PhysicsBodyEntry*>(p)->layerBits;
    auto* e = static_cast<PhysicsColliderEntry*>(p);
    return e->mode == ColliderMode::StaticSolid ? 1u << e->layer : 0u;
}

// Which pairs of objects Bullet considers at all: never a trigger (triggers are queried after
// the step), never two static colliders, and only layers that the matrix lets collide.
struct PairFilter : btOverlapFilterCallback {
    const uint32_t* layerCollisions = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        bool body0 = o0->getUserIndex() == static_cast<int>(PhysicsObjectKind::Body);
        bool body1 = o1->getUserIndex() == static_cast<int>(PhysicsObjectKind::Body);
        // Static colliders and triggers both carry the Collider kind, so at least one side has to
        // be a body.
        if (!body0 && !body1) return false;
        uint32_t bits0 = LayerBitsOf(*o0), bits1 = LayerBitsOf(*o1);
        // Clears the lowest set bit each round, so bits 1001 visit layers 0 and 3. Only the rows
        // of the first object's layers are read, which relies on the matrix being symmetric. A
        // body without solid colliders has no bits and never pairs.
        for (uint32_t rest = bits0; rest; rest &= rest - 1) {
            int layer = std::countr_zero(rest);
            if (layerCollisions[layer] & bits1) return true;
        }
        return false;
    }
};

// Wakes the dynamic bodies whose bounds overlap a region (a static collider moved or left).
struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == static_cast<int>(PhysicsObjectKind::Body) && !o->isStaticOrKinematicObject()) {
            // Forced, so that a sleeping body wakes and can react to the change.
            o->activate(true);
        }
        return true;
    }
};

float Volume(const ShapeKey& k) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (k.shape) {
        case ColliderShape::Box: return 8.0f * k.halfExtents.x * k.halfExtents.y * k.halfExtents.z;
        case ColliderShape::Sphere: return 4.0f / 3.0f * pi * k.radius * k.radius * k.radius;
        case ColliderShape::Capsule:
            // A cylinder as long as the distance between the cap centres, plus the two caps, which
            // make one whole sphere.
            return pi * k.radius * k.radius * 2.0f * k.halfHeight + 4.0f / 3.0f * pi * k.radius * k.radius * k.radius;
    }
    return 0.0f;
}

// The key must depend only on sizes the shape uses, since any difference makes SyncCollider
// replace the Bullet shape. Sizes are raised to kMinSize here, so volumes stay above zero for the
// mass shares.
ShapeKey KeyOf(const ColliderInfo& info) {
    ShapeKey k;
    k.shape = info.shape;
    k.halfExtents = Max(info.halfExtents, {kMinSize, kMinSize, kMinSize});
    k.radius = std::max(info.radius, kMinSize);
    k.halfHeight = info.halfHeight;
    k.direction = info.direction;
    // The sizes that do not apply are set to fixed values, so leftovers in them cannot trigger a
    // rebuild.
    if (info.shape != ColliderShape::Box) k.halfExtents = {};
    if (info.shape == ColliderShape::Box) k.radius = 0.0f;
    return k;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    std::unique_ptr<btConvexInternalShape> s;
    switch (k.shape) {
        case ColliderShape::Box:
            // Bullet keeps the box's outer size and shrinks its margin for thin boxes by itself.
            s = std::make_unique<btBoxShape>(ToBt(k.halfExtents));
            break;
        case ColliderShape::Sphere: s = std::make_unique<btSphereShape>(k.radius); break;
        case ColliderShape::Capsule: {
            // Bullet's capsule height is the distance between the cap centres, without the caps:
            // radius 0.5 and halfHeight 0.5 give h = 1 and a total length of 2.
            float h = 2.0f * k.halfHeight;
            if (k.direction == 0) {
                s = std::make_unique<btCapsuleShapeX>(k.radius, h);
            } else if (k.direction == 2) {
                s = std::make_unique<btCapsuleShapeZ>(k.radius, h);
            } else {
                // Bullet's plain capsule stands along y, which also serves any direction other
                // than 0 and 2.
                s = std::make_unique<btCapsuleShape>(k.radius, h);
            }
            break;
        }
    }
    return s;
}

// v with the locked world axes zeroed.
Vec3 Masked(Vec3 v, Vec3 factor) { return Scale(v, factor); }

// Bullet damps by (1 - d)^dt per step; drag means v /= (1 + drag·dt) per step.
float BulletDamping(float drag, float dt) {
    // The negated test also turns a NaN drag into no damping.
    if (!(drag > 0.0f) || dt <= 0.0f) return 0.0f;
    // Solving (1 - d)^dt = 1 / (1 + drag * dt) for d. With drag 1 and dt 0.02, d is 1 - 1.02^-50,
    // about 0.628, and one step then divides the speed by 1.02.
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}
}  // namespace

// [SECTION] The world

struct PhysicsWorld::Impl {
    Scene& scene;
    const ProjectSettings& project;
    // Declaration order matters: the Bullet world goes first on destruction (it detaches the
    // objects still in it), the objects next, the services it used last.
    btDefaultCollisionConfiguration configuration;
    // Keeps a pointer to the configuration, which therefore has to be declared before it.
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    // Entries are appended with rising ids and erased in place, so the vector stays sorted without
    // a sort. Syncing and ray casts walk it in this order.
    std::vector<std::unique_ptr<PhysicsColliderEntry>> colliders;  // by id
    std::vector<std::unique_ptr<PhysicsBodyEntry>> bodies;         // by id
    // Shapes of removed colliders that a body's compound may still hold until its rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PhysicsEvents events;
    std::vector<ColliderInfo> colliderInfos;
    // Shared by colliders and bodies and never reused, so an id names one registration for the
    // life of the world.
    uint32_t nextId = 1;
    int64_t steps = 0;
    // A ring of the latest ray casts: Raycast is a query, so remembering them changes nothing.
    mutable std::array<PhysicsWorld::CastRay, PhysicsWorld::kRecentRays> rays{};
    mutable size_t raysCast = 0;

    explicit Impl(Scene& s) : scene(s), project(s.GetEngine().Project()), events(s) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        world->setGravity(ToBt(project.gravity));
        // Bullet then refreshes the bounds of active objects only. Anything moved by hand must
        // have its bounds updated by hand, as MoveStandalone does.
        world->setForceUpdateAllAabbs(false);
        // A plain pointer into the project settings, also stored in each collider entry: the
        // matrix must stay where it is while this world lives.
        filter.layerCollisions = project.layerCollisions.data();
        world->getPairCache()->setOverlapFilterCallback(&filter);
        // Each world stores the same functions in these process-wide pointers, so creating a
        // further world changes nothing for the others.
        gContactAddedCallback = &CombineMaterials;
        gCompoundChildShapePairCallback = &ChildShapesMayTouch;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
    }

    ~Impl() {
        // Components that are still registered drop their pointers to entries about to be freed.
        // This reads through the entries, so those components must still exist.
        for (auto& c : colliders) c->collider->entry_ = nullptr;
        for (auto& b : bodies) b->rb->entry_ = nullptr;
        world.reset();
    }

    // Uses the shape and pose the object holds at the call, so it has to run before a move to wake
    // the old surroundings and after it to wake the new ones. It also works on an object that has
    // just left the world, as long as its shape is alive.
    void WakeAround(const btCollisionObject& o) {
        btVector3 mn, mx;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
        WakeCallback wake;
        broadphase.aabbTest(mn, mx, wake);
    }

    btTransform BodyTransform(const PhysicsBodyEntry& b, Vec3 p, Quat q) const {
        // Bullet places a body by its centre of mass, the engine by the object's origin. An
        // unrotated object at (0, 1, 0) with its centre of mass at (0, 0.5, 0) sits at (0, 1.5, 0)
        // in Bullet; WriteBack does the reverse.
        return ToBt(p + q * b.centerOfMass, q);
    }

    static Vec3 LinearFactorOf(const Rigidbody& rb) {
        // Bullet multiplies by these factors, so 0 locks an axis and 1 leaves it free.
        return {rb.freezePositionX ? 0.0f : 1.0f, rb.freezePositionY ? 0.0f : 1.0f, rb.freezePositionZ ? 0.0f : 1.0f};
    }
    static Vec3 AngularFactorOf(const Rigidbody& rb) {
        return {rb.freezeRotationX ? 0.0f : 1.0f, rb.freezeRotationY ? 0.0f : 1.0f, rb.freezeRotationZ ? 0.0f : 1.0f};
    }
    // Bullet takes a mass of 0 to mean immovable, so zero, negative and NaN masses become the
    // small minimum.
    static float EffectiveMass(const Rigidbody& rb) { return rb.mass > kMinMass ? rb.mass : kMinMass; }

    // [SECTION] Colliders

    // The collider's pose in its body object's frame (unscaled, rotated with the object): the
    // local transforms are composed up the hierarchy, never derived back from world poses, so
    // an unchanged hierarchy gives bit-identical results at every step.
    static void LocalPoseInBody(const Collider& c, const SceneObject& bodyObject, Vec3& position, Quat& rotation) {
        position = c.center;
        rotation = Quat::Identity();
        const SceneObject* o = &c.Object();
        for (; o && o != &bodyObject; o = o->Parent()) {
            const Transform& t = o->GetTransform();
            // A centre of (0.5, 0, 0) on a child at (1, 0, 0) with scale 2 becomes (2, 0, 0) in
            // the parent's frame.
            position = t.LocalPosition() + t.LocalRotation() * Scale(t.LocalScale(), position);
            rotation = t.LocalRotation() * rotation;
        }
        // The loop stops short of the body object, whose world scale is applied here. Its rotation
        // and position are left out because the Bullet body's transform carries them.
        position = Scale(bodyObject.GetTransform().LossyScale(), position);
    }

    // Takes the collider out of Bullet according to the mode it was placed in, and leaves it in
    // mode None. The shape and its key stay, so Attach can use them again when only the mode, body
    // or layer changed.
    void Detach(PhysicsColliderEntry& e) {
        switch (e.mode) {
            case ColliderMode::BodyChild:
                std::erase(e.body->children, &e);
                // The body's current Bullet shape still refers to this child until the rebuild, so
                // the caller must keep the child's shape alive until then.
                e.body->needsRebuild = true;
                break;
            case ColliderMode::StaticSolid:
                world->removeRigidBody(static_cast<btRigidBody*>(e.object.get()));
                // Bodies resting on this collider may be asleep and would otherwise hang in the
                // air.
                WakeAround(*e.object);
                break;
            case ColliderMode::Trigger: world->removeCollisionObject(e.object.get()); break;
            case ColliderMode::None: break;
        }
        // Frees the Bullet object, which is why it was taken out of the world first.
        e.object.reset();
        e.body = nullptr;
        e.mode = ColliderMode::None;
    }

    void Attach(PhysicsColliderEntry& e, ColliderMode mode, PhysicsBodyEntry* body, const ColliderInfo& info) {
        // Set before anything enters the world: LayerBitsOf reads the mode when pairs are formed
        // and gives a static collider no layers while it is still None.
        e.mode = mode;
        if (mode == ColliderMode::BodyChild) {
            e.body = body;
            LocalPoseInBody(*e.collider, body->rb->Object(), e.localPosition, e.localRotation);
            // Keeps the children sorted by id whatever order they attach in. Rebuild adds child
            // shapes in this order, and ColliderOf depends on the indices matching.
            auto it = std::lower_bound(body->children.begin(), body->children.end(), &e,
                                       [](const PhysicsColliderEntry* a, const PhysicsColliderEntry* b) {
                                           return a->id < b->id;
                                       });
            body->children.insert(it, &e);
            // Nothing enters Bullet here for a child; the body takes on its shape in Rebuild.
            body->needsRebuild = true;
            return;
        }
        e.worldPosition = info.position;
        e.worldRotation = info.rotation;
        if (mode == ColliderMode::StaticSolid) {
            // Mass 0 makes the body static.
            btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, e.shape.get());
            ci.m_startWorldTransform = ToBt(info.position, info.rotation);
            ci.m_friction = e.collider->friction;
            ci.m_restitution = e.collider->bounciness;
            auto body = std::make_unique<btRigidBody>(ci);
            // Bullet calls the contact callback only when one side carries this flag, and without
            // the call the mean of both materials would not be used.
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            // The user pointer and index have to be in place before the object is added, because
            // PairFilter reads both.
            body->setUserPointer(&e);
            body->setUserIndex(static_cast<int>(PhysicsObjectKind::Collider));
            // The layer matrix is applied by PairFilter, so Bullet's own groups and masks are left
            // wide open.
            world->addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            WakeAround(*body);
            e.object = std::move(body);
        } else {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(e.shape.get());
            object->setWorldTransform(ToBt(info.position, info.rotation));
            object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            object->setUserPointer(&e);
            object->setUserIndex(static_cast<int>(PhysicsObjectKind::Collider));
            world->addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            e.object = std::move(object);
        }
    }

    void MoveStandalone(PhysicsColliderEntry& e, Vec3 position, Quat rotation) {
        // Compared exactly: a collider that has not moved costs no update and, above all, does not
        // keep its neighbours awake at every step.
        if (position == e.worldPosition && rotation == e.worldRotation) return;
        bool solid = e.mode == ColliderMode::StaticSolid;
        // Woken at the old place, where a body may lose its support, and again below at the new
        // one, where it may be pushed.
        if (solid) WakeAround(*e.object);
        e.object->setWorldTransform(ToBt(position, rotation));
        e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
        // The world does not refresh the bounds of inactive objects by itself, and static ones do
        // not become active by being moved.
        world->updateSingleAabb(e.object.get());
        if (solid) WakeAround(*e.object);
        e.worldPosition = position;
        e.worldRotation = rotation;
    }

    // Decides how the collider should stand in Bullet now and does the least that gets it there: a
    // full detach and attach when its kind, body, shape or layer changed, otherwise only a pose
    // update.
    void SyncCollider(PhysicsColliderEntry& e) {
        Collider& c = *e.collider;
        ColliderInfo info = c.WorldShape();
        // A body that has no entry yet counts as none, so the collider is static until that body
        // registers.
        PhysicsBodyEntry* body = info.rigidbody ? info.rigidbody->entry_ : nullptr;
        // A trigger gets an object of its own even when it belongs to a body.
        ColliderMode mode = c.isTrigger ? ColliderMode::Trigger
                                        : (body ? ColliderMode::BodyChild : ColliderMode::StaticSolid);
        ShapeKey key = KeyOf(info);
        int layer = c.Object().Layer();
        e.rigidbody = body ? info.rigidbody : nullptr;
        // A layer change also goes through here, since pairs already formed are filtered again
        // only when the object is removed and added back. A newly registered entry has no shape
        // and so always counts as changed.
        bool changed = mode != e.mode || (mode == ColliderMode::BodyChild && body != e.body) || key != e.key ||
                       layer != e.layer || !e.shape;
        if (changed) {
            // Must come first, while the entry still holds the mode and body it was placed with.
            Detach(e);
            if (key != e.key || !e.shape) {
                // Not freed yet, because a body's Bullet shape may refer to it until the body loop
                // in Sync has rebuilt it.
                if (e.shape) retiredShapes.push_back(std::move(e.shape));
                e.shape = MakeShape(key);
                // Lets the material and child-pair callbacks find this entry from the shape alone.
                e.shape->setUserPointer(&e);
                e.key = key;
            }
            // Set before Attach, where adding a static object to the world makes PairFilter read
            // it.
            e.layer = layer;
            Attach(e, mode, body, info);
        } else if (mode == ColliderMode::BodyChild) {
            Vec3 p;
            Quat q;
            LocalPoseInBody(c, body->rb->Object(), p, q);
            // LocalPoseInBody gives the same bits for an unchanged hierarchy, so this exact test
            // does not rebuild a body at every step.
            if (p != e.localPosition || q != e.localRotation) {
                e.localPosition = p;
                e.localRotation = q;
                body->needsRebuild = true;
            }
        } else {
            MoveStandalone(e, info.position, info.rotation);
        }
    }

    // [SECTION] Bodies

    void ApplyGravity(PhysicsBodyEntry& b) {
        btRigidBody& body = *b.body;
        if (b.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world->getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            // The flag only stops the world from assigning its gravity; a value set earlier would
            // keep pulling, so it is zeroed as well.
            body.setGravity(btVector3(0, 0, 0));
        }
    }

    // Centre of mass and inertia from the solid colliders, each of uniform density.
    void MassProperties(PhysicsBodyEntry& b, float mass) {
        auto& kids = b.children;
        if (kids.empty()) {
            // No solid shape: behave as a half-metre sphere so forces and torques still make sense.
            b.centerOfMass = {};
            // A solid sphere has inertia 2/5 * m * r^2, which for r = 0.5 is 0.1 * m.
            b.localInertia = btVector3(1, 1, 1) * (0.1f * mass);
            return;
        }
        if (kids.size() == 1) {
            b.centerOfMass = kids[0]->localPosition;
            btVector3 inertia;
            kids[0]->shape->calculateLocalInertia(mass, inertia);
            // An unrotated single shape is used by Rebuild as it is, and its inertia is already
            // diagonal in the body frame. A rotated one goes on to the tensor code below.
            if (kids[0]->localRotation == Quat::Identity()) {
                b.localInertia = inertia;
                return;
            }
        }
        float total = 0.0f;
        for (const PhysicsColliderEntry* k : kids) total += Volume(k->key);
        Vec3 com;
        std::vector<float> share(kids.size());
        for (size_t i = 0; i < kids.size(); ++i) {
            // Cubes with edges of 1 and 2 have volumes 1 and 8, so they take 1/9 and 8/9 of the
            // mass. With centres at x = 0 and x = 3, the centre of mass lies at x = 2.67.
            share[i] = total > 0.0f ? Volume(kids[i]->key) / total : 1.0f / static_cast<float>(kids.size());
            com += kids[i]->localPosition * share[i];
        }
        if (kids.size() == 1) com = kids[0]->localPosition;
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (size_t i = 0; i < kids.size(); ++i) {
            float m = mass * share[i];
            btVector3 li;
            kids[i]->shape->calculateLocalInertia(m, li);
            btMatrix3x3 r(ToBt(kids[i]->localRotation));
            // Turns the shape's diagonal inertia into the body's axes: R * diag(li) * R^T, where
            // scaled multiplies the columns of r.
            btMatrix3x3 own = r.scaled(li) * r.transpose();
            btVector3 d = ToBt(kids[i]->localPosition - com);
            // The parallel axis theorem for unit mass, d.d * I - d * d^T. An offset of (2, 0, 0)
            // gives the diagonal (0, 4, 4), so a part of mass 3 adds 12 about y and about z.
            btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                              d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                              d.dot(d) - d.z() * d.z());
            for (int row = 0; row < 3; ++row) tensor[row] += own[row] + shift[row] * m;
        }
        // Bullet takes a diagonal inertia in the body frame; the off-diagonal terms of an
        // asymmetric compound are dropped.
        b.centerOfMass = com;
        b.localInertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    }

    // Sets every property of the Bullet body anew from the component and the current children. It
    // is also what first puts a new body into the world, because needsRebuild starts out true.
    void Rebuild(PhysicsBodyEntry& b) {
        btRigidBody& body = *b.body;
        Rigidbody& rb = *b.rb;
        // Shape, mass and kinematic state must not change under the world's feet: it files a body
        // by them when the body is added.
        if (b.inWorld) {
            world->removeRigidBody(&body);
            b.inWorld = false;
        }
        float mass = EffectiveMass(rb);
        bool kinematic = rb.isKinematic;
        // Comes before the shape is built, because the child offsets below are measured from the
        // centre of mass found here.
        MassProperties(b, mass);

        std::unique_ptr<btCompoundShape> compound;
        btCollisionShape* shape = b.placeholder.get();
        b.usesCompound = false;
        b.layerBits = 0;
        // Colliders on layers 0 and 3 give 1 + 8 = 9.
        for (const PhysicsColliderEntry* k : b.children) b.layerBits |= 1u << k->layer;
        // A single unrotated shape needs no compound, since its offset is carried by centerOfMass.
        // The test must agree with the early return in MassProperties.
        if (b.children.size() == 1 && b.children[0]->localRotation == Quat::Identity()) {
            shape = b.children[0]->shape.get();
        } else if (!b.children.empty()) {
            compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
            for (PhysicsColliderEntry* k : b.children) {
                // In Bullet's frame the body's origin is its centre of mass, so each child is
                // shifted by it.
                compound->addChildShape(ToBt(k->localPosition - b.centerOfMass, k->localRotation), k->shape.get());
            }
            shape = compound.get();
            b.usesCompound = true;
        }
        body.setCollisionShape(shape);
        // Frees the previous compound, so the body has to be pointed at its new shape first.
        b.compound = std::move(compound);

        body.setMassProps(kinematic ? 0.0f : mass, kinematic ? btVector3(0, 0, 0) : b.localInertia);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                    (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
        // Comes after setMassProps, which marks a body of mass 0 as static; replacing the whole
        // set of flags clears that mark for a kinematic body.
        body.setCollisionFlags(flags);
        b.mass = mass;
        b.kinematic = kinematic;
        if (!b.children.empty()) {
            // Values for the object as a whole; where both shapes have entries, CombineMaterials
            // replaces them for each contact point.
            body.setFriction(b.children[0]->collider->friction);
            body.setRestitution(b.children[0]->collider->bounciness);
        }

        b.linearFactor = LinearFactorOf(rb);
        b.angularFactor = AngularFactorOf(rb);
        body.setLinearFactor(ToBt(b.linearFactor));
        body.setAngularFactor(ToBt(b.angularFactor));

        const Transform& t = rb.Object().GetTransform();
        b.syncedPosition = t.Position();
        b.syncedRotation = t.Rotation();
        b.poseSynced = true;
        btTransform x = BodyTransform(b, b.syncedPosition, b.syncedRotation);
        body.setWorldTransform(x);
        // Bullet derives a kinematic body's velocity from the difference between these two poses,
        // so making them equal keeps a rebuild from looking like motion.
        body.setInterpolationWorldTransform(x);

        Vec3 v = kinematic ? Vec3{} : Masked(rb.velocity, b.linearFactor);
        Vec3 w = kinematic ? Vec3{} : Masked(rb.angularVelocity, b.angularFactor);
        // A kinematic body gives Bullet zero velocities, but the component's own fields keep what
        // was written to them.
        if (!kinematic) {
            rb.velocity = v;
            rb.angularVelocity = w;
        }
        body.setLinearVelocity(ToBt(v));
        body.setAngularVelocity(ToBt(w));
        body.setInterpolationLinearVelocity(ToBt(v));
        body.setInterpolationAngularVelocity(ToBt(w));
        b.syncedVelocity = rb.velocity;
        b.syncedAngularVelocity = rb.angularVelocity;
        body.setSleepingThresholds(kSleepSpeed, kSleepSpeed);
        // A kinematic body never falls asleep; a dynamic one starts awake, because its support or
        // weight may have changed.
        body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body.setDeactivationTime(0.0f);

        // Adding the body anew also has its pairs filtered again with the new layerBits.
        world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
        b.useGravity = rb.useGravity;
        // Follows setMassProps, as Bullet turns gravity into a force using the body's mass, and
        // follows addRigidBody, which may assign the world's gravity itself.
        ApplyGravity(b);
        // The inertia in world axes depends on the orientation set above.
        body.updateInertiaTensor();
        b.needsRebuild = false;
    }

    // The switches and the state a behaviour may have written since the last step.
    void ApplyBodyState(PhysicsBodyEntry& b) {
        btRigidBody& body = *b.body;
        Rigidbody& rb = *b.rb;
        Vec3 lf = LinearFactorOf(rb), af = AngularFactorOf(rb);
        if (lf != b.linearFactor) {
            b.linearFactor = lf;
            body.setLinearFactor(ToBt(lf));
            // Bullet's factor scales forces and impulses, not the speed a body already has, so
            // speed along a newly frozen axis is removed here.
            body.setLinearVelocity(ToBt(Masked(FromBt(body.getLinearVelocity()), lf)));
            body.activate(true);
        }
        if (af != b.angularFactor) {
            b.angularFactor = af;
            body.setAngularFactor(ToBt(af));
            body.setAngularVelocity(ToBt(Masked(FromBt(body.getAngularVelocity()), af)));
            body.activate(true);
        }
        if (rb.useGravity != b.useGravity) {
            b.useGravity = rb.useGravity;
            ApplyGravity(b);
            body.activate(true);
        }
        const Transform& t = rb.Object().GetTransform();
        Vec3 p = t.Position();
        Quat q = t.Rotation();
        // The synced pose is the one last exchanged with Bullet, so any difference means the
        // object was moved since, directly or through a parent.
        if (!b.poseSynced || p != b.syncedPosition || q != b.syncedRotation) {
            btTransform x = BodyTransform(b, p, q);
            if (b.kinematic) {
                // Only the target: Bullet derives the kinematic velocity from the last pose.
                body.setWorldTransform(x);
            } else {
                // A behaviour moved a dynamic body: teleport it, keeping its velocity.
                body.setCenterOfMassTransform(x);
                body.activate(true);
            }
            b.syncedPosition = p;
            b.syncedRotation = q;
            b.poseSynced = true;
        }
        if (!b.kinematic) {
            // Compared with the last exchanged value, so a velocity that nobody wrote does not
            // overwrite Bullet's.
            if (rb.velocity != b.syncedVelocity) {
                // The masked value goes back to the component as well: writing (3, 2, 0) with y
                // frozen reads back as (3, 0, 0).
                rb.velocity = Masked(rb.velocity, b.linearFactor);
                body.setLinearVelocity(ToBt(rb.velocity));
                b.syncedVelocity = rb.velocity;
                body.activate(true);
            }
            if (rb.angularVelocity != b.syncedAngularVelocity) {
                rb.angularVelocity = Masked(rb.angularVelocity, b.angularFactor);
                body.setAngularVelocity(ToBt(rb.angularVelocity));
                b.syncedAngularVelocity = rb.angularVelocity;
                body.activate(true);
            }
        }
    }

    void Sync() {
        // Colliders go first, because they set needsRebuild on bodies that the next loop then
        // rebuilds in the same pass.
        for (auto& e : colliders) SyncCollider(*e);
        for (auto& b : bodies) {
            const Rigidbody& rb = *b->rb;
            // The stored mass is the effective one, so a mass below the minimum does not ask for a
            // rebuild at every step.
            if (b->needsRebuild || rb.isKinematic != b->kinematic || EffectiveMass(rb) != b->mass) {
                Rebuild(*b);
            } else {
                ApplyBodyState(*b);
            }
        }
        // Only now are the old shapes unused: every body that held one was marked in Detach and
        // has just been rebuilt.
        retiredShapes.clear();
    }

    // [SECTION] Step

    void ApplyForces(float dt) {
        for (auto& b : bodies) {
            Rigidbody& rb = *b->rb;
            btRigidBody& body = *b->body;
            bool any = rb.pendingForce_ != Vec3{} || rb.pendingImpulse_ != Vec3{} || rb.pendingTorque_ != Vec3{} ||
                       rb.pendingAngularImpulse_ != Vec3{};
            if (!b->kinematic && any) {
                // Impulses change the velocity at once, whereas forces are gathered by Bullet and
                // act over the coming step.
                if (rb.pendingImpulse_ != Vec3{}) body.applyCentralImpulse(ToBt(rb.pendingImpulse_));
                if (rb.pendingAngularImpulse_ != Vec3{}) body.applyTorqueImpulse(ToBt(rb.pendingAngularImpulse_));
                if (rb.pendingForce_ != Vec3{}) body.applyCentralForce(ToBt(rb.pendingForce_));
                if (rb.pendingTorque_ != Vec3{}) body.applyTorque(ToBt(rb.pendingTorque_));
                body.activate(true);
            }
            // Cleared for kinematic bodies too, or forces would pile up and be released when the
            // body turns dynamic.
            rb.pendingForce_ = rb.pendingImpulse_ = rb.pendingTorque_ = rb.pendingAngularImpulse_ = Vec3{};
            // Set at every step because the conversion depends on dt and the drag fields may
            // change at any time.
            body.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
            b->stepStartPosition = b->syncedPosition;
            b->stepStartRotation = b->syncedRotation;
            // WriteBack puts this basis back when all rotation is frozen.
            b->stepStartBasis = body.getWorldTransform().getBasis();
        }
    }

    void WriteBack() {
        for (auto& b : bodies) {
            // Kinematic bodies are driven by their transforms, so nothing flows back from Bullet.
            if (!b->inWorld || b->kinematic) continue;
            btRigidBody& body = *b->body;
            Rigidbody& rb = *b->rb;
            Transform& t = rb.Object().GetTransform();
            const btTransform& x = body.getWorldTransform();
            Quat q;
            if (b->angularFactor == Vec3{}) {
                // Every rotation axis is frozen: hold the orientation exactly, free of the
                // rounding of Bullet's integration and of matrix-quaternion round trips.
                body.getWorldTransform().setBasis(b->stepStartBasis);
                q = b->syncedRotation;
            } else {
                q = FromBt(x.getRotation());
                t.SetRotation(q);
            }
            // The reverse of BodyTransform: from the centre of mass back to the object's origin.
            t.SetPosition(FromBt(x.getOrigin()) - q * b->centerOfMass);
            // Read back from the transform rather than taken from Bullet, because storing a pose
            // under a parent may round it. With the raw value, the next Sync could take that
            // rounding for a move and teleport the body.
            b->syncedPosition = t.Position();
            b->syncedRotation = t.Rotation();
            rb.velocity = FromBt(body.getLinearVelocity());
            rb.angularVelocity = FromBt(body.getAngularVelocity());
            b->syncedVelocity = rb.velocity;
            b->syncedAngularVelocity = rb.angularVelocity;
        }
    }

    // Runs after WriteBack so that triggers on moving bodies follow them to this step's pose; Sync
    // placed them where the bodies were before the step.
    void UpdateTriggers() {
        bool any = false;
        for (auto& e : colliders) {
            if (e->mode != ColliderMode::Trigger) continue;
            any = true;
            const Transform& t = e->collider->Object().GetTransform();
            // Only the pose is brought up to date here; a change of size waits for the next Sync.
            MoveStandalone(*e, t.TransformPoint(e->collider->center), t.Rotation());
        }
        // Bodies moved in the step; the queries need their bounds where they are now.
        if (any) world->updateAabbs();
    }

    void Step(float dt) {
        Sync();
        ApplyForces(dt);
        // With no substeps allowed, Bullet advances by exactly dt in one step and carries no
        // remainder over to the next call.
        world->stepSimulation(dt, 0);
        WriteBack();
        ++steps;
        UpdateTriggers();
        // Only buffers events. It needs the trigger poses and bounds that UpdateTriggers has just
        // refreshed.
        events.Detect(*world, colliders);
    }
};

// [SECTION] Public interface

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

// Defined here because destroying impl_ requires the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(float dt) { impl_->Step(dt); }

// Kept apart from the step, so component hooks run when the simulation is finished and may enable,
// disable or move things.
void PhysicsWorld::OnFixedStepEvents() { impl_->events.Deliver(); }

int64_t PhysicsWorld::StepCount() const { return impl_->steps; }

Scene& PhysicsWorld::GetScene() const { return impl_->scene; }

void PhysicsWorld::Sync() { impl_->Sync(); }

void PhysicsWorld::Register(Collider& collider) {
    // Registering twice keeps the existing entry and id.
    if (collider.entry_) return;
    // The entry starts in mode None without a Bullet shape: ray casts find the collider at once,
    // contacts and triggers only after the next Sync.
    auto e = std::make_unique<PhysicsColliderEntry>();
    e->collider = &collider;
    e->id = impl_->nextId++;
    e->layerCollisions = impl_->project.layerCollisions.data();
    collider.entry_ = e.get();
    impl_->colliders.push_back(std::move(e));
}

void PhysicsWorld::Unregister(Collider& collider) {
    PhysicsColliderEntry* e = collider.entry_;
    if (!e) return;
    impl_->Detach(*e);
    // The body this collider belonged to may still refer to the shape until it is rebuilt.
    if (e->shape) impl_->retiredShapes.push_back(std::move(e->shape));
    collider.entry_ = nullptr;
    // Drop the entry before the exits go out: their handlers may switch more colliders off.
    uint32_t id = e->id;
    // This frees the entry, so its id was copied out beforehand.
    std::erase_if(impl_->colliders, [e](const auto& p) { return p.get() == e; });
    impl_->events.ColliderRemoved(id);
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.entry_) return;
    auto b = std::make_unique<PhysicsBodyEntry>();
    b->rb = &rb;
    b->id = impl_->nextId++;
    // Gives the Bullet body a shape from the start; its radius matches the sphere assumed in
    // MassProperties. It never collides, because a body without solid colliders has no layer bits.
    b->placeholder = std::make_unique<btSphereShape>(0.5f);
    // Mass 0 is only provisional: the body enters the world in Rebuild, which sets the real mass,
    // shape and pose.
    btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, b->placeholder.get());
    b->body = std::make_unique<btRigidBody>(ci);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(static_cast<int>(PhysicsObjectKind::Body));
    b->kinematic = rb.isKinematic;
    b->mass = Impl::EffectiveMass(rb);
    rb.entry_ = b.get();
    impl_->bodies.push_back(std::move(b));
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    PhysicsBodyEntry* b = rb.entry_;
    if (!b) return;
    if (b->inWorld) {
        impl_->world->removeRigidBody(b->body.get());
        // Works after the removal because the body still has its shape and last pose.
        impl_->WakeAround(*b->body);
    }
    for (auto& c : impl_->colliders) {
        if (c->body == b) {
            // The entry keeps its shape and is placed again at the next Sync, as a static collider
            // or under another body further up. Detach is not needed, since the list of children
            // goes away with the body.
            c->mode = ColliderMode::None;
            c->body = nullptr;
        }
        // Covers triggers too, whose body pointer stays null although they belong to this body.
        if (c->rigidbody == &rb) c->rigidbody = nullptr;
    }
    rb.entry_ = nullptr;
    std::erase_if(impl_->bodies, [b](const auto& p) { return p.get() == b; });
}

void PhysicsWorld::ImmovableContacts(const Rigidbody& rb, std::vector<ImmovableContact>& out) const {
    const PhysicsBodyEntry* b = rb.entry_;
    // A body that has not been through a Sync since it registered has no contacts to report; out
    // is only ever appended to.
    if (!b || !b->inWorld) return;
    const btCollisionObject* self = b->body.get();
    btDispatcher* dispatcher = impl_->world->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const bool isA = manifold->getBody0() == self;
        // The body may be on either side of a manifold, so both are checked, and the results are
        // turned to its point of view below.
        if (!isA && manifold->getBody1() != self) continue;
        const btCollisionObject* other = isA ? manifold->getBody1() : manifold->getBody0();
        if (!other->isStaticOrKinematicObject() || !other->hasContactResponse()) continue;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            // Bullet also keeps points of shapes that are close but still apart; those have a
            // positive distance.
            if (p.getDistance() > 0.0f) continue;
            // Bullet's normal points from B towards A.
            Vec3 n = FromBt(p.m_normalWorldOnB);
            if (isA) {
                out.push_back({FromBt(p.getPositionWorldOnA()), FromBt(p.getPositionWorldOnB()), n});
            } else {
                out.push_back({FromBt(p.getPositionWorldOnB()), FromBt(p.getPositionWorldOnA()), -n});
            }
        }
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) const {
    // Rejects NaN along with negative lengths; an infinite length is allowed.
    if (!(maxDistance >= 0.0f)) return std::nullopt;
    // With a unit direction, distances along the ray are in world units.
    Ray r{ray.origin, ray.direction.Normalized()};
    if (r.direction == Vec3{} || !IsFinite(r.origin)) return std::nullopt;
    bool hitTriggers = triggers == QueryTriggers::Collide ||
                       (triggers == QueryTriggers::UseGlobal && impl_->project.queriesHitTriggers);
    std::optional<RaycastHit> best;
    // Walks the engine's colliders rather than Bullet's, so the result reflects transforms changed
    // since the last step.
    for (const auto& e : impl_->colliders) {
        Collider& c = *e->collider;
        if (!mask.Contains(c.Object().Layer()) || (c.isTrigger && !hitTriggers)) continue;
        // Every collider is tried: its body is looked up only when it is hit.
        ColliderInfo info = c.WorldGeometry();
        // The nearest hit so far becomes the limit, so later shapes only count within it.
        float limit = best ? best->distance : maxDistance;
        auto hit = RaycastShape(info, r, limit);
        // Strictly nearer only: on a tie the collider registered first wins.
        if (!hit || (best && !(hit->distance < best->distance))) continue;
        RaycastHit h;
        h.distance = hit->distance;
        h.point = r.GetPoint(hit->distance);
        h.normal = hit->normal;
        h.collider = &c;
        h.object = &c.Object();
        h.rigidbody = c.AttachedRigidbody();
        best = h;
    }
    // A miss on a very long or infinite ray is recorded with a drawable length.
    const float shown = std::min(best ? best->distance : maxDistance, kShownRayLength);
    // raysCast keeps counting and its remainder picks the slot, so the oldest ray is overwritten.
    // Rays rejected above are not recorded.
    impl_->rays[impl_->raysCast++ % kRecentRays] = {r.origin, r.GetPoint(shown), best.has_value(), impl_->steps};
    return best;
}

float PhysicsWorld::SweepAgainstStatic(const SceneObject& object, Vec3 from, Vec3 to, LayerMask mask) const {
    const Vec3 motion = to - from;
    // A result of 1 means the whole motion is free, which is also the answer for no motion or
    // unusable input.
    if (!IsFinite(from) || !IsFinite(motion) || motion == Vec3{}) return 1.0f;
    // The nearest hit on a surface the motion runs into; Bullet's normal points from the surface
    // hit towards the moving shape (a little slack: a wall met edge-on is slid along).
    struct Nearest : btCollisionWorld::ConvexResultCallback {
        btVector3 direction;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool) override {
            // Moving along +x, a wall facing -x gives a dot product of -1 and counts, while the
            // floor gives 0 and is ignored.
            if (hit.m_hitNormalLocal.dot(direction) < -1e-3f && hit.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = hit.m_hitFraction;
            }
            return m_closestHitFraction;
        }
    } nearest;
    nearest.direction = ToBt(motion.Normalized());
    // Carries the object's colliders from where they are now to where they would be with the
    // object at from.
    const Vec3 shift = from - object.GetTransform().Position();
    auto ownedByObject = [&object](const Collider& c) {
        // Colliders on child objects move along with the object, so they take part in the sweep
        // and are never obstacles to it.
        return &c.Object() == &object || c.Object().GetTransform().IsChildOf(object.GetTransform());
    };
    for (const auto& own : impl_->colliders) {
        const Collider& c = *own->collider;
        // A collider has no shape until its first Sync and is left out of the sweep until then.
        if (c.isTrigger || !own->shape || !own->shape->isConvex() || !ownedByObject(c)) continue;
        const ColliderInfo info = c.WorldGeometry();
        const btTransform start = ToBt(info.position + shift, info.rotation);
        const btTransform end = ToBt(info.position + shift + motion, info.rotation);
        const auto* cast = static_cast<const btConvexShape*>(own->shape.get());
        for (const auto& other : impl_->colliders) {
            // Only static solids block the sweep; colliders of bodies, kinematic ones included, do
            // not.
            if (other->mode != ColliderMode::StaticSolid || !other->object || !other->shape) continue;
            if (!mask.Contains(other->layer) || ownedByObject(*other->collider)) continue;
            // The same nearest serves every pair, so its fraction can only shrink and ends as the
            // smallest over all shapes.
            btCollisionWorld::objectQuerySingle(cast, start, end, other->object.get(), other->shape.get(),
                                                other->object->getWorldTransform(), nearest, 0.0f);
        }
    }
    // For a motion of 4 units, 0.25 means the first obstacle is met after 1 unit.
    return std::clamp(static_cast<float>(nearest.m_closestHitFraction), 0.0f, 1.0f);
}

std::vector<PhysicsWorld::CastRay> PhysicsWorld::RecentRays() const {
    std::vector<CastRay> out;
    const size_t kept = std::min(impl_->raysCast, kRecentRays);
    // Oldest first: if the ring had 4 slots and 6 rays were cast, i would run from 2 to 5 and read
    // slots 2, 3, 0 and 1.
    for (size_t i = impl_->raysCast - kept; i < impl_->raysCast; ++i) {
        const CastRay& ray = impl_->rays[i % kRecentRays];
        // Rays also expire by age in steps, so old ones disappear even when no new ray overwrites
        // them.
        if (ray.step + kRecentRaySteps >= impl_->steps) out.push_back(ray);
    }
    return out;
}

void PhysicsWorld::ContactPoints(std::vector<Vec3>& out) const {
    btDispatcher* dispatcher = impl_->world->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        // Leaves out pairs in which either side is set to give no contact response.
        if (!manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse()) continue;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            if (p.getDistance() <= 0.0f) out.push_back(FromBt(p.getPositionWorldOnB()));
        }
    }
}

// Refills and returns one shared vector, so the next call overwrites what an earlier caller still
// refers to. Triggers are included, and the poses come from the current transforms, not from
// Bullet.
const std::vector<ColliderInfo>& PhysicsWorld::Colliders() {
    impl_->colliderInfos.clear();
    for (const auto& e : impl_->colliders) impl_->colliderInfos.push_back(e->collider->WorldShape());
    return impl_->colliderInfos;
}
