#pragma once
// SpriteCache: the textures of named sprites (SpriteRenderer, UI Image), loaded once per GL
// context. A name is a PNG in assets/sprites/<name>.png; the few shapes the screens use are
// also built in, drawn here at 128 x 128 so the game needs no image files for them:
//   "circle"  a filled disc
//   "tick"    a check mark
//   "cross"   an X
//   "roundrect"  a rounded square to nine-slice (buttons: UiCommand::cornerRadius)
// Sprites are white-on-transparent or full colour, straight alpha, and tinted by the
// renderer's colour. An unknown name logs one warning and draws the plain tinted rectangle.
#include <map>
#include <string>

class SpriteCache {
public:
    SpriteCache() = default;
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The GL texture for a sprite name; 0 for none (empty or unknown name).
    unsigned Texture(const std::string& name);

    // The built-in shapes as 8-bit coverage, `size` x `size`, rows bottom to top; empty for
    // other names. Here so tests can check them without a GPU.
    static std::string BuiltInCoverage(const std::string& name, int size);

private:
    std::map<std::string, unsigned> textures_;
};
