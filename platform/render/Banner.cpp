/*
 * Wraps a message to the screen width and appends it to the UI commands as one rectangle followed
 * by one text command per line. The wrapping comes first because the rectangle's height depends on
 * the number of lines. Screen y grows upwards here, so the layout starts at the screen height and
 * subtracts on the way down.
 */
#include "platform/render/Banner.h"

#include <algorithm>
#include <vector>

#include "platform/render/RenderList.h"
#include "platform/ui/Font.h"

namespace {

constexpr float kTextPixels = 22.0f;
constexpr float kMargin = 14.0f;
constexpr size_t kMaxLines = 8;

// Greedy line breaking: as many words as fit, a word wider than a line cut where it overflows.
std::vector<std::string> Wrap(const Font& font, const std::string& text, float width) {
    std::vector<std::string> lines;
    std::string line;
    auto fits = [&](const std::string& s) { return font.Width(s, kTextPixels) <= width; };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        // Skips the space; after the last word start is past the end and the loop stops.
        start = end + 1;
        std::string joined = line.empty() ? word : line + " " + word;
        if (fits(joined)) {
            line = std::move(joined);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        // A moved-from string has an unspecified value, so it is cleared before it is used again.
        line.clear();
        // Cut at byte boundaries that don't split a UTF-8 sequence.
        while (!fits(word)) {
            size_t cut = word.size();
            // cut stays at 1 or more, so each pass shortens the word even when a single character
            // is wider than the line.
            while (cut > 1 && !fits(word.substr(0, cut))) {
                --cut;
                while (cut > 1 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
            }
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        // The rest of a cut word opens the next line, and later words can still join it.
        line = std::move(word);
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

void AddBanner(RenderList& out, const std::string& text) {
    const Font& font = Font::Get("DejaVuSans-Bold");
    if (!font.HasGlyphData() || text.empty()) return;
    // Stays positive on a screen narrower than its two margins.
    const float width = std::max(1.0f, out.screenSize.x - 2 * kMargin);
    std::vector<std::string> lines = Wrap(font, text, width);
    if (lines.size() > kMaxLines) {
        lines.resize(kMaxLines);
        lines.back() += " ...";
    }
    const float lineHeight = font.LineHeight(kTextPixels);
    const float top = out.screenSize.y;
    UiCommand band;
    band.kind = UiCommand::Kind::Rect;
    // Two lines of height 26 give a band of 2 · 14 + 2 · 26 = 80 pixels.
    band.min = {0, top - 2 * kMargin - lineHeight * static_cast<float>(lines.size())};
    band.max = {out.screenSize.x, top};
    band.color = {0.55f, 0.05f, 0.05f, 0.92f};
    out.ui.push_back(std::move(band));
    // Text is placed by its baseline, so the ascent is subtracted to leave one margin above the
    // first line.
    float baseline = top - kMargin - font.Ascent(kTextPixels);
    for (std::string& line : lines) {
        UiCommand c;
        c.kind = UiCommand::Kind::Text;
        c.text = std::move(line);
        c.baseline = {kMargin, baseline};
        c.pixelHeight = kTextPixels;
        c.color = {1, 1, 1, 1};
        // Only a pointer is stored, so the font's data must outlive the command.
        c.fontData = &font.Data();
        out.ui.push_back(std::move(c));
        baseline -= lineHeight;
    }
}
