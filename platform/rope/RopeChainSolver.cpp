#include "platform/rope/RopeChainSolver.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMinLength = 1e-9f;
// m: a particle the solution would lift off a surface by less than this stays on it.
constexpr float kReleaseSlack = 1e-5f;
}  // namespace

void RopeChainSolver::SnapMergedPins(const RopeStepContext& ctx) {
    for (RopeStepPin& pin : ctx.pins) {
        if (!pin.merged) continue;
        pin.Project(ctx);
        // The folded node: the particle and the body point move together, so their combined
        // inverse mass is (K⁻¹ + w⁻¹·I)⁻¹ = w·K·(K + w·I)⁻¹, finite even for a frozen or
        // kinematic body (K singular or zero).
        const RopeBody& body = ctx.BodyOf(pin);
        const float w = ctx.particles.inverseMasses[static_cast<size_t>(pin.particle)];
        pin.r = body.PointWorld(pin.local) - body.position;
        RopeMat3 K = body.PointInverseMass(pin.r);
        pin.nodeInverseMass = K * (K + RopeMat3::Identity() * w).Inverse() * w;
    }
}

void RopeChainSolver::ApplyImpulse(int node, Vec3 impulse, const RopeStepContext& ctx) {
    RopeParticles& P = ctx.particles;
    size_t k = static_cast<size_t>(node);
    int m = P.mergedPin[k];
    if (m < 0) {
        P.positions[k] += NodeInverseMassTimes(node, impulse, ctx);
        return;
    }
    RopeStepPin& pin = ctx.pins[static_cast<size_t>(m)];
    Vec3 dx = pin.nodeInverseMass * impulse;
    P.positions[k] += dx;
    float w = P.inverseMasses[k];
    // What the particle didn't take went through the pin into the body.
    Vec3 toBody = w > 0.0f ? impulse - dx / w : impulse;
    ctx.BodyOf(pin).ApplyPositionImpulse(toBody, pin.r);
    pin.impulse += toBody / ctx.h;
}

void RopeChainSolver::SolvePiece(const Piece& piece, int pass, bool lastPass, bool attachments,
                                 const RopeStepContext& ctx) {
    if (piece.count <= 0) return;
    if (piece.compliance > 0.0f) {
        // What the solve's linearisation about the links' directions leaves (second order in how
        // far they turned in a substep) is taken up by the next substep's solve.
        Solve(piece, ctx);
        return;
    }
    Sweep(piece, pass % 2 == 1, ctx);
    // Once a substep is enough: the attachments only ever shorten, and the sweeps between them
    // don't carry a load far.
    if (attachments && lastPass) Attach(piece, ctx);
}

void RopeChainSolver::Solve(const Piece& c, const RopeStepContext& ctx) {
    RopeParticles& P = ctx.particles;
    const int m = c.count;
    const size_t size = static_cast<size_t>(m);
    if (direction_.size() < size) {
        direction_.resize(size);
        length_.resize(size);
        scaled_.resize(size);
        forward_.resize(size);
        lowerIn_.resize(size);
        rhs_.resize(size);
    }
    for (int j = 0; j < m; ++j) {
        const size_t q = static_cast<size_t>(j);
        const Vec3 d = P.positions[static_cast<size_t>(c.nodes[j + 1])] - P.positions[static_cast<size_t>(c.nodes[j])];
        const float len = d.Length();
        length_[q] = len;
        // A link with no direction to act along sits this solve out (the sweep after it
        // separates its particles).
        direction_[q] = len >= kMinLength ? d / len : Vec3{};
    }
    // Each round lets go of at least one surface; a few are enough for any rope pulled off the
    // ground or a peg (what is left is taken up by the contacts after the chains).
    // A release changes only the rows of the links at that node and after it.
    constexpr int kReleaseRounds = 4;
    for (int round = 0, from = 0;; ++round) {
        Eliminate(c, ctx, from);
        const int released = round == kReleaseRounds ? -1 : ReleasePulledContacts(c, ctx);
        if (released < 0) break;
        from = std::max(0, released - 1);
    }
    // Node k takes n_{k−1}·Δλ_{k−1} − n_k·Δλ_k through its inverse mass.
    for (int k = 0; k <= m; ++k) {
        const Vec3 impulse = LinkPull(c, k);
        if (k < m) c.lambda[k] += rhs_[static_cast<size_t>(k)];
        const size_t i = static_cast<size_t>(c.nodes[k]);
        const RopeContactNormals& held = P.contactNormals[i];
        if (P.mergedPin[i] < 0 && (held.firstBody >= 0 || held.secondBody >= 0)) PushHeldBodies(i, impulse, ctx);
        ApplyImpulse(c.nodes[k], impulse, ctx);
    }
}

