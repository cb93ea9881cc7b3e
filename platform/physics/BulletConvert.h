#pragma once
// The one place where engine value types and Bullet's meet. Bullet is built in single precision
// on Debian, so these are plain copies.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }
