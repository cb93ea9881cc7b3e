#include "platform/rope/RopeSolver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeWorld.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(RopeSolver)

namespace {
constexpr int kMaxSubsteps = 256;
constexpr int kMaxIterations = 64;
}  // namespace

void RopeSolver::Reflect(TypeBuilder<RopeSolver>& type) {
    type.Doc("Simulates the ropes parented under it (XPBD with substeps and long-range attachments), coupled both "
             "ways with the rigid bodies; steps with the physics step, after the rigid bodies.");
    type.Field("substeps", &RopeSolver::substeps, "substeps per physics step (1 to 256)");
    type.Field("distanceIterations", &RopeSolver::distanceIterations, "link sweeps per substep (1 to 64)");
    type.Field("pinIterations", &RopeSolver::pinIterations, "pin sweeps per substep (1 to 64)");
    type.Field("gravity", &RopeSolver::gravity, "m/s²");
    type.Field("damping", &RopeSolver::damping, "1/s; 0 = none");
    type.Field("sleepThreshold", &RopeSolver::sleepThreshold,
               "m²/s²: a particle whose ½|v|² ends a step below it stops (0 = never)");
    type.Field("particleCollisions", &RopeSolver::particleCollisions, "particles of different ropes collide");
    type.Field("collisionMargin", &RopeSolver::collisionMargin,
               "m: how far beyond its radius a particle looks for contacts");
    type.Field(
        "longRangeAttachments", &RopeSolver::longRangeAttachments,
        "hold every particle within its rest distance of the rope's pinned ends (keeps loaded ropes from stretching)");
    type.Field("maxDepenetration", &RopeSolver::maxDepenetration,
               "m/s: how fast a particle found inside a collider is pushed out");
    type.Field("stretchDamping", &RopeSolver::stretchDamping,
               "s: how long a compliant rope's stretch takes to relax (damps its bounce; 0 = none)");
    type.Field("restLengthEaseSpeed", &RopeSolver::restLengthEaseSpeed,
               "m/s: the fastest a rope's rest length follows its cursor (a larger change is eased in over several "
               "steps)");
    type.Field("restLengthEaseAcceleration", &RopeSolver::restLengthEaseAcceleration,
               "m/s²: the fastest that rest-length speed may grow, so a reel started at full speed ramps up instead "
               "of jerking its load");
    type.Method("PushParameters", &RopeSolver::PushParameters, "bring the settings into range");
    type.Validate([](const RopeSolver& s, const ReadContext& ctx) {
        if (s.substeps < 1 || s.substeps > kMaxSubsteps) ctx.Child("substeps").Fail("1 to 256", s.substeps);
        if (s.distanceIterations < 1 || s.distanceIterations > kMaxIterations) {
            ctx.Child("distanceIterations").Fail("1 to 64", s.distanceIterations);
        }
        if (s.pinIterations < 1 || s.pinIterations > kMaxIterations)
            ctx.Child("pinIterations").Fail("1 to 64", s.pinIterations);
        if (s.damping < 0) ctx.Child("damping").Fail("a damping of at least 0", s.damping);
        if (s.sleepThreshold < 0) ctx.Child("sleepThreshold").Fail("a threshold of at least 0", s.sleepThreshold);
        if (s.collisionMargin < 0) ctx.Child("collisionMargin").Fail("a margin of at least 0", s.collisionMargin);
        if (s.maxDepenetration < 0) ctx.Child("maxDepenetration").Fail("a speed of at least 0", s.maxDepenetration);
        if (s.stretchDamping < 0) ctx.Child("stretchDamping").Fail("a time of at least 0", s.stretchDamping);
        if (!(s.restLengthEaseSpeed > 0))
            ctx.Child("restLengthEaseSpeed").Fail("a speed above 0", s.restLengthEaseSpeed);
        if (!(s.restLengthEaseAcceleration > 0))
            ctx.Child("restLengthEaseAcceleration").Fail("an acceleration above 0", s.restLengthEaseAcceleration);
    });
}

