/*
 * Sorts press offsets into judging windows and builds the plain UI pieces that show them. A
 * display passes the result of WindowOf to ColorOf to tint a bar. Bar and Label create a new
 * object on each call, so a caller that wants to change one later keeps the returned pointer.
 * Neither is a raycast target, so they take no pointer input.
 */
#include "game/playfield/TimingGraphics.h"

#include <cmath>

#include "engine/render/ProceduralSprites.h"
#include "game/playfield/GMXNoteTap.h"

namespace korvane {

Note::Eval TimingGraphics::WindowOf(float ms) {
    // Early and late count alike, and an edge belongs to the better window: -20 is Perfect, 30 is
    // Great, 170 is Miss.
    const float a = std::abs(ms);
    if (a <= windowEdgesMs[0]) return Note::Eval::Perfect;
    if (a <= windowEdgesMs[1]) return Note::Eval::Great;
    if (a <= windowEdgesMs[2]) return Note::Eval::Good;
    return Note::Eval::Miss;
}

Color TimingGraphics::ColorOf(Note::Eval eval, float alpha) {
    Color c = GMXNoteTap::EvalColor(eval);
    c.a = alpha;
    return c;
}

Image* TimingGraphics::Bar(const std::string& name, Transform* parent, Color color, Vector2 centre, Vector2 size,
                           Vector2 anchor) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rect = go->transformAs<RectTransform>();
    // With both anchors at one point, the size delta is the full size rather than an addition to
    // the parent's.
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(centre);
    auto* image = go->AddComponent<Image>();
    image->sprite = ProceduralSprites::Square();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

Text* TimingGraphics::Label(const std::string& name, Transform* parent, const std::string& text, int fontSize,
                            Color color, TextAnchor alignment, Vector2 anchor, Vector2 centre, Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rect = go->transformAs<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    // `centre` is the middle of the label's box, measured from the anchor; `alignment` only places
    // the text inside that box.
    rect->SetAnchoredPosition(centre);
    auto* label = go->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->raycastTarget = false;
    return label;
}

}  // namespace korvane
