#pragma once
// RopeStepPin: a pin as one solver step sees it — the particle, the body it holds it to (index in
// this step's RopeBodies) and the pin point in the body frame — with its XPBD multiplier and the
// impulse it has passed to the body so far this step. Internal to the solver.
#include "platform/core/Vec3.h"
#include "platform/rope/RopeMath.h"

struct RopeStepContext;

struct RopeStepPin {
    int particle = -1;
    int body = -1;
    Vec3 local;               // pin point in the body frame
    float compliance = 0.0f;  // m/N
    float breakThreshold = 0.0f;
    Vec3 lambda;                          // this substep
    Vec3 impulse;                         // given to the body this step, N·s
    int rope = -1, batch = -1, pin = -1;  // where the pin lives
    // Folded into the chain solve: the particle and the body point move as one chain node.
    bool merged = false;
    bool fresh = false;        // its first step
    RopeMat3 nodeInverseMass;  // of that node, refreshed every chain pass
    Vec3 r;                    // pin point − body centre, world, refreshed every chain pass

    // Projects the particle onto the pin point (XPBD with compliance α̃ = compliance / h²,
    // through the particle's and the body point's inverse masses), moving both.
    void Project(const RopeStepContext& ctx);
};
