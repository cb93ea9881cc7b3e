/*
 * Animates a bar's drawn fill towards its target value. SetValue stores the target and starts the
 * clock, OnUpdate moves displayed_ from from_ to value each frame, and FillRect turns displayed_
 * into a screen rectangle. Assigning value directly does not start the animation.
 */
#include "platform/ui/ProgressBar.h"

#include "platform/anim/Ease.h"
#include "platform/core/MathUtil.h"
#include "platform/scene/GameTime.h"

REGISTER_COMPONENT(ProgressBar)

void ProgressBar::Reflect(TypeBuilder<ProgressBar>& type) {
    type.Doc("A UI bar whose fill shows a value in [0, 1]; changes of the value animate over fillDuration.");
    type.Base<UIElement>();
    type.Field("backgroundColor", &ProgressBar::backgroundColor, "colour of the empty bar");
    type.Field("fillColor", &ProgressBar::fillColor, "colour of the fill");
    type.Field("value", &ProgressBar::value, "the fill, 0 (empty) to 1 (full)");
    type.Field("fillDuration", &ProgressBar::fillDuration, "seconds a change of value takes to show");
    type.Field("direction", &ProgressBar::direction, "which way the fill grows");
    type.Method("SetValue", &ProgressBar::SetValue, "move the fill to a new value in [0, 1]");
    type.Validate([](const ProgressBar& p, const ReadContext& ctx) {
        if (!(p.value >= 0 && p.value <= 1)) ctx.Child("value").Fail("a value between 0 and 1", p.value);
        if (!(p.fillDuration >= 0)) ctx.Child("fillDuration").Fail("0 or more seconds", p.fillDuration);
    });
}

// The bar first appears at its starting value, with no animation from the member defaults.
void ProgressBar::OnCreate() { displayed_ = from_ = MathUtil::Clamp01(value); }

void ProgressBar::SetValue(float target) {
    value = MathUtil::Clamp01(target);
    from_ = displayed_;
    elapsed_ = 0.0f;
    animating_ = true;
    // Finishes at once, because OnUpdate would otherwise divide by a zero duration.
    if (fillDuration <= 0.0f) {
        displayed_ = value;
        animating_ = false;
    }
}

void ProgressBar::OnUpdate() {
    if (!animating_) return;
    elapsed_ += Time().deltaTime;
    float t = elapsed_ / fillDuration;
    if (t >= 1.0f) {
        displayed_ = value;
        animating_ = false;
        return;
    }
    // Going from 1 to 0.5 over 0.25 seconds, after 0.125 seconds t is 0.5, OutQuad gives 0.75 and
    // the fill is drawn at 0.625.
    displayed_ = MathUtil::Lerp(from_, value, EvaluateEase(Ease::OutQuad, t));
}

UIRect ProgressBar::FillRect() const {
    UIRect r = ScreenRect();
    Vec2 s = r.Size();
    float f = MathUtil::Clamp01(displayed_);
    // One edge stays fixed and the opposite one moves. With x from 100 to 300 and a fill of 0.25,
    // LeftToRight ends at 150 and RightToLeft starts at 250.
    switch (direction) {
        case FillDirection::LeftToRight: r.max.x = r.min.x + s.x * f; break;
        case FillDirection::RightToLeft: r.min.x = r.max.x - s.x * f; break;
        case FillDirection::BottomToTop: r.max.y = r.min.y + s.y * f; break;
        case FillDirection::TopToBottom: r.min.y = r.max.y - s.y * f; break;
    }
    return r;
}

void ProgressBar::DumpState(Json& out) const {
    UIElement::DumpState(out);
    out["displayedValue"] = FloatForJson(displayed_);
}
