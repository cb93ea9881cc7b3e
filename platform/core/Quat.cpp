/*
 * Turns angles, axes and directions into rotation quaternions, blends them and reads angles back.
 * Euler multiplies three AngleAxis turns, and EulerAngles undoes that order by rotating the basis
 * vectors and reading matrix entries off them. LookRotation builds three perpendicular unit axes
 * for FromBasis, while FromToRotation works from dot and cross products. A zero axis or direction
 * gives the identity.
 */
#include "platform/core/Quat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/MathUtil.h"
#include "platform/core/Trig.h"

namespace {
float WrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative such as -1e-9 plus 360 rounds to exactly 360 in float, which would leave [0,
    // 360).
    if (r >= 360.0f || r == 0.0f) r = 0.0f;  // also folds -0
    return r;
}

// Quaternion from an orthonormal basis given as matrix columns.
Quat FromBasis(Vec3 c0, Vec3 c1, Vec3 c2) {
    float m00 = c0.x, m10 = c0.y, m20 = c0.z;
    float m01 = c1.x, m11 = c1.y, m21 = c1.z;
    float m02 = c2.x, m12 = c2.y, m22 = c2.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component that is safely far from zero, since s is four times
    // it and divides the rest. A half turn about x has trace -1 and m00 = 1, so s = 4 and x = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}
}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrLength() == 0.0f) return Identity();
    float half = degrees * MathUtil::kDegToRad * 0.5f;
    float s = Trig::Sin(half);
    return {n.x * s, n.y * s, n.z * s, Trig::Cos(half)};
}

Quat Quat::Euler(float pitchDeg, float headingDeg, float rollDeg) {
    return AngleAxis(headingDeg, Vec3::Up()) * AngleAxis(pitchDeg, Vec3::Right()) * AngleAxis(rollDeg, Vec3::Forward());
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0.0f) return Identity();
    Vec3 r = Cross(up, f).Normalized();
    if (r.SqrLength() == 0.0f) {
        // Forward is parallel to up: any right axis perpendicular to forward will do.
        r = Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
        r = Cross(r, f).Normalized();
    }
    // f and r are perpendicular unit vectors, so u needs no normalising.
    Vec3 u = Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized();
    Vec3 b = to.Normalized();
    if (a.SqrLength() == 0.0f || b.SqrLength() == 0.0f) return Identity();
    float d = Dot(a, b);
    // Near opposite directions both the cross product and 1 + d vanish, so a half turn about a
    // perpendicular axis is used.
    if (d < -0.999999f) {
        Vec3 axis = Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Cross(a, b);
    // This is the half-angle quaternion scaled: at 90 degrees |c| = 1 and w = 1, which normalise
    // to 0.707 each.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosom = Dot(a, b);
    // q and -q are the same rotation; flipping b takes the shorter arc.
    if (cosom < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosom = -cosom;
    }
    float k0, k1;
    // sinom nears zero here and would spoil the division, so weights are linear and the final
    // Normalized restores unit length.
    if (cosom > 0.9995f) {
        k0 = 1.0f - t;
        k1 = t;
    } else {
        float omega = Trig::Acos(cosom);
        float sinom = Trig::Sin(omega);
        k0 = Trig::Sin((1.0f - t) * omega) / sinom;
        k1 = Trig::Sin(t * omega) / sinom;
    }
    return Quat{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}.Normalized();
}

Vec3 Quat::EulerAngles() const {
    // Rotation matrix rows of R = Ry * Rx * Rz; m12 = -sin(pitch).
    Vec3 right = *this * Vec3::Right();
    Vec3 up = *this * Vec3::Up();
    Vec3 fwd = *this * Vec3::Forward();
    // Rounding can push this just past 1, where Asin returns NaN.
    float sinPitch = std::clamp(-fwd.y, -1.0f, 1.0f);  // m12 = forward.y
    float pitch, heading, roll;
    if (std::fabs(sinPitch) < 0.99999f) {
        pitch = Trig::Asin(sinPitch);
        heading = Trig::Atan2(fwd.x, fwd.z);  // m02, m22
        roll = Trig::Atan2(right.y, up.y);    // m10, m11
    } else {
        pitch = sinPitch > 0 ? std::numbers::pi_v<float> / 2 : -std::numbers::pi_v<float> / 2;
        // At pitch 90 only heading minus roll is determined: Euler(90, 50, 20) reads back as (90,
        // 30, 0).
        heading = Trig::Atan2(-right.z, right.x);  // -m20, m00 with roll folded into heading
        roll = 0.0f;
    }
    return {WrapDegrees(pitch * MathUtil::kRadToDeg), WrapDegrees(heading * MathUtil::kRadToDeg),
            WrapDegrees(roll * MathUtil::kRadToDeg)};
}

float Angle(Quat a, Quat b) {
    // atan2 of the relative rotation's parts keeps precision near zero, where acos does not.
    Quat r = a.Inverse() * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // fabs treats r and -r alike, keeping the result within 0 to 180.
    return 2.0f * Trig::Atan2(s, std::fabs(r.w)) * MathUtil::kRadToDeg;
}
