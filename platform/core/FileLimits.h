#pragma once
// What the program accepts from the files it reads. Every reader refuses more with one clear
// message, so no file (a level, an input script, the settings, an asset) can exhaust the stack,
// the memory or the time of a load, or feed the simulation a number it can't compute with.
// levels/README.md lists the same limits for level designers.
#include <cstddef>
#include <cstdint>

struct FileLimits {
    // Sizes of whole files.
    static constexpr size_t kJsonFileBytes = size_t{8} << 20;  // a scene, an imported piece, project.json, a clip
    static constexpr size_t kInputScriptBytes = size_t{64} << 20;
    static constexpr size_t kSettingsBytes = size_t{1} << 20;
    static constexpr size_t kSoundBytes = size_t{16} << 20;
    static constexpr size_t kImageBytes = size_t{16} << 20;
    static constexpr size_t kFontBytes = size_t{32} << 20;

    // Arrays and objects inside one another in any JSON text.
    static constexpr int kJsonDepth = 100;
    // Objects under one another in a scene file (a top-level object is at depth 1).
    static constexpr int kHierarchyDepth = 32;
    static constexpr size_t kComponentsPerObject = 64;
    // Objects of one scene, its imports, templates and placed copies included.
    static constexpr size_t kObjectsPerScene = 20000;
    // Entries of one list field.
    static constexpr size_t kListEntries = 10000;

    // Every number read as a float (a position, a size, a speed, a screen point) lies within
    // +-kNumberMagnitude, and so does every object's world position and scale: squares and
    // products of such numbers stay far inside float range, so nothing they feed turns
    // infinite. Integers keep their own 32-bit range.
    static constexpr double kNumberMagnitude = 1e6;

    // A sprite's width times height.
    static constexpr int64_t kImagePixels = int64_t{2048} * 2048;
};
