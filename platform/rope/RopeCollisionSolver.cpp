#include "platform/rope/RopeCollisionSolver.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kEpsilon = 1e-9f;
// m: how much farther than its velocity takes it a loaded rope may pull a particle within a step
// (a slingshot, a body yanked): shapes this close are contact candidates too.
constexpr float kPulledReach = 0.5f;

float AxisComponent(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
Vec3 AxisVector(int axis) { return axis == 0 ? Vec3{1, 0, 0} : (axis == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1}); }

// Inlined into the contact loop, where it runs for every candidate every substep.
[[gnu::always_inline]] inline RopeCollisionSolver::Hit ClosestFeature(const RopeShape& shape,
                                                                      const RopeCollisionSolver::ShapePose& pose,
                                                                      Vec3 q) {
    using Hit = RopeCollisionSolver::Hit;
    const Vec3 centre = pose.centre;
    const Quat rot = pose.rotation;
    Hit hit;
    switch (shape.kind) {
        case RopeShapeKind::Box: {
            // Most boxes (floors, walls) are axis-aligned: their rotations are the identity, which
            // gives the same numbers without the arithmetic.
            const bool aligned = rot == Quat::Identity();
            Vec3 h = shape.halfExtents;
            Vec3 l = aligned ? q - centre : rot.Inverse() * (q - centre);
            Vec3 c{std::clamp(l.x, -h.x, h.x), std::clamp(l.y, -h.y, h.y), std::clamp(l.z, -h.z, h.z)};
            Vec3 d = l - c;
            float len = d.Length();
            if (len > kEpsilon) {
                hit.point = centre + (aligned ? c : rot * c);
                hit.normal = aligned ? d / len : rot * (d / len);
                hit.distance = len;
            } else {
                // Inside: leave through the nearest face.
                int axis = 0;
                float best = h.x - std::fabs(l.x);
                for (int a = 1; a < 3; ++a) {
                    float depth = AxisComponent(h, a) - std::fabs(AxisComponent(l, a));
                    if (depth < best) {
                        best = depth;
                        axis = a;
                    }
                }
                float sign = AxisComponent(l, axis) >= 0.0f ? 1.0f : -1.0f;
                Vec3 n = AxisVector(axis) * sign;
                Vec3 s = l;
                if (axis == 0) s.x = sign * h.x;
                else if (axis == 1) s.y = sign * h.y;
                else s.z = sign * h.z;
                hit.point = centre + (aligned ? s : rot * s);
                hit.normal = aligned ? n : rot * n;
                hit.distance = -best;
            }
            return hit;
        }
        case RopeShapeKind::Sphere:
        case RopeShapeKind::Capsule: {
            Vec3 core = centre;
            if (shape.kind == RopeShapeKind::Capsule) {
                Vec3 axis = rot * AxisVector(shape.axis);
                float t = std::clamp(Dot(q - centre, axis), -shape.halfHeight, shape.halfHeight);
                core = centre + axis * t;
            }
            Vec3 d = q - core;
            float len = d.Length();
            Vec3 n = len > kEpsilon ? d / len : rot * Vec3::Up();
            hit.point = core + n * shape.radius;
            hit.normal = n;
            hit.distance = len - shape.radius;
            return hit;
        }
    }
    return hit;
}
}  // namespace

RopeCollisionSolver::Hit RopeCollisionSolver::Closest(const RopeShape& shape, const ShapePose& pose, Vec3 q) {
    return ClosestFeature(shape, pose, q);
}

RopeCollisionSolver::Hit RopeCollisionSolver::Closest(const RopeShape& shape, const RopeBody& body, Vec3 q) {
    return Closest(shape, ShapePose{body.PointWorld(shape.localPosition), body.rotation * shape.localRotation}, q);
}