void RopeSolver::PushParameters() {
    substeps = std::clamp(substeps, 1, kMaxSubsteps);
    distanceIterations = std::clamp(distanceIterations, 1, kMaxIterations);
    pinIterations = std::clamp(pinIterations, 1, kMaxIterations);
    if (!IsFinite(gravity)) gravity = Vec3{};
    if (!(damping >= 0.0f) || !std::isfinite(damping)) damping = 0.0f;
    if (!(sleepThreshold >= 0.0f) || !std::isfinite(sleepThreshold)) sleepThreshold = 0.0f;
    if (!(collisionMargin >= 0.0f) || !std::isfinite(collisionMargin)) collisionMargin = 0.0f;
    if (!(maxDepenetration >= 0.0f) || !std::isfinite(maxDepenetration)) maxDepenetration = 0.0f;
    if (!(stretchDamping >= 0.0f) || !std::isfinite(stretchDamping)) stretchDamping = 0.0f;
    if (!(restLengthEaseSpeed > 0.0f) || !std::isfinite(restLengthEaseSpeed)) restLengthEaseSpeed = 20.0f;
    if (!(restLengthEaseAcceleration > 0.0f) || !std::isfinite(restLengthEaseAcceleration))
        restLengthEaseAcceleration = 12.0f;
}

void RopeSolver::SetParticleFilter(int solverIndex, int32_t filter) {
    if (!particles_.IsValid(solverIndex)) return;
    particles_.filters[static_cast<size_t>(solverIndex)] = static_cast<uint32_t>(filter);
}

// [SECTION] Membership

void RopeSolver::OnEnable() { GetScene().System<RopeWorld>().Register(*this); }

void RopeSolver::OnDisable() {
    if (RopeWorld* w = GetScene().FindSystem<RopeWorld>()) w->Unregister(*this);
}

void RopeSolver::OnDestroy() {
    std::vector<Member> ropes = std::move(ropes_);
    ropes_.clear();
    for (Member& m : ropes) {
        if (Rope* rope = m.rope.Get()) rope->DetachFromSolver();
    }
}

int RopeSolver::AddRope(Rope& rope) {
    Member m;
    m.rope = Ref<Rope>(&rope);
    m.id = nextRopeId_++;
    ropes_.push_back(std::move(m));
    topologyDirty_ = true;
    return ropes_.back().id;
}

void RopeSolver::RemoveRope(Rope& rope) {
    std::erase_if(ropes_, [&](const Member& m) { return m.rope.Get() == &rope || !m.rope; });
    topologyDirty_ = true;
}

RopeSolver::Member* RopeSolver::Find(const Rope& rope) {
    for (Member& m : ropes_) {
        if (m.rope.Get() == &rope) return &m;
    }
    return nullptr;
}

const RopeSolver::Member* RopeSolver::Find(const Rope& rope) const {
    for (const Member& m : ropes_) {
        if (m.rope.Get() == &rope) return &m;
    }
    return nullptr;
}

int RopeSolver::RebuildConstraints(const Rope& rope) {
    Member* m = Find(rope);
    if (!m) return 0;
    RopeConstraintData& c = m->constraints;
    const int piecesBefore = c.PieceCount();
    if (c.relaxing) relaxingLinks_ = c.links;
    const int dropped = c.Build(rope.Elements(), particles_, m->id);
    if (c.relaxing) {
        // Still letting go of an earlier tear: the links that remain keep their relaxing lengths.
        size_t o = 0;
        for (RopeElement& link : c.links) {
            size_t found = o;
            while (found < relaxingLinks_.size() && (relaxingLinks_[found].particle1 != link.particle1 ||
                                                     relaxingLinks_[found].particle2 != link.particle2)) {
                ++found;
            }
            if (found == relaxingLinks_.size()) continue;
            link.restLength = std::max(link.restLength, relaxingLinks_[found].restLength);
            o = found + 1;
        }
    }
    if (c.PieceCount() > piecesBefore && piecesBefore > 0) {
        // Torn: what the rope was stretched by is let go of gradually. Projected back to their rest
        // lengths at once, the stretched halves would spring into coils and fling what they hold.
        for (RopeElement& link : c.links) {
            const float length = Distance(particles_.positions[static_cast<size_t>(link.particle1)],
                                          particles_.positions[static_cast<size_t>(link.particle2)]);
            if (length > link.restLength) {
                link.restLength = length;
                c.relaxing = true;
            }
        }
    }
    return dropped;
}

