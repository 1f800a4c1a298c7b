/*
 * Switches an element between its own layout and a second placement for wide canvases. Configure
 * reads the wide values, Awake records the original ones, and Place compares the root canvas with
 * the limits on enabling and on every update. Apply runs when the answer changes and writes the
 * chosen values, falling back to the recorded ones for whatever the wide placement leaves out.
 * Awake must therefore have filled `laidOut_` before Apply dereferences it.
 */
#include "game/services/WideScreenPlacement.h"

#include <stdexcept>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace korvane {

namespace {

// A missing key means "not given", while a key of the wrong shape throws, so a layout mistake is
// not taken for an omitted value.
std::optional<Vector2> VectorOf(const nlohmann::json& j, const char* key) {
    // The check must come before the lookup: operator[] on a const json object requires the key to
    // exist.
    if (!j.contains(key)) return std::nullopt;
    const nlohmann::json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw std::invalid_argument(std::string("\"") + key + "\" needs two numbers");
    return Vector2{v[0].get<float>(), v[1].get<float>()};
}

std::optional<float> PositiveOf(const nlohmann::json& j, const char* key) {
    if (!j.contains(key)) return std::nullopt;
    if (!j[key].is_number() || j[key].get<float>() <= 0)
        throw std::invalid_argument(std::string("\"") + key + "\" needs a positive number");
    return j[key].get<float>();
}

WideScreenPlacement::Placement PlacementOf(const nlohmann::json& j) {
    WideScreenPlacement::Placement p;
    p.pivot = VectorOf(j, "pivot");
    p.anchorMin = VectorOf(j, "anchorMin");
    p.anchorMax = VectorOf(j, "anchorMax");
    // Read after the two separate anchors, so "anchor" overrides both: [0.25, 0.6] sets the
    // minimum and maximum to the same point.
    if (auto anchor = VectorOf(j, "anchor")) p.anchorMin = p.anchorMax = anchor;
    p.sizeDelta = VectorOf(j, "size");
    p.anchoredPosition = VectorOf(j, "anchoredPosition");
    p.scale = PositiveOf(j, "scale");
    // The cast drops the fraction, so 30.8 gives a font size of 30.
    if (auto size = PositiveOf(j, "fontSize")) p.fontSize = static_cast<int>(*size);
    return p;
}

}  // namespace

void WideScreenPlacement::Register() {
    Layouts::RegisterComponent<WideScreenPlacement>("WideScreenPlacement")
        .Configure([](WideScreenPlacement& self, const nlohmann::json& j) {
            self.wide = PlacementOf(j);
            if (auto aspect = PositiveOf(j, "playAreaAspect")) self.playAreaAspect = *aspect;
            if (auto side = PositiveOf(j, "minSideWidth")) self.minSideWidth = *side;
        });
}

bool WideScreenPlacement::HasSideSpace(Vector2 size, float playAreaAspect, float minSideWidth) {
    if (size.x <= 0 || size.y <= 0) return false;  // not laid out yet
    // With aspect 1 and a minimum of 280, a 1706 x 960 canvas leaves (1706 - 960) / 2 = 373 units
    // a side and passes; 1280 x 960 leaves 160 and fails.
    return (size.x - size.y * playAreaAspect) * 0.5f >= minSideWidth;
}

engine::RectTransform* WideScreenPlacement::rect() const { return gameObject()->transformAs<engine::RectTransform>(); }

void WideScreenPlacement::Awake() {
    const engine::RectTransform* r = rect();
    if (!r) return;
    // The x scale stands for all axes, because Apply writes one uniform scale back.
    laidOut_ = {r->anchorMin(),        r->anchorMax(),    r->pivot(),  r->sizeDelta(),
                r->anchoredPosition(), r->localScale().x, std::nullopt};
    if (const auto* text = GetComponent<engine::Text>()) laidOut_.fontSize = text->fontSize;
}

void WideScreenPlacement::Place() {
    const engine::Canvas* canvas = engine::Canvas::RootOf(transform());
    const engine::RectTransform* root = canvas ? canvas->rectTransform() : nullptr;
    if (!rect() || !root) return;
    const bool wanted = HasSideSpace(root->rect().size(), playAreaAspect, minSideWidth);
    // Acts on a change alone, so between switches other code may move the element without being
    // overwritten each frame.
    if (wanted != placedWide_) Apply(wanted);
}

void WideScreenPlacement::Apply(bool toWide) {
    placedWide_ = toWide;
    const Placement& from = laidOut_;
    // An empty placement makes each value_or below fall back to the recorded layout, so one path
    // serves both directions.
    const Placement none;
    const Placement& to = toWide ? wide : none;
    engine::RectTransform* r = rect();
    r->SetAnchors(to.anchorMin.value_or(*from.anchorMin), to.anchorMax.value_or(*from.anchorMax));
    r->SetPivot(to.pivot.value_or(*from.pivot));
    r->SetSizeDelta(to.sizeDelta.value_or(*from.sizeDelta));
    r->SetAnchoredPosition(to.anchoredPosition.value_or(*from.anchoredPosition));
    // Only an element given a scale is scaled: others may set their own (the combo line's stretch).
    if (wide.scale) r->SetLocalScale(Vector3::one * to.scale.value_or(*from.scale));
    auto* text = GetComponent<engine::Text>();
    if (text && from.fontSize) text->fontSize = to.fontSize.value_or(*from.fontSize);
}

}  // namespace korvane
