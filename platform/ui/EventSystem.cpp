/*
 * Turns touches into button presses, releases and clicks. OnInput asks ButtonAt what lies under a
 * touch, and ButtonAt asks HitTest, which searches the canvas draw list from the front. held_ ties
 * a finger to the button it pressed until the touch ends, so the release reaches that button
 * wherever the finger has moved.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/input/InputState.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

UIElement* EventSystem::HitTest(Vec2 screenPoint) const {
    std::vector<UIElement*> list = Canvas::DrawList(scene_);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        UIElement* e = *it;
        // The first target found ends the search, so an image with raycastTarget set covers a
        // button behind it.
        if (e->raycastTarget && e->ScreenRect().Contains(screenPoint)) return e;
    }
    return nullptr;
}

Button* EventSystem::ButtonAt(Vec2 screenPoint) const {
    UIElement* hit = HitTest(screenPoint);
    if (!hit) return nullptr;
    // A hit on a button's label or icon belongs to the button.
    Button* b = hit->Object().GetComponentInParent<Button>();
    return b && b->interactable && b->IsVisible() ? b : nullptr;
}

void EventSystem::OnInput() {
    // A copy: handlers run inside the loop.
    const std::vector<Touch> touches = scene_.GetEngine().Input().Touches();
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began) {
            // A finger id reused while its old press is still listed: release the old one first.
            auto old = std::find_if(held_.begin(), held_.end(),
                                    [&](const Held& h) { return h.fingerId == t.fingerId; });
            if (old != held_.end()) {
                Ref<Button> b = old->button;
                held_.erase(old);
                if (b) b->Release(false);
            }
            Button* b = ButtonAt(t.position);
            selected_ = b ? Ref<SceneObject>(&b->Object()) : Ref<SceneObject>();
            if (b) {
                held_.push_back({t.fingerId, Ref<Button>(b)});
                b->Press();
            }
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.fingerId == t.fingerId; });
            if (it == held_.end()) continue;
            Ref<Button> b = it->button;
            // The entry goes before the handlers run, and the Ref is copied out first because
            // erase invalidates the iterator.
            held_.erase(it);
            if (!b) continue;
            // The button is looked up afresh, so one that was covered, hidden or made
            // non-interactable during the hold is released without a click.
            bool clicked = t.phase == TouchPhase::Ended && ButtonAt(t.position) == b.Get();
            b->Release(clicked);
        }
    }
}
