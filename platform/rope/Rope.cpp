/*
 * Owns a rope's particles and elements inside a RopeSolver and edits them while it is simulated.
 * Join allocates particles from the blueprint, records their solver indices in solverIndices_ and
 * links them with elements_; Leave gives everything back. In solverIndices_ the first activeCount_
 * entries are active and the rest are a pool, which Tear and SplitElement draw on and
 * MergeElements refills. A change to the elements must be followed by
 * RebuildConstraintsFromElements and MarkTopologyChanged, as each of these methods does.
 */
#include "platform/rope/Rope.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeTubeRenderer.h"
#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(Rope)

void Rope::Reflect(TypeBuilder<Rope>& type) {
    type.Doc("A physics rope built from its blueprint; it joins the RopeSolver it is parented under.");
    type.Field("blueprint", &Rope::blueprint, "resolution, thickness, pooled particles and the path");
    type.Field("material", &Rope::material, "the rope's own material copy (its renderers draw with it)");
    type.Field("stretchCompliance", &Rope::stretchCompliance,
               "strain per newton (strain - 1 = tension x this); 0 = inextensible");
    type.Field("bendCompliance", &Rope::bendCompliance, "m/N; larger is floppier");
    type.Validate([](const Rope& r, const ReadContext& ctx) {
        if (r.stretchCompliance < 0)
            ctx.Child("stretchCompliance").Fail("a compliance of at least 0", r.stretchCompliance);
        if (r.bendCompliance < 0) ctx.Child("bendCompliance").Fail("a compliance of at least 0", r.bendCompliance);
    });
}

// Null while the rope belongs to no solver, so callers test it first.
RopeSolver* Rope::Solver() const { return solver_.Get(); }

// A joined rope leaves and joins again to get particles for the new path. That discards its
// simulated positions and its pins.
void Rope::SetBlueprint(const RopeBlueprint& bp) {
    blueprint = bp;
    if (blueprint.IsDirty()) blueprint.FlushEvents();
    if (RopeSolver* s = Solver()) {
        Leave();
        Join(*s);
    }
}

// [SECTION] Solver membership

void Rope::OnEnable() { JoinSolverInParents(); }
void Rope::OnDisable() { Leave(); }
// Harmless after OnDisable has run: the second Leave finds no solver and only clears state that is
// already empty.
void Rope::OnDestroy() { Leave(); }

void Rope::OnParentChanged() {
    // A disabled rope doesn't join here; OnEnable looks for the solver later.
    if (!IsActiveAndEnabled()) return;
    JoinSolverInParents();
}

void Rope::JoinSolverInParents() {
    RopeSolver* found = Object().GetComponentInParent<RopeSolver>();
    // Moving under another parent with the same solver keeps the particles and their motion.
    if (found == Solver()) return;
    Leave();
    if (found) Join(*found);
}

void Rope::Join(RopeSolver& solver) {
    // Flushed first because the particles and rest lengths read below are derived from the path.
    if (blueprint.IsDirty()) blueprint.FlushEvents();
    solver_ = Ref<RopeSolver>(&solver);
    solverRopeId_ = solver.AddRope(*this);
    RopeParticles& P = solver.Particles();
    const Transform& t = GetTransform();

    const auto& bp = blueprint.Particles();
    solverIndices_.clear();
    solverIndices_.reserve(bp.size() + static_cast<size_t>(blueprint.PooledParticleCount()));
    for (const RopeBlueprintParticle& b : bp) {
        int i = P.Allocate(solverRopeId_);
        size_t k = static_cast<size_t>(i);
        // Both positions start equal, so the particle begins without a step between them.
        P.positions[k] = P.previousPositions[k] = t.TransformPoint(b.position);
        // 0.1 kg gives 10; a mass of zero or less gives 0, which stands for a particle that can't
        // be moved.
        P.inverseMasses[k] = b.mass > 0.0f ? 1.0f / b.mass : 0.0f;
        P.radii[k] = b.radius;
        P.filters[k] = b.filter;
        P.colors[k] = b.color;
        P.active[k] = 1;
        solverIndices_.push_back(i);
    }
    activeCount_ = static_cast<int>(bp.size());
    const RopeBlueprintParticle& last = bp.back();
    // Pooled particles take the last particle's attributes but, unlike the ones above, are neither
    // placed nor marked active; CopyParticle does both when one is taken.
    for (int n = 0; n < blueprint.PooledParticleCount(); ++n) {
        int i = P.Allocate(solverRopeId_);
        size_t k = static_cast<size_t>(i);
        P.inverseMasses[k] = last.mass > 0.0f ? 1.0f / last.mass : 0.0f;
        P.radii[k] = last.radius;
        P.filters[k] = last.filter;
        P.colors[k] = last.color;
        solverIndices_.push_back(i);
    }
    elements_.clear();
    const auto& rest = blueprint.RestLengths();
    // Element e links table entries e and e + 1, so the elements run along the rope in order.
    for (size_t e = 0; e < rest.size(); ++e) {
        elements_.push_back({solverIndices_[e], solverIndices_[e + 1], rest[e], 0.0f});
    }
    // The nominal length is the average rest length. Without a usable one it comes from the
    // blueprint: thickness 0.1 at resolution 1 gives 0.2. The fallbacks end at 0.1, so the value
    // is always positive and finite.
    float spacing = elements_.empty() ? 0.0f : RestLength() / static_cast<float>(elements_.size());
    if (!(spacing > 0.0f))
        spacing = blueprint.resolution > 0.0f ? 2.0f * blueprint.thickness / blueprint.resolution : 0.0f;
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) spacing = 2.0f * blueprint.thickness;
    nominalElementLength_ = spacing > 0.0f && std::isfinite(spacing) ? spacing : 0.1f;
    // Needs solver_ and elements_ to be set already.
    RebuildConstraintsFromElements();
    solver.MarkTopologyChanged();
}

