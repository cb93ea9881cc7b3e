#pragma once
// Rotation quaternion (x, y, z, w), four 32-bit floats.
//
// Euler angles are degrees: x pitch, y heading, z roll. They compose roll first, then pitch,
// then heading: Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
// In our left-handed frame a positive heading turns +z towards +x, a positive pitch turns +z
// towards -y (nose down), a positive roll turns +x towards +y.
#include <cmath>

#include "platform/core/Vec3.h"

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(float pitchDeg, float headingDeg, float rollDeg);
    static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    // Shortest rotation carrying direction `from` onto direction `to`.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Slerp(Quat a, Quat b, float t);

    // Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;
    // Inline: rigid bodies the ropes move renormalise their rotation after every correction.
    Quat Normalized() const {
        const float len = std::sqrt(x * x + y * y + z * z + w * w);
        if (len < 1e-12f) return Identity();
        return {x / len, y / len, z / len, w / len};
    }
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only

    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(q×v) + 2q×(q×v), with q the vector part.
        Vec3 q{x, y, z};
        Vec3 t = Cross(q, v) * 2.0f;
        return v + t * w + Cross(q, t);
    }
    constexpr bool operator==(const Quat&) const = default;
};

constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);
