#include "platform/scene/Component.h"

#include "platform/scene/EngineServices.h"
#include "platform/scene/Scene.h"

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }
EngineServices& Component::GetEngine() const { return object_->GetScene().GetEngine(); }
const TypeInfo& Component::Type() const { return *type_; }

void Component::SetEnabled(bool enabled) { object_->GetScene().SetComponentEnabled(*this, enabled); }

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetScene().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    GetScene().Routines().Stop(handle);
    handle = {};
}

bool Component::IsRoutineRunning(RoutineHandle handle) const { return GetScene().Routines().IsRunning(handle); }

GameTime& Component::Time() const { return GetEngine().Time(); }
InputState& Component::Input() const { return GetEngine().Input(); }
