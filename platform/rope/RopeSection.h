#pragma once
// RopeSection: the cross-section a tube renderer sweeps along a rope — a regular polygon of
// `segments` corners on the unit circle (8 by default: round enough at phone sizes). In files a
// number of segments, `8`, or `{"segments": 8}`.
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/Trig.h"
#include "platform/core/Vec2.h"
#include "platform/scene/FieldCodec.h"

struct RopeSection {
    static constexpr int kMinSegments = 3;
    static constexpr int kMaxSegments = 64;

    int segments = 8;

    // Corner k (0 ≤ k ≤ segments; the last repeats the first, for texture seams) on the unit circle.
    Vec2 Corner(int k) const {
        float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(segments);
        return {Trig::Cos(a), Trig::Sin(a)};
    }
    bool operator==(const RopeSection&) const = default;
};

template <>
struct FieldCodec<RopeSection> {
    static std::string TypeName() { return "RopeSection"; }
    static void Read(RopeSection& out, const Json& j, const ReadContext& ctx) {
        const Json* n = &j;
        ReadContext c = ctx;
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() != "segments")
                    ctx.Child(it.key()).FailWith("unknown section key \"" + it.key() + "\" (segments)");
            }
            if (!j.contains("segments")) ctx.FailWith("a section needs \"segments\"");
            n = &j["segments"];
            c = ctx.Child("segments");
        }
        int32_t segments = 0;
        FieldCodec<int32_t>::Read(segments, *n, c);
        if (segments < RopeSection::kMinSegments || segments > RopeSection::kMaxSegments) {
            c.Fail("3 to 64 segments", *n);
        }
        out.segments = segments;
    }
    static Json Write(const RopeSection& s) { return Json{{"segments", s.segments}}; }
};
