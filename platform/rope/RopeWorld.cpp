#include "platform/rope/RopeWorld.h"

#include <algorithm>

#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeLineRenderer.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeTubeRenderer.h"

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    for (const Ref<T>& r : list) {
        if (r.Get() == &item) return;
    }
    list.push_back(Ref<T>(&item));
}
template <class T>
void Remove(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.Get() == &item || !r; });
}
}  // namespace

void RopeWorld::Register(RopeSolver& s) { AddOnce(solvers_, s); }
void RopeWorld::Unregister(RopeSolver& s) { Remove(solvers_, s); }
void RopeWorld::Register(RopeCollider& c) { AddOnce(colliders_, c); }
void RopeWorld::Unregister(RopeCollider& c) { Remove(colliders_, c); }
void RopeWorld::Register(RopeLineRenderer& r) { AddOnce(lines_, r); }
void RopeWorld::Unregister(RopeLineRenderer& r) { Remove(lines_, r); }
void RopeWorld::Register(RopeTubeRenderer& r) { AddOnce(tubes_, r); }
void RopeWorld::Unregister(RopeTubeRenderer& r) { Remove(tubes_, r); }

void RopeWorld::GatherBodies() {
    bodies_.Clear();
    for (const Ref<RopeCollider>& r : colliders_) {
        RopeCollider* c = r.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        const void* owner = &c->FrameObject();
        if (std::find(bodies_.bodyOwners.begin(), bodies_.bodyOwners.end(), owner) != bodies_.bodyOwners.end()) continue;
        bodies_.Add(c->FrameBody(), owner);
    }
}

void RopeWorld::Step(float dt) {
    std::erase_if(solvers_, [](const Ref<RopeSolver>& r) { return !r; });
    std::erase_if(colliders_, [](const Ref<RopeCollider>& r) { return !r; });
    for (size_t i = 0; i < solvers_.size(); ++i) {
        RopeSolver* s = solvers_[i].Get();
        if (!s || !s->IsActiveAndEnabled()) continue;
        GatherBodies();
        s->Step(dt, bodies_);
    }
    for (const Ref<RopeCollider>& r : colliders_) {
        if (RopeCollider* c = r.Get()) c->RememberPose();
    }
}

void RopeWorld::OnPreRender(float) {
    std::erase_if(lines_, [](const Ref<RopeLineRenderer>& r) { return !r; });
    std::erase_if(tubes_, [](const Ref<RopeTubeRenderer>& r) { return !r; });
    for (const Ref<RopeLineRenderer>& r : lines_) {
        if (RopeLineRenderer* l = r.Get(); l && l->IsActiveAndEnabled()) l->RebuildGeometry();
    }
    for (const Ref<RopeTubeRenderer>& r : tubes_) {
        if (RopeTubeRenderer* t = r.Get(); t && t->IsActiveAndEnabled()) t->RebuildGeometry();
    }
}
