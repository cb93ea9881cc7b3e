/*
 * Turns sprite names into GL textures on first use and remembers the result, including failure. A
 * PNG file wins over a built-in shape of the same name; the shapes are computed from signed
 * distances and turned into alpha.
 */
#include "platform/render/SpriteCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/assets/AssetPaths.h"
#include "platform/assets/PngImage.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/core/Vec2.h"
#include "platform/render/Gl.h"

namespace {

// Projects p onto the line and clamps to the ends, so beyond an end the distance is to that end
// point, which rounds the strokes. The ends a and b must differ, or the division is by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0f, 1.0f);
    return (p - (a + ab * t)).Length();
}

// Signed distance (negative inside) of the built-in shapes, in a unit square.
float ShapeDistance(const std::string& name, Vec2 p) {
    if (name == "circle") return (p - Vec2{0.5f, 0.5f}).Length() - 0.47f;
    if (name == "roundrect") {  // corners of radius 0.45 for nine-slicing: the middle is flat
        // Distance to a small central square of half size 0.03, then grown by 0.45: the shape
        // reaches from 0.02 to 0.98.
        Vec2 q{std::max(std::abs(p.x - 0.5f) - 0.03f, 0.0f), std::max(std::abs(p.y - 0.5f) - 0.03f, 0.0f)};
        return q.Length() - 0.45f;
    }
    const float half = 0.075f;  // stroke half width
    if (name == "tick") {
        Vec2 a{0.16f, 0.52f}, b{0.4f, 0.27f}, c{0.84f, 0.76f};
        return std::min(SegmentDistance(p, a, b), SegmentDistance(p, b, c)) - half;
    }
    if (name == "cross") {
        return std::min(SegmentDistance(p, {0.2f, 0.2f}, {0.8f, 0.8f}),
                        SegmentDistance(p, {0.2f, 0.8f}, {0.8f, 0.2f})) -
               half;
    }
    // Marks an unknown name; BuiltInCoverage tests for a value above 1e8.
    return 1e9f;
}

unsigned Upload(int width, int height, const unsigned char* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed, with no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

SpriteCache::~SpriteCache() {
    for (auto& [name, texture] : textures_) {
        if (texture) glDeleteTextures(1, &texture);
    }
}

std::string SpriteCache::BuiltInCoverage(const std::string& name, int size) {
    // One probe at the centre is enough, since real shapes give small distances everywhere in the
    // unit square.
    if (ShapeDistance(name, {0.5f, 0.5f}) > 1e8f) return {};
    std::string out(static_cast<size_t>(size) * static_cast<size_t>(size), '\0');
    const float pixel = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at the pixel's centre, so the shape isn't shifted by half a pixel.
            Vec2 p{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
            // One pixel of smooth edge.
            float coverage = std::clamp(0.5f - ShapeDistance(name, p) / pixel, 0.0f, 1.0f);
            // Half a pixel or more inside is stored as 255, exactly on the edge as 128, and half a
            // pixel or more outside as 0.
            out[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = static_cast<char>(
                std::lround(coverage * 255.0f));
        }
    }
    return out;
}

unsigned SpriteCache::Texture(const std::string& name) {
    if (name.empty()) return 0;
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;

    unsigned texture = 0;
    // Names that fail this touch no file and go straight to the warning below.
    if (IsValidAssetName(name) && name.find('.') == std::string::npos) {
        std::string path = AssetPath("sprites", name + ".png");
        std::string why;
        PngImage image;
        std::optional<std::string> bytes = ReadRegularFile(path, FileLimits::kImageBytes, why);
        if (bytes && PngImage::Decode(*bytes, image, why)) {
            texture = Upload(image.width, image.height, image.rgba.data());
        } else {
            // A missing file is normal for a built-in shape and passes quietly here; one that was
            // read but would not decode is reported, and the shape is still tried.
            if (bytes) Log::Warning("sprite \"" + name + "\": assets/sprites/" + name + ".png is " + why);
            if (std::string coverage = BuiltInCoverage(name, 128); !coverage.empty()) {
                // Starts as opaque white, then only every fourth byte, the alpha, is replaced by
                // the coverage.
                std::vector<unsigned char> rgba(coverage.size() * 4, 255);
                for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = static_cast<unsigned char>(coverage[i]);
                texture = Upload(128, 128, rgba.data());
            }
        }
    }
    if (!texture)
        Log::Warning("sprite \"" + name + "\" not found (assets/sprites/" + name + ".png): drawn as a plain rectangle");
    // A 0 is stored too, so a bad name is looked up and warned about only once.
    textures_[name] = texture;
    return texture;
}
