#pragma once
// Font: horizontal metrics of a TrueType font for laying out text labels (stb_truetype). Fonts
// load once and stay cached for the program's life (an immutable asset, like clips). A missing
// font file falls back to fixed metrics (0.55 em advance) after one warning, so headless runs
// never depend on what fonts a machine has.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Font {
public:
    // assets/fonts/<name>.ttf, else /usr/share/fonts/truetype/dejavu/<name>.ttf (fonts-dejavu-core).
    static const Font& Get(const std::string& name);
    static bool IsValidName(std::string_view name);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Advance width of UTF-8 text at a pixel height (ascent to descent), with kerning.
    float Width(std::string_view utf8, float pixelHeight) const;
    float Ascent(float pixelHeight) const;
    float LineHeight(float pixelHeight) const;
    bool HasGlyphData() const { return !data_.empty(); }
    const std::string& Path() const { return path_; }
    // The TTF file's bytes (empty with fixed metrics), for the renderer's glyph atlas.
    const std::vector<unsigned char>& Data() const { return data_; }

private:
    Font() = default;
    struct Info;
    std::string path_;
    std::vector<unsigned char> data_;
    std::unique_ptr<Info> info_;
    float ascentFraction_ = 0.8f;   // ascent / (ascent - descent)
    float lineGapFraction_ = 0.0f;  // line gap / (ascent - descent)
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);
