/*
 * Sets a label as one textured quad and answers size questions about it. Populate turns the
 * rectangle and font size into pixels, lets FittedText shrink or shorten the text, takes the block
 * from TextCache and divides its size by the scale to return to local units. It also records what
 * the drawing was made from, and DrawnBounds offers the stored rectangle only while that record
 * matches the label. The preferred sizes are measured at one pixel per unit, whatever the screen's
 * scale.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextCache.h"

namespace engine {

Font& Text::resolvedFont() const { return font ? *font : *Font::Default(); }

// Returns the text to draw and may lower `setting.pixelSize` in place, so the caller has to draw
// with the same `setting` afterwards.
std::string Text::FittedText(Font& f, TextSetting& setting, const Rect& r, float scale) const {
    // Sizes come from the cache, so a label that fits costs no text shaping per frame.
    const int maxHeight = int(std::floor(r.height * scale + 0.5f));
    auto fits = [&](const TextSetting& s) {
        const TextCache::Entry& e = TextCache::Get(f, text, s, false);
        return e.height <= maxHeight && (horizontalOverflow != Overflow::Wrap || e.width <= std::max(s.wrapWidth, 1));
    };
    if (resizeTextForBestFit) {
        const int minPx = std::max(1, int(std::lround(float(resizeTextMinSize) * scale)));
        // Each step takes off a sixteenth, at least one pixel: 40 goes to 38, 36, 34, 32, 30, then
        // 29. At the minimum the text may still be too tall, and the line dropping below deals
        // with that.
        while (setting.pixelSize > minPx && !fits(setting))
            setting.pixelSize = std::max(minPx, setting.pixelSize - std::max(1, setting.pixelSize / 16));
    }
    if (verticalOverflow == Overflow::Overflow || TextCache::Get(f, text, setting, false).height <= maxHeight)
        return text;
    // Drop the lines that do not fit the rectangle's height (the first always stays).
    const std::vector<std::string> lines = TextRasterizer::BreakLines(f, text, setting);
    const int lineHeight = TextRasterizer::LineHeight(f, setting);
    const int glyphHeight = TextCache::Get(f, lines.empty() ? std::string() : lines[0], setting, false).height;
    // The first line needs the glyph height and each further one a line height. With maxHeight
    // 100, glyph height 30 and line height 32, (100 - 30) / 32 is 2, plus 1 keeps three lines, 94
    // pixels tall.
    const size_t fit = size_t(std::max(0, (maxHeight - glyphHeight) / std::max(1, lineHeight)) + 1);
    if (fit >= lines.size()) return text;
    std::string kept;
    for (size_t i = 0; i < fit; ++i) kept += (i ? "\n" : "") + lines[i];
    return kept;
}

void Text::Populate(UiDrawContext& context) {
    // Cleared first, so an emptied label reports no bounds from an earlier drawing.
    drawnRect_ = Rect();
    drawnKnown_ = false;
    if (text.empty()) return;
    RectTransform* rt = rectTransform();
    const Rect r = rt->rect();
    // The lower limit keeps the divisions by `scale` finite.
    const float scale = std::max(0.01f, context.pixelScale);
    Font& f = resolvedFont();
    TextSetting setting;
    setting.pixelSize = std::max(1, int(std::lround(float(fontSize) * scale)));
    setting.style = fontStyle;
    // At least 1, because a wrap width of 0 means no wrapping.
    setting.wrapWidth = horizontalOverflow == Overflow::Wrap ? std::max(1, int(std::floor(r.width * scale + 0.5f))) : 0;
    setting.alignX = HorizontalFraction(alignment);
    setting.lineSpacing = lineSpacing;
    const std::string shown = FittedText(f, setting, r, scale);
    const TextCache::Entry& entry = TextCache::Get(f, shown, setting, context.drawsPixels);
    shown_ = entry.texture;

    const float w = float(entry.width) / scale, h = float(entry.height) / scale;
    // The free space is shared out by the fraction: a block 60 wide centred in 100 starts 20 from
    // the left. Vertically it is taken down from the top edge.
    float x = r.x + (r.width - w) * HorizontalFraction(alignment);
    float yTop = r.yMax() - (r.height - h) * VerticalFraction(alignment);
    if (!context.camera) {
        // Overlay canvases map straight to pixels: snap the block to whole pixels so glyphs stay crisp.
        const Vector3 world = rt->TransformPoint({x, yTop, 0});
        // A corner at 10.3 pixels rounds to 10, so dx is -0.3, which at scale 2 is -0.15 local
        // units.
        const float dx = std::round(world.x) - world.x, dy = std::round(world.y) - world.y;
        x += dx / scale;
        yTop += dy / scale;
    }
    drawnRect_ = Rect(x, yTop - h, w, h);
    RememberDrawnFrom(r, scale, !context.camera);
    const Color c = drawnColor(context);
    BeginCommand(context, DrawKind::Text, entry.texture);
    AddQuad(context, drawnRect_, 0, 1, 0, 1, c);
}

// Compares values, so a field changed and then changed back still matches. Colour is left out
// because it does not move the text.
bool Text::DrawnFromHolds(const Rect& r, float scale, bool snapped) const {
    const DrawnFrom& d = drawnFrom_;
    return d.text == text && d.font == &resolvedFont() && d.fontSize == fontSize && d.fontStyle == fontStyle &&
           d.alignment == alignment && d.lineSpacing == lineSpacing && d.horizontalOverflow == horizontalOverflow &&
           d.verticalOverflow == verticalOverflow && d.resizeTextForBestFit == resizeTextForBestFit &&
           d.resizeTextMinSize == resizeTextMinSize && d.rect == r && d.scale == scale && d.snapped == snapped;
}

// Records the label's own text and size, not the fitted ones, since those are what DrawnFromHolds
// can compare without fitting again.
void Text::RememberDrawnFrom(const Rect& r, float scale, bool snapped) {
    drawnKnown_ = true;
    DrawnFrom& d = drawnFrom_;
    d.text = text;
    d.font = &resolvedFont();
    d.fontSize = fontSize;
    d.fontStyle = fontStyle;
    d.alignment = alignment;
    d.lineSpacing = lineSpacing;
    d.horizontalOverflow = horizontalOverflow;
    d.verticalOverflow = verticalOverflow;
    d.resizeTextForBestFit = resizeTextForBestFit;
    d.resizeTextMinSize = resizeTextMinSize;
    d.rect = r;
    d.scale = scale;
    d.snapped = snapped;
}

std::optional<Rect> Text::DrawnBounds(const UiDrawContext& context) const {
    const RectTransform* rt = rectTransform();
    const float scale = std::max(0.01f, context.pixelScale);
    if (!drawnKnown_ || !rt || !DrawnFromHolds(rt->rect(), scale, !context.camera)) return std::nullopt;
    // The snap moves the block by less than a pixel either way.
    const float pixel = 1 / scale;
    return Rect(drawnRect_.x - pixel, drawnRect_.y - pixel, drawnRect_.width + 2 * pixel,
                drawnRect_.height + 2 * pixel);
}

// No wrap width is set, so this is the widest line when breaking only at newlines.
float Text::preferredWidth() const {
    TextSetting setting;
    setting.pixelSize = fontSize;
    setting.style = fontStyle;
    setting.lineSpacing = lineSpacing;
    return float(TextCache::Get(resolvedFont(), text, setting, false).width);
}

float Text::preferredHeight() const {
    TextSetting setting;
    setting.pixelSize = fontSize;
    setting.style = fontStyle;
    setting.lineSpacing = lineSpacing;
    // Uses the rectangle's present width, so the width has to be settled before the height is
    // asked for.
    if (horizontalOverflow == Overflow::Wrap) setting.wrapWidth = std::max(1, int(rectTransform()->rect().width));
    return float(TextCache::Get(resolvedFont(), text, setting, false).height);
}

float Text::CaretOffset(size_t index, float pixelScale) const {
    const float scale = std::max(0.01f, pixelScale);
    TextSetting setting;
    setting.pixelSize = std::max(1, int(std::lround(float(fontSize) * scale)));
    setting.style = fontStyle;
    // Stops at the first newline or the end of the text: in "ab\ncd", index 4 measures "ab".
    const std::string_view first = std::string_view(text).substr(0, std::min(index, text.find('\n')));
    return float(TextRasterizer::LineWidth(resolvedFont(), first, setting)) / scale;
}

}  // namespace engine
