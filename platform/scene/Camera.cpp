/*
 * Turns camera settings and the object's pose into picking rays, screen positions and matrices.
 * Screen size and pose are fetched anew on each call and no result is cached, so a resize or move
 * takes effect at once. ScreenPointToRay and WorldToScreenPoint use the same half-angle tangent
 * and aspect in opposite directions, so a change to one needs the matching change in the other.
 */
#include "platform/scene/Camera.h"

#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/Trig.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(Camera)

void Camera::Reflect(TypeBuilder<Camera>& type) {
    type.Doc("A perspective camera looking along its object's +z; tag its object \"MainCamera\" to view the scene.");
    type.Field("fieldOfView", &Camera::fieldOfView, "vertical angle, degrees");
    type.Field("nearClipPlane", &Camera::nearClipPlane, "nearest distance drawn, world units");
    type.Field("farClipPlane", &Camera::farClipPlane, "farthest distance drawn, world units");
    // The comparisons are negated on purpose: NaN makes every comparison false, so it fails here
    // as well.
    type.Validate([](const Camera& c, const ReadContext& ctx) {
        if (!(c.fieldOfView > 0.0f && c.fieldOfView < 180.0f)) {
            ctx.Child("fieldOfView").Fail("an angle between 0 and 180 degrees", FloatForJson(c.fieldOfView));
        }
        if (!(c.nearClipPlane > 0.0f))
            ctx.Child("nearClipPlane").Fail("a distance greater than 0", FloatForJson(c.nearClipPlane));
        if (!(c.farClipPlane > c.nearClipPlane)) {
            ctx.Child("farClipPlane").Fail("a distance beyond nearClipPlane", FloatForJson(c.farClipPlane));
        }
    });
}

Camera* Camera::Main(Scene& scene) {
    for (SceneObject* o : scene.AllObjects(false)) {
        if (!o->CompareTag("MainCamera")) continue;
        // A tagged object without an enabled camera doesn't end the search; the next tagged object
        // is tried.
        for (Camera* c : o->GetComponents<Camera>()) {
            if (c->Enabled()) return c;
        }
    }
    return nullptr;
}

Vec2 Camera::ScreenSize() const { return GetEngine().ScreenSize(); }

float Camera::Aspect() const {
    Vec2 s = ScreenSize();
    // The fallback of 1 for an empty screen keeps WorldToScreenPoint from dividing by zero.
    return s.x > 0.0f && s.y > 0.0f ? s.x / s.y : 1.0f;
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const {
    Vec2 s = ScreenSize();
    float nx = s.x > 0.0f ? 2.0f * pixels.x / s.x - 1.0f : 0.0f;
    float ny = s.y > 0.0f ? 2.0f * pixels.y / s.y - 1.0f : 0.0f;
    float tanHalf = Trig::Tan(fieldOfView * MathUtil::kDegToRad * 0.5f);
    // On an 800x600 screen with a 60 degree angle, pixel (800, 300) gives nx = 1, ny = 0 and a
    // view vector of about (0.77, 0, 1).
    Vec3 view{nx * tanHalf * Aspect(), ny * tanHalf, 1.0f};
    const Transform& t = GetTransform();
    Quat q = t.Rotation();
    // As view.z is 1, scaling by nearClipPlane lands exactly on the near plane; normalizing first
    // would start the ray short of it off-centre.
    return {t.Position() + q * (view * nearClipPlane), (q * view).Normalized()};
}

std::optional<Vec3> Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    Vec3 v = t.Rotation().Inverse() * (world - t.Position());
    // This must precede the divisions by v.z: zero depth has no projection, and a negative one
    // would mirror the point onto the screen.
    if (!(v.z > 0.0f)) return std::nullopt;
    Vec2 s = ScreenSize();
    float tanHalf = Trig::Tan(fieldOfView * MathUtil::kDegToRad * 0.5f);
    float nx = v.x / (v.z * tanHalf * Aspect());
    float ny = v.y / (v.z * tanHalf);
    return Vec3{(nx + 1.0f) * 0.5f * s.x, (ny + 1.0f) * 0.5f * s.y, v.z};
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    Quat inv = t.Rotation().Inverse();
    // The inverse of rotate-then-translate: the point is moved by the negated position first, then
    // turned by the inverse rotation.
    return Mat4::Rotation(inv) * Mat4::Translation(-t.Position());
}

Mat4 Camera::ProjectionMatrix() const { return Mat4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane); }
