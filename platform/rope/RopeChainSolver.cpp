#include "platform/rope/RopeChainSolver.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMinLength = 1e-9f;
constexpr float kMinPivot = 1e-20f;
// The direct pass is trusted while no node moves more than this fraction of a link.
constexpr float kMaxDirectMove = 0.25f;
}  // namespace

void RopeChainSolver::SnapMergedPins(std::vector<RopeStepPin>& pins, RopeParticles& P, RopeBodies& B, float h) {
    for (RopeStepPin& pin : pins) {
        if (!pin.merged) continue;
        RopeBody& body = B.bodies[static_cast<size_t>(pin.body)];
        size_t k = static_cast<size_t>(pin.particle);
        float w = P.inverseMasses[k];
        Vec3 target = body.PointWorld(pin.local);
        Vec3 r = target - body.position;
        RopeMat3 K = body.PointInverseMass(r);
        Vec3 dl = (K + RopeMat3::Identity() * w).Inverse() * (target - P.positions[k]);
        P.positions[k] += dl * w;
        body.ApplyPositionImpulse(-dl, r);
        pin.impulse -= dl / h;
        // The folded node: the particle and the body point move together, so their combined
        // inverse mass is (K⁻¹ + w⁻¹·I)⁻¹ = w·K·(K + w·I)⁻¹, finite even for a frozen or
        // kinematic body (K singular or zero).
        pin.r = body.PointWorld(pin.local) - body.position;
        K = body.PointInverseMass(pin.r);
        pin.nodeInverseMass = K * (K + RopeMat3::Identity() * w).Inverse() * w;
    }
}

Vec3 RopeChainSolver::NodeInverseMassTimes(int node, Vec3 v, const RopeParticles& P,
                                           const std::vector<RopeStepPin>& pins) const {
    int m = P.mergedPin[static_cast<size_t>(node)];
    if (m >= 0) return pins[static_cast<size_t>(m)].nodeInverseMass * v;
    return v * P.inverseMasses[static_cast<size_t>(node)];
}

void RopeChainSolver::ApplyImpulse(int node, Vec3 impulse, RopeParticles& P, RopeBodies& B,
                                   std::vector<RopeStepPin>& pins, float h) const {
    size_t k = static_cast<size_t>(node);
    int m = P.mergedPin[k];
    if (m < 0) {
        P.positions[k] += impulse * P.inverseMasses[k];
        return;
    }
    RopeStepPin& pin = pins[static_cast<size_t>(m)];
    Vec3 dx = pin.nodeInverseMass * impulse;
    P.positions[k] += dx;
    float w = P.inverseMasses[k];
    // What the particle didn't take went through the pin into the body.
    Vec3 toBody = w > 0.0f ? impulse - dx / w : impulse;
    B.bodies[static_cast<size_t>(pin.body)].ApplyPositionImpulse(toBody, pin.r);
    pin.impulse += toBody / h;
}

void RopeChainSolver::Reserve(size_t m) {
    if (normal_.size() >= m) return;
    normal_.resize(m);
    constraint_.resize(m);
    diag_.resize(m);
    upper_.resize(m);
    rhs_.resize(m);
    cp_.resize(m);
    dp_.resize(m);
    delta_.resize(m);
    stiffness_.resize(m);
    wa_.resize(m + 1);
    wb_.resize(m + 1);
    rest_.resize(m + 1);
    acc_.resize(m + 1);
    move_.resize(m + 1);
}

void RopeChainSolver::SolvePiece(const Piece& piece, const Options& options, bool first, bool last, RopeParticles& P,
                                 RopeBodies& B, std::vector<RopeStepPin>& pins, float h) {
    if (piece.count <= 0) return;
    Reserve(static_cast<size_t>(piece.count));
    const float alpha = piece.compliance / (h * h);
    if (options.sweep && first) Sweep(piece, alpha, P, B, pins, h);
    if (options.direct) Direct(piece, alpha, P, B, pins, h);
    if (options.attachments && last) Attach(piece, P, B, pins, h);
}

void RopeChainSolver::Sweep(const Piece& c, float alpha, RopeParticles& P, RopeBodies& B,
                            std::vector<RopeStepPin>& pins, float h) {
    for (int j = 0; j < c.count; ++j) {
        int a = c.nodes[j], b = c.nodes[j + 1];
        size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
        Vec3 d = P.positions[ib] - P.positions[ia];
        float len = d.Length();
        if (len < kMinLength) continue;
        Vec3 n = d / len;
        bool plainA = P.mergedPin[ia] < 0, plainB = P.mergedPin[ib] < 0;
        float wa = plainA ? P.inverseMasses[ia] : Dot(n, NodeInverseMassTimes(a, n, P, pins));
        float wb = plainB ? P.inverseMasses[ib] : Dot(n, NodeInverseMassTimes(b, n, P, pins));
        float den = wa + wb + alpha;
        if (!(den > 0.0f)) continue;
        float dl = (c.links[j].restLength - len - alpha * c.lambda[j]) / den;
        c.lambda[j] += dl;
        if (plainA) P.positions[ia] -= n * (wa * dl);
        else ApplyImpulse(a, n * -dl, P, B, pins, h);
        if (plainB) P.positions[ib] += n * (wb * dl);
        else ApplyImpulse(b, n * dl, P, B, pins, h);
    }
}

