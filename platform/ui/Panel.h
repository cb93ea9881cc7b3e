#pragma once
// Panel: a container rectangle for a screen (start, main, cleared, lost), with an optional
// background colour. Showing and hiding a screen is activating and deactivating its object.
#include "platform/ui/UIElement.h"

class Panel : public UIElement {
public:
    static void Reflect(TypeBuilder<Panel>& type);

    // A screen covers its buttons' canvas; it lets touches through unless told otherwise.
    Panel() { raycastTarget = false; }

    ColorRGBA color = ColorRGBA::Clear();

    ColorRGBA DrawColor() const override { return color; }
};
