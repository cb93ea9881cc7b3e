#pragma once
// RopeParticles: a solver's particles as structure of arrays. A particle is a solver index into
// every array; ropes own particles through their index tables. Storage only grows; freed
// indices are reused (lowest first, so the layout is the same run to run).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/ColorRGBA.h"
#include "platform/core/Vec3.h"

// The surfaces a particle touches this substep (inside or within the contact margin), as outward
// normals (zero when none).
// Two at most: a rope lying on the ground against a peg touches both, and sliding round the peg
// is then the only way it can go.
struct RopeContactNormals {
    Vec3 first, second;
    // The bodies the ropes move that the surfaces belong to (RopeBodies::bodies), or -1: what
    // holds a particle on such a surface pushes that body.
    int firstBody = -1, secondBody = -1;
    bool Any() const { return !(first == Vec3{}); }
    void Add(Vec3 n, int body) {
        if (first == Vec3{}) {
            first = n;
            firstBody = body;
        } else if (second == Vec3{} && Cross(first, n).SqrLength() > 0.01f) {
            // A second face almost parallel to the first adds nothing but noise to the free direction.
            second = n;
            secondBody = body;
        }
    }
    // The parts a and b of v across the surfaces, v's share along them being a·first + b·second
    // (b = 0 with one surface).
    void Split(Vec3 v, float& a, float& b) const {
        if (second == Vec3{}) {
            a = Dot(first, v);
            b = 0.0f;
            return;
        }
        const float c = Dot(first, second), p1 = Dot(first, v), p2 = Dot(second, v);
        const float det = 1.0f - c * c;
        a = (p1 - c * p2) / det;
        b = (p2 - c * p1) / det;
    }
};

struct RopeParticles {
    std::vector<Vec3> positions;           // world, metres
    std::vector<Vec3> previousPositions;   // at the start of the current substep
    std::vector<Vec3> predictedPositions;  // after this substep's prediction (before constraints)
    std::vector<Vec3> velocities;          // m/s
    std::vector<float> inverseMasses;      // 1/kg; 0 = fixed in place
    std::vector<float> radii;              // metres
    std::vector<uint32_t> filters;         // category bit (low 16) | collides-with mask (high 16)
    std::vector<ColorRGBA> colors;
    std::vector<int32_t> owners;     // id of the owning rope, -1 when free
    std::vector<uint8_t> active;     // simulated (not pooled, not free)
    std::vector<int32_t> mergedPin;  // step scratch: pin folded into the chain solve, or -1
    // Substep scratch: the surfaces the particle touches this substep. The chain solve
    // of a compliant rope lets it slide along them but not into them, so a load is carried round
    // what the rope bends over; it lets go of a surface the rope pulls the particle away from.
    std::vector<RopeContactNormals> contactNormals;

    int Size() const { return static_cast<int>(positions.size()); }
    bool IsValid(int i) const { return i >= 0 && i < Size(); }

    int Allocate(int owner) {
        int i;
        if (!free_.empty()) {
            std::pop_heap(free_.begin(), free_.end(), std::greater<>());
            i = free_.back();
            free_.pop_back();
        } else {
            i = Size();
            positions.emplace_back();
            previousPositions.emplace_back();
            predictedPositions.emplace_back();
            velocities.emplace_back();
            inverseMasses.push_back(0.0f);
            radii.push_back(0.0f);
            filters.push_back(0);
            colors.emplace_back();
            owners.push_back(-1);
            active.push_back(0);
            mergedPin.push_back(-1);
            contactNormals.emplace_back();
        }
        size_t k = static_cast<size_t>(i);
        positions[k] = previousPositions[k] = predictedPositions[k] = velocities[k] = Vec3{};
        inverseMasses[k] = 0.0f;
        radii[k] = 0.0f;
        filters[k] = 0;
        colors[k] = ColorRGBA::White();
        owners[k] = owner;
        active[k] = 0;
        mergedPin[k] = -1;
        contactNormals[k] = {};
        return i;
    }

    void Free(int i) {
        if (!IsValid(i) || owners[static_cast<size_t>(i)] < 0) return;
        owners[static_cast<size_t>(i)] = -1;
        active[static_cast<size_t>(i)] = 0;
        free_.push_back(i);
        std::push_heap(free_.begin(), free_.end(), std::greater<>());
    }

private:
    std::vector<int> free_;  // min-heap of free indices
};