int RopeSolver::PieceCount(const Rope& rope) const {
    const Member* m = Find(rope);
    return m ? m->constraints.PieceCount() : 0;
}

void RopeSolver::EaseRestLengthChange(const Rope& rope, int link, float delta) {
    Member* m = Find(rope);
    if (!m || link < 0 || link >= static_cast<int>(m->constraints.links.size()) || !std::isfinite(delta)) return;
    m->constraints.easedDelta += delta;
    m->constraints.easedLink = link;
}

void RopeSolver::CancelRestLengthEase(const Rope& rope) {
    if (Member* m = Find(rope)) m->constraints.CancelEase();
}

float RopeSolver::PendingRestLengthChange(const Rope& rope) const {
    const Member* m = Find(rope);
    return m ? m->constraints.easedDelta : 0.0f;
}

void RopeSolver::RebuildSimulated() {
    simulated_.clear();
    for (int i = 0; i < particles_.Size(); ++i) {
        if (particles_.active[static_cast<size_t>(i)]) simulated_.push_back(i);
    }
    topologyDirty_ = false;
}

// [SECTION] Step

void RopeSolver::Step(float dt, RopeBodies& bodies) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    PushParameters();
    Prepare(dt, bodies);
    const int n = SubstepsFor(dt);
    const float h = dt / static_cast<float>(n);
    substepCount_ = n;
    substepLength_ = h;
    for (int s = 0; s < n; ++s) {
        const float s1 = static_cast<float>(s + 1) / static_cast<float>(n);
        substepEnd_ = s1;
        for (RopeBody& b : bodies.bodies) b.BeginSubstep(s1, h);
        const RopeStepContext ctx{particles_, bodies, pins_, h};
        Integrate(h);
        AlignPinnedParticles(bodies);
        collisions_.SolveContacts(ctx, maxDepenetration, true);
        if (particleCollisions) collisions_.SolvePairs(particles_);
        // Bending is soft: once per step is enough (XPBD compliance makes its stiffness independent
        // of how often it is projected).
        if (s == 0) SolveBending(dt);
        SolvePins(ctx);
        SolveChains(ctx);
        // Again after the chains and attachments, which pull loaded particles straight towards
        // their pins and so back into whatever the rope bends round: this pass has the last word,
        // so a rope wraps a peg and slides over an edge instead of cutting through.
        collisions_.SolveContacts(ctx, 0.0f, false);
        SolveBodyContacts(bodies);
        UpdateVelocities(h);
        for (RopeBody& b : bodies.bodies) b.EndSubstep(h);
        EndSubstep(h);
    }
    Finish(dt);
    ++stepCount_;
}

int RopeSolver::SubstepsFor(float dt) const {
    // A light particle between two links under tension T swings across the rope at
    // ω = √(2·T / (m·l)); the chain solve is linear in the links' directions, so once ω·h grows
    // past about 1 such a particle is thrown further across each substep and a heavy load's swing
    // gains energy. The substeps are raised (from the last step's tensions) to keep ω·h ≤ 1:
    // never at the loads the game's ropes carry, but a 10 t load on 100 g particles gets the
    // substeps it needs instead of an explosion.
    float fastest = 0.0f;  // ω², 1/s²
    for (size_t r = 0; r < ropes_.size(); ++r) {
        if (!(stepRopes_[r]->stretchCompliance > 0.0f)) continue;
        for (const RopeElement& link : ropes_[r].constraints.links) {
            if (!(link.tension > 0.0f) || !(link.restLength > 0.0f)) continue;
            const float w = std::max(particles_.inverseMasses[static_cast<size_t>(link.particle1)],
                                     particles_.inverseMasses[static_cast<size_t>(link.particle2)]);
            fastest = std::max(fastest, 2.0f * link.tension * w / link.restLength);
        }
    }
    const float needed = dt * std::sqrt(fastest);
    if (!(needed > static_cast<float>(substeps))) return substeps;
    return needed < static_cast<float>(kMaxSubsteps) ? static_cast<int>(std::ceil(needed)) : kMaxSubsteps;
}

