#pragma once
// Small math the rope solver needs beyond Vec3/Quat: a 3x3 matrix (inverse-mass matrices of
// rigid-body points, world inverse inertia) and the quaternion update of a rotation by a small
// rotation vector. Internal to platform/rope; values, no allocation.
#include <cmath>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

struct RopeMat3 {
    // Rows.
    Vec3 r0, r1, r2;

    static constexpr RopeMat3 Zero() { return {}; }
    static constexpr RopeMat3 Diagonal(Vec3 d) { return {{d.x, 0, 0}, {0, d.y, 0}, {0, 0, d.z}}; }
    static constexpr RopeMat3 Identity() { return Diagonal({1, 1, 1}); }
    // The matrix whose columns are c0, c1, c2.
    static constexpr RopeMat3 FromColumns(Vec3 c0, Vec3 c1, Vec3 c2) {
        return {{c0.x, c1.x, c2.x}, {c0.y, c1.y, c2.y}, {c0.z, c1.z, c2.z}};
    }
    static RopeMat3 FromRotation(Quat q) {
        return FromColumns(q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1});
    }

    constexpr Vec3 operator*(Vec3 v) const { return {Dot(r0, v), Dot(r1, v), Dot(r2, v)}; }
    constexpr RopeMat3 operator+(const RopeMat3& o) const { return {r0 + o.r0, r1 + o.r1, r2 + o.r2}; }
    constexpr RopeMat3 operator*(float s) const { return {r0 * s, r1 * s, r2 * s}; }
    constexpr RopeMat3 operator*(const RopeMat3& o) const {
        RopeMat3 t = o.Transposed();
        return {{Dot(r0, t.r0), Dot(r0, t.r1), Dot(r0, t.r2)},
                {Dot(r1, t.r0), Dot(r1, t.r1), Dot(r1, t.r2)},
                {Dot(r2, t.r0), Dot(r2, t.r1), Dot(r2, t.r2)}};
    }
    constexpr RopeMat3 Transposed() const { return FromColumns(r0, r1, r2); }
    constexpr float Determinant() const { return Dot(r0, Cross(r1, r2)); }

    // Inverse, or zero when the matrix is (nearly) singular: callers treat a zero inverse as
    // "this constraint can't be moved", which is the safe reading for a degenerate mass matrix.
    RopeMat3 Inverse() const {
        Vec3 c0 = Cross(r1, r2), c1 = Cross(r2, r0), c2 = Cross(r0, r1);
        float det = Dot(r0, c0);
        float scale = std::fabs(r0.x) + std::fabs(r1.y) + std::fabs(r2.z);
        if (!(std::fabs(det) > 1e-12f * scale * scale * scale) || !std::isfinite(det)) return Zero();
        return FromColumns(c0, c1, c2) * (1.0f / det);
    }
};

// Rotation `q` turned by the small rotation vector `theta` (radians, world axes): the first-order
// quaternion update q + ½·(θ, 0)·q, renormalised.
inline Quat RotateBy(Quat q, Vec3 theta) {
    Quat d{theta.x, theta.y, theta.z, 0.0f};
    Quat dq = d * q;
    Quat r{q.x + 0.5f * dq.x, q.y + 0.5f * dq.y, q.z + 0.5f * dq.z, q.w + 0.5f * dq.w};
    return r.Normalized();
}

constexpr Vec3 MulComponents(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
