#pragma once
// PointerPresses: presses of the primary pointer on colliders, a SceneSystem of every scene with
// a camera (created by the Camera). In the input phase it casts the ray from the main camera
// through the pointer (default layers, so layer 2 is skipped; triggers as the project says;
// up to the far plane) and finds the collider under the pointer. When the pointer goes down on
// a collider, every enabled component of that collider's object gets OnPointerDown; while the
// pointer stays down, OnPointerHeld every later frame; when it comes up, OnPointerUp — to the
// same object, wherever the pointer is by then.
#include "platform/core/Ref.h"
#include "platform/scene/SceneSystem.h"

class Collider;
class Scene;
class SceneObject;

class PointerPresses final : public SceneSystem {
public:
    explicit PointerPresses(Scene& scene) : scene_(scene) {}

    int Order() const override { return 20; }
    void OnInput() override;

    // The object the pointer was pressed on and is still held over (or off), else null.
    SceneObject* Pressed() const;
    // The collider under the pointer as of this frame's input phase, else null.
    Collider* Hovered() const;

private:
    Scene& scene_;
    Ref<SceneObject> pressed_;
    Ref<Collider> hovered_;
};