void RopeSolver::Prepare(float dt, RopeBodies& bodies) {
    std::erase_if(ropes_, [](const Member& m) { return !m.rope; });
    stepRopes_.clear();
    ranges_.clear();
    for (Member& m : ropes_) {
        Rope* rope = m.rope.Get();
        stepRopes_.push_back(rope);
        ranges_.push_back({rope->SolverIndices().data(), rope->ActiveParticleCount()});
        RopeConstraintData& c = m.constraints;
        c.easedStep = EasedStep(c, dt);
        std::fill(c.linkLambda.begin(), c.linkLambda.end(), 0.0f);
        std::fill(c.linkCarried.begin(), c.linkCarried.end(), 0.0f);
        std::fill(c.linkImpulse.begin(), c.linkImpulse.end(), 0.0f);
        std::fill(c.bendLambda.begin(), c.bendLambda.end(), 0.0f);
    }
    if (topologyDirty_) RebuildSimulated();
    std::fill(particles_.contactNormals.begin(), particles_.contactNormals.end(), RopeContactNormals{});
    RelaxTornLinks(dt);
    GatherPins(bodies);
    SettleFreshPins(bodies);
    for (RopeBody& b : bodies.bodies) b.BeginStep();
    collisions_.FindCandidates(dt, collisionMargin, particles_, ranges_, bodies, pins_, particleCollisions);
}

float RopeSolver::EasedStep(RopeConstraintData& c, float dt) const {
    // The rest length follows its target like a winch: its speed grows by at most
    // restLengthEaseAcceleration, stays under restLengthEaseSpeed, and is never more than it can
    // brake from in what is left, so it neither jerks the load at the start nor overshoots and
    // yanks it at the end. What it can finish this step, it does.
    const float left = std::abs(c.easedDelta);
    const float sign = c.easedDelta < 0.0f ? -1.0f : 1.0f;
    const float from = sign * c.easedSpeed > 0.0f ? std::abs(c.easedSpeed) : 0.0f;
    const float accel = restLengthEaseAcceleration;
    const float speed = std::min({from + accel * dt, restLengthEaseSpeed, std::sqrt(2.0f * accel * left)});
    if (left <= speed * dt) {
        c.easedSpeed = c.easedDelta / dt;
        return c.easedDelta;
    }
    c.easedSpeed = sign * speed;
    return sign * speed * dt;
}

void RopeSolver::RelaxTornLinks(float dt) {
    // Each piece of a torn rope shrinks back by at most restLengthEaseSpeed·dt a step, spread over
    // its links by how much each was stretched.
    for (size_t r = 0; r < ropes_.size(); ++r) {
        RopeConstraintData& c = ropes_[r].constraints;
        if (!c.relaxing) continue;
        const std::vector<RopeElement>& elements = stepRopes_[r]->Elements();
        size_t e = 0;
        auto targetOf = [&](const RopeElement& link) {
            while (e < elements.size() &&
                   (elements[e].particle1 != link.particle1 || elements[e].particle2 != link.particle2)) {
                ++e;
            }
            return e < elements.size() ? std::min(link.restLength, elements[e].restLength) : link.restLength;
        };
        bool left = false;
        for (int k = 0; k < c.PieceCount(); ++k) {
            const int first = c.pieceStart[static_cast<size_t>(k)], end = c.PieceEnd(k);
            float excess = 0.0f;
            const size_t from = e;
            for (int j = first; j < end; ++j)
                excess += c.links[static_cast<size_t>(j)].restLength - targetOf(c.links[static_cast<size_t>(j)]);
            if (!(excess > 0.0f)) continue;
            const float share = std::min(1.0f, restLengthEaseSpeed * dt / excess);
            e = from;
            for (int j = first; j < end; ++j) {
                RopeElement& link = c.links[static_cast<size_t>(j)];
                const float target = targetOf(link);
                link.restLength = share >= 1.0f ? target : link.restLength - (link.restLength - target) * share;
            }
            left = left || share < 1.0f;
        }
        c.relaxing = left;
    }
}