void RopeChainSolver::Direct(const Piece& c, float alpha, RopeParticles& P, RopeBodies& B,
                             std::vector<RopeStepPin>& pins, float h) {
    const size_t m = static_cast<size_t>(c.count);
    Vec3 previous{0, 1, 0};
    for (size_t j = 0; j < m; ++j) {
        Vec3 d = P.positions[static_cast<size_t>(c.nodes[j + 1])] - P.positions[static_cast<size_t>(c.nodes[j])];
        float len = d.Length();
        // Coincident particles have no direction; borrowing the neighbour's keeps the system
        // well-posed (and C = len − rest is still right).
        Vec3 n = len > kMinLength ? d / len : previous;
        normal_[j] = n;
        previous = n;
        constraint_[j] = len - c.links[j].restLength;
        float lambda = std::max(std::fabs(c.previousLambda[j]), std::fabs(c.lambda[j] + c.carried[j]));
        stiffness_[j] = lambda / std::max(c.links[j].restLength, 1e-4f);
    }
    // What each node's inverse mass does to its two link directions a = n_k−1 and b = n_k.
    for (size_t k = 0; k <= m; ++k) {
        size_t i = static_cast<size_t>(c.nodes[k]);
        Vec3 a = k > 0 ? normal_[k - 1] : Vec3{};
        Vec3 b = k < m ? normal_[k] : Vec3{};
        int merged = P.mergedPin[i];
        float w = P.inverseMasses[i];
        if (merged >= 0) {
            const RopeMat3& W = pins[static_cast<size_t>(merged)].nodeInverseMass;
            wa_[k] = W * a;
            wb_[k] = W * b;
        } else if (w <= 0.0f) {
            wa_[k] = wb_[k] = Vec3{};
        } else if (k == 0 || k == m) {
            // One link: its own geometric stiffness is across it, so along it the mass is plain.
            wa_[k] = a * w;
            wb_[k] = b * w;
        } else {
            // M = m·I + g0·(I − a·aᵀ) + g1·(I − b·bᵀ) is a rank-2 update of s·I (s = m + g0 + g1):
            // Woodbury gives M⁻¹ = I/s + U·Y·Uᵀ/s², U = [a b], Y = (I − C·UᵀU/s)⁻¹·C, C = diag(g0, g1).
            float g0 = stiffness_[k - 1], g1 = stiffness_[k];
            if (g0 == 0.0f && g1 == 0.0f) {
                wa_[k] = a * w;
                wb_[k] = b * w;
                continue;
            }
            float cab = Dot(a, b);
            // With S = s·T (T = I − C·UᵀU/s): Y = T⁻¹·C, and everything scales by 1/det(S).
            float s = 1.0f / w + g0 + g1;
            float s00 = s - g0, s01 = -g0 * cab, s10 = -g1 * cab, s11 = s - g1;
            float det = s00 * s11 - s01 * s10;
            float inv = 1.0f / (det * s);
            float y00 = s11 * g0 * inv, y01 = -s01 * g1 * inv, y10 = -s10 * g0 * inv, y11 = s00 * g1 * inv;
            float is = det * inv;  // 1/s
            wa_[k] = a * (is + y00 + y01 * cab) + b * (y10 + y11 * cab);
            wb_[k] = a * (y00 * cab + y01) + b * (is + y10 * cab + y11);
        }
    }
    for (size_t j = 0; j < m; ++j) {
        Vec3 n = normal_[j];
        diag_[j] = Dot(n, wb_[j]) + Dot(n, wa_[j + 1]) + alpha;
        upper_[j] = j + 1 < m ? -Dot(n, wb_[j + 1]) : 0.0f;
        rhs_[j] = -constraint_[j] - alpha * c.lambda[j];
    }
    // Thomas algorithm (symmetric positive semi-definite; a link between two immovable nodes
    // has a zero pivot and is left alone).
    for (size_t j = 0; j < m; ++j) {
        float lower = j > 0 ? upper_[j - 1] : 0.0f;
        float denom = diag_[j] - (j > 0 ? lower * cp_[j - 1] : 0.0f);
        if (!(denom > kMinPivot)) {
            cp_[j] = 0.0f;
            dp_[j] = 0.0f;
            continue;
        }
        cp_[j] = upper_[j] / denom;
        dp_[j] = (rhs_[j] - (j > 0 ? lower * dp_[j - 1] : 0.0f)) / denom;
    }
    delta_[m - 1] = dp_[m - 1];
    for (size_t j = m - 1; j-- > 0;) delta_[j] = dp_[j] - cp_[j] * delta_[j + 1];

    // Guard: a step that moves a node by a good part of a link has left the linear regime.
    for (size_t k = 0; k <= m; ++k) {
        Vec3 dx;
        if (k > 0) dx += wa_[k] * delta_[k - 1];
        if (k < m) dx -= wb_[k] * delta_[k];
        move_[k] = dx;
        float reach = std::min(k > 0 ? c.links[k - 1].restLength : 1e30f, k < m ? c.links[k].restLength : 1e30f);
        if (!(dx.SqrLength() <= kMaxDirectMove * kMaxDirectMove * reach * reach)) {
            ++skipped_;
            return;
        }
    }
    for (size_t j = 0; j < m; ++j) c.lambda[j] += delta_[j];
    for (size_t k = 0; k <= m; ++k) {
        size_t i = static_cast<size_t>(c.nodes[k]);
        int merged = P.mergedPin[i];
        P.positions[i] += move_[k];
        if (merged < 0) continue;
        // What the particle didn't take went through the pin into the body.
        Vec3 impulse;
        if (k > 0) impulse += normal_[k - 1] * delta_[k - 1];
        if (k < m) impulse -= normal_[k] * delta_[k];
        RopeStepPin& pin = pins[static_cast<size_t>(merged)];
        float w = P.inverseMasses[i];
        Vec3 toBody = w > 0.0f ? impulse - move_[k] / w : impulse;
        B.bodies[static_cast<size_t>(pin.body)].ApplyPositionImpulse(toBody, pin.r);
        pin.impulse += toBody / h;
    }
}

