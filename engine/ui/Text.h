#pragma once
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// A label. Sizes are in canvas units; the text is set at the pixel size it has on screen, so it
// stays sharp at any window size. Lines wrap at the rectangle's width unless the horizontal
// overflow is Overflow; lines that do not fit the height are dropped unless the vertical overflow
// is Overflow. With best fit the size shrinks (down to `resizeTextMinSize`) until the text fits.
class Text : public Graphic {
public:
    enum class Overflow { Wrap, Truncate, Overflow };

    std::string text;
    std::shared_ptr<Font> font;  // null: Font::Default()
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    Overflow horizontalOverflow = Overflow::Wrap;
    Overflow verticalOverflow = Overflow::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;

    void Populate(UiDrawContext& context) override;
    // Where the text was last drawn, while nothing it was set from has changed since.
    std::optional<Rect> DrawnBounds(const UiDrawContext& context) const override;
    float preferredWidth() const override;
    float preferredHeight() const override;

    // The rectangle (local units) the set text covered when last drawn.
    Rect drawnRect() const { return drawnRect_; }
    // Horizontal offset (local units, from the rectangle's left edge) of the byte position `index`
    // of the first line, at `pixelScale` pixels per unit, for carets.
    float CaretOffset(size_t index, float pixelScale) const;
    Font& resolvedFont() const;

private:
    std::string FittedText(Font& font, struct TextSetting& setting, const Rect& r, float scale) const;

    // What the last drawing was set from: while all of it holds, the text is drawn at drawnRect_
    // again, give or take the snap to whole pixels.
    struct DrawnFrom {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 0;
        Overflow horizontalOverflow = Overflow::Wrap;
        Overflow verticalOverflow = Overflow::Wrap;
        bool resizeTextForBestFit = false;
        int resizeTextMinSize = 0;
        Rect rect;
        float scale = 0;
        bool snapped = false;
    };
    bool DrawnFromHolds(const Rect& r, float scale, bool snapped) const;
    void RememberDrawnFrom(const Rect& r, float scale, bool snapped);

    Rect drawnRect_;
    DrawnFrom drawnFrom_;
    bool drawnKnown_ = false;
    std::shared_ptr<Texture> shown_;  // keeps the drawn texture alive while it is shown
};

}  // namespace engine
