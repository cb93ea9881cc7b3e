// Sprites: bytes either decode as a PNG within the pixel limit, or are refused with a reason.
#include "FuzzSupport.h"
#include "platform/assets/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PngImage image;
    std::string why;
    if (!PngImage::Decode(fuzz::Bytes(data, size), image, why)) {
        if (why.empty()) fuzz::Broken("refused without a reason");
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 ||
        static_cast<int64_t>(image.width) * image.height > FileLimits::kImagePixels ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        fuzz::Broken("an image of the wrong size");
    }
    return 0;
}
