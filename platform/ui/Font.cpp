/*
 * Loads TrueType files by name and measures text with them. Get tries each candidate path in turn
 * and keeps the first file that parses, along with its vertical metrics as fractions of the
 * ascent-to-descent height. Width decodes the text with DecodeUtf8 and adds up advances and
 * kerning, while Ascent and LineHeight just multiply the stored fractions. Without a loaded file,
 * info_ stays null and the default fractions and a fixed advance take over.
 */
#include "platform/ui/Font.h"

#include <map>

#include <stb/stb_truetype.h>

#include "platform/assets/AssetPaths.h"
#include "platform/core/FileIo.h"
#include "platform/core/FileLimits.h"
#include "platform/core/Log.h"

struct Font::Info {
    stbtt_fontinfo font;
};

// Defined here, where Info is a complete type, because destroying the unique_ptr to it needs that.
Font::~Font() = default;

bool Font::IsValidName(std::string_view name) {
    return IsValidAssetName(name) && name.find('.') == std::string_view::npos;
}

const Font& Font::Get(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> cache;
    auto it = cache.find(name);
    // Failed lookups are cached as well, so a missing font is searched for and warned about once
    // per name. Entries are never removed, which keeps the returned references valid.
    if (it != cache.end()) return *it->second;

    std::unique_ptr<Font> f(new Font());
    if (IsValidName(name)) {
        for (const std::string& path :
             {AssetPath("fonts", name + ".ttf"), "/usr/share/fonts/truetype/dejavu/" + name + ".ttf"}) {
            std::string why;
            std::optional<std::string> file = ReadRegularFile(path, FileLimits::kFontBytes, why);
            if (!file) continue;
            std::vector<unsigned char> bytes(file->begin(), file->end());
            auto info = std::make_unique<Info>();
            // An empty file has no bytes to parse, so it takes the same -1 as data that is not a
            // font. Index 0 picks the first font of a collection.
            int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
            if (offset < 0 || !stbtt_InitFont(&info->font, bytes.data(), offset)) continue;
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&info->font, &ascent, &descent, &gap);
            // Descent is normally negative, so subtracting it adds its depth: ascent 1600 and
            // descent -400 give 2000, and an ascent fraction of 0.8. The members of f are filled
            // only after this check, so a rejected file leaves the defaults for the next path.
            float em = static_cast<float>(ascent - descent);
            if (em <= 0) continue;
            f->ascentFraction_ = static_cast<float>(ascent) / em;
            f->lineGapFraction_ = static_cast<float>(gap) / em;
            f->data_ = std::move(bytes);
            f->info_ = std::move(info);
            // stbtt_InitFont keeps a pointer into the bytes: moving the vector keeps its buffer.
            f->info_->font.data = f->data_.data();
            f->path_ = path;
            break;
        }
    }
    if (!f->info_) Log::Warning("font \"" + name + "\" not found: text is measured with fixed metrics");
    const Font& ref = *f;
    cache.emplace(name, std::move(f));
    return ref;
}

float Font::Width(std::string_view utf8, float pixelHeight) const {
    std::vector<char32_t> cps = DecodeUtf8(utf8);
    // Counts code points, not bytes: four characters at 20 pixels measure 0.55 * 20 * 4 = 44.
    if (!info_) return 0.55f * pixelHeight * static_cast<float>(cps.size());
    float scale = stbtt_ScaleForPixelHeight(&info_->font, pixelHeight);
    // Summed in whole font units and scaled once at the end, so no rounding builds up per glyph.
    int total = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(cps[i]), &advance, &lsb);
        total += advance;
        if (i + 1 < cps.size()) {
            total += stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(cps[i]),
                                                   static_cast<int>(cps[i + 1]));
        }
    }
    return static_cast<float>(total) * scale;
}

float Font::Ascent(float pixelHeight) const { return ascentFraction_ * pixelHeight; }

float Font::LineHeight(float pixelHeight) const { return (1.0f + lineGapFraction_) * pixelHeight; }

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte. The bytes C3 A9 give length 2 and 0x03 from the
        // lead, then (0x03 << 6) | 0x29 = 0xE9.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + static_cast<size_t>(len) <= text.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Moves on by one byte only, so a valid character right after the bad byte is still
            // decoded. E2 82 at the end of the text therefore gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}
