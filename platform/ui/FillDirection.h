#pragma once
#include "platform/scene/EnumInfo.h"

// Which way a progress bar's fill grows.
enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
REFLECT_ENUM(FillDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