void RopeSolver::GatherPins(RopeBodies& bodies) {
    pins_.clear();
    for (size_t r = 0; r < stepRopes_.size(); ++r) {
        Rope& rope = *stepRopes_[r];
        const int ropeId = ropes_[r].id;
        auto& batches = rope.PinConstraints().Batches();
        for (size_t b = 0; b < batches.size(); ++b) {
            const auto& list = batches[b].Constraints();
            for (int p = 0; p < batches[b].ActiveConstraintCount(); ++p) {
                const RopePin& pin = list[static_cast<size_t>(p)];
                RopeCollider* collider = pin.collider.Get();
                if (!collider || !collider->IsActiveAndEnabled()) continue;
                int i = pin.particle;
                if (!particles_.IsValid(i) || particles_.owners[static_cast<size_t>(i)] != ropeId ||
                    !particles_.active[static_cast<size_t>(i)]) {
                    continue;
                }
                const void* owner = &collider->FrameObject();
                auto found = std::find(bodies.bodyOwners.begin(), bodies.bodyOwners.end(), owner);
                int body = found != bodies.bodyOwners.end() ? static_cast<int>(found - bodies.bodyOwners.begin())
                                                            : bodies.Add(collider->FrameBody(), owner);
                const RopeBody& rb = bodies.bodies[static_cast<size_t>(body)];
                Vec3 world = collider->GetTransform().TransformPoint(pin.offset);
                RopeStepPin sp;
                sp.particle = i;
                sp.body = body;
                sp.local = rb.endRotation.Inverse() * (world - rb.endPosition);
                sp.compliance = std::isfinite(pin.linearCompliance) ? std::max(0.0f, pin.linearCompliance) : 0.0f;
                sp.breakThreshold = pin.breakThreshold;
                sp.fresh = !pin.holding;
                sp.rope = static_cast<int>(r);
                sp.batch = static_cast<int>(b);
                sp.pin = p;
                pins_.push_back(sp);
            }
        }
    }
    // A rigid pin folds into the chain solve (one per particle; any further pins on the same
    // particle are projected on their own).
    for (size_t k = 0; k < pins_.size(); ++k) {
        RopeStepPin& pin = pins_[k];
        int32_t& slot = particles_.mergedPin[static_cast<size_t>(pin.particle)];
        if (pin.compliance == 0.0f && slot < 0) {
            pin.merged = true;
            slot = static_cast<int32_t>(k);
        }
    }
}

