#pragma once
#include <memory>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;
class Canvas;
class DrawListBuilder;
class RectTransform;
class Texture;
struct DrawSortKey;

// What a graphic knows while its canvas is drawn.
struct UiDrawContext {
    DrawListBuilder& builder;
    const Canvas& canvas;
    const Camera* camera;           // null for overlay canvases
    const DrawSortKey* cameraKey;   // null for overlay canvases
    float pixelScale;               // screen pixels per canvas unit
    std::optional<PixelRect> clip;  // from the masks above the graphic
    float alpha;                    // from the canvas groups above the graphic
    bool drawsPixels;               // false: text need not be rasterised
};

// A visible element of the user interface, drawn into its RectTransform's rectangle. `color` is its
// own colour; `tint` is set by the selectable that uses it as target (button states) and
// multiplies the colour. A graphic with `raycastTarget` takes pointer events at its rectangle and
// hides what lies under it from them.
class Graphic : public Behaviour {
public:
    Color color = Color::white;
    Color tint = Color::white;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Color drawnColor(const UiDrawContext& context) const;
    virtual void Populate(UiDrawContext& context) = 0;
    // Local units that hold everything Populate would draw now, when the graphic knows them without
    // drawing (null: not known). The canvas leaves out graphics whose bounds lie wholly outside their
    // mask: they would draw nothing visible.
    virtual std::optional<Rect> DrawnBounds(const UiDrawContext& context) const {
        (void)context;
        return std::nullopt;
    }

    // Sizes a layout group gives this element when it controls its children's sizes.
    virtual float preferredWidth() const { return 0; }
    virtual float preferredHeight() const { return 0; }

protected:
    // Opens a command for this graphic with the canvas's states.
    DrawCommand& BeginCommand(UiDrawContext& context, DrawKind kind, std::shared_ptr<Texture> texture);
    // A quad over `local` (local units) with texture coordinates u0..u1 and tTop..tBottom.
    void AddQuad(UiDrawContext& context, const Rect& local, float u0, float u1, float tTop, float tBottom, Color c);
};

}  // namespace engine
