/*
 * Turns the marker towards the current pulled object, then corrects its arrow, in that order
 * because the turn carries the child along. With no current object the marker keeps its heading,
 * but the arrow is still levelled.
 */
#include "gameplay/MockPuller.h"

#include "gameplay/ObjectToPull.h"
#include "gameplay/ObjectToPullManager.h"

REGISTER_COMPONENT(MockPuller)

void MockPuller::Reflect(TypeBuilder<MockPuller>& type) {
    type.Doc("Placement marker: faces the current pulled object about the vertical; keeps arrowCanvas level, 0.1 "
             "above the marker.");
    type.Field("arrowCanvas", &MockPuller::arrowCanvas, "the marker's arrow display, a child of the marker");
}

void MockPuller::OnUpdate() {
    Transform& t = GetTransform();
    if (ObjectToPull* target = ObjectToPullManager::Current("MockPuller")) {
        Vec3 p = target->GetTransform().Position();
        // The target takes the marker's own height, so the marker never pitches: at y 2, an object
        // at (3, 7, 4) is looked at as (3, 2, 4).
        t.LookAt({p.x, t.Position().y, p.z});
    }
    if (SceneObject* arrow = arrowCanvas.Get()) {
        Transform& a = arrow->GetTransform();
        Vec3 e = a.EulerAngles();
        a.SetEulerAngles({0.0f, e.y, e.z});
        a.SetLocalPosition({0.0f, 0.1f, 0.0f});
    }
}
