/*
 * Keeps a contact twice, as the raw record and as a log line, and answers how many log lines match
 * a text exactly. Tests reach a probe by object name through the scene, and a missing object or
 * probe throws instead of giving null.
 */
#include "tests/platform/physics/PhysicsProbe.h"

#include <algorithm>
#include <stdexcept>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(PhysicsProbe)

void PhysicsProbe::Reflect(TypeBuilder<PhysicsProbe>& type) {
    type.Doc("Test probe: records physics and pointer hooks.");
    type.Field("pointerDowns", &PhysicsProbe::pointerDowns);
    type.Field("pointerUps", &PhysicsProbe::pointerUps);
}

int PhysicsProbe::Count(const std::string& line) const {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

void PhysicsProbe::OnContact(const Contact& c) {
    contacts.push_back(c);
    // The body part reads "none" when the contact has no other body.
    log.push_back("contact " + c.otherObject->name + " body=" + (c.otherBodyObject ? c.otherBodyObject->name : "none"));
}

PhysicsProbe& ProbeOn(Scene& scene, const std::string& objectName) {
    SceneObject* o = scene.FindObject(objectName);
    PhysicsProbe* p = o ? o->GetComponent<PhysicsProbe>() : nullptr;
    if (!p) throw std::logic_error("no PhysicsProbe on " + objectName);
    return *p;
}
