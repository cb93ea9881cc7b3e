#pragma once
// UIElement: the base of every widget on a Canvas — a rectangle placed by anchors, pivot, size
// and offset inside its parent's rectangle (the parent element's, or the whole screen for a
// canvas's direct children).
//
// Layout, in the parent's pixels (unit = the parent's pixels per reference unit):
//   anchor box  = parent.min + parent.size * anchorMin .. parent.min + parent.size * anchorMax
//   size (px)   = anchor box size + size * unit           (equal anchors: a fixed size)
//   pivot (px)  = anchor box min + anchor box size * pivot + offset * unit
//   then the object's own local scale (x, y) scales the rectangle about the pivot and the unit
//   its children inherit; a tweened scale therefore grows or shrinks the widget in place.
//   With placeAtPosition the pivot is the object's world position (x, y) in pixels instead.
// Sizes, offsets and font sizes are in reference units: pixels of the canvas's reference
// resolution, scaled to the real screen by the canvas.
//
// Layout is computed on demand from the current transforms and screen size (hierarchies are
// shallow), so there is no cache to go stale when a tween or a resize changes something.
//
// Drawing (for the renderer): walk Canvas::DrawList() — canvases by sortOrder, each canvas's
// elements depth-first in hierarchy order, later on top — and draw each visible element at
// ScreenRect() with DrawColor(); TextLabel adds its text runs, ProgressBar its fill rectangle.
#include "platform/core/ColorRGBA.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIRect.h"

class Canvas;

class UIElement : public Component {
public:
    static void Reflect(TypeBuilder<UIElement>& type);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 offset{0, 0};
    // Takes part in hit-testing: blocks touches to elements beneath it.
    bool raycastTarget = true;
    // Placed by its object's world position instead, read as screen pixels (x, y): the pivot
    // sits there and anchors and offset are ignored (size and scale still apply). A script
    // moves such an element by moving its object — a hand that follows the finger.
    bool placeAtPosition = false;

    // The rectangle in screen pixels now; empty (zero size at the origin) when the element is
    // not under an enabled Canvas.
    UIRect ScreenRect() const;
    // The canvas this element is drawn on: the nearest Canvas on its object or an ancestor.
    Canvas* GetCanvas() const;
    // Drawn and hit-tested: active and enabled, under an active and enabled canvas.
    bool IsVisible() const;
    // The colour the renderer fills the rectangle with (clear: nothing drawn).
    virtual ColorRGBA DrawColor() const { return ColorRGBA::Clear(); }

    void DumpState(Json& out) const override;
};
