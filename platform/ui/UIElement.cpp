/*
 * Turns anchors, pivot, size and offset into a screen rectangle by walking up the object tree.
 * ScreenRect finds the canvas and calls LayoutOf, which asks ParentRect for the enclosing
 * rectangle, which calls LayoutOf on the parent in turn, until the canvas object supplies its root
 * rectangle. The results then come back down with the pixels per unit carried beside the corners.
 * Nothing is stored, so a call costs one step for each ancestor up to the canvas.
 */
#include "platform/ui/UIElement.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

void UIElement::Reflect(TypeBuilder<UIElement>& type) {
    type.Field("anchorMin", &UIElement::anchorMin, "lower-left anchor, a fraction of the parent rectangle");
    type.Field("anchorMax", &UIElement::anchorMax, "upper-right anchor; equal anchors give a fixed size");
    type.Field("pivot", &UIElement::pivot, "the point of the element that offset places and scale keeps still");
    type.Field("size", &UIElement::size, "size in reference pixels, added to the anchor box");
    type.Field("offset", &UIElement::offset, "pivot offset from its anchor point, reference pixels");
    type.Field("raycastTarget", &UIElement::raycastTarget, "blocks touches to elements beneath");
    type.Field("placeAtPosition", &UIElement::placeAtPosition,
               "the pivot sits at the object's world position, read as screen pixels (x, y); anchors and offset "
               "are ignored");
    type.Validate([](const UIElement& e, const ReadContext& ctx) {
        // A NaN coordinate fails this test as well, since its comparisons are false.
        auto inUnit = [](Vec2 v) { return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; };
        if (!inUnit(e.anchorMin))
            ctx.Child("anchorMin").Fail("anchors between 0 and 1", FieldCodec<Vec2>::Write(e.anchorMin));
        if (!inUnit(e.anchorMax))
            ctx.Child("anchorMax").Fail("anchors between 0 and 1", FieldCodec<Vec2>::Write(e.anchorMax));
        // Reversed anchors would give the anchor box a negative size; equal ones pass.
        if (e.anchorMin.x > e.anchorMax.x || e.anchorMin.y > e.anchorMax.y) {
            ctx.Child("anchorMax")
                .Fail("anchorMax at or above anchorMin on both axes", FieldCodec<Vec2>::Write(e.anchorMax));
        }
    });
}

Canvas* UIElement::GetCanvas() const { return Object().GetComponentInParent<Canvas>(); }

namespace {
// The layout of `object`'s rectangle: its first UIElement, or the screen for a canvas object
// with no element of its own. `canvas` is the canvas the walk ends at.
UIRect LayoutOf(const SceneObject& object, const UIElement* element, const Canvas& canvas);

UIRect ParentRect(const SceneObject& object, const Canvas& canvas) {
    if (&object == &canvas.Object()) return canvas.RootRect();
    const SceneObject* parent = object.Parent();
    if (!parent) return canvas.RootRect();  // not reached: the canvas is an ancestor
    return LayoutOf(*parent, parent->GetComponent<UIElement>(), canvas);
}

UIRect LayoutOf(const SceneObject& object, const UIElement* element, const Canvas& canvas) {
    // An object without an element adds nothing of its own, not even its local scale.
    if (!element) {
        // A plain object between elements passes its parent's rectangle through.
        return ParentRect(object, canvas);
    }
    UIRect p = &object == &canvas.Object() ? canvas.RootRect() : ParentRect(object, canvas);
    Vec2 psize = p.Size();
    // Take a parent from 0 to 800 at 2 pixels per unit, anchors and pivot 0.5, size 100, offset 0
    // and scale 1: the anchor box is empty at 400, sizePx is 200, pivotPx is 400, and the edges
    // come out at 300 and 500.
    Vec2 aMin{p.min.x + psize.x * element->anchorMin.x, p.min.y + psize.y * element->anchorMin.y};
    Vec2 aMax{p.min.x + psize.x * element->anchorMax.x, p.min.y + psize.y * element->anchorMax.y};
    Vec2 box = aMax - aMin;
    Vec2 sizePx{box.x + element->size.x * p.unit.x, box.y + element->size.y * p.unit.y};
    Vec2 pivotPx{aMin.x + box.x * element->pivot.x + element->offset.x * p.unit.x,
                 aMin.y + box.y * element->pivot.y + element->offset.y * p.unit.y};
    if (element->placeAtPosition) {
        const Vec3 at = object.GetTransform().Position();
        pivotPx = {at.x, at.y};
    }
    // The canvas object's own scale is left out, so an element on it keeps the root's unit.
    Vec3 ls = &object == &canvas.Object() ? Vec3::One() : object.GetTransform().LocalScale();
    Vec2 scaled{sizePx.x * ls.x, sizePx.y * ls.y};
    Vec2 lo{pivotPx.x - scaled.x * element->pivot.x, pivotPx.y - scaled.y * element->pivot.y};
    Vec2 hi = lo + scaled;
    UIRect r;
    // A negative scale puts hi below lo: width 200, scale -1 and pivot 0.25 at 400 give lo 450 and
    // hi 250. Sorting restores min <= max, which Contains needs, and fabs keeps the sign out of
    // the unit.
    r.min = {std::min(lo.x, hi.x), std::min(lo.y, hi.y)};
    r.max = {std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
    r.unit = {p.unit.x * std::fabs(ls.x), p.unit.y * std::fabs(ls.y)};
    return r;
}
}  // namespace

UIRect UIElement::ScreenRect() const {
    Canvas* canvas = GetCanvas();
    // The unit is zero here too, unlike UIRect's default of 1.
    if (!canvas) return {{0, 0}, {0, 0}, {0, 0}};
    return LayoutOf(Object(), this, *canvas);
}

bool UIElement::IsVisible() const {
    if (!IsActiveAndEnabled()) return false;
    Canvas* canvas = GetCanvas();
    return canvas && canvas->IsActiveAndEnabled();
}

void UIElement::DumpState(Json& out) const {
    UIRect r = ScreenRect();
    Vec2 s = r.Size();
    // Corner and size, not two corners: an element from 300 to 500 writes 300 and 200.
    out["screenRect"] = Json::array(
        {FloatForJson(r.min.x), FloatForJson(r.min.y), FloatForJson(s.x), FloatForJson(s.y)});
    out["visible"] = IsVisible();
}