void RopeChainSolver::Eliminate(const Piece& c, const RopeStepContext& ctx, int from) {
    // One row per link: diagonal (1 + γ)·n_j·(W_a + W_b)·n_j + α̃_j, off-diagonal
    // −(1 + γ)·n_j·W·n_{j+1} through the node links j and j + 1 share, right-hand side
    // −C_j − α̃_j·λ_j − γ·(how much the link stretched this substep). The matrix is symmetric
    // positive definite, so the Thomas algorithm needs no pivoting; it is eliminated as it is
    // built: scaled_ holds the eliminated upper diagonal, forward_ the eliminated right-hand side
    // (rows before `from` are kept from the last call), rhs_ the solution.
    RopeParticles& P = ctx.particles;
    const int m = c.count;
    const float damped = 1.0f + c.damping;
    float lower = from > 0 ? lowerIn_[static_cast<size_t>(from)] : 0.0f;  // −(1 + γ)·n_{j−1}·W·n_j of the row
    for (int j = from; j < m; ++j) {
        const size_t q = static_cast<size_t>(j);
        const Vec3 n = direction_[q];
        lowerIn_[q] = lower;
        scaled_[q] = 0.0f;
        forward_[q] = 0.0f;
        if (length_[q] < kMinLength) {
            lower = 0.0f;
            continue;
        }
        const float alpha = c.Alpha(j, ctx.h);
        const Vec3 wb = NodeInverseMassTimes(c.nodes[j + 1], n, ctx);
        float pivot = (Dot(n, NodeInverseMassTimes(c.nodes[j], n, ctx)) + Dot(n, wb)) * damped + alpha;
        float r = c.Rest(j) - length_[q] - alpha * c.lambda[j] - c.damping * c.StretchRate(j, n, P);
        if (j > 0) {
            pivot -= lower * scaled_[q - 1];
            r -= lower * forward_[q - 1];
        }
        lower = j + 1 < m ? -Dot(wb, direction_[q + 1]) * damped : 0.0f;
        if (!(pivot > 0.0f) || !std::isfinite(pivot)) {
            // Nothing can move this link (both ends immovable along it, and rigid): no correction.
            lower = 0.0f;
            continue;
        }
        scaled_[q] = lower / pivot;
        forward_[q] = r / pivot;
    }
    rhs_[static_cast<size_t>(m) - 1] = forward_[static_cast<size_t>(m) - 1];
    for (int j = m - 2; j >= 0; --j) {
        const size_t q = static_cast<size_t>(j);
        rhs_[q] = forward_[q] - scaled_[q] * rhs_[q + 1];
    }
}

Vec3 RopeChainSolver::LinkPull(const Piece& c, int k) const {
    Vec3 pull;
    if (k > 0) pull += direction_[static_cast<size_t>(k) - 1] * rhs_[static_cast<size_t>(k) - 1];
    if (k < c.count) pull -= direction_[static_cast<size_t>(k)] * rhs_[static_cast<size_t>(k)];
    return pull;
}

int RopeChainSolver::ReleasePulledContacts(const Piece& c, const RopeStepContext& ctx) const {
    RopeParticles& P = ctx.particles;
    int released = -1;
    for (int k = 0; k <= c.count; ++k) {
        const size_t i = static_cast<size_t>(c.nodes[k]);
        RopeContactNormals& held = P.contactNormals[i];
        if (P.mergedPin[i] >= 0 || !held.Any()) continue;
        // A surface lets go when its share of holding back what the links pull the particle with
        // would have to pull, not push (a pull off it by less than the slack is rounding, not the
        // rope lifting off).
        const float slack = kReleaseSlack / std::max(P.inverseMasses[i], kMinLength);
        float a, b;
        held.Split(LinkPull(c, k), a, b);
        const bool keepFirst = !(a > slack), keepSecond = held.second == Vec3{} || !(b > slack);
        if (keepFirst && keepSecond) continue;
        const RopeContactNormals was = held;
        held = {};
        if (keepFirst) held.Add(was.first, was.firstBody);
        if (keepSecond && !(was.second == Vec3{})) held.Add(was.second, was.secondBody);
        if (released < 0) released = k;
    }
    return released;
}

void RopeChainSolver::PushHeldBodies(size_t particle, Vec3 pull, const RopeStepContext& ctx) {
    // The surfaces took the links' pull into them: the bodies they belong to take it in turn, at
    // the point the particle touches.
    const RopeParticles& P = ctx.particles;
    const RopeContactNormals& held = P.contactNormals[particle];
    float a, b;
    held.Split(pull, a, b);
    auto push = [&](Vec3 n, int bodyIndex, float share) {
        if (bodyIndex < 0 || !(share < 0.0f)) return;
        RopeBody& body = ctx.bodies.bodies[static_cast<size_t>(bodyIndex)];
        const Vec3 point = P.positions[particle] - n * P.radii[particle];
        body.ApplyPositionImpulse(n * share, point - body.position);
    };
    push(held.first, held.firstBody, a);
    if (!(held.second == Vec3{})) push(held.second, held.secondBody, b);
}

