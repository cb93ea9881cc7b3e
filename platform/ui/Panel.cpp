/*
 * Registers the panel component and exposes its background colour, in addition to the fields
 * inherited from UIElement.
 */
#include "platform/ui/Panel.h"

REGISTER_COMPONENT(Panel)

void Panel::Reflect(TypeBuilder<Panel>& type) {
    type.Doc("A UI container (a screen or a group) with an optional background colour; it does not block touches "
             "unless raycastTarget is set.");
    type.Base<UIElement>();
    type.Field("color", &Panel::color, "background colour; clear draws nothing");
}
