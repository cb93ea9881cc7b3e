/*
 * Builds the project settings from defaults that the file overrides key by key, then checks what
 * depends on several keys together. Load handles members in file order and stops at the first bad
 * one by throwing, so a caller never gets a half-read result. Each nested value gets a child
 * ReadContext, which is how an error comes to name its exact JSON path. Layer names and the
 * collision table live in the same object that is being filled, so later keys build on earlier
 * ones.
 */
#include "platform/scene/ProjectSettings.h"

#include "platform/core/Spelling.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/LoadError.h"

ProjectSettings::ProjectSettings() {
    // All bits set: every pair of layers collides until the file lists it as ignored.
    layerCollisions.fill(0xFFFFFFFFu);
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    // Index 3 stays empty, as do 6 to 31, until the file names them.
    layerNames[4] = "Water";
    layerNames[5] = "UI";
}

// Returns the first match if a scene is listed twice, and -1 if it isn't listed.
int ProjectSettings::BuildIndexOf(std::string_view scene) const {
    for (size_t i = 0; i < buildList.size(); ++i) {
        if (buildList[i] == scene) return static_cast<int>(i);
    }
    return -1;
}

int ProjectSettings::LayerByName(std::string_view name) const {
    for (size_t i = 0; i < layerNames.size(); ++i) {
        // Unnamed layers hold empty strings; without the first test, looking up "" would return
        // the first unnamed layer.
        if (!layerNames[i].empty() && layerNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    // This also guards the shift and the array index, which are undefined outside 0-31.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (layerCollisions[a] >> b) & 1u;
}

// Writes both rows to keep the table symmetric: for layers 3 and 5, bit 5 of row 3 and bit 3 of
// row 5. When a equals b, both lines touch the same bit. Layers out of range are ignored.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (collide) {
        layerCollisions[a] |= 1u << b;
        layerCollisions[b] |= 1u << a;
    } else {
        layerCollisions[a] &= ~(1u << b);
        layerCollisions[b] &= ~(1u << a);
    }
}

bool ProjectSettings::IsValidSceneName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        // Explicit ASCII ranges keep the result independent of the locale; bytes of accented
        // letters fail.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

namespace {
// A number out of range and an unknown name both fall through to the Fail at the end, which
// throws, so no return follows it. Names are looked up in p as filled so far, so a custom name
// must be defined by a "layers" key earlier in the file.
int ReadLayer(const Json& j, const ReadContext& ctx, const ProjectSettings& p) {
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v >= 0 && v < 32) return static_cast<int>(v);
    } else if (j.is_string()) {
        int layer = p.LayerByName(j.get<std::string>());
        if (layer >= 0) return layer;
    }
    ctx.Fail("a layer number 0-31 or a layer name", j);
}
}  // namespace

ProjectSettings ProjectSettings::Load(const std::string& path, const std::string& displayName) {
    Json root = ReadJsonFile(path, displayName);
    ReadContext ctx{displayName, "", nullptr, nullptr};
    if (!root.is_object()) ctx.Fail("an object", root);
    ProjectSettings p;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        ReadContext c = ctx.Child(key);
        if (key == "startScene") {
            FieldCodec<std::string>::Read(p.startScene, v, c);
        } else if (key == "scenes") {
            FieldCodec<std::vector<std::string>>::Read(p.buildList, v, c);
        } else if (key == "fixedTimeStep") {
            FieldCodec<float>::Read(p.fixedTimeStep, v, c);
            if (p.fixedTimeStep < 0.001f || p.fixedTimeStep > 0.1f) c.Fail("a step between 0.001 and 0.1 seconds", v);
        } else if (key == "maxDeltaTime") {
            FieldCodec<float>::Read(p.maxDeltaTime, v, c);
            if (p.maxDeltaTime <= 0.0f || p.maxDeltaTime > 2.0f) c.Fail("a time between 0 and 2 seconds", v);
        } else if (key == "gravity") {
            FieldCodec<Vec3>::Read(p.gravity, v, c);
        } else if (key == "queriesHitTriggers") {
            FieldCodec<bool>::Read(p.queriesHitTriggers, v, c);
        } else if (key == "layers") {
            if (!v.is_object()) c.Fail("an object of layer number to name", v);
            for (auto l = v.begin(); l != v.end(); ++l) {
                ReadContext lc = c.Child(l.key());
                int index = -1;
                try {
                    size_t used = 0;
                    index = std::stoi(l.key(), &used);
                    // stoi stops at the first character that isn't a digit: "3x" gives 3 with used
                    // = 1, and comparing with the key's length of 2 rejects it.
                    if (used != l.key().size()) index = -1;
                } catch (...) {
                    // stoi throws when the key doesn't start with a number or the number doesn't
                    // fit an int; both end in the same error below.
                    index = -1;
                }
                // Must come before the next line, which uses index to address the 32-element
                // array.
                if (index < 0 || index >= 32) lc.FailWith("layer keys are numbers 0-31");
                FieldCodec<std::string>::Read(p.layerNames[index], l.value(), lc);
            }
        } else if (key == "ignoreLayerCollisions") {
            if (!v.is_array()) c.Fail("a list of [layer, layer] pairs", v);
            for (size_t i = 0; i < v.size(); ++i) {
                ReadContext pc = c.Child(i);
                if (!v[i].is_array() || v[i].size() != 2) pc.Fail("a [layer, layer] pair", v[i]);
                int a = ReadLayer(v[i][0], pc.Child(0), p);
                int b = ReadLayer(v[i][1], pc.Child(1), p);
                p.SetLayersCollide(a, b, false);
            }
        } else {
            c.FailWith("unknown key \"" + key + "\"" +
                       DidYouMean(key, {"startScene", "scenes", "fixedTimeStep", "maxDeltaTime", "gravity",
                                        "queriesHitTriggers", "layers", "ignoreLayerCollisions"}));
        }
    }
    // These checks wait until the whole file is read, because its keys may come in any order.
    if (p.buildList.empty()) ctx.Child("scenes").FailWith("the build list must name at least one scene");
    for (size_t i = 0; i < p.buildList.size(); ++i) {
        if (!IsValidSceneName(p.buildList[i])) {
            ctx.Child("scenes").Child(i).Fail("a scene name of letters, digits, '_' and '-'", p.buildList[i]);
        }
    }
    // Needs the non-empty list checked above, since front() on an empty vector is undefined. The
    // first scene listed becomes the start scene.
    if (p.startScene.empty()) p.startScene = p.buildList.front();
    if (p.BuildIndexOf(p.startScene) < 0) {
        ctx.Child("startScene").Fail("a scene of the build list", p.startScene);
    }
    return p;
}