// Covers the straight path the current velocity predicts over dt. The margin is the only allowance
// for motion that velocity doesn't foretell.
RopeCollisionSolver::Bounds RopeCollisionSolver::ParticleBounds(const RopeParticles& P, int i, float dt,
                                                                float margin) const {
    size_t k = static_cast<size_t>(i);
    Vec3 a = P.positions[k];
    Vec3 b = a + P.velocities[k] * dt;
    float r = P.radii[k] + margin;
    Vec3 e{r, r, r};
    return {Min(a, b) - e, Max(a, b) + e};
}

RopeCollisionSolver::Bounds RopeCollisionSolver::ShapeBounds(const RopeShape& shape, const RopeBody& body,
                                                             float margin) {
    const Vec3 c0 = body.startPosition + body.startRotation * shape.localPosition;
    const Vec3 c1 = body.endPosition + body.endRotation * shape.localPosition;
    Vec3 e;
    if (body.startRotation == body.endRotation) {
        // Not turning this step: the shape's own extent along each world axis. A wide flat box
        // (a floor far below, a long wall) then only overlaps what is near it.
        const Quat rot = body.startRotation * shape.localRotation;
        auto extent = [&](Vec3 along, float half) {
            const Vec3 a = rot * along;
            return Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)} * half;
        };
        switch (shape.kind) {
            case RopeShapeKind::Box:
                e = extent({1, 0, 0}, shape.halfExtents.x) + extent({0, 1, 0}, shape.halfExtents.y) +
                    extent({0, 0, 1}, shape.halfExtents.z);
                break;
            case RopeShapeKind::Sphere: e = {shape.radius, shape.radius, shape.radius}; break;
            case RopeShapeKind::Capsule:
                e = extent(AxisVector(shape.axis), shape.halfHeight) + Vec3{shape.radius, shape.radius, shape.radius};
                break;
        }
    } else {
        // Turning: every orientation in between fits in the sphere round the shape.
        float reach = shape.radius;
        if (shape.kind == RopeShapeKind::Box) reach = shape.halfExtents.Length();
        if (shape.kind == RopeShapeKind::Capsule) reach = shape.radius + shape.halfHeight;
        e = {reach, reach, reach};
    }
    e += Vec3{margin, margin, margin};
    return {Min(c0, c1) - e, Max(c0, c1) + e};
}

