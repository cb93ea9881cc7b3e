#pragma once
// PhysicsProbe: a test component that writes down the physics and pointer hooks it receives,
// one line per hook ("enter Other", "contact Other body=Parent", "down").
#include <cstdint>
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
    // Reflected, so a dump of a run shows them.
    int32_t pointerDowns = 0;
    int32_t pointerUps = 0;

    int Count(const std::string& line) const;

protected:
    void OnContact(const Contact& c) override;
    void OnTriggerEnter(Collider& other) override { log.push_back("enter " + other.Object().name); }
    void OnTriggerStay(Collider& other) override { log.push_back("stay " + other.Object().name); }
    void OnTriggerExit(Collider& other) override { log.push_back("exit " + other.Object().name); }
    void OnPointerDown() override {
        log.push_back("down");
        ++pointerDowns;
    }
    void OnPointerHeld() override { log.push_back("held"); }
    void OnPointerUp() override {
        log.push_back("up");
        ++pointerUps;
    }
};

// The probe on the named object (which must have one).
PhysicsProbe& ProbeOn(class Scene& scene, const std::string& objectName);