void RopeSolver::SettleFreshPins(const RopeBodies& bodies) {
    // A rope built between two points and pinned a little off them (the game pins half a unit
    // above and below the centres it builds between) would start stretched or slack between its
    // pins, and a stiff rope would yank what it is pinned to. So in a pin's first step each piece
    // with a fresh rigid pin at an end is carried onto its pin points — every particle by the two
    // ends' gaps blended by its rest distance along the piece, or rigidly when the other end is
    // free — and its elements' rest lengths become their new lengths: born at rest.
    for (size_t r = 0; r < ropes_.size(); ++r) {
        RopeConstraintData& c = ropes_[r].constraints;
        Rope& rope = *stepRopes_[r];
        bool changed = false;
        for (int k = 0; k < c.PieceCount(); ++k) {
            const int first = c.pieceStart[static_cast<size_t>(k)], end = c.PieceEnd(k);
            const int* nodes = c.nodes.data() + first + k;
            const int count = end - first;
            auto gapAt = [&](int node, bool& pinned) {
                int slot = particles_.mergedPin[static_cast<size_t>(node)];
                pinned = slot >= 0;
                if (!pinned || !pins_[static_cast<size_t>(slot)].fresh) return Vec3{};
                const RopeStepPin& pin = pins_[static_cast<size_t>(slot)];
                const RopeBody& b = bodies.bodies[static_cast<size_t>(pin.body)];
                return b.startPosition + b.startRotation * pin.local - particles_.positions[static_cast<size_t>(node)];
            };
            bool pinnedStart = false, pinnedEnd = false;
            Vec3 gapStart = gapAt(nodes[0], pinnedStart), gapEnd = gapAt(nodes[count], pinnedEnd);
            if (gapStart.SqrLength() < 1e-12f && gapEnd.SqrLength() < 1e-12f) continue;
            if (!pinnedEnd) gapEnd = gapStart;  // a free end follows rigidly
            if (!pinnedStart) gapStart = gapEnd;
            float total = 0.0f;
            for (int j = first; j < end; ++j) total += c.links[static_cast<size_t>(j)].restLength;
            float along = 0.0f;
            for (int n = 0; n <= count; ++n) {
                if (n > 0) along += c.links[static_cast<size_t>(first + n - 1)].restLength;
                float u = total > 0.0f ? along / total : static_cast<float>(n) / static_cast<float>(count);
                particles_.positions[static_cast<size_t>(nodes[n])] += gapStart * (1.0f - u) + gapEnd * u;
            }
            for (int n = 0; n < count; ++n) {
                c.links[static_cast<size_t>(first + n)].restLength =
                    Distance(particles_.positions[static_cast<size_t>(nodes[n])],
                             particles_.positions[static_cast<size_t>(nodes[n + 1])]);
            }
            changed = true;
        }
        if (!changed) continue;
        // The links are the usable elements in order: copy their new rest lengths back.
        std::vector<RopeElement>& elements = rope.Elements();
        size_t j = 0;
        for (RopeElement& e : elements) {
            if (j < c.links.size() && e.particle1 == c.links[j].particle1 && e.particle2 == c.links[j].particle2) {
                e.restLength = c.links[j++].restLength;
            }
        }
    }
}

void RopeSolver::Integrate(float h) {
    const Vec3 dv = gravity * h;
    const float keep = 1.0f / (1.0f + damping * h);
    for (int i : simulated_) {
        size_t k = static_cast<size_t>(i);
        particles_.previousPositions[k] = particles_.positions[k];
        if (particles_.inverseMasses[k] <= 0.0f) {
            particles_.velocities[k] = Vec3{};
            particles_.predictedPositions[k] = particles_.positions[k];
            continue;
        }
        // Damped before gravity is added, so damping slows motion without weakening gravity.
        Vec3 v = particles_.velocities[k] * keep + dv;
        particles_.velocities[k] = v;
        particles_.positions[k] += v * h;
        particles_.predictedPositions[k] = particles_.positions[k];
    }
}

void RopeSolver::AlignPinnedParticles(const RopeBodies& bodies) {
    // A rigidly pinned particle that didn't start the substep on its pin point (the pin was just
    // made, or its particle was moved) is put there, start and prediction alike, so closing the
    // gap doesn't become a velocity: a pin made a metre off doesn't fling its rope away. Held
    // pins start each substep on their point and are unaffected.
    for (const RopeStepPin& pin : pins_) {
        if (!pin.merged) continue;
        size_t k = static_cast<size_t>(pin.particle);
        Vec3 gap = bodies.bodies[static_cast<size_t>(pin.body)].PointPrevious(pin.local) -
                   particles_.previousPositions[k];
        if (gap.SqrLength() < 1e-12f) continue;
        particles_.previousPositions[k] += gap;
        particles_.predictedPositions[k] += gap;
        particles_.positions[k] += gap;
    }
}