void Rope::Leave() {
    if (RopeSolver* s = Solver()) {
        // Must run before DetachFromSolver, which clears the list of indices to free.
        for (int i : solverIndices_) s->Particles().Free(i);
        s->RemoveRope(*this);
        s->MarkTopologyChanged();
    }
    DetachFromSolver();
}

// Resets only the rope's own side and makes no call to the solver. The blueprint and material
// stay, so the rope can join again.
void Rope::DetachFromSolver() {
    solver_.Reset();
    solverRopeId_ = -1;
    solverIndices_.clear();
    activeCount_ = 0;
    elements_.clear();
    pins_.RemoveAllBatches();
}

// [SECTION] Elements and constraints

void Rope::RebuildConstraintsFromElements() {
    RopeSolver* s = Solver();
    if (!s) return;
    // The solver returns how many elements it had to skip.
    int dropped = s->RebuildConstraints(*this);
    if (dropped > 0) {
        Log::Warning("Rope \"" + Object().name + "\": " + std::to_string(dropped) +
                     " element(s) name particles the rope doesn't have and were left out");
    }
}

int Rope::PieceCount() const {
    RopeSolver* s = Solver();
    return s ? s->PieceCount(*this) : 0;
}

// Sums over all elements, so the pieces of a torn rope are added together.
float Rope::RestLength() const {
    float sum = 0.0f;
    for (const RopeElement& e : elements_) sum += e.restLength;
    return sum;
}

float Rope::EasedRestLength() const {
    const RopeSolver* s = Solver();
    // Takes off the part of a length change that is still pending: a rest length of 5.0 with 0.2
    // left to ease in reads 4.8.
    return RestLength() - (s ? s->PendingRestLengthChange(*this) : 0.0f);
}

float Rope::CurrentLength() const {
    RopeSolver* s = Solver();
    if (!s) return 0.0f;
    const RopeParticles& P = s->Particles();
    float sum = 0.0f;
    // Only distances within elements count, so the gap between torn pieces adds nothing.
    for (const RopeElement& e : elements_) {
        if (P.IsValid(e.particle1) && P.IsValid(e.particle2)) {
            sum += Distance(P.positions[static_cast<size_t>(e.particle1)],
                            P.positions[static_cast<size_t>(e.particle2)]);
        }
    }
    return sum;
}

void Rope::EaseRestLengthChange(int e, float delta) {
    if (RopeSolver* s = Solver()) s->EaseRestLengthChange(*this, e, delta);
}

// Returns a position in solverIndices_, not a particle index. It is a linear search that covers
// the pooled entries as well.
int Rope::EntryOf(int solverIndex) const {
    for (size_t i = 0; i < solverIndices_.size(); ++i) {
        if (solverIndices_[i] == solverIndex) return static_cast<int>(i);
    }
    return -1;
}

namespace {
// Makes particle `to` a copy of particle `from` (state and attributes) and activates it.
void CopyParticle(RopeParticles& P, int from, int to, float t = 0.0f, int towards = -1) {
    size_t f = static_cast<size_t>(from), k = static_cast<size_t>(to);
    P.positions[k] = P.positions[f];
    P.previousPositions[k] = P.previousPositions[f];
    P.velocities[k] = P.velocities[f];
    // With `towards` given, the motion state is blended by t between the two particles; t = 0
    // stays at `from`. The attributes below come from `from` either way.
    if (towards >= 0) {
        size_t o = static_cast<size_t>(towards);
        P.positions[k] = Lerp(P.positions[f], P.positions[o], t);
        P.previousPositions[k] = Lerp(P.previousPositions[f], P.previousPositions[o], t);
        P.velocities[k] = Lerp(P.velocities[f], P.velocities[o], t);
    }
    P.inverseMasses[k] = P.inverseMasses[f];
    P.radii[k] = P.radii[f];
    P.filters[k] = P.filters[f];
    P.colors[k] = P.colors[f];
    P.active[k] = 1;
}
}  // namespace

