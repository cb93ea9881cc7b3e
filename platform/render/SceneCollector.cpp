#include "platform/render/SceneCollector.h"

#include "platform/scene/Scene.h"

void SceneCollector::Collect(Scene& scene, Vec2 screenSize, RenderList& out) {
    (void)scene;
    out.Clear();
    out.screenSize = screenSize;
}
