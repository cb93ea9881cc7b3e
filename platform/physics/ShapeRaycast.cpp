/*
 * Casts a ray against one collider by picking the routine for its shape. Each routine first turns
 * away a ray that starts strictly inside the shape, then solves for the nearest entry point,
 * compares it with maxDistance and returns the distance with the outward normal there. The ray
 * direction must have unit length, because the sphere equation leaves out its leading coefficient
 * and the ray parameter is returned as the distance.
 */
#include "platform/physics/ShapeRaycast.h"

#include <cmath>
#include <limits>

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

// Slab test in the box's own frame.
std::optional<ShapeRayHit> RayBox(const ColliderInfo& s, const Ray& ray, float maxDistance) {
    Quat inv = s.rotation.Inverse();
    // Moving the ray into the box's frame keeps lengths, so the t found there is also the world
    // distance.
    Vec3 o = inv * (ray.origin - s.position);
    Vec3 d = inv * ray.direction;
    Vec3 h = s.halfExtents;
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return std::nullopt;
    float tEnter = -kInf, tExit = kInf;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab would divide by zero. It misses if it runs outside the slab;
        // otherwise this axis sets no limit.
        if (d[i] == 0.0f) {
            if (std::fabs(o[i]) > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The slab entered last gives the face that is hit. With half extents 1, origin (-3, 0.5,
        // 0) and direction +x, the x slab gives t1 = 2 and t2 = 4, so the hit is at 2 with normal
        // -x.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
        }
        if (t2 < tExit) tExit = t2;
    }
    if (enterAxis < 0 || tEnter > tExit || tEnter < 0.0f || tEnter > maxDistance) return std::nullopt;
    Vec3 n;
    n[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return ShapeRayHit{tEnter, s.rotation * n};
}

// Nearest t >= 0 where the ray meets a sphere; the origin is known to be outside it.
std::optional<float> RaySphereT(Vec3 origin, Vec3 dir, Vec3 center, float r) {
    Vec3 m = origin - center;
    float b = Dot(m, dir);
    float c = Dot(m, m) - r * r;
    // Outside the sphere and heading away from its centre, both roots are negative.
    if (c > 0.0f && b > 0.0f) return std::nullopt;
    // With a unit direction the equation is t² + 2bt + c = 0. Head-on from 5 units away at radius
    // 1: b = -5, c = 24, disc = 1, t = 4.
    float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    float t = -b - std::sqrt(disc);
    return t < 0.0f ? 0.0f : t;
}

std::optional<ShapeRayHit> RaySphere(const ColliderInfo& s, const Ray& ray, float maxDistance) {
    if ((ray.origin - s.position).SqrLength() < s.radius * s.radius) return std::nullopt;
    auto t = RaySphereT(ray.origin, ray.direction, s.position, s.radius);
    if (!t || *t > maxDistance) return std::nullopt;
    return ShapeRayHit{*t, (ray.GetPoint(*t) - s.position).Normalized()};
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = ab.SqrLength();
    // Two equal end points give a, without dividing by zero.
    float t = len2 > 0.0f ? Dot(p - a, ab) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + ab * t;
}

// The capsule is the set of points within `radius` of the segment between the cap centres:
// the ray meets either the side (an infinite cylinder cut to the segment) or a cap sphere.
std::optional<ShapeRayHit> RayCapsule(const ColliderInfo& s, const Ray& ray, float maxDistance) {
    Vec3 a = s.CapA(), b = s.CapB();
    float r = s.radius;
    if ((ray.origin - ClosestOnSegment(ray.origin, a, b)).SqrLength() < r * r) return std::nullopt;
    float best = kInf;
    Vec3 axis = b - a;
    float axisLen2 = axis.SqrLength();
    if (axisLen2 > 0.0f) {
        Vec3 u = axis / std::sqrt(axisLen2);
        Vec3 m = ray.origin - a;
        // Removing the parts along the axis turns the cylinder into a circle in a plane. dPerp is
        // shorter than 1 for a slanted ray, so qa has to stay in the equation.
        Vec3 dPerp = ray.direction - u * Dot(ray.direction, u);
        Vec3 mPerp = m - u * Dot(m, u);
        float qa = Dot(dPerp, dPerp);
        float qb = Dot(mPerp, dPerp);
        float qc = Dot(mPerp, mPerp) - r * r;
        float disc = qb * qb - qa * qc;
        // With qa near zero the ray runs along the axis and can only meet a cap.
        if (qa > 1e-12f && disc >= 0.0f) {
            float t = (-qb - std::sqrt(disc)) / qa;
            float along = Dot(m + ray.direction * t, u);
            // A hit beyond either end of the segment belongs to the infinite cylinder, not to the
            // capsule.
            if (t >= 0.0f && along >= 0.0f && along * along <= axisLen2) best = t;
        }
    }
    for (Vec3 cap : {a, b}) {
        if (auto t = RaySphereT(ray.origin, ray.direction, cap, r); t && *t < best) best = *t;
    }
    if (!(best <= maxDistance)) return std::nullopt;
    Vec3 p = ray.GetPoint(best);
    return ShapeRayHit{best, (p - ClosestOnSegment(p, a, b)).Normalized()};
}
}  // namespace

std::optional<ShapeRayHit> RaycastShape(const ColliderInfo& shape, const Ray& ray, float maxDistance) {
    switch (shape.shape) {
        case ColliderShape::Box: return RayBox(shape, ray, maxDistance);
        case ColliderShape::Sphere: return RaySphere(shape, ray, maxDistance);
        case ColliderShape::Capsule: return RayCapsule(shape, ray, maxDistance);
    }
    return std::nullopt;
}
