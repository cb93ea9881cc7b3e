#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include "platform/assets/PngImage.h"

namespace {
std::string EncodePng(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 37);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}
}  // namespace

TEST(PngImage, DecodesPngOnlyAndWithinThePixelLimit) {
    PngImage image;
    std::string why;
    ASSERT_TRUE(PngImage::Decode(EncodePng(3, 2), image, why)) << why;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.rgba.size(), 24u);
    EXPECT_EQ(image.rgba[0], static_cast<unsigned char>(12 * 37));  // rows bottom to top

    std::string huge = EncodePng(1, 1);
    huge[18] = 0x10;  // the header says 4096 x 4096
    huge[19] = 0;
    huge[22] = 0x10;
    huge[23] = 0;
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        // A 21-byte headerless TGA: stb's every-format loader would try it as one.
        {"a TGA named .png", std::string("\0\0\x0a\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x20\x08\0\0\0", 21),
         "not a PNG file"},
        {"empty", "", "not a PNG file"},
        {"over the pixel limit", huge, "4096 x 4096 pixels, more than the 4194304"},
        {"truncated", EncodePng(3, 2).substr(0, 45), "a damaged PNG file (a chunk runs past its end)"},
        // What stb would allocate up front, from a few bytes: a chunk claiming 2 GB, and
        // image data that inflates beyond the size the header gives.
        {"a chunk claiming 2 GB", EncodePng(3, 2).replace(33, 4, "\x7f\xff\xff\xf0"), "a chunk runs past its end"},
        {"a last chunk header claiming 1.5 GB, without its data",
         [] {
             std::string b = EncodePng(3, 2);
             return b.substr(0, b.size() - 12) + "\x59\x4e\x50\x0aIDAT";  // in place of the IEND chunk
         }(),
         "a chunk runs past its end"},
        {"more image data than the header says",
         [] {
             std::string b = EncodePng(3, 2);
             b[19] = 2;  // the header says 2 x 2
             return b;
         }(),
         "its image data doesn't match its size"},
    };
    for (const Case& c : cases) {
        PngImage out;
        EXPECT_FALSE(PngImage::Decode(c.bytes, out, why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(out.rgba.empty()) << c.what;
    }
    EXPECT_FALSE(PngImage::Decode(EncodePng(4, 4), image, why, 15));
}
