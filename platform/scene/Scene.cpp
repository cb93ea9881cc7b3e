/*
 * Drives components through their lifecycle while objects are created, moved, switched and
 * destroyed. Unique pointers own the objects; roots_ and the transforms' child lists are raw
 * pointers that give the hierarchy order for activation and teardown. Activation goes through
 * Awaken, then Enable, which assigns an update slot and queues the first start for
 * RunPendingStarts. Hooks may change the scene while it is being walked, so destroys wait for
 * FlushDestroys, update slots are nulled instead of erased, and subtree walks use snapshots.
 * Between BeginLoad and FinishLoad the lifecycle hooks are held back.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/FieldCodec.h"

Scene::Scene(EngineServices& engine, std::string name, int buildIndex)
    : engine_(engine),
      name_(std::move(name)),
      buildIndex_(buildIndex),
      routines_(engine.Time()) {}

Scene::~Scene() { Unload(); }

// [SECTION] Objects

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& obj = *owned;
    objects_.push_back(std::move(owned));
    if (parent) {
        obj.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&obj.transform_);
    } else {
        roots_.push_back(&obj);
    }
    return obj;
}

SceneObject& Scene::CreatePrototype(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& obj = *owned;
    // Prototypes stay out of objects_ and roots_, so AllObjects and the searches built on it don't
    // see them. The flag also keeps AddComponent from running hooks on them.
    obj.prototype_ = true;
    prototypes_.push_back(std::move(owned));
    if (parent) {
        obj.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&obj.transform_);
    } else {
        templateRoots_.push_back(&obj);
    }
    return obj;
}

void Scene::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
    out.push_back(&root);
    // Parents come before their children; Clone relies on this to find a copied parent.
    for (Transform* child : root.transform_.children_) CollectSubtree(child->Object(), out);
}

std::vector<SceneObject*> Scene::AllObjects(bool includeInactive) const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (SceneObject* root : roots_) CollectSubtree(*root, out);
    if (!includeInactive) {
        std::erase_if(out, [](SceneObject* o) { return !o->ActiveInHierarchy(); });
    }
    return out;
}

// Each level follows the first object of that name without backtracking: with two roots A, of
// which only the second has a child B, "A/B" gives null. A name without a slash that matches no
// root falls back to a depth-first search, inactive objects included.
SceneObject* Scene::FindObject(std::string_view pathOrName) const {
    // Exact path first: walk the names segment by segment.
    const std::vector<SceneObject*>* level = &roots_;
    std::vector<SceneObject*> children;
    SceneObject* found = nullptr;
    std::string_view rest = pathOrName;
    while (true) {
        size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        found = nullptr;
        for (SceneObject* o : *level) {
            if (o->name == segment) {
                found = o;
                break;
            }
        }
        if (!found || slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
        children.clear();
        for (Transform* t : found->transform_.children_) children.push_back(&t->Object());
        level = &children;
    }
    if (found) return found;
    if (pathOrName.find('/') == std::string_view::npos) {
        for (SceneObject* o : AllObjects(true)) {
            if (o->name == pathOrName) return o;
        }
    }
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (SceneObject* o : AllObjects(false)) {
        if (o->tag == tag) return o;
    }
    return nullptr;
}

void Scene::Reparent(SceneObject& object, SceneObject* parent) {
    bool wasActive = object.ActiveInHierarchy();
    Transform& t = object.transform_;
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
    } else {
        std::erase(roots_, &object);
    }
    t.parent_ = parent ? &parent->transform_ : nullptr;
    if (parent) {
        parent->transform_.children_.push_back(&t);
    } else {
        roots_.push_back(&object);
    }
    bool nowActive = object.ActiveInHierarchy();
    if (loading_ || object.prototype_) return;  // hooks come with FinishLoad
    if (wasActive && !nowActive) DeactivateSubtree(object);
    if (!wasActive && nowActive) ActivateSubtree(object);
    // Only the moved object's own components are told, after any activation hooks; its descendants
    // are not.
    object.ForEachComponent([](Component& c) {
        if (c.IsCreated()) ComponentHooks::ParentChanged(c);
    });
}

void Scene::MoveRoot(SceneObject& object, size_t index) {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (it == roots_.end()) return;
    roots_.erase(it);
    // The index applies to the list without the object and is clamped: with three roots, index 10
    // becomes 2, the end of the remaining two.
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(std::min(index, roots_.size())), &object);
}

// [SECTION] Components and their lifecycle

Component* Scene::AddComponent(SceneObject& object, const TypeInfo& type) {
    std::unique_ptr<Component> owned = type.create();
    Component* c = owned.get();
    c->object_ = &object;
    c->type_ = &type;
    object.components_.push_back(std::move(owned));
    // No hooks for prototypes, nor for components added during Unload. On an inactive object the
    // component stays New until ActivateSubtree reaches it.
    if (object.prototype_ || unloading_) return c;
    if (loading_) {
        loadingComponents_.push_back(c);
        return c;
    }
    if (object.ActiveInHierarchy()) {
        Awaken(*c);
        Enable(*c);
    }
    return c;
}

void Scene::Awaken(Component& c) {
    using L = Component::Lifecycle;
    if (c.lifecycle_ != L::New) return;
    // Leaving New before the hook runs keeps OnCreate to one call even if the hook leads back
    // here. The component's own enabled flag isn't tested, so a disabled component on an active
    // object is created too.
    c.lifecycle_ = L::Disabled;
    RunningScope running(*this, c);
    c.OnCreate();
}

void Scene::Enable(Component& c) {
    using L = Component::Lifecycle;
    if (c.lifecycle_ != L::Disabled && c.lifecycle_ != L::Stopped) return;
    if (c.destroyPending_ || !c.enabled_ || !c.object_->ActiveInHierarchy()) return;
    c.updateSlot_ = updatables_.size();
    updatables_.push_back(&c);
    // Disabled here means OnStart is still owed, Stopped that it has been given, so a component
    // enabled again after its start goes straight back to Running.
    if (c.lifecycle_ == L::Disabled) {
        // Queued again if it was disabled and enabled before its start: the first entry wins.
        c.lifecycle_ = L::Waiting;
        startQueue_.emplace_back(&c);
    } else {
        c.lifecycle_ = L::Running;
    }
    // Subscriptions open before OnEnable and close after OnDisable, so they are in place during
    // both hooks.
    c.subscriptions_.SubscribeAll();
    RunningScope running(*this, c);
    c.OnEnable();
}

void Scene::Disable(Component& c) {
    using L = Component::Lifecycle;
    if (!c.IsEnableCalled()) return;
    // A component switched off while Waiting goes back to Disabled, so the next Enable queues its
    // start again.
    c.lifecycle_ = c.lifecycle_ == L::Waiting ? L::Disabled : L::Stopped;
    if (c.updateSlot_ < updatables_.size() && updatables_[c.updateSlot_] == &c) {
        // Nulled, not erased: ForEachUpdatable may be walking the list by index, and an erase
        // would shift a component into a slot already passed, which would cost it its update.
        updatables_[c.updateSlot_] = nullptr;
        updatablesDirty_ = true;
    }
    RunningScope running(*this, c);
    c.OnDisable();
    c.subscriptions_.UnsubscribeAll();
}

void Scene::DestroyHooks(Component& c) {
    Disable(c);
    // Read before the state becomes Destroyed. A component whose object was never active got no
    // OnCreate, so it gets no OnDestroy.
    bool created = c.IsCreated();
    c.lifecycle_ = Component::Lifecycle::Destroyed;
    if (created) {
        RunningScope running(*this, c);
        c.OnDestroy();
    }
    // Comes last so that routines started by OnDisable or OnDestroy are stopped too.
    routines_.StopAll(c);
}

void Scene::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (c.object_->prototype_ || loading_) return;
    if (enabled) {
        if (c.object_->ActiveInHierarchy()) {
            Awaken(c);
            Enable(c);
        }
    } else {
        Disable(c);
    }
}

void Scene::SetObjectActive(SceneObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    bool wasActive = object.ActiveInHierarchy();
    object.activeSelf_ = active;
    bool nowActive = object.ActiveInHierarchy();
    // Only a change of the effective state runs hooks. Switching a child on under an inactive
    // parent just stores the flag; its hooks come when the parent is switched on.
    if (object.prototype_ || loading_ || wasActive == nowActive) return;
    if (nowActive) {
        ActivateSubtree(object);
    } else {
        DeactivateSubtree(object);
    }
}

void Scene::ActivateSubtree(SceneObject& root) {
    std::vector<SceneObject*> objs;
    CollectSubtree(root, objs);
    for (SceneObject* o : objs) {
        o->ForEachComponent([&](Component& c) {
            if (!o->ActiveInHierarchy()) return;  // a hook switched it off again
            Awaken(c);
            Enable(c);
        });
    }
}

void Scene::DeactivateSubtree(SceneObject& root) {
    std::vector<SceneObject*> objs;
    CollectSubtree(root, objs);
    for (SceneObject* o : objs) o->ForEachComponent([&](Component& c) { Disable(c); });
}

void Scene::BeginLoad() { loading_ = true; }

void Scene::FinishLoad() {
    // Cleared first, so components that hooks add from here on get their own hooks at once in
    // AddComponent instead of joining the queue.
    loading_ = false;
    // In hierarchy order, which is the order of the file (with its imports and placed copies),
    // whatever order the loader created the components in.
    std::unordered_set<Component*> pending(loadingComponents_.begin(), loadingComponents_.end());
    loadingComponents_.clear();
    for (SceneObject* o : AllObjects(true)) {
        o->ForEachComponent([&](Component& c) {
            // Components on inactive objects leave the queue without hooks; still New, they get
            // OnCreate when their object first becomes active.
            if (!pending.count(&c) || !o->ActiveInHierarchy()) return;
            Awaken(c);
            Enable(c);
        });
    }
}

// [SECTION] Instantiate

namespace {
void CopyObjectHeader(const SceneObject& from, SceneObject& to) {
    to.tag = from.tag;
    to.SetLayer(from.Layer());
    to.GetTransform().SetLocalPosition(from.GetTransform().LocalPosition());
    to.GetTransform().SetLocalRotation(from.GetTransform().LocalRotation());
    to.GetTransform().SetLocalScale(from.GetTransform().LocalScale());
}
}  // namespace

SceneObject* Scene::Instantiate(const TemplateRef& source) {
    return source.root ? Clone(*source.root, nullptr, nullptr) : nullptr;
}

SceneObject* Scene::Instantiate(const TemplateRef& source, Vec3 position, Quat rotation) {
    return source.root ? Clone(*source.root, &position, &rotation) : nullptr;
}

SceneObject* Scene::Instantiate(SceneObject& source) { return Clone(source, nullptr, nullptr); }

SceneObject* Scene::Clone(SceneObject& source, Vec3* position, Quat* rotation) {
    if (&source.GetScene() != this) {
        Log::Error("Instantiate: " + source.Path() + " belongs to another scene");
        return nullptr;
    }
    std::vector<SceneObject*> originals;
    CollectSubtree(source, originals);

    RemapContext remap;
    std::vector<SceneObject*> copies;
    copies.reserve(originals.size());
    for (SceneObject* original : originals) {
        // The source's copy gets no parent and becomes a root, even when the source is a child.
        // For the others the parent's copy is already in remap, as parents are listed first.
        SceneObject* parent = original == &source ? nullptr : static_cast<SceneObject*>(remap.Find(original->Parent()));
        SceneObject& copy = CreateObject(original->name, parent);
        CopyObjectHeader(*original, copy);
        copy.activeSelf_ = original->activeSelf_;
        remap.Add(original, &copy);
        copies.push_back(&copy);
    }
    if (position) copies[0]->GetTransform().SetPosition(*position);
    if (rotation) copies[0]->GetTransform().SetRotation(*rotation);

    // Components first (so references between them can be remapped), then their fields.
    std::vector<std::pair<Component*, const Component*>> pairs;
    for (size_t i = 0; i < originals.size(); ++i) {
        for (const auto& original : originals[i]->components_) {
            // Attached by hand, because AddComponent would run OnCreate on an active copy before
            // its fields are filled.
            std::unique_ptr<Component> owned = original->type_->create();
            Component* c = owned.get();
            c->object_ = copies[i];
            c->type_ = original->type_;
            c->enabled_ = original->enabled_;
            copies[i]->components_.push_back(std::move(owned));
            remap.Add(original.get(), c);
            pairs.emplace_back(c, original.get());
        }
    }
    // All copies are in remap by now, so a field can refer to a component that comes later in the
    // hierarchy.
    for (auto& [copy, original] : pairs) {
        for (const FieldInfo& f : copy->type_->fields) f.copy(*copy, *original, remap);
    }
    if (!loading_ && !unloading_ && copies[0]->ActiveInHierarchy()) ActivateSubtree(*copies[0]);
    if (loading_) {
        for (auto& [copy, original] : pairs) loadingComponents_.push_back(copy);
    }
    return copies[0];
}

// [SECTION] Destroy and unload

void Scene::Destroy(SceneObject& object) {
    if (object.prototype_ || object.destroyPending_) return;
    std::vector<SceneObject*> objs;
    CollectSubtree(object, objs);
    // With the whole subtree marked, a later Destroy of a child is ignored; the root's queue entry
    // takes it along.
    for (SceneObject* o : objs) o->destroyPending_ = true;
    destroyObjects_.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.destroyPending_ || component.object_->prototype_) return;
    component.destroyPending_ = true;
    destroyComponents_.emplace_back(&component);
}

void Scene::FlushDestroys() {
    // Hooks may queue further destroys, so each round swaps the queues into local lists, and the
    // loop runs until both are empty.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(destroyComponents_);
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.Get();
            if (!c) continue;
            DestroyHooks(*c);
            auto& list = c->object_->components_;
            list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }));
        }
        std::vector<Ref<SceneObject>> objsToDestroy;
        objsToDestroy.swap(destroyObjects_);
        for (const Ref<SceneObject>& ref : objsToDestroy) {
            SceneObject* root = ref.Get();
            if (!root) continue;
            std::vector<SceneObject*> objs;
            CollectSubtree(*root, objs);
            // OnDisable goes through the whole subtree before the first OnDestroy, so components
            // can still reach each other while shutting down.
            for (SceneObject* o : objs) {
                for (auto& c : o->components_) Disable(*c);
            }
            for (SceneObject* o : objs) {
                for (auto& c : o->components_) DestroyHooks(*c);
            }
            Transform& t = root->transform_;
            if (t.parent_) {
                std::erase(t.parent_->children_, &t);
            } else {
                std::erase(roots_, root);
            }
            t.parent_ = nullptr;
            // The subtree as the hooks left it (they may have added to it). Erasing frees objects
            // while later ones are still being looked at, so the test must not reach through
            // parents: membership is decided before the first one goes.
            objs.clear();
            CollectSubtree(*root, objs);
            std::unordered_set<const SceneObject*> doomed(objs.begin(), objs.end());
            for (SceneObject* o : objs) o->destroyPending_ = true;
            std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& p) { return doomed.count(p.get()) > 0; });
        }
    }
    CompactUpdatables();
}

void Scene::Unload() {
    if (unloading_) return;
    // Set before any hook: AddComponent and Clone test it and activate nothing more. It also makes
    // the destructor's call do nothing after an explicit Unload.
    unloading_ = true;
    std::vector<SceneObject*> objs = AllObjects(true);
    for (SceneObject* o : objs) {
        for (auto& c : o->components_) Disable(*c);
    }
    for (SceneObject* o : objs) {
        for (auto& c : o->components_) DestroyHooks(*c);
    }
    // The lists that refer to components and objects are emptied before objects_ frees them.
    // systems_ goes last, so the systems still exist while object destructors run.
    updatables_.clear();
    startQueue_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    roots_.clear();
    objects_.clear();
    templateRoots_.clear();
    prototypes_.clear();
    systems_.clear();
}

// [SECTION] Frame phases

void Scene::InsertSystem(std::unique_ptr<SceneSystem> system) {
    // upper_bound places a system behind those of equal order: a new 10 added to 0, 10, 20 lands
    // after the existing 10, so creation order breaks ties.
    auto it = std::upper_bound(systems_.begin(), systems_.end(), system->Order(),
                               [](int order, const auto& s) { return order < s->Order(); });
    systems_.insert(it, std::move(system));
}

void Scene::RunPendingStarts() {
    // OnStart may enable more components; they land in the emptied queue and start in the next
    // round of this same call.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(startQueue_);
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            if (c->lifecycle_ != Component::Lifecycle::Waiting) continue;  // re-queued when enabled again
            c->lifecycle_ = Component::Lifecycle::Running;
            RunningScope running(*this, *c);
            c->OnStart();
        }
    }
}

template <class Hook>
void Scene::ForEachUpdatable(Hook hook) {
    ++iterating_;
    for (size_t i = 0; i < updatables_.size(); ++i) {
        Component* c = updatables_[i];
        if (c && c->IsStarted()) {
            RunningScope running(*this, *c);
            hook(*c);
        }
    }
    --iterating_;
    CompactUpdatables();
}

void Scene::CompactUpdatables() {
    // Closing gaps during a pass would shift components under its index, so the outermost pass
    // compacts when it ends.
    if (!updatablesDirty_ || iterating_ > 0) return;
    std::erase(updatables_, nullptr);
    // In [A, null, C], C moves from slot 2 to 1. With a stale slot, Disable wouldn't find C and
    // would leave its pointer in the list.
    for (size_t i = 0; i < updatables_.size(); ++i) updatables_[i]->updateSlot_ = i;
    updatablesDirty_ = false;
}

void Scene::RunFixedUpdate() {
    ForEachUpdatable([](Component& c) { c.OnFixedUpdate(); });
}

void Scene::RunUpdate() {
    ForEachUpdatable([](Component& c) { c.OnUpdate(); });
}

void Scene::RunLateUpdate() {
    ForEachUpdatable([](Component& c) { c.OnLateUpdate(); });
}

void Scene::RunPausedUpdate() {
    ForEachUpdatable([](Component& c) { c.OnPausedUpdate(); });
}
