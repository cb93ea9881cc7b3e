#include "platform/render/SceneCollector.h"

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

void SceneCollector::Collect(Scene& scene, Vec2 screenSize, RenderList& out) {
    out.Clear();
    out.screenSize = screenSize;
    if (Camera* camera = Camera::Main(scene)) {
        const Transform& t = camera->GetTransform();
        out.hasCamera = true;
        out.view = camera->ViewMatrix();
        out.projection = camera->ProjectionMatrix();
        out.cameraPosition = t.Position();
        out.cameraRight = t.Right();
        out.cameraUp = t.Up();
        out.cameraForward = t.Forward();
    }
}
