#pragma once
// TextRenderer: glyph atlases for UI text, rasterised with stb_truetype from a font's TrueType
// bytes, and the quads that draw a laid-out line from its baseline.
//
// One atlas per (font, size bucket): text sizes change continuously while a label's scale is
// tweened, so glyphs are baked at the next bucket size up (12 ... 96 px, beyond that 96 px
// scaled up) and quads are scaled to the exact size — a handful of textures instead of one per
// size. Each atlas holds printable ASCII, Latin-1 and a few typographic marks; other characters
// draw as the font's replacement glyph. Atlases are single-channel coverage (GL_R8), sampled
// linearly; the unlit shader multiplies the text colour's alpha by the coverage.
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/RenderList.h"

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Appends the glyph quads of one line to `out` (screen pixels, z = 0) and returns the GL
    // texture they sample (0 when the font can't be read: nothing appended). `pixelScale` is
    // framebuffer pixels per screen pixel, so glyphs are baked at the size they appear.
    unsigned AppendLine(const std::vector<unsigned char>& ttf, std::string_view utf8, Vec2 baseline, float pixelHeight,
                        ColorRGBA color, float pixelScale, TriangleBatch<UnlitVertex>& out);

    int AtlasCount() const { return static_cast<int>(atlases_.size()); }

private:
    struct Atlas;
    Atlas* Find(const std::vector<unsigned char>& ttf, int bucket);
    std::map<std::pair<const void*, int>, std::unique_ptr<Atlas>> atlases_;
};
