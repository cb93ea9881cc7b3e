#pragma once
// RopeBlueprint: how a rope is built — particle density (resolution), particle radius
// (thickness), spare particles (the pool, used to grow and to tear) and a path of control points
// in the rope object's local space. FlushEvents() regenerates the particles and elements from
// the path at once; a rope that receives a blueprint whose path changed since regenerates it.
//
// Generation. Each path segment is the cubic through p0, p0 + out0, p1 + in1, p1 (tangents are
// relative to their point; equal and opposite tangents along the chord give the straight
// segment, evenly parameterised). The path is measured by arc length and cut into E equal
// elements, E = ceil(length · resolution / (2 · thickness)): at resolution 1 neighbouring
// particles just touch. A rope always has at least two particles; mass, thickness factor, normal
// and colour are interpolated between control points, the filter word is taken from the nearer
// one. Element rest lengths are the chords between the generated particles, so a new rope is at
// rest (current length = rest length).
//
// Degenerate input never gives NaN: a path of one point or of equal points gives two particles
// at that point (rest length 0), resolution or thickness 0 (or not finite) gives one element, an
// empty path gives two particles at the local origin; each logs a warning naming the problem.
// Non-positive mass makes a particle fixed in place (inverse mass 0).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ColorRGBA.h"
#include "platform/core/Vec3.h"
#include "platform/scene/FieldCodec.h"

struct RopeControlPoint {
    std::string name;
    Vec3 position;
    Vec3 inTangent;   // relative to position
    Vec3 outTangent;  // relative to position
    Vec3 normal{0, 1, 0};
    float mass = 0.1f;            // kg per particle
    float rotationalMass = 0.1f;  // kept for callers; particles carry no orientation
    float thicknessFactor = 1.0f;
    uint32_t filter = 0xFFFF0001u;
    ColorRGBA color = ColorRGBA::White();
    bool operator==(const RopeControlPoint&) const = default;
};

struct RopeBlueprintParticle {
    Vec3 position;  // rope object's local space
    Vec3 normal;
    float mass = 0.0f;
    float radius = 0.0f;
    uint32_t filter = 0;
    ColorRGBA color;
};

class RopeBlueprint {
public:
    // The largest rope a blueprint generates; a denser request is capped (with a warning).
    static constexpr int kMaxParticles = 16384;

    RopeBlueprint() = default;
    RopeBlueprint(float resolution, float thickness, int pooledParticles)
        : resolution(resolution),
          thickness(thickness),
          pooledParticles(pooledParticles) {}

    float resolution = 1.0f;  // particles per particle diameter along the rope
    float thickness = 0.1f;   // particle radius, metres
    int pooledParticles = 0;  // spare particles

    void ClearPath();
    void AddControlPoint(Vec3 position, Vec3 inTangent, Vec3 outTangent, Vec3 normal, float mass, float rotationalMass,
                         float thicknessFactor, int32_t filter, ColorRGBA color, std::string name);
    const std::vector<RopeControlPoint>& ControlPoints() const { return path_; }
    std::vector<RopeControlPoint>& ControlPoints() { return path_; }

    // Regenerates particles and elements from the path now.
    void FlushEvents();
    // The path or settings changed since the last generation.
    bool IsDirty() const;

    const std::vector<RopeBlueprintParticle>& Particles() const { return particles_; }
    // Rest length of element i, between particles i and i + 1.
    const std::vector<float>& RestLengths() const { return restLengths_; }
    int PooledParticleCount() const;
    // Total length along the path, metres.
    float PathLength() const { return pathLength_; }

    bool operator==(const RopeBlueprint& o) const {
        return resolution == o.resolution && thickness == o.thickness && pooledParticles == o.pooledParticles &&
               path_ == o.path_;
    }

private:
    std::vector<RopeControlPoint> path_;
    std::vector<RopeBlueprintParticle> particles_;
    std::vector<float> restLengths_;
    float pathLength_ = 0.0f;
    // What the generated data was made from.
    std::vector<RopeControlPoint> generatedPath_;
    float generatedResolution_ = -1.0f, generatedThickness_ = -1.0f;
    bool generated_ = false;
};

// In files: {"resolution": 1, "thickness": 0.1, "pooledParticles": 10,
//            "path": [{"position": [0, 1, 0], "inTangent": [...], "outTangent": [...], "normal": [0, 1, 0],
//                      "mass": 0.1, "rotationalMass": 0.1, "thicknessFactor": 1, "filter": 1,
//                      "color": [1, 1, 1, 1], "name": "A"}, ...]}
template <>
struct FieldCodec<RopeBlueprint> {
    static std::string TypeName() { return "RopeBlueprint"; }
    static void Read(RopeBlueprint& out, const Json& j, const ReadContext& ctx);
    static Json Write(const RopeBlueprint& b);
};
