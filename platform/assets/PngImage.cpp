#include "platform/assets/PngImage.h"

#include <stb/stb_image.h>

#include <cstring>
#include <memory>

namespace {
uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

// Bytes of the filtered image data a PNG of this header holds: a filter byte and the packed
// pixels of each row, of each of the seven passes when interlaced.
int64_t RawSize(int64_t width, int64_t height, int channels, int depth, bool interlaced) {
    auto rows = [&](int64_t w, int64_t h) { return w > 0 && h > 0 ? h * (1 + (w * channels * depth + 7) / 8) : 0; };
    if (!interlaced) return rows(width, height);
    static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};  // x0, y0, dx, dy
    int64_t total = 0;
    for (const auto& p : kPass) total += rows((width - p[0] + p[2] - 1) / p[2], (height - p[1] + p[3] - 1) / p[3]);
    return total;
}
}  // namespace

bool PngImage::Decode(std::string_view bytes, PngImage& out, std::string& why, int64_t maxPixels) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the IHDR chunk: length 13, type, width, height, depth, colour type,
    // compression, filter, interlace.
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
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
    const int depth = data[24], colourType = data[25];
    if (colourType > 6 || kChannels[colourType] == 0 || depth == 0 || depth > 16 || bytes.size() > INT32_MAX) {
        why = "a PNG file of a kind we can't read";
        return false;
    }
    // Every chunk inside the file, and the image data no larger than the header says: stb
    // sizes its buffers by what the chunks and the compressed stream claim, gigabytes for a
    // lying file of a few bytes.
    std::string compressed;
    // stb allocates by a chunk's header as soon as it has read one, so a header is a chunk:
    // one that ends the file without its data and checksum is refused too.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint32_t length = BigEndian32(data + at);
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12) {
            why = "a damaged PNG file (a chunk runs past its end)";
            return false;
        }
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) compressed.append(bytes.substr(at + 8, length));
        if (std::memcmp(data + at + 4, "CgBI", 4) == 0) {
            why = "an Apple-optimised PNG, not a standard one";
            return false;
        }
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        at += 12 + length;
    }
    const int64_t raw = RawSize(width, height, kChannels[colourType], depth, data[28] != 0);
    auto inflated = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(raw) + 1);
    if (stbi_zlib_decode_buffer(inflated.get(), static_cast<int>(raw + 1), compressed.data(),
                                static_cast<int>(compressed.size())) != raw) {
        why = "a damaged PNG file (its image data doesn't match its size)";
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
