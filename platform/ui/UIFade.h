#pragma once
// Fades of interface elements, as tweens of their colour's alpha: the tween library knows floats
// and transforms, the interface knows its elements, so the fades live here, above both.
#include "platform/anim/TweenSystem.h"

class Image;
class TextLabel;

// The element's colour alpha from its current value to `alpha` over `duration` seconds.
TweenHandle FadeText(TextLabel& label, float alpha, float duration);
TweenHandle FadeImage(Image& image, float alpha, float duration);
