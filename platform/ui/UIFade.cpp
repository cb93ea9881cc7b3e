/*
 * Each fade takes the element's alpha at the moment of the call as its start and gives the tween a
 * SetAlpha delegate bound to the element's address.
 */
#include "platform/ui/UIFade.h"

#include "platform/anim/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

TweenHandle FadeText(TextLabel& label, float alpha, float duration) {
    return Tween::FloatTo(label.GetScene(), Delegate<float>::Bind<&TextLabel::SetAlpha>(&label), label.color.a, alpha,
                          duration);
}

TweenHandle FadeImage(Image& image, float alpha, float duration) {
    return Tween::FloatTo(image.GetScene(), Delegate<float>::Bind<&Image::SetAlpha>(&image), image.color.a, alpha,
                          duration);
}
