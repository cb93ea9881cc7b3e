/*
 * Draws colliders, contacts, rays and ropes as strokes in the render list's overlay batch, with a
 * text label per rope among its UI commands. A comma-separated list is parsed into a bit set of
 * categories, and collecting walks the scene and draws those whose bit is set. Shapes are broken
 * into straight segments, and each segment becomes a thin quad turned towards the camera. The
 * camera's position, forward vector and projection and the screen size must be in the render list
 * before collecting, since stroke widths come from them.
 */
#include "platform/render/DebugDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/core/Trig.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeSolver.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Font.h"

namespace {

constexpr ColorRGBA kSolid{1, 1, 1, 0.9f};
constexpr ColorRGBA kBody{1, 0.6f, 0.2f, 0.95f};
constexpr ColorRGBA kTrigger{0.2f, 0.95f, 1, 0.9f};
constexpr ColorRGBA kContact{1, 0.92f, 0.1f, 1};
constexpr ColorRGBA kRayHit{0.3f, 1, 0.35f, 0.9f};
constexpr ColorRGBA kRayMiss{0.6f, 0.6f, 0.6f, 0.7f};
constexpr ColorRGBA kParticle{1, 1, 1, 0.95f};
constexpr ColorRGBA kPin{1, 0.2f, 0.9f, 1};
constexpr float kLinePixels = 2.0f;
constexpr float kRedStretch = 0.25f;  // a segment this much longer than its rest length is fully red
constexpr int kCircleSegments = 24;
constexpr float kLabelPixels = 22.0f;

// Lines of a fixed width on the screen: a world length per pixel at each point's depth.
class Lines {
public:
    explicit Lines(RenderList& out) : out_(out) {
        const float f = out.projection(1, 1);  // 1 / tan(half the vertical field of view)
        // At depth d the view is 2d / f high, shared among screenSize.y pixels. With f = 1 and
        // 1000 pixels that is 0.002 units per pixel for each unit of depth, so 0.02 at depth 10.
        worldPerPixelPerDepth_ = f > 0 && out.screenSize.y > 0 ? 2.0f / (f * out.screenSize.y) : 0.002f;
    }

    float PixelSize(Vec3 at) const {
        // Depth is measured along the view direction, not as straight distance. The lower limit of
        // 0.05 keeps the width positive for points beside or behind the camera.
        return std::max(Dot(at - out_.cameraPosition, out_.cameraForward), 0.05f) * worldPerPixelPerDepth_;
    }

    void Segment(Vec3 a, Vec3 b, ColorRGBA color) {
        Vec3 along = b - a;
        // A segment without length has no direction to build the quad's sides from.
        if (along.Length() <= 0) return;
        TriangleBatch<UnlitVertex>& batch = out_.overlay;
        // Must be read before the vertices are added, because the indices below count from the
        // first new one.
        const uint32_t base = batch.Base();
        for (Vec3 p : {a, b}) {
            // The cross product is perpendicular to both the line and the view towards it, so the
            // quad faces the camera. Each end gets the width for its own depth, one pixel to
            // either side, which keeps the line equally thick on the screen.
            Vec3 side = Cross(along, out_.cameraPosition - p).Normalized() * (PixelSize(p) * kLinePixels * 0.5f);
            batch.vertices.push_back({p - side, color, 0, 0, 0});
            batch.vertices.push_back({p + side, color, 0, 0, 0});
        }
        // Vertices lie in the order a-, a+, b-, b+, and the two triangles share the diagonal from
        // a- to b+.
        batch.indices.insert(batch.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    }

    // Three axis-aligned strokes `pixels` long, centred on p.
    void Cross3(Vec3 p, float pixels, ColorRGBA color) {
        const float h = PixelSize(p) * pixels * 0.5f;
        for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) Segment(p - axis * h, p + axis * h, color);
    }

