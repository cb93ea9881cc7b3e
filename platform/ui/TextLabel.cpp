/*
 * Lays out a label's text as positioned lines in screen pixels. Runs scales the font size by the
 * rectangle's unit, has BreakLines split the text, then places each line from the alignment and
 * the font's metrics. Nothing is cached: each call measures again, so changes to the text, font or
 * rectangle show in the next call. DumpState goes through Runs too and so reports the lines as
 * wrapped.
 */
#include "platform/ui/TextLabel.h"

#include <algorithm>

#include "platform/ui/Font.h"

REGISTER_COMPONENT(TextLabel)

void TextLabel::Reflect(TypeBuilder<TextLabel>& type) {
    type.Doc("A text label: text, line height in reference pixels, colour with alpha, alignment and word wrap. "
             "It lets touches through.");
    type.Base<UIElement>();
    type.Field("text", &TextLabel::text, "the text; \\n breaks lines");
    type.Field("fontSize", &TextLabel::fontSize, "line height in reference pixels");
    type.Field("color", &TextLabel::color, "text colour; alpha fades it");
    type.Field("alignment", &TextLabel::alignment, "where the lines sit in the rectangle");
    type.Field("wrap", &TextLabel::wrap, "break lines between words that would overflow the rectangle");
    type.Field("font", &TextLabel::font, "font file name in assets/fonts (or the system's DejaVu fonts), without .ttf");
    type.Validate([](const TextLabel& t, const ReadContext& ctx) {
        if (!(t.fontSize > 0 && t.fontSize <= 1000))
            ctx.Child("fontSize").Fail("a size between 0 and 1000", t.fontSize);
        if (!Font::IsValidName(t.font)) ctx.Child("font").Fail("a font name (letters, digits, '_' and '-')", t.font);
    });
}

namespace {
// Splits at '\n', then wraps each line between words to `maxWidth` (no limit when <= 0).
std::vector<std::string> BreakLines(const std::string& text, const Font& font, float px, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A paragraph that fits is kept as it is, including an empty one, so "a\n\nb" gives three
        // lines and a trailing '\n' adds an empty last line.
        if (maxWidth <= 0 || font.Width(para, px) <= maxWidth) {
            lines.push_back(para);
        } else {
            std::string line;
            size_t i = 0;
            // The bound includes size() so that a paragraph ending in a space still reaches its
            // last, empty word and leaves through the break below.
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                // Greedy filling: if five characters of equal width fit, "aa bb cc" becomes "aa
                // bb" and "cc". The check for an empty line keeps an overlong first word from
                // pushing a blank line before it.
                if (!line.empty() && font.Width(candidate, px) > maxWidth) {
                    lines.push_back(line);
                    line = word;  // a single word wider than the box stays whole
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}
}  // namespace

std::vector<TextRun> TextLabel::Runs() const {
    std::vector<TextRun> runs;
    if (text.empty()) return runs;
    UIRect r = ScreenRect();
    // A size of 36 at 1.5 pixels per unit gives 54. A unit of zero leaves nothing to draw, and the
    // label returns before loading its font.
    float px = fontSize * r.unit.y;
    if (px <= 0) return runs;
    const Font& f = Font::Get(font);
    std::vector<std::string> lines = BreakLines(text, f, px, wrap ? r.Size().x : 0.0f);
    float lineHeight = f.LineHeight(px);
    float total = lineHeight * static_cast<float>(lines.size());
    int a = static_cast<int>(alignment);
    // Relies on TextAlignment listing its values row by row, three to a row: MiddleRight is 5,
    // which gives column 2 and row 1. Reordering the enum would misplace text.
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // y grows upwards, so top is the upper edge of the whole block. In a rectangle from y 0 to
    // 100, three lines of 20 in the middle row start at 50 + 30 = 80.
    float top = row == 0 ? r.max.y : row == 1 ? r.Center().y + total * 0.5f : r.min.y + total;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextRun run;
        run.text = lines[i];
        run.width = f.Width(lines[i], px);
        run.pixelHeight = px;
        run.color = color;
        float x = column == 0 ? r.min.x : column == 1 ? r.Center().x - run.width * 0.5f : r.max.x - run.width;
        float lineTop = top - lineHeight * static_cast<float>(i);
        // The baseline lies one ascent below the line's top: tops of 80, 60 and 40 with an ascent
        // of 16 give 64, 44 and 24.
        run.baseline = {x, lineTop - f.Ascent(px)};
        runs.push_back(std::move(run));
    }
    return runs;
}

void TextLabel::DumpState(Json& out) const {
    UIElement::DumpState(out);
    // Starts as an array so that a label without text writes an empty list.
    Json lines = Json::array();
    for (const TextRun& run : Runs()) lines.push_back(run.text);
    out["lines"] = std::move(lines);
}
