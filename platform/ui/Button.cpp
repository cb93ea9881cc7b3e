/*
 * Turns press and release calls into the bindings' handlers and the button's tint. Press raises
 * pressCount_ and Release lowers it, so each Press needs one matching Release; while the count is
 * above zero, DrawColor shows the held look. Both methods hand their lists to Run, which invokes
 * the bindings in order.
 */
#include "platform/ui/Button.h"

#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(Button)

void Button::Reflect(TypeBuilder<Button>& type) {
    type.Doc("A pressable UI rectangle. Bindings ({\"target\": {\"ref\", \"component\"}, \"method\", \"arg\"}) run on "
             "press, on release, and on click (a release still over the button). Pressing it makes it the selected "
             "element; touches still reach the rest of the game.");
    type.Base<UIElement>();
    type.Field("color", &Button::color, "background colour");
    type.Field("pressedTint", &Button::pressedTint, "multiplies the colour while the button is held");
    type.Field("interactable", &Button::interactable, "reacts to touches");
    type.Field("onClick", &Button::onClick, "handlers run when a touch that began on the button ends on it");
    type.Field("onPress", &Button::onPress, "handlers run when a touch begins on the button");
    type.Field("onRelease", &Button::onRelease, "handlers run when that touch ends, wherever it is");
}

ColorRGBA Button::DrawColor() const {
    if (!IsPressed()) return color;
    // Channel by channel, so white under the default tint becomes 0.78 grey with its alpha
    // unchanged.
    return {color.r * pressedTint.r, color.g * pressedTint.g, color.b * pressedTint.b, color.a * pressedTint.a};
}

void Button::Run(const std::vector<UIEventBinding>& list, const char* which) const {
    if (list.empty()) return;
    std::string where = "Button " + Object().Path() + " " + which;
    // Copy: a handler may change this button's bindings (or destroy it at the end of the frame).
    std::vector<UIEventBinding> snapshot = list;
    for (const UIEventBinding& b : snapshot) b.Invoke(where);
}

void Button::Press() {
    ++pressCount_;
    Run(onPress, "onPress");
}

void Button::Release(bool clicked) {
    // Counted down before the handlers run, so they see IsPressed() false unless another finger
    // still holds the button: two fingers with one lifted leave 1.
    if (pressCount_ > 0) --pressCount_;
    Run(onRelease, "onRelease");
    if (clicked) Run(onClick, "onClick");
}

void Button::DumpState(Json& out) const {
    UIElement::DumpState(out);
    out["pressed"] = IsPressed();
}