// Takes the first pooled particle into the active part of the table, right after `afterEntry`.
// Returns its solver index, or -1 when the pool is empty.
static int TakeFromPool(std::vector<int>& table, int& activeCount, int afterEntry) {
    // With no entries after the active ones the pool is empty.
    if (activeCount >= static_cast<int>(table.size())) return -1;
    int q = table[static_cast<size_t>(activeCount)];
    // With table 4 5 6 | 7 8, three active and afterEntry 0, particle 7 moves to give 4 7 5 6 | 8
    // with four active. Erasing first doesn't disturb afterEntry, which lies before the erased
    // entry.
    table.erase(table.begin() + activeCount);
    table.insert(table.begin() + afterEntry + 1, q);
    ++activeCount;
    return q;
}

// Breaks the rope at the element's far end. With a pooled particle the element stays and gets its
// own end particle; with an empty pool the whole element is removed, and its rest length with it.
bool Rope::Tear(int elementIndex) {
    RopeSolver* s = Solver();
    if (!s || elementIndex < 0 || elementIndex >= static_cast<int>(elements_.size())) return false;
    s->CancelRestLengthEase(*this);
    RopeElement& el = elements_[static_cast<size_t>(elementIndex)];
    int entryA = EntryOf(el.particle1);
    int q = entryA >= 0 ? TakeFromPool(solverIndices_, activeCount_, entryA) : -1;
    if (q >= 0) {
        // The copy starts exactly where particle2 is, so nothing jumps. Tearing the first of (4,5)
        // (5,6) with pooled particle 7 gives (4,7) (5,6): the two elements no longer share a
        // particle.
        CopyParticle(s->Particles(), el.particle2, q);
        el.particle2 = q;
    } else {
        elements_.erase(elements_.begin() + elementIndex);
    }
    RebuildConstraintsFromElements();
    s->MarkTopologyChanged();
    return true;
}

bool Rope::Tear(const RopeElement& element) {
    for (size_t i = 0; i < elements_.size(); ++i) {
        // Matches on the ordered particle pair alone; rest length and tension may differ from the
        // caller's copy.
        if (elements_[i].particle1 == element.particle1 && elements_[i].particle2 == element.particle2) {
            return Tear(static_cast<int>(i));
        }
    }
    return false;
}

// Inserts a pooled particle into element e, leaving firstRest before it and the remainder after
// it, so the total rest length is unchanged. Each failing check returns before the rope is
// altered.
bool Rope::SplitElement(int e, float firstRest) {
    RopeSolver* s = Solver();
    if (!s || e < 0 || e >= static_cast<int>(elements_.size())) return false;
    // A copy, because the insert below may reallocate elements_.
    RopeElement el = elements_[static_cast<size_t>(e)];
    int entryA = EntryOf(el.particle1);
    if (entryA < 0) return false;
    int q = TakeFromPool(solverIndices_, activeCount_, entryA);
    if (q < 0) return false;
    firstRest = std::clamp(firstRest, 0.0f, el.restLength);
    // The new particle is placed in proportion to rest length: firstRest 0.3 of 1.2 gives f =
    // 0.25, a quarter of the way to particle2. An element without rest length puts it on
    // particle1.
    float f = el.restLength > 0.0f ? firstRest / el.restLength : 0.0f;
    CopyParticle(s->Particles(), el.particle1, q, f, el.particle2);
    // Attributes follow the rope's interior, not the (possibly pinned) cursor end.
    {
        RopeParticles& P = s->Particles();
        size_t k = static_cast<size_t>(q), b = static_cast<size_t>(el.particle2);
        P.inverseMasses[k] = P.inverseMasses[b];
        P.radii[k] = P.radii[b];
        P.filters[k] = P.filters[b];
        P.colors[k] = P.colors[b];
    }
    elements_[static_cast<size_t>(e)] = {el.particle1, q, firstRest, el.tension};
    // Inserted directly after e, so neighbouring elements still share a particle and count as one
    // piece.
    elements_.insert(elements_.begin() + e + 1, RopeElement{q, el.particle2, el.restLength - firstRest, el.tension});
    RebuildConstraintsFromElements();
    s->MarkTopologyChanged();
    return true;
}

