#pragma once
// TextLabel: a line or a paragraph of text in a rectangle — its text, size (reference pixels of
// line height), colour with alpha, and alignment. Lines break at '\n' and, with `wrap`, between
// words that would overflow the rectangle.
//
// For the renderer: Runs() gives the laid-out lines in screen pixels — each run's text, the
// left end of its baseline, its pixel height and colour — measured with the label's Font
// (stb_truetype metrics of assets/fonts or the system's DejaVu fonts). Rasterise the glyphs with
// the same font at that pixel height and draw them from the baseline.
#include <string>
#include <vector>

#include "platform/ui/TextAlignment.h"
#include "platform/ui/UIElement.h"

struct TextRun {
    std::string text;
    Vec2 baseline;          // left end of the baseline, screen pixels
    float pixelHeight = 0;  // the font's ascent-to-descent height in pixels
    float width = 0;        // advance width in pixels
    ColorRGBA color;
};

class TextLabel : public UIElement {
public:
    static void Reflect(TypeBuilder<TextLabel>& type);

    TextLabel() { raycastTarget = false; }

    std::string text;
    float fontSize = 36;  // reference pixels
    ColorRGBA color = ColorRGBA::White();
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;
    std::string font = "DejaVuSans-Bold";

    void SetText(std::string t) { text = std::move(t); }
    void SetColor(ColorRGBA c) { color = c; }
    // The tween library fades labels through this.
    void SetAlpha(float a) { color.a = a; }

    std::vector<TextRun> Runs() const;

    void DumpState(Json& out) const override;
};
