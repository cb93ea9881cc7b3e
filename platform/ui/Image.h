#pragma once
// Image: a coloured rectangle (a marker, a line, a background), optionally textured by a named
// sprite that the renderer looks up in assets/ (untextured when empty).
#include <string>

#include "platform/ui/UIElement.h"

class Image : public UIElement {
public:
    static void Reflect(TypeBuilder<Image>& type);

    ColorRGBA color = ColorRGBA::White();
    std::string sprite;

    ColorRGBA DrawColor() const override { return color; }
    void SetColor(ColorRGBA c) { color = c; }
    void SetAlpha(float a) { color.a = a; }
};
