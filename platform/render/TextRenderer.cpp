/*
 * Turns a line of UTF-8 text into textured quads. AppendLine picks a bake size, asks Find for the
 * matching atlas, decodes the bytes to code points and moves a pen along the baseline, adding a
 * quad for each visible glyph. Find bakes an atlas on first use and keeps it in atlases_ until the
 * renderer is destroyed, so later calls with the same font buffer and size cost one lookup. Baking
 * and destroying an atlas both call OpenGL, so a context must be current for each.
 */
#include "platform/render/TextRenderer.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Gl.h"

namespace {

constexpr int kBuckets[] = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96};

// Rounds up, so glyphs are normally shrunk rather than enlarged: 17 gives 20, and 200 gives the
// last bucket, 96. The table must stay in ascending order.
int BucketFor(float framebufferPixels) {
    for (int b : kBuckets) {
        if (static_cast<float>(b) >= framebufferPixels) return b;
    }
    return kBuckets[std::size(kBuckets) - 1];
}

// Must stay in ascending order and contain 0xFFFD: Atlas::Index searches the list by bisection and
// falls back to that entry.
std::vector<int> AtlasCodepoints() {
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 256; ++c) cps.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2713, 0x2717, 0xFFFD})
        cps.push_back(c);
    return cps;
}

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<int> Decode(std::string_view s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Strips the length bits from the lead byte. For E2 80 93 this leaves 2, and the two
        // continuation bytes then make 0x80 and 0x2013.
        int cp = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad continuation byte only the lead is skipped, so a valid character starting
        // inside the broken sequence is still decoded.
        i += ok ? static_cast<size_t>(len) : 1;
    }
    return out;
}

}  // namespace

struct TextRenderer::Atlas {
    std::vector<unsigned char> ttf;  // own copy: stb_truetype reads kerning from it
    stbtt_fontinfo info{};
    int bucket = 0;
    float scale = 0;  // font units to bucket pixels
    int width = 0, height = 0;
    GLuint texture = 0;
    std::vector<int> codepoints;  // sorted, parallel to chars
    std::vector<stbtt_packedchar> chars;

    ~Atlas() {
        if (texture) glDeleteTextures(1, &texture);
    }
    int Index(int cp) const {
        auto it = std::lower_bound(codepoints.begin(), codepoints.end(), cp);
        if (it != codepoints.end() && *it == cp) return static_cast<int>(it - codepoints.begin());
        // A code point that wasn't baked maps to the entry for 0xFFFD.
        it = std::lower_bound(codepoints.begin(), codepoints.end(), 0xFFFD);
        return static_cast<int>(it - codepoints.begin());
    }
};

TextRenderer::TextRenderer() = default;
// Defined here because destroying the map's unique_ptrs needs the complete Atlas type.
TextRenderer::~TextRenderer() = default;