void RopeSolver::SolveBending(float h) {
    for (size_t r = 0; r < ropes_.size(); ++r) {
        RopeConstraintData& c = ropes_[r].constraints;
        if (c.bends.empty()) continue;
        const float alpha = stepRopes_[r]->bendCompliance / (h * h);
        for (size_t j = 0; j < c.bends.size(); ++j) {
            const RopeConstraintData::Bend& bend = c.bends[j];
            size_t a = static_cast<size_t>(bend.a), b = static_cast<size_t>(bend.b), cc = static_cast<size_t>(bend.c);
            Vec3 d = (particles_.positions[b] * 2.0f - particles_.positions[a] - particles_.positions[cc]) / 3.0f;
            float len = d.Length();
            if (len < 1e-9f) continue;
            Vec3 u = d / len;
            float wa = particles_.inverseMasses[a], wb = particles_.inverseMasses[b], wc = particles_.inverseMasses[cc];
            float W = (wa + 4.0f * wb + wc) / 9.0f;
            if (!(W + alpha > 0.0f)) continue;
            float& lambda = c.bendLambda[j];
            float dl = (-len - alpha * lambda) / (W + alpha);
            lambda += dl;
            particles_.positions[a] -= u * (wa * dl / 3.0f);
            particles_.positions[b] += u * (wb * dl * 2.0f / 3.0f);
            particles_.positions[cc] -= u * (wc * dl / 3.0f);
        }
    }
}

void RopeSolver::SolvePins(const RopeStepContext& ctx) {
    for (int it = 0; it < pinIterations; ++it) {
        for (RopeStepPin& pin : pins_) {
            if (!pin.merged) pin.Project(ctx);
        }
    }
}

RopeChainSolver::Piece RopeSolver::PieceOf(size_t r, int k) {
    RopeConstraintData& c = ropes_[r].constraints;
    const int first = c.pieceStart[static_cast<size_t>(k)];
    const int end = c.PieceEnd(k);
    RopeChainSolver::Piece piece;
    piece.nodes = c.nodes.data() + first + k;
    piece.links = c.links.data() + first;
    piece.lambda = c.linkLambda.data() + first;
    piece.carried = c.linkCarried.data() + first;
    piece.count = end - first;
    piece.compliance = stepRopes_[r]->stretchCompliance;
    if (piece.compliance > 0.0f) piece.damping = stretchDamping / substepLength_;
    if (c.easedLink >= first && c.easedLink < end) {
        piece.easedLink = c.easedLink - first;
        piece.easedRate = c.easedStep / static_cast<float>(substepCount_);
        // Rest length now: the target less what later steps will bring, less what is left of
        // this step's share (which arrives evenly over its substeps).
        piece.easedOffset = -(c.easedDelta - c.easedStep) - c.easedStep * (1.0f - substepEnd_);
    }
    return piece;
}

void RopeSolver::SolveChains(const RopeStepContext& ctx) {
    for (int pass = 0; pass < distanceIterations; ++pass) {
        RopeChainSolver::SnapMergedPins(ctx);
        for (size_t r = 0; r < ropes_.size(); ++r) {
            const int pieces = ropes_[r].constraints.PieceCount();
            for (int k = 0; k < pieces; ++k)
                chains_.SolvePiece(PieceOf(r, k), pass, pass + 1 == distanceIterations, longRangeAttachments, ctx);
        }
    }
}

void RopeSolver::SolveBodyContacts(RopeBodies& bodies) {
    if (bodies.contacts.empty()) return;
    for (const RopeBodyContact& c : bodies.contacts) {
        RopeBody& body = bodies.bodies[static_cast<size_t>(c.body)];
        Vec3 p = body.PointWorld(c.local);
        float C = Dot(p - body.PointBase(c.local), c.normal);
        if (C >= 0.0f) continue;
        Vec3 r = p - body.position;
        float w = body.PointInverseMassAlong(r, c.normal);
        if (!(w > 0.0f)) continue;
        body.ApplyPositionImpulse(c.normal * (-C / w), r);
    }
    // Rigidly pinned particles go where their bodies went: held back by the wall, it is the rope
    // that stretches, not the pin.
    for (const RopeStepPin& pin : pins_) {
        const RopeBody& body = bodies.bodies[static_cast<size_t>(pin.body)];
        if (pin.merged && body.dynamic)
            particles_.positions[static_cast<size_t>(pin.particle)] = body.PointWorld(pin.local);
    }
}

