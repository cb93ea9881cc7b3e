#pragma once
// SceneCollector: turns the active scene into a RenderList — what each render component says it
// looks like, placed by its object's world transform and seen from the main camera. Pure CPU
// work on the scene's state (nothing in the scene is changed), so it runs the same headless.
#include "platform/core/Vec2.h"
#include "platform/render/RenderList.h"

class Scene;

class SceneCollector {
public:
    void Collect(Scene& scene, Vec2 screenSize, RenderList& out);
};
