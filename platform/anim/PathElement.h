#pragma once
// PathElement: one stop of a PathMovement — a position (an offset from where the moving object
// stood when its PathMovement started) and how long to wait there. In files:
// {"position": [x, y, z], "waitTime": 0.5}; a bare [x, y, z] is a stop without a wait.
#include "platform/core/Vec3.h"
#include "platform/scene/FieldCodec.h"

struct PathElement {
    Vec3 position;
    float waitTime = 0.0f;  // seconds
    bool operator==(const PathElement&) const = default;
};

// What a PathMovement does after its last element.
enum class PathCycle { Once, Loop, PingPong };
REFLECT_ENUM(PathCycle, Once, Loop, PingPong)

template <>
struct FieldCodec<PathElement> {
    static std::string TypeName() { return "path element {position, waitTime}"; }
    static void Read(PathElement& out, const Json& j, const ReadContext& ctx) {
        if (j.is_array()) {
            out = {};
            FieldCodec<Vec3>::Read(out.position, j, ctx);
            return;
        }
        if (!j.is_object()) ctx.Fail("a path element {\"position\": [x, y, z], \"waitTime\": seconds}", j);
        PathElement e;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "position") {
                FieldCodec<Vec3>::Read(e.position, it.value(), ctx.Child("position"));
            } else if (it.key() == "waitTime") {
                FieldCodec<float>::Read(e.waitTime, it.value(), ctx.Child("waitTime"));
                if (!(e.waitTime >= 0.0f)) ctx.Child("waitTime").Fail("0 or more seconds", it.value());
            } else {
                ctx.Child(it.key()).FailWith("unknown path element key \"" + it.key() + "\" (position, waitTime)");
            }
        }
        out = e;
    }
    static Json Write(const PathElement& e) {
        return Json{{"position", FieldCodec<Vec3>::Write(e.position)},
                    {"waitTime", FieldCodec<float>::Write(e.waitTime)}};
    }
};
