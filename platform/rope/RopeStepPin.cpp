/*
 * Solves one pin in place: a 3×3 matrix inverse corrects all three axes at once.
 */
#include "platform/rope/RopeStepPin.h"

#include "platform/rope/RopeStepContext.h"

void RopeStepPin::Project(const RopeStepContext& ctx) {
    RopeBody& b = ctx.BodyOf(*this);
    Vec3& x = ctx.particles.positions[static_cast<size_t>(particle)];
    const float w = ctx.particles.inverseMasses[static_cast<size_t>(particle)];
    const Vec3 target = b.PointWorld(local);
    const Vec3 arm = target - b.position;
    const float alpha = compliance / (ctx.h * ctx.h);
    const RopeMat3 K = b.PointInverseMass(arm) + RopeMat3::Identity() * (w + alpha);
    const Vec3 dl = K.Inverse() * ((target - x) - lambda * alpha);
    lambda += dl;
    x += dl * w;
    b.ApplyPositionImpulse(-dl, arm);
    // Dividing by h turns the positional correction into N·s, and the minus sign makes it the
    // body's share.
    impulse -= dl / ctx.h;
}
