#pragma once
// Canvas: a screen-space surface for UI elements. It covers the whole screen; its elements are
// laid out in reference units (pixels of `referenceResolution`) and scaled to the real screen
// so the reference resolution fits inside it (scale = min(screen / reference) on the two axes),
// times the canvas object's own local scale (x, y) — so scaling the canvas object shrinks or
// grows every element about its own pivot while anchors still follow the screen edges.
// Several canvases draw in ascending sortOrder (ties: scene order), later ones on top.
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIRect.h"

class Scene;
class UIElement;

class Canvas : public Component {
public:
    static void Reflect(TypeBuilder<Canvas>& type);

    Vec2 referenceResolution{720, 1280};
    int32_t sortOrder = 0;

    // Pixels per reference unit on each axis.
    Vec2 ScaleFactor() const;
    // The whole screen, with the canvas's unit.
    UIRect RootRect() const;

    // Every visible element of the scene in draw order (back to front): canvases by sortOrder,
    // each canvas's elements depth-first in hierarchy order. Hit-testing walks it backwards.
    static std::vector<UIElement*> DrawList(const Scene& scene);

protected:
    void OnEnable() override;
};
