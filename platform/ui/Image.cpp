/*
 * Registers the image component and exposes its colour and sprite name as fields, on top of those
 * of UIElement.
 */
#include "platform/ui/Image.h"

REGISTER_COMPONENT(Image)

void Image::Reflect(TypeBuilder<Image>& type) {
    type.Doc("A coloured UI rectangle, optionally drawn with a named sprite.");
    type.Base<UIElement>();
    type.Field("color", &Image::color, "fill colour (tint of the sprite)");
    type.Field("sprite", &Image::sprite, "sprite name in assets/, or empty for a plain rectangle");
}