void RopeChainSolver::Attach(const Piece& c, RopeParticles& P, RopeBodies& B, std::vector<RopeStepPin>& pins, float h) {
    const int m = c.count;
    const int first = c.nodes[0], last = c.nodes[m];
    const bool pinnedFirst = P.mergedPin[static_cast<size_t>(first)] >= 0;
    const bool pinnedLast = P.mergedPin[static_cast<size_t>(last)] >= 0;
    if (!pinnedFirst && !pinnedLast) return;
    rest_[0] = 0.0f;
    for (int j = 0; j < m; ++j) rest_[static_cast<size_t>(j) + 1] = rest_[static_cast<size_t>(j)] + c.links[j].restLength;
    const float total = rest_[static_cast<size_t>(m)];

    // End to end, through the bodies.
    if (pinnedFirst && pinnedLast) {
        Vec3 d = P.positions[static_cast<size_t>(last)] - P.positions[static_cast<size_t>(first)];
        float len = d.Length();
        if (len > total && len > kMinLength) {
            Vec3 n = d / len;
            float den = Dot(n, NodeInverseMassTimes(first, n, P, pins)) + Dot(n, NodeInverseMassTimes(last, n, P, pins));
            if (den > 0.0f) {
                float dl = (total - len) / den;
                ApplyImpulse(first, n * -dl, P, B, pins, h);
                ApplyImpulse(last, n * dl, P, B, pins, h);
                for (int j = 0; j < m; ++j) c.carried[j] += dl;
            }
        }
    }
    // Each particle from each pinned end (the particle alone moves: its mass is nothing to the
    // body's, and the body's share is the end-to-end attachment's). An attachment runs across the
    // links between its anchor and its particle; those multipliers are gathered per particle and
    // summed onto the links afterwards.
    for (int pass = 0; pass < 2; ++pass) {
        bool fromFirst = pass == 0;
        if (fromFirst ? !pinnedFirst : !pinnedLast) continue;
        Vec3 anchor = P.positions[static_cast<size_t>(c.nodes[fromFirst ? 0 : m])];
        std::fill(acc_.begin(), acc_.begin() + m + 1, 0.0f);
        bool any = false;
        for (int k = 1; k < m; ++k) {
            size_t i = static_cast<size_t>(c.nodes[k]);
            float w = P.inverseMasses[i];
            if (w <= 0.0f || P.mergedPin[i] >= 0) continue;
            float reach = fromFirst ? rest_[static_cast<size_t>(k)] : total - rest_[static_cast<size_t>(k)];
            Vec3 d = P.positions[i] - anchor;
            float len = d.Length();
            if (len <= reach || len < kMinLength) continue;
            float dl = (reach - len) / w;
            P.positions[i] += d / len * (dl * w);
            acc_[static_cast<size_t>(k)] = dl;
            any = true;
        }
        if (!any) continue;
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
