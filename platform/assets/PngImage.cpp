#include "platform/assets/PngImage.h"

#include <stb/stb_image.h>

#include <cstring>
#include <memory>

namespace {
uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}
}  // namespace

bool PngImage::Decode(std::string_view bytes, PngImage& out, std::string& why, int64_t maxPixels) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the IHDR chunk: length 13, type, width, height.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 33 || std::memcmp(data, kSignature, 8) != 0 || BigEndian32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0) {
        why = "not a PNG file";
        return false;
    }
    const uint32_t width = BigEndian32(data + 16), height = BigEndian32(data + 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
        static_cast<int64_t>(width) * static_cast<int64_t>(height) > maxPixels) {
        why = std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
              std::to_string(maxPixels) + " a sprite may have";
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        why = "too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load_from_memory(data, static_cast<int>(bytes.size()),
                                                                                 &w, &h, &channels, 4),
                                                           stbi_image_free);
    if (!pixels || w != static_cast<int>(width) || h != static_cast<int>(height)) {
        const char* reason = stbi_failure_reason();
        why = std::string("a damaged PNG file (") + (reason ? reason : "unreadable") + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return true;
}
