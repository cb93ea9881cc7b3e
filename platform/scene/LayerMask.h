#pragma once
#include <cstdint>

// A set of layers, one bit per layer (0-31). In files: a number, or a list of layer numbers or
// layer names from project.json.
struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;

    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask None() { return {0u}; }
    // Every layer but 2, the layer that ray casts and pointer presses skip.
    static constexpr LayerMask DefaultRaycastLayers() { return {~(1u << 2)}; }

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    constexpr bool operator==(const LayerMask&) const = default;
};
