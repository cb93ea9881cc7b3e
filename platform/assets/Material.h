#pragma once
// Material: how a surface is drawn. Renderers hold their own copy (a value), so recolouring
// one rope or one puller never changes another. In files: {"name": "Skin", "color": [r, g, b, a]}
// or just a colour [r, g, b, a].
#include <string>

#include "platform/core/ColorRGBA.h"
#include "platform/scene/FieldCodec.h"

struct Material {
    std::string name;
    ColorRGBA color = ColorRGBA::White();
    bool operator==(const Material&) const = default;
};

template <>
struct FieldCodec<Material> {
    static std::string TypeName() { return "Material"; }
    static void Read(Material& out, const Json& j, const ReadContext& ctx) {
        if (j.is_array()) {
            FieldCodec<ColorRGBA>::Read(out.color, j, ctx);
            return;
        }
        if (!j.is_object()) ctx.Fail("a material {\"name\", \"color\"} or a colour [r, g, b, a]", j);
        Material m;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "name") {
                FieldCodec<std::string>::Read(m.name, it.value(), ctx.Child("name"));
            } else if (it.key() == "color") {
                FieldCodec<ColorRGBA>::Read(m.color, it.value(), ctx.Child("color"));
            } else {
                ctx.Child(it.key()).FailWith("unknown material key \"" + it.key() + "\" (name, color)");
            }
        }
        out = std::move(m);
    }
    static Json Write(const Material& m) {
        Json j;
        j["name"] = m.name;
        j["color"] = FieldCodec<ColorRGBA>::Write(m.color);
        return j;
    }
};
