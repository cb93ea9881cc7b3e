#pragma once
// PngImage: a sprite's pixels, decoded from a PNG file's bytes. Only PNG is accepted (checked
// by its signature and header before anything is decoded), and only up to a pixel count, so a
// mislabelled or hostile file can't send the decoder down another format's path or make it
// allocate gigabytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileLimits.h"

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // 8-bit RGBA, rows bottom to top (as GL samples them)

    // False with `why` ("not a PNG file", "8192 x 8192 pixels, more than ...") when the bytes
    // can't be used.
    static bool Decode(std::string_view bytes, PngImage& out, std::string& why,
                       int64_t maxPixels = FileLimits::kImagePixels);
};