void RopeSolver::UpdateVelocities(float h) {
    const float inv = 1.0f / h;
    bool reset = false;
    for (int i : simulated_) {
        size_t k = static_cast<size_t>(i);
        if (!IsFinite(particles_.positions[k])) {
            // A safety net, not a mode of operation: a particle that left the reals goes back to
            // where the substep started instead of spreading NaN through its rope.
            particles_.positions[k] = IsFinite(particles_.previousPositions[k]) ? particles_.previousPositions[k]
                                                                                : Vec3{};
            particles_.velocities[k] = Vec3{};
            reset = true;
            continue;
        }
        // v = (x − x_start)/h, taken as the prediction's velocity plus what the constraints moved:
        // the correction is small, so far from the origin the velocity keeps its precision
        // instead of losing the low bits of two large, nearly equal positions every substep.
        particles_.velocities[k] += (particles_.positions[k] - particles_.predictedPositions[k]) * inv;
    }
    if (reset && !reportedNonFinite_) {
        reportedNonFinite_ = true;
        Log::Error("RopeSolver \"" + Object().name + "\": a particle position was not finite and was reset");
    }
}

void RopeSolver::EndSubstep(float h) {
    const float inv = 1.0f / h;
    for (Member& m : ropes_) {
        RopeConstraintData& c = m.constraints;
        for (size_t j = 0; j < c.linkLambda.size(); ++j) {
            // λ < 0 pulls the ends together: tension is −λ/h per substep as an impulse.
            c.linkImpulse[j] -= (c.linkLambda[j] + c.linkCarried[j]) * inv;
            c.linkLambda[j] = 0.0f;
            c.linkCarried[j] = 0.0f;
        }
        std::fill(c.bendLambda.begin(), c.bendLambda.end(), 0.0f);
    }
    for (RopeStepPin& pin : pins_) pin.lambda = Vec3{};
}

void RopeSolver::Finish(float dt) {
    const float inv = 1.0f / dt;
    for (size_t r = 0; r < ropes_.size(); ++r) {
        RopeConstraintData& c = ropes_[r].constraints;
        c.easedDelta -= c.easedStep;
        // Done for now, but the speed stays: a reel that goes on next step goes on at it.
        if (c.easedDelta == 0.0f) c.easedLink = -1;
        std::vector<RopeElement>& elements = stepRopes_[r]->Elements();
        bool aligned = elements.size() == c.links.size();
        for (size_t j = 0; j < c.links.size(); ++j) {
            float tension = c.linkImpulse[j] * inv;
            c.links[j].tension = tension;
            if (aligned) elements[j].tension = tension;
        }
    }
    // Pin forces, then the pins that broke (latest first, so earlier indices stay valid).
    for (const RopeStepPin& pin : pins_) {
        particles_.mergedPin[static_cast<size_t>(pin.particle)] = -1;
        RopePin& stored = stepRopes_[static_cast<size_t>(pin.rope)]
                              ->PinConstraints()
                              .Batches()[static_cast<size_t>(pin.batch)]
                              .Constraints()[static_cast<size_t>(pin.pin)];
        stored.force = pin.impulse.Length() * inv;
        stored.holding = true;
    }
    for (size_t k = pins_.size(); k-- > 0;) {
        const RopeStepPin& pin = pins_[k];
        RopePinBatch& batch =
            stepRopes_[static_cast<size_t>(pin.rope)]->PinConstraints().Batches()[static_cast<size_t>(pin.batch)];
        if (batch.Constraints()[static_cast<size_t>(pin.pin)].force > pin.breakThreshold)
            batch.DeactivateConstraint(pin.pin);
    }
    if (sleepThreshold > 0.0f) {
        for (int i : simulated_) {
            Vec3& v = particles_.velocities[static_cast<size_t>(i)];
            if (0.5f * v.SqrLength() < sleepThreshold) v = Vec3{};
        }
    }
}

// [SECTION] Dump

void RopeSolver::DumpState(Json& out) const {
    out["ropeCount"] = static_cast<int>(ropes_.size());
    out["particleCount"] = static_cast<int>(simulated_.size());
    out["stepCount"] = stepCount_;
}
