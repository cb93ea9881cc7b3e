#pragma once
// PhysicsProbe: a test component that writes down the physics and pointer hooks it receives,
// one line per hook ("enter Other", "contact Other body=Parent", "down").
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class PhysicsProbe : public Component {
public:
    static void Reflect(TypeBuilder<PhysicsProbe>& type);

    std::vector<std::string> log;
    std::vector<Contact> contacts;

    int Count(const std::string& line) const;

protected:
    void OnContact(const Contact& c) override;
    void OnTriggerEnter(Collider& other) override { log.push_back("enter " + other.Object().name); }
    void OnTriggerStay(Collider& other) override { log.push_back("stay " + other.Object().name); }
    void OnTriggerExit(Collider& other) override { log.push_back("exit " + other.Object().name); }
    void OnPointerDown() override { log.push_back("down"); }
    void OnPointerHeld() override { log.push_back("held"); }
    void OnPointerUp() override { log.push_back("up"); }
};

// The probe on the named object (which must have one).
PhysicsProbe& ProbeOn(class Scene& scene, const std::string& objectName);
