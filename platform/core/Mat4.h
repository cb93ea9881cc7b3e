#pragma once
// A 4×4 float matrix, column-major (the layout OpenGL takes): element (row, col) is
// m[col * 4 + row]. Points are column vectors, so A * B applies B first.
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/Quat.h"
#include "platform/core/Trig.h"
#include "platform/core/Vec3.h"

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 Identity() { return {}; }

    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    const float* Data() const { return m; }

    static constexpr Mat4 Translation(Vec3 t) {
        Mat4 r;
        r(0, 3) = t.x;
        r(1, 3) = t.y;
        r(2, 3) = t.z;
        return r;
    }
    static constexpr Mat4 Scaling(Vec3 s) {
        Mat4 r;
        r(0, 0) = s.x;
        r(1, 1) = s.y;
        r(2, 2) = s.z;
        return r;
    }
    // The rotation matrix of a unit quaternion (the same rotation as q * v).
    static constexpr Mat4 Rotation(Quat q) {
        Mat4 r;
        float x = q.x, y = q.y, z = q.z, w = q.w;
        r(0, 0) = 1 - 2 * (y * y + z * z);
        r(0, 1) = 2 * (x * y - z * w);
        r(0, 2) = 2 * (x * z + y * w);
        r(1, 0) = 2 * (x * y + z * w);
        r(1, 1) = 1 - 2 * (x * x + z * z);
        r(1, 2) = 2 * (y * z - x * w);
        r(2, 0) = 2 * (x * z - y * w);
        r(2, 1) = 2 * (y * z + x * w);
        r(2, 2) = 1 - 2 * (x * x + y * y);
        return r;
    }
    // Translation * Rotation * Scaling: an object's local-to-world matrix.
    static constexpr Mat4 TRS(Vec3 t, Quat q, Vec3 s) { return Translation(t) * Rotation(q) * Scaling(s); }

    // Perspective for a left-handed view space (+x right, +y up, +z forward) into OpenGL clip
    // space: x and y in [-w, w], depth -1 at `nearPlane` and +1 at `farPlane`, w = view z.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
        float f = 1.0f / Trig::Tan(fovYDegrees * MathUtil::kDegToRad * 0.5f);
        Mat4 r;
        r(0, 0) = f / aspect;
        r(1, 1) = f;
        r(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
        r(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
        r(3, 2) = 1.0f;
        r(3, 3) = 0.0f;
        return r;
    }

    constexpr Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, col);
                r(row, col) = sum;
            }
        }
        return r;
    }

    // The point with w = 1, divided by the resulting w (projections).
    constexpr Vec3 MultiplyPoint(Vec3 p) const {
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        Vec3 r = MultiplyPoint3x4(p);
        return w != 0.0f ? r / w : r;
    }
    // The point with w = 1, affine part only.
    constexpr Vec3 MultiplyPoint3x4(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // A direction (w = 0).
    constexpr Vec3 MultiplyVector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
};
