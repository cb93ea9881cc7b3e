#pragma once
// ProgressBar: a bar whose fill shows a value in [0, 1]. SetValue sets a new target and moves
// the drawn fill there over fillDuration seconds of game time (eased like tweens, OutQuad),
// starting from where the fill is drawn now; Value() is always the target, so successive
// changes build on each other rather than on a half-finished animation.
//
// For the renderer: the background fills ScreenRect() with backgroundColor, then FillRect()
// with fillColor.
#include "platform/ui/FillDirection.h"
#include "platform/ui/UIElement.h"

class ProgressBar : public UIElement {
public:
    static void Reflect(TypeBuilder<ProgressBar>& type);

    ProgressBar() { raycastTarget = false; }

    ColorRGBA backgroundColor{0.15f, 0.15f, 0.15f, 0.8f};
    ColorRGBA fillColor{0.3f, 0.85f, 0.35f, 1.0f};
    float value = 1.0f;          // the target fill, 0..1
    float fillDuration = 0.25f;  // seconds the fill takes to reach a new value
    FillDirection direction = FillDirection::LeftToRight;

    float Value() const { return value; }
    // Clamped to [0, 1].
    void SetValue(float target);
    // The fill as drawn now (moving towards Value()).
    float DisplayedValue() const { return displayed_; }
    UIRect FillRect() const;
    ColorRGBA DrawColor() const override { return backgroundColor; }

    void DumpState(Json& out) const override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    float displayed_ = 1.0f;
    float from_ = 1.0f;
    float elapsed_ = 0.0f;
    bool animating_ = false;
};