TextRenderer::Atlas* TextRenderer::Find(const std::vector<unsigned char>& ttf, int bucket) {
    // The key holds the address of the font bytes, not their contents: equal bytes in two vectors
    // get separate atlases.
    auto key = std::make_pair(static_cast<const void*>(ttf.data()), bucket);
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return it->second.get();

    auto atlas = std::make_unique<Atlas>();
    // Copied before stbtt_InitFont, because info keeps a pointer into these bytes.
    atlas->ttf = ttf;
    atlas->bucket = bucket;
    int offset = atlas->ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(atlas->ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&atlas->info, atlas->ttf.data(), offset)) {
        atlases_.emplace(key, nullptr);  // remember the failure; draw nothing for this font
        return nullptr;
    }
    atlas->scale = stbtt_ScaleForPixelHeight(&atlas->info, static_cast<float>(bucket));
    atlas->codepoints = AtlasCodepoints();
    atlas->chars.resize(atlas->codepoints.size());
    const int oversample = bucket <= 32 ? 2 : 1;
    std::vector<unsigned char> pixels;
    // Grows until every glyph fits, keeping the height at one or two times the width: 512x512,
    // 512x1024, 1024x1024, 1024x2048, 2048x2048, 2048x4096, then gives up.
    for (atlas->width = 512, atlas->height = 512;; atlas->height *= 2) {
        if (atlas->height > 4096) return nullptr;
        if (atlas->height > atlas->width * 2) atlas->width *= 2, atlas->height = atlas->width;
        pixels.assign(static_cast<size_t>(atlas->width) * static_cast<size_t>(atlas->height), 0);
        stbtt_pack_context pack;
        // One pixel of padding keeps linear filtering from picking up a neighbouring glyph.
        if (!stbtt_PackBegin(&pack, pixels.data(), atlas->width, atlas->height, 0, 1, nullptr)) return nullptr;
        stbtt_PackSetOversampling(&pack, static_cast<unsigned>(oversample), static_cast<unsigned>(oversample));
        stbtt_pack_range range{};
        range.font_size = static_cast<float>(bucket);
        range.array_of_unicode_codepoints = atlas->codepoints.data();
        range.num_chars = static_cast<int>(atlas->codepoints.size());
        range.chardata_for_range = atlas->chars.data();
        int ok = stbtt_PackFontRanges(&pack, atlas->ttf.data(), 0, &range, 1);
        stbtt_PackEnd(&pack);
        if (ok) break;
    }
    glGenTextures(1, &atlas->texture);
    glBindTexture(GL_TEXTURE_2D, atlas->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width, atlas->height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Taken before the move empties `atlas`; the map then owns the object, whose address doesn't
    // change.
    Atlas* raw = atlas.get();
    atlases_.emplace(key, std::move(atlas));
    return raw;
}

unsigned TextRenderer::AppendLine(const std::vector<unsigned char>& ttf, std::string_view utf8, Vec2 baseline,
                                  float pixelHeight, ColorRGBA color, float pixelScale,
                                  TriangleBatch<UnlitVertex>& out) {
    if (pixelHeight <= 0.5f || utf8.empty()) return 0;
    // The bucket is chosen in framebuffer pixels: height 24 at pixelScale 2 bakes at 48, and k
    // below becomes 0.5.
    Atlas* atlas = Find(ttf, BucketFor(pixelHeight * pixelScale));
    if (!atlas) return 0;
    const float k = pixelHeight / static_cast<float>(atlas->bucket);  // bucket pixels to screen pixels
    const float mode = static_cast<float>(UnlitMode::Glyph);
    std::vector<int> cps = Decode(utf8);
    float penX = 0, penY = 0;  // bucket pixels, y down as stb_truetype lays out
    for (size_t i = 0; i < cps.size(); ++i) {
        stbtt_aligned_quad q;
        // Also advances penX by the glyph's width. The final 0 turns off snapping to whole pixels,
        // which would be uneven once the quad is scaled.
        stbtt_GetPackedQuad(atlas->chars.data(), atlas->width, atlas->height, atlas->Index(cps[i]), &penX, &penY, &q,
                            0);
        // Kerning comes in font units, so it is scaled to bucket pixels before it joins the pen.
        if (i + 1 < cps.size()) {
            penX += atlas->scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&atlas->info, cps[i], cps[i + 1]));
        }
        if (q.x1 <= q.x0 || q.y1 <= q.y0) continue;  // a space
        const float x0 = baseline.x + q.x0 * k, x1 = baseline.x + q.x1 * k;
        // Flips y: with the baseline at 100, k 0.5 and q.y0 -10, the top edge lands at 105.
        const float yTop = baseline.y - q.y0 * k, yBottom = baseline.y - q.y1 * k;
        const uint32_t base = out.Base();
        out.vertices.push_back({{x0, yBottom, 0}, color, q.s0, q.t1, mode});
        out.vertices.push_back({{x1, yBottom, 0}, color, q.s1, q.t1, mode});
        out.vertices.push_back({{x1, yTop, 0}, color, q.s1, q.t0, mode});
        out.vertices.push_back({{x0, yTop, 0}, color, q.s0, q.t0, mode});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return atlas->texture;
}