    // A circle (or, with `turns` 0.5, a half circle) round `centre` from direction u towards v.
    void Arc(Vec3 centre, Vec3 u, Vec3 v, float radius, float turns, ColorRGBA color) {
        // The number of pieces follows the angle: 24 for a full circle, 12 for a half.
        const int n = std::max(2, static_cast<int>(kCircleSegments * turns));
        Vec3 last = centre + u * radius;
        for (int i = 1; i <= n; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * turns * static_cast<float>(i) / static_cast<float>(n);
            // The result is a true circle only when u and v are perpendicular unit vectors.
            Vec3 next = centre + (u * Trig::Cos(a) + v * Trig::Sin(a)) * radius;
            Segment(last, next, color);
            last = next;
        }
    }

private:
    RenderList& out_;
    float worldPerPixelPerDepth_;
};

void Outline(Lines& lines, const ColliderInfo& c, ColorRGBA color) {
    const Vec3 x = c.rotation * Vec3{1, 0, 0}, y = c.rotation * Vec3{0, 1, 0}, z = c.rotation * Vec3{0, 0, 1};
    switch (c.shape) {
        case ColliderShape::Box: {
            const Vec3 h = c.halfExtents;
            auto corner = [&](int i) {
                // The bits of i choose the sign along x, y and z.
                return c.position + x * (i & 1 ? h.x : -h.x) + y * (i & 2 ? h.y : -h.y) + z * (i & 4 ? h.z : -h.z);
            };
            for (int i = 0; i < 8; ++i) {
                for (int bit : {1, 2, 4}) {
                    // Drawing an edge only from the corner whose bit is clear gives each of the 12
                    // edges once: corner 0 starts three, corner 7 none.
                    if (!(i & bit)) lines.Segment(corner(i), corner(i | bit), color);
                }
            }
            break;
        }
        case ColliderShape::Sphere:
            lines.Arc(c.position, x, y, c.radius, 1, color);
            lines.Arc(c.position, y, z, c.radius, 1, color);
            lines.Arc(c.position, z, x, c.radius, 1, color);
            break;
        case ColliderShape::Capsule: {
            const Vec3 axis = c.Axis();
            // u must not be parallel to the axis, or the cross product would give no usable v;
            // hence y instead of x for direction 0.
            const Vec3 u = c.direction == 0 ? y : x, v = Cross(axis, u).Normalized();
            const Vec3 a = c.CapA(), b = c.CapB();
            lines.Arc(a, u, v, c.radius, 1, color);
            lines.Arc(b, u, v, c.radius, 1, color);
            for (Vec3 side : {u, -u, v, -v}) lines.Segment(a + side * c.radius, b + side * c.radius, color);
            for (Vec3 side : {u, v}) {
                // A half turn from one side through the axis to the other side draws the dome at
                // b. Both vectors are negated at a, so that dome bulges the opposite way.
                lines.Arc(b, side, axis, c.radius, 0.5f, color);
                lines.Arc(a, -side, -axis, c.radius, 0.5f, color);
            }
            break;
        }
    }
}

ColorRGBA StretchColor(float stretch) {
    // Stretch 1 or less is green and 1.25 or more is red. At 1.1, t is 0.4, giving red 0.52 and
    // green 0.68.
    const float t = std::clamp((stretch - 1.0f) / kRedStretch, 0.0f, 1.0f);
    return {0.2f + 0.8f * t, 1.0f - 0.8f * t, 0.2f, 1};
}

void Label(RenderList& out, Vec2 at, const std::string& text) {
    const Font& font = Font::Get("DejaVuSans-Bold");
    if (!font.HasGlyphData()) return;
    const float x = at.x - font.Width(text, kLabelPixels) * 0.5f;
    // The dark copy is pushed before the white one, shifted right and down by 1.5 pixels.
    for (bool shadow : {true, false}) {
        UiCommand c;
        c.kind = UiCommand::Kind::Text;
        c.text = text;
        c.baseline = Vec2{x, at.y} + (shadow ? Vec2{1.5f, -1.5f} : Vec2{});
        c.pixelHeight = kLabelPixels;
        c.color = shadow ? ColorRGBA{0, 0, 0, 0.8f} : ColorRGBA{1, 1, 1, 1};
        c.fontData = &font.Data();
        out.ui.push_back(std::move(c));
    }
}

void DrawRope(Lines& lines, RenderList& out, const Camera* camera, const Rope& rope) {
    const RopeSolver* solver = rope.Solver();
    if (!solver) return;
    const std::vector<Vec3>& x = solver->Particles().positions;
    // Elements, particles and pins all look up positions through this check, so an index outside
    // the solver's array leaves out that mark instead of reading out of bounds.
    auto at = [&](int index) -> const Vec3* {
        return index >= 0 && static_cast<size_t>(index) < x.size() ? &x[static_cast<size_t>(index)] : nullptr;
    };
    float tension = 0;
    for (const RopeElement& e : rope.Elements()) {
        const Vec3 *a = at(e.particle1), *b = at(e.particle2);
        if (!a || !b) continue;
        // An element with no rest length counts as unstretched, which avoids a division by zero.
        const float stretch = e.restLength > 0 ? (*b - *a).Length() / e.restLength : 1.0f;
        lines.Segment(*a, *b, StretchColor(stretch));
        tension = std::max(tension, e.tension);
    }
    const std::vector<int>& indices = rope.SolverIndices();
    // Stops at the shorter of the active count and the index list.
    for (int k = 0; k < rope.ActiveParticleCount() && static_cast<size_t>(k) < indices.size(); ++k) {
        if (const Vec3* p = at(indices[static_cast<size_t>(k)])) lines.Cross3(*p, 4, kParticle);
    }
    float pinForce = 0;
    for (const RopePinBatch& batch : rope.PinConstraints().Batches()) {
        for (int p = 0; p < batch.ActiveConstraintCount(); ++p) {
            const RopePin& pin = batch.Constraints()[static_cast<size_t>(p)];
            if (const Vec3* q = at(pin.particle)) lines.Cross3(*q, 14, kPin);
            // The label shows the largest force among the active pins, including one whose
            // particle has no position to draw.
            pinForce = std::max(pinForce, pin.force);
        }
    }

    float strain = 0;
    for (const Rope::PieceLength& piece : rope.PieceLengths()) {
        // The worst ratio of current to rest length over the pieces: 1.00 is at rest, 1.10 is ten
        // per cent longer. It stays 0.00 if no piece has a rest length.
        if (piece.rest > 0) strain = std::max(strain, piece.current / piece.rest);
    }
    const int middle = rope.ActiveParticleCount() / 2;
    // The label hangs on the middle active particle; an empty index list gives no anchor.
    const Vec3* mid = static_cast<size_t>(middle) < indices.size() ? at(indices[static_cast<size_t>(middle)]) : nullptr;
    auto screen = camera && mid ? camera->WorldToScreenPoint(*mid) : std::nullopt;
    // Without a camera or a screen position for the anchor only the label is dropped; the strokes
    // are already in the batch.
    if (!screen) return;
    char text[96];
    std::snprintf(text, sizeof(text), "strain %.2f  T %.0f N  pin %.0f N%s", static_cast<double>(strain),
                  static_cast<double>(tension), static_cast<double>(pinForce), rope.IsTorn() ? "  torn" : "");
    Label(out, {screen->x, screen->y + 14}, text);
}

}  // namespace

