/*
 * Works out how reference pixels map to the screen, and which UI elements are drawn in what order.
 * ScaleFactor gives the pixels per unit, and RootRect packs them with the screen size. DrawList
 * sorts the scene's canvases and has Collect walk each active one, parents before children. Later
 * entries lie on top, so changing this order also changes which element a touch meets first.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/EngineServices.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIElement.h"

REGISTER_COMPONENT(Canvas)

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.Doc("A screen-space UI surface covering the screen. Children are UI elements laid out in reference pixels "
             "and scaled so referenceResolution fits the screen, times the canvas object's own scale. Canvases "
             "draw in ascending sortOrder. Touches hit-test its buttons before anything else sees them.");
    type.Field("referenceResolution", &Canvas::referenceResolution, "the layout's design size in pixels");
    type.Field("sortOrder", &Canvas::sortOrder, "drawing order among canvases; higher is on top");
    type.Validate([](const Canvas& c, const ReadContext& ctx) {
        // Written as a negated test so that NaN fails too, not just values below 1.
        if (!(c.referenceResolution.x >= 1 && c.referenceResolution.y >= 1)) {
            ctx.Child("referenceResolution").Fail("at least [1, 1]", FieldCodec<Vec2>::Write(c.referenceResolution));
        }
    });
}

void Canvas::OnEnable() { GetScene().System<EventSystem>(); }

Vec2 Canvas::ScaleFactor() const {
    Vec2 screen = GetEngine().ScreenSize();
    float rx = referenceResolution.x > 0 ? screen.x / referenceResolution.x : 0.0f;
    float ry = referenceResolution.y > 0 ? screen.y / referenceResolution.y : 0.0f;
    // The smaller ratio keeps the whole reference area on screen: 720x1280 on a 1080x2400 screen
    // gives 1.5 and 1.875, so 1.5; a local scale of 0.5 then makes it 0.75.
    float fit = std::min(rx, ry);
    Vec3 ls = GetTransform().LocalScale();
    return {fit * std::fabs(ls.x), fit * std::fabs(ls.y)};
}

UIRect Canvas::RootRect() const {
    UIRect r;
    r.min = {0, 0};
    r.max = GetEngine().ScreenSize();
    r.unit = ScaleFactor();
    return r;
}

namespace {
void Collect(const SceneObject& object, std::vector<UIElement*>& out) {
    // An inactive object hides its whole subtree, while a disabled element drops out alone and its
    // children are still collected.
    if (!object.ActiveInHierarchy()) return;
    for (UIElement* e : object.GetComponents<UIElement>()) {
        if (e->Enabled()) out.push_back(e);
    }
    for (const Transform* child : object.GetTransform().Children()) {
        // A nested canvas draws in its own turn.
        if (child->Object().GetComponent<Canvas>()) continue;
        Collect(child->Object(), out);
    }
}
}  // namespace

std::vector<UIElement*> Canvas::DrawList(const Scene& scene) {
    std::vector<Canvas*> canvases = scene.FindComponents<Canvas>(false);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<UIElement*> out;
    for (Canvas* c : canvases) {
        if (c->IsActiveAndEnabled()) Collect(c->Object(), out);
    }
    return out;
}