void RopeCollisionSolver::FindRopeBounds(float dt, float margin, const RopeParticles& P,
                                         const std::vector<RopeRange>& ropes) {
    ropeBounds_.resize(ropes.size());
    for (size_t r = 0; r < ropes.size(); ++r) {
        // Starts inverted, so the first particle sets both corners.
        Bounds b{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        for (int n = 0; n < ropes[r].count; ++n) {
            Bounds p = ParticleBounds(P, ropes[r].particles[n], dt, margin);
            b.min = Min(b.min, p.min);
            b.max = Max(b.max, p.max);
        }
        ropeBounds_[r] = b;
    }
}

void RopeCollisionSolver::FindCandidates(float dt, float margin, const RopeParticles& P,
                                         const std::vector<RopeRange>& ropes, const RopeBodies& B,
                                         const std::vector<RopeStepPin>& pins, bool pairs) {
    contacts_.clear();
    pairs_.clear();
    margin_ = margin;
    const bool wantPairs = pairs && ropes.size() >= 2;
    if (B.shapes.empty() && !wantPairs) return;
    FindRopeBounds(dt, margin, P, ropes);
    if (!B.shapes.empty()) FindContacts(dt, margin, P, ropes, B, pins);
    if (wantPairs) FindPairs(dt, margin, P, ropes);
}

void RopeCollisionSolver::FindContacts(float dt, float margin, const RopeParticles& P,
                                       const std::vector<RopeRange>& ropes, const RopeBodies& B,
                                       const std::vector<RopeStepPin>& pins) {
    for (size_t s = 0; s < B.shapes.size(); ++s) {
        const RopeShape& shape = B.shapes[s];
        Bounds sb = ShapeBounds(shape, B.bodies[static_cast<size_t>(shape.body)], kPulledReach);
        for (size_t r = 0; r < ropes.size(); ++r) {
            if (!ropeBounds_[r].Overlaps(sb)) continue;
            bool pinnedToIt = false;
            for (const RopeStepPin& pin : pins) {
                if (pin.rope == static_cast<int>(r) && B.bodyOwners[static_cast<size_t>(pin.body)] == shape.owner) {
                    pinnedToIt = true;
                    break;
                }
            }
            if (pinnedToIt) continue;
            for (int n = 0; n < ropes[r].count; ++n) {
                int i = ropes[r].particles[n];
                size_t k = static_cast<size_t>(i);
                // A rigidly pinned particle is where its pin puts it: it takes no contacts.
                if (P.inverseMasses[k] <= 0.0f || P.mergedPin[k] >= 0 || !FiltersCollide(P.filters[k], shape.filter)) {
                    continue;
                }
                if (!ParticleBounds(P, i, dt, margin).Overlaps(sb)) continue;
                contacts_.push_back({i, static_cast<int>(s)});
            }
        }
    }
}

void RopeCollisionSolver::SolveContacts(const RopeStepContext& ctx, float maxDepenetration, bool friction) {
    RopeParticles& P = ctx.particles;
    RopeBodies& B = ctx.bodies;
    const float maxDrift = maxDepenetration * ctx.h;
    if (friction) {
        // A body the ropes don't move keeps its pose through the substep: its shapes' poses are
        // found once, not once a contact.
        poses_.resize(B.shapes.size());
        for (size_t s = 0; s < B.shapes.size(); ++s) {
            const RopeShape& shape = B.shapes[s];
            const RopeBody& body = B.bodies[static_cast<size_t>(shape.body)];
            if (!body.dynamic) poses_[s] = {body.PointWorld(shape.localPosition), body.rotation * shape.localRotation};
        }
    }
    if (friction) {
        for (const Contact& c : contacts_) P.contactNormals[static_cast<size_t>(c.particle)] = {};
    }
    for (Contact& c : contacts_) {
        const RopeShape& shape = B.shapes[static_cast<size_t>(c.shape)];
        RopeBody& body = B.bodies[static_cast<size_t>(shape.body)];
        size_t k = static_cast<size_t>(c.particle);
        const Vec3 start = P.previousPositions[k];
        // The second pass reuses the first's feature, unless the body itself may have moved since.
        if (body.dynamic) c.hit = Closest(shape, body, start);
        else if (friction) c.hit = ClosestFeature(shape, poses_[static_cast<size_t>(c.shape)], start);
        const Hit& hit = c.hit;
        Vec3& x = P.positions[k];
        const float radius = P.radii[k];
        float C = Dot(x - hit.point, hit.normal) - radius;
        // Touching is enough to be held on the surface: a particle the last substep pushed out
        // sits on it, and the chains would otherwise pull it straight back in.
        if (friction && C < margin_) P.contactNormals[k].Add(hit.normal, body.dynamic ? shape.body : -1);
        if (C >= 0.0f) continue;
        // Where this surface point was when the substep began: how deep the particle already was.
        // Most contacts are with colliders that don't move (the ground): skip the pose arithmetic.
        const bool still = !body.dynamic && body.previousPosition == body.position &&
                           body.previousRotation == body.rotation;
        Vec3 local = still ? Vec3{} : body.ToLocal(hit.point);
        Vec3 surfaceBefore = still ? hit.point : body.PointPrevious(local);
        float before = Dot(start - surfaceBefore, hit.normal) - radius;
        float depth = -C;
        float overlap = std::clamp(-before, 0.0f, depth);
        float drift = std::min(overlap, maxDrift);
        float push = depth - overlap;  // what this substep's motion drove in

        float w = P.inverseMasses[k];
        Vec3 r = hit.point - body.position;
        // A body the ropes don't move takes no share (and the calls are skipped: most contacts).
        const bool moves = body.dynamic;
        float wn = moves ? w + body.PointInverseMassAlong(r, hit.normal) : w;
        if (!(wn > 0.0f)) continue;
        float dl = push / wn;
        x += hit.normal * (w * dl + drift);
        P.previousPositions[k] += hit.normal * drift;
        P.predictedPositions[k] += hit.normal * drift;
        if (moves) body.ApplyPositionImpulse(hit.normal * -dl, r);
        if (!friction) continue;

        // Friction against the surface's own motion over this substep.
        Vec3 surface = still ? Vec3{} : body.PointWorld(local) - surfaceBefore;
        Vec3 rel = (x - P.previousPositions[k]) - surface;
        Vec3 tangent = rel - hit.normal * Dot(rel, hit.normal);
        float slide = tangent.Length();
        if (slide <= kEpsilon) continue;
        float limit = shape.friction * (push + drift);
        Vec3 t = tangent / slide;
        float wt = moves ? w + body.PointInverseMassAlong(r, t) : w;
        float cancel = std::min(slide, limit);
        float dlt = cancel / wt;
        x -= t * (w * dlt);
        if (moves) body.ApplyPositionImpulse(t * dlt, r);
    }
}

void RopeCollisionSolver::FindPairs(float dt, float margin, const RopeParticles& P,
                                    const std::vector<RopeRange>& ropes) {
    for (size_t ra = 0; ra < ropes.size(); ++ra) {
        // Starting at ra + 1 visits each two ropes once and never tests a rope against itself.
        for (size_t rb = ra + 1; rb < ropes.size(); ++rb) {
            if (!ropeBounds_[ra].Overlaps(ropeBounds_[rb])) continue;
            // Only the particles inside the other rope's bounds can touch it.
            insideA_.clear();
            insideB_.clear();
            for (int n = 0; n < ropes[ra].count; ++n) {
                int i = ropes[ra].particles[n];
                if (ParticleBounds(P, i, dt, margin).Overlaps(ropeBounds_[rb])) insideA_.push_back(i);
            }
            if (insideA_.empty()) continue;
            for (int n = 0; n < ropes[rb].count; ++n) {
                int i = ropes[rb].particles[n];
                if (ParticleBounds(P, i, dt, margin).Overlaps(ropeBounds_[ra])) insideB_.push_back(i);
            }
            for (int a : insideA_) {
                Bounds ba = ParticleBounds(P, a, dt, margin);
                for (int b : insideB_) {
                    if (!FiltersCollide(P.filters[static_cast<size_t>(a)], P.filters[static_cast<size_t>(b)])) continue;
                    if (ba.Overlaps(ParticleBounds(P, b, dt, margin))) pairs_.push_back({a, b});
                }
            }
        }
    }
}

// Pushes touching particles apart along the line between them, without friction. Each correction
// is applied at once, so later pairs see it. Coincident particles are skipped, having no direction
// to separate along.
void RopeCollisionSolver::SolvePairs(RopeParticles& P) {
    for (const Pair& p : pairs_) {
        size_t a = static_cast<size_t>(p.a), b = static_cast<size_t>(p.b);
        Vec3 d = P.positions[a] - P.positions[b];
        float len = d.Length();
        float reach = P.radii[a] + P.radii[b];
        if (len >= reach || len <= kEpsilon) continue;
        float wa = P.inverseMasses[a], wb = P.inverseMasses[b];
        if (!(wa + wb > 0.0f)) continue;
        Vec3 n = d / len;
        // Shared by inverse mass: radii of 0.05 each, a distance of 0.08, wa = 1 and wb = 3 give
        // dl = 0.005, so a moves 0.005 and b 0.015, together closing the 0.02 overlap.
        float dl = (reach - len) / (wa + wb);
        P.positions[a] += n * (wa * dl);
        P.positions[b] -= n * (wb * dl);
    }
}
