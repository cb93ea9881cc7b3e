#pragma once
// SceneSystem: a per-scene engine service with a part in the frame loop (the physics world, the
// rope solvers, pointer presses, the UI event system). A scene creates a system the first time a
// component asks for it (Scene::System<T>()) and calls systems in ascending Order() within
// each phase. Systems outlive every component of their scene.

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual int Order() const = 0;
    // Whether OnInput still runs while the engine is paused (the UI answers; the game does not).
    virtual bool RunsWhilePaused() const { return false; }

    // After the frame's input is applied, before pending OnStarts.
    virtual void OnInput() {}
    // One physics step of `dt` game seconds, after every OnFixedUpdate.
    virtual void OnFixedStep(float dt) { (void)dt; }
    // After every system stepped: deliver buffered physics events to components.
    virtual void OnFixedStepEvents() {}
    // After OnLateUpdate, before drawing: derive what is drawn (rope geometry, particles).
    virtual void OnPreRender(float dt) { (void)dt; }
};
