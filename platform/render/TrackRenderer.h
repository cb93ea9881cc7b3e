#pragma once
// TrackRenderer: draws the SplineTrack on its object as two rails on sleepers, so a player sees
// where a train will run. The rails follow the curve, their tops railHeight above it; sleepers lie
// across the track every sleeperSpacing along it. The mesh is built in world space and kept until
// the track, its object's pose or these settings change.
#include <cstdint>

#include "platform/core/ColorRGBA.h"
#include "platform/core/Quat.h"
#include "platform/render/RenderList.h"
#include "platform/scene/Component.h"

class TrackRenderer : public Component {
public:
    static void Reflect(TypeBuilder<TrackRenderer>& type);

    // World units.
    float gauge = 1.6f;  // between the rails' centres
    float railWidth = 0.2f;
    float railHeight = 0.25f;
    float sleeperSpacing = 1.2f;  // along the track
    float sleeperWidth = 0.4f;    // along the track
    float sleeperLength = 2.6f;   // across it
    float sleeperHeight = 0.12f;
    ColorRGBA railColor{0.62f, 0.63f, 0.68f, 1.0f};
    ColorRGBA sleeperColor{0.42f, 0.28f, 0.17f, 1.0f};

    // The mesh to draw (empty without a track on the object).
    const TriangleBatch<LitVertex>& Geometry();

private:
    struct Key {
        uint64_t revision = 0;
        Vec3 position;
        Quat rotation;
        float settings[7] = {};
        ColorRGBA rail, sleeper;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey() const;
    void Rebuild();

    TriangleBatch<LitVertex> geometry_;
    Key built_;
    bool hasBuilt_ = false;
};
