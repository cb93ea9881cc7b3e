#pragma once
// Button: a pressable rectangle. The EventSystem presses it when a touch begins on it (it then
// becomes the selected element), releases it when that touch ends, and clicks it when the touch
// ends still over it. Each of the three moments runs its bindings from the level file, in list
// order: onPress, then later onRelease followed by onClick. While held it shows its pressed look:
// its colour multiplied by pressedTint.
#include <vector>

#include "platform/ui/UIElement.h"
#include "platform/ui/UIEventBinding.h"

class Button : public UIElement {
public:
    static void Reflect(TypeBuilder<Button>& type);

    ColorRGBA color = ColorRGBA::White();
    ColorRGBA pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    bool interactable = true;
    std::vector<UIEventBinding> onClick;
    std::vector<UIEventBinding> onPress;
    std::vector<UIEventBinding> onRelease;

    bool IsPressed() const { return pressCount_ > 0; }
    ColorRGBA DrawColor() const override;

    // Called by the EventSystem, once per touch.
    void Press();
    void Release(bool clicked);

    void DumpState(Json& out) const override;

private:
    void Run(const std::vector<UIEventBinding>& list, const char* which) const;
    int pressCount_ = 0;  // touches holding it
};