void RopeChainSolver::ProjectLink(const Piece& c, int j, float alpha, const RopeStepContext& ctx) {
    RopeParticles& P = ctx.particles;
    int a = c.nodes[j], b = c.nodes[j + 1];
    size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
    Vec3 d = P.positions[ib] - P.positions[ia];
    float len = d.Length();
    if (len < kMinLength) return;
    Vec3 n = d / len;
    bool plainA = P.mergedPin[ia] < 0, plainB = P.mergedPin[ib] < 0;
    float wa = plainA ? P.inverseMasses[ia] : Dot(n, NodeInverseMassTimes(a, n, ctx));
    float wb = plainB ? P.inverseMasses[ib] : Dot(n, NodeInverseMassTimes(b, n, ctx));
    float den = wa + wb + alpha;
    if (!(den > 0.0f)) return;
    float dl = (c.Rest(j) - len - alpha * c.lambda[j]) / den;
    c.lambda[j] += dl;
    if (plainA) P.positions[ia] -= n * (wa * dl);
    else ApplyImpulse(a, n * -dl, ctx);
    if (plainB) P.positions[ib] += n * (wb * dl);
    else ApplyImpulse(b, n * dl, ctx);
}

void RopeChainSolver::Sweep(const Piece& c, bool backwards, const RopeStepContext& ctx) {
    if (backwards) {
        for (int j = c.count - 1; j >= 0; --j) ProjectLink(c, j, c.Alpha(j, ctx.h), ctx);
    } else {
        for (int j = 0; j < c.count; ++j) ProjectLink(c, j, c.Alpha(j, ctx.h), ctx);
    }
}

void RopeChainSolver::Attach(const Piece& c, const RopeStepContext& ctx) {
    RopeParticles& P = ctx.particles;
    const int m = c.count;
    const int first = c.nodes[0], last = c.nodes[m];
    const bool pinnedFirst = P.mergedPin[static_cast<size_t>(first)] >= 0;
    const bool pinnedLast = P.mergedPin[static_cast<size_t>(last)] >= 0;
    if (!pinnedFirst && !pinnedLast) return;
    if (rest_.size() < static_cast<size_t>(m) + 1) {
        rest_.resize(static_cast<size_t>(m) + 1);
        acc_.resize(static_cast<size_t>(m) + 1);
    }
    rest_[0] = 0.0f;
    for (int j = 0; j < m; ++j) rest_[static_cast<size_t>(j) + 1] = rest_[static_cast<size_t>(j)] + c.Rest(j);
    const float total = rest_[static_cast<size_t>(m)];

    // End to end, through the bodies.
    if (pinnedFirst && pinnedLast) {
        Vec3 d = P.positions[static_cast<size_t>(last)] - P.positions[static_cast<size_t>(first)];
        float len = d.Length();
        if (len > total && len > kMinLength) {
            Vec3 n = d / len;
            float den = Dot(n, NodeInverseMassTimes(first, n, ctx)) + Dot(n, NodeInverseMassTimes(last, n, ctx));
            if (den > 0.0f) {
                float dl = (total - len) / den;
                ApplyImpulse(first, n * -dl, ctx);
                ApplyImpulse(last, n * dl, ctx);
                for (int j = 0; j < m; ++j) c.carried[j] += dl;
            }
        }
    }
    // Each particle from each pinned end.
    for (int side = 0; side < 2; ++side) {
        bool fromFirst = side == 0;
        if (fromFirst ? !pinnedFirst : !pinnedLast) continue;
        const int anchorNode = c.nodes[fromFirst ? 0 : m];
        const Vec3 anchor = P.positions[static_cast<size_t>(anchorNode)];
        const RopeStepPin& anchorPin = ctx.pins[static_cast<size_t>(P.mergedPin[static_cast<size_t>(anchorNode)])];
        const RopeMat3& anchorW = anchorPin.nodeInverseMass;
        const bool fixedAnchor = !ctx.BodyOf(anchorPin).dynamic;
        Vec3 anchorImpulse;
        std::fill(acc_.begin(), acc_.begin() + m + 1, 0.0f);
        bool any = false;
        for (int k = 1; k < m; ++k) {
            size_t i = static_cast<size_t>(c.nodes[k]);
            float w = P.inverseMasses[i];
            if (w <= 0.0f || P.mergedPin[i] >= 0) continue;
            float reach = fromFirst ? rest_[static_cast<size_t>(k)] : total - rest_[static_cast<size_t>(k)];
            Vec3 d = P.positions[i] - anchor;
            float len2 = d.SqrLength();
            if (len2 <= reach * reach) continue;
            float len = std::sqrt(len2);
            if (len < kMinLength) continue;
            Vec3 n = d / len;
            float dl = (reach - len) / (fixedAnchor ? w : w + Dot(n, anchorW * n));
            P.positions[i] += n * (dl * w);
            anchorImpulse -= n * dl;
            acc_[static_cast<size_t>(k)] = dl;
            any = true;
        }
        if (!any) continue;
        if (anchorImpulse.SqrLength() > 0.0f) ApplyImpulse(anchorNode, anchorImpulse, ctx);
        float run = 0.0f;
        if (fromFirst) {
            for (int j = m - 1; j >= 0; --j) {  // link j carries the particles beyond it
                run += acc_[static_cast<size_t>(j) + 1];
                c.carried[j] += run;
            }
        } else {
            for (int j = 0; j < m; ++j) {  // link j carries the particles before it
                run += acc_[static_cast<size_t>(j)];
                c.carried[j] += run;
            }
        }
    }
}
