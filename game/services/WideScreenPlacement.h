#pragma once
#include <optional>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/Engine.h"

namespace engine {
class RectTransform;
}

namespace korvane {

// Another place for its element in a window wide enough to leave side space beside the play area
// (a rectangle of `playAreaAspect` and the canvas's height in the middle, as the play's camera
// narrows to it): while each side has at least `minSideWidth` canvas units, the element takes what
// the layout gives here (the keys of a layout element's own rectangle, a uniform "scale", and its
// text's "fontSize"; what is not given stays as laid out), and otherwise its own layout. Checked
// every frame, so a resized window moves it.
//     "components": [ { "type": "WideScreenPlacement", "anchor": [0.25, 0.6], "anchoredPosition": [-240, 0] } ]
// A portrait layout on an expanding canvas is 960 units high in a landscape window, so with a square
// play area the left side space is centred on anchor x 0.25 with offset -240, the right one on 0.75
// with +240.
class WideScreenPlacement : public Behaviour {
public:
    struct Placement {
        std::optional<engine::Vector2> anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        std::optional<float> scale;
        std::optional<int> fontSize;
    };
    Placement wide;
    float playAreaAspect = 1;  // width / height of the play area in the middle
    float minSideWidth = 280;

    static void Register();
    // Whether a canvas of `size` units leaves `minSideWidth` on each side of the play area.
    static bool HasSideSpace(engine::Vector2 size, float playAreaAspect, float minSideWidth);
    bool placedWide() const { return placedWide_; }

    void Awake() override;
    void OnEnable() override { Place(); }
    void Update() override { Place(); }

private:
    void Place();
    void Apply(bool toWide);
    engine::RectTransform* rect() const;

    Placement laidOut_;  // every field set, at Awake
    bool placedWide_ = false;
};

}  // namespace korvane
