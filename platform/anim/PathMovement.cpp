/*
 * Treats each frame's time as a budget that legs and waits use up. OnUpdate starts a leg with
 * BeginLeg, moves along it, and at its end calls Arrive, which snaps to the stop and loads its
 * wait; Advance then picks the next index, at once or when the wait runs out. Leg endpoints are
 * captured when the leg starts, so positions are computed from them rather than added up frame by
 * frame.
 */
#include "platform/anim/PathMovement.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(PathMovement)

namespace {
// A leg shorter than this counts as arrived at once.
constexpr float kArrived = 1e-5f;
}  // namespace

void PathMovement::Reflect(TypeBuilder<PathMovement>& type) {
    type.Doc("Moves its object through `path` at `speed`: each element's position is an offset from where the "
             "object stood when this component started; it waits each element's waitTime, and after the last one "
             "stops (Once), starts over (Loop) or turns round (PingPong). SetPath replaces the path and restarts "
             "it.");
    type.Field("speed", &PathMovement::speed, "units per second");
    type.Field("cycle", &PathMovement::cycle, "after the last element: Once stops, Loop starts over, PingPong turns");
    type.Field("ease", &PathMovement::ease, "how each leg between two elements speeds up and slows down");
    type.Field("keepHeight", &PathMovement::keepHeight, "keep the object's own height: move in x and z only");
    type.Field("path", &PathMovement::path, "the stops, offsets from the object's starting position");
    type.Field("isMoving", &PathMovement::isMoving, "moving along the path; false once a Once path is done");
    type.Field("currentIndex", &PathMovement::currentIndex, "the element being approached or waited at");
    type.Method("SetPath", &PathMovement::SetPath, "replace the path and start it from its first element");
    type.Validate([](const PathMovement& m, const ReadContext& ctx) {
        if (!(m.speed >= 0.0f)) ctx.Child("speed").Fail("0 or more units per second", m.speed);
        // Index 0 passes even with an empty path, so a component without stops is valid.
        if (m.currentIndex < 0 || (m.currentIndex > 0 && static_cast<size_t>(m.currentIndex) >= m.path.size())) {
            ctx.Child("currentIndex").Fail("an index into path", m.currentIndex);
        }
    });
}

// The first caller wins, be it OnStart or an earlier SetPath. A path set later is still measured
// from that same point.
void PathMovement::CaptureOrigin() {
    if (hasOrigin_) return;
    origin_ = GetTransform().Position();
    hasOrigin_ = true;
}

void PathMovement::OnStart() { CaptureOrigin(); }

void PathMovement::SetPath(std::vector<PathElement> elements) {
    CaptureOrigin();  // a path handed over before the first frame is still relative to the start
    path = std::move(elements);
    isMoving = true;
    currentIndex = 0;
    step_ = 1;
    inLeg_ = false;
    waitLeft_ = 0.0f;
}

// The offset is added along the world axes, without the object's rotation or scale.
Vec3 PathMovement::ElementWorldPosition(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= path.size()) return origin_;
    return origin_ + path[static_cast<size_t>(index)].position;
}

void PathMovement::BeginLeg() {
    legFrom_ = GetTransform().Position();
    legTo_ = ElementWorldPosition(currentIndex);
    // Levelled before the distance is taken, so speed counts horizontal travel: from (0, 0, 0) to
    // (3, 5, 4) the leg is 5 units, not about 7.07.
    if (keepHeight) legTo_.y = legFrom_.y;
    legLength_ = Distance(legFrom_, legTo_);
    legProgress_ = 0.0f;
    inLeg_ = true;
}

void PathMovement::Arrive() {
    GetTransform().SetPosition(legTo_);
    inLeg_ = false;
    waitLeft_ = path[static_cast<size_t>(currentIndex)].waitTime;
}

// Needs a non-empty path, which OnUpdate checks first: Loop takes a remainder by count.
void PathMovement::Advance() {
    const auto count = static_cast<int32_t>(path.size());
    switch (cycle) {
        case PathCycle::Once:
            if (currentIndex + 1 >= count) {
                isMoving = false;
                return;
            }
            ++currentIndex;
            break;
        case PathCycle::Loop: currentIndex = (currentIndex + 1) % count; break;
        case PathCycle::PingPong:
            if (count == 1) break;
            // With three stops the index runs 0, 1, 2, 1, 0, 1: at 2 the next would be 3, so step_
            // flips to -1 before it is added.
            if (currentIndex + step_ < 0 || currentIndex + step_ >= count) step_ = -step_;
            currentIndex += step_;
            break;
    }
}

void PathMovement::OnUpdate() {
    if (!isMoving || path.empty()) return;
    if (currentIndex < 0 || static_cast<size_t>(currentIndex) >= path.size()) currentIndex = 0;
    float budget = Time().deltaTime;
    // A looping path of stops that take no time would never use up the frame: give up after
    // every stop has come round once.
    int arrivalsLeft = static_cast<int>(path.size()) + 1;
    while (isMoving && budget > 0.0f && arrivalsLeft > 0) {
        // A wait above zero means the object has arrived but Advance is still owed. With 0.01 s
        // left and a budget of 0.016 s, 0.006 s goes on to the next leg.
        if (waitLeft_ > 0.0f) {
            float w = std::min(waitLeft_, budget);
            waitLeft_ -= w;
            budget -= w;
            if (waitLeft_ > 0.0f) break;
            Advance();
            continue;
        }
        if (!inLeg_) BeginLeg();
        if (legLength_ <= kArrived) {
            Arrive();
            --arrivalsLeft;
            if (waitLeft_ <= 0.0f) Advance();
            continue;
        }
        // Comes after waits and zero-length legs, which need no speed, and before the division by
        // it.
        if (!(speed > 0.0f)) break;
        // Halfway along a leg of 10 units at speed 5, (1 - 0.5) * 10 / 5 leaves 1 s.
        float timeToEnd = (1.0f - legProgress_) * legLength_ / speed;
        if (budget >= timeToEnd) {
            budget -= timeToEnd;
            Arrive();
            --arrivalsLeft;
            if (waitLeft_ <= 0.0f) Advance();
            continue;
        }
        legProgress_ += budget * speed / legLength_;
        budget = 0.0f;
        GetTransform().SetPosition(Lerp(legFrom_, legTo_, EvaluateEase(ease, legProgress_)));
    }
}

void PathMovement::DumpState(Json& out) const {
    out["origin"] = FieldCodec<Vec3>::Write(origin_);
    out["legProgress"] = FloatForJson(inLeg_ ? legProgress_ : 0.0f);
    out["waitLeft"] = FloatForJson(waitLeft_);
}
