#pragma once
// OffscreenTarget: a framebuffer object of a fixed size to render a frame into and read back —
// screenshots and render tests, independent of the window's size, letterbox or HiDPI scale.
// Drawn multisampled (4x by default, as far as the driver allows) and resolved on ReadPixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GlRenderer.h"

struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
    // Pixel at screen coordinates (origin bottom-left, like touches).
    const uint8_t* AtScreen(int x, int y) const {
        return &rgb[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    }
};

class OffscreenTarget {
public:
    // Needs a current GL context; null and a reason when the framebuffer can't be made.
    static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string& error, int samples = 4);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Binds it for drawing; the viewport to draw with covers it at one pixel per screen pixel.
    FrameViewport Bind() const;
    // Resolves and reads the picture; leaves the window's framebuffer bound.
    PixelImage ReadPixels() const;

private:
    OffscreenTarget() = default;
    int width_ = 0, height_ = 0;
    unsigned drawFbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    unsigned resolveFbo_ = 0, resolveRb_ = 0;
};

// Writes a PixelImage as PNG; false with a reason when the file can't be written.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);
