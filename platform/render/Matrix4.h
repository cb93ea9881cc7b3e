#pragma once
// Matrix4: a 4x4 float matrix, column-major as OpenGL takes it (m[column * 4 + row]), for the
// renderer's model, view and projection transforms. Points are columns: p' = M * p.
//
// The world is left-handed (+x right, +y up, +z forward) and so is view space: the camera looks
// down +z. Perspective() maps view depth near..far onto OpenGL's clip range -w..w, so the
// matrices go straight to glUniformMatrix4fv.
#include <cmath>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

struct Vec4f {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return {}; }
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Matrix4 operator*(const Matrix4& o) const {
        Matrix4 r;
        for (int c = 0; c < 4; ++c) {
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
                r.At(row, c) = s;
            }
        }
        return r;
    }
    Vec4f operator*(Vec4f v) const {
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
                At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
                At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
    }
    Vec3 TransformPoint(Vec3 p) const {
        Vec4f r = *this * Vec4f{p.x, p.y, p.z, 1};
        return {r.x, r.y, r.z};
    }
    Vec3 TransformDirection(Vec3 d) const {
        Vec4f r = *this * Vec4f{d.x, d.y, d.z, 0};
        return {r.x, r.y, r.z};
    }

    static Matrix4 Translation(Vec3 t) {
        Matrix4 r;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }
    static Matrix4 Scaling(Vec3 s) {
        Matrix4 r;
        r.At(0, 0) = s.x;
        r.At(1, 1) = s.y;
        r.At(2, 2) = s.z;
        return r;
    }
    static Matrix4 Rotation(Quat q) {
        Matrix4 r;
        Vec3 cx = q * Vec3::Right(), cy = q * Vec3::Up(), cz = q * Vec3::Forward();
        r.At(0, 0) = cx.x, r.At(1, 0) = cx.y, r.At(2, 0) = cx.z;
        r.At(0, 1) = cy.x, r.At(1, 1) = cy.y, r.At(2, 1) = cy.z;
        r.At(0, 2) = cz.x, r.At(1, 2) = cz.y, r.At(2, 2) = cz.z;
        return r;
    }
    // Translation * Rotation * Scale: an object's local-to-world transform.
    static Matrix4 TRS(Vec3 t, Quat q, Vec3 s) {
        Matrix4 r = Rotation(q);
        for (int row = 0; row < 3; ++row) {
            r.At(row, 0) *= s.x;
            r.At(row, 1) *= s.y;
            r.At(row, 2) *= s.z;
        }
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }
    // World to view for a camera at `position` turned by `rotation` (unit quaternion).
    static Matrix4 View(Vec3 position, Quat rotation) {
        Matrix4 r = Rotation(rotation.Inverse());
        Vec3 t = rotation.Inverse() * -position;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }
    // Left-handed perspective: vertical field of view in degrees, view +z into the screen.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Matrix4 r;
        float f = 1.0f / std::tan(fovYDegrees * 3.14159265358979f / 360.0f);
        r.At(0, 0) = f / aspect;
        r.At(1, 1) = f;
        r.At(2, 2) = (farZ + nearZ) / (farZ - nearZ);
        r.At(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
        r.At(3, 2) = 1.0f;
        r.At(3, 3) = 0.0f;
        return r;
    }
    // Screen pixels (origin bottom-left) to clip space.
    static Matrix4 Ortho(float width, float height) {
        Matrix4 r;
        r.At(0, 0) = 2.0f / width;
        r.At(1, 1) = 2.0f / height;
        r.At(2, 2) = -1.0f;
        r.At(0, 3) = -1.0f;
        r.At(1, 3) = -1.0f;
        return r;
    }
};