// Undoes a split: joins element e with the next one and returns their shared particle to the pool.
bool Rope::MergeElements(int e) {
    RopeSolver* s = Solver();
    if (!s || e < 0 || e + 1 >= static_cast<int>(elements_.size())) return false;
    RopeElement& a = elements_[static_cast<size_t>(e)];
    const RopeElement& b = elements_[static_cast<size_t>(e) + 1];
    // Neighbours in the list may lie on either side of a tear; those share no particle and can't
    // be merged.
    if (a.particle2 != b.particle1) return false;
    // Saved now because the next line overwrites it. `b` must also be read before the erase
    // removes its element.
    int removed = a.particle2;
    a.particle2 = b.particle2;
    a.restLength += b.restLength;
    elements_.erase(elements_.begin() + e + 1);
    int entry = EntryOf(removed);
    if (entry >= 0 && entry < activeCount_) {
        solverIndices_.erase(solverIndices_.begin() + entry);
        --activeCount_;
        // Goes to the front of the pool, so the next split takes this particle first: removing 7
        // from 4 7 5 6 | 8 gives 4 5 6 | 7 8.
        solverIndices_.insert(solverIndices_.begin() + activeCount_, removed);
    }
    RopeParticles& P = s->Particles();
    // Deactivated and stopped, but not freed: the slot stays with the rope for reuse.
    P.active[static_cast<size_t>(removed)] = 0;
    P.velocities[static_cast<size_t>(removed)] = Vec3{};
    RebuildConstraintsFromElements();
    s->MarkTopologyChanged();
    return true;
}

// [SECTION] Dump

std::vector<Rope::PieceLength> Rope::PieceLengths() const {
    std::vector<PieceLength> pieces;
    RopeSolver* s = Solver();
    if (!s) return pieces;
    const RopeParticles& P = s->Particles();
    int previousEnd = -1;
    for (const RopeElement& e : elements_) {
        // A new piece starts wherever an element doesn't begin at the previous one's end: (4,7)
        // (5,6) yields two pieces. This relies on elements_ being in order along the rope.
        if (pieces.empty() || e.particle1 != previousEnd) pieces.emplace_back();
        pieces.back().rest += e.restLength;
        if (P.IsValid(e.particle1) && P.IsValid(e.particle2)) {
            pieces.back().current += Distance(P.positions[static_cast<size_t>(e.particle1)],
                                              P.positions[static_cast<size_t>(e.particle2)]);
        }
        previousEnd = e.particle2;
    }
    return pieces;
}

namespace {
// Millimetres are enough to see where a rope lies, and keep dumps diffable run to run.
double Rounded(float metres) { return std::round(static_cast<double>(metres) * 1000.0) / 1000.0; }
}  // namespace

// Works without a solver too: the lengths read 0 and the particle and piece lists are empty.
void Rope::DumpState(Json& out) const {
    out["particleCount"] = activeCount_;
    out["pooledParticleCount"] = PooledParticleCount();
    out["elementCount"] = static_cast<int>(elements_.size());
    out["restLength"] = FloatForJson(RestLength());
    out["currentLength"] = FloatForJson(CurrentLength());
    out["pieces"] = PieceCount();
    out["pinsActive"] = pins_.ActiveConstraintCount();
    out["torn"] = IsTorn();
    Json pieces = Json::array();
    for (const PieceLength& p : PieceLengths()) {
        pieces.push_back({{"restLength", FloatForJson(p.rest)}, {"currentLength", FloatForJson(p.current)}});
    }
    out["pieceLengths"] = std::move(pieces);
    float maxTension = 0.0f;
    // Starting from 0 means a rope without elements reports 0.
    for (const RopeElement& e : elements_) maxTension = std::max(maxTension, e.tension);
    out["maxTension"] = FloatForJson(maxTension);
    Json forces = Json::array();
    for (const RopePinBatch& batch : pins_.Batches()) {
        // Forces from all batches go into one flat list in batch order, leaving out pins past a
        // batch's active count.
        for (int p = 0; p < batch.ActiveConstraintCount(); ++p) {
            forces.push_back(FloatForJson(batch.Constraints()[static_cast<size_t>(p)].force));
        }
    }
    out["pinForces"] = std::move(forces);
    Json positions = Json::array();
    if (RopeSolver* s = Solver()) {
        const RopeParticles& P = s->Particles();
        // Stops at activeCount_, so pooled particles aren't listed; the order is that of the
        // table.
        for (int k = 0; k < activeCount_; ++k) {
            const Vec3 x = P.positions[static_cast<size_t>(solverIndices_[static_cast<size_t>(k)])];
            positions.push_back({Rounded(x.x), Rounded(x.y), Rounded(x.z)});
        }
    }
    out["particles"] = std::move(positions);
    out["color"] = FieldCodec<ColorRGBA>::Write(material.color);
    // The key is present only when a tube renderer sits on the same object.
    if (const auto* tube = Object().GetComponent<RopeTubeRenderer>()) {
        out["thicknessScale"] = FloatForJson(tube->thicknessScale);
    }
}
