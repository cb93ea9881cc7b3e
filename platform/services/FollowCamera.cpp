/*
 * Steers the camera at each late update from a list of weighted targets. An update drops dead
 * targets, ages the rest, averages them into a focus point, measures how far they lie from it and
 * springs the camera towards a goal along `offset`. The spring's velocity carries over between
 * updates and is cleared on enable. Target ages advance only in that update, so transitions stand
 * still while it doesn't run.
 */
#include "platform/services/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/FieldCodec.h"

REGISTER_COMPONENT(FollowCamera)

void FollowCamera::Reflect(TypeBuilder<FollowCamera>& type) {
    type.Doc("Follow camera: keeps its weighted targets in view while enabled, smoothly. Targets are added at run "
             "time (CameraManager adds the pulled object).");
    type.Field("offset", &FollowCamera::offset, "camera position relative to the focus point");
    type.Field("smoothTime", &FollowCamera::smoothTime, "seconds to catch up with the focus (0: at once)");
    type.Field("zoomPerUnitSpread", &FollowCamera::zoomPerUnitSpread,
               "extra distance, in offset lengths per unit of target spread, to keep every target in view");
    type.Field("lookAtFocus", &FollowCamera::lookAtFocus, "turn the camera towards the focus point");
    type.Validate([](const FollowCamera& c, const ReadContext& ctx) {
        if (c.smoothTime < 0.0f) ctx.Child("smoothTime").Fail("0 or more seconds", c.smoothTime);
        if (c.zoomPerUnitSpread < 0.0f) ctx.Child("zoomPerUnitSpread").Fail("0 or more", c.zoomPerUnitSpread);
    });
}

// A null target is ignored and negative numbers become 0. An object added twice counts twice in
// the averages, and RemoveTarget takes out both entries.
void FollowCamera::AddTarget(Ref<SceneObject> target, float horizontalInfluence, float verticalInfluence,
                             float transitionDuration, Vec2 targetOffset) {
    if (!target) return;
    targets_.push_back({std::move(target), std::max(0.0f, horizontalInfluence), std::max(0.0f, verticalInfluence),
                        std::max(0.0f, transitionDuration), targetOffset});
}

void FollowCamera::RemoveTarget(const SceneObject& target) {
    std::erase_if(targets_, [&](const Target& t) { return t.object.Get() == &target; });
}

bool FollowCamera::Focus(Vec3& out) const {
    double hw = 0, vw = 0, x = 0, y = 0, z = 0;
    for (const Target& t : targets_) {
        SceneObject* o = t.object.Get();
        if (!o) continue;
        // With a duration of 2 and an age of 0.5 the ramp is 0.25. It only shifts the balance
        // between targets: for a lone target it cancels out in the division by the total weight.
        float ramp = t.duration > 0.0f ? std::min(1.0f, t.age / t.duration) : 1.0f;
        Vec3 p = o->GetTransform().Position() + Vec3{t.offset.x, t.offset.y, 0.0f};
        double h = static_cast<double>(t.horizontal * ramp);
        double v = static_cast<double>(t.vertical * ramp);
        hw += h;
        vw += v;
        x += h * p.x;
        z += h * p.z;
        y += v * p.y;
    }
    if (hw <= 0.0 && vw <= 0.0) return false;
    // An axis group without weight takes the focus implied by the camera's present position, so
    // without pull-back its goal is where the camera already stands.
    Vec3 current = GetTransform().Position() - offset;
    out = {hw > 0 ? static_cast<float>(x / hw) : current.x, vw > 0 ? static_cast<float>(y / vw) : current.y,
           hw > 0 ? static_cast<float>(z / hw) : current.z};
    return true;
}

// Uses the targets' own positions, without their offsets or influences, so a live target with no
// influence still widens the view.
float FollowCamera::Spread(Vec3 focus) const {
    float spread = 0.0f;
    for (const Target& t : targets_) {
        if (SceneObject* o = t.object.Get()) spread = std::max(spread, Distance(o->GetTransform().Position(), focus));
    }
    return spread;
}

void FollowCamera::OnEnable() { velocity_ = {}; }

namespace {
// Critically damped spring towards `target`, exact for a constant target over dt.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // A smooth time near zero jumps straight to the target and avoids the division below; with no
    // time elapsed the value stays put.
    if (smoothTime <= 1e-4f || dt <= 0.0f) {
        velocity = 0.0f;
        return dt > 0.0f ? target : current;
    }
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) without calling exp: for x = 1 the divisor is 2.715, close to e.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}
}  // namespace

void FollowCamera::OnLateUpdate() {
    const float dt = Time().deltaTime;
    std::erase_if(targets_, [](const Target& t) { return !t.object.IsAlive(); });
    // Ageing comes before Focus, so with time elapsed a new target already has some weight in its
    // first update.
    for (Target& t : targets_) t.age += dt;
    Vec3 focus;
    if (!Focus(focus)) return;
    float length = offset.Length();
    // Dividing by the length makes the extra distance independent of it: a factor of 0.5 and a
    // spread of 10 put the goal 5 world units further out.
    float pullBack = length > 0.0f ? 1.0f + zoomPerUnitSpread * Spread(focus) / length : 1.0f;
    Vec3 goal = focus + offset * pullBack;
    Transform& tf = GetTransform();
    Vec3 p = tf.Position();
    p = {SmoothDamp(p.x, goal.x, velocity_.x, smoothTime, dt), SmoothDamp(p.y, goal.y, velocity_.y, smoothTime, dt),
         SmoothDamp(p.z, goal.z, velocity_.z, smoothTime, dt)};
    tf.SetPosition(p);
    // Comes after SetPosition so that the direction is taken from the new position. The turn
    // itself is not smoothed.
    if (lookAtFocus) tf.LookAt(focus);
}

void FollowCamera::DumpState(Json& out) const {
    Json list = Json::array();
    for (const Target& t : targets_) {
        Json j;
        j["target"] = codec::WriteRefPath(t.object.Get());
        j["horizontalInfluence"] = FloatForJson(t.horizontal);
        j["verticalInfluence"] = FloatForJson(t.vertical);
        j["transitionDuration"] = FloatForJson(t.duration);
        j["offset"] = FieldCodec<Vec2>::Write(t.offset);
        list.push_back(j);
    }
    out["targets"] = list;
}
