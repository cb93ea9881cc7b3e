#pragma once
// SpriteRenderer: a flat quad in the object's local xy plane, `size` world units across, centred
// on the object, facing -z (towards a camera looking along +z), drawn with a named sprite from
// assets/ tinted by `color` (a plain quad when no sprite is named).
//
// For the renderer: the quad's corners are TransformPoint(±size.x/2, ±size.y/2, 0).
#include <string>

#include "platform/core/Vec2.h"
#include "platform/render/Bounds.h"
#include "platform/scene/Component.h"

class SpriteRenderer : public Component {
public:
    static void Reflect(TypeBuilder<SpriteRenderer>& type);

    std::string sprite;
    ColorRGBA color = ColorRGBA::White();
    Vec2 size{1, 1};
    bool flipX = false;
    bool flipY = false;

    Bounds WorldBounds() const;
};
