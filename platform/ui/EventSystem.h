#pragma once
// EventSystem: touches meet the UI first. A SceneSystem (Order 10) that runs in the input phase,
// before pointer presses on colliders (Order 20) and before any component's update:
//  - a touch that begins over a button (the topmost raycast target under it belongs to an
//    interactable Button) presses that button and makes its object the current selection; a touch
//    that begins anywhere else clears the selection;
//  - when that touch ends the button is released, and clicked if the touch is still over it;
//    a cancelled touch releases without a click.
// Touches are not consumed: the touch list stays as it is, so touch controls see every touch, as
// on a real touch screen. They ask CurrentSelected() to ignore the touches meant for a button
// (the rope-cut button's tag is "CutButton").
// Created by the first Canvas that is enabled.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/scene/SceneSystem.h"

class Button;
class Scene;
class SceneObject;
class UIElement;

class EventSystem final : public SceneSystem {
public:
    explicit EventSystem(Scene& scene) : scene_(scene) {}
    int Order() const override { return 10; }
    // Buttons answer while the game is paused (a Resume button).
    bool RunsWhilePaused() const override { return true; }
    void OnInput() override;

    // The selected element's object (the button pressed last), or nullptr.
    SceneObject* CurrentSelected() const { return selected_.Get(); }
    void SetSelected(SceneObject* object) { selected_ = Ref<SceneObject>(object); }

    // The topmost visible raycast target under a screen point, or nullptr.
    UIElement* HitTest(Vec2 screenPoint) const;
    // The interactable button a touch at this point would press, or nullptr.
    Button* ButtonAt(Vec2 screenPoint) const;

private:
    struct Held {
        int fingerId;
        Ref<Button> button;
    };
    Scene& scene_;
    Ref<SceneObject> selected_;
    std::vector<Held> held_;
};