std::optional<unsigned> DebugDrawing::Parse(std::string_view list, std::string& error) {
    unsigned result = 0;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        // Words are not trimmed, so a space after a comma makes the word unknown. A trailing comma
        // is accepted, as the loop ends on the empty rest.
        const std::string_view word = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        if (word == "all") {
            result |= kAll;
            continue;
        }
        // Adds nothing and clears nothing: "rays,none" still shows rays.
        if (word == "none") continue;
        const auto* found = std::find(std::begin(kNames), std::end(kNames), word);
        if (found == std::end(kNames)) {
            error = "unknown debug drawing \"" + std::string(word) +
                    "\" (colliders, triggers, contacts, rays, ropes, all or none)";
            return std::nullopt;
        }
        // The bit is the word's place in kNames, so the order of the names has to match the
        // category bits tested in Collect.
        result |= 1u << (found - std::begin(kNames));
    }
    return result;
}

void DebugDrawing::Collect(Scene& scene, RenderList& out) const {
    if (!categories || !out.hasCamera) return;
    Lines lines(out);
    if (Shows(Colliders) || Shows(Triggers)) {
        for (Collider* c : scene.FindComponents<Collider>()) {
            // The outer test passes when either category is on, so each collider is checked again
            // against its own.
            if (!c->IsActiveAndEnabled() || !Shows(c->isTrigger ? Triggers : Colliders)) continue;
            // Trigger colour wins over body colour, so a trigger on a rigid body is drawn as a
            // trigger.
            Outline(lines, c->WorldShape(), c->isTrigger ? kTrigger : c->AttachedRigidbody() ? kBody : kSolid);
        }
    }
    // A scene without a physics world still gets its colliders and ropes drawn.
    if (const PhysicsWorld* physics = scene.FindSystem<PhysicsWorld>()) {
        if (Shows(Contacts)) {
            std::vector<Vec3> points;
            physics->ContactPoints(points);
            for (Vec3 p : points) lines.Cross3(p, 12, kContact);
        }
        if (Shows(Rays)) {
            for (const PhysicsWorld::CastRay& ray : physics->RecentRays()) {
                lines.Segment(ray.from, ray.to, ray.hit ? kRayHit : kRayMiss);
                if (ray.hit) lines.Cross3(ray.to, 10, kRayHit);
            }
        }
    }
    if (Shows(Ropes)) {
        const Camera* camera = Camera::Main(scene);
        for (const Rope* rope : scene.FindComponents<Rope>()) {
            if (rope->IsActiveAndEnabled()) DrawRope(lines, out, camera, *rope);
        }
    }
}
